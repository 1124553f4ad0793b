// The post-migration repair of schedules without a recurring transaction.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingOrphanSchedules.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

TEST(OrphanSchedules, BecomeOneRecurringTransactionPerTemplateAndAccount)
{
    ScheduleBook book;
    book.perform([&] {
        const auto savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings);
        const auto orphan = [&](const ORVCAccountingPrimaryAccountRef& account, orv::Date start, qint64 interval) {
            auto schedule = book.versions().insertNewScheduledTemplateSelector(account, start);
            EXPECT_TRUE(schedule);
            EXPECT_TRUE(schedule->setRepeatInterval(interval));
            EXPECT_TRUE(schedule->setTransactionTemplate(book.rent));
            return schedule;
        };
        const auto monthly = orphan(book.checking, day(2027, 2, 15), 8);
        const auto weekly = orphan(book.checking, day(2027, 6, 10), 8192);
        const auto old = orphan(savings, day(2020, 1, 1), 8);
        ASSERT_TRUE(old->setNumberOfPosts(0));
        const auto noAccount = orphan(nullptr, day(2027, 1, 1), 8);

        orv::Calendar calendar;
        calendar.setNow(day(2027, 5, 10).addingTimeInterval(12 * 3600));
        EXPECT_EQ(orvcAdoptOrphanSchedules(*book.rent, book.moc(), calendar), 2);

        const auto checkingSeries = monthly->recurringTransaction();
        ASSERT_TRUE(checkingSeries);
        EXPECT_EQ(weekly->recurringTransaction(), checkingSeries);
        // Monthly from 15 February: 15 April lies more than two weeks back, so 15 May; weekly
        // from 10 June moves back to 29 April, the earliest weekly date from 26 April on.
        EXPECT_EQ(text(checkingSeries->firstUnprocessedEventDate()), "2027-04-29");
        EXPECT_EQ(text(monthly->effectiveDateStart()), "2027-06-01");
        EXPECT_EQ(text(weekly->effectiveDateStart()), "2027-06-01");

        const auto savingsSeries = old->recurringTransaction();
        ASSERT_TRUE(savingsSeries);
        EXPECT_NE(savingsSeries, checkingSeries);
        EXPECT_FALSE(old->numberOfPosts()); // 0 meant no limit
        EXPECT_EQ(text(savingsSeries->firstUnprocessedEventDate()), "2027-05-01");
        EXPECT_EQ(text(old->effectiveDateStart()), "2025-05-01"); // no earlier than two years back

        EXPECT_FALSE(noAccount->recurringTransaction()); // skipped, not lost
        EXPECT_TRUE(book.rent->valueForKey(QStringLiteral("pActive")).toBool());
        EXPECT_EQ(orvcAdoptOrphanSchedules(*book.rent, book.moc(), calendar), 0);
    });
}

} // namespace
