/*
 * Decides when an enumeration of dates stops, and compares, hashes and archives that condition. An
 * end date, when present, takes precedence over the occurrence count.
 */
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

bool ORVFDateRecurrenceEnd::shouldEndForDate(std::optional<orv::Date> date, quint64 count, bool backwards) const
{
    // Without an end date only the count decides: with a limit of 3, the call with count 3 returns
    // true, and a limit of 0 ends at once.
    if (!m_endDate)
        return count >= m_occurrenceCount;
    if (!date) {
        ORVFLogLine(QStringLiteral("Condition Failed: date != nil NIL date for ORVFDateRecurrenceEnd with and end date"));
        return true;
    }
    // The end date itself ends the run in both directions, since equal dates make either
    // comparison false before the negation.
    return backwards ? !(*m_endDate < *date) : !(*m_endDate > *date);
}

bool operator==(const ORVFDateRecurrenceEnd& a, const ORVFDateRecurrenceEnd& b)
{
    if (a.m_endDate)
        return b.m_endDate == a.m_endDate;
    return a.m_occurrenceCount == b.m_occurrenceCount;
}

size_t ORVFDateRecurrenceEnd::hash() const
{
    return m_endDate ? orv::qHash(*m_endDate) : size_t(m_occurrenceCount);
}

QString ORVFDateRecurrenceEnd::archivedClassName() const
{
    return QStringLiteral("ORVFDateRecurrenceEnd");
}

void ORVFDateRecurrenceEnd::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // A missing key stands for no end date, which decode() turns back into an empty optional.
    if (m_endDate)
        coder.encodeObject(QVariant::fromValue(*m_endDate), QStringLiteral("endDate"));
    coder.encodeInteger(qint64(m_occurrenceCount), QStringLiteral("occurrenceCount"));
}

QVariant ORVFDateRecurrenceEnd::decode(orv::KeyedUnarchiver& coder)
{
    const QVariant date = coder.decodeObjectOfClasses(QStringLiteral("endDate"), {QStringLiteral("NSDate")});
    std::optional<orv::Date> endDate;
    if (date.isValid())
        endDate = orv::Date::fromQDateTime(date.toDateTime());
    const auto count = quint64(coder.decodeInteger(QStringLiteral("occurrenceCount")));
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceEnd>(ORVFDateRecurrenceEnd(endDate, count))));
}
