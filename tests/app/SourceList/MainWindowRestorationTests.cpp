// The main window passes item requests and the sidebar switch to its document view, and comes back
// as it was left (panes, their items, the sidebar and the selection) when its document is closed
// and opened again.
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentWindowState.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// One opening of the fixture book through the document controller, as the user opens it.
struct MainWindowRestorationOpening {
    // All three stay null when opening fails, and the helpers below use main without checking it.
    // A test therefore asserts main before anything else.
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    ORVDocumentMainViewController* main = nullptr;

    // Failures are recorded with EXPECT because googletest's ASSERT macros return from the
    // function and cannot be used in a constructor. The early return then leaves main null for the
    // test's own assertion to stop on.
    MainWindowRestorationOpening(AppHarness& shell, const QUrl& package)
    {
        orv::Error error;
        const bool opened = shell.controller().openDocumentWithContentsOfURL(package, true, &error);
        EXPECT_TRUE(opened) << error.localizedDescription().toStdString();
        if (!opened || shell.controller().documents().isEmpty())
            return;
        document = shell.controller().documents().last();
        window = AppHarness::mainWindowController(document);
        main = window ? dynamic_cast<ORVDocumentMainViewController*>(window->documentView()) : nullptr;
    }

    ORVDocumentSourceListTreeModel* rows() const { return main->sourceListController()->model(); }
    QModelIndex find(const QString& title, const QModelIndex& parent = {}) const
    {
        // Searches depth first, testing a row before its children, so when a title occurs twice
        // the upper one wins. A row without children ends the recursion, and a title not found
        // gives an invalid index.
        for (int row = 0; row < rows()->rowCount(parent); ++row) {
            const QModelIndex index = rows()->index(row, 0, parent);
            if (index.data().toString() == title)
                return index;
            if (const QModelIndex below = find(title, index); below.isValid())
                return below;
        }
        return {};
    }
    // An unknown title hands the model an invalid index, so this should be called only once
    // treeLoaded() is true.
    ORVDisplayableItem item(const QString& title) const { return rows()->displayableItemForIndex(find(title)); }
    QList<ORVDisplayableItem> paneItems() const
    {
        QList<ORVDisplayableItem> items;
        for (auto* pane : main->contentViewController()->panes())
            items << pane->selectedDisplayableItem();
        return items;
    }
    // The account's row lies inside the tree, so finding it shows that the rows below the top
    // level are there as well.
    bool treeLoaded() const { return find(SourceListBook::checking).isValid(); }
};

TEST(MainWindowRestorationTests, TheWindowPassesItemsAndTheSidebarSwitchToItsDocumentView)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
    ASSERT_FALSE(package.isEmpty());
    MainWindowRestorationOpening open(shell, package);
    ASSERT_TRUE(open.main);
    ASSERT_TRUE(processEventsUntil([&] { return open.treeLoaded(); }));

    const ORVDisplayableItem savings = open.item(SourceListBook::savings);
    ASSERT_FALSE(savings.isNull());
    // The window takes the item wrapped in a QVariant and unwraps it for its document view. The
    // plain string further down holds no item, so it must change nothing.
    open.window->showDisplayableItem(QVariant::fromValue(savings), true);
    EXPECT_EQ(open.main->contentViewController()->selectedDisplayableItem(), savings);
    EXPECT_EQ(open.main->sourceListController()->selectedDisplayableItems(), QList<ORVDisplayableItem>{savings})
        << "the list reveals and selects the item";
    open.window->showDisplayableItem(QVariant(QStringLiteral("no item")), true);
    EXPECT_EQ(open.main->contentViewController()->selectedDisplayableItem(), savings) << "anything else is ignored";

    EXPECT_TRUE(open.window->supportsSidebar());
    // The switch is set on the window and read on both sides, to show that the window passes it
    // on. Dropping the support collapses the sidebar, and giving it back opens it again.
    open.window->setSupportsSidebar(false);
    EXPECT_FALSE(open.main->supportsSidebar());
    EXPECT_FALSE(open.window->supportsSidebar());
    EXPECT_TRUE(open.main->isSidebarCollapsed());
    open.window->setSupportsSidebar(true);
    EXPECT_TRUE(open.window->supportsSidebar());
    EXPECT_FALSE(open.main->isSidebarCollapsed());
}

// Both openings use the same harness, so the defaults written by the first are there for the
// second. The inner block keeps the first opening's pointers from being used once its document is
// closed.
TEST(MainWindowRestorationTests, AReopenedDocumentComesBackWithItsPanesSidebarAndSelection)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
    ASSERT_FALSE(package.isEmpty());
    // The key depends only on the package's URL, which is what lets the second opening find the
    // state the first one stored.
    const QString key = ORVDocumentWindowState::documentUIStateKey(package);
    // Kept outside the block as values, to be compared with the items of the second opening. That
    // works because equal items need not be the same object.
    ORVDisplayableItem checking;
    ORVDisplayableItem house;
    {
        MainWindowRestorationOpening open(shell, package);
        ASSERT_TRUE(open.main);
        // A wide screen, so the second pane fits beside the first.
        open.main->setScreenWidthSource([](QWidget*) { return std::optional<double>(3000); });
        ASSERT_TRUE(processEventsUntil([&] { return open.treeLoaded(); }));
        checking = open.item(SourceListBook::checking);
        house = open.item(SourceListBook::house);
        open.window->showDisplayableItem(QVariant::fromValue(checking), true);
        ORVDisplayableItemLayoutViewController* workspace = open.main->contentViewController();
        // Opens the house in a pane of its own next to the one showing checking. The order of the
        // two panes matters, since the restored panes are compared as a list.
        ASSERT_EQ(workspace->openWorkspaceForDisplayableItem(house, checking), std::optional<bool>(true));
        ASSERT_EQ(open.paneItems(), (QList<ORVDisplayableItem>{checking, house}));
        open.main->setSidebarCollapsed(true);
        // Each change is stored once the events are handled.
        ASSERT_TRUE(processEventsUntil([&] { return shell.environment.userDefaults().objectForKey(key).isValid(); }));

        // The list files the book's orphans when it opens: upkeep, no edit of the person's, so the
        // document stays unchanged; the close waits until the window's calculations are done.
        EXPECT_FALSE(open.document->isDocumentEdited());
        bool drained = false;
        open.window->pauseCalculationQueueWithBlock([&drained] { drained = true; });
        ASSERT_TRUE(processEventsUntil([&] { return drained; }));
        bool closed = false;
        // Closing finishes later, through the callback. The wait also needs the controller's list
        // to be empty, so that opening the package again makes a new document instead of finding
        // the old one.
        open.document->performClose([&closed](bool done) { closed = done; });
        ASSERT_TRUE(processEventsUntil([&] { return closed && shell.controller().documents().isEmpty(); }));
    }
    // A missing entry at any step turns into an empty map or list, so a state that was not stored
    // fails on the size below and nothing is read from it.
    const QVariantList saved = shell.environment.userDefaults().objectForKey(key).toMap().value(QStringLiteral("windowState")).toList();
    ASSERT_EQ(saved.size(), 2) << "one window: its identifier and its record";
    EXPECT_EQ(saved.first().toString(), ORVDocumentMainWindowIdentifier);

    // No wide screen is set up this time: the second pane has to come back from the saved state
    // alone.
    MainWindowRestorationOpening again(shell, package);
    ASSERT_TRUE(again.main);
    ASSERT_TRUE(processEventsUntil([&] { return again.treeLoaded(); }));
    EXPECT_EQ(again.paneItems(), (QList<ORVDisplayableItem>{checking, house}));
    EXPECT_TRUE(again.main->isSidebarCollapsed());
    EXPECT_EQ(again.main->contentViewController()->selectedDisplayableItem(), checking) << "the main pane is the first";
    // Two panes are restored but only one row is selected: the list follows the main pane, not
    // every item on show.
    EXPECT_EQ(again.main->sourceListController()->selectedDisplayableItems(), QList<ORVDisplayableItem>{checking});
    EXPECT_EQ(again.main->property("title").toString(), SourceListBook::checking);
    EXPECT_TRUE(shell.environment.userDefaults().objectForKey(key).isValid()) << "the state stays saved while it is in use";
}

TEST(MainWindowRestorationTests, TheStateKeyIgnoresATrailingSlashAndAnUntitledDocumentStoresNothing)
{
    EXPECT_EQ(ORVDocumentWindowState::documentUIStateKey(QUrl::fromLocalFile(QStringLiteral("/tmp/Book.tallora/"))),
              ORVDocumentWindowState::documentUIStateKey(QUrl::fromLocalFile(QStringLiteral("/tmp/Book.tallora"))));
    AppHarness shell;
    // This document is made directly, without the controller, so it has neither a file nor a
    // window. Invalidating and storing its state must both cope with that, and encoding gives no
    // value instead of an empty record.
    ORVDocument untitled;
    untitled.setEnvironment(shell.environment);
    untitled.windowState().invalidateRestorableState();
    untitled.windowState().storeDocumentUIState();
    EXPECT_FALSE(untitled.windowState().encodeDocumentUIState().has_value()) << "no window is shown";
}

} // namespace
