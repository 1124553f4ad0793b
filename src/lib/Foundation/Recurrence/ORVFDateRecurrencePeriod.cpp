/*
 * Converts a unit and interval into a yearly rate, and stores the pair as two integers that
 * decode() reads back under the same keys.
 */
#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"

#include "platform/CalendarUnit.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

// Uses nominal years of 52 weeks and 365 days, so leap years do not alter the result. Every 3
// months gives 12 / 3 = 4, and every 2 years gives 0.5 because the division is done in double. An
// unlisted unit returns before the division.
double ORVFDateRecurrencePeriod::frequencyPerYear() const
{
    double perYear = 0;
    switch (m_frequency) {
    case orv::CalendarUnitYear:
        perYear = 1;
        break;
    case orv::CalendarUnitMonth:
        perYear = 12;
        break;
    case orv::CalendarUnitQuarter:
        perYear = 4;
        break;
    case orv::CalendarUnitWeekOfYear:
        perYear = 52;
        break;
    case orv::CalendarUnitDay:
        perYear = 365;
        break;
    default:
        return 0;
    }
    return perYear / double(m_interval);
}

QString ORVFDateRecurrencePeriod::archivedClassName() const
{
    return QStringLiteral("ORVFDateRecurrencePeriod");
}

void ORVFDateRecurrencePeriod::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeInteger(m_frequency, QStringLiteral("frequency"));
    coder.encodeInteger(m_interval, QStringLiteral("interval"));
}

QVariant ORVFDateRecurrencePeriod::decode(orv::KeyedUnarchiver& coder)
{
    const qint64 frequency = coder.decodeInteger(QStringLiteral("frequency"));
    const qint64 interval = coder.decodeInteger(QStringLiteral("interval"));
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrencePeriod>(frequency, interval)));
}
