/*
 * Compares, counts, rounds and names calendar units, with the calendar supplying unit ranges,
 * components and date sums. Fractional counting builds on the other operations: it takes a whole
 * count, checks it by adding it back, then rounds both ends to unit boundaries and adds the
 * partial units outside them. Unit ratios are derived from how often each unit fits into the year
 * around a date. Quarters are worked out from months throughout. Failures come back as empty
 * dates, 0 or a not-found number, so callers must check before calculating further.
 */
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

#include <bit>
#include <cmath>
#include <limits>

using namespace orv;

namespace {

// Returned when the calendar cannot say how many months a quarter has. It is the largest qint64,
// so it must be tested for before any arithmetic that could overflow.
constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
constexpr CalendarUnits WeekUnits = CalendarUnitWeek | CalendarUnitWeekOfMonth | CalendarUnitWeekOfYear;
// Spelled as the soft check reports it.
constexpr CalendarUnit NSCalendarUnitDay = CalendarUnitDay;

// Matches exactly one of the week constants; a mask combining two of them is not a week unit.
bool isWeekUnit(CalendarUnits unit)
{
    return unit == CalendarUnitWeek || unit == CalendarUnitWeekOfMonth || unit == CalendarUnitWeekOfYear;
}

// Units whose difference the calendar reads from a field of its own.
bool hasDifferenceField(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnitEra:
    case CalendarUnitYear:
    case CalendarUnitMonth:
    case CalendarUnitDay:
    case CalendarUnitHour:
    case CalendarUnitMinute:
    case CalendarUnitSecond:
    case CalendarUnitWeek:
    case CalendarUnitWeekday:
    case CalendarUnitWeekdayOrdinal:
    case CalendarUnitWeekOfMonth:
    case CalendarUnitWeekOfYear:
    case CalendarUnitYearForWeekOfYear:
        return true;
    default:
        return false;
    }
}

Date start1970()
{
    return Date::fromSecondsSince1970(0);
}

QString localized(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

// Length in seconds of the unit containing the date; 0 when it has no range.
double lengthOfUnit(const Calendar& calendar, CalendarUnit unit, Date date)
{
    const std::optional<Calendar::Interval> range = calendar.rangeOfUnit(unit, date);
    return range ? range->duration : 0;
}

// Nominal sizes used to turn units into seconds; multiplied together they give 24 * 60 * 60 =
// 86400 for an ordinary day.
struct DayConstants {
    double hoursPerDay;
    double minutesPerHour;
    double secondsPerMinute;
};

const DayConstants& dayConstants(const Calendar& calendar)
{
    static const DayConstants constants = [&calendar] {
        const auto span = [&calendar](CalendarUnit unit) {
            const std::optional<Calendar::Range> range = calendar.maximumRangeOfUnit(unit);
            // The end of the range is its start plus its length, so hours starting at 0 with 24
            // values give 24. A unit without a range gives 0.
            return range ? double(range->location + range->length) : 0.0;
        };
        return DayConstants{span(CalendarUnitHour), span(CalendarUnitMinute), span(CalendarUnitSecond)};
    }();
    return constants;
}

} // namespace

// Answers 1 when unitA is the larger unit, -1 when it is the smaller and 0 when they are equal:
// month against day is 1, hour against day is -1. A unitA without a case of its own also gives 0.
int ORVFCompareCalendarUnits(CalendarUnits unitA, CalendarUnits unitB)
{
    // Larger units are tested first, so one larger bit in unitB is enough for -1. Equality needs
    // unitB to be a single bit out of sameUnits, which is why the bits are counted: sameUnits may
    // hold all three week constants. What remains gives 1.
    const auto order = [unitB](CalendarUnits largerUnits, CalendarUnits sameUnits) {
        if (unitB & largerUnits)
            return -1;
        return (unitB & sameUnits) && (unitB & ~sameUnits) == 0 && std::popcount(unitB) == 1 ? 0 : 1;
    };
    constexpr CalendarUnits largerThanDay = CalendarUnitEra | CalendarUnitYear | CalendarUnitMonth | CalendarUnitQuarter | WeekUnits;
    switch (unitA) {
    case CalendarUnitEra:
        return order(0, CalendarUnitEra);
    case CalendarUnitYear:
        return order(CalendarUnitEra, CalendarUnitYear);
    case CalendarUnitMonth:
        return order(CalendarUnitEra | CalendarUnitYear | CalendarUnitQuarter, CalendarUnitMonth);
    case CalendarUnitDay:
        return order(largerThanDay, CalendarUnitDay);
    case CalendarUnitHour:
        return order(largerThanDay | CalendarUnitDay, CalendarUnitHour);
    case CalendarUnitMinute:
        return order(largerThanDay | CalendarUnitDay | CalendarUnitHour, CalendarUnitMinute);
    case CalendarUnitSecond:
        // Seconds are the smallest unit handled here, so any other bit in unitB counts as larger.
        return order(~CalendarUnits(CalendarUnitSecond), CalendarUnitSecond);
    case CalendarUnitWeek:
    case CalendarUnitWeekOfMonth:
    case CalendarUnitWeekOfYear:
        // The three week constants share one rule and compare equal to each other.
        return order(CalendarUnitEra | CalendarUnitYear | CalendarUnitMonth | CalendarUnitQuarter, WeekUnits);
    case CalendarUnitQuarter:
        return order(CalendarUnitEra | CalendarUnitYear, CalendarUnitQuarter);
    default:
        return 0;
    }
}

void orvfSetNow(Calendar& calendar, ORVFOptionalDate now)
{
    calendar.setNow(now);
}

Date orvfNow(const Calendar& calendar)
{
    return calendar.now();
}

Date orvfToday(const Calendar& calendar)
{
    // The rounded date is dereferenced unchecked, so the calendar must have a day range for its
    // current date.
    return *orvfDateByRoundingDateDownToCalendarUnit(calendar, calendar.now(), CalendarUnitDay);
}

qint64 orvfMonthsPerQuarter(const Calendar& calendar)
{
    const std::optional<Calendar::Range> months = calendar.maximumRangeOfUnit(CalendarUnitMonth);
    const std::optional<Calendar::Range> quarters = calendar.maximumRangeOfUnit(CalendarUnitQuarter);
    // Checked before dividing, since an empty quarter range would divide by zero. With 12 months
    // and 4 quarters the result is 3.
    if (!months || !quarters || quarters->length == 0)
        return NotFound;
    return months->length / quarters->length;
}

qint64 orvfQuartersForDateSince1970(const Calendar& calendar, Date date)
{
    const qint64 monthsPerQuarter = orvfMonthsPerQuarter(calendar);
    if (monthsPerQuarter == NotFound)
        return NotFound;
    // Whole months since the start of 1970 are divided with truncation, so 14 months give 14 / 3 =
    // 4 quarters.
    return calendar.components(CalendarUnitMonth, start1970(), date).month / monthsPerQuarter;
}

qint64 orvfQuarterForDate(const Calendar& calendar, Date date)
{
    const qint64 monthsPerQuarter = orvfMonthsPerQuarter(calendar);
    if (monthsPerQuarter == NotFound)
        return NotFound;
    // The month is made zero-based before dividing so that the last month of a quarter stays in
    // it: March gives (3 - 1) / 3 + 1 = 1 and August (8 - 1) / 3 + 1 = 3.
    return (calendar.component(CalendarUnitMonth, date) - 1) / monthsPerQuarter + 1;
}

qint64 orvfIntervalInCalendarUnit(const Calendar& calendar, CalendarUnit unit, Date a, Date b)
{
    // Quarters have no difference field, so both dates are placed on the count from 1970 and
    // subtracted. If the quarter length is unknown, both sides are the same not-found number and
    // the difference is 0.
    if (unit == CalendarUnitQuarter)
        return orvfQuartersForDateSince1970(calendar, b) - orvfQuartersForDateSince1970(calendar, a);
    if (!hasDifferenceField(unit))
        return 0;
    // The plain week unit is measured as week of year, the same component that
    // orvfDateByAddingInterval fills for it, so a count can be added back consistently.
    const CalendarUnit measured = unit == CalendarUnitWeek ? CalendarUnitWeekOfYear : unit;
    return calendar.components(measured, a, b).value(measured);
}

// Counts units from a to b including partial ones. From 16 January to 11 March in a common year,
// the boundaries are 1 February and 1 March, one month apart; 16/31 of January and 10/31 of March
// are added, about 1.84 in all, leaving clock changes aside.
double orvfCountOfCalendarUnit(const Calendar& calendar, CalendarUnit unit, Date a, Date b)
{
    const qint64 n = orvfIntervalInCalendarUnit(calendar, unit, a, b);
    const ORVFOptionalDate probe = n == 0 ? ORVFOptionalDate(a) : orvfDateByAddingInterval(calendar, n, unit, a);
    // If adding the whole count lands exactly on b, no fraction is needed: 16 January to 16 March
    // is 2, although its ends lie inside months of differing length.
    if (probe == b)
        return double(n);

    const ORVFOptionalDate roundedA = orvfDateByRoundingDateUpToCalendarUnit(calendar, a, unit);
    const ORVFOptionalDate roundedB = orvfDateByRoundingDateDownToCalendarUnit(calendar, b, unit);
    if (!roundedA || !roundedB)
        return double(n);
    // This is negative when both dates lie inside one unit, and the fractions make up for it: 11
    // to 21 January gives -1 + 21/31 + 20/31 = 10/31.
    double count = double(orvfIntervalInCalendarUnit(calendar, unit, *roundedA, *roundedB));

    // Fractions are added for units larger than a day only.
    if (ORVFCompareCalendarUnits(unit, CalendarUnitDay) == 1) {
        const auto addFraction = [&](Date from, Date to, Date inUnitOf) {
            const double length = lengthOfUnit(calendar, unit, inUnitOf);
            if (length <= 0) {
                _ORVFDebugLog("Couldn't calculate range of unit for %1", inUnitOf.timeIntervalSinceReferenceDate());
                return;
            }
            // Part of a second is dropped before dividing. The length is that of the unit holding
            // the outer date, so each partial month is measured against its own number of days.
            count += std::trunc(to.timeIntervalSince(from)) / length;
        };
        // An end already on a boundary has no partial unit and is skipped.
        if (*roundedA != a)
            addFraction(a, *roundedA, a);
        if (*roundedB != b)
            addFraction(*roundedB, b, b);
    } else {
        ORVFSoftAssert(unit == NSCalendarUnitDay, "Units smaller than day are not supported");
    }
    return count;
}

// An empty date passes straight through, which lets results be chained. A unit that has neither a
// special case nor a difference field leaves the components unset.
ORVFOptionalDate orvfDateByAddingInterval(const Calendar& calendar, qint64 n, CalendarUnit unit, const ORVFOptionalDate& date)
{
    if (!date)
        return std::nullopt;
    DateComponents components;
    if (unit == CalendarUnitQuarter)
        components.month = n * orvfMonthsPerQuarter(calendar);
    else if (unit == CalendarUnitWeek)
        components.weekOfYear = n;
    else if (hasDifferenceField(unit))
        components.setValue(unit, n);
    return calendar.dateByAddingComponents(components, *date);
}

ORVFOptionalDate orvfDateByRoundingDateDownToCalendarUnit(const Calendar& calendar, const ORVFOptionalDate& date, CalendarUnit unit)
{
    if (!date) {
        _ORVFDebugLog("Date passed is nil. Returning nil.");
        return std::nullopt;
    }
    const std::optional<Calendar::Interval> range = calendar.rangeOfUnit(unit, *date);
    if (!range)
        return std::nullopt;
    // The start of the unit's range is the rounded date, so a date already on a boundary is
    // unchanged.
    return range->start;
}

ORVFOptionalDate orvfDateByRoundingDateUpToCalendarUnit(const Calendar& calendar, const ORVFOptionalDate& date, CalendarUnit unit)
{
    if (!date) {
        _ORVFDebugLog("Date passed is nil. Returning nil.");
        return std::nullopt;
    }
    const std::optional<Calendar::Interval> range = calendar.rangeOfUnit(unit, *date);
    if (!range)
        return std::nullopt;
    // A date on the boundary stays where it is; any other goes to the start of the next unit, so
    // noon on 5 May rounded to days gives the start of 6 May.
    return range->start == *date ? range->start : range->start.addingTimeInterval(range->duration);
}

// Tells how many smallUnit fit into the largeUnit around the date, by dividing lengths in seconds;
// the result may be fractional. A missing date, a unit without a range and an unsupported
// smallUnit all give 0.
double orvfMaximumValueOfUnit(const Calendar& calendar, CalendarUnit smallUnit, CalendarUnit largeUnit, const ORVFOptionalDate& date)
{
    if (!date)
        return 0;
    const double large = lengthOfUnit(calendar, largeUnit, *date);
    if (large <= 0)
        return 0;
    const DayConstants& perDay = dayConstants(calendar);
    switch (smallUnit) {
    case CalendarUnitEra:
    case CalendarUnitYear:
    case CalendarUnitQuarter:
    case CalendarUnitWeek:
    case CalendarUnitWeekOfMonth:
    case CalendarUnitWeekOfYear: {
        // These units vary in length, so the one containing the date is measured: a 365-day year
        // holds 365 / 7, about 52.14, weeks.
        const double small = lengthOfUnit(calendar, smallUnit, *date);
        return small > 0 ? large / small : 0;
    }
    case CalendarUnitMonth: {
        const std::optional<Calendar::Range> days = calendar.rangeOfUnit(CalendarUnitDay, CalendarUnitMonth, *date);
        if (!days || days->length == 0)
            return 0;
        // The month's length is its number of days times the nominal day, so the result depends on
        // the date's month: 365 days over a 31-day month is about 11.77.
        return large / (double(days->length) * perDay.hoursPerDay * perDay.minutesPerHour * perDay.secondsPerMinute);
    }
    case CalendarUnitDay:
        // Uses the nominal day, not the measured one, so a day shortened or lengthened by a clock
        // change does not alter the result.
        return large / (perDay.hoursPerDay * perDay.minutesPerHour * perDay.secondsPerMinute);
    case CalendarUnitHour:
        return large / (perDay.minutesPerHour * perDay.secondsPerMinute);
    case CalendarUnitMinute:
        return large / perDay.secondsPerMinute;
    case CalendarUnitSecond:
        return large;
    default:
        return 0;
    }
}

// Relates two units through the year containing the date. In a 365-day year, hours to days is 8760
// / 365 = 24.
double orvfRatioOfCalendarUnit(const Calendar& calendar, CalendarUnit unitA, CalendarUnit unitB, const ORVFOptionalDate& date)
{
    const double a = orvfMaximumValueOfUnit(calendar, unitA, CalendarUnitYear, date);
    const double b = orvfMaximumValueOfUnit(calendar, unitB, CalendarUnitYear, date);
    // Zero means that a count could not be determined; stopping here also keeps it out of the
    // division.
    if (a == 0 || b == 0)
        return 0;
    // Partial units are rounded up, so 52.14 weeks count as 53. An era is exempt because it fits
    // less than once into a year, and rounding up would make it as short as the year.
    const double wholeA = unitA == CalendarUnitEra ? a : std::ceil(a);
    const double wholeB = unitB == CalendarUnitEra ? b : std::ceil(b);
    return wholeA / wholeB;
}

// A three-way comparison by calendar day: 0 for the same day, otherwise the order of the two
// instants. A missing date also answers -1, so that value alone does not prove that a is earlier.
int orvfDateOnSameDayAsDate(const Calendar& calendar, const ORVFOptionalDate& a, const ORVFOptionalDate& b)
{
    if (!a || !b)
        return -1;
    constexpr CalendarUnits day = CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay;
    const DateComponents dayA = calendar.components(day, *a);
    const DateComponents dayB = calendar.components(day, *b);
    if (dayA.year == dayB.year && dayA.month == dayB.month && dayA.day == dayB.day)
        return 0;
    return *a < *b ? -1 : 1;
}

QString orvfNameForCalendarUnit(CalendarUnit unit, bool plural)
{
    // Week constants are handled before the switch, so all three share one name.
    if (isWeekUnit(unit))
        return plural ? localized("weeks") : localized("week");
    switch (unit) {
    case CalendarUnitYear:
        return plural ? localized("years") : localized("year");
    case CalendarUnitMonth:
        return plural ? localized("months") : localized("month");
    case CalendarUnitQuarter:
        return plural ? localized("quarters") : localized("quarter");
    default:
        // Units without a name here, day among them, are logged and answered with an untranslated
        // "unknown".
        _ORVFDebugLog("Unexpected repeat interval in orvfNameForCalendarUnit: %1", quint64(unit));
        return QStringLiteral("unknown");
    }
}
