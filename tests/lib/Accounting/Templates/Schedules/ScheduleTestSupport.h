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

// A template book with a monthly rent template and helpers to schedule it into checking.
class ScheduleBook : public templatetest::TemplateBook {
public:
    ScheduleBook()
    {
        perform([&] {
            rent = makeTemplate(QStringLiteral("Rent"), {QStringLiteral("100")}, {a.groceries});
            checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(a.checking);
        });
    }
    ORVCAccountingScheduleVersions versions() { return ORVCAccountingScheduleVersions(templates()); }

    // A committed recurring transaction posting the template monthly from the date.
    ORVCAccountingRecurringTransactionRef recurringFrom(orv::Date start, const ORVCAccountingTransactionTemplateRef& posted = nullptr)
    {
        orv::Error error;
        auto made = versions().insertNewRecurringTransaction(posted ? posted : rent, checking, start, QString(), QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }
    // Another schedule of the recurring transaction from the start date, in the version that
    // takes effect on `effective`.
    ORVCAccountingScheduledTemplateSelector::Ref addSchedule(const ORVCAccountingRecurringTransactionRef& recurring, orv::Date start,
                                                             orv::Date effective)
    {
        orv::Error error;
        auto schedule = versions().insertNewScheduledTemplateSelector(recurring, rent, checking, start, QString(), &error);
        EXPECT_TRUE(schedule) << error.debugDescription().toStdString();
        if (schedule) {
            EXPECT_TRUE(schedule->setEffectiveDateStart(effective, &error)) << error.debugDescription().toStdString();
        }
        return schedule;
    }
    ORVCAccountingScheduledTemplateSelector::Ref onlySchedule(const ORVCAccountingRecurringTransactionRef& recurring)
    {
        const auto all = recurring->scheduledTemplateSelectors();
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? nullptr : all.first();
    }

    ORVCAccountingTransactionTemplateRef rent;
    ORVCAccountingPrimaryAccountRef checking;
};

} // namespace scheduletest
