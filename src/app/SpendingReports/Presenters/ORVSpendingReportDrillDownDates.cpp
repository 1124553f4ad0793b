/*
 * Turns a clicked bar's span of days into a fixed report range over just that span, and picks
 * finer bars for the report it opens.
 */
#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/CalendarUnit.h"

std::optional<ORVSpendingReportDrillDownDates> orvSpendingReportDrillDownDatesForBar(const orv::Date& start, const orv::Date& end,
                                                                                     const ORVFDateRecurrenceRule* shownBars,
                                                                                     const orv::Calendar& calendar)
{
    // Counted in calendar days: a bar from 1 March to 1 April gives 31, and so a rule of 31 days.
    // An empty or reversed span gives less than 1 and opens nothing.
    const qint64 days = calendar.components(orv::CalendarUnitDay, start, end).day;
    if (days < 1)
        return std::nullopt;
    ORVSpendingReportDrillDownDates dates;
    dates.reportDateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    dates.reportDateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, days));
    dates.reportDateRange->setReferenceDate(end);
    // The end is already the first day after the bar, so it is taken as it stands.
    dates.reportDateRange->setRoundReferenceDateToNextDay(false);
    dates.reportDateRange->setUseFixedStartEndDates(true);
    dates.datePeriodIndexConfiguration = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    dates.datePeriodIndexConfiguration->setPeriodIndex(-1);
    // Without shown bars the unit is the day, so the interval below is never read through a null
    // pointer. One-month bars open as days, three-month bars as months.
    const qint64 shownUnit = shownBars ? shownBars->frequency() : qint64(orv::CalendarUnitDay);
    const bool longBars = shownUnit == orv::CalendarUnitYear || shownUnit == orv::CalendarUnitQuarter
        || (shownUnit == orv::CalendarUnitMonth && shownBars->interval() >= 3);
    dates.barDateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    dates.barDateRange->setRecurrenceRule(ORVFDateRecurrenceRule(longBars ? orv::CalendarUnitMonth : orv::CalendarUnitDay, 1));
    return dates;
}
