#pragma once
// Dates and schedules for the schedule tests: days at local midnight (the context calendar's
// zone) or in UTC, their text, and a book with a monthly template ready to schedule.

#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <QDateTime>
#include <QTimeZone>

namespace scheduletest {

// Midnight of the day in the local zone (the context calendar's).
inline orv::Date day(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0)));
}

inline orv::Date utcDay(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone(QByteArrayLiteral("UTC"))));
}

// "2027-01-31" in the local zone, or "nil".
inline QString text(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toLocalTime().date().toString(Qt::ISODate) : QStringLiteral("nil");
}

inline QStringList texts(const QList<orv::Date>& dates)
{
    QStringList list;
    for (const auto& date : dates)
        list.append(text(date));
    return list;
}

inline QStringList texts(const ORVCAccountingScheduledEvents& events)
{
    QStringList list;
    for (const auto& event : events)
        list.append(text(event.date()));
    return list;
}

inline QString joined(const QStringList& list)
{
    return list.join(QLatin1Char(' '));
}

} // namespace scheduletest
