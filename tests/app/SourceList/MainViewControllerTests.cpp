// The main document view: the source list beside the workspace, their selections in step, the
// sidebar collapsing and its popover, and the sidebar's saved state.
#include "app/SourceList/WorkspaceTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Kind = ORVDocumentSourceListNodeType;
using workspacetest::item;

// The title is set apart from the item because the list shows the node's title, not the item's
// name. A leaf passes no children, and then setChildren is not called at all.
ORVDocumentSourceListNodeRef MainViewTestsNode(Kind kind, const ORVDisplayableItem& shown, const QString& title,
                                               const ORVDocumentSourceListNodes& children = {})
{
    auto node = ORVDocumentSourceListNode::make(kind, shown);
    node->setTitle(title);
    if (!children.empty())
        node->setChildren(children);
    return node;
}

// Accounts: Checking, Savings, Visa (items of the test page type, so the workspace shows them).
ORVDocumentSourceListNodes MainViewTestsTree()
{
    // Each call makes new nodes, so the sidebar and the popover's list can both be filled from
    // here without sharing any. The items carry a name, yet they match a bare item("checking") in
    // the tests, because items compare equal whatever their properties are.
    return {MainViewTestsNode(
        Kind::Section,
        ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(QStringLiteral("com.orvworks.accounting.group.accounts")),
        QStringLiteral("Accounts"),
        {MainViewTestsNode(Kind::Account, item("checking", {{QStringLiteral("name"), QStringLiteral("Checking")}}),
                           QStringLiteral("Checking")),
         MainViewTestsNode(Kind::Account, item("savings", {{QStringLiteral("name"), QStringLiteral("Savings")}}),
                           QStringLiteral("Savings")),
         MainViewTestsNode(Kind::Account, item("visa", {{QStringLiteral("name"), QStringLiteral("Visa")}}), QStringLiteral("Visa"))})};
}

// The member order matters, since members are destroyed in reverse: the controller goes first,
// then the environment it was made from, then the defaults, the notification center they point to
// and the folder that holds their file.
class MainViewControllerTests : public ::testing::Test {
protected:
    workspacetest::Fixture fixture;
    QTemporaryDir folder;
    orv::NotificationCenter center;
    // The defaults live in a file in the temporary folder, so every test starts from empty
    // settings and leaves none behind. They take the address of the center, which has to be
    // declared above them.
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("private.defaults")), &center};
    ORVApplicationEnvironment environment;
    std::unique_ptr<ORVDocumentMainViewController> main;
    // The width source set in SetUp reads this field each time it is asked, so a test can change
    // the screen after the controller exists. The default leaves plenty of room, which keeps the
    // sidebar from collapsing in tests that are not about width.
    double screenWidth = 2400;

    // The environment gets its defaults and notification center, and the list's default values are
    // registered, before the controller is built from them. The rows come last because the list
    // has to exist to take them. The view stays hidden; a test that needs real geometry or focus
    // calls show().
    void SetUp() override
    {
        ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory();
        environment.setUserDefaults(defaults);
        environment.setNotificationCenter(center);
        ORVDocumentSourceListViewController::registerDefaults(defaults);
        main = std::make_unique<ORVDocumentMainViewController>(environment);
        main->setScreenWidthSource([this](QWidget*) { return std::optional<double>(screenWidth); });
        main->view()->resize(1100, 560);
        main->sourceListController()->updateSourceListItems(MainViewTestsTree());
    }
    void show()
    {
        main->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->view()));
    }
    // The first pane is looked up on each call instead of being kept, since restoring a state can
    // replace the panes. It is null when there is no pane, and the tests use it without checking.
    ORVDisplayableItemPresenterContainerViewController* pane() const
    {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr : panes.first();
    }
};

// The delegate method is called directly, as the list would after a click, so the path from list
// to workspace is tested without mouse events. The steps build on each other: one row, two rows,
// the same two, the two reversed, then none.
TEST_F(MainViewControllerTests, RowsShowInTheWorkspaceAndASelectionIsReusedForTheSameRows)
{
    const ORVDisplayableItem checking = item("checking");
    const ORVDisplayableItem savings = item("savings");
    main->sourceListViewControllerDidSelectItems(main->sourceListController(), {checking});
    EXPECT_EQ(main->contentViewController()->selectedDisplayableItem(), checking);
    EXPECT_EQ(main->property("title").toString(), QStringLiteral("Item checking"));
    EXPECT_EQ(main->view()->property("orvSnapshotLines").toStringList(), (QStringList{"selected item: Item checking"}));

    // Two rows become one item of the multiple-selection type, which the workspace shows as a
    // single page and the title sums up by its count.
    main->sourceListViewControllerDidSelectItems(main->sourceListController(), {checking, savings});
    const ORVDisplayableItem selection = main->contentViewController()->selectedDisplayableItem();
    ASSERT_EQ(selection.type(), ORVDisplayableItemMultipleSelectionType);
    EXPECT_EQ(main->property("title").toString(), QStringLiteral("2 items selected"));
    // The workspace now holds the combined item, for which the list has no row. It has to be taken
    // apart into its members, or the list would lose its selection.
    EXPECT_EQ(main->sourceListController()->selectedDisplayableItems(), (QList<ORVDisplayableItem>{checking, savings}))
        << "the list shows the selection's rows";
    // The page pointer and the page count are kept for the repeat below. The same pointer means
    // the page was not rebuilt, and the same count means the visit added nothing to the pane's
    // history.
    const qsizetype pages = pane()->pages().size();
    ORVViewController* page = pane()->selectedDisplayableItemViewController();

    main->sourceListViewControllerDidSelectItems(main->sourceListController(), {checking, savings});
    EXPECT_EQ(pane()->selectedDisplayableItemViewController(), page) << "the same rows in the same order: not rebuilt";
    EXPECT_EQ(pane()->pages().size(), pages);

    main->sourceListViewControllerDidSelectItems(main->sourceListController(), {savings, checking});
    EXPECT_NE(pane()->selectedDisplayableItemViewController(), page) << "another order: a new selection page";
    EXPECT_NE(main->contentViewController()->selectedDisplayableItem(), selection);

    // Taken after the reversed selection, so this is the item for savings and checking in that
    // order, not the one stored in "selection".
    const ORVDisplayableItem before = main->contentViewController()->selectedDisplayableItem();
    main->sourceListViewControllerDidSelectItems(main->sourceListController(), {});
    EXPECT_EQ(main->contentViewController()->selectedDisplayableItem(), before) << "an empty selection leaves the workspace alone";
}

// The opposite direction to the test above: the pane is navigated and the list has to follow.
TEST_F(MainViewControllerTests, WhatTheWorkspaceShowsIsSelectedInTheList)
{
    workspacetest::Page* shownPage = nullptr;
    // The pane is driven directly, without going through main, so the row selected below can only
    // come from the workspace reporting its change.
    pane()->navigateForwardToDisplayableItem(item("visa"), false, {});
    shownPage = fixture.handler->lastMade;
    ASSERT_TRUE(shownPage);
    EXPECT_EQ(main->sourceListController()->selectedDisplayableItems(), (QList<ORVDisplayableItem>{item("visa")}));
    // The panes replaced by one empty pane (a saved state that gives no item).
    main->contentViewController()->orvRestoreUIStateProperties(
        {{ORVDisplayableItemStatesKey, QVariantList{QVariantMap{{QStringLiteral("displayableItem"), QByteArray("x")}}}}});
    EXPECT_TRUE(main->sourceListController()->selectedDisplayableItems().isEmpty()) << "nothing shown: nothing selected";
    // An invalid property means no title at all, which is not the same as an empty one.
    EXPECT_FALSE(main->property("title").isValid());
}

// The sidebar and the workspace's panes are divided by hairlines in the palette's mid colour, drawn
// by the handles: no style sheet on a splitter puts the sidebar and the pages under the style-sheet
// style, which would polish and paint every one of them through its rules.
TEST_F(MainViewControllerTests, TheSplittersDrawHairlinesWithoutAStyleSheetOverThePanes)
{
    // The view has to be on screen first: the handle's visibility and size, checked further down,
    // come from a laid out splitter.
    show();
    QSplitter* sides = main->splitView();
    QSplitter* panes = main->contentViewController()->splitView();
    ASSERT_TRUE(sides);
    ASSERT_TRUE(panes);
    for (QSplitter* splitter : {sides, panes}) {
        EXPECT_TRUE(splitter->styleSheet().isEmpty()) << splitter->objectName().toStdString();
        EXPECT_EQ(splitter->handleWidth(), 1) << splitter->objectName().toStdString();
    }
    EXPECT_EQ(main->sourceListController()->outlineView()->style(), QApplication::style()) << "the sidebar keeps the application's style";
    EXPECT_EQ(pane()->view()->style(), QApplication::style()) << "the pages keep the application's style";
    // In a QSplitter, handle 0 is always hidden. Handle 1 is the one between the first and the
    // second widget, here the sidebar and the workspace.
    QSplitterHandle* handle = sides->handle(1);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(handle->isVisible());
    // Qt gives a one pixel handle a wider mouse area by adding contents margins around the line.
    // So contentsRect(), not rect(), is what gets drawn, and its center is the pixel to sample
    // below.
    const QRect line = handle->contentsRect();
    EXPECT_EQ(line.width(), 1) << "a hairline, its grab area wider";
    const QImage drawn = handle->grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixel(line.center()), handle->palette().color(QPalette::Mid).rgb());
}

TEST_F(MainViewControllerTests, CollapsedSidebarShowsTheWorkspacesSourceListButton)
{
    show();
    // An item is shown before the collapse so that the popover's list, opened later, has a
    // selection to take over.
    main->showDisplayableItem(item("checking"), true);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(main->isSidebarCollapsed());
    apptest::renderWidget(main->view(), QStringLiteral("SourceList/main-view-sidebar"));
    main->setSidebarCollapsed(true);
    // The pane learns at once that it should offer the button, but its bar is rebuilt only after
    // the current event. That is why the flag is checked directly and the button is waited for.
    EXPECT_TRUE(pane()->supportsSourceListBarItem());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !pane()->sourceListButton()->isHidden(); }));
    apptest::renderWidget(main->view(), QStringLiteral("SourceList/main-view-collapsed"));

    // One popover at a time.
    QWidget* button = pane()->sourceListButton();
    // The popover is opened through the action router instead of by a direct call, so the
    // assertion after it also proves that the action reaches this controller from the pane's
    // button.
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::showSourceListInPopover, nullptr, ORVMCommand(button), button));
    ASSERT_TRUE(main->isSourceListPopoverActive());
    // A QPointer turns null if its object is deleted. If the second request replaced the popover,
    // the comparison below would fail instead of looking at a stale address.
    QPointer<ORVDocumentSourceListViewController> first = main->popoverSourceList();
    EXPECT_EQ(first->selectedDisplayableItems(), (QList<ORVDisplayableItem>{item("checking")}));
    main->showSourceListInPopover(button);
    EXPECT_EQ(main->popoverSourceList(), first) << "a second click opens no second popover";
    first->updateSourceListItems(MainViewTestsTree()); // its own tree comes with the window's refresh
    // Set again after the new tree, so that the picture shows the row selected among the rows just
    // supplied.
    first->setSelectedDisplayableItems({item("checking")});
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(main->view()->window(), QStringLiteral("SourceList/main-view-popover"));

    // Expanding undoes it in the same two stages: the flag changes at once, the button leaves with
    // the next rebuild of the bar.
    main->setSidebarCollapsed(false);
    EXPECT_FALSE(pane()->supportsSourceListBarItem());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return pane()->sourceListButton()->isHidden(); }));
}

// The needs are reported through the layout's delegate method, so no real panes have to be opened.
// The method compares the width needed with the 1,400 that the screen source gives.
TEST_F(MainViewControllerTests, PanesNeedingRoomCollapseTheSidebarOnce)
{
    screenWidth = 1400;
    show();
    main->displayableItemLayoutViewControllerWillRequireMinimumSize(QSizeF(682, 0));
    EXPECT_FALSE(main->isSidebarCollapsed()) << "682 + the list fit in 1,400";
    // With 682 needed, 718 of the 1,400 are left, enough for the list. With 1,364 needed only 36
    // are left, so the sidebar has to go.
    main->displayableItemLayoutViewControllerWillRequireMinimumSize(QSizeF(1364, 0));
    EXPECT_TRUE(main->isSidebarCollapsed());
    // The sidebar is opened by hand after the automatic collapse. The next need is below the 1,364
    // already met, so the choice stands, and so does the collapse by hand that follows.
    main->setSidebarCollapsed(false);
    main->displayableItemLayoutViewControllerWillRequireMinimumSize(QSizeF(682, 0));
    EXPECT_FALSE(main->isSidebarCollapsed()) << "a smaller need never collapses nor expands it";
    main->setSidebarCollapsed(true);
    main->displayableItemLayoutViewControllerWillRequireMinimumSize(QSizeF(682, 0));
    EXPECT_TRUE(main->isSidebarCollapsed());
    main->updateMaxSize();
    EXPECT_EQ(main->view()->maximumWidth(), 1400) << "capped at the screen's available width";
}

// Validation does two jobs: it answers whether the action is enabled and rewrites the text of the
// action passed in. The text therefore has to be read after the call.
TEST_F(MainViewControllerTests, SidebarToggleFollowsSupportAndState)
{
    QAction item(QStringLiteral("Toggle"));
    EXPECT_EQ(main->validateAction({ORVSourceListActions::toggleSidebar, &item}), true);
    EXPECT_EQ(item.text(), QStringLiteral("Hide Sidebar"));
    main->setSidebarCollapsed(true);
    EXPECT_EQ(main->validateAction({ORVSourceListActions::toggleSidebar, &item}), true);
    EXPECT_EQ(item.text(), QStringLiteral("Show Sidebar"));
    // Expanded first, so that the collapse checked below can only come from dropping the support.
    main->setSidebarCollapsed(false);
    main->setSupportsSidebar(false);
    EXPECT_EQ(main->validateAction({ORVSourceListActions::toggleSidebar, &item}), false) << "off without a sidebar";
    EXPECT_TRUE(main->isSidebarCollapsed());
    EXPECT_TRUE(main->contentViewController()->supportsSourceListBarItem());
    // No QAction is passed here: validation has to answer without one, when there is no text to
    // update.
    EXPECT_EQ(main->validateAction({ORVSourceListActions::showDisplayableItemEditor}), false) << "nothing shown: no editor";

    QVariantMap saved;
    main->orvEncodeUIStateProperties(saved);
    EXPECT_TRUE(saved.isEmpty()) << "nothing is written without a sidebar";
}

TEST_F(MainViewControllerTests, RestoredCollapsedFlagCollapsesTheSidebar)
{
    // The untouched controller is encoded first: it writes both flags, with the sidebar supported
    // and open.
    QVariantMap saved;
    main->orvEncodeUIStateProperties(saved);
    EXPECT_EQ(saved.value(ORVDocumentMainViewControllerSupportsSidebarKey), QVariant(true));
    EXPECT_EQ(saved.value(ORVDocumentMainViewControllerSidebarCollapsedKey), QVariant(false));

    // The support flag alone must not be read as "not collapsed" or "collapsed". The second
    // restore adds the collapsed flag, and with it the pane's button is offered just as after a
    // collapse by hand.
    main->orvRestoreUIStateProperties({{ORVDocumentMainViewControllerSupportsSidebarKey, true}});
    EXPECT_FALSE(main->isSidebarCollapsed()) << "no collapsed flag: as it was";
    main->orvRestoreUIStateProperties(
        {{ORVDocumentMainViewControllerSupportsSidebarKey, true}, {ORVDocumentMainViewControllerSidebarCollapsedKey, true}});
    EXPECT_TRUE(main->isSidebarCollapsed());
    EXPECT_TRUE(main->contentViewController()->supportsSourceListBarItem());
}

} // namespace

namespace {

// The main window on the sidebar's fixture book: the sidebar open, collapsed and in its popover.
TEST(MainWindowPictureTests, TheBookWithTheSidebarOpenCollapsedAndInItsPopover)
{
    apptest::AppHarness shell;
    const QUrl package = apptest::SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Pictures"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    ORVDocumentMainWindowController* windowController = apptest::AppHarness::mainWindowController(document);
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(windowController->documentView());
    ASSERT_TRUE(main);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // Opening returns before the list has its rows and selection, so the test runs events until
    // the workspace shows something.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !main->contentViewController()->selectedDisplayableItem().isNull(); }))
        << "the list's first selection shows in the workspace";
    // value(0) gives a null item when nothing is selected. That cannot equal the item waited for
    // above, so an empty selection fails here without reading past the end.
    EXPECT_EQ(main->contentViewController()->selectedDisplayableItem(), sidebar->selectedDisplayableItems().value(0));
    QMainWindow* window = windowController->window();
    window->resize(800, 560); // the offscreen screen's width caps the view
    // A row in the model is not enough for a picture. Its rectangle keeps no height until the view
    // has laid the row out, so both are waited for.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        return sidebar->model()->rowCount() > 0 && sidebar->outlineView()->visualRect(sidebar->model()->index(0, 0)).height() > 0;
    }));
    // The picture shows the rows' values, which the list fills in after its first tree.
    const auto walletValue = [&](ORVDocumentSourceListViewController* list) {
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, apptest::SourceListBook::walletCash,
                                                           1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QString() : found.first().data(ORVDocumentSourceListRowRoles::Value).toString();
    };
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !walletValue(sidebar).isEmpty(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(window, QStringLiteral("SourceList/main-window-sidebar"));

    main->setSidebarCollapsed(true);
    ASSERT_GE(main->contentViewController()->panes().size(), 1) << "the main pane first";
    ORVDisplayableItemPresenterContainerViewController* pane = main->contentViewController()->panes().first();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !pane->sourceListButton()->isHidden(); }));
    apptest::renderWidget(window, QStringLiteral("SourceList/main-window-collapsed"));

    main->showSourceListInPopover(pane->sourceListButton());
    ASSERT_TRUE(main->isSourceListPopoverActive());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return main->popoverSourceList()->model()->rowCount() > 0; }))
        << "the popover's list builds its own tree";
    // Its values too, as a person sees them a moment later.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !walletValue(main->popoverSourceList()).isEmpty(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(window, QStringLiteral("SourceList/main-window-popover"));
    // With no room on the button's leading side the list opens beside the button, not over it.
    QWidget* button = pane->sourceListButton();
    QWidget* list = main->popoverSourceList()->view();
    // Both areas are mapped into the window's coordinates, as the button and the list have
    // different parents. mapTo needs the window to be an ancestor, so this also relies on the
    // popover living inside the main window.
    const QRect buttonArea(button->mapTo(window, QPoint(0, 0)), button->size());
    const QRect listArea(list->mapTo(window, QPoint(0, 0)), list->size());
    EXPECT_FALSE(buttonArea.intersects(listArea));
    // QRect::right() is the last column inside the rectangle: a button at 10 that is 30 wide gives
    // 39, so the list has to start at 40 or later.
    EXPECT_GT(listArea.left(), buttonArea.right());
}

} // namespace
