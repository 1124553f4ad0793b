/*
 * Saves one weekday entry as two integers under fixed keys and rebuilds it from them.
 */
#include "Foundation/Recurrence/ORVFDateRecurrenceDayOfWeek.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

QString ORVFDateRecurrenceDayOfWeek::archivedClassName() const
{
    return QStringLiteral("ORVFDateRecurrenceDayOfWeek");
}

void ORVFDateRecurrenceDayOfWeek::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeInteger(m_dayOfTheWeek, QStringLiteral("dayOfTheWeek"));
    coder.encodeInteger(m_weekNumber, QStringLiteral("weekNumber"));
}

// The values are taken as read, with no range check here; the result is wrapped in a CodingRef,
// the form a recurrence rule's weekday list casts its elements from.
QVariant ORVFDateRecurrenceDayOfWeek::decode(orv::KeyedUnarchiver& coder)
{
    const qint64 day = coder.decodeInteger(QStringLiteral("dayOfTheWeek"));
    const qint64 week = coder.decodeInteger(QStringLiteral("weekNumber"));
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceDayOfWeek>(day, week)));
}
