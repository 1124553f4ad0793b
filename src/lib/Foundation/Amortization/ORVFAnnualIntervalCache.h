#pragma once
// The years between two dates as the rates of return count them
// (ORVFAmortizationCalculator::annualIntervalFromDate), each pair of dates counted once: the flows
// of many holdings share their days, and the calendar's day count is what a rate of return costs
// most. One cache per run and thread; it keeps its own copy of the calendar.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QHash>

#include <optional>
#include <utility>

class ORV_FOUNDATION_EXPORT ORVFAnnualIntervalCache {
public:
    explicit ORVFAnnualIntervalCache(const orv::Calendar& calendar);

    // annualIntervalFromDate(from, to, calendar), worked out at the first call for the pair.
    double between(const std::optional<orv::Date>& from, const orv::Date& to);

private:
    orv::Calendar m_calendar;
    QHash<std::pair<double, double>, double> m_years;
};
