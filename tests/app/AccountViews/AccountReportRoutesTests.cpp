// Every way from an account to a report, in the program window: the register's quick reports, the
// summary's Details and the clicks on its charts each open a report page, titled as the report is
// (never "Unknown"); a report whose own page the program lacks shows as the transaction report of
// its rows.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "Reports/Public/ORVReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

// The report book's checking account with pay and grocery runs (one this month), saved as a package.
QUrl accountReportRoutesPackage(const QString& folder)
{
    // Three entries have fixed dates and the fourth is dated now, so the summary finds spending in
    // the current month whenever the test runs. Groceries is the one spending category, which the
    // route through the first spending row relies on.
    reporttest::Book b;
    b.book(b.checking, b.salary, "2400", reporttest::day(2, 5), QStringLiteral("Pay"));
    b.book(b.checking, b.groceries, "-180", reporttest::day(2, 12), QStringLiteral("Market"));
    b.book(b.checking, b.groceries, "-95", reporttest::day(3, 2), QStringLiteral("Market"));
    // Spending of the month the summary's category chart shows.
    b.book(b.checking, b.groceries, "-40", orv::Date::now(), QStringLiteral("Corner Shop"));
    // Failure is told by an empty URL, which the test asserts on. The function returns a value, so
    // the fatal ASSERT forms cannot be used in it; ADD_FAILURE below records the reason instead.
    if (!b.save())
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Routes.tallora"));
    orv::Error error;
    if (!b.document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    // Closed before the URL is handed out, so the program's own document is the one that has the
    // package open.
    b.document.close();
    return url;
}

struct AccountReportRoutesWindow {
    AppHarness shell;
    // Null until the test has opened the document and filled it in; pane() and accountPage() must
    // not be called earlier, as they use it unchecked.
    ORVDocumentMainViewController* main = nullptr;
    QMainWindow* window = nullptr;

    ORVDisplayableItemPresenterContainerViewController* pane() const
    {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr : panes.first();
    }
    // The checking account's page once its register shows rows.
    ORVPrimaryAccountViewController* accountPage()
    {
        // Assigned anew at each poll, so after a successful wait it holds the page that met the
        // condition, not one seen earlier.
        ORVPrimaryAccountViewController* page = nullptr;
        const bool shown = processEventsUntil([&] {
            auto* current = pane();
            page = current ? dynamic_cast<ORVPrimaryAccountViewController*>(current->selectedDisplayableItemViewController()) : nullptr;
            // Going back from a report can bring the page up on the summary. Waiting for register
            // rows would then run into the timeout, so any aspect other than the first counts as
            // shown.
            if (page && page->currentAspect() && page->currentAspect() != page->aspects().value(0))
                return true; // the page came back on its summary
            return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
        });
        if (!shown)
            return nullptr;
        // Brings the layout up to date and lets posted events run, so that a route acts on a
        // finished page.
        if (page->layoutRootView())
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return page;
    }
};

} // namespace

// The routes share one window and its navigation history: each pass starts on the account page,
// opens a report, checks it and goes back. A pass that does not get back takes the following ones
// down with it.
TEST(AccountReportRoutes, EveryReportOfTheAccountPageOpensItsReportPageUnderItsTitle)
{
    AccountReportRoutesWindow w;
    const QUrl package = accountReportRoutesPackage(w.shell.folder.path());
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(w.shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(w.shell.controller().documents().size(), 1);
    ORVDocument* document = w.shell.controller().documents().first();
    w.main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(w.main);
    w.window = AppHarness::mainWindowController(document)->window();
    w.window->resize(1000, 640);
    ORVDocumentSourceListViewController* sidebar = w.main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Checking")).isValid(); }));
    sidebar->outlineView()->selectionModel()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), QStringLiteral("Checking")),
                                                              QItemSelectionModel::ClearAndSelect);

    // Each route starts on the account page (the register for the quick reports, the summary for
    // the others) and asks for its report as the user's click does.
    const auto onRegister = [](const char* action) {
        // The inner function outlives this call, so it copies the pointer; the text it points to
        // is a string literal and lives as long as the program.
        return [action](ORVPrimaryAccountViewController* page) {
            ORVLineItemTablePrimitive& table = *page->registerTable();
            // The first row of the first section. Without one the route returns false, and the
            // loop's ASSERT reports it under the route's name.
            const auto first = table.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
            if (!first)
                return false;
            // The quick reports are about the selected line items, so the row has to be selected
            // before the action is performed.
            table.selectLineItems({first}, false);
            return table.performAction(QString::fromLatin1(action));
        };
    };
    const auto onSummary = [](std::function<void(ORVPrimaryAccountViewControllerCashSummaryAspect*)> click) {
        return [click](ORVPrimaryAccountViewController* page) {
            page->showSummaryAspect();
            auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerCashSummaryAspect*>(page->currentAspect());
            // The summary calculates its figures in the background. Until one run has finished,
            // its charts have no bar or row to click.
            if (!aspect || !processEventsUntil([&] { return aspect->finishedRuns() > 0; }))
                return false;
            click(aspect);
            // Says merely that the click was made; whether a report follows is checked in the
            // loop.
            return true;
        };
    };
    // open returns false when the report could not be asked for, and reportType is the type the
    // page then shown must have.
    struct Route {
        const char* name;
        std::function<bool(ORVPrimaryAccountViewController*)> open;
        QString reportType;
    };
    // The two register routes come first: they use the register's table without checking for it,
    // and once a summary route has run the page may come back on its summary. Bar groups and rows
    // count from 0, so with 6 groups the month route opens number 5, the last.
    const QList<Route> routes{
        {"Quick Report: all payees", onRegister("reportOnAllPayeesOfSelectedLineItems:"), ORVCAccountingPayeeSpendingReportType},
        {"Quick Report: all categories", onRegister("reportOnAllCategoriesOfSelectedLineItems:"), ORVCAccountingCategorySpendingReportType},
        {"the summary's Details", onSummary([](auto* aspect) { aspect->showCategorySpendingDetails(); }),
         ORVCAccountingCategorySpendingReportType},
        {"a click on the month chart", onSummary([](auto* aspect) { aspect->openMonthReport(aspect->answers().numberOfBarGroups() - 1); }),
         ORVCAccountingCategorySpendingReportType},
        {"a click on a spending row",
         onSummary([](auto* aspect) { aspect->openSpendingDetails(ORVPrimaryAccountSpendingChart::Categories, 0); }),
         ORVCAccountingCategorySpendingDetailsReportType},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Fetched in each pass, because the page shown after going back need not be the object
        // used before.
        ORVPrimaryAccountViewController* page = w.accountPage();
        ASSERT_TRUE(page) << "the account page shows its register";
        // Remembered before the click, as the wait below recognises the new page by its item being
        // a different one.
        const ORVDisplayableItem accountItem = w.pane()->selectedDisplayableItem();
        ASSERT_TRUE(route.open(page));

        ORVDisplayableItem shown;
        ORVReportViewController* report = nullptr;
        // Both conditions are needed: the item may change before its controller is in place, and a
        // placeholder would not be a report controller. The poll refreshes both variables, which
        // the checks below then use.
        ASSERT_TRUE(processEventsUntil([&] {
            shown = w.pane()->selectedDisplayableItem();
            report = qobject_cast<ORVReportViewController*>(w.pane()->selectedDisplayableItemViewController());
            return !(shown == accountItem) && report;
        })) << "a report page, not the placeholder";
        EXPECT_EQ(shown.type(), ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(route.reportType));
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(shown);
        ASSERT_TRUE(definition);
        // The expected title is taken from the definition carried by the shown item, so the window
        // and the page are compared with the same source.
        const QString title = definition->reportName();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(w.main->property("title").toString(), title) << "the window names the report";
        EXPECT_NE(w.main->property("title").toString(), QStringLiteral("Unknown"));
        if (route.reportType == ORVCAccountingCategorySpendingReportType)
            EXPECT_TRUE(qobject_cast<ORVCategorySpendingReportViewController*>(report)) << "the Income & Expense page";
        else if (route.reportType == ORVCAccountingCategorySpendingDetailsReportType)
            EXPECT_TRUE(qobject_cast<ORVCategorySpendingDetailsReportViewController*>(report)) << "the category details page";
        else if (route.reportType == ORVCAccountingPayeeSpendingReportType)
            EXPECT_TRUE(qobject_cast<ORVPayeeSpendingReportViewController*>(report)) << "the payee report page";
        else
            EXPECT_TRUE(qobject_cast<ORVTransactionReportViewController*>(report))
                << "a report without a page of its own shows its rows as the transaction report";
        // For the details report the page's own title is expected to be the category's name, and
        // the definition held by the page has to follow it. The other reports keep the name read
        // from the item.
        if (route.reportType == ORVCAccountingCategorySpendingDetailsReportType) {
            // The unsaved details report is named by the category it shows.
            EXPECT_TRUE(processEventsUntil([&] { return report->reportTitle() == QStringLiteral("Groceries"); }))
                << report->reportTitle().toStdString();
            EXPECT_EQ(report->reportDefinition()->reportName(), QStringLiteral("Groceries"));
        } else {
            EXPECT_TRUE(processEventsUntil([&] { return report->reportTitle() == title; })) << report->reportTitle().toStdString();
        }
        if (route.reportType == ORVCAccountingCategorySpendingDetailsReportType) {
            EXPECT_TRUE(apptest::waitForPostedEvents());
            if (report->layoutRootView())
                report->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            EXPECT_FALSE(apptest::renderWidget(w.window, QStringLiteral("AccountViews/account-report-route")).picture.isEmpty());
        }
        // Returns to the account page for the next route; while a report is shown accountPage()
        // finds no account page and gives up with null.
        w.pane()->navigateBackward();
    }
    w.window->close();
    // Closing goes through the event loop, so the test waits until the controller has let the
    // document go before the harness is torn down.
    ASSERT_TRUE(processEventsUntil([&] { return w.shell.controller().documents().isEmpty(); }));
}
