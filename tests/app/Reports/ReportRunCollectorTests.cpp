// The run collector: collections of one run apart from every other, publishing only while the run
// is the page's current one, and a run that is gone publishing nothing.
#include "Reports/Public/ORVReportRunCollector.h"
#include "app/Support/AppTestEvents.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <thread>

namespace {

struct RunCollectorTestsCollected {
    QStringList names;
};
using RunCollectorTestsRun = ORVReportRunCollector<RunCollectorTestsCollected>;

} // namespace

TEST(ReportRunCollectorTests, OnlyTheCurrentRunPublishesAndEachCollectsForItself)
{
    ORVReportCurrentRun<RunCollectorTestsRun> current;
    const auto first = current.start();
    QStringList shown;
    // The first run collects on another thread while the page starts a second one.
    std::thread calculation([first] {
        for (int n = 0; n < 100; ++n)
            first->collect([n](RunCollectorTestsCollected& collected) { collected.names << QStringLiteral("first %1").arg(n); });
    });
    const auto second = current.start();
    calculation.join();
    EXPECT_FALSE(first->isCurrent());
    EXPECT_TRUE(second->isCurrent());
    EXPECT_EQ(first->collected().names.size(), 100) << "late calls collect into the replaced run's own collections";
    EXPECT_TRUE(second->collected().names.isEmpty());

    first->publish([&] { shown << QStringLiteral("from the first"); });
    second->collect([](RunCollectorTestsCollected& collected) { collected.names << QStringLiteral("second"); });
    std::thread publisher([second, &shown] { second->publish([second, &shown] { shown += second->take().names; }); });
    publisher.join();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.isEmpty(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(shown, QStringList{QStringLiteral("second")}) << "published on the main thread, only by the current run";
    EXPECT_TRUE(second->collected().names.isEmpty()) << "taken";
}

TEST(ReportRunCollectorTests, ARunRetiredOrGoneBeforeItsBlockRunsPublishesNothing)
{
    ORVReportCurrentRun<RunCollectorTestsRun> current;
    bool ran = false;
    auto retired = current.start();
    retired->publish([&] { ran = true; });
    current.retire(); // before the main thread ran the block
    auto gone = std::make_shared<RunCollectorTestsRun>();
    gone->publish([&] { ran = true; });
    gone.reset();
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(current.run());
}
