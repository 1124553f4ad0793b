// The running program's window: a transaction report saved in the document appears in the
// sidebar, and choosing it shows the report page with its sections and totals.
#include "Reports/Controllers/ORVTransactionReportViewController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QApplication>
#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

} // namespace

TEST(ProgramWindowReport, ChoosingATransactionReportInTheSidebarShowsIt)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Reports"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documents().first();

    // A transaction report of every account over all time, saved as a person's edit would be.
    const QString name = QStringLiteral("All Activity");
    const auto context = document->accountingContext();
    bool inserted = false;
    context->performBlockAndWait([&] {
        auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
        configuration->setDestinationAccounts(nullptr);
        configuration->setReportAcrossEntireDateRange(true);
        const auto definition = std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingTransactionReportType, configuration);
        inserted = reportContextExtension(*context)->insertOrUpdateReportWithDefinition(definition, true) != nullptr;
    });
    ASSERT_TRUE(inserted);
    ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();

    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 640);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), name).isValid(); }))
        << "the saved report is listed in the sidebar";
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), name));

    ORVTransactionReportViewController* page = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        const auto panes = main->contentViewController()->panes();
        page = panes.isEmpty() ? nullptr
                               : qobject_cast<ORVTransactionReportViewController*>(panes.first()->selectedDisplayableItemViewController());
        return page && !page->lineItemContainers().isEmpty() && page->total().isAvailable() == page->total().missingCurrencyPairs.isEmpty();
    })) << "the report page computes its sections";
    EXPECT_EQ(page->reportTitle(), name);
    EXPECT_TRUE(page->persisted());
    EXPECT_FALSE(page->reportOnSpecificDateRange());
    QStringList sections;
    for (const auto& container : page->lineItemContainers())
        sections << container.accountName;
    EXPECT_TRUE(sections.contains(SourceListBook::checking)) << sections.join(QStringLiteral(", ")).toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("Reports/program-window-transaction-report")).picture.isEmpty());
    window->close();
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
}
