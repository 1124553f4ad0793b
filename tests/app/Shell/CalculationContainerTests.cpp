// The calculation container of view controllers: environment lookup, grouped operations, the
// coalesced refresh and its completion.
#include "WindowFrameTestSupport.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using namespace windowframetest;
using apptest::processEventsUntil;

namespace {

// A window with a controller tree in it: `top` is the content, `child` its child.
struct ContainerWindow {
    // Supplies the environment for the whole tree. Its one queue is shared by all controllers
    // here, and its available flag decides whether the lookup finds an environment.
    FakeEnvironmentWindow window;
    CountingController* top = new CountingController;
    CountingController* child = new CountingController;

    // Links the controllers first, then loads the views. The child's view is placed under the top
    // view by hand, so that both controllers have a view inside the window.
    ContainerWindow()
    {
        top->addChildViewController(child);
        window.setContentViewController(top);
        (void)window.window(); // the content's view is now in the window
        (void)child->view();
        child->view()->setParent(top->view());
    }
    // Cancels whatever is still queued, also when a failed assertion has left the test early with
    // a gate closed.
    ~ContainerWindow() { window.queue->cancelAllOperations(); }
    bool queueDrained() const { return window.queue->operationCount() == 0; }
};

TEST(CalculationContainerTests, WithoutAnEnvironmentNothingIsMarkedAndAdditionsCompleteAtOnce)
{
    CountingController controller; // in no window: no environment
    EXPECT_EQ(controller.calculationEnvironment(), nullptr);
    controller.setNeedsRefreshDataForViewIncludeChildren(true, true);
    EXPECT_FALSE(controller.needsRefreshData());
    const auto operation = std::make_shared<GatedOperation>();
    bool told = false;
    bool finished = true;
    // told starts false and finished starts true, the opposite of what is expected, so both checks
    // fail unless the completion really ran and passed false.
    controller.addCalculationOperation(operation, [&](ORVViewController* owner, const ORVViewController::OperationPtr& ended, bool done) {
        told = true;
        finished = done;
        EXPECT_EQ(owner, &controller);
        EXPECT_EQ(ended, operation);
    });
    EXPECT_TRUE(told) << "the completion comes at once, on the caller's thread";
    EXPECT_FALSE(finished);
    EXPECT_FALSE(operation->ran);
    // Lets posted events arrive first; a refresh posted by mistake would then show up in the
    // count.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(controller.refreshes, 0);
}

TEST(CalculationContainerTests, TheEnvironmentIsFoundThroughTheChainThenThroughTheParent)
{
    ContainerWindow frame;
    EXPECT_EQ(frame.top->calculationEnvironment(), &frame.window);
    EXPECT_EQ(frame.child->calculationEnvironment(), &frame.window);
    CountingController viewless; // no view: asks its parent
    frame.top->addChildViewController(&viewless);
    EXPECT_EQ(viewless.calculationEnvironment(), &frame.window);
    // The controller lives on the stack, so it leaves the tree before it is destroyed.
    viewless.removeFromParentViewController();
    frame.window.available = false;
    EXPECT_EQ(frame.top->calculationEnvironment(), nullptr) << "the window controller's answer ends the lookup";
}

TEST(CalculationContainerTests, TwoMarksBeforeTheQueueDrainsGiveOneRefresh)
{
    ContainerWindow frame;
    const auto busy = std::make_shared<GatedOperation>();
    // A closed operation keeps the queue from draining, so both marks are made before a refresh
    // can start.
    frame.window.queue->addOperation(busy);
    frame.top->setNeedsRefreshDataForViewIncludeChildren(false, false);
    frame.top->setNeedsRefreshDataForViewIncludeChildren(false, false);
    EXPECT_TRUE(frame.top->needsRefreshData());
    busy->open();
    ASSERT_TRUE(processEventsUntil([&] { return frame.top->refreshes > 0 && frame.queueDrained(); }));
    // One more round after the queue is empty, so that a second refresh would have arrived before
    // the count is compared with 1.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(frame.top->refreshes, 1);
    EXPECT_FALSE(frame.top->needsRefreshData());
    EXPECT_EQ(frame.child->refreshes, 0) << "children were not included";
}

// The top controller's own group is cancelled in both cases. The child's group is cancelled only
// if this mark is the one that sets the child's flag; a child that was marked earlier keeps its
// running work.
TEST(CalculationContainerTests, InterruptCancelsOnlyTheControllersOwnGroupAndChildrenOnlyWhenTheirFlagsWereClear)
{
    struct Case {
        const char* name;
        bool childAlreadyMarked;
        bool childCancelled;
    };
    for (const Case& item : {Case{"child's flag clear", false, true}, Case{"child's flag already set", true, false}}) {
        SCOPED_TRACE(item.name);
        ContainerWindow frame;
        CountingController neighbour; // another controller whose operations share the queue
        const auto blocker = std::make_shared<GatedOperation>();
        frame.window.queue->addOperation(blocker); // holds every refresh back
        const auto own = std::make_shared<GatedOperation>();
        const auto childs = std::make_shared<GatedOperation>();
        frame.top->addCalculationOperation(own);
        frame.child->addCalculationOperation(childs);
        // Marks the child without interrupting it, so its flag is already set when the
        // interrupting mark comes down from the top.
        if (item.childAlreadyMarked)
            frame.child->setNeedsRefreshDataForViewIncludeChildren(false, false);
        const auto neighbourQueued = std::make_shared<GatedOperation>();
        // Goes to the window directly with the neighbour as owner: same queue, different group.
        frame.window.addCalculationOperation(neighbourQueued, neighbour, {});
        frame.top->setNeedsRefreshDataForViewIncludeChildren(true, true);
        EXPECT_TRUE(own->isCancelled());
        EXPECT_EQ(childs->isCancelled(), item.childCancelled);
        EXPECT_FALSE(neighbourQueued->isCancelled()) << "another controller's group is left alone";
        // own is not opened, since a cancelled operation has to leave the queue without its gate.
        // childs is opened for the case in which it was not cancelled and still has to run.
        blocker->open();
        childs->open();
        neighbourQueued->open();
        // Exactly one refresh each, even for the child that was marked twice in the second case.
        ASSERT_TRUE(processEventsUntil([&] { return frame.queueDrained() && frame.top->refreshes == 1 && frame.child->refreshes == 1; }));
        EXPECT_TRUE(neighbourQueued->ran);
    }
}

TEST(CalculationContainerTests, TheRefreshCompletionComesAfterTheOperationsTheRefreshQueued)
{
    ContainerWindow frame;
    std::shared_ptr<GatedOperation> queued;
    // Runs during the refresh and queues a gated operation for the same controller, which the
    // completion then has to wait for.
    frame.top->onRefresh = [&](CountingController& controller) {
        queued = std::make_shared<GatedOperation>();
        controller.addCalculationOperation(queued);
    };
    frame.top->setNeedsRefreshData(true);
    std::optional<bool> answer;
    bool queuedEndedFirst = false;
    // Records at the moment of the call whether the queued operation had ended, because checking
    // later could not show the order.
    frame.top->refreshDataForViewIfNeeded([&](bool done) {
        answer = done;
        queuedEndedFirst = queued && queued->isFinished();
    });
    ASSERT_TRUE(processEventsUntil([&] { return bool(queued); }));
    // Gives a completion that comes too early a fair chance to show itself: 20 turns, each
    // handling events for up to 5 ms.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(answer) << "the refresh's own operation still runs";
    queued->open();
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(queuedEndedFirst);

    // The flag is clear after the refresh above, so this request finds nothing to do and answers
    // false, where a refresh that ran answered true.
    std::optional<bool> idle;
    frame.top->refreshDataForViewIfNeeded([&](bool done) { idle = done; });
    EXPECT_FALSE(idle) << "told later, never at once";
    ASSERT_TRUE(processEventsUntil([&] { return idle.has_value(); }));
    EXPECT_FALSE(*idle) << "nothing was pending";
}

TEST(CalculationContainerTests, TwoInstancesOfOneClassHaveTheirOwnGroups)
{
    ContainerWindow frame;
    CountingController first;
    CountingController second;
    EXPECT_NE(first.calculationOperationGroupID(), second.calculationOperationGroupID());
    // The identifier holds the object's address, which is what separates two instances of one
    // class. The name in it is the base class, even for a CountingController.
    EXPECT_EQ(first.calculationOperationGroupID(), QString::asprintf("ORVViewController:<%p>", static_cast<const void*>(&first)));
    const auto firsts = std::make_shared<GatedOperation>();
    const auto seconds = std::make_shared<GatedOperation>();
    frame.window.addCalculationOperation(firsts, first, {});
    frame.window.addCalculationOperation(seconds, second, {});
    frame.window.cancelAllCalculationOperationsForOwner(first);
    EXPECT_TRUE(firsts->isCancelled());
    EXPECT_FALSE(seconds->isCancelled());
    // Only the second gate is opened; the first operation was cancelled and must not keep the
    // queue from draining.
    seconds->open();
    ASSERT_TRUE(processEventsUntil([&] { return frame.queueDrained(); }));
    EXPECT_TRUE(seconds->ran);
}

} // namespace
