// A quick report in the program window: the report about an account's selected rows opens in the
// pane that shows the register, as a report chosen in the sidebar does.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Null while the window has no panes, so the waits below can call it at any moment and simply try
// again.
ORVDisplayableItemPresenterContainerViewController* ProgramWindowQuickReportPane(ORVDocumentMainViewController* main)
{
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr : panes.first();
}

} // namespace

// Chooses the checking account in the sidebar, selects its first row, performs the all-payees
// command on the register table and waits for the pane to show something else. The displayed item
// is then unpacked to check that the report covers just the selected row's payee.
TEST(ProgramWindowQuickReport, AReportOnTheSelectedRowsOpensInThePane)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("QuickReport"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1000, 600);

    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The row must exist before its index is used for the selection; ClearAndSelect then leaves
    // the account as the one selected row.
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->selectionModel()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking),
                                                              QItemSelectionModel::ClearAndSelect);
    ORVPrimaryAccountViewController* page = nullptr;
    // The page is assigned inside the polled lambda and used after it. Waiting for rows as well as
    // for the table matters because the first line item is read straight afterwards.
    ASSERT_TRUE(processEventsUntil([&] {
        auto* pane = ProgramWindowQuickReportPane(main);
        page = pane ? dynamic_cast<ORVPrimaryAccountViewController*>(pane->selectedDisplayableItemViewController()) : nullptr;
        return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
    })) << "the account's register shows its rows";
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ORVLineItemTablePrimitive& table = *page->registerTable();
    const auto first = table.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(first);
    // The command reports on the selection, so one selected row should lead to exactly one payee
    // in the report.
    table.selectLineItems({first}, false);
    // Taken before the command runs. It is the yardstick by which the wait below knows that the
    // pane has moved on from the account.
    const ORVDisplayableItem accountItem = ProgramWindowQuickReportPane(main)->selectedDisplayableItem();

    ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::reportOnAllPayees));
    ORVDisplayableItem shown;
    ASSERT_TRUE(processEventsUntil([&] {
        // The pane is looked up afresh in each poll instead of being held across the change of
        // page. The wait ends once the item differs from the account's and a controller for it
        // exists, so the report is really on show and not merely chosen.
        auto* pane = ProgramWindowQuickReportPane(main);
        shown = pane ? pane->selectedDisplayableItem() : ORVDisplayableItem();
        return !shown.isNull() && !(shown == accountItem) && pane->selectedDisplayableItemViewController();
    })) << "the pane moves on to the report";
    // Reporting on all selected payees gives the spending report, also when the selection holds a
    // single payee.
    EXPECT_EQ(shown.type(), ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingPayeeSpendingReportType));
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(shown);
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportName(), QStringLiteral("Quick Report"));
    // The definition hands out a general configuration, so the cast doubles as a check of its
    // kind. The specifiers are tested for presence before they are dereferenced below.
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportPayeeSpendingConfiguration>(definition->configuration());
    ASSERT_TRUE(configuration && configuration->payeeSpecifiers());
    // The whole set is compared: a second payee from an unselected row would fail the test just as
    // a missing one would.
    EXPECT_EQ(
        *configuration->payeeSpecifiers(),
        QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(first->transaction()->title(), 1)});
    // Pending events are delivered first so that the picture shows the report after its updates.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("TransactionEntry/program-window-quick-report")).picture.isEmpty());

    window->close();
    // Waits for the document to leave the controller while the harness is still alive.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
}
