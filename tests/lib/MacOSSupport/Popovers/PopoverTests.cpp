/*
 * Shows popovers from a button inside a window and checks how they open, move, close and treat
 * clicks outside them. A fixture window counts the clicks that reach one of its buttons, which
 * tells a click passed on from one held back, while the window's blocking count tells whether a
 * popover is still registered with it. Delegates record the order of callbacks and can refuse a
 * close. The later tests wrap an editor in a view controller with an optional bar of two buttons,
 * and step or finish its size animation by hand instead of waiting for it.
 */
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Popovers/ORVMWindow.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An editor of a fixed size that may refuse to be dismissed or to act on a button.
class PopoverTestsEditor : public ORVMViewController, public ORVMPopoverViewControllerDelegate {
public:
    bool mayDismiss = true;
    bool takesButtons = true;
    // Buttons in the order they were pressed, recorded even when the editor refuses to act on
    // them.
    QList<qint64> buttons;
    QStringList calls;

    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*) override { return mayDismiss; }
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button) override
    {
        buttons.append(button);
        return takesButtons;
    }
    void popoverViewControllerWillShow(ORVMPopoverViewController*) override { calls.append(QStringLiteral("willShow")); }
    void popoverViewControllerDidShow(ORVMPopoverViewController*) override { calls.append(QStringLiteral("didShow")); }
    void popoverViewControllerWillClose(ORVMPopoverViewController*) override { calls.append(QStringLiteral("willClose")); }

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        // Later sizes derive from this one: insets of 10 on each side make it 220 x 110, and the
        // button bar of 48 makes that 220 x 158.
        view->resize(200, 90);
        auto* label = new QLabel(QStringLiteral("Rule name"), view);
        label->move(0, 4);
        auto* field = new QLineEdit(QStringLiteral("Groceries"), view);
        field->setGeometry(0, 26, 200, 24);
        return view;
    }
};

// A popover delegate that can refuse to close and records what it is told.
class PopoverTestsDelegate : public ORVMPopoverDelegate {
public:
    bool mayClose = true;
    // Counts each question, refused or not, so a test can also show that the delegate was not
    // asked at all.
    int closeQuestions = 0;
    QStringList calls;
    bool popoverShouldClose(ORVMPopover*) override
    {
        ++closeQuestions;
        return mayClose;
    }
    void popoverWillShow(ORVMPopover*) override { calls.append(QStringLiteral("willShow")); }
    void popoverDidShow(ORVMPopover*) override { calls.append(QStringLiteral("didShow")); }
    void popoverWillClose(ORVMPopover*) override { calls.append(QStringLiteral("willClose")); }
    void popoverDidClose(ORVMPopover*) override { calls.append(QStringLiteral("didClose")); }
};

// A window with a button that counts the clicks that reach it, shown and made active.
struct PopoverTestsWindow {
    // The central widget has no layout, so the buttons stay exactly where they are put. The target
    // ends at y = 50 and the other button starts at y = 320, which leaves that one uncovered when
    // a popover opens below the target.
    PopoverTestsWindow()
    {
        auto* central = new QWidget;
        target = new QPushButton(QStringLiteral("Add Rule"), central);
        target->setGeometry(20, 20, 100, 30);
        elsewhere = new QPushButton(QStringLiteral("Elsewhere"), central);
        elsewhere->setGeometry(20, 320, 100, 30);
        // The lambda holds a pointer to the fixture, which therefore must not be copied or moved
        // once built.
        QObject::connect(elsewhere, &QPushButton::clicked, [this] { ++clicks; });
        // The window takes over the central widget and with it both buttons, so the raw pointers
        // are good as long as the fixture lives.
        window.setCentralWidget(central);
        window.resize(480, 380);
        // Needed before clickAt(), because windowHandle() is null until the platform window has
        // been created.
        window.show();
        // Whether the window is active decides if a refusing popover can hold clicks back, so each
        // test starts from an active window.
        QApplication::setActiveWindow(&window);
    }
    // Clicks through the window's platform window, the road a real click takes.
    void clickAt(QWidget* widget)
    {
        // The platform window expects its own coordinates, so the widget's centre is mapped to the
        // window first.
        const QPoint point = widget->mapTo(&window, widget->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    }
    ORVMWindow window;
    QPushButton* target = nullptr;
    QPushButton* elsewhere = nullptr;
    int clicks = 0;
};

} // namespace

TEST(Popover, ATransientPopoverClosesOnAClickOutsideAndTheClickGoesOn)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopover popover;
    PopoverTestsDelegate delegate;
    popover.setDelegate(&delegate);
    popover.setContentViewController(&editor);
    // The rectangle is in the coordinates of the target, which is passed along with it.
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(popover.orvmParentWindow(), &fixture.window);
    // Showing registers the popover with the window once; the count and the list have to agree,
    // and both have to be cleared again by the close.
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 1u);
    EXPECT_EQ(fixture.window.popoversForBlockedEvents(), QList<ORVMPopover*>{&popover});
    // Below the button it was shown from, inside the window.
    const QRect frame = popover.popoverWidget()->geometry();
    EXPECT_GT(frame.top(), fixture.target->geometry().bottom());
    // The arrow bridges the gap: its tip at the anchor's bottom edge, under its middle; its base on the frame.
    const QWidget* arrow = popover.popoverArrowWidget();
    ASSERT_TRUE(arrow && arrow->isVisible());
    // QRect::bottom() is the last row inside the rectangle. The button covers rows 20 to 49, so
    // the arrow's tip starts at row 50.
    EXPECT_EQ(arrow->geometry().top(), fixture.target->geometry().bottom() + 1);
    // The arrow's last row is the first row of the frame, so no gap shows between them.
    EXPECT_EQ(arrow->geometry().bottom(), frame.top());
    // Centres of integer rectangles are rounded, hence the tolerance of 1.
    EXPECT_NEAR(arrow->geometry().center().x(), fixture.target->geometry().center().x(), 1);
    // Centred under the button, the frame of 202 would start near 70 - 101 = -31, so it has to be
    // moved right to stay in the window while the arrow keeps pointing at the button.
    EXPECT_GE(frame.left(), 8) << "clear of the window's edge";

    // A click inside the popover is the popover's own.
    QTest::mouseClick(fixture.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, frame.center());
    EXPECT_TRUE(popover.isShown());

    // One click does both things: it closes the popover and still presses the button beneath.
    fixture.clickAt(fixture.elsewhere);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 0u);
    EXPECT_TRUE(fixture.window.popoversForBlockedEvents().isEmpty());
    EXPECT_EQ(delegate.calls, (QStringList{"willShow", "didShow", "willClose", "didClose"}));
}

TEST(Popover, AnApplicationDefinedPopoverStaysOpenOnAClickOutside)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopover popover;
    // Behaviour is chosen before showing. The other tests here leave it at the default, which
    // closes on a click outside.
    popover.setBehavior(ORVMPopover::Behavior::ApplicationDefined);
    popover.setContentViewController(&editor);
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    fixture.clickAt(fixture.elsewhere);
    EXPECT_TRUE(popover.isShown());
    // Staying open is not the same as blocking: the click still reaches the button.
    EXPECT_EQ(fixture.clicks, 1);
}

TEST(Popover, ARefusingPopoverBlocksClicksInTheMainWindowUntilItMayClose)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopover popover;
    PopoverTestsDelegate delegate;
    delegate.mayClose = false;
    popover.setDelegate(&delegate);
    popover.setContentViewController(&editor);
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);

    fixture.clickAt(fixture.elsewhere);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(fixture.clicks, 0) << "the click must not reach the window";
    // Only that the delegate was asked matters here, not how often one click makes the popover
    // ask.
    EXPECT_GT(delegate.closeQuestions, 0);
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 1u);

    // Permission is asked for afresh with each click, so the same click that was swallowed before
    // now closes the popover and is delivered.
    delegate.mayClose = true;
    fixture.clickAt(fixture.elsewhere);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 0u);
}

TEST(Popover, ClicksInAWindowThatIsNotActiveAreDeliveredWhilePopoversAreRegistered)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopover popover;
    PopoverTestsDelegate delegate;
    // With a refusing delegate a click in an active window would be swallowed, so a delivered
    // click below can only come from the window being inactive.
    delegate.mayClose = false;
    popover.setDelegate(&delegate);
    popover.setContentViewController(&editor);
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);

    QWidget other;
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    // If activation did not move to the other window, the rest of the test would prove nothing.
    ASSERT_FALSE(fixture.window.isActiveWindow());
    fixture.clickAt(fixture.elsewhere);
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_TRUE(popover.isShown());
    // The popover stays registered, so blocking resumes once the window is active again.
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 1u);
}

TEST(Popover, TheBlockingCountNeverGoesBelowZero)
{
    ORVMWindow window;
    ORVMPopover stranger;
    // This popover was never shown from the window, so there is no registration to remove and the
    // count has to stay at 0.
    window.orvmUnblockEventsForPopover(&stranger);
    EXPECT_EQ(window.orvmBlockEventsCount(), 0u);
    window.orvmBlockMouseEvents();
    window.orvmUnblockMouseEvents();
    // One block and two unblocks: 1, then 0, then still 0. Were the surplus unblock remembered,
    // the next block would be cancelled out and clicks would get through.
    window.orvmUnblockMouseEvents();
    EXPECT_EQ(window.orvmBlockEventsCount(), 0u);
    EXPECT_TRUE(window.popoversForBlockedEvents().isEmpty());
}

TEST(Popover, EscapeAsksThePopoverToClose)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopover popover;
    popover.setContentViewController(&editor);
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    // Sent straight to the popover's widget, so the result doesn't depend on which widget has the
    // keyboard focus.
    QTest::keyClick(popover.popoverWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
}

TEST(Popover, APopoverWithoutRoomOnItsPreferredEdgeOpensOnAnEdgeWithRoomAndLeavesItsAnchorInSight)
{
    // The window is 480 × 380, the frame 202 × 92 with its border.
    struct Case {
        // The room beside the anchor decides. The button at x = 360 ends at 460 and leaves 20 of
        // the 480, too little for 202, so the popover goes to the left, where 360 are free. The
        // wide button leaves 10 on either side and 30 below, but 320 above, so it opens at the
        // top.
        const char* where;
        QRect anchor;
        Qt::Edge preferred;
        Qt::Edge shown;
    } const cases[] = {
        {"room on the preferred edge", {20, 20, 100, 30}, Qt::RightEdge, Qt::RightEdge},
        {"a button at the right edge", {360, 20, 100, 30}, Qt::RightEdge, Qt::LeftEdge},
        {"a button at the left edge", {10, 120, 100, 30}, Qt::LeftEdge, Qt::RightEdge},
        {"a button at the bottom", {20, 320, 100, 30}, Qt::BottomEdge, Qt::TopEdge},
        {"a button at the top", {20, 20, 100, 30}, Qt::TopEdge, Qt::BottomEdge},
        {"a wide button at the bottom", {10, 320, 460, 30}, Qt::RightEdge, Qt::TopEdge},
    };
    // All cases share this window and move its button, while each gets a new editor and popover.
    PopoverTestsWindow fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        fixture.target->setGeometry(c.anchor);
        PopoverTestsEditor editor;
        ORVMPopover popover;
        popover.setContentViewController(&editor);
        // Set explicitly so that the frame size behind the table, this plus a border of 1 on each
        // side, holds for each case.
        popover.setContentSize(QSize(200, 90));
        popover.showRelativeToRect(fixture.target->rect(), fixture.target, c.preferred);
        EXPECT_EQ(popover.shownEdge(), c.shown);
        const QRect frame = popover.popoverWidget()->geometry();
        // Mapped to the window, because the popover's geometry is in window coordinates and the
        // two are compared directly.
        const QRect anchor(fixture.target->mapTo(&fixture.window, QPoint()), fixture.target->size());
        EXPECT_FALSE(frame.intersects(anchor)) << "the popover covers its button";
        EXPECT_TRUE(fixture.window.rect().contains(frame));
        EXPECT_TRUE(popover.popoverArrowWidget()->isVisible()) << "the arrow points at the button";
        // Closed before the next case moves the button, so that no shown popover reacts to the
        // move.
        popover.close();
    }
    // A window made narrower under a shown popover takes it along to the edge that has room.
    {
        fixture.target->setGeometry(200, 20, 100, 30);
        PopoverTestsEditor editor;
        ORVMPopover popover;
        popover.setContentViewController(&editor);
        // A frame of 152. At a width of 480 there are 480 - 300 = 180 free to the right of the
        // button; at 420 only 120 remain, while the 200 on the left are enough.
        popover.setContentSize(QSize(150, 90));
        popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::RightEdge);
        ASSERT_EQ(popover.shownEdge(), Qt::RightEdge);
        fixture.window.resize(420, 380);
        // The move may follow the resize through the event loop. qWaitFor() processes events until
        // the condition holds or its timeout passes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return popover.shownEdge() == Qt::LeftEdge; }));
        EXPECT_TRUE(fixture.window.rect().contains(popover.popoverWidget()->geometry()));
        popover.close();
        fixture.window.resize(480, 380);
        // Waits for the wider window to be in place; otherwise the next check could pass before
        // there was anything to react to.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.window.width() == 480; }));
        EXPECT_EQ(popover.shownEdge(), Qt::LeftEdge) << "a closed popover stays where it was";
    }
    // Where no edge has room the popover keeps its preferred edge and stays inside the window.
    fixture.target->setGeometry(140, 140, 200, 100);
    // The anchor now leaves 140 free on each of its four sides, and a frame of 302 x 202 fits on
    // none of them.
    PopoverTestsEditor editor;
    ORVMPopover popover;
    popover.setContentViewController(&editor);
    popover.setContentSize(QSize(300, 200));
    popover.showRelativeToRect(fixture.target->rect(), fixture.target, Qt::RightEdge);
    EXPECT_EQ(popover.shownEdge(), Qt::RightEdge);
    EXPECT_TRUE(fixture.window.rect().contains(popover.popoverWidget()->geometry()));
    // To stay inside the window the popover has to lie over its button, so the arrow is hidden.
    EXPECT_FALSE(popover.popoverArrowWidget()->isVisible()) << "nothing to point at from over the button";
}

TEST(Popover, AShownPopoverFollowsItsAnchorWhenTheWindowIsResizedAndClosesWhenItNoLongerFits)
{
    // The anchor is kept at the window's right edge by its layout, as a page's Configure button is.
    ORVMWindow window;
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    // The stretch takes up the spare width, so each resize of the window moves the button with the
    // right edge.
    row->addStretch(1);
    auto* anchor = new QPushButton(QStringLiteral("Configure"));
    anchor->setFixedSize(100, 30);
    row->addWidget(anchor, 0, Qt::AlignTop);
    window.setCentralWidget(central);
    window.resize(900, 500);
    window.show();
    // The button gets its place from the layout, so the window has to be up before a popover is
    // anchored to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PopoverTestsEditor editor;
    PopoverTestsDelegate delegate;
    ORVMPopover popover;
    popover.setDelegate(&delegate);
    popover.setContentViewController(&editor);
    popover.setContentSize(QSize(200, 90));
    popover.showRelativeToRect(anchor->rect(), anchor, Qt::BottomEdge);
    ASSERT_TRUE(popover.isShown());
    // Worked out anew on each call, since the button moves while the test runs.
    const auto anchorInWindow = [&] { return QRect(anchor->mapTo(&window, QPoint()), anchor->size()); };
    // True when the popover lies inside the window, below the button and overlapping it
    // horizontally. It needn't be centred, as it may be pushed in from the window's edge.
    const auto besideAnchor = [&] {
        const QRect frame = popover.popoverWidget()->geometry();
        const QRect button = anchorInWindow();
        return window.rect().contains(frame) && frame.top() > button.bottom() && frame.left() <= button.right()
            && frame.right() >= button.left();
    };
    ASSERT_TRUE(besideAnchor());

    window.resize(520, 400);
    // At a width of 900 the button ends far beyond 520, so this turns true only after the layout
    // has moved it. Checking the popover earlier would compare it with the old place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return anchorInWindow().right() < 520; }));
    // The popover may follow later than its button, so the condition is polled instead of checked
    // once.
    EXPECT_TRUE(QTest::qWaitFor(besideAnchor)) << "the popover stays under its button, inside the window";
    EXPECT_TRUE(popover.isShown());
    EXPECT_TRUE(popover.popoverArrowWidget()->isVisible());
    EXPECT_LE(std::abs(popover.popoverArrowWidget()->geometry().center().x() - anchorInWindow().center().x()), 1)
        << "the arrow points at the button where it is now";

    // A window too small for the popover closes it, as a click elsewhere would.
    window.resize(180, 120);
    // The frame is 202 wide and the window only 180, so no position could hold it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }));
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("didClose")));
    // The widget can still be asked after the close; it is hidden, not gone.
    EXPECT_FALSE(popover.popoverWidget()->isVisible());
}

TEST(PopoverViewController, TheButtonBarGrowsOnceAndShrinksOnce)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    // The controller puts the editor's view inside a view of its own, and that outer view becomes
    // the popover's content.
    ORVMPopoverViewController controller(&editor);
    ORVMPopover* popover = controller.presentRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    ASSERT_TRUE(popover && popover->isShown());
    // The editor's 200 x 90 inside insets of 10.
    EXPECT_EQ(controller.view()->size(), QSize(220, 110));
    EXPECT_EQ(popover->contentSize(), QSize(220, 110));
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90));

    controller.setShowButtons(true);
    controller.updateViewLayoutAnimated(true); // a second pass with the bar already shown
    // 110 + 48 = 158. Had the second pass added the bar again, the height would be 206. The final
    // size is there without waiting, as the second pass also ends the animation begun by the
    // first.
    EXPECT_EQ(controller.view()->height(), 110 + 48);
    EXPECT_EQ(popover->contentSize(), QSize(220, 158));
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90)) << "the editor keeps its place above the bar";
    QPushButton* right = controller.rightButton();
    QPushButton* left = controller.leftButton();
    ASSERT_TRUE(right && left);
    EXPECT_EQ(right->text(), QStringLiteral("OK"));
    EXPECT_EQ(left->text(), QStringLiteral("Cancel"));
    // QRect::right() is x + width - 1, so the 1 is added back to get the outer edge, here 220 - 10
    // = 210.
    EXPECT_EQ(right->geometry().right() + 1, 220 - 10);
    EXPECT_EQ(left->geometry().right() + 1 + 8, right->x()) << "8 apart";
    EXPECT_EQ(right->geometry().bottom() + 1, 158 - 10);
    // Both buttons, the gap of 8 between them and the insets of 10 on each side.
    EXPECT_EQ(controller.minimumViewWidth(), right->width() + 8 + left->width() + 20);

    // A longer title keeps the right button 10 points from the right edge and the left one beside it.
    controller.setRightButtonTitle(QStringLiteral("Save Rule"));
    // The button is the same object as before; only its title and place change, so the pointers
    // taken above still serve.
    EXPECT_EQ(right->text(), QStringLiteral("Save Rule"));
    EXPECT_EQ(right->geometry().right() + 1, 220 - 10);
    EXPECT_EQ(left->geometry().right() + 1 + 8, right->x()) << "8 apart";
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&fixture.window, QStringLiteral("popover.png")));

    controller.setShowButtons(false);
    controller.updateViewLayoutAnimated(true);
    EXPECT_EQ(controller.view()->height(), 110);
    EXPECT_EQ(popover->contentSize(), QSize(220, 110));
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90));
    // Hiding the bar takes the button out of the view's tree but keeps the object.
    EXPECT_EQ(right->parentWidget(), nullptr);
}

TEST(PopoverViewController, ShowingAndHidingTheBarAnimatesTheSizeToTheSameEndState)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopoverViewController controller(&editor);
    ORVMPopover* popover = controller.presentRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    ASSERT_TRUE(popover && popover->isShown());
    // With a duration of 0 the size would change at once and there would be no animation to look
    // at.
    ASSERT_GT(ORVMPopoverViewController::animationDuration(), 0);
    EXPECT_FALSE(controller.viewAnimation());

    controller.setShowButtons(true);
    QPropertyAnimation* growing = controller.viewAnimation();
    ASSERT_TRUE(growing);
    EXPECT_EQ(growing->targetObject(), popover) << "the popover's content size drives the view";
    EXPECT_EQ(growing->endValue().toSize(), QSize(220, 158));
    // The event loop has not run since the animation started, so the first frame still has the old
    // height.
    EXPECT_EQ(popover->contentSize(), QSize(220, 110)) << "the animation starts from the old size";
    ASSERT_TRUE(controller.rightButton());
    // The button is already placed for the final height: its lower edge is at 148 while the view
    // is only 110 high. Growing then reveals the bar without moving it.
    EXPECT_EQ(controller.rightButton()->geometry().bottom() + 1, 158 - 10) << "the bar waits at its place to be uncovered";

    // Sets the animation to its middle directly, so the test depends on no timer.
    growing->setCurrentTime(growing->totalDuration() / 2);
    EXPECT_GT(popover->contentSize().height(), 110);
    EXPECT_LT(popover->contentSize().height(), 158);
    // The view follows the popover at each step and not only at the end.
    EXPECT_EQ(controller.view()->height(), popover->contentSize().height());
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90)) << "the editor keeps its size meanwhile";

    // Jumps to the end value and drops the animation.
    controller.finishViewAnimation();
    EXPECT_FALSE(controller.viewAnimation());
    EXPECT_EQ(popover->contentSize(), QSize(220, 158));
    EXPECT_EQ(controller.view()->height(), 158);

    // Hiding animates back; a change of title meanwhile starts from the animation's end.
    controller.setShowButtons(false);
    ASSERT_TRUE(controller.viewAnimation());
    EXPECT_EQ(controller.viewAnimation()->endValue().toSize(), QSize(220, 110));
    controller.setRightButtonTitle(QStringLiteral("Save Rule"));
    // The new title ends the running animation, and its end size of 220 x 110 is applied at once.
    EXPECT_FALSE(controller.viewAnimation());
    EXPECT_EQ(popover->contentSize(), QSize(220, 110));
    EXPECT_EQ(controller.view()->height(), 110);
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90));

    // Without a duration the change is applied at once.
    const int duration = ORVMPopoverViewController::animationDuration();
    ORVMPopoverViewController::setAnimationDuration(0);
    controller.setShowButtons(true);
    EXPECT_FALSE(controller.viewAnimation());
    EXPECT_EQ(popover->contentSize(), QSize(220, 158));
    ORVMPopoverViewController::setAnimationDuration(duration);
}

TEST(PopoverViewController, AViewOutsideAPopoverAnimatesItsOwnSize)
{
    PopoverTestsEditor editor;
    ORVMPopoverViewController controller(&editor);
    QWidget* view = controller.view();
    // The view has to be visible for the change to be animated; the hidden case comes last.
    view->show();
    controller.setShowButtons(true);
    QPropertyAnimation* growing = controller.viewAnimation();
    ASSERT_TRUE(growing);
    // Without a popover there is no content size to drive, so the animation works on the view
    // itself.
    EXPECT_EQ(growing->targetObject(), view);
    EXPECT_EQ(view->size(), QSize(220, 110));
    controller.finishViewAnimation();
    EXPECT_EQ(view->size(), QSize(220, 158));
    EXPECT_EQ(editor.view()->geometry(), QRect(10, 10, 200, 90));

    view->hide();
    controller.setShowButtons(false);
    EXPECT_FALSE(controller.viewAnimation()) << "a hidden view has nothing to show moving";
    EXPECT_EQ(view->size(), QSize(220, 110));
}

TEST(PopoverViewController, ButtonsCloseThePopoverOnlyWhenTheEditorTakesThem)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    ORVMPopoverViewController controller(&editor);
    // The bar is requested before there is a popover, so it is part of the very first layout.
    controller.setShowButtons(true);
    // A close may delete the popover. The QPointer then turns null, where a raw pointer would
    // dangle.
    const QPointer<ORVMPopover> popover = controller.presentRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    ASSERT_TRUE(controller.rightButton());

    editor.takesButtons = false;
    controller.rightButton()->click();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    // A refused press leaves no trace in the controller, so the editor can be asked again.
    EXPECT_FALSE(controller.buttonPressed());

    editor.takesButtons = true;
    QTest::keyClick(editor.view(), Qt::Key_Escape); // the cancel key is the left button
    // Two entries: the refused press of the right button and then Escape, which arrived as the
    // left one.
    EXPECT_EQ(editor.buttons, (QList<qint64>{ORVMPopoverViewControllerButtonRight, ORVMPopoverViewControllerButtonLeft}));
    EXPECT_TRUE(controller.buttonPressed());
    // Either outcome counts as closed, since the popover may be deleted at once or only hidden for
    // now.
    EXPECT_TRUE(!popover || !popover->isShown());
    EXPECT_EQ(controller.popover(), nullptr);
}

TEST(PopoverViewController, AnEditorThatRefusesToBeDismissedBlocksTheWindowAndHearsOfTheShow)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    PopoverTestsDelegate secondary;
    ORVMPopoverViewController controller(&editor);
    // This second delegate gets the popover's callbacks in addition to the editor, which is asked
    // first.
    controller.setDelegate(&secondary);
    editor.mayDismiss = false;
    // The controller lets go of its popover once it has closed.
    const QPointer<ORVMPopover> popover = controller.presentRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
    EXPECT_EQ(controller.window(), &fixture.window);
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 1u) << "the controller registers once, the popover not again";

    fixture.clickAt(fixture.elsewhere);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(fixture.clicks, 0);
    // A refusal by the editor settles the matter, so the second delegate never gets the question.
    EXPECT_EQ(secondary.closeQuestions, 0) << "the editor's refusal comes first";

    editor.mayDismiss = true;
    fixture.clickAt(fixture.elsewhere);
    EXPECT_TRUE(!popover || !popover->isShown());
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 0u);
    // Three entries against four for the second delegate, because the editor class above has no
    // callback for the finished close.
    EXPECT_EQ(editor.calls, (QStringList{"willShow", "didShow", "willClose"}));
    EXPECT_EQ(secondary.calls, (QStringList{"willShow", "didShow", "willClose", "didClose"}));
    EXPECT_EQ(controller.window(), nullptr);
}

TEST(PopoverViewController, AControllerGoneWhileShownLeavesTheWindowUnblocked)
{
    PopoverTestsWindow fixture;
    PopoverTestsEditor editor;
    {
        // The inner scope destroys the controller while its popover is still shown. The raw
        // popover pointer is declared inside it as well, so it can't be used afterwards.
        ORVMPopoverViewController controller(&editor);
        ORVMPopover* popover = controller.presentRelativeToRect(fixture.target->rect(), fixture.target, Qt::BottomEdge);
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 1u);
    }
    EXPECT_EQ(fixture.window.orvmBlockEventsCount(), 0u);
    // The count alone would not show a leftover event filter; a click that gets through does.
    fixture.clickAt(fixture.elsewhere);
    EXPECT_EQ(fixture.clicks, 1);
}
