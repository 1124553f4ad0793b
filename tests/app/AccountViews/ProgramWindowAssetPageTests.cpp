// The asset page's adjust-balance sheet and its register's Paste in the program window save
// through the document's write bracket: a saved adjustment is one named step of the document's undo
// manager (undone, the value is back), a paste one step too, and a commit the store refuses is
// shown with the store's reason and leaves nothing half-written.
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountAssetRegister.h"
#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/UndoManager.h"

#include <QDate>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

// One name serves three lookups: the account written to the package, its row in the sidebar and
// the account read back from the store.
const QString programAssetCar = QStringLiteral("Family Car");

// Amounts are built from text, so the expected values are exact decimals and never pass through a
// binary fraction.
orv::Decimal programAssetDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// A car bought for 20,000, its page shown in the program window.
struct ProgramWindowAssetPage {
    // The two pointers below own nothing. They are null until open() has succeeded and are good
    // only while this harness keeps the document and its window.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVPrimaryAccountAssetViewController* page = nullptr;

    // Reports failure by its result, because a fatal gtest assertion cannot be used in a function
    // that returns a value. The tests assert on it before they touch document or page, which may
    // still be null after a failure.
    bool open()
    {
        orv::Error error;
        // The callback fills the book before the package is opened. Its own error parameter hides
        // the outer variable of the same name, so a failure inside is reported through the pointer
        // it was handed.
        const QUrl package = apptest::writeProgramPackage(
            shell.folder.path(), QStringLiteral("Asset Saving.tallora"),
            [](ORVCAccountingContext& context, orv::Error* error) {
                const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
                const auto car = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                    ORVCAccountClassAutomobile, nullptr, programAssetCar, false, usd, QString(), context.managedObjectContext(), error));
                if (!car)
                    return false;
                // Noon UTC falls on May 10 in zones from UTC-12 to UTC+11, so the day hardly
                // depends on where the test runs.
                const QDateTime bought(QDate(2025, 5, 10), QTime(12, 0), Qt::UTC);
                // The purchase is a single line item of 20,000, which gives the starting balance
                // and the starting count of 1 that the tests rely on.
                const auto lineItem =
                    insertNewTransactionOfType(*car, nullptr, orv::Date::fromQDateTime(bought), programAssetDecimal("20000"), error);
                return lineItem && lineItem->transaction()->setTitle(QStringLiteral("Bought the car"), error);
            },
            &error);
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        // With exactly one document open, the first in the list must be the one just opened.
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        if (!main)
            return false;
        AppHarness::mainWindowController(document)->window()->resize(1000, 600);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The sidebar fills while events run, so its row is awaited. The index is then looked up
        // again for the selection, not kept from the wait.
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), programAssetCar).isValid(); }))
            return false;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), programAssetCar));
        // Safe to ask at any moment of the change of page: it gives null while there is no pane or
        // while the pane shows another kind of page.
        const auto shownPage = [main]() -> ORVPrimaryAccountAssetViewController* {
            const auto panes = main->contentViewController()->panes();
            return panes.isEmpty()
                ? nullptr
                : dynamic_cast<ORVPrimaryAccountAssetViewController*>(panes.first()->selectedDisplayableItemViewController());
        };
        // The page can exist before its view and its register do. All three are awaited, because
        // the helpers below use the register table straight away.
        if (!processEventsUntil([&] { return shownPage() && shownPage()->isViewLoaded() && shownPage()->lineItemTablePrimitive(); }))
            return false;
        page = shownPage();
        return true;
    }
    // Opens the adjust sheet, types the new value and ends it with Done.
    bool adjustTo(const QString& value)
    {
        // False here means that the sheet did not open, and nothing has been changed.
        if (!page->adjustAccountBalance())
            return false;
        ORVPrimaryAccountAdjustRealEstateBalanceWindowController* sheet = page->adjustBalanceWindowController();
        if (!sheet)
            return false;
        sheet->adjustedBalanceField()->setText(value);
        sheet->done();
        // The sheet has ended once the page no longer holds its controller. True means just that:
        // the test with the refusing store also gets true, so callers must check the errors and
        // the stored balance to learn whether the value was saved.
        return processEventsUntil([&] { return !page->adjustBalanceWindowController(); });
    }
    // Pastes copies of the register's rows; the table's answer.
    std::optional<bool> pasteCopiesOfTheRows()
    {
        // Reads the rows anew on each call, which lets the wait below notice when they arrive.
        const auto shownRows = [this] {
            return page->lineItemTablePrimitive()->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
        };
        // An empty optional means that no paste was tried, as distinct from false, which is the
        // table's report of a failed one.
        if (!processEventsUntil([&] { return !shownRows().isEmpty(); }))
            return std::nullopt;
        QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
        const auto rows = shownRows();
        // The descriptors are made from line items of the main context, so the reading is done
        // inside that context's block.
        page->mainContext()->performBlockAndWait([&] {
            for (const auto& row : rows)
                descriptors << ORVLineItemDescriptor::makeWithLineItem(row);
        });
        // Stays empty unless the paste reports back before it returns. A test that expects true or
        // false therefore also checks that the answer comes at once.
        std::optional<bool> outcome;
        page->assetRegister()->paste(descriptors, [&](bool success) { outcome = success; });
        return outcome;
    }
    // How many line items the car has as stored, read in a new context of the engine.
    qsizetype storedLineItems()
    {
        // Stays 0 when the car is not found, which none of the tests accepts as a count.
        qsizetype count = 0;
        // The page's own context could also show changes that were never saved. A context made for
        // this one reading shows what has reached the store.
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            if (const auto car = context->primaryAccountForName(programAssetCar))
                count = orderedLineItems(*car).size();
        });
        return count;
    }
    // The car's balance as stored, read in a new context of the engine.
    orv::Decimal storedBalance()
    {
        orv::Decimal balance;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            // The balance up to the distant future takes in every line item, whatever date the
            // adjustment was given.
            if (const auto car = context->primaryAccountForName(programAssetCar))
                balance = balanceByDate(*car, orv::Date::distantFuture());
        });
        return balance;
    }
};

} // namespace

TEST(ProgramWindowAssetPage, AnAdjustedBalanceIsOneNamedUndoStepOfTheDocument)
{
    ProgramWindowAssetPage fixture;
    ASSERT_TRUE(fixture.open());
    const auto undo = fixture.document->undoManager();
    ASSERT_TRUE(undo);
    // The stack is emptied first, so an undo step found later can only come from the adjustment.
    undo->removeAllActions();
    ASSERT_EQ(fixture.storedBalance(), programAssetDecimal("20000"));
    // From 20,000 to 16,500 the adjustment amounts to -3,500; the test looks at the resulting
    // balance and not at that entry.
    ASSERT_TRUE(fixture.adjustTo(QStringLiteral("16500")));
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fixture.storedBalance(), programAssetDecimal("16500"));
    ASSERT_TRUE(undo->canUndo()) << "the adjustment is a step of the document's undo manager";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Adjust Balance"));

    undo->undo();
    // The undone state may be written a little later, so the store is polled. Each attempt opens a
    // new context and cannot see a stale value.
    EXPECT_TRUE(processEventsUntil([&] { return fixture.storedBalance() == programAssetDecimal("20000"); }))
        << "the undone adjustment reached the store";
}

TEST(ProgramWindowAssetPage, AnAdjustmentTheStoreRefusesIsShownWithTheStoresReason)
{
    ProgramWindowAssetPage fixture;
    ASSERT_TRUE(fixture.open());
    {
        // The refusal is confined to this block, and planted() confirms that it is in place.
        // Without that check, a refusal that never took hold would look like an adjustment that
        // wrongly succeeded.
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(fixture.adjustTo(QStringLiteral("16500")));
    }
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    EXPECT_EQ(fixture.storedBalance(), programAssetDecimal("20000")) << "nothing was saved";
    // A change left in the main context would be written by the next successful save, long after
    // the user was told that the adjustment had failed.
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
}

TEST(ProgramWindowAssetPage, APasteIsOneUndoStepAndARefusedOneIsShownWithTheStoresReason)
{
    ProgramWindowAssetPage fixture;
    ASSERT_TRUE(fixture.open());
    const auto undo = fixture.document->undoManager();
    ASSERT_TRUE(undo);
    undo->removeAllActions();
    ASSERT_EQ(fixture.storedLineItems(), 1);
    // The register shows one row, so one copy is pasted and the stored count goes from 1 to 2.
    EXPECT_EQ(fixture.pasteCopiesOfTheRows(), std::optional<bool>(true));
    EXPECT_EQ(fixture.storedLineItems(), 2);
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(undo->canUndo()) << "the paste is a step of the document's undo manager";
    undo->undo();
    // A single undo brings the count from 2 back to 1. The wait must also finish before the
    // refusal below is planted, or the save of the undone state could be the one refused.
    EXPECT_TRUE(processEventsUntil([&] { return fixture.storedLineItems() == 1; })) << "the undone paste reached the store";

    {
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        // Expects false and not an empty optional: the paste must have been tried and must have
        // reported its failure.
        EXPECT_EQ(fixture.pasteCopiesOfTheRows(), std::optional<bool>(false));
    }
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    // Still the 1 left by the undo above, so the refused copy did not reach the store.
    EXPECT_EQ(fixture.storedLineItems(), 1);
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
}
