// Turning a recurrence rule into dates: the rule's lists become date patterns, and each period's
// dates are the patterns' nearest matches at or before the period's boundary.

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <algorithm>

namespace {

constexpr qint64 Undefined = orv::DateComponents::Undefined;
// The Gregorian calendar repeats every 400 years, so a day pattern without a match in 401 years has none.
constexpr qint64 SearchDays = 401 * 366;

// A field about to be set is defined already (days of the year together with days of the month):
// the check fails and the later list's value wins.
void checkUndefined(qint64 field, const char* name)
{
    if (field != Undefined)
        ORVFLogLine(QStringLiteral("Condition Failed: dateComponenet.%1 == NSDateComponentUndefined NSDateComponents %1 should not be defined yet")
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

std::optional<orv::Date> moved(const orv::Calendar& calendar, orv::CalendarUnit unit, qint64 value, orv::Date date)
{
    if (value == 0)
        return date;
    return calendar.dateByAddingUnit(unit, value, date);
}

// Month 0 stands for December, a negative day counts from the month's last day and a negative
// weekday ordinal from the month's last such weekday; the calendar matches none of these itself.
bool hasExtendedFields(const orv::DateComponents& pattern)
{
    return pattern.month == 0 || (pattern.day != Undefined && pattern.day < 0)
        || (pattern.weekdayOrdinal != Undefined && pattern.weekdayOrdinal < 0);
}

bool matches(const orv::Calendar& calendar, orv::Date date, const orv::DateComponents& pattern)
{
    orv::DateComponents plain = pattern;
    if (plain.month == 0)
        plain.month = 12;
    const qint64 dayFromEnd = plain.day != Undefined && plain.day < 0 ? -plain.day : 0;
    const qint64 ordinalFromEnd = plain.weekdayOrdinal != Undefined && plain.weekdayOrdinal < 0 ? -plain.weekdayOrdinal : 0;
    if (dayFromEnd)
        plain.day = Undefined;
    if (ordinalFromEnd)
        plain.weekdayOrdinal = Undefined;
    if (!calendar.date(date, plain))
        return false;
    if (!dayFromEnd && !ordinalFromEnd)
        return true;
    const std::optional<orv::Calendar::Range> days = calendar.rangeOfUnit(orv::CalendarUnitDay, orv::CalendarUnitMonth, date);
    if (!days)
        return false;
    const qint64 daysLeft = days->location + days->length - 1 - calendar.component(orv::CalendarUnitDay, date);
    if (dayFromEnd && daysLeft != dayFromEnd - 1)
        return false;
    return !ordinalFromEnd || daysLeft / 7 + 1 == ordinalFromEnd;
}

// The nearest match strictly before the date.
std::optional<orv::Date> matchBefore(const orv::Calendar& calendar, const orv::DateComponents& pattern, orv::Date date)
{
    if (!hasExtendedFields(pattern))
        return calendar.nextDate(date, pattern, true);
    if ((pattern.day != Undefined && pattern.day < -31) || (pattern.weekdayOrdinal != Undefined && pattern.weekdayOrdinal < -5))
        return std::nullopt;
    orv::Date day = calendar.startOfDay(date);
    for (qint64 i = 0; i <= SearchDays; ++i) {
        if (day < date && matches(calendar, day, pattern))
            return day;
        const std::optional<orv::Date> previous = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, day);
        if (!previous)
            return std::nullopt;
        day = calendar.startOfDay(*previous);
    }
    return std::nullopt;
}

void expand(QList<orv::DateComponents>& patterns, const QList<qint64>& values,
            const std::function<void(orv::DateComponents&, qint64)>& setField)
{
    QList<orv::DateComponents> expanded;
    for (qint64 value : values) {
        for (orv::DateComponents pattern : std::as_const(patterns)) {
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
    case orv::CalendarUnitYear: value = components.year; break;
    case orv::CalendarUnitMonth: value = components.month; break;
    case orv::CalendarUnitDay: value = components.day; break;
    case orv::CalendarUnitWeekOfYear: value = components.weekOfYear; break;
    default: return 0;
    }
    return value == Undefined ? 0 : value;
}

} // namespace

std::optional<QList<orv::DateComponents>> ORVFDateRecurrenceRule::matchingDateComponenets() const
{
    if (!m_monthsOfTheYear && !m_weeksOfTheYear && !m_daysOfTheYear && !m_daysOfTheMonth && !m_daysOfTheWeek)
        return std::nullopt;
    QList<orv::DateComponents> patterns{orv::DateComponents()};
    if (m_monthsOfTheYear) {
        const bool quarterly = m_frequency == orv::CalendarUnitQuarter;
        const qint64 span = quarterly ? 3 : 12;
        const qint64 groups = quarterly ? 4 : 1;
        QList<qint64> months;
        for (qint64 value : *m_monthsOfTheYear) {
            for (qint64 group = 0; group < groups; ++group)
                months.append(group * span + value % span);
        }
        // Each month value expands into its groups before the next value.
        expand(patterns, months, [](orv::DateComponents& pattern, qint64 month) {
            checkUndefined(pattern.month, "month");
            pattern.month = month;
        });
    }
    if (m_weeksOfTheYear) {
        expand(patterns, *m_weeksOfTheYear, [](orv::DateComponents& pattern, qint64 week) {
            checkUndefined(pattern.weekOfYear, "weekOfYear");
            pattern.weekOfYear = week;
        });
    }
    const auto setDay = [](orv::DateComponents& pattern, qint64 day) {
        checkUndefined(pattern.day, "day");
        pattern.day = day;
    };
    if (m_daysOfTheYear)
        expand(patterns, *m_daysOfTheYear, setDay);
    if (m_daysOfTheMonth)
        expand(patterns, *m_daysOfTheMonth, setDay);
    if (m_daysOfTheWeek) {
        QList<orv::DateComponents> expanded;
        const bool weekly = m_frequency == orv::CalendarUnitWeekOfYear;
        for (const ORVFDateRecurrenceDayOfWeek& day : *m_daysOfTheWeek) {
            for (orv::DateComponents pattern : std::as_const(patterns)) {
                pattern.weekday = day.dayOfTheWeek();
                if (day.weekNumber() != 0 && !weekly) {
                    checkUndefined(pattern.weekdayOrdinal, "weekdayOrdinal");
                    pattern.weekdayOrdinal = day.weekNumber();
                }
                expanded.append(pattern);
            }
        }
        patterns = expanded;
    }
    return patterns;
}

QList<orv::DateComponents> ORVFDateRecurrenceRule::makeDateComponenetsCopy(const QList<orv::DateComponents>& patterns)
{
    // Every field a pattern can hold is copied; the copies share nothing with the originals.
    return QList<orv::DateComponents>(patterns.begin(), patterns.end());
}

orv::Date ORVFDateRecurrenceRule::canonicalReferenceDateForDate(std::optional<orv::Date> date,
                                                                const orv::Calendar& calendar) const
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
    const std::optional<orv::Date> anchor =
        moved(calendar, unit, quarterly ? 12 * (1 - m_interval) : 1 - m_interval, universal);
    const std::optional<QList<orv::DateComponents>> patterns = matchingDateComponenets();
    if (!anchor || !patterns)
        return day; // no earliest match to align to
    std::optional<orv::Date> earliest;
    for (const orv::DateComponents& pattern : *patterns) {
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
                                                       const ORVFDateRecurrenceEnd* end, bool backwards,
                                                       const DateBlock& block) const
{
    if (m_interval < 1)
        return; // a rule without a forward step has no periods
    const std::optional<QList<orv::DateComponents>> patterns = matchingDateComponenets();
    const Step step = stepFor(m_frequency);
    const qint64 monthsPerPeriod = m_frequency == orv::CalendarUnitQuarter ? (patterns ? 12 : 3) : step.factor;
    const std::optional<orv::Date> origin = periodOrigin(calendar, refernceDate, m_interval * monthsPerPeriod);
    if (!origin)
        return;
    const orv::Date reference = *origin;
    // Each date is delivered once, in order and beyond the reference date (at or before it going
    // backwards), although a pattern without a match in a period repeats its earlier match.
    std::optional<orv::Date> last;
    quint64 delivered = 0;
    bool stop = false;
    for (qint64 k = 0; !stop; ++k) {
        const qint64 s = backwards ? -k : k + 1;
        const std::optional<orv::Date> boundary = moved(calendar, step.unit, s * m_interval * monthsPerPeriod, reference);
        if (!boundary)
            return;
        QList<orv::Date> candidates;
        if (!patterns) {
            candidates.append(*boundary);
        } else {
            for (const orv::DateComponents& pattern : *patterns) {
                if (matches(calendar, *boundary, pattern))
                    candidates.append(*boundary);
                else if (const std::optional<orv::Date> match = matchBefore(calendar, pattern, *boundary))
                    candidates.append(*match);
            }
        }
        if (candidates.isEmpty())
            return;
        std::sort(candidates.begin(), candidates.end(),
                  [backwards](orv::Date a, orv::Date b) { return backwards ? a > b : a < b; });
        for (const orv::Date& candidate : std::as_const(candidates)) {
            const orv::Date bound = last.value_or(reference);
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

QList<orv::Date> ORVFDateRecurrenceRule::boundingDatesForReferenceDate(std::optional<orv::Date> date,
                                                                       const orv::Calendar& calendar) const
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
