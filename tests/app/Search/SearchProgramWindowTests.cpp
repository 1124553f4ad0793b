// The Find page in the program's document window: chosen in the sidebar, it finds the checking
// account's opening amount by its amount range, and a row deleted from it asks the document's
// confirmation on the page's window and is gone after the document's change notice.
#include "Search/Controllers/ORVSearchViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVConfirmationAlert.h"

#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Answers the document's confirmation with its first button and keeps its message and window.
struct SearchConfirmingPresenter : apptest::ScriptedPresenter {
    QStringList asked;
    QWidget* askedOn = nullptr;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* alert = qobject_cast<ORVConfirmationAlert*>(sheet);
        // A sheet of another kind goes to the scripted base unrecorded, so asked and askedOn tell
        // of confirmations only.
        if (!alert) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        asked << alert->messageText();
        askedOn = window;
        // Connected before done() is called, because done() emits finished during the call and a
        // later connection would miss it. The single-shot connection lets the completion run once
        // at most.
        QObject::connect(
            alert, &QDialog::finished, alert, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        alert->done(NSAlertFirstButtonReturn);
    }
};

} // namespace

TEST(SearchProgramWindowTests, ARowDeletedFromTheResultsIsConfirmedAndGone)
{
    // Shared with the harness, so the test can still read what was asked after the document has
    // used the presenter.
    const auto confirming = std::make_shared<SearchConfirmingPresenter>();
    AppHarness shell(confirming);
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Finding"));
    orv::Error error;
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    AppHarness::mainWindowController(document)->window()->resize(1000, 600);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Find")).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), QStringLiteral("Find")));
    // Looks the page up anew at each call and gives null while there is no pane or the pane shows
    // another kind of controller. The wait below can therefore call it while the sidebar's choice
    // is still taking effect.
    const auto shownPage = [main]() -> ORVSearchViewController* {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr : dynamic_cast<ORVSearchViewController*>(panes.first()->selectedDisplayableItemViewController());
    };
    ASSERT_TRUE(processEventsUntil([&] { return shownPage() && shownPage()->resultsTablePrimitive(); }));
    ORVSearchViewController* page = shownPage();
    // Both conditions are needed: with a refresh still due, the count of running searches can be
    // zero although the results are out of date.
    const auto settled = [&] { return processEventsUntil([&] { return page->searchesInProgress() == 0 && !page->needsRefreshData(); }); };

    // Equal bounds leave a single amount, so the one row expected below also shows that the range
    // includes its ends.
    page->setMinAmount(orv::Decimal::fromString(u"1000"));
    page->setMaxAmount(orv::Decimal::fromString(u"1000"));
    ASSERT_TRUE(settled());
    const auto& sections = page->results().sections();
    ASSERT_EQ(sections.size(), 1) << page->resultsSummaryString().toStdString();
    EXPECT_EQ(sections.first().accountName, SourceListBook::checking);
    ASSERT_EQ(sections.first().lineItems.size(), 1);
    // The layout is brought up to date first, so that the picture holds the row just found.
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    apptest::renderWidget(AppHarness::mainWindowController(document)->window(), QStringLiteral("Search/program-window-find-results"));

    const auto table = page->resultsTablePrimitive();
    // deleteLineItems() takes no argument and works on the selection, so the found row has to be
    // selected first.
    table->selectLineItems(sections.first().lineItems, false);
    table->deleteLineItems();
    // The question may come only after deleteLineItems() has returned, so the test runs events
    // until the presenter has recorded it.
    ASSERT_TRUE(processEventsUntil([&] { return !confirming->asked.isEmpty(); })) << "the document asks first";
    EXPECT_EQ(confirming->askedOn, AppHarness::mainWindowController(document)->window()) << "on the page's window";
    // Empty sections alone are not enough: while a search still runs the status line reads
    // "Searching…", and the comparison below expects the "Found" wording.
    ASSERT_TRUE(processEventsUntil([&] { return page->results().sections().isEmpty() && page->searchesInProgress() == 0; }))
        << "the document's change refreshes the page: " << page->resultsSummaryString().toStdString();
    EXPECT_EQ(page->resultsSummaryString(), QStringLiteral("Found 0 results in 0 accounts"));
}
