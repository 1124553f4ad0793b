/*
 * Builds trees of progress items, hands them to an indicator and checks what its delegate is shown
 * and when. In the fixture tests time stands still until a test advances the manual clock, so each
 * expectation holds for an exact moment before, during or after a refresh or a hold. An item's
 * change asks for a delayed refresh, while a switch of the running part or a removal starts a
 * hold, in which the old state stays on screen. The last test leaves out the manual clock and
 * waits on the Qt event loop instead.
 */
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "ManualDisplayScheduler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// What the indicator showed at each refresh.
class RecordingIndicatorDelegate : public ORVFProgressIndicatorDelegate {
public:
    // Holds copies of the values, so changes made to an item after a refresh can't alter what an
    // earlier entry says was on screen.
    struct Shown {
        bool visible;
        bool indeterminate;
        double value, min, max;
        std::optional<QString> message;
    };
    std::vector<Shown> shown;
    std::atomic<int> count{0};

    void progressIndicatorDidChange(ORVFProgressIndicator* indicator) override
    {
        shown.push_back({indicator->visible(), indicator->indeterminate(), indicator->currentValue(), indicator->minValue(),
                         indicator->maxValue(), indicator->message()});
        // Counted after the entry is stored, so code that waits for the count, as the main thread
        // test does, finds the entry in `shown`.
        ++count;
    }
    // Tells two empty cases apart: a null string means no refresh has happened yet, "<nil>" means
    // the last refresh had no message.
    QString lastMessage() const { return shown.empty() ? QString() : shown.back().message.value_or(QStringLiteral("<nil>")); }
};

// The minimum is fixed at 0. With the default maximum of 10, a shown maximum of 10 points to the
// root and another number to a part with a different count.
ORVFProgressItemRef makeRoot(const QString& message, double value = 0, double max = 10)
{
    ORVFProgressItemRef item = ORVFProgressItem::create();
    item->setMessage(message);
    item->updateValue(value, 0, max);
    return item;
}

class ORVFProgressIndicatorTest : public ::testing::Test {
protected:
    // Must stay declared before `indicator`, whose initializer takes this clock; members are
    // initialized in the order of declaration.
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::shared_ptr<ORVFProgressIndicator> indicator = ORVFProgressIndicator::create(clock);
    std::shared_ptr<RecordingIndicatorDelegate> delegate = std::make_shared<RecordingIndicatorDelegate>();

    void SetUp() override { indicator->setDelegate(delegate); }

    // Shows `item` and lets the first refresh happen.
    void show(const ORVFProgressItemRef& item)
    {
        indicator->displayProgressItem(item);
        // Advancing by exactly the delay is enough, because the clock also runs blocks that fall
        // due at the very end of the step.
        clock->advance(ORVFProgressIndicator::DisplayRefreshDelay);
    }
};

} // namespace

TEST_F(ORVFProgressIndicatorTest, ABurstOfChangesIsShownInOneRefresh)
{
    const ORVFProgressItemRef item = makeRoot(QStringLiteral("Importing"), 0, 1000);
    show(item);
    ASSERT_EQ(delegate->count, 1);
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("Importing"));

    // 500 increments of 1 in a range of 0 to 1000 leave the value at 500, hence the normalized
    // value of 0.5 below.
    for (int step = 1; step <= 500; ++step)
        item->updateValueByIncrement(1);
    item->setMessage(QStringLiteral("Importing transactions"));
    EXPECT_EQ(delegate->count, 1) << "nothing is shown before the refresh is due";
    EXPECT_EQ(clock->pendingCount(), 1u) << "one pending refresh for the whole burst";

    // Half the delay must not trigger the refresh; the second half reaches its due time.
    clock->advance(ORVFProgressIndicator::DisplayRefreshDelay / 2);
    EXPECT_EQ(delegate->count, 1);
    clock->advance(ORVFProgressIndicator::DisplayRefreshDelay / 2);
    ASSERT_EQ(delegate->count, 2);
    EXPECT_EQ(delegate->shown.back().value, 500) << "the refresh reads the values as they are then";
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("Importing transactions"));
    EXPECT_DOUBLE_EQ(indicator->normalizedValue(), 0.5);
    EXPECT_FALSE(indicator->hasDisplayTimer());
}

TEST_F(ORVFProgressIndicatorTest, PartsThatAreNotRunningScheduleNothing)
{
    const ORVFProgressItemRef root = makeRoot(QStringLiteral("Updating Document..."));
    const ORVFProgressItemRef part = root->childProgressWithTotalCount(10);
    show(root);

    // The part is a child but not the current one, so its change stops at the root and starts no
    // timer.
    part->updateValue(4);
    EXPECT_FALSE(indicator->hasDisplayTimer());

    part->addToIndicator();
    // Making the part current starts a hold, and a refresh follows it. Both have to be over here,
    // or the timer expected below could be a leftover instead of the result of the next update.
    clock->advance(ORVFProgressIndicator::DisplayHoldDuration + ORVFProgressIndicator::DisplayRefreshDelay);
    part->updateValue(6);
    EXPECT_TRUE(indicator->hasDisplayTimer()) << "once current, the part's changes reach the indicator";
    clock->advance(ORVFProgressIndicator::DisplayRefreshDelay);
    EXPECT_EQ(delegate->shown.back().value, 6);
    EXPECT_EQ(delegate->shown.back().max, 10);
}

TEST_F(ORVFProgressIndicatorTest, AFinishedPartStaysOnScreenForTheHold)
{
    const ORVFProgressItemRef root = makeRoot(QStringLiteral("Refreshing"));
    const ORVFProgressItemRef first = root->childProgressWithTotalCount(3);
    const ORVFProgressItemRef second = root->childProgressWithTotalCount(8);
    first->setMessage(QStringLiteral("first part"));
    second->setMessage(QStringLiteral("second part"));
    root->makeChildCurrent(first);
    show(root);
    first->updateValue(3);
    clock->advance(ORVFProgressIndicator::DisplayRefreshDelay);
    const int before = delegate->count;

    // The switch takes a snapshot of the first part at 3 of 3. The second part moves to 2 before
    // the snapshot is delivered, yet the delegate must still get 3.
    root->makeChildCurrent(second);
    EXPECT_EQ(indicator->displayTimerCounter(), -1);
    second->updateValue(2);
    // Advancing by zero runs what is already due without moving time, which shows that the
    // snapshot doesn't wait for the refresh delay.
    clock->advance(0);
    ASSERT_EQ(delegate->count, before + 1) << "the finished part's snapshot is shown at once";
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("first part"));
    EXPECT_EQ(delegate->shown.back().value, 3);

    clock->advance(ORVFProgressIndicator::DisplayHoldDuration - 0.001);
    EXPECT_EQ(delegate->count, before + 1) << "changes during the hold are not shown";
    EXPECT_FALSE(indicator->hasDisplayTimer());

    // The first 0.001 completes the hold and brings the counter back to 0; only then does the
    // normal refresh delay run, after which the second part's value of 2 appears.
    clock->advance(0.001 + ORVFProgressIndicator::DisplayRefreshDelay);
    EXPECT_EQ(indicator->displayTimerCounter(), 0);
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("second part"));
    EXPECT_EQ(delegate->shown.back().value, 2);
}

TEST_F(ORVFProgressIndicatorTest, OverlappingHoldsResumeAfterTheLastOne)
{
    const ORVFProgressItemRef root = makeRoot(QStringLiteral("Syncing"));
    const ORVFProgressItemRef a = root->childProgressWithTotalCount(1);
    const ORVFProgressItemRef b = root->childProgressWithTotalCount(1);
    show(root);

    root->makeChildCurrent(a);
    clock->advance(0.1);
    root->makeChildCurrent(b);
    // Each running hold takes the counter one further below zero. Refreshes resume only when it is
    // back at 0, so the end of the first hold, which leaves -1, must not start a timer.
    EXPECT_EQ(indicator->displayTimerCounter(), -2);
    clock->advance(0.2); // the first hold ends at 0.25
    EXPECT_EQ(indicator->displayTimerCounter(), -1);
    EXPECT_FALSE(indicator->hasDisplayTimer());
    clock->advance(0.1); // the second ends at 0.35
    EXPECT_EQ(indicator->displayTimerCounter(), 0);
    clock->advance(ORVFProgressIndicator::DisplayRefreshDelay);
    EXPECT_FALSE(indicator->hasDisplayTimer());
    // The root's maximum is 10 and both parts have 1, so a maximum of 1 means that a part's range
    // is on screen and not the root's.
    EXPECT_EQ(delegate->shown.back().max, 1) << "refreshing shows the running part again";
}

TEST_F(ORVFProgressIndicatorTest, TheTopOfTheStackIsShownAndRemovalRevealsThePrevious)
{
    const ORVFProgressItemRef first = makeRoot(QStringLiteral("first"));
    const ORVFProgressItemRef second = makeRoot(QStringLiteral("second"));
    show(first);
    show(second);
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("second"));
    // Visible means being on top of the stack; displaying means being anywhere in it. The covered
    // first item is therefore displayed but not visible.
    EXPECT_TRUE(indicator->isProgressItemVisible(second));
    EXPECT_FALSE(indicator->isProgressItemVisible(first));
    EXPECT_TRUE(indicator->isDisplayingProgressItem(first));

    // The item leaves the stack and loses its indicator at once, while the screen keeps showing it
    // until the hold and the refresh after it are over.
    indicator->removeProgressItem(second);
    EXPECT_EQ(second->currentIndicator(), nullptr);
    EXPECT_EQ(indicator->progressItems(), QList<ORVFProgressItemRef>({first}));
    clock->advance(ORVFProgressIndicator::DisplayHoldDuration - 0.001);
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("second")) << "held for the quarter second";
    clock->advance(0.001 + ORVFProgressIndicator::DisplayRefreshDelay);
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("first"));

    first->removeFromIndicator();
    clock->advance(ORVFProgressIndicator::DisplayHoldDuration + ORVFProgressIndicator::DisplayRefreshDelay);
    // With the stack empty, the refresh reports a fixed idle state and keeps nothing of the item
    // that was removed last.
    const RecordingIndicatorDelegate::Shown& empty = delegate->shown.back();
    EXPECT_FALSE(empty.visible);
    EXPECT_TRUE(empty.indeterminate);
    EXPECT_EQ(empty.value, 0);
    EXPECT_EQ(empty.min, 0);
    EXPECT_EQ(empty.max, 0);
    EXPECT_FALSE(empty.message.has_value());
}

TEST_F(ORVFProgressIndicatorTest, DisplayingAChildDetachesItFromItsParent)
{
    const ORVFProgressItemRef parent = makeRoot(QStringLiteral("parent"));
    const ORVFProgressItemRef child = parent->childProgressWithTotalCount(4);
    parent->makeChildCurrent(child);

    // The links change within the call, so the clock isn't advanced. The parent loses the child
    // and also its current child, which would otherwise point at an item it no longer has.
    indicator->displayProgressItem(child);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(parent->children().isEmpty());
    EXPECT_EQ(parent->currentChild(), nullptr);
    EXPECT_EQ(child->currentIndicator(), indicator);

    const std::shared_ptr<ORVFProgressIndicator> other = ORVFProgressIndicator::create(clock);
    other->displayProgressItem(child);
    EXPECT_FALSE(indicator->isDisplayingProgressItem(child)) << "an item is shown by one indicator at a time";
    EXPECT_TRUE(other->isProgressItemVisible(child));
}

TEST_F(ORVFProgressIndicatorTest, NullItemsAreNeverShown)
{
    EXPECT_FALSE(indicator->isProgressItemVisible(nullptr));
    EXPECT_FALSE(indicator->isDisplayingProgressItem(nullptr));
}

TEST_F(ORVFProgressIndicatorTest, ItemsLoseAnIndicatorThatGoesAway)
{
    const ORVFProgressItemRef item = makeRoot(QStringLiteral("orphan"));
    show(item);
    // Drops the fixture's reference. The null result below shows that neither the item nor a
    // scheduled block keeps the indicator alive.
    indicator.reset();
    EXPECT_EQ(item->currentIndicator(), nullptr);
    item->updateValue(3);
    // Runs whatever is still scheduled, now that the indicator is gone; the item must keep working
    // on its own.
    clock->advance(1);
    EXPECT_EQ(item->value(), 3);
}

TEST(ORVFProgressIndicatorValues, NormalizedValue)
{
    // The first case gives (15 - 10) / (20 - 10) = 0.5. In the two cases with equal limits the
    // range is zero, and the result must be 0 instead of a division by zero.
    const struct {
        double value, min, max, expected;
    } cases[] = {{15, 10, 20, 0.5}, {10, 10, 10, 0}, {0, 0, 0, 0}, {20, 10, 20, 1}};
    const std::shared_ptr<ORVFProgressIndicator> indicator = ORVFProgressIndicator::create(std::make_shared<ManualDisplayScheduler>());
    for (const auto& testCase : cases) {
        indicator->updateDisplayValuesWithMessage(std::nullopt, testCase.value, testCase.min, testCase.max, false);
        EXPECT_DOUBLE_EQ(indicator->normalizedValue(), testCase.expected) << testCase.value;
        EXPECT_TRUE(indicator->visible());
    }
}

// Each part is changed by one thread only, so the threads meet in the shared root and the
// indicator. Each thread switches the current part at steps 0, 500, 1000 and 1500, which makes 16
// calls that compete with the increments.
TEST_F(ORVFProgressIndicatorTest, WorkersUpdateTheirPartsConcurrently)
{
    const ORVFProgressItemRef root = makeRoot(QStringLiteral("Downloading"));
    constexpr int workers = 4;
    constexpr int increments = 2000;
    QList<ORVFProgressItemRef> parts;
    for (int index = 0; index < workers; ++index)
        parts << root->childProgressWithTotalCount(increments);
    root->makeChildCurrent(parts.first());
    show(root);

    std::vector<std::thread> threads;
    for (int index = 0; index < workers; ++index) {
        threads.emplace_back([&, index] {
            for (int step = 0; step < increments; ++step) {
                parts[index]->updateValueByIncrement(1);
                if (step % 500 == 0)
                    root->makeChildCurrent(parts[index]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Which thread switched last is a matter of chance, so the last part is made current here to
    // give the final expectation a known subject.
    root->makeChildCurrent(parts.last());
    // The clock stood still while the workers ran, so their holds all started at the same time,
    // and five seconds take the clock past every hold and the closing refresh.
    clock->advance(5);

    for (const ORVFProgressItemRef& part : parts)
        EXPECT_EQ(part->value(), increments);
    EXPECT_EQ(indicator->displayTimerCounter(), 0) << "every hold was released";
    EXPECT_EQ(delegate->shown.back().value, increments);
}

TEST(ORVFProgressIndicatorMainQueue, RefreshesOnTheMainThread)
{
    const std::shared_ptr<ORVFProgressIndicator> indicator = ORVFProgressIndicator::create();
    const auto delegate = std::make_shared<RecordingIndicatorDelegate>();
    indicator->setDelegate(delegate);
    const ORVFProgressItemRef item = makeRoot(QStringLiteral("Saving"), 2, 4);

    std::thread worker([&] { indicator->displayProgressItem(item); });
    worker.join();
    // Waits by processing events, so a refresh queued for the main thread can be delivered;
    // blocking this thread would hold it up. The wait gives up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->count == 1; }, 5000));
    EXPECT_EQ(delegate->lastMessage(), QStringLiteral("Saving"));
    EXPECT_DOUBLE_EQ(indicator->normalizedValue(), 0.5);
}
