/*
 * Finds the part two spans share or joins two overlapping ones, returning an empty optional when
 * there is no such span.
 */
#include "Finance/Quotes/ORVSDateInterval.h"

std::optional<ORVSDateInterval> ORVSDateInterval::intersectionWithDateInterval(const ORVSDateInterval& other) const
{
    const orv::Date start = m_start.laterDate(other.m_start);
    const orv::Date end = m_end.earlierDate(other.m_end);
    if (end < start)
        return std::nullopt;
    return ORVSDateInterval(start, end);
}

std::optional<ORVSDateInterval> ORVSDateInterval::orvsUnionWithDateInterval(const std::optional<ORVSDateInterval>& other) const
{
    if (!other)
        return std::nullopt;
    // Tested before the strict comparisons, which would refuse a span of no length joined with
    // itself.
    if (*other == *this)
        return *this;
    if (m_start < other->m_end && m_end > other->m_start)
        return ORVSDateInterval(m_start.earlierDate(other->m_start), m_end.laterDate(other->m_end));
    return std::nullopt;
}
