// The running program's window: a transaction report saved in the document appears in the
// sidebar, and choosing it shows the report page with its sections and totals; the page's Save goes
// through the document's write bracket, so a saved report is one undo step of the document and a
// commit the store refuses is shown with the store's reason.
#include "Reports/Controllers/ORVTransactionReportViewController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UndoManager.h"

#include <QApplication>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// A transaction report of every account over all time.
ORVCAccountingReportDefinitionRef programWindowReportDefinition(const QString& name)
{
    // The definition gets no unique ID here; an empty ID is how the tests below recognise a report
    // that has not been stored.
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    configuration->setDestinationAccounts(nullptr);
    configuration->setReportAcrossEntireDateRange(true);
    return std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingTransactionReportType, configuration);
}

// A document in the program window with a transaction report saved in it, and the report's page
// once the sidebar has shown it.
struct ProgramWindowReportPage {
    // The raw pointers below are borrowed from the controllers inside the harness. They are filled
    // in by open() and must not be used once close() has let the document go.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainViewController* main = nullptr;
    QMainWindow* window = nullptr;
    ORVTransactionReportViewController* page = nullptr;

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this method, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test before it touches pointers
    // that are still null.
    void open(const QString& name)
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Reports"));
        ASSERT_FALSE(package.isEmpty());
        orv::Error error;
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        // Checked before first(), which must not be called on an empty list.
        ASSERT_EQ(shell.controller().documents().size(), 1);
        document = shell.controller().documents().first();

        // Saved as a person's edit would be.
        const auto context = document->accountingContext();
        // The result is carried out of the block and asserted afterwards, since an ASSERT inside
        // the lambda would return from the lambda alone. Capturing by reference works because
        // performBlockAndWait does not return before the block has run.
        bool inserted = false;
        context->performBlockAndWait([&] {
            inserted =
                reportContextExtension(*context)->insertOrUpdateReportWithDefinition(programWindowReportDefinition(name), true) != nullptr;
        });
        ASSERT_TRUE(inserted);
        // Until this commit the new report is only a pending change of the context.
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();

        main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        ASSERT_TRUE(main);
        window = AppHarness::mainWindowController(document)->window();
        window->resize(1100, 640);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The row arrives while events are processed, so it is polled for. Its index is then
        // looked up again for the selection instead of being kept, because a model index may go
        // stale when the model changes.
        ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), name).isValid(); }))
            << "the saved report is listed in the sidebar";
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), name));

        // Each pass reads the page afresh, since the pane may still hold another controller, or
        // none, while the selection takes effect. The cast gives null for any other kind of page
        // and the wait goes on.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto panes = main->contentViewController()->panes();
            page = panes.isEmpty()
                ? nullptr
                : qobject_cast<ORVTransactionReportViewController*>(panes.first()->selectedDisplayableItemViewController());
            // The second condition accepts a total that is available with no currency pair
            // missing, and one that is unavailable with at least one pair named. A total that is
            // unavailable while naming no missing pair counts as not yet computed, so the wait
            // continues.
            return page && !page->lineItemContainers().isEmpty()
                && page->total().isAvailable() == page->total().missingCurrencyPairs.isEmpty();
        })) << "the report page computes its sections";
    }

    // The names of the document's saved reports, as stored.
    QStringList savedReportNames() const
    {
        // The reports are read inside the context's block, and only their names leave it, so the
        // caller holds no object that belongs to the context.
        QStringList names;
        const auto context = document->accountingContext();
        context->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*context)->orderedReports())
                names << report->copyReportDefinition()->reportName();
        });
        return names;
    }

    void close()
    {
        // Closing the window does not have to remove the document at once, so events are run until
        // the controller lists none. This happens before the harness is torn down.
        window->close();
        EXPECT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    }
};

} // namespace

TEST(ProgramWindowReport, ChoosingATransactionReportInTheSidebarShowsIt)
{
    ProgramWindowReportPage fixture;
    const QString name = QStringLiteral("All Activity");
    ASSERT_NO_FATAL_FAILURE(fixture.open(name));
    ORVTransactionReportViewController* page = fixture.page;
    QMainWindow* window = fixture.window;
    EXPECT_EQ(page->reportTitle(), name);
    EXPECT_TRUE(page->persisted());
    // The counterpart of setReportAcrossEntireDateRange(true) in the definition: the setting has
    // survived being stored and read back.
    EXPECT_FALSE(page->reportOnSpecificDateRange());
    QStringList sections;
    for (const auto& container : page->lineItemContainers())
        sections << container.accountName;
    // Only the checking account's section is required; further sections in the book do not fail
    // the test.
    EXPECT_TRUE(sections.contains(SourceListBook::checking)) << sections.join(QStringLiteral(", ")).toStdString();
    // Lets work already posted to the event loop finish before the window is drawn.
    EXPECT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("Reports/program-window-transaction-report")).picture.isEmpty());
    fixture.close();
}

TEST(ProgramWindowReport, TheSaveOfAnUnsavedReportIsOneUndoStepAndARefusedOneIsShownWithTheStoresReason)
{
    ProgramWindowReportPage fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.open(QStringLiteral("All Activity")));
    ORVTransactionReportViewController* page = fixture.page;
    // An unsaved report on the page, as a drill-down opens one.
    const QString unsaved = QStringLiteral("Unsaved Activity");
    // The definition goes straight to the page and not through the sidebar, which lists only
    // stored reports. The page therefore receives a report without an ID.
    page->loadDataForDisplayableItem(
        ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(programWindowReportDefinition(unsaved)));
    // The page still carries the title "All Activity" from open(), so the change of title shows
    // that the new report has been taken over.
    ASSERT_TRUE(processEventsUntil([&] { return page->reportTitle() == unsaved; }));
    ASSERT_FALSE(page->persisted());
    ASSERT_FALSE(page->saveReportBarItem()->isHidden());
    // Report pages tell their errors through the shared sheet presenter.
    const auto previous = ORVMSheetPresenter::setShared(fixture.shell.presenter);
    // The guard puts the former presenter back even when an ASSERT below returns early. It is
    // declared after the fixture, so it runs before the fixture and its presenter go away.
    const auto restore = qScopeGuard([&] { ORVMSheetPresenter::setShared(previous); });

    {
        // The refusal lasts as long as this object, so the inner block limits it to the first save
        // and the second one meets a willing store. Without the planted() check, a refusal that
        // never took hold would look like a fault of the page.
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        page->saveReport(nullptr);
    }
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    ASSERT_TRUE(page->reportDefinition());
    EXPECT_TRUE(page->reportDefinition()->reportUniqueID().isEmpty()) << "the page still shows the unsaved report";
    EXPECT_FALSE(page->persisted());
    EXPECT_FALSE(fixture.savedReportNames().contains(unsaved)) << "nothing was saved";
    // An insertion left pending in this context would be carried along by its next commit, which
    // here is the second save.
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";

    // Saved once the store takes it: one step of the document's undo manager.
    fixture.shell.presenter->errors.clear();
    // Emptied so that the check after the second save sees only errors of that save.
    const auto undo = fixture.document->undoManager();
    ASSERT_TRUE(undo);
    // With earlier steps removed, canUndo() below can be true only because of the save, and undo()
    // cannot revert something older instead.
    undo->removeAllActions();
    page->saveReport(nullptr);
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(page->reportDefinition());
    EXPECT_FALSE(page->reportDefinition()->reportUniqueID().isEmpty());
    EXPECT_TRUE(fixture.savedReportNames().contains(unsaved));
    ASSERT_TRUE(undo->canUndo()) << "the save is a step of the document's undo manager";
    undo->undo();
    // One undo has to take the whole report away again; the names are read anew on each pass until
    // it is gone.
    EXPECT_TRUE(processEventsUntil([&] { return !fixture.savedReportNames().contains(unsaved); })) << "the undone save reached the store";
    fixture.close();
}
