/*
 * Answers the years between two dates from a hash keyed by both, and calls the calculator only for
 * a pair it has not met yet.
 */
#include "Foundation/Amortization/ORVFAnnualIntervalCache.h"

#include "Foundation/Amortization/ORVFAmortizationCalculator.h"

ORVFAnnualIntervalCache::ORVFAnnualIntervalCache(const orv::Calendar& calendar) : m_calendar(calendar) {}

double ORVFAnnualIntervalCache::between(const std::optional<orv::Date>& from, const orv::Date& to)
{
    // An absent start date has no number to build a key from, so this case goes to the calculator
    // each time and stores nothing.
    if (!from)
        return ORVFAmortizationCalculator::annualIntervalFromDate(from, to, &m_calendar);
    const std::pair<double, double> key(from->timeIntervalSinceReferenceDate(), to.timeIntervalSinceReferenceDate());
    const auto found = m_years.constFind(key);
    if (found != m_years.cend())
        return *found;
    return *m_years.insert(key, ORVFAmortizationCalculator::annualIntervalFromDate(from, to, &m_calendar));
}
