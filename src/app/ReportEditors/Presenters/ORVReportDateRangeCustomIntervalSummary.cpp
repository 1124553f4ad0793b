/*
 * Checks the values typed or picked for a custom date interval and does the arithmetic and wording
 * around them. Number fields all pass through `integerFromFieldValue`, which separates nil, a
 * number and unreadable input; the validators then apply the lower limit and fill in the caller's
 * error. A refusal returns false before anything is stored, so the previous value stays. The free
 * functions keep no state between calls except one shared formatter for the fiscal year text. Unit
 * indexes 0 to 4 serve as positions in the title tables, so those tables and the `Frequency`
 * values must keep the same order.
 */
#include "ReportEditors/Presenters/ORVReportDateRangeCustomIntervalSummary.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"

#include <QCoreApplication>

namespace {

using Summary = ORVReportDateRangeCustomIntervalSummary;

orv::Error fieldError(qint64 code, const QString& description, const QString& suggestion = {})
{
    return orv::Error::make(orv::NSCocoaErrorDomain, code, description, suggestion);
}

// The English text doubles as the lookup key in the "text" context, so rewording a string here
// also means updating its translations.
QString summaryText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

} // namespace

// ---- Row model ----

bool ORVReportDateRangeCustomIntervalSummary::validateInterval(const QVariant& value, orv::Error* error)
{
    std::optional<qint64> number;
    const bool isNumber = ORVReportDateRangeEditing::integerFromFieldValue(value, &number);
    // An empty `number` with `isNumber` true means nil or blank text, which passes. Thus "" and
    // "3" are accepted, while "0", "-2" and "abc" are refused.
    if (isNumber && (!number || *number >= 1))
        return true;
    // `number` is dereferenced only when `isNumber` is true; a refused value that is a number
    // surely has one, since an empty one has already returned. Callers may pass a null `error`.
    if (error)
        *error = fieldError(ORVReportDateRangeEditing::valueTooSmallCode, summaryText("The interval must be at least 1"),
                            isNumber && *number < 0 ? summaryText("If time travel were that easy, I'd be long gone by now.")
                                                    : summaryText("Please enter a number greater than zero."));
    return false;
}

bool ORVReportDateRangeCustomIntervalSummary::setIntervalValue(const QVariant& value, orv::Error* error)
{
    if (!validateInterval(value, error))
        return false;
    // The validator hands back no number, so the value is read a second time; having passed, it
    // cannot fail here, and an empty result becomes 1.
    std::optional<qint64> number;
    ORVReportDateRangeEditing::integerFromFieldValue(value, &number);
    m_interval = number.value_or(1);
    return true;
}

// Both dates are always written together, one calendar day apart, and nil clears both. A stored
// end of 1 April is shown as 31 March.
void ORVReportDateRangeCustomIntervalSummary::setReferenceDate(const std::optional<orv::Date>& date)
{
    m_referenceDate = date;
    m_displayReferenceDate = date ? m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, *date) : std::nullopt;
}

void ORVReportDateRangeCustomIntervalSummary::setDisplayReferenceDate(const std::optional<orv::Date>& date)
{
    m_displayReferenceDate = date;
    m_referenceDate = date ? m_calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *date) : std::nullopt;
}

// ---- Arithmetic and texts ----

namespace ORVReportDateRangeEditing {

// Not a full round trip with the function below: a unit outside the five becomes -1, and -1
// converts back to a month. Writing such a rule back through the index would therefore change its
// unit.
qint64 frequencyFromDateRecurranceFrequency(qint64 calendarUnit)
{
    switch (calendarUnit) {
    case orv::CalendarUnitDay:
        return Summary::Day;
    case orv::CalendarUnitWeekOfYear:
        return Summary::Week;
    case orv::CalendarUnitMonth:
        return Summary::Month;
    case orv::CalendarUnitQuarter:
        return Summary::Quarter;
    case orv::CalendarUnitYear:
        return Summary::Year;
    default:
        return Summary::OtherUnit;
    }
}

qint64 dateRecurranceFrequencyFromFrequency(qint64 frequency)
{
    switch (frequency) {
    case Summary::Day:
        return orv::CalendarUnitDay;
    case Summary::Week:
        return orv::CalendarUnitWeekOfYear;
    case Summary::Quarter:
        return orv::CalendarUnitQuarter;
    case Summary::Year:
        return orv::CalendarUnitYear;
    default:
        return orv::CalendarUnitMonth;
    }
}

// Splits an offset into whole intervals and a position from 1 to n inside one. With an interval of
// 2, offset 3 gives period 2 and anchor 1, offset -3 gives period -1 and anchor 1, and offset 0
// gives period 0 and anchor 2.
PeriodAndAnchor periodAndAnchorForOffset(qint64 offset, qint64 interval)
{
    // Keeps the divisor at 1 or more, so an interval of 0 cannot divide by zero.
    const qint64 n = std::max<qint64>(interval, 1);
    PeriodAndAnchor result;
    if (offset > 0) {
        // Rounds up, so offsets 1 to n all fall in period 1. An exact multiple takes anchor n
        // rather than 0, because anchors start at 1.
        result.periodIndex = (offset + n - 1) / n;
        const qint64 remainder = offset % n;
        result.anchorIndex = remainder == 0 ? n : remainder;
    } else {
        // C++ division truncates toward zero and the remainder takes the offset's sign (0 or less).
        result.periodIndex = offset / n;
        result.anchorIndex = n + offset % n;
    }
    return result;
}

// Undoes the split above: anchor 1, interval 2 and period -1 give 1 - 2 - 2 = -3, and period 2
// gives 1 - 2 + 4 = 3.
qint64 offsetForPeriod(qint64 anchorIndex, qint64 interval, qint64 periodIndex)
{
    const qint64 start = anchorIndex - interval + interval * periodIndex;
    // For period 0 or below the result is forced to zero or less. This changes the value only when
    // the anchor is larger than the interval, as anchors from the split above never are.
    return periodIndex > 0 ? start : -std::abs(start);
}

namespace {

struct AllowedRow {
    qint64 upTo; // the row holds lengths up to this one (the first row also every shorter one)
    QList<qint64> allowed;
};

// The first row whose limit is not exceeded wins, so rows must be listed with rising `upTo`. A
// length beyond the last row leaves only the year.
QList<qint64> allowedByRows(qint64 length, const QList<AllowedRow>& rows, bool negativeIsLongest)
{
    // Without this check a negative length would match the first row and offer the shortest bars.
    if (length < 0 && negativeIsLongest)
        return {Summary::Year};
    for (const AllowedRow& row : rows)
        if (length <= row.upTo)
            return row.allowed;
    return {Summary::Year};
}

} // namespace

QList<qint64> allowedFrequencies(qint64 ruleCalendarUnit, const QList<orv::Date>& boundaries, const orv::Calendar& calendar)
{
    // Only the first and last boundary are measured; with fewer than two there is no length and no
    // bar interval is offered.
    if (boundaries.size() < 2)
        return {};
    const orv::Date first = boundaries.constFirst();
    const orv::Date last = boundaries.constLast();
    // The gaps between the rows (13 days, 19 months) join the row after them.
    switch (ruleCalendarUnit) {
    case orv::CalendarUnitDay:
    case orv::CalendarUnitWeek:
    case orv::CalendarUnitWeekOfYear: {
        // A 31-day period passes the 12-day row and stops at 45, offering day and week; 365 days
        // stops at 548, offering month and quarter.
        const qint64 days = calendar.components(orv::CalendarUnitDay, first, last).day;
        return allowedByRows(days, {{12, {0}}, {45, {0, 1}}, {548, {2, 3}}, {1460, {3, 4}}}, false);
    }
    case orv::CalendarUnitMonth: {
        const qint64 months = calendar.components(orv::CalendarUnitMonth, first, last).month;
        return allowedByRows(months, {{1, {0, 1}}, {2, {1, 2}}, {24, {2, 3}}, {48, {3, 4}}}, false);
    }
    case orv::CalendarUnitQuarter: {
        const qint64 months = calendar.components(orv::CalendarUnitMonth, first, last).month;
        return allowedByRows(months, {{0, {0, 1}}, {18, {2, 3}}, {48, {3, 4}}}, true);
    }
    case orv::CalendarUnitYear: {
        const qint64 months = calendar.components(orv::CalendarUnitMonth, first, last).month;
        // A length of 12 months offers month and quarter, 24 months adds year, and 61 months
        // leaves year alone.
        return allowedByRows(months, {{0, {0, 1}}, {6, {1, 2}}, {18, {2, 3}}, {36, {2, 3, 4}}, {60, {3, 4}}}, true);
    }
    default:
        return {};
    }
}

QString barIntervalTitle(qint64 frequency)
{
    static const char* const titles[] = {"Day", "Week", "Month", "Quarter", "Year"};
    // The range check also covers -1, the index of any other unit, which gets an empty title
    // instead of reading outside the table.
    return frequency >= 0 && frequency < 5 ? summaryText(titles[frequency]) : QString();
}

QString unitTitle(qint64 frequency)
{
    static const char* const titles[] = {"Days", "Weeks", "Months", "Quarters", "Years"};
    return frequency >= 0 && frequency < 5 ? summaryText(titles[frequency]) : QString();
}

QString anchorItemTitle(qint64 frequency)
{
    static const char* const titles[] = {"Beginning of Day", "Start of Week", "Start of Month", "Start of Quarter", "Start of Year"};
    return frequency >= 0 && frequency < 5 ? summaryText(titles[frequency]) : QString();
}

QString offsetSuffix(qint64 frequency, qint64 offset)
{
    static const char* const singular[] = {"day ago", "week ago", "month ago", "quarter ago", "year ago"};
    static const char* const plural[] = {"days ago", "weeks ago", "months ago", "quarters ago", "years ago"};
    if (frequency < 0 || frequency >= 5)
        return {};
    // Only 1 and -1 take the singular; 0 is plural.
    return summaryText(offset == 1 || offset == -1 ? singular[frequency] : plural[frequency]);
}

// Expects a calendar unit, unlike `offsetSuffix`, which expects a unit index.
QString comparisonSuffix(qint64 ruleCalendarUnit)
{
    switch (ruleCalendarUnit) {
    case orv::CalendarUnitYear:
        return summaryText("years ago");
    case orv::CalendarUnitMonth:
        return summaryText("months ago");
    case orv::CalendarUnitDay:
        return summaryText("days ago");
    case orv::CalendarUnitQuarter:
        return summaryText("quarters ago");
    case orv::CalendarUnitWeekOfYear:
        return summaryText("weeks ago");
    default:
        return {};
    }
}

QString invalidRangeText()
{
    return summaryText("Invalid date range");
}

QString rangeText(const QList<orv::Date>& boundaries, const orv::Calendar& calendar)
{
    if (boundaries.size() < 2)
        return invalidRangeText();
    ORVFDateIntervalFormatter formatter;
    formatter.setCalendar(calendar);
    // The last boundary is exclusive, so the formatter must not count it as part of the period.
    formatter.setIncludeEndDateInRange(false);
    formatter.setUseCompactFormat(false);
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    const QString shown = formatter.stringFromDate(boundaries.constFirst(), boundaries.constLast());
    return shown.isEmpty() ? invalidRangeText() : shown;
}

QString fiscalYearStartMonthName(unsigned month, unsigned day, const orv::Calendar& calendar)
{
    // One formatter for every editor (main thread); the calendar is the asking editor's.
    static ORVFDateFormatter* const formatter = [] {
        auto* made = new ORVFDateFormatter;
        made->setLocalizedDateFormatFromTemplate(QStringLiteral("dMMMM"));
        return made;
    }();
    orv::DateComponents components;
    // The current year only completes the date; the template asks for day and month, so the year
    // is not part of the text.
    components.year = calendar.component(orv::CalendarUnitYear, calendar.now());
    components.month = month;
    components.day = day;
    const auto date = calendar.dateFromComponents(components);
    if (!date)
        return {};
    // The formatter is shared and may still hold another editor's calendar, so it is set before
    // every use.
    formatter->setCalendar(calendar);
    return formatter->stringFromDate(*date);
}

// Equal dates pass, giving a one-day range since the end is inclusive. The end date check makes
// the same comparison but takes its arguments in the opposite order and reports a different code,
// so the error fits the field being edited.
bool validateCustomStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end, orv::Error* error)
{
    if (!start || !end || *start <= *end)
        return true;
    if (error)
        *error = fieldError(valueTooSmallCode, summaryText("The start date must be before the end date."));
    return false;
}

bool validateCustomEndDate(const std::optional<orv::Date>& end, const std::optional<orv::Date>& start, orv::Error* error)
{
    if (!start || !end || *start <= *end)
        return true;
    if (error)
        *error = fieldError(valueTooLargeCode, summaryText("The end date must be after the start date."));
    return false;
}

// `count` is written only on success and may be null; nil or blank text counts as 1.
bool validateComparisonCount(const QVariant& value, qint64* count, orv::Error* error)
{
    std::optional<qint64> number;
    const bool isNumber = integerFromFieldValue(value, &number);
    if (isNumber && (!number || *number >= 1)) {
        if (count)
            *count = number.value_or(1);
        return true;
    }
    if (error)
        *error = fieldError(valueTooSmallCode, summaryText("The count must be at least 1"),
                            summaryText("Please enter a number greater than zero."));
    return false;
}

// Has three outcomes: true with a number, true with an empty result for nil or blank text, and
// false for unreadable input. The result is cleared first, so a failure never leaves an old number
// behind. Limits are left to the callers.
bool integerFromFieldValue(const QVariant& value, std::optional<qint64>* result)
{
    *result = std::nullopt;
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString) {
        const QString typed = value.toString().trimmed();
        if (typed.isEmpty())
            return true;
        bool ok = false;
        // The whole trimmed text must be a decimal integer that fits 64 bits: " 12 " reads as 12,
        // while "2.5" and "1,000" are refused.
        const qint64 number = typed.toLongLong(&ok);
        if (!ok)
            return false;
        *result = number;
        return true;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        return false;
    *result = number;
    return true;
}

} // namespace ORVReportDateRangeEditing
