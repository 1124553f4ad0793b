#pragma once
// The dates a spending report's bar (or cell) drill-down opens: exactly the clicked bar's days, as
// fixed dates in the form the date editor gives them (a daily rule as long as the bar, closed by
// the first day after it, period index -1, fixed), with monthly bars when the shown bars are
// years or quarters and daily bars otherwise.
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <optional>

class ORVFDateRecurrenceRule;

struct ORVSpendingReportDrillDownDates {
    ORVCAccountingReportDateRangeConfigurationRef reportDateRange;
    ORVCAccountingReportDateRangeConfigurationRef barDateRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef datePeriodIndexConfiguration;
};

// `start` is the bar's first day, `end` the first day after it; none when the bar holds no day.
// `shownBars` is the rule of the bars the page shows (none: daily bars for the new report).
std::optional<ORVSpendingReportDrillDownDates> orvSpendingReportDrillDownDatesForBar(const orv::Date& start, const orv::Date& end,
                                                                                     const ORVFDateRecurrenceRule* shownBars,
                                                                                     const orv::Calendar& calendar);
