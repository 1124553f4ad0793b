// The account page's spending report of a register row: the row (a line item, or its managed-object
// id) that the command's sender stands for opens the category spending report of its transaction,
// reporting the transaction's categories from this account, or from every source account.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// Stands at the end of every chain and records where it was asked to go.
class SpendingReportNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    SpendingReportNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        ORVMActionRouter::setApplicationDelegate(this);
    }
    ~SpendingReportNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

// The sources and categories a recorded item's report covers ("all" for every source account).
QString spendingReportTestsScope(const ORVDisplayableItem& item)
{
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration() : nullptr);
    if (!configuration)
        return QStringLiteral("<no spending report>");
    const auto names = [](const ORVCAccountingReportIDSet& ids) {
        if (!ids)
            return QStringLiteral("all");
        QStringList sorted = QStringList(ids->cbegin(), ids->cend());
        sorted.sort();
        return sorted.join(QLatin1Char('+'));
    };
    return QStringLiteral("%1 from %2 to %3")
        .arg(definition->reportType(), names(configuration->sourceAccounts()->includedAccountIDs()),
             names(configuration->destinationAccounts()->includedAccountIDs()));
}

} // namespace

TEST(PrimaryAccountSpendingReport, ARowOpensTheSpendingReportOfItsCategoriesFromThisAccountOrFromAll)
{
    PageWindow fixture;
    auto& book = fixture.book;
    const auto split = book.book(book.checking, {book.groceries, book.salary}, {"-30", "12.50"}, day(1, 8), QStringLiteral("Split shop"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode)));
    auto* page = fixture.page;
    ASSERT_TRUE(page->mainContext());
    const QString splitID = fixture.uniqueID(split);
    std::shared_ptr<ORVCAccountingLineItem> shown;
    orv::ManagedObjectID shownID;
    page->mainContext()->performBlockAndWait([&] {
        shown = lineItemForId(*page->mainContext(), splitID);
        if (shown)
            shownID = shown->objectID();
    });
    ASSERT_TRUE(shown);
    const QStringList categories = [&] {
        QStringList ids{book.groceriesID, book.salaryID};
        ids.sort();
        return ids;
    }();
    const QString thisAccount =
        QStringLiteral("CategorySpendingReport from %1 to %2").arg(book.checkingID, categories.join(QLatin1Char('+')));

    SpendingReportNavigationRecorder recorder;
    // The command, standing for the row by the line item's id (Shift not held).
    const ORVMCommand byID = ORVMCommand::carrying(ORVMRepresentedObjectCommand{QVariant::fromValue(shownID), {}});
    EXPECT_EQ(page->validateAction({ORVAccountViewsActions::reportOnCategoryTakeLineItemFromSender, nullptr}), std::optional<bool>(true));
    ASSERT_TRUE(page->performAction(ORVAccountViewsActions::reportOnCategoryTakeLineItemFromSender, byID));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(spendingReportTestsScope(recorder.items.last()).toStdString(), thisAccount.toStdString());
    EXPECT_TRUE(ORVReportPresenterFactory::isDisplayableItemReportType(recorder.items.last()));

    // By the line item itself.
    const ORVMCommand byObject = ORVMCommand::carrying(ORVMRepresentedObjectCommand{orv::variantFromObject(shown), {}});
    ASSERT_TRUE(page->performAction(ORVAccountViewsActions::reportOnCategoryTakeLineItemFromSender, byObject));
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(spendingReportTestsScope(recorder.items.last()).toStdString(), thisAccount.toStdString());

    // Shift held while the command runs: every source account.
    {
        // Released whatever happens, so that no later test runs with Shift held.
        struct HeldShift {
            QWidget* window;
            explicit HeldShift(QWidget* on) : window(on) { QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier); }
            ~HeldShift() { QTest::keyRelease(window, Qt::Key_Shift); }
        } shift(fixture.window->window());
        ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        ASSERT_TRUE(page->performAction(ORVAccountViewsActions::reportOnCategoryTakeLineItemFromSender, byID));
    }
    ASSERT_EQ(recorder.items.size(), 3);
    const QString everySource = QStringLiteral("CategorySpendingReport from all to %1").arg(categories.join(QLatin1Char('+')));
    EXPECT_EQ(spendingReportTestsScope(recorder.items.last()).toStdString(), everySource.toStdString());
    EXPECT_FALSE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));

    // A command from a control that stands for no line item opens nothing.
    QObject nothing;
    ASSERT_TRUE(page->performAction(ORVAccountViewsActions::reportOnCategoryTakeLineItemFromSender, ORVMCommand(&nothing)));
    EXPECT_FALSE(page->reportOnCategoryForLineItem(nullptr, false));
    EXPECT_EQ(recorder.items.size(), 3);
}
