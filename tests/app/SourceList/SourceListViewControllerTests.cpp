// The sidebar's controller over trees made directly: expansion and selection reapplied by item
// identity, reveal, the selection rules and who hears of selections, focus, badges, the row
// style, the settings pane, the context menu and the window's UI state.
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Views/ORVDocumentSourceListCellDelegate.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Kind = ORVDocumentSourceListNodeType;

// Goes through the node class's own factory, so a section compared in a test is built the same way
// as one placed in the tree and no type string for sections is repeated here.
ORVDisplayableItem SourceListViewTestsSection(const QString& id)
{
    return ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(id);
}

// The item the controller selects by itself when the first tree arrives with nothing else chosen;
// several tests start from that state and compare against this constant.
const ORVDisplayableItem SourceListViewTestsSummary(QStringLiteral("com.orvworks.tallora.displayable.overview.summary"),
                                                    QStringLiteral("ORVOverviewSummarySingtonIdentifier"), std::nullopt);
const ORVDisplayableItem SourceListViewTestsSearch(QStringLiteral("com.orvworks.tallora.displayable.search"),
                                                   QStringLiteral("ORVSearchSingtonIdentifier"), std::nullopt);
const QString SourceListViewTestsAccountType = QStringLiteral("com.orvworks.tallora.displayable.account");

// The identifier alone tells two accounts apart, and it is also the string that comes back when an
// error badge is clicked: an item made with "A-visa" is reported as "A-visa".
ORVDisplayableItem SourceListViewTestsAccount(const QString& id)
{
    return ORVDisplayableItem(SourceListViewTestsAccountType, id);
}

// Kind::Account goes into each group made here. Lookups use this same helper, so a group named in
// an expectation equals the one in the tree when the ids match.
ORVDisplayableItem SourceListViewTestsGroup(const QString& id)
{
    return ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(id, Kind::Account);
}

// Builds one node with its title and, where given, its children. Trees are written inside out: the
// innermost node is made first and passed up as its parent's child.
ORVDocumentSourceListNodeRef SourceListViewTestsNode(Kind kind, const ORVDisplayableItem& item, const QString& title,
                                                     const ORVDocumentSourceListNodes& children = {})
{
    auto node = ORVDocumentSourceListNode::make(kind, item);
    node->setTitle(title);
    // A leaf keeps the child list it was made with; setChildren is called only when there is
    // something to set.
    if (!children.empty())
        node->setChildren(children);
    return node;
}

// Overview (summary, search); Accounts (Household > Joint > Checking; Cash; Visa with an error
// badge; Family with a badge); Budgets; Reports. A new tree each call, equal to the last.
ORVDocumentSourceListNodes SourceListViewTestsTree(int extraAccounts = 0)
{
    // Visa and Family are built ahead of the list because they need calls after construction,
    // which a nested initialiser has no room for.
    auto visa = SourceListViewTestsNode(Kind::Account, SourceListViewTestsAccount(QStringLiteral("A-visa")), QStringLiteral("Visa"));
    visa->setBadge(ORVDocumentSourceListBadge::Error);
    visa->setExpandedValue(QStringLiteral("-$512.30"));
    auto family = SourceListViewTestsNode(
        Kind::Group, SourceListViewTestsGroup(QStringLiteral("G-family")), QStringLiteral("Family"),
        {SourceListViewTestsNode(Kind::Account, SourceListViewTestsAccount(QStringLiteral("A-kid")), QStringLiteral("Allowance"))});
    // Family gets its badge by way of a count of 4, where Visa has its badge set directly, so the
    // badge test covers both routes.
    family->applyNewItemCount(4);
    ORVDocumentSourceListNodes accounts{
        SourceListViewTestsNode(
            Kind::Group, SourceListViewTestsGroup(QStringLiteral("G-household")), QStringLiteral("Household"),
            {SourceListViewTestsNode(Kind::Group, SourceListViewTestsGroup(QStringLiteral("G-joint")), QStringLiteral("Joint"),
                                     {SourceListViewTestsNode(Kind::Account, SourceListViewTestsAccount(QStringLiteral("A-checking")),
                                                              QStringLiteral("Checking"))})}),
        SourceListViewTestsNode(Kind::Account, SourceListViewTestsAccount(QStringLiteral("A-cash")), QStringLiteral("Cash")),
        visa,
        family,
    };
    // Extras go after Family in the Accounts section. An argument of 1 adds just A-extra-0, and 30
    // adds A-extra-0 to A-extra-29; with the default of 0 the loop does not run.
    for (int extra = 0; extra < extraAccounts; ++extra)
        accounts.push_back(SourceListViewTestsNode(Kind::Account, SourceListViewTestsAccount(QStringLiteral("A-extra-%1").arg(extra)),
                                                   QStringLiteral("Extra %1").arg(extra)));
    // The order matters to callers: the editor test takes the front section to be Overview.
    // Budgets and Reports have no children, yet they count among the four sections that the first
    // tree opens.
    return {
        SourceListViewTestsNode(Kind::Section, SourceListViewTestsSection(QStringLiteral("Overview")), QStringLiteral("Overview"),
                                {SourceListViewTestsNode(Kind::Overview, SourceListViewTestsSummary, QStringLiteral("Summary")),
                                 SourceListViewTestsNode(Kind::Overview, SourceListViewTestsSearch, QStringLiteral("Find"))}),
        SourceListViewTestsNode(Kind::Section, SourceListViewTestsSection(QStringLiteral("com.orvworks.accounting.group.accounts")),
                                QStringLiteral("Accounts"), accounts),
        SourceListViewTestsNode(Kind::Section, SourceListViewTestsSection(QStringLiteral("com.orvworks.accounting.group.budgets")),
                                QStringLiteral("Budgets")),
        SourceListViewTestsNode(Kind::Section, SourceListViewTestsSection(QStringLiteral("com.orvworks.accounting.group.reports")),
                                QStringLiteral("Reports")),
    };
}

class SourceListViewTestsDelegate : public ORVDocumentSourceListViewControllerDelegate {
public:
    // One inner list for each call, so a test can check how often the delegate was told as well as
    // what it was told.
    QList<QList<ORVDisplayableItem>> calls;
    void sourceListViewControllerDidSelectItems(ORVDocumentSourceListViewController*, const QList<ORVDisplayableItem>& items) override
    {
        calls << items;
    }
};

// Stands above the sidebar in the chain and answers its badges' status requests.
class SourceListViewTestsStatusTaker : public ORVMResponder, public ORVSourceListStatusResponder {
public:
    QStringList resolved;
    // Records the ID and always answers with true, so the list alone shows whether a request
    // climbed this far and how many times.
    std::optional<bool> resolveAccountStatusForPrimaryAccountID(const QString& accountID) override
    {
        resolved << accountID;
        return true;
    }
};

// A window holding a field (an editor elsewhere) above the sidebar.
struct SourceListViewTestsWindow {
    // Members are built in the order they are declared. The folder and the centre have to come
    // before the defaults, whose initialiser takes a path inside the one and a pointer to the
    // other.
    QTemporaryDir folder;
    orv::NotificationCenter center;
    // The file lives in this fixture's own temporary folder, so a row style set by one test is not
    // found by the next.
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("private.defaults")), &center};
    ORVApplicationEnvironment environment;
    std::unique_ptr<ORVDocumentSourceListViewController> controller;
    SourceListViewTestsDelegate delegate;
    SourceListViewTestsStatusTaker statusTaker;
    QWidget window;
    // Owned by the window, its Qt parent; this pointer is only for reaching it.
    QLineEdit* field = nullptr;

    // The environment gets its defaults and notification centre, and the default values are
    // registered, before the controller is made, so all of it is in place when the controller's
    // constructor runs. The delegate is set before any tree is given, so a call made for the first
    // tree would be caught.
    SourceListViewTestsWindow()
    {
        environment.setUserDefaults(defaults);
        environment.setNotificationCenter(center);
        ORVDocumentSourceListViewController::registerDefaults(defaults);
        controller = std::make_unique<ORVDocumentSourceListViewController>(environment);
        controller->setDelegate(&delegate);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        // The stretch of 1 gives the sidebar the height that the field above does not need.
        layout->addWidget(controller->view(), 1);
        // Tied to the window, an ancestor of the sidebar's view, so a request that nobody below
        // answers can arrive here on its way up.
        ORVMActionRouter::setResponderForWidget(&window, &statusTaker);
        // Only a starting size: a test that needs a shorter window resizes it before calling
        // show().
        window.resize(280, 560);
    }
    // Undoes the constructor's registration while the window and the status taker are both still
    // alive; the router is reached through static calls and does not go away with this fixture.
    ~SourceListViewTestsWindow() { ORVMActionRouter::setResponderForWidget(&window, nullptr); }

    // Mouse positions and row rectangles need a laid-out window, so tests that click or measure
    // call this first. The assertion ends this function alone: a failure is recorded, but the
    // calling test carries on.
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QTreeView* outline() const { return controller->outlineView(); }
    ORVDocumentSourceListTreeModel* model() const { return controller->model(); }
    // Looked up afresh each time, because a model index is good only until the model changes.
    // Tests hold on to items, which stay equal from one tree to the next, and ask for the index
    // when they need it.
    QModelIndex row(const ORVDisplayableItem& item) const { return model()->indexForDisplayableItem(item); }
    bool expanded(const ORVDisplayableItem& item) const { return outline()->isExpanded(row(item)); }
    // Reads the view's selection model and not the controller's own record, so a test can compare
    // the two and catch them drifting apart.
    QList<ORVDisplayableItem> selectedRows() const
    {
        QList<ORVDisplayableItem> items;
        for (const QModelIndex& index : outline()->selectionModel()->selectedIndexes())
            items << model()->displayableItemForIndex(index);
        return items;
    }
    // The result is in viewport coordinates, so clicks have to be sent to the viewport. The x
    // offset counts from the row's own left edge, which indentation moves: a row starting at 20
    // gives a point at 80. Rows under a closed parent have an empty rectangle, so open the parents
    // first.
    QPoint pointIn(const ORVDisplayableItem& item, int x = 60) const
    {
        const QRect rect = outline()->visualRect(row(item));
        return QPoint(rect.left() + x, rect.center().y());
    }
};

// These two are built during static initialisation, before any test runs, so the section factory
// has to work without an application object.
const ORVDisplayableItem SourceListViewTestsAccounts = SourceListViewTestsSection(QStringLiteral("com.orvworks.accounting.group.accounts"));
const ORVDisplayableItem SourceListViewTestsOverview = SourceListViewTestsSection(QStringLiteral("Overview"));

TEST(SourceListViewControllerTests, TheFirstTreeOpensTheFourSectionsAndSelectsTheSummary)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsOverview));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsAccounts));
    EXPECT_FALSE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-household"))));
    // The four sections, with the empty Budgets and Reports among them; Household is closed and
    // must not be counted.
    EXPECT_EQ(sidebar.controller->expandedDisplayableItems().size(), 4);
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{SourceListViewTestsSummary});
    // The controller's record has to agree with what the view shows, not merely one of them be
    // right.
    EXPECT_EQ(sidebar.controller->selectedDisplayableItems(), QList<ORVDisplayableItem>{SourceListViewTestsSummary});
    EXPECT_TRUE(sidebar.delegate.calls.isEmpty()) << "a selection made in code is nobody's news";
    // Expansion is also written to the node itself, so the view, the controller's list and the
    // node are three places that must agree.
    EXPECT_TRUE(sidebar.model()->nodeForIndex(sidebar.row(SourceListViewTestsAccounts))->isExpanded());
}

TEST(SourceListViewControllerTests, ANewTreeKeepsExpansionSelectionAndScrollByIdentity)
{
    SourceListViewTestsWindow sidebar;
    // Makes scrolling certain. With Household open there are 4 section rows of 20 pixels and 37
    // others of 24, about 968 pixels of rows in a window 260 high, so a scroll to 120 is within
    // reach.
    sidebar.window.resize(280, 260);
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree(30));
    sidebar.outline()->expand(sidebar.row(SourceListViewTestsGroup(QStringLiteral("G-household"))));
    sidebar.controller->setSelectedDisplayableItems({SourceListViewTestsAccount(QStringLiteral("A-cash"))});
    sidebar.outline()->verticalScrollBar()->setValue(120);
    // Read back because a scroll bar clamps what it is given. The assertion after it matters too:
    // at 0 the final comparison would pass even if the position had been lost.
    const int scrolled = sidebar.outline()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // Every node in this tree is a new object with the same identities as before, so nothing that
    // was remembered by node pointer or model index could survive the change.
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree(30));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-household"))));
    // Opening Household did not open Joint inside it, and reapplying the expansion must not open
    // it either.
    EXPECT_FALSE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-joint"))));
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{SourceListViewTestsAccount(QStringLiteral("A-cash"))});
    EXPECT_EQ(sidebar.outline()->verticalScrollBar()->value(), scrolled);
}

TEST(SourceListViewControllerTests, RestoredStateReplacesTheFirstExpansionAndRoundTrips)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    // The selection is revealed too: chosen in Accounts, so that Overview owes its state to the record alone.
    sidebar.controller->setSelectedDisplayableItemsWithoutUpdatingSelection({SourceListViewTestsAccount(QStringLiteral("A-cash"))});
    // No tree holds A-nowhere, so this reveal would stay pending; that makes the empty list
    // checked after the restore the work of the restore itself.
    sidebar.controller->revealDisplayableItems({SourceListViewTestsAccount(QStringLiteral("A-nowhere"))});
    QVariantMap stored;
    // Each item is stored as its archived bytes. The section is listed along with the group inside
    // it, and Overview is left out on purpose so that its closed state can be checked.
    stored.insert(
        ORVDocumentSourceListExpandedItemsKey,
        QVariantList{SourceListViewTestsAccounts.archivedData(), SourceListViewTestsGroup(QStringLiteral("G-household")).archivedData()});
    // Restored before the first tree arrives, so the record has to be kept until there are rows to
    // apply it to. Without a record the first tree opens all four sections.
    sidebar.controller->orvRestoreUIStateProperties(stored);
    EXPECT_TRUE(sidebar.controller->displayableItemsToReveal().isEmpty());
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    EXPECT_FALSE(sidebar.expanded(SourceListViewTestsOverview));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsAccounts));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-household"))));

    // Encoding has to give back what is on screen: the two open items are there and the closed
    // Overview is not.
    QVariantMap encoded;
    sidebar.controller->orvEncodeUIStateProperties(encoded);
    QList<ORVDisplayableItem> items;
    // An archive that cannot be read becomes a default item, which matches neither of the expected
    // ones, so the checks below fail rather than the loop.
    for (const QVariant& archive : encoded.value(ORVDocumentSourceListExpandedItemsKey).toList())
        items << ORVDisplayableItem::fromArchivedData(archive.toByteArray()).value_or(ORVDisplayableItem());
    EXPECT_TRUE(items.contains(SourceListViewTestsAccounts));
    EXPECT_TRUE(items.contains(SourceListViewTestsGroup(QStringLiteral("G-household"))));
    EXPECT_FALSE(items.contains(SourceListViewTestsOverview));
}

TEST(SourceListViewControllerTests, RevealingAnItemTwoGroupsDeepOpensBothAndSelectsIt)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    // With Accounts closed as well, the row lies under three closed levels: the section, Household
    // and Joint. Selecting it has to open all of them.
    sidebar.outline()->collapse(sidebar.row(SourceListViewTestsAccounts));
    const ORVDisplayableItem checking = SourceListViewTestsAccount(QStringLiteral("A-checking"));
    sidebar.controller->setSelectedDisplayableItems({checking});
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsAccounts));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-household"))));
    EXPECT_TRUE(sidebar.expanded(SourceListViewTestsGroup(QStringLiteral("G-joint"))));
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{checking});
    // Opening rows and selecting in code are both silent, however many levels had to be opened.
    EXPECT_TRUE(sidebar.delegate.calls.isEmpty());

    // An item whose row does not exist yet waits for a later tree.
    const ORVDisplayableItem later = SourceListViewTestsAccount(QStringLiteral("A-extra-0"));
    // A-extra-0 is missing from the tree now shown and appears only when the tree is made with one
    // extra account.
    sidebar.controller->revealDisplayableItems({later});
    EXPECT_TRUE(sidebar.controller->displayableItemsToReveal().contains(later));
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree(1));
    // A reveal is used up once its row exists; if it stayed in the list, later trees would reveal
    // the row again.
    EXPECT_FALSE(sidebar.controller->displayableItemsToReveal().contains(later));
}

TEST(SourceListViewControllerTests, SectionsAreNeverSelectedAndEmptyProposalsAreRefused)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    // A header can be clicked but not chosen, so the selection made with the first tree has to
    // stay as it was, and the delegate must hear nothing.
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, sidebar.pointIn(SourceListViewTestsAccounts));
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{SourceListViewTestsSummary});
    EXPECT_TRUE(sidebar.delegate.calls.isEmpty());

    // Empty space below the rows.
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, QPoint(40, sidebar.outline()->viewport()->height() - 4));
    // With the groups closed, the rows take 4 × 20 + 6 × 24 = 224 pixels, so a point 4 pixels
    // above the bottom of the viewport lies below them all. A tree view would usually clear its
    // selection on such a click; here the proposal of nothing is refused.
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{SourceListViewTestsSummary});
    EXPECT_TRUE(sidebar.delegate.calls.isEmpty());

    // A proposal of a section and an account takes the account alone.
    const ORVDisplayableItem cash = SourceListViewTestsAccount(QStringLiteral("A-cash"));
    // Each range begins and ends at the same index, so it covers one row. Together they propose
    // two rows, of which one is allowed.
    QItemSelection mixed;
    mixed.select(sidebar.row(SourceListViewTestsAccounts), sidebar.row(SourceListViewTestsAccounts));
    mixed.select(sidebar.row(cash), sidebar.row(cash));
    // Goes straight to the selection model and past the controller's setter, so it counts as the
    // user's choice and the delegate is told once, with the filtered list.
    sidebar.outline()->selectionModel()->select(mixed, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{cash});
    ASSERT_EQ(sidebar.delegate.calls.size(), 1);
    EXPECT_EQ(sidebar.delegate.calls.first(), QList<ORVDisplayableItem>{cash});
    EXPECT_EQ(sidebar.controller->selectedDisplayableItems(), QList<ORVDisplayableItem>{cash});
}

TEST(SourceListViewControllerTests, OnlyTheUsersSelectionsReachTheDelegate)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    const ORVDisplayableItem cash = SourceListViewTestsAccount(QStringLiteral("A-cash"));
    const ORVDisplayableItem visa = SourceListViewTestsAccount(QStringLiteral("A-visa"));
    // The count of delegate calls is followed through the whole test: 1 after this click, still 1
    // after the change in code, 2 after the announced change and 3 after the arrow key.
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, sidebar.pointIn(cash));
    ASSERT_EQ(sidebar.delegate.calls.size(), 1);
    EXPECT_EQ(sidebar.delegate.calls.last(), QList<ORVDisplayableItem>{cash});

    sidebar.controller->setSelectedDisplayableItems({visa});
    EXPECT_EQ(sidebar.selectedRows(), QList<ORVDisplayableItem>{visa});
    EXPECT_EQ(sidebar.delegate.calls.size(), 1) << "set in code: not told";

    // A command acting for the user says so first.
    sidebar.controller->setUserInitiatedSelection(true);
    // The same setter that was silent a moment ago now tells the delegate, because of the flag
    // raised just before.
    sidebar.controller->setSelectedDisplayableItems({cash});
    ASSERT_EQ(sidebar.delegate.calls.size(), 2);
    EXPECT_EQ(sidebar.delegate.calls.last(), QList<ORVDisplayableItem>{cash});
    // The flag covers one selection and is then lowered. If it stayed up, later changes made in
    // code would be reported as the user's.
    EXPECT_FALSE(sidebar.controller->userInitiatedSelection());

    // The arrow keys move the selection, as the user's.
    sidebar.outline()->setFocus(Qt::TabFocusReason);
    // Visa is the row right after Cash in the tree, so one step down from the current selection
    // lands on it.
    QTest::keyClick(sidebar.outline(), Qt::Key_Down);
    ASSERT_EQ(sidebar.delegate.calls.size(), 3);
    EXPECT_EQ(sidebar.delegate.calls.last(), QList<ORVDisplayableItem>{visa});
}

TEST(SourceListViewControllerTests, AClickTakesTheFocusOnlyWhenItChoosesARow)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    // A widget has the focus only in an active window, so the window is activated first. The
    // assertion below stops the test if the focus did not arrive, since the checks after it would
    // then mean nothing.
    sidebar.window.activateWindow();
    sidebar.field->setFocus();
    ASSERT_TRUE(sidebar.field->hasFocus());
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, sidebar.pointIn(SourceListViewTestsAccounts));
    EXPECT_TRUE(sidebar.field->hasFocus()) << "a section header chooses nothing";
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {},
                      sidebar.pointIn(SourceListViewTestsAccount(QStringLiteral("A-cash"))));
    EXPECT_TRUE(sidebar.outline()->hasFocus());

    // The click on Cash moved the focus to the outline, so it goes back to the field before Tab is
    // tried.
    sidebar.field->setFocus();
    QTest::keyClick(sidebar.field, Qt::Key_Tab);
    EXPECT_TRUE(sidebar.outline()->hasFocus()) << "Tab brings the keyboard in";
}

TEST(SourceListViewControllerTests, ExpandingShowsAHiddenSelectionAndCollapsingIsRecorded)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    const ORVDisplayableItem household = SourceListViewTestsGroup(QStringLiteral("G-household"));
    const ORVDisplayableItem joint = SourceListViewTestsGroup(QStringLiteral("G-joint"));
    // Selecting Joint also opens Household, its parent; that is why there is something to collapse
    // on the next line.
    sidebar.controller->setSelectedDisplayableItems({joint});
    // Hides the selected row. The fold has to show up in the controller's list and in the node,
    // because a new tree or an encoded state relies on what was recorded.
    sidebar.outline()->collapse(sidebar.row(household));
    EXPECT_FALSE(sidebar.controller->expandedDisplayableItems().contains(household));
    EXPECT_FALSE(sidebar.model()->nodeForIndex(sidebar.row(household))->isExpanded());
    sidebar.outline()->expand(sidebar.row(household));
    EXPECT_TRUE(sidebar.controller->expandedDisplayableItems().contains(household));
    // Joint has to be selected once its row is back on screen, although nobody chose it a second
    // time.
    EXPECT_TRUE(sidebar.outline()->selectionModel()->isSelected(sidebar.row(joint)));
}

TEST(SourceListViewControllerTests, BadgeClicksGoUpTheChain)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    // Asks the cell delegate where it places the badge, so the click follows the layout instead of
    // a fixed offset. initFrom fills in the widget's rectangle and leaves the item's font alone,
    // so both are set for the row afterwards.
    const auto badgeCentre = [&](const ORVDisplayableItem& item) {
        QStyleOptionViewItem option;
        option.initFrom(sidebar.outline());
        option.font = sidebar.outline()->font();
        option.rect = sidebar.outline()->visualRect(sidebar.row(item));
        return sidebar.controller->cellDelegate()->geometry(option, sidebar.row(item)).badge.center().toPoint();
    };
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, badgeCentre(SourceListViewTestsAccount(QStringLiteral("A-visa"))));
    // The request carries the bare account identifier and arrives once, at the responder attached
    // to the window.
    EXPECT_EQ(sidebar.statusTaker.resolved, QStringList{QStringLiteral("A-visa")});
    EXPECT_TRUE(sidebar.delegate.calls.isEmpty()) << "the badge does not choose the row";

    const ORVDisplayableItem family = SourceListViewTestsGroup(QStringLiteral("G-family"));
    ASSERT_FALSE(sidebar.expanded(family));
    QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, badgeCentre(family));
    EXPECT_TRUE(sidebar.expanded(family)) << "a group's badge opens it";
    // Still the one request from Visa: a group's badge is dealt with inside the sidebar and asks
    // nobody above for a status.
    EXPECT_EQ(sidebar.statusTaker.resolved.size(), 1);
}

TEST(SourceListViewControllerTests, TheContextMenuComesFromAnyPointOfARow)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    EXPECT_EQ(sidebar.outline()->contextMenuPolicy(), Qt::CustomContextMenu);
    const ORVDisplayableItem visa = SourceListViewTestsAccount(QStringLiteral("A-visa"));
    const QRect rect = sidebar.outline()->visualRect(sidebar.row(visa));
    // Near the left edge, in the middle and close to the right edge, so that indentation, text and
    // badge areas all answer alike.
    for (const QPoint point : {QPoint(rect.left() + 2, rect.center().y()), rect.center(), QPoint(rect.right() - 10, rect.center().y())}) {
        // Each call makes a new menu, which the test deletes through the smart pointer at the end
        // of each pass.
        std::unique_ptr<QMenu> menu(sidebar.controller->makeContextMenuForRowAt(point));
        ASSERT_TRUE(menu) << point.x();
        EXPECT_FALSE(menu->actions().isEmpty());
    }
    // Below the last row there is nothing to act on, and the answer is a null menu rather than an
    // empty one.
    EXPECT_FALSE(sidebar.controller->makeContextMenuForRowAt(QPoint(40, sidebar.outline()->viewport()->height() - 2)));
    std::unique_ptr<QMenu> groupMenu(
        sidebar.controller->makeContextMenuForRowAt(sidebar.pointIn(SourceListViewTestsGroup(QStringLiteral("G-family")))));
    ASSERT_TRUE(groupMenu);
    QStringList names;
    // Actions are known by object name, so rewording a menu title does not break the test.
    for (const QAction* action : groupMenu->actions())
        names << action->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("source-list-fold"))) << "a group can be opened from its menu";
}

TEST(SourceListViewControllerTests, TheRowStyleFollowsItsDefault)
{
    SourceListViewTestsWindow sidebar;
    // Read before any tree is given: 0 is the registered starting value, as nothing has been
    // written to this fixture's defaults.
    EXPECT_EQ(sidebar.defaults.integerForKey(ORVDocumentSourceListStyleDefaultKey), 0);
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    const ORVDisplayableItem cash = SourceListViewTestsAccount(QStringLiteral("A-cash"));
    EXPECT_EQ(sidebar.outline()->visualRect(sidebar.row(cash)).height(), 24);
    EXPECT_EQ(sidebar.outline()->visualRect(sidebar.row(SourceListViewTestsAccounts)).height(), 20);
    // Written to the defaults, not to the controller, so the change has to reach the controller by
    // way of its observation of them. Events are run until it does.
    sidebar.defaults.setInteger(1, ORVDocumentSourceListStyleDefaultKey);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return sidebar.controller->sourceListStyle() == 1; }));
    EXPECT_EQ(sidebar.controller->cellDelegate()->rowStyle(), 1u);
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    // The style doubles an account's row from 24 to 48 pixels, while a section header stays at 20
    // in both styles.
    EXPECT_EQ(sidebar.outline()->visualRect(sidebar.row(cash)).height(), 48);
    EXPECT_EQ(sidebar.outline()->visualRect(sidebar.row(SourceListViewTestsAccounts)).height(), 20);
    apptest::renderWidget(&sidebar.window, QStringLiteral("SourceList/sidebar-full"));
}

TEST(SourceListViewControllerTests, TheSettingsPaneOpensTo188AndClosesTo30)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    sidebar.controller->updateSourceListItems(SourceListViewTestsTree());
    using Controller = ORVDocumentSourceListViewController;
    EXPECT_EQ(sidebar.controller->settingsPaneHeight(), Controller::settingsPaneClosedHeight);
    QPushButton* accounts = sidebar.controller->settingsButton(ORVSourceListActions::showPrimaryAccountSettings);
    ASSERT_TRUE(accounts);
    // Asks whether the button would show if the window did, so a button inside a closed pane
    // counts as hidden. A button that was merely squeezed to no height could still be reached with
    // Tab.
    EXPECT_FALSE(accounts->isVisibleTo(&sidebar.window)) << "no hidden button takes the keyboard";

    // Needs both conditions: the height alone could be matched while the animation is still
    // running, and a stopped animation could have stopped at another height.
    const auto settled = [&](int height) {
        return apptest::processEventsUntil([&] {
            return sidebar.controller->settingsAnimation()->state() != QAbstractAnimation::Running
                && sidebar.controller->settingsPaneHeight() == height;
        });
    };
    // The pane is opened through the action router and closed further down by a direct call, so
    // both ways in are covered.
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::toggleSettingsView, sidebar.controller.get()));
    ASSERT_TRUE(settled(Controller::settingsPaneOpenHeight));
    EXPECT_TRUE(accounts->isVisibleTo(&sidebar.window));
    EXPECT_FALSE(accounts->isEnabled()) << "nobody answers the window's command yet";
    apptest::renderWidget(&sidebar.window, QStringLiteral("SourceList/settings-open"));

    sidebar.controller->toggleSettingsView();
    ASSERT_TRUE(settled(Controller::settingsPaneClosedHeight));
    EXPECT_FALSE(accounts->isVisibleTo(&sidebar.window));

    // Any height but 30 closes.
    sidebar.controller->setSettingsPaneHeight(100);
    // From 100 the toggle has to settle at 30 and not go on to 188, so only a fully closed pane
    // opens.
    sidebar.controller->toggleSettingsView();
    EXPECT_TRUE(settled(Controller::settingsPaneClosedHeight));
}

TEST(SourceListViewControllerTests, ValuesReachTheirRowsAsTheyArrive)
{
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    // The tree is kept because the test reaches into it later. The nodes are shared with the
    // model, so changing one here is changing the one on display.
    const ORVDocumentSourceListNodes tree = SourceListViewTestsTree();
    sidebar.controller->updateSourceListItems(tree);
    const ORVDisplayableItem cash = SourceListViewTestsAccount(QStringLiteral("A-cash"));
    QList<QModelIndex> changed;
    QObject::connect(sidebar.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { changed << from; });
    // Has to search this tree. A node from another call would have the same identity, but setting
    // its value would not reach the rows on screen.
    const auto node = ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(cash, tree);
    ASSERT_TRUE(node);
    node->setExpandedValue(QStringLiteral("$42.00"));
    // No events are run in between, so the change has to be announced during setExpandedValue
    // itself.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last(), sidebar.row(cash));
    EXPECT_EQ(sidebar.row(cash).data(ORVDocumentSourceListRowRoles::Value).toString(), QStringLiteral("$42.00"));
    // A screen reader gets title and value in one string, so the accessible text has to change
    // with the value, not only the number drawn in the row.
    EXPECT_EQ(sidebar.row(cash).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Cash, $42.00"));
    // A narrow sidebar shortens a name; its tool tip holds it whole.
    EXPECT_EQ(sidebar.row(cash).data(Qt::ToolTipRole).toString(), QStringLiteral("Cash"));
    apptest::renderWidget(&sidebar.window, QStringLiteral("SourceList/sidebar-condensed"));
}

// An editable item type of the tests' own, whose editor is a plain view controller.
class SourceListViewTestsEditableHandler : public ORVDisplayableItemPresenterFactoryHandler {
public:
    // Counts editors made, which shows whether a refused or repeated request got as far as
    // building one.
    int editorsMade = 0;
    // The test asks only for editors, so content for this type is never provided.
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString&) override { return nullptr; }
    QString displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&) override
    {
        return QStringLiteral("Editable");
    }
    bool isDisplayableItemEditable(const ORVDisplayableItem&) override { return true; }
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&) override
    {
        ++editorsMade;
        auto* editor = new ORVViewController;
        // Gives the otherwise empty view a size, so that the popover has something to fit itself
        // around.
        editor->view()->setMinimumSize(160, 80);
        return editor;
    }
};

TEST(SourceListViewControllerTests, EditableRowsGetTheirEditorInAPopover)
{
    const QString type = QStringLiteral("com.orvworks.tallora.displayable.test.editable");
    auto handler = std::make_shared<SourceListViewTestsEditableHandler>();
    // The factory is shared by the whole process, so the type is registered under a name used by
    // this test alone and taken out again at the end.
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
    SourceListViewTestsWindow sidebar;
    sidebar.show();
    ORVDocumentSourceListNodes tree = SourceListViewTestsTree();
    const ORVDisplayableItem editable(type, QStringLiteral("E-1"));
    ASSERT_GE(tree.size(), 1) << "the overview section first";
    // Works on a copy of the child list and hands the longer one back, so Summary and Find keep
    // their places ahead of the new row. This is done before the controller sees the tree.
    ORVDocumentSourceListNodes overview = tree.front()->children();
    overview.push_back(SourceListViewTestsNode(Kind::Overview, editable, QStringLiteral("Editable")));
    tree.front()->setChildren(overview);
    sidebar.controller->updateSourceListItems(tree);

    EXPECT_FALSE(sidebar.controller->showEditorForDisplayableItem(SourceListViewTestsAccount(QStringLiteral("A-cash"))))
        << "accounts have no editor among the tests' handlers";
    // The opposite case to the one before: this type has an editor but the item has no row, so
    // there is nowhere to attach a popover.
    EXPECT_FALSE(sidebar.controller->showEditorForDisplayableItem(ORVDisplayableItem(type, QStringLiteral("no-row"))));
    // Both refusals come before any editor is built, so nothing is left over to be thrown away.
    EXPECT_EQ(handler->editorsMade, 0);

    ASSERT_TRUE(sidebar.controller->showEditorForDisplayableItem(editable));
    EXPECT_EQ(handler->editorsMade, 1);
    // The controller and then its popover are asserted in turn, because the lines below go through
    // both pointers.
    ASSERT_TRUE(sidebar.controller->editorPopoverController());
    ASSERT_TRUE(sidebar.controller->editorPopoverController()->popover());
    EXPECT_EQ(sidebar.controller->editorPopoverController()->popover()->behavior(), ORVMPopover::Behavior::SemiTransient);
    EXPECT_TRUE(sidebar.controller->isEditorPopoverVisible());
    EXPECT_TRUE(sidebar.controller->showEditorForDisplayableItem(editable)) << "one is shown already";
    // The second request succeeded without making a second editor; the one already open serves for
    // it.
    EXPECT_EQ(handler->editorsMade, 1);
    sidebar.controller->editorPopoverController()->popover()->close();
    // The popover may still count as visible right after close(), so events are run until the
    // controller says it is gone.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !sidebar.controller->isEditorPopoverVisible(); }));
    ORVDisplayableItemPresenterFactory::sharedFactory().unregisterFactoryHandlerForDisplayableItemType(type);
}

} // namespace
