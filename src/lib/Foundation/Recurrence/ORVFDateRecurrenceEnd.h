#pragma once
// When an enumeration of recurring dates stops: at an end date (never delivered itself) or after
// a number of occurrences.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"
#include "platform/KeyedCoding.h"

#include <optional>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFDateRecurrenceEnd : public orv::KeyedCoding {
public:
    static ORVFDateRecurrenceEnd withEndDate(orv::Date endDate) { return ORVFDateRecurrenceEnd(endDate, 0); }
    static ORVFDateRecurrenceEnd withOccurrenceCount(quint64 count) { return ORVFDateRecurrenceEnd(std::nullopt, count); }

    std::optional<orv::Date> endDate() const { return m_endDate; }
    void setEndDate(std::optional<orv::Date> date) { m_endDate = date; }
    quint64 occurrenceCount() const { return m_occurrenceCount; }
    void setOccurrenceCount(quint64 count) { m_occurrenceCount = count; }

    // True when the candidate date must not be delivered, `count` dates having been delivered.
    bool shouldEndForDate(std::optional<orv::Date> date, quint64 count, bool backwards) const;

    friend ORV_FOUNDATION_EXPORT bool operator==(const ORVFDateRecurrenceEnd& a, const ORVFDateRecurrenceEnd& b);
    size_t hash() const;

    QString archivedClassName() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);

private:
    ORVFDateRecurrenceEnd(std::optional<orv::Date> date, quint64 count) : m_endDate(date), m_occurrenceCount(count) {}

    std::optional<orv::Date> m_endDate;
    quint64 m_occurrenceCount;
};
