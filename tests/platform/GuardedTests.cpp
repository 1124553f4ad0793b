/*
 * Checks that Guarded reads, sets, swaps and updates a struct as a whole or by field, and that
 * concurrent updates add up.
 */
#include "platform/Guarded.h"

#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <vector>

namespace {

struct Totals {
    int count = 0;
    QString label;
};

TEST(Guarded, FieldsReadAndWrittenThroughTheGuard)
{
    orv::Guarded<Totals> totals(Totals{3, QStringLiteral("start")});
    EXPECT_EQ(totals.get(&Totals::count), 3);
    totals.set(&Totals::label, QStringLiteral("next"));
    EXPECT_EQ(totals.get().label, QStringLiteral("next"));
    // exchange returns the value it replaces, so this count is still 3 and the next read gives 7.
    EXPECT_EQ(totals.exchange(Totals{7, {}}).count, 3);
    EXPECT_EQ(totals.get(&Totals::count), 7);
}

TEST(Guarded, UpdatesFromManyThreadsAreNeverLost)
{
    orv::Guarded<Totals> totals;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each increment runs inside with(), so reading and writing count is one step, and 8
            // threads times 10000 must give 80000.
            for (int i = 0; i < 10000; ++i)
                totals.with([](Totals& value) { ++value.count; });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(totals.get(&Totals::count), 80000);
}

} // namespace
