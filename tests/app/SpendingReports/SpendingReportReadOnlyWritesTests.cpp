// A row of a spending report's transaction table opened for editing on a read-only document is
// refused in the write path's words, once, and nothing is stored: the page is shown in the
// document's window and reads the sample book's groceries of January 2026.
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "app/SpendingReports/SpendingReportTestPeriods.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QDateTime>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The details report over the groceries paid from every account in 2026, by month.
ORVCAccountingReportDefinitionRef spendingReadOnlyGroceries(ReadOnlySampleBook& book)
{
    // The id is copied out as a string inside the read, so no currency object is used once the
    // read has ended. Without a USD currency it stays null.
    QString dollar;
    (void)ORVDocumentAccess(&book.document()).read([&](ORVCAccountingContext& context) {
        if (const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), false))
            dollar = usd->uniqueId();
    });
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // No account ids are set on the sources, which leaves them unrestricted, while the
    // destinations below are narrowed to the groceries id alone.
    configuration->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludedAccountIDs(QSet<QString>{book.accountID(SampleBook::groceries)});
    configuration->setDestinationAccounts(destinations);
    spendingtest::setYear2026ByMonth(*configuration, dollar);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
}

} // namespace

TEST(SpendingReportReadOnlyWrites, ARowOpenedForEditingIsRefusedOnceInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    // The page's editor shows its errors on the shared presenter.
    const auto shared = ORVMSheetPresenter::setShared(app.presenter);
    // setShared() hands back the presenter it replaces, and the guard puts that one back on every
    // way out, a failed ASSERT included. Being declared after the harness and before the book, it
    // runs once the book is gone but while the harness still exists.
    const auto restore = qScopeGuard([&] { ORVMSheetPresenter::setShared(shared); });
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    auto* window = new ORVDocumentMainWindowController(&book.document(), &book.document());
    auto* page = new ORVCategorySpendingDetailsReportViewController;
    int publishes = 0;
    // Connected before the load, so that the first publish is counted too.
    QObject::connect(page, &ORVCategorySpendingDetailsReportViewController::resultsPublished, page, [&] { ++publishes; });
    window->setDocumentViewController(page);
    window->window()->resize(1000, 700);
    window->showWindow();
    ASSERT_TRUE(processEventsUntil([&] { return page->view()->isVisible(); }));
    page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(spendingReadOnlyGroceries(book)));
    const auto& table = page->lineItemPrimitive();
    // A publish alone is not enough: the click needs the frame of row 0, so the wait also asks for
    // the table and at least one line item.
    ASSERT_TRUE(processEventsUntil([&] { return publishes > 0 && table && table->table() && table->numberOfLineItems() > 0; }));
    // The layout is brought up to date before a frame is read from it; a stale frame would send
    // the clicks beside the row.
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    QApplication::processEvents();
    // Errors reported while the page was loading are dropped here, so the count of one below
    // covers just the attempt to edit.
    app.presenter->errors.clear();

    ORVMLayoutTablePrimitive* rows = table->table().get();
    const QPoint firstRow = rows->frameForRowIndex(0).toQRectF().center().toPoint();
    QTest::mouseClick(rows->tableView(), Qt::LeftButton, {}, firstRow);
    doubleClick(rows->tableView(), firstRow);
    // The wait's result is not used: if no error arrives in time, the size check below fails and
    // prints the presenter's alerts.
    processEventsUntil([&] { return !app.presenter->errors.isEmpty(); });

    // Zero errors would mean the edit was not refused, two that the refusal was reported twice.
    // ASSERT also keeps first() from being called on an empty list.
    ASSERT_EQ(app.presenter->errors.size(), 1) << app.presenter->alerts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(app.presenter->errors.first().trimmed(), ReadOnlySampleBook::refusalText());
    ASSERT_TRUE(table->tableController());
    // The refusal must also end the edit: no editor may stay open on a transaction that can't be
    // stored.
    EXPECT_FALSE(table->tableController()->isEditingTransaction());
    EXPECT_TRUE(book.untouched());
    window->closeWindowAgreed();
}
