#pragma once
// A span of time from a start to an end (never before the start): the price update's windows,
// the pieces it downloads history in, and a price history's known range.

#include "Finance/ORVFinanceExport.h"
#include "platform/Date.h"

#include <optional>

class ORV_FINANCE_TESTS_EXPORT ORVSDateInterval {
public:
    ORVSDateInterval() = default;
    // An end before the start is taken as the start (a span of no length).
    ORVSDateInterval(orv::Date start, orv::Date end) : m_start(start), m_end(end < start ? start : end) {}

    orv::Date startDate() const { return m_start; }
    orv::Date endDate() const { return m_end; }
    double duration() const { return m_end.timeIntervalSince(m_start); }

    // The part both spans share (a single instant when they only touch), or nothing when they
    // are apart.
    std::optional<ORVSDateInterval> intersectionWithDateInterval(const ORVSDateInterval& other) const;
    // The span from the earlier start to the later end when the two overlap by more than an
    // instant; nothing when the other is absent, the two are apart or only touch. A span joined
    // with itself is itself.
    std::optional<ORVSDateInterval> orvsUnionWithDateInterval(const std::optional<ORVSDateInterval>& other) const;

    friend bool operator==(const ORVSDateInterval&, const ORVSDateInterval&) = default;

private:
    orv::Date m_start;
    orv::Date m_end;
};
