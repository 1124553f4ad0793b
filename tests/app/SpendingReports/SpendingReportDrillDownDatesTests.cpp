// A spending report's bar drill-down opens exactly the clicked bar's days, as fixed dates, with
// bars one step finer than the shown ones.
#include "app/ReportEditors/ReportDateRangeTestSupport.h"

#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/CalendarUnit.h"

#include <gtest/gtest.h>

namespace spendingdrilldowntest {

using daterangetest::day;
using daterangetest::describe;
using daterangetest::pinnedCalendar;

TEST(SpendingReportDrillDownDatesTests, ABarOpensItsOwnDaysWithFinerBars)
{
    // The end is exclusive, so days is the plain distance from start to end: 15 January to 1
    // February gives 17, although the shown bars are monthly.
    const struct {
        const char* what;
        orv::Date start;
        orv::Date end; // the first day after the bar
        std::optional<ORVFDateRecurrenceRule> shownBars;
        qint64 days;
        // The unit expected for the opened report's bars: days under weekly, single-month or
        // absent rules, months under a quarter, a year or three months taken as one bar.
        qint64 newBars;
    } cases[] = {
        {"January under monthly bars", day(2026, 1, 1), day(2026, 2, 1), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1), 31,
         orv::CalendarUnitDay},
        // A period from 15 January to 14 March cut into months: its first and last bars are partial.
        {"the first, partial bar", day(2026, 1, 15), day(2026, 2, 1), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1), 17,
         orv::CalendarUnitDay},
        {"the last, partial bar", day(2026, 3, 1), day(2026, 3, 15), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1), 14,
         orv::CalendarUnitDay},
        {"a quarter", day(2026, 1, 1), day(2026, 4, 1), ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1), 90, orv::CalendarUnitMonth},
        {"three months as one bar", day(2025, 10, 1), day(2026, 1, 1), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3), 92,
         orv::CalendarUnitMonth},
        {"a year", day(2025, 1, 1), day(2026, 1, 1), ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1), 365, orv::CalendarUnitMonth},
        {"a week", day(2026, 3, 9), day(2026, 3, 16), ORVFDateRecurrenceRule(orv::CalendarUnitWeek, 1), 7, orv::CalendarUnitDay},
        {"no shown bar rule", day(2026, 3, 9), day(2026, 3, 10), std::nullopt, 1, orv::CalendarUnitDay},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // The rule is passed as a pointer into the table entry, or as null when the entry has
        // none.
        const auto dates =
            orvSpendingReportDrillDownDatesForBar(entry.start, entry.end, entry.shownBars ? &*entry.shownBars : nullptr, pinnedCalendar());
        // A failed ASSERT leaves the whole test, so the remaining entries are not tried; the trace
        // above names the entry that failed.
        ASSERT_TRUE(dates);
        const auto& range = *dates->reportDateRange;
        ASSERT_TRUE(range.recurrenceRule());
        EXPECT_EQ(range.recurrenceRule()->frequency(), orv::CalendarUnitDay);
        // The range is one period of that many days ending at the bar's end. For the last partial
        // bar, 14 days back from 15 March gives 1 March, where a monthly rule would reach back to
        // 15 February.
        EXPECT_EQ(range.recurrenceRule()->interval(), entry.days);
        EXPECT_EQ(range.referenceDate(), std::optional<orv::Date>(entry.end));
        EXPECT_TRUE(range.useFixedStartEndDates());
        // The reference date already is the first day after the bar, so it must not be moved on.
        EXPECT_FALSE(range.roundReferenceDateToNextDay());
        EXPECT_EQ(dates->datePeriodIndexConfiguration->periodIndex(), -1);
        // Index -1 with a count of 1 yields the single period that ends at the reference date,
        // given as its two boundaries.
        EXPECT_EQ(describe(range.reportDatesForStartIndex(-1, 1, pinnedCalendar())), describe({entry.start, entry.end}))
            << "exactly the bar's days, not the rule's whole period before its end";
        ASSERT_TRUE(dates->barDateRange && dates->barDateRange->recurrenceRule());
        EXPECT_EQ(dates->barDateRange->recurrenceRule()->frequency(), entry.newBars);
        // The interval is always 1, even for the bar of three months, which opens as three monthly
        // bars.
        EXPECT_EQ(dates->barDateRange->recurrenceRule()->interval(), 1);
    }
    EXPECT_FALSE(orvSpendingReportDrillDownDatesForBar(day(2026, 3, 9), day(2026, 3, 9), nullptr, pinnedCalendar()))
        << "a bar without a day opens nothing";
    // An end before the start is refused in the same way as an empty bar.
    EXPECT_FALSE(orvSpendingReportDrillDownDatesForBar(day(2026, 3, 9), day(2026, 3, 1), nullptr, pinnedCalendar()));
}

} // namespace spendingdrilldowntest
