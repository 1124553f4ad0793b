// Stepping a schedule: month ends across short months and leap years, the week codes, every-n
// steps, the end after N posts, posts in a range and the nearest event.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"

#include <gtest/gtest.h>

using scheduletest::utcDay;

namespace {

QString datesTestsUtcText(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("nil");
}

ORVCAccountingScheduleDates datesTestsSchedule(orv::Date start, qint64 interval, qint64 multiplier,
                                               std::optional<qint64> posts = std::nullopt,
                                               std::optional<orv::Date> effectiveStart = std::nullopt)
{
    ORVCAccountingScheduleRule rule;
    rule.startDate = start;
    rule.effectiveDateStart = effectiveStart;
    rule.repeatInterval = interval;
    rule.repeatMultiplier = multiplier;
    rule.numberOfPosts = posts;
    return ORVCAccountingScheduleDates(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")), rule);
}

struct ScheduleDatesCase {
    const char* name;
    orv::Date start;
    qint64 interval;
    qint64 multiplier;
    std::optional<qint64> posts;
    orv::Date to;
    const char* expected;
};

void PrintTo(const ScheduleDatesCase& one, std::ostream* out)
{
    *out << one.name;
}

class ScheduleDatesStepping : public ::testing::TestWithParam<ScheduleDatesCase> {};

TEST_P(ScheduleDatesStepping, PostsFromTheStartStepFromThePreviousDate)
{
    const auto& one = GetParam();
    const auto schedule = datesTestsSchedule(one.start, one.interval, one.multiplier, one.posts);
    const auto dates = schedule.postsFromDate(utcDay(2000, 1, 1), one.to);
    ASSERT_TRUE(dates);
    QStringList got;
    for (const auto& date : *dates)
        got.append(datesTestsUtcText(date));
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), one.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScheduleDatesStepping,
                         ::testing::Values(ScheduleDatesCase{"month end, common year", utcDay(2027, 1, 31), 8, 1, std::nullopt,
                                                             utcDay(2027, 5, 1), "2027-01-31 2027-02-28 2027-03-28 2027-04-28"},
                                           ScheduleDatesCase{"month end, leap year", utcDay(2028, 1, 31), 8, 1, std::nullopt,
                                                             utcDay(2028, 5, 1), "2028-01-31 2028-02-29 2028-03-29 2028-04-29"},
                                           ScheduleDatesCase{"30th into February", utcDay(2027, 1, 30), 8, 1, std::nullopt,
                                                             utcDay(2027, 4, 1), "2027-01-30 2027-02-28 2027-03-28"},
                                           ScheduleDatesCase{"quarter from 30 November", utcDay(2027, 11, 30), 2048, 1, std::nullopt,
                                                             utcDay(2028, 9, 1), "2027-11-30 2028-02-29 2028-05-29 2028-08-29"},
                                           ScheduleDatesCase{"year from 29 February", utcDay(2028, 2, 29), 4, 1, std::nullopt,
                                                             utcDay(2031, 1, 1), "2028-02-29 2029-02-28 2030-02-28"},
                                           ScheduleDatesCase{"week of year", utcDay(2027, 1, 1), 8192, 1, std::nullopt, utcDay(2027, 1, 29),
                                                             "2027-01-01 2027-01-08 2027-01-15 2027-01-22"},
                                           ScheduleDatesCase{"older week code", utcDay(2027, 1, 1), 256, 1, std::nullopt,
                                                             utcDay(2027, 1, 20), "2027-01-01 2027-01-08 2027-01-15"},
                                           ScheduleDatesCase{"week of month", utcDay(2027, 1, 1), 4096, 1, std::nullopt,
                                                             utcDay(2027, 1, 20), "2027-01-01 2027-01-08 2027-01-15"},
                                           ScheduleDatesCase{"every 2 weeks across a year end", utcDay(2027, 12, 20), 8192, 2, std::nullopt,
                                                             utcDay(2028, 2, 1), "2027-12-20 2028-01-03 2028-01-17 2028-01-31"},
                                           ScheduleDatesCase{"every 3 months from the 31st", utcDay(2027, 8, 31), 8, 3, std::nullopt,
                                                             utcDay(2028, 9, 1), "2027-08-31 2027-11-30 2028-02-29 2028-05-29 2028-08-29"},
                                           ScheduleDatesCase{"end after 3 posts at a month end", utcDay(2027, 1, 31), 8, 1, 3,
                                                             utcDay(2030, 1, 1), "2027-01-31 2027-02-28 2027-03-28"},
                                           ScheduleDatesCase{"end after 2 posts in a leap February", utcDay(2028, 1, 30), 8, 1, 2,
                                                             utcDay(2030, 1, 1), "2028-01-30 2028-02-29"},
                                           ScheduleDatesCase{"end after 4 weekly posts", utcDay(2027, 1, 1), 8192, 1, 4, utcDay(2030, 1, 1),
                                                             "2027-01-01 2027-01-08 2027-01-15 2027-01-22"},
                                           ScheduleDatesCase{"no posts", utcDay(2027, 1, 1), 8, 1, 0, utcDay(2030, 1, 1), ""},
                                           ScheduleDatesCase{"to date excluded", utcDay(2027, 1, 15), 8, 1, std::nullopt,
                                                             utcDay(2027, 3, 15), "2027-01-15 2027-02-15"}));

TEST(ScheduleDates, EndAfterNPostsIsTheStepAfterTheLastPost)
{
    // One addition of three months from 31 January would give 30 April and let a fourth date
    // (28 April) slip in before it; the stepped end keeps exactly three posts.
    const auto schedule = datesTestsSchedule(utcDay(2027, 1, 31), 8, 1, 3);
    EXPECT_EQ(datesTestsUtcText(schedule.endDate()), "2027-04-28");
    EXPECT_EQ(datesTestsUtcText(datesTestsSchedule(utcDay(2027, 1, 31), 8, 1).endDate()), "nil");
}

TEST(ScheduleDates, FirstEventOnOrAfterAndAfter)
{
    const auto schedule = datesTestsSchedule(utcDay(2027, 1, 31), 8, 1);
    EXPECT_EQ(datesTestsUtcText(schedule.firstEventDateOnOrAfter(utcDay(2027, 1, 31))), "2027-01-31");
    EXPECT_EQ(datesTestsUtcText(schedule.firstEventDateAfter(utcDay(2027, 1, 31))), "2027-02-28");
    EXPECT_EQ(datesTestsUtcText(schedule.firstEventDateOnOrAfter(utcDay(2027, 3, 1))), "2027-03-28");
    EXPECT_EQ(datesTestsUtcText(schedule.firstEventDateOnOrAfter(utcDay(2026, 1, 1))), "2027-01-31");
    EXPECT_EQ(datesTestsUtcText(schedule.firstEventDateAfter(std::nullopt)), "2027-01-31");
}

TEST(ScheduleDates, PostsRespectTheEffectiveStartUnlessIgnored)
{
    const auto schedule = datesTestsSchedule(utcDay(2027, 1, 15), 8, 1, std::nullopt, utcDay(2027, 3, 1));
    const auto counted = schedule.postsFromDate(utcDay(2027, 1, 1), utcDay(2027, 5, 1));
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->size(), 2); // 15 March, 15 April
    const auto all = schedule.postsFromDate(utcDay(2027, 1, 1), utcDay(2027, 5, 1), true);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 4);
    EXPECT_FALSE(schedule.postsFromDate(std::nullopt, utcDay(2027, 5, 1)));
    EXPECT_FALSE(schedule.postsFromDate(utcDay(2027, 6, 1), utcDay(2027, 5, 1)));
    EXPECT_FALSE(datesTestsSchedule(utcDay(2027, 1, 15), 8, 0).postsFromDate(utcDay(2027, 1, 1), utcDay(2027, 5, 1)));
}

TEST(ScheduleDates, NearestEventTiesGoToTheEarlierDate)
{
    const auto weekly = datesTestsSchedule(utcDay(2027, 1, 1), 8192, 1);
    // 4 January noon lies exactly halfway between 1 and 8 January.
    EXPECT_EQ(datesTestsUtcText(weekly.nearestEventDateTo(utcDay(2027, 1, 4).addingTimeInterval(12 * 3600), std::nullopt)), "2027-01-01");
    EXPECT_EQ(datesTestsUtcText(weekly.nearestEventDateTo(utcDay(2027, 1, 5), std::nullopt)), "2027-01-08");
    // The walk stops at the version end.
    EXPECT_EQ(datesTestsUtcText(weekly.nearestEventDateTo(utcDay(2027, 3, 1), utcDay(2027, 1, 20))), "2027-01-15");
    // The last date before the effective start is a candidate when it is closer.
    const auto versioned = datesTestsSchedule(utcDay(2027, 1, 15), 8, 1, std::nullopt, utcDay(2027, 3, 1));
    EXPECT_EQ(datesTestsUtcText(versioned.nearestEventDateTo(utcDay(2027, 2, 20), std::nullopt)), "2027-02-15");
    EXPECT_EQ(datesTestsUtcText(versioned.nearestEventDateTo(std::nullopt, std::nullopt)), "nil");
}

TEST(ScheduleDates, NamesAndValidation)
{
    EXPECT_EQ(orvcScheduleRepeatIntervalString(8, 1), "Month");
    EXPECT_EQ(orvcScheduleRepeatIntervalString(8, 2), "Months");
    EXPECT_EQ(orvcScheduleRepeatIntervalString(8192, 1), "Week");
    EXPECT_EQ(orvcScheduleRepeatIntervalString(2048, 3), "Quarters");
    EXPECT_TRUE(orvcScheduleRepeatIntervalString(0, 1).isEmpty());
    EXPECT_TRUE(orvcScheduleRepeatIntervalString(16, 1).isEmpty());
    EXPECT_EQ(orvcValidatedRepeatMultiplier(0), 1);
    EXPECT_EQ(orvcValidatedRepeatMultiplier(-3), 1);
    EXPECT_EQ(orvcValidatedRepeatMultiplier(std::nullopt), 1);
    EXPECT_EQ(orvcValidatedRepeatMultiplier(4), 4);
    EXPECT_EQ(orvcValidatedRepeatInterval(std::nullopt), 8);
}

TEST(ScheduleDates, KeyValueValidationCoercesTheRepeatValues)
{
    scheduletest::ScheduleBook book;
    book.perform([&] {
        const auto schedule = book.onlySchedule(book.recurringFrom(scheduletest::day(2027, 1, 15)));
        ASSERT_TRUE(schedule);
        struct Case {
            const char* key;
            QVariant given;
            qint64 expected;
        };
        const Case cases[] = {
            {"repeatInterval", QVariant(), 8},
            {"repeatInterval", QVariant(qint64(8192)), 8192},
            {"repeatMultiplier", QVariant(), 1},
            {"repeatMultiplier", QVariant(qint64(0)), 1},
            {"repeatMultiplier", QVariant(qint64(-2)), 1},
            {"pRepeatMultiplier", QVariant(qint64(3)), 3},
        };
        for (const Case& one : cases) {
            QVariant value = one.given;
            orv::Error error;
            EXPECT_TRUE(schedule->validateValueForKey(value, QString::fromLatin1(one.key), &error)) << one.key;
            EXPECT_EQ(value.toLongLong(), one.expected) << one.key << " " << one.given.toString().toStdString();
        }
    });
}

} // namespace

struct ScheduleEndCase {
    const char* name;
    qint64 multiplier;
    std::optional<qint64> posts;
    const char* expected; // the end's day, "start" for exactly the start date, or "nil"
};

void PrintTo(const ScheduleEndCase& one, std::ostream* out)
{
    *out << one.name;
}

class ScheduleDatesEnd : public ::testing::TestWithParam<ScheduleEndCase> {};

TEST_P(ScheduleDatesEnd, EndAfterThePosts)
{
    const auto& one = GetParam();
    const orv::Date start = utcDay(2027, 1, 15);
    const auto end = datesTestsSchedule(start, 8, one.multiplier, one.posts).endDate();
    if (QByteArray(one.expected) == "start") {
        ASSERT_TRUE(end);
        EXPECT_EQ(end->timeIntervalSinceReferenceDate(), start.timeIntervalSinceReferenceDate()); // not a second later
    } else {
        EXPECT_EQ(datesTestsUtcText(end), one.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScheduleDatesEnd,
                         ::testing::Values(ScheduleEndCase{"multiplier 0 with 3 posts", 0, 3, "start"},
                                           ScheduleEndCase{"multiplier 0 with 1 post", 0, 1, "start"},
                                           ScheduleEndCase{"multiplier 0 without posts", 0, std::nullopt, "nil"},
                                           ScheduleEndCase{"no posts", 1, 0, "start"},
                                           ScheduleEndCase{"every 2 months, 2 posts", 2, 2, "2027-05-15"},
                                           ScheduleEndCase{"monthly without posts", 1, std::nullopt, "nil"}));

TEST(ScheduleDates, NonSteppingSeriesHasNoPostsWhateverTheRange)
{
    const auto schedule = datesTestsSchedule(utcDay(2027, 1, 15), 8, 0, 3);
    EXPECT_FALSE(schedule.postsFromDate(utcDay(2027, 1, 1), utcDay(2028, 1, 1)));
    EXPECT_FALSE(schedule.postsFromDate(utcDay(2027, 1, 1), std::nullopt));
}

// The open upper bound: no bound of its own; the end bounds, and without an end, now does.
TEST(ScheduleDates, OpenUpperBoundStopsAtTheEndOrNow)
{
    const auto ended = datesTestsSchedule(utcDay(2027, 1, 15), 8, 1, 3);
    const auto toEnd = ended.postsFromDate(utcDay(2027, 1, 1), std::nullopt);
    ASSERT_TRUE(toEnd);
    QStringList got;
    for (const auto& date : *toEnd)
        got.append(datesTestsUtcText(date));
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), "2027-01-15 2027-02-15 2027-03-15");

    // No end: every post up to now, the same as bounding by the start of tomorrow (posts fall on
    // midnight, so none lies between now and then).
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const auto endless = datesTestsSchedule(utcDay(today.year() - 1, 1, 15), 8, 1);
    const auto toNow = endless.postsFromDate(utcDay(today.year() - 1, 1, 1), std::nullopt);
    const QDate tomorrow = today.addDays(1);
    const auto toTomorrow =
        endless.postsFromDate(utcDay(today.year() - 1, 1, 1), utcDay(tomorrow.year(), tomorrow.month(), tomorrow.day()));
    ASSERT_TRUE(toNow);
    ASSERT_TRUE(toTomorrow);
    EXPECT_GE(toNow->size(), 12);
    EXPECT_EQ(*toNow, *toTomorrow);

    // A series that starts after now has nothing up to now; a to date still bounds on its own.
    const auto future = datesTestsSchedule(utcDay(today.year() + 2, 1, 15), 8, 1);
    EXPECT_FALSE(future.postsFromDate(utcDay(today.year() + 2, 1, 1), std::nullopt));
    const auto bounded = future.postsFromDate(utcDay(today.year() + 2, 1, 1), utcDay(today.year() + 2, 3, 1));
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->size(), 2);
}
