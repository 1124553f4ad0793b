/*
 * Moves the end of a period back by one display unit unless it belongs to the range, then writes
 * the title. With the compact form on, whole years and months are recognised from the end as
 * passed in but named from the moved end; all other periods go to the platform's interval
 * formatter.
 */
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/Calendar.h"
#include "platform/format/DateFormatter.h"

#include <QStringList>

namespace {

constexpr bool NO = false;

} // namespace

// The time style picks the unit, and the date style counts only when no time is shown: 1 April
// 00:00 becomes 31 March for dates alone, but 31 March 23:59 with a short time. If the calendar
// cannot subtract, the end comes back unchanged.
orv::Date ORVFDateIntervalFormatter::shownEndDate(orv::Date end) const
{
    if (m_includeEndDateInRange)
        return end;
    std::optional<orv::CalendarUnit> unit;
    switch (timeStyle()) {
    case Style::Short:
    case Style::Medium:
        unit = orv::CalendarUnitMinute;
        break;
    case Style::Long:
    case Style::Full:
        unit = orv::CalendarUnitSecond;
        break;
    case Style::None:
        if (dateStyle() != Style::None)
            unit = orv::CalendarUnitDay;
        break;
    }
    if (!unit) {
        ORVFSoftAssert(NO, "dateStyle of timeStyle can not both be NSDateIntervalFormatterNoStyle");
        return end;
    }
    return calendar().dateByAddingUnit(*unit, -1, end).value_or(end);
}

QString ORVFDateIntervalFormatter::stringFromDate(std::optional<orv::Date> start, std::optional<orv::Date> end) const
{
    if (!start || !end)
        return {};
    const orv::Date shownEnd = shownEndDate(*end);
    if (m_useCompactFormat) {
        if (const auto compact = compactText(*start, *end, shownEnd))
            return *compact;
    }
    return orv::DateIntervalFormatter::stringFromDate(*start, shownEnd);
}

std::optional<QString> ORVFDateIntervalFormatter::compactText(orv::Date start, orv::Date end, orv::Date shownEnd) const
{
    const orv::Calendar cal = calendar();
    // Measured to the unmoved end: 1 January 2024 to 1 January 2025 is exactly one year, whereas a
    // span to 31 December would leave 11 months and 30 days and match no case below.
    const orv::DateComponents span = cal.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, start, end);
    const orv::DateComponents first = cal.components(orv::CalendarUnitMonth | orv::CalendarUnitDay, start);
    const bool startsYear = first.month == 1 && first.day == 1;
    const bool startsMonth = first.day == 1;

    orv::DateFormatter years;
    years.setLocaleId(localeId());
    years.setCalendar(cal);
    years.setDateFormat(QStringLiteral("yyyy"));
    const QStringList monthNames = years.shortMonthSymbols();
    auto yearOf = [&](orv::Date date) { return years.stringFromDate(date); };
    auto monthOf = [&](orv::Date date) {
        const qint64 month = cal.component(orv::CalendarUnitMonth, date);
        return monthNames.value(int(month - 1)).toUpper();
    };

    if (span.day != 0)
        return std::nullopt;
    if (span.month == 0 && span.year == 1 && startsYear)
        return yearOf(shownEnd);
    if (span.month == 0 && span.year >= 2 && startsYear)
        return QStringLiteral("%1 - %2").arg(yearOf(start), yearOf(shownEnd));
    if (span.year == 0 && span.month == 1 && startsMonth)
        return QStringLiteral("%1 %2").arg(monthOf(shownEnd), yearOf(shownEnd));
    // 1 January to 1 April 2024 spans three months and, with the end moved to 31 March, gives "JAN
    // 2024 - MAR 2024". A year plus some months matches no case.
    if (span.year == 0 && span.month >= 2 && startsMonth)
        return QStringLiteral("%1 %2 - %3 %4").arg(monthOf(start), yearOf(start), monthOf(shownEnd), yearOf(shownEnd));
    return std::nullopt;
}
