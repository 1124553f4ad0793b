// Turning a recurrence rule into dates: the rule's lists become date patterns, and each period's
// dates are the days within it that match a pattern (without patterns, its boundary).

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr qint64 Undefined = orv::DateComponents::Undefined;
// The Gregorian calendar repeats every 400 years, so a day pattern without a match in 401 years has none.
constexpr qint64 SearchDays = 401 * 366;
// Periods up to a week long (daily and weekly rules) are tried day by day.
constexpr qint64 ShortPeriodDays = 8;

// A field about to be set is defined already (days of the year together with days of the month):
// the check fails and the later list's value wins.
void checkUndefined(qint64 field, const char* name)
{
    if (field != Undefined)
        ORVFLogLine(
            QStringLiteral("Condition Failed: dateComponenet.%1 == NSDateComponentUndefined NSDateComponents %1 should not be defined yet")
                .arg(QString::fromUtf8(name)));
}

// The unit a frequency steps by and how many of it make one step (a quarter is three months).
struct Step {
    orv::CalendarUnit unit;
    qint64 factor;
};

Step stepFor(qint64 frequency)
{
    if (frequency == orv::CalendarUnitQuarter)
        return {orv::CalendarUnitMonth, 3};
    return {orv::CalendarUnit(frequency), 1};
}

// How many periods of a rule pass before they fall on the same days of the calendar's 400-year
// cycle again (146097 days, 20871 weeks, 4800 months, 400 years): the cycle's length in the rule's
// units divided by what it shares with the interval.
qint64 periodsInCalendarCycle(qint64 frequency, qint64 interval)
{
    qint64 unitsInCycle = 0;
    switch (frequency) {
    case orv::CalendarUnitDay:
        unitsInCycle = 146097;
        break;
    case orv::CalendarUnitWeekOfYear:
        unitsInCycle = 20871;
        break;
    case orv::CalendarUnitMonth:
        unitsInCycle = 4800;
        break;
    case orv::CalendarUnitQuarter: // periods of a year: the month lists cover the quarters
    case orv::CalendarUnitYear:
        unitsInCycle = 400;
        break;
    default:
        unitsInCycle = 146097 * 24;
        break; // a frequency below a day counts at least hours
    }
    return unitsInCycle / std::gcd(unitsInCycle, interval);
}

std::optional<orv::Date> moved(const orv::Calendar& calendar, orv::CalendarUnit unit, qint64 value, orv::Date date)
{
    if (value == 0)
        return date;
    return calendar.dateByAddingUnit(unit, value, date);
}

// One pattern of the rule's lists. Days of the year keep a field of their own (the calendar's
// components have none), so that they select days of the year, not days of the month.
struct DayPattern {
    orv::DateComponents fields;
    qint64 dayOfYear = Undefined;
};

bool isDefined(qint64 field)
{
    return field != Undefined;
}

// Month 0 (December, as payment schedules store it) in the form the calendar matches itself.
DayPattern withDecemberAsTwelve(DayPattern pattern)
{
    if (pattern.fields.month == 0)
        pattern.fields.month = 12;
    return pattern;
}

// A negative day counts from the month's last day, a negative weekday ordinal from the month's
// last such weekday, and a day of the year counts within the year (negative: from its last day);
// the calendar matches none of these itself.
bool hasExtendedFields(const DayPattern& pattern)
{
    const orv::DateComponents& f = pattern.fields;
    return (isDefined(f.day) && f.day < 0) || (isDefined(f.weekdayOrdinal) && f.weekdayOrdinal < 0) || isDefined(pattern.dayOfYear);
}

// A field no calendar day ever has (day 40, 30 February, a sixth Friday): the pattern has no match.
bool canNeverMatch(const DayPattern& pattern)
{
    const orv::DateComponents& f = pattern.fields;
    const auto outside = [](qint64 field, qint64 low, qint64 high) { return isDefined(field) && (field < low || field > high); };
    const auto signedOutside = [](qint64 field, qint64 limit) {
        return isDefined(field) && (field == 0 || field < -limit || field > limit);
    };
    if (outside(f.month, 0, 12) || outside(f.weekday, 1, 7) || outside(f.weekOfYear, 1, 53) || signedOutside(f.day, 31)
        || signedOutside(f.weekdayOrdinal, 5) || signedOutside(pattern.dayOfYear, 366))
        return true;
    if (!isDefined(f.month) || !isDefined(f.day))
        return false;
    const qint64 month = f.month == 0 ? 12 : f.month;
    const qint64 longest = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
    return std::abs(f.day) > longest;
}

// The position of the date's day within a larger unit, counted from its start (1 = first) or,
// for a negative position, from its end (-1 = last).
bool isDayAt(const orv::Calendar& calendar, orv::Date date, orv::CalendarUnit within, qint64 position)
{
    const std::optional<orv::Calendar::Range> days = calendar.rangeOfUnit(orv::CalendarUnitDay, within, date);
    const std::optional<qint64> ordinal = calendar.ordinalityOfUnit(orv::CalendarUnitDay, within, date);
    if (!days || !ordinal)
        return false;
    return position > 0 ? *ordinal == position : days->length - *ordinal + 1 == -position;
}

bool matches(const orv::Calendar& calendar, orv::Date date, const DayPattern& pattern)
{
    orv::DateComponents plain = withDecemberAsTwelve(pattern).fields;
    const qint64 dayFromEnd = isDefined(plain.day) && plain.day < 0 ? plain.day : 0;
    const qint64 ordinalFromEnd = isDefined(plain.weekdayOrdinal) && plain.weekdayOrdinal < 0 ? -plain.weekdayOrdinal : 0;
    if (dayFromEnd)
        plain.day = Undefined;
    if (ordinalFromEnd)
        plain.weekdayOrdinal = Undefined;
    if (!calendar.date(date, plain))
        return false;
    if (dayFromEnd && !isDayAt(calendar, date, orv::CalendarUnitMonth, dayFromEnd))
        return false;
    if (isDefined(pattern.dayOfYear) && !isDayAt(calendar, date, orv::CalendarUnitYear, pattern.dayOfYear))
        return false;
    if (!ordinalFromEnd)
        return true;
    const std::optional<orv::Calendar::Range> days = calendar.rangeOfUnit(orv::CalendarUnitDay, orv::CalendarUnitMonth, date);
    if (!days)
        return false;
    const qint64 daysLeft = days->location + days->length - 1 - calendar.component(orv::CalendarUnitDay, date);
    return daysLeft / 7 + 1 == ordinalFromEnd;
}

std::optional<orv::Date> nextDay(const orv::Calendar& calendar, orv::Date day, qint64 days)
{
    const std::optional<orv::Date> next = calendar.dateByAddingUnit(orv::CalendarUnitDay, days, day);
    if (!next)
        return std::nullopt;
    return calendar.startOfDay(*next);
}

// The nearest match strictly before the date.
std::optional<orv::Date> matchBefore(const orv::Calendar& calendar, const DayPattern& given, orv::Date date)
{
    if (canNeverMatch(given))
        return std::nullopt;
    const DayPattern pattern = withDecemberAsTwelve(given);
    if (!hasExtendedFields(pattern))
        return calendar.nextDate(date, pattern.fields, true);
    std::optional<orv::Date> day = calendar.startOfDay(date);
    for (qint64 i = 0; day && i <= SearchDays; ++i) {
        if (*day < date && matches(calendar, *day, pattern))
            return day;
        day = nextDay(calendar, *day, -1);
    }
    return std::nullopt;
}

// The matches of a pattern with an extended field after `after` and before `lastDay`. Such a field
// allows one day of each year (a day of the year), one day of each month (a day counted from the
// month's end) or seven (the week of a weekday counted from the month's end); each is checked.
void appendExtendedMatches(const orv::Calendar& calendar, const DayPattern& pattern, orv::Date after, orv::Date lastDay,
                           QList<orv::Date>& found)
{
    const orv::DateComponents& f = pattern.fields;
    const bool byYear = isDefined(pattern.dayOfYear);
    const orv::CalendarUnit unit = byYear ? orv::CalendarUnitYear : orv::CalendarUnitMonth;
    std::optional<orv::Calendar::Interval> span = calendar.rangeOfUnit(unit, after);
    while (span && span->start < lastDay) {
        const std::optional<orv::Calendar::Range> days = calendar.rangeOfUnit(orv::CalendarUnitDay, unit, span->start);
        if (!days)
            return;
        qint64 first = 0;
        qint64 count = 1;
        if (byYear) {
            first = pattern.dayOfYear > 0 ? pattern.dayOfYear - 1 : days->length + pattern.dayOfYear;
        } else if (isDefined(f.day) && f.day < 0) {
            first = days->length + f.day;
        } else {
            first = days->length + 7 * f.weekdayOrdinal; // a negative ordinal
            count = 7;
        }
        for (qint64 offset = std::max<qint64>(first, 0); offset < first + count && offset < days->length; ++offset) {
            const std::optional<orv::Date> day = nextDay(calendar, span->start, offset);
            if (day && *day > after && *day < lastDay && matches(calendar, *day, pattern))
                found.append(*day);
        }
        const std::optional<orv::Date> next = calendar.dateByAddingUnit(unit, 1, span->start);
        span = next ? calendar.rangeOfUnit(unit, *next) : std::nullopt;
    }
}

// The days after `after` up to and including the day of `through` that match the pattern; a match
// on the last day is `through` itself (it keeps its time of day).
void appendMatchesWithin(const orv::Calendar& calendar, const DayPattern& given, orv::Date after, orv::Date through,
                         QList<orv::Date>& found)
{
    if (canNeverMatch(given))
        return;
    const DayPattern pattern = withDecemberAsTwelve(given);
    const orv::Date lastDay = calendar.startOfDay(through);
    const bool onLastDay = matches(calendar, through, pattern);
    if (onLastDay)
        found.append(through);
    // Patterns the calendar matches itself are searched for (the search skips months that cannot
    // match); the others are tried on the days their extended field allows.
    if (hasExtendedFields(pattern)) {
        appendExtendedMatches(calendar, pattern, after, lastDay, found);
        return;
    }
    // A search would run on to the pattern's previous match, far beyond a period of a few days.
    if (lastDay.timeIntervalSince(after) <= ShortPeriodDays * 86400.0) {
        for (std::optional<orv::Date> day = nextDay(calendar, lastDay, -1); day && *day > after; day = nextDay(calendar, *day, -1)) {
            if (matches(calendar, *day, pattern))
                found.append(*day);
        }
        return;
    }
    std::optional<orv::Date> match = calendar.nextDate(onLastDay ? lastDay : through, pattern.fields, true);
    for (qint64 i = 0; match && *match > after && i <= SearchDays; ++i) {
        found.append(*match);
        match = calendar.nextDate(*match, pattern.fields, true);
    }
}

// Every date of the period after `after` through `through` that matches one of the patterns,
// each once, in ascending order.
QList<orv::Date> matchesWithin(const orv::Calendar& calendar, const QList<DayPattern>& patterns, orv::Date after, orv::Date through)
{
    QList<orv::Date> found;
    for (const DayPattern& pattern : patterns)
        appendMatchesWithin(calendar, pattern, after, through, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void expand(QList<DayPattern>& patterns, const QList<qint64>& values, const std::function<void(DayPattern&, qint64)>& setField)
{
    QList<DayPattern> expanded;
    for (qint64 value : values) {
        for (DayPattern pattern : std::as_const(patterns)) {
            setField(pattern, value);
            expanded.append(pattern);
        }
    }
    patterns = expanded;
}

qint64 fieldForUnit(const orv::DateComponents& components, qint64 unit)
{
    qint64 value = 0;
    switch (unit) {
    case orv::CalendarUnitYear:
        value = components.year;
        break;
    case orv::CalendarUnitMonth:
        value = components.month;
        break;
    case orv::CalendarUnitDay:
        value = components.day;
        break;
    case orv::CalendarUnitWeekOfYear:
        value = components.weekOfYear;
        break;
    default:
        return 0;
    }
    return value == Undefined ? 0 : value;
}

// The rule's patterns: for each list present, in the order months, weeks of the year, days of the
// year, days of the month, days of the week, every pattern so far is copied once per value.
std::optional<QList<DayPattern>> dayPatterns(const ORVFDateRecurrenceRule& rule)
{
    if (!rule.monthsOfTheYear() && !rule.weeksOfTheYear() && !rule.daysOfTheYear() && !rule.daysOfTheMonth() && !rule.daysOfTheWeek())
        return std::nullopt;
    QList<DayPattern> patterns{DayPattern()};
    if (const auto& monthsOfTheYear = rule.monthsOfTheYear()) {
        const bool quarterly = rule.frequency() == orv::CalendarUnitQuarter;
        const qint64 span = quarterly ? 3 : 12;
        const qint64 groups = quarterly ? 4 : 1;
        QList<qint64> months;
        for (qint64 value : *monthsOfTheYear) {
            for (qint64 group = 0; group < groups; ++group)
                months.append(group * span + value % span);
        }
        // Each month value expands into its groups before the next value.
        expand(patterns, months, [](DayPattern& pattern, qint64 month) {
            checkUndefined(pattern.fields.month, "month");
            pattern.fields.month = month;
        });
    }
    if (const auto& weeksOfTheYear = rule.weeksOfTheYear()) {
        expand(patterns, *weeksOfTheYear, [](DayPattern& pattern, qint64 week) {
            checkUndefined(pattern.fields.weekOfYear, "weekOfYear");
            pattern.fields.weekOfYear = week;
        });
    }
    if (const auto& daysOfTheYear = rule.daysOfTheYear())
        expand(patterns, *daysOfTheYear, [](DayPattern& pattern, qint64 day) { pattern.dayOfYear = day; });
    if (const auto& daysOfTheMonth = rule.daysOfTheMonth()) {
        expand(patterns, *daysOfTheMonth, [](DayPattern& pattern, qint64 day) {
            checkUndefined(pattern.fields.day, "day");
            pattern.fields.day = day;
        });
    }
    if (const auto& daysOfTheWeek = rule.daysOfTheWeek()) {
        QList<DayPattern> expanded;
        const bool weekly = rule.frequency() == orv::CalendarUnitWeekOfYear;
        for (const ORVFDateRecurrenceDayOfWeek& day : *daysOfTheWeek) {
            for (DayPattern pattern : std::as_const(patterns)) {
                pattern.fields.weekday = day.dayOfTheWeek();
                if (day.weekNumber() != 0 && !weekly) {
                    checkUndefined(pattern.fields.weekdayOrdinal, "weekdayOrdinal");
                    pattern.fields.weekdayOrdinal = day.weekNumber();
                }
                expanded.append(pattern);
            }
        }
        patterns = expanded;
    }
    return patterns;
}

} // namespace

// The components have no day-of-the-year field: a day of the year is handed on as the day, and a
// day of the month set on the same pattern replaces it (the check reports the clash).
std::optional<QList<orv::DateComponents>> ORVFDateRecurrenceRule::matchingDateComponenets() const
{
    const std::optional<QList<DayPattern>> patterns = dayPatterns(*this);
    if (!patterns)
        return std::nullopt;
    QList<orv::DateComponents> components;
    for (const DayPattern& pattern : *patterns) {
        orv::DateComponents fields = pattern.fields;
        if (isDefined(pattern.dayOfYear)) {
            if (isDefined(fields.day))
                checkUndefined(pattern.dayOfYear, "day");
            else
                fields.day = pattern.dayOfYear;
        }
        components.append(fields);
    }
    return components;
}

QList<orv::DateComponents> ORVFDateRecurrenceRule::makeDateComponenetsCopy(const QList<orv::DateComponents>& patterns)
{
    // Every field a pattern can hold is copied; the copies share nothing with the originals.
    return QList<orv::DateComponents>(patterns.begin(), patterns.end());
}

orv::Date ORVFDateRecurrenceRule::canonicalReferenceDateForDate(std::optional<orv::Date> date, const orv::Calendar& calendar) const
{
    const orv::Date start = date.value_or(calendar.now());
    const orv::Date day =
        orvfDateByRoundingDateDownToCalendarUnit(calendar, start, orv::CalendarUnitDay).value_or(calendar.startOfDay(start));
    if (!m_absolute || m_interval < 2)
        return day;
    const bool quarterly = m_frequency == orv::CalendarUnitQuarter;
    const auto unit = quarterly ? orv::CalendarUnitMonth : orv::CalendarUnit(m_frequency);
    const qint64 gridLength = quarterly ? 12 * m_interval : m_interval;
    const orv::Date universal = universalAnchorDateInCalendar(calendar);
    const std::optional<orv::Date> anchor = moved(calendar, unit, quarterly ? 12 * (1 - m_interval) : 1 - m_interval, universal);
    const std::optional<QList<DayPattern>> patterns = dayPatterns(*this);
    if (!anchor || !patterns)
        return day; // no earliest match to align to
    std::optional<orv::Date> earliest;
    for (const DayPattern& pattern : *patterns) {
        const std::optional<orv::Date> match = matchBefore(calendar, pattern, *anchor);
        if (match && (!earliest || *match < *earliest))
            earliest = match;
    }
    if (!earliest)
        return day;
    const orv::DateComponents difference = calendar.components(unit | orv::CalendarUnitDay, *earliest, day);
    const qint64 count = quarterly ? 0 : fieldForUnit(difference, m_frequency);
    const qint64 remainder = unit == orv::CalendarUnitDay || difference.day == Undefined ? 0 : difference.day;
    const qint64 shift = gridLength - 1 - gridPosition(count, remainder, gridLength);
    return moved(calendar, unit, shift, day).value_or(day);
}

void ORVFDateRecurrenceRule::enumerateDatesForCalendar(const orv::Calendar& calendar, orv::Date refernceDate,
                                                       const ORVFDateRecurrenceEnd* end, bool backwards, const DateBlock& block) const
{
    if (m_interval < 1)
        return; // a rule without a forward step has no periods
    const std::optional<QList<DayPattern>> patterns = dayPatterns(*this);
    if (patterns && std::all_of(patterns->begin(), patterns->end(), canNeverMatch))
        return;
    const Step step = stepFor(m_frequency);
    const qint64 monthsPerPeriod = m_frequency == orv::CalendarUnitQuarter ? (patterns ? 12 : 3) : step.factor;
    const std::optional<orv::Date> origin = periodOrigin(calendar, refernceDate, m_interval * monthsPerPeriod);
    if (!origin)
        return;
    // Period s ends at the boundary origin + s intervals and spans the one unit before it; without
    // patterns the boundary itself is the date. Going forward the periods from s = 1 on lie after the
    // reference date, going backwards those up to s = 0 at or before it, but an absolute rule's origin
    // can lie up to an interval before the reference date, so period 1 is read in both directions and
    // the reference date itself divides the dates between them.
    const auto boundaryOf = [&](qint64 units) { return moved(calendar, step.unit, units * monthsPerPeriod, *origin); };
    // The calendar repeats itself every 400 years, and so do the periods after as many of them as
    // that cycle holds: a rule without a match in those periods has none in any.
    const qint64 periodsInCycle = periodsInCalendarCycle(m_frequency, m_interval);
    bool matchedOnce = false;
    std::optional<orv::Date> last;
    quint64 delivered = 0;
    bool stop = false;
    for (qint64 k = 0; !stop; ++k) {
        const qint64 s = backwards ? 1 - k : k + 1;
        const std::optional<orv::Date> boundary = boundaryOf(s * m_interval);
        if (!boundary)
            return;
        QList<orv::Date> candidates;
        if (!patterns) {
            candidates.append(*boundary);
        } else {
            const std::optional<orv::Date> periodStart = boundaryOf(s * m_interval - 1);
            if (!periodStart)
                return;
            candidates = matchesWithin(calendar, *patterns, *periodStart, *boundary);
            matchedOnce = matchedOnce || !candidates.isEmpty();
            if (!matchedOnce && k > periodsInCycle)
                return;
        }
        if (backwards)
            std::reverse(candidates.begin(), candidates.end());
        for (const orv::Date& candidate : std::as_const(candidates)) {
            const orv::Date bound = last.value_or(refernceDate);
            const bool fresh = backwards ? (last ? candidate < bound : candidate <= bound) : candidate > bound;
            if (!fresh)
                continue;
            if (end && (stop = end->shouldEndForDate(candidate, delivered, backwards)))
                break;
            block(candidate, delivered, stop);
            ++delivered;
            last = candidate;
            if (stop)
                break;
        }
    }
}

std::optional<orv::Date> ORVFDateRecurrenceRule::periodOrigin(const orv::Calendar& calendar, orv::Date refernceDate,
                                                              qint64 unitsPerPeriod) const
{
    const Step step = stepFor(m_frequency);
    orv::Date origin = m_absolute ? canonicalReferenceDateForDate(refernceDate, calendar) : refernceDate;
    if (m_interval >= 2) {
        const std::optional<orv::Date> shifted = moved(calendar, step.unit, (m_anchorIndex - m_interval) * step.factor, origin);
        if (!shifted)
            return std::nullopt;
        origin = *shifted;
    }
    if (!m_absolute)
        return origin;
    // The canonical date lies at the end of a grid period, up to a whole period after the reference
    // day, and the anchor shift moves back by less than a period: the origin can still come out after
    // the day, where counting periods from it would pass over the occurrence between the day and the
    // origin. The origin is the grid's last boundary at or before the day, so step back whole periods.
    const orv::Date day = calendar.startOfDay(refernceDate);
    for (qint64 periods = 0;; ++periods) {
        const std::optional<orv::Date> candidate = moved(calendar, step.unit, -periods * unitsPerPeriod, origin);
        if (!candidate)
            return std::nullopt;
        if (*candidate <= day)
            return candidate;
    }
}

QList<orv::Date> ORVFDateRecurrenceRule::boundingDatesForReferenceDate(std::optional<orv::Date> date, const orv::Calendar& calendar) const
{
    const orv::Date reference = date.value_or(calendar.now());
    std::optional<orv::Date> previous, next;
    enumerateDatesForCalendar(calendar, reference, nullptr, true, [&](orv::Date found, quint64, bool& stop) {
        previous = found;
        stop = true;
    });
    enumerateDatesForCalendar(calendar, reference, nullptr, false, [&](orv::Date found, quint64, bool& stop) {
        next = found;
        stop = true;
    });
    if (!previous || !next)
        return {};
    return {*previous, *next};
}
