// The display unit of a span of dates, counted in the calendar's whole days.
#include "Reports/Public/ORVReportCalendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

orv::Date reportCalendarTestsAt(const char* text, const char* zone)
{
    // The offset in the text fixes the instant, and toTimeZone only expresses the same instant in
    // the named zone. For example, 2025-10-10T00:00:00+02:00 is midnight in Berlin.
    return orv::Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toTimeZone(QTimeZone(zone)));
}

} // namespace

TEST(ReportCalendarTests, TheBestDisplayUnitFollowsTheNumberOfWholeDays)
{
    const orv::Calendar calendar(QStringLiteral("UTC"));
    const orv::Date start = orv::Date::fromQDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // The cases sit on both sides of each limit: up to 31 days gives days, 32 to 730 months, 731
    // and more years. The count is signed, so an end 40 days before the start stays with days and
    // does not become months.
    const struct {
        qint64 days;
        orv::CalendarUnit unit;
    } cases[] = {
        {0, orv::CalendarUnitDay},     {31, orv::CalendarUnitDay},   {32, orv::CalendarUnitMonth},
        {730, orv::CalendarUnitMonth}, {731, orv::CalendarUnitYear}, {-40, orv::CalendarUnitDay},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.days);
        const orv::Date end = *calendar.dateByAddingUnit(orv::CalendarUnitDay, test.days, start);
        EXPECT_EQ(bestDisplayUnitBetweenStartDate(calendar, start, end), test.unit);
    }
}

TEST(ReportCalendarTests, ADaylightSavingChangeCountsAsOneDay)
{
    // 32 calendar days across the spring change in Berlin are 32 × 24 − 1 hours: still 32 days.
    const orv::Calendar berlin(QStringLiteral("Europe/Berlin"));
    // That is 767 hours; dividing by 24 and dropping the rest would give 31 and wrongly choose
    // days.
    const orv::Date start = orv::Date::fromQDateTime(QDateTime(QDate(2025, 3, 15), QTime(0, 0), QTimeZone("Europe/Berlin")));
    const orv::Date end = orv::Date::fromQDateTime(QDateTime(QDate(2025, 4, 16), QTime(0, 0), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(bestDisplayUnitBetweenStartDate(berlin, start, end), orv::CalendarUnitMonth);
    // And 31 days across the autumn change (one hour longer) stay days.
    const orv::Date autumnStart = reportCalendarTestsAt("2025-10-10T00:00:00+02:00", "Europe/Berlin");
    // Here the span is 745 hours, slightly over 31 times 24, so rounding up would give 32 and
    // wrongly choose months.
    const orv::Date autumnEnd = reportCalendarTestsAt("2025-11-10T00:00:00+01:00", "Europe/Berlin");
    EXPECT_EQ(bestDisplayUnitBetweenStartDate(berlin, autumnStart, autumnEnd), orv::CalendarUnitDay);
}
