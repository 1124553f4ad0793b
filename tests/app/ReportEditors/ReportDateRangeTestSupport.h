/*
 * Pins the clock, so that words such as this month give the same days whenever the tests run.
 * Tests write expected dates with day(), read the actual ones from a DateConfigurations through
 * period(), and compare both as text from describe(). All of them go through pinnedCalendar(), so
 * they share one time zone and one today.
 */
#pragma once
// What the dates editors' tests share: a calendar whose "now" is Wednesday 18 March 2026 at noon
// (UTC), dates by day, and fresh date configurations.
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>

namespace daterangetest {

inline orv::Calendar pinnedCalendar()
{
    orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    orv::DateComponents now;
    now.year = 2026;
    now.month = 3;
    now.day = 18;
    now.hour = 12;
    calendar.setNow(calendar.dateFromComponents(now));
    return calendar;
}

// The result is dereferenced at once, so the three numbers must name a date the calendar can
// resolve.
inline orv::Date day(int year, int month, int dayOfMonth)
{
    orv::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = dayOfMonth;
    return *pinnedCalendar().dateFromComponents(components);
}

// Writes year, month and day, such as 2026-03-01, so a failure can be read; the time of day is not
// compared.
inline QString describe(const QList<orv::Date>& dates)
{
    const orv::Calendar calendar = pinnedCalendar();
    QStringList shown;
    for (const orv::Date& date : dates) {
        const auto fields = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, date);
        shown << QStringLiteral("%1-%2-%3")
                     .arg(fields.year)
                     .arg(fields.month, 2, 10, QLatin1Char('0'))
                     .arg(fields.day, 2, 10, QLatin1Char('0'));
    }
    return shown.join(QStringLiteral(", "));
}

struct DateConfigurations {
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> dateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> periodIndex =
        std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();

    // Worked out anew on each call, so it follows the latest commit. One period gives two dates:
    // its start and the day after its end.
    QList<orv::Date> period() const { return dateRange->reportDatesForStartIndex(periodIndex->periodIndex(), 1, pinnedCalendar()); }
};

} // namespace daterangetest
