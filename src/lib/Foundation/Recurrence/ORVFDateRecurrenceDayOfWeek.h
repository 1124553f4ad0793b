#pragma once
// One weekday entry of a recurrence rule: a weekday (1 = Sunday ... 7 = Saturday) and its
// ordinal within the month (0 = every such weekday, negative counts from the month's end).

#include "Foundation/ORVFoundationExport.h"
#include "platform/KeyedCoding.h"

#include <QtGlobal>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFDateRecurrenceDayOfWeek : public orv::KeyedCoding {
public:
    explicit ORVFDateRecurrenceDayOfWeek(qint64 dayOfTheWeek, qint64 weekNumber = 0)
        : m_dayOfTheWeek(dayOfTheWeek), m_weekNumber(weekNumber)
    {
    }
    static ORVFDateRecurrenceDayOfWeek dayOfWeek(qint64 dayOfTheWeek) { return ORVFDateRecurrenceDayOfWeek(dayOfTheWeek); }

    qint64 dayOfTheWeek() const { return m_dayOfTheWeek; }
    qint64 weekNumber() const { return m_weekNumber; }

    friend bool operator==(const ORVFDateRecurrenceDayOfWeek& a, const ORVFDateRecurrenceDayOfWeek& b)
    {
        return a.m_dayOfTheWeek == b.m_dayOfTheWeek && a.m_weekNumber == b.m_weekNumber;
    }
    size_t hash() const { return size_t(m_dayOfTheWeek + m_weekNumber); }

    QString archivedClassName() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);

private:
    qint64 m_dayOfTheWeek;
    qint64 m_weekNumber;
};
