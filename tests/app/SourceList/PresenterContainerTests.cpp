// A pane's history, its bar with the overflow menu, the focus frame and its modal presentations.
#include "app/SourceList/WorkspaceTestSupport.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"
#include "SourceList/Views/ORVDisplayableItemBarView.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Container = ORVDisplayableItemPresenterContainerViewController;
using workspacetest::item;

// Lists the whole history in order, pages ahead of the shown one included, so a test can tell a
// step back, which keeps them, from a new visit, which drops them. Each page has to be a content
// view controller, as the cast is not checked.
QStringList PresenterContainerTestsHistory(const Container& container)
{
    QStringList identifiers;
    for (ORVViewController* page : container.pages())
        identifiers << dynamic_cast<ORVDisplayableItemContentViewController*>(page)->displayableItem().identifier();
    return identifiers;
}

// Shows the item and answers what the completion heard (nullopt: not called).
std::optional<bool> PresenterContainerTestsShow(Container& container, const ORVDisplayableItem& shown)
{
    // The completion writes to this local, so the helper works only because the container answers
    // before navigateForwardToDisplayableItem returns. An answer that came later would be too late
    // to read.
    std::optional<bool> heard;
    container.navigateForwardToDisplayableItem(shown, false, [&](bool done) { heard = done; });
    return heard;
}

// The fixture supplies the page type that item() refers to. Its handler gives access to the pages
// it makes, and its presenter records the alerts and answers them.
class PresenterContainerTests : public ::testing::Test {
protected:
    workspacetest::Fixture fixture;
};

TEST_F(PresenterContainerTests, HistoryFollowsVisitsBackAndPruning)
{
    Container container;
    // The history and the selected index are the state expected after the step has run.
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList history;
        int selected;
    };
    // All steps run on one container, and each starts where the one before ended, so they cannot
    // be reordered or left out. For example, "a fourth drops the third" needs the step back: from
    // index 1, page 4 takes the place of page 3.
    const std::vector<Step> steps = {
        {"three visits",
         [&] {
             for (const char* id : {"1", "2", "3"})
                 PresenterContainerTestsShow(container, item(QString::fromLatin1(id)));
         },
         {"1", "2", "3"},
         2},
        {"back once", [&] { container.navigateBackward(); }, {"1", "2", "3"}, 1},
        {"a fourth drops the third", [&] { PresenterContainerTestsShow(container, item("4")); }, {"1", "2", "4"}, 2},
        {"an equal item with other properties reloads",
         [&] {
             // Items are equal by identity, not by properties, so this visit reloads page 4 in
             // place and the history does not grow. The new name is checked after the loop, when
             // page 4 is shown again.
             PresenterContainerTestsShow(container, item("4", {{QStringLiteral("name"), QStringLiteral("Four")}}));
         },
         {"1", "2", "4"},
         2},
        {"two more pages",
         [&] {
             PresenterContainerTestsShow(container, item("5"));
             PresenterContainerTestsShow(container, item("6"));
         },
         {"1", "2", "4", "5", "6"},
         4},
        {"back to index 3", [&] { container.navigateBackward(); }, {"1", "2", "4", "5", "6"}, 3},
        {"pruned to 3 or more: unchanged",
         [&] {
             // The size counts the pages behind the shown one. At index 3 there are three, so 3
             // and 7 drop nothing. The next step's 1 keeps only page 4 behind page 5: pages 1 and
             // 2 go, the index falls from 3 to 1, and page 6 ahead stays.
             container.pruneNavigationHistoryToSize(3);
             container.pruneNavigationHistoryToSize(7);
         },
         {"1", "2", "4", "5", "6"},
         3},
        {"pruned to 1", [&] { container.pruneNavigationHistoryToSize(1); }, {"4", "5", "6"}, 1},
        {"index out of range: nothing",
         [&] {
             // Three pages are left, so 3 is one past the end and -1 one before the start. The
             // flags are those of the truncating step that follows, yet nothing may be dropped for
             // an index that does not exist.
             container.navigateToIndex(3, true, false);
             container.navigateToIndex(-1, true, false);
         },
         {"4", "5", "6"},
         1},
        {"truncating to the first", [&] { container.navigateToIndex(0, true, false); }, {"4"}, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(PresenterContainerTestsHistory(container), step.history) << step.what;
        EXPECT_EQ(container.selectedIndex(), step.selected) << step.what;
    }
    EXPECT_EQ(container.selectedDisplayableItem().property(QStringLiteral("name")).toString(), QStringLiteral("Four"))
        << "the reload handed the page the item with its new properties";
    EXPECT_EQ(fixture.handler->lastMade->loads, 1) << "page 6 was made once and loaded once";
}

TEST_F(PresenterContainerTests, EqualItemReloadsTheShownPageAndTellsObservers)
{
    Container container;
    ASSERT_EQ(PresenterContainerTestsShow(container, item("A")), true);
    auto* page = static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController());
    // Counting starts after the first visit, so the reload below is the first change counted and
    // the move to B the second.
    apptest::SignalCount changes(&container, &Container::selectedDisplayableItemChanged);
    EXPECT_EQ(PresenterContainerTestsShow(container, item("A", {{QStringLiteral("name"), QStringLiteral("Again")}})), true);
    EXPECT_EQ(container.pages().size(), 1);
    // One load from the first visit and one from the reload of the same page object, which stays
    // valid because the history kept it.
    EXPECT_EQ(page->loads, 2);
    EXPECT_EQ(changes.count(), 1) << "other properties are news to observers";
    EXPECT_EQ(PresenterContainerTestsShow(container, item("B")), true);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(page->discards, 1) << "leaving a page drops what it did not commit";
}

TEST_F(PresenterContainerTests, PagesOwnHistoryGoesFirst)
{
    Container container;
    PresenterContainerTestsShow(container, item("1"));
    PresenterContainerTestsShow(container, item("2"));
    auto* page = static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController());
    // The pane stands on its last page and has nowhere forward to go, so the change to true below
    // can come only from the page's own history.
    EXPECT_FALSE(container.canNavigateForward());
    page->ownForward = 1;
    EXPECT_TRUE(container.canNavigateForward()) << "the page's own history enables forward";
    container.navigateForward();
    // The page counts its own steps in either direction: one for forward here, two after the first
    // step back. The pane's index stays at 1 for both and moves only when the page has no step
    // left.
    EXPECT_EQ(page->ownStepsTaken, 1);
    EXPECT_EQ(container.selectedIndex(), 1);
    // Back: the page's own history (one step behind now) first, then the pane's.
    container.navigateBackward();
    EXPECT_EQ(page->ownStepsTaken, 2);
    EXPECT_EQ(container.selectedIndex(), 1);
    container.navigateBackward();
    EXPECT_EQ(container.selectedIndex(), 0);
    EXPECT_TRUE(container.canNavigateForward());
    EXPECT_FALSE(container.canNavigateBackward());
    // Each fallback is the wrong answer, so a validation that gives no answer at all fails the
    // check instead of passing by accident.
    EXPECT_FALSE(container.validateAction({ORVSourceListActions::navigateBackward}).value_or(true));
    EXPECT_TRUE(container.validateAction({ORVSourceListActions::navigateForward}).value_or(false));
}

TEST_F(PresenterContainerTests, RefusedCommitOrUnregisteredTypeLeavesThePane)
{
    Container container;
    PresenterContainerTestsShow(container, item("1"));
    PresenterContainerTestsShow(container, item("2"));
    // Going back leaves page 2 ahead of the shown one. A refused visit must not drop it, and a
    // refused step forward must not reach it, so both ways of leaving are covered.
    container.navigateBackward();
    auto* first = static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController());
    first->refuseCommit = true;
    EXPECT_EQ(PresenterContainerTestsShow(container, item("3")), false);
    container.navigateForward();
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"1", "2"}));
    EXPECT_EQ(container.selectedIndex(), 0) << "a refusing page keeps the pane where it is";
    // The page is willing again, so the next failure can come only from the type that has no
    // registered presenter.
    first->refuseCommit = false;

    EXPECT_EQ(PresenterContainerTestsShow(container, ORVDisplayableItem(QStringLiteral("com.example.unregistered"), QStringLiteral("x"))),
              false);
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"1", "2"}));
    EXPECT_EQ(container.selectedIndex(), 0);
    EXPECT_EQ(container.selectedDisplayableItem(), item("1"));
}

TEST_F(PresenterContainerTests, BarOverflowsLowestPriorityFirstWithSeparators)
{
    Container container;
    // Set before the item is shown, because the buttons have to be on the page when the container
    // builds its bar. Report and Extra ask for grouping, and Extra gets a second menu entry after
    // its own.
    fixture.handler->configure = [](workspacetest::Page* page) {
        page->addButton(page->leading, QStringLiteral("Edit"));
        page->addButton(page->center, QStringLiteral("Filter"));
        ORVDisplayableItemBarItem* report = page->addButton(page->trailing, QStringLiteral("Report"));
        report->setGroupMenuItems(true);
        ORVDisplayableItemBarItem* extra = page->addButton(page->trailing, QStringLiteral("Extra"));
        ASSERT_GE(extra->menuItems().size(), 1) << "the page's own item first";
        extra->setMenuItems({extra->menuItems().first(), new QAction(QStringLiteral("Extra Details"), extra)});
        extra->setGroupMenuItems(true);
        page->addButton(page->trailing, QStringLiteral("Print"));
    };
    QWidget* view = container.view();
    view->resize(900, 300);
    view->show();
    PresenterContainerTestsShow(container, item("bar"));
    ORVDisplayableItemBarView* bar = container.controlStack();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return container.detachedBarItemPopUp()->isHidden(); }));
    EXPECT_TRUE(bar->detachedViews().isEmpty());
    // Five buttons were added in bar order. The first has 899 and the fifth 895, so the priority
    // falls by one for each button, and Print, with the lowest, is the first to leave.
    EXPECT_EQ(bar->visibilityPriority(view->findChild<QWidget*>(QStringLiteral("Edit"))), 899);
    EXPECT_EQ(bar->visibilityPriority(view->findChild<QWidget*>(QStringLiteral("Print"))), 895);
    // The back and forward buttons hold the highest rank and do not take part in the overflow,
    // however narrow the pane gets.
    EXPECT_EQ(bar->visibilityPriority(container.forwardBackNavigationView()), ORVDisplayableItemBarView::mustHoldPriority);
    EXPECT_TRUE(container.closeContainerButton()->isHidden()) << "one pane: no close button";
    apptest::renderWidget(view, QStringLiteral("SourceList/pane-bar-wide"));

    view->resize(330, 300);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !container.detachedBarItemPopUp()->isHidden(); }));
    QStringList detached;
    for (QWidget* gone : bar->detachedViews())
        detached << gone->objectName();
    // This is the order of leaving, lowest priority first. The menu below turns it round again, so
    // its entries read in the order the buttons had in the bar.
    EXPECT_EQ(detached, (QStringList{"Print", "Extra", "Report"})) << "the trailing items leave first, from the end";
    QStringList menu;
    for (QAction* action : container.overflowMenu()->actions())
        menu << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // Report and Extra are both grouped but share the one separator between them, and none stands
    // at the top of the menu.
    EXPECT_EQ(menu, (QStringList{"Report", "---", "Extra", "Extra Details", "---", "Print"})) << "separators around grouped items";
    // popup() returns at once, whereas exec() would block until the menu closes and the picture
    // could not be taken.
    container.overflowMenu()->popup(container.detachedBarItemPopUp()->mapToGlobal(QPoint(0, container.detachedBarItemPopUp()->height())));
    apptest::renderWidget(view, QStringLiteral("SourceList/pane-bar-narrow"));
    apptest::renderWidget(container.overflowMenu(), QStringLiteral("SourceList/pane-bar-overflow-menu"));
    container.overflowMenu()->hide();

    // A bar item turning hidden leaves bar and menu at once.
    auto* page = static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController());
    ASSERT_GE(page->trailing.size(), 2) << "the second trailing item hidden";
    // Index 1 is Extra: the trailing items were added as Report, Extra, Print. No events are
    // processed before the checks, so the bar and the menu have to be updated within this call,
    // and both of Extra's entries have to go.
    page->trailing.at(1)->setHidden(true);
    EXPECT_FALSE(bar->placedViews().contains(view->findChild<QWidget*>(QStringLiteral("Extra"))));
    menu.clear();
    for (QAction* action : container.overflowMenu()->actions())
        menu << (action->isSeparator() ? QStringLiteral("---") : action->text());
    EXPECT_FALSE(menu.contains(QStringLiteral("Extra")));
    EXPECT_FALSE(menu.contains(QStringLiteral("Extra Details")));

    view->resize(1200, 300);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return container.detachedBarItemPopUp()->isHidden(); }))
        << "the pull-down goes with fewer than two items";
}

TEST_F(PresenterContainerTests, FocusFrameOnlyWithSiblingsWhileFocusIsInside)
{
    Container container;
    QWidget* view = container.view();
    auto* field = new QLineEdit(view);
    view->layout()->addWidget(field);
    view->resize(500, 300);
    view->show();
    // A widget gets the keyboard focus only while its window is active, so the window is activated
    // before the field asks for it.
    QApplication::setActiveWindow(view);
    field->setFocus();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return field->hasFocus(); }));
    // Called directly, with the focus known to be inside, so that the missing frame is due to the
    // missing siblings and not to an update that has yet to come.
    container.updateFocusIndicator();
    EXPECT_FALSE(container.isShowingFocusFrame()) << "one pane: never a focus frame";
    // Nothing but the sibling flag changes here: setting it has to bring up the frame and the
    // close button by itself, without another focus change.
    container.setHasSiblings(true);
    EXPECT_TRUE(container.isShowingFocusFrame());
    EXPECT_FALSE(container.closeContainerButton()->isHidden());
    EXPECT_EQ(container.focusIndicator()->geometry(), view->rect());
    apptest::renderWidget(view, QStringLiteral("SourceList/pane-focus-frame"));
    field->clearFocus();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !container.isShowingFocusFrame(); })) << "focus left: frame goes";
    container.setHasSiblings(false);
    EXPECT_TRUE(container.closeContainerButton()->isHidden());
}

TEST_F(PresenterContainerTests, KeysAndButtonsStepThroughTheHistory)
{
    Container container;
    QWidget* view = container.view();
    view->resize(600, 300);
    view->show();
    PresenterContainerTestsShow(container, item("1"));
    PresenterContainerTestsShow(container, item("2"));
    auto* back = view->findChild<QToolButton*>(QStringLiteral("navigate-back"));
    auto* forward = view->findChild<QToolButton*>(QStringLiteral("navigate-forward"));
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // A click is handled at once, so the index and the state of both buttons can be checked
    // without waiting. The pane is then on the first of two pages, which swaps the enabled button.
    back->click();
    EXPECT_EQ(container.selectedIndex(), 0);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    QApplication::setActiveWindow(view);
    // The content view is given a focus policy that accepts the keyboard, so the keys below are
    // sent to a widget inside the pane and not to its buttons. The pane has to handle Alt with an
    // arrow key from there.
    container.contentView()->setFocusPolicy(Qt::StrongFocus);
    container.contentView()->setFocus();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return container.contentView()->hasFocus(); }));
    QTest::keyClick(container.contentView(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(container.selectedIndex(), 1);
    QTest::keyClick(container.contentView(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(container.selectedIndex(), 0);
}

TEST_F(PresenterContainerTests, SourceListButtonJoinsTheBarLater)
{
    Container container;
    QWidget* view = container.view();
    view->resize(600, 200);
    // The button is checked twice, at once and after events have run. The first check shows that
    // the bar is rebuilt later, so several changes made within one event need not each rebuild it.
    container.setSupportsSourceListBarItem(true);
    EXPECT_FALSE(container.controlStack()->placedViews().contains(container.sourceListButton())) << "rebuilt after the current event";
    ASSERT_TRUE(
        apptest::processEventsUntil([&] { return container.controlStack()->placedViews().contains(container.sourceListButton()); }));
    ASSERT_GE(container.controlStack()->placedViews().size(), 1) << "the source list's button first";
    EXPECT_EQ(container.controlStack()->placedViews().first(), container.sourceListButton());
}

TEST_F(PresenterContainerTests, BarControlsOutOfTheBarGoWithThePane)
{
    // "supports" holds the values to set one after the other; an empty list means that the setting
    // is never touched.
    struct Case {
        const char* what;
        std::vector<bool> supports;
    };
    const std::vector<Case> cases = {{"never in the bar", {}}, {"joined the bar and left it", {true, false}}};
    for (const Case& tried : cases) {
        // Declared outside the inner block so that it outlives the container. A QPointer becomes
        // null when its widget is deleted, which is how the last check can tell whether the button
        // went with the pane.
        QPointer<QWidget> button;
        {
            Container container;
            container.view()->resize(600, 200);
            for (const bool supports : tried.supports) {
                container.setSupportsSourceListBarItem(supports);
                // Each value is waited for until the bar agrees with it. Otherwise the second case
                // could set true and then false before any rebuild, and the button would never
                // have been in the bar.
                ASSERT_TRUE(apptest::processEventsUntil([&] {
                    return container.controlStack()->placedViews().contains(container.sourceListButton()) == supports;
                })) << tried.what;
            }
            button = container.sourceListButton();
            ASSERT_TRUE(button) << tried.what;
            // Without a parent widget, Qt's ownership by parent does not delete the button, so the
            // container has to do it.
            EXPECT_FALSE(button->parentWidget()) << tried.what << ": out of the bar, the button is in no widget";
        }
        EXPECT_FALSE(button) << tried.what << ": the sidebar button outlived its pane";
    }
}

// ---- Modal presentations ----

class ModalPresentationTests : public PresenterContainerTests {
protected:
    Container container;
    ORVDisplayableItemPresenterContainerModalController modal;
    // Stays empty until the completion is called, so "ended with a tag" and "never ended" can be
    // told apart.
    std::optional<qint64> result;

    // The page "before" gives the presentation something to return to. The three buttons get the
    // tags 1, 2 and 3 in the order they are added. The view is not shown, since one test needs a
    // presentation without a visible window.
    void SetUp() override
    {
        container.view()->resize(600, 400);
        PresenterContainerTestsShow(container, item("before"));
        modal.setTitle(QStringLiteral("Advisor > Review Spending"));
        modal.setMessage(QStringLiteral("Look over last month's spending, then press Done."));
        for (const char* title : {"Done", "Skip", "Later"})
            modal.addButtonWithTitle(QString::fromLatin1(title));
    }
    void present()
    {
        // The request goes along a chain of responders; here the container is the only one, so it
        // has to be the one that presents.
        const QList<ORVMResponder*> chain{&container};
        ORVDisplayableItemRequests::presentDisplayableItemModally(chain, item("modal"), &modal, [this](qint64 tag) { result = tag; });
    }
};

TEST_F(ModalPresentationTests, ButtonsStandRightToLeftAndEndWithTheirTag)
{
    present();
    ASSERT_EQ(container.modalPresentationController(), &modal);
    EXPECT_TRUE(container.registeredEditors().contains(&modal));
    EXPECT_FALSE(container.isSwipeEnabled());
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"before", "modal"}));
    const QList<QPushButton*> buttons = modal.buttons();
    ASSERT_EQ(buttons.size(), 3);
    container.view()->show();
    // The buttons have no useful positions until the layout has run, so it is activated before
    // their x values are compared.
    container.view()->layout()->activate();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(ORVDisplayableItemPresenterContainerModalController::tagOfButton(buttons.at(index)), index + 1);
    EXPECT_GT(buttons.at(0)->x(), buttons.at(1)->x()) << "the first added stands at the right";
    EXPECT_GT(buttons.at(1)->x(), buttons.at(2)->x());
    EXPECT_EQ(container.modalPresentationTitleTextField()->text(), QStringLiteral("Advisor > Review Spending"));
    apptest::renderWidget(container.view(), QStringLiteral("SourceList/modal-panel"));

    // The second button added has tag 2, which is what the completion receives. The checks after
    // it show the pane fully restored: page, editor registration, panel and title are all gone.
    buttons.at(1)->click();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"before"})) << "the presentation's page is dropped";
    EXPECT_EQ(container.modalPresentationController(), nullptr);
    EXPECT_FALSE(container.registeredEditors().contains(&modal));
    EXPECT_TRUE(container.modalPanel()->isHidden());
    EXPECT_TRUE(container.modalPresentationTitleTextField()->text().isEmpty());
}

TEST_F(ModalPresentationTests, LeavingBackwardsAsksAndDropsThePageWithoutCompletion)
{
    present();
    // The alert takes its answer from this list, so the answer has to be in place before the call
    // that asks. It is set anew for each attempt.
    fixture.presenter->alertAnswers = {NSAlertSecondButtonReturn}; // Cancel
    container.navigateBackward();
    EXPECT_EQ(fixture.presenter->alerts, (QStringList{"Are you sure you want to continue?"}));
    EXPECT_EQ(container.modalPresentationController(), &modal) << "Cancel keeps the presentation";
    EXPECT_EQ(container.selectedIndex(), 1);

    fixture.presenter->alertAnswers = {NSAlertFirstButtonReturn}; // Continue
    container.navigateBackward();
    EXPECT_EQ(container.modalPresentationController(), nullptr);
    // The page is removed from the history, not just left behind as an ordinary step back would
    // do, which is why forward is off afterwards.
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"before"}));
    EXPECT_FALSE(container.canNavigateForward()) << "forward cannot return to the presentation";
    EXPECT_FALSE(result.has_value()) << "leaving by another route calls no completion";
}

TEST_F(ModalPresentationTests, WindowLevelCommitAsksAndReleasesTheEditor)
{
    present();
    // The view has to be shown here: without a window the commit does not ask, as the next test
    // checks.
    container.view()->show();
    std::optional<bool> committed;
    fixture.presenter->alertAnswers = {NSAlertSecondButtonReturn}; // Cancel
    modal.commitEditingWithDelegate([&](bool didCommit) { committed = didCommit; });
    EXPECT_EQ(committed, false);
    EXPECT_TRUE(container.registeredEditors().contains(&modal)) << "Cancel: still an open editor";

    // Cleared so that the false from the first attempt cannot be mistaken for an answer to the
    // second.
    committed.reset();
    fixture.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    modal.commitEditingWithDelegate([&](bool didCommit) { committed = didCommit; });
    EXPECT_EQ(committed, true);
    EXPECT_FALSE(container.registeredEditors().contains(&modal)) << "Continue: no longer an editor";
    // Committing differs from stepping back: it ends the modal's part as an open editor but leaves
    // the pane on the same page.
    EXPECT_EQ(container.selectedDisplayableItem(), item("modal")) << "its page stays";
    EXPECT_EQ(fixture.presenter->alerts.size(), 2);

    orv::Error error;
    // This form has to answer before it returns, so it does not put up an alert and reports a
    // cancellation by the user instead.
    EXPECT_FALSE(modal.commitEditingAndReturnError(&error));
    EXPECT_EQ(error.code(), orv::NSUserCancelledError);
}

TEST_F(ModalPresentationTests, WithoutWindowTheCommitAnswersLaterWithoutAsking)
{
    present();
    std::optional<bool> committed;
    // The view was never shown, so there is nowhere to put a question. The commit then succeeds,
    // but through the event loop, so a caller must not count on the answer being there when the
    // call returns.
    modal.commitEditingWithDelegate([&](bool didCommit) { committed = didCommit; });
    EXPECT_FALSE(committed.has_value()) << "answered on the main queue";
    ASSERT_TRUE(apptest::processEventsUntil([&] { return committed.has_value(); }));
    EXPECT_EQ(committed, true);
    EXPECT_TRUE(fixture.presenter->alerts.isEmpty());
}

TEST_F(ModalPresentationTests, AnItemThatCannotShowBeginsNothing)
{
    // Set before present(), so it is the page already on show that refuses to be left. The
    // presentation must then leave nothing behind: no controller, no editor and no stored
    // completion that could be called later.
    static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController())->refuseCommit = true;
    present();
    EXPECT_EQ(container.modalPresentationController(), nullptr);
    EXPECT_TRUE(container.registeredEditors().isEmpty());
    EXPECT_FALSE(modal.hasCompletionHandler());
    EXPECT_EQ(PresenterContainerTestsHistory(container), (QStringList{"before"}));
}

TEST_F(ModalPresentationTests, ARefusingPageBlocksTheButtons)
{
    present();
    // Set after present(), so this is the modal's own page. Its refusal has to stop the button
    // before the completion is called, and the presentation stays open for another try.
    static_cast<workspacetest::Page*>(container.selectedDisplayableItemViewController())->refuseCommit = true;
    ASSERT_GE(modal.buttons().size(), 1) << "the button pressed";
    modal.buttons().first()->click();
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(container.modalPresentationController(), &modal);
}

} // namespace
