/*
 * Computes the dates of a repeating schedule from a copied rule and a calendar. The searches and
 * the end date walk forward from the start date through step, whose refusal to return a date that
 * is not later is what lets the open-ended walks finish; postsFromDate instead works out its
 * bounds and hands them to the calendar's date series. The free functions after the class put a
 * schedule into words, fill in defaults for its repeat values, and compare or copy schedules by
 * their stored values.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include <QDateTime>

#include <cmath>

// Takes a snapshot: later changes to the schedule do not reach a rule already made from it.
ORVCAccountingScheduleRule ORVCAccountingScheduleRule::of(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    ORVCAccountingScheduleRule rule;
    rule.startDate = schedule.startDate();
    rule.effectiveDateStart = schedule.effectiveDateStart();
    rule.repeatInterval = schedule.repeatInterval();
    rule.repeatMultiplier = schedule.repeatMultiplier();
    rule.numberOfPosts = schedule.numberOfPosts();
    return rule;
}

ORVCAccountingScheduleDates::ORVCAccountingScheduleDates(orv::Calendar calendar, ORVCAccountingScheduleRule rule)
    : m_calendar(std::move(calendar)), m_rule(rule)
{
}

ORVCAccountingScheduleDates ORVCAccountingScheduleDates::of(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    // A schedule without a context still gets its dates, computed with a default-constructed
    // calendar.
    const auto context = accountingContext(schedule);
    return ORVCAccountingScheduleDates(context ? context->contextCalendar() : orv::Calendar(), ORVCAccountingScheduleRule::of(schedule));
}

// A multiplier of zero or less means the series has its start date and no more; every walk asks
// this first, since adding nothing would never get past a date.
bool ORVCAccountingScheduleDates::steps() const
{
    return m_rule.repeatMultiplier > 0;
}

std::optional<orv::Date> ORVCAccountingScheduleDates::step(orv::Date date) const
{
    if (!steps())
        return std::nullopt;
    // Adds to the date passed in, not to the start date, so in a walk each date builds on the one
    // before it.
    const auto next = orvfDateByAddingInterval(m_calendar, m_rule.repeatMultiplier, orv::CalendarUnit(m_rule.repeatInterval), date);
    // A unit the calendar cannot add leaves the date where it is: such a series has no next date.
    if (!next || !(*next > date))
        return std::nullopt;
    return next;
}

std::optional<orv::Date> ORVCAccountingScheduleDates::endDate() const
{
    if (!m_rule.startDate || !m_rule.numberOfPosts)
        return std::nullopt;
    // A series that never steps adds no time at all: multiplier × posts units is nothing.
    if (!steps())
        return m_rule.startDate;
    // Takes one step per post, which lands one step beyond the last post. Monthly from 1 January
    // with 3 posts walks to 1 February, 1 March and 1 April: the posts fall on the first of
    // January, February and March, and the end is 1 April. Zero posts leave the end at the start
    // date.
    orv::Date end = *m_rule.startDate;
    for (qint64 post = 0; post < *m_rule.numberOfPosts; ++post) {
        const auto next = step(end);
        if (!next)
            return end.addingTimeInterval(1); // one post only, and nothing follows it
        end = *next;
    }
    return end;
}

std::optional<orv::Date> ORVCAccountingScheduleDates::firstEventDate(const std::optional<orv::Date>& date, bool orOn) const
{
    // Without a date to search from, or without steps, the start date is the answer and is not
    // compared with the date.
    if (!date || !m_rule.startDate || !steps())
        return m_rule.startDate;
    // With a weekly series from 1 January and the date 8 January, "on or after" stops at 8 January
    // and "after" goes on to 15 January. The number of posts and the effective start play no part
    // here, so the caller has to apply those limits.
    const auto reached = [&](orv::Date candidate) { return orOn ? !(candidate < *date) : candidate > *date; };
    std::optional<orv::Date> candidate = m_rule.startDate;
    while (candidate && !reached(*candidate))
        candidate = step(*candidate);
    return candidate;
}

std::optional<orv::Date> ORVCAccountingScheduleDates::firstEventDateOnOrAfter(const std::optional<orv::Date>& date) const
{
    return firstEventDate(date, true);
}

std::optional<orv::Date> ORVCAccountingScheduleDates::firstEventDateAfter(const std::optional<orv::Date>& date) const
{
    return firstEventDate(date, false);
}

std::optional<QList<orv::Date>> ORVCAccountingScheduleDates::postsFromDate(const std::optional<orv::Date>& from,
                                                                           const std::optional<orv::Date>& to,
                                                                           bool ignoreEffectiveDateStart) const
{
    if (!from || !m_rule.startDate || !steps())
        return std::nullopt;
    // The latest of the requested date, the start and, unless ignored, the effective start wins.
    // From 1 February, with a start of 15 January and an effective start of 1 March, gives 1
    // March.
    orv::Date lower = from->laterDate(*m_rule.startDate);
    if (!ignoreEffectiveDateStart && m_rule.effectiveDateStart)
        lower = lower.laterDate(*m_rule.effectiveDateStart);
    std::optional<orv::Date> upper = to;
    if (const auto end = endDate())
        upper = upper ? upper->earlierDate(*end) : *end;
    // Open at the top with no end either: the posts up to now (never an endless series).
    if (!upper)
        upper = orv::Date::now();
    if (lower > *upper)
        return std::nullopt;
    // The start date is passed beside the lower bound because the rhythm counts from it: monthly
    // from 15 January with a lower bound of 1 March continues on 15 March, not on 1 March.
    return orvfDatesOfEventsRepeatingWithUnit(m_calendar, orv::CalendarUnit(m_rule.repeatInterval), m_rule.repeatMultiplier,
                                              *m_rule.startDate, lower, upper, false);
}

std::optional<orv::Date> ORVCAccountingScheduleDates::nearestEventDateTo(const std::optional<orv::Date>& date,
                                                                         const std::optional<orv::Date>& effectiveEndDate) const
{
    if (!date || !m_rule.startDate || !steps())
        return std::nullopt;
    orv::Date previous = *m_rule.startDate;
    std::optional<orv::Date> next = step(previous);
    // Moves ahead while the following date is still before the effective start, so the comparison
    // below begins one step short of it, or at the start date if that is not earlier.
    while (next && m_rule.effectiveDateStart && *next < *m_rule.effectiveDateStart) {
        previous = *next;
        next = step(previous);
    }
    const auto distance = [&](orv::Date one) { return std::fabs(one.timeIntervalSince(*date)); };
    // Distances shrink up to the nearest date and then grow, so the first step without a gain ends
    // the walk. Weekly from 1 January for 10 January: 9, 2 and 5 days away, so 8 January is
    // returned. A tie keeps the earlier date, and a date on or after the effective end is not
    // taken.
    while (next && distance(previous) > distance(*next) && (!effectiveEndDate || *next < *effectiveEndDate)) {
        previous = *next;
        next = step(previous);
    }
    return previous;
}

QString orvcScheduleRepeatIntervalString(qint64 repeatInterval, qint64 repeatMultiplier)
{
    switch (repeatInterval) {
    case orv::CalendarUnitYear:
    case orv::CalendarUnitMonth:
    case orv::CalendarUnitQuarter:
    case orv::CalendarUnitWeek:
    case orv::CalendarUnitWeekOfMonth:
    case orv::CalendarUnitWeekOfYear:
        break;
    default:
        // Units outside the list, such as days, give an empty string, which callers must be ready
        // for.
        return QString();
    }
    QString name = orvfNameForCalendarUnit(orv::CalendarUnit(repeatInterval), repeatMultiplier != 1);
    // Indexing the first character needs a non-empty name.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString orvcScheduleDescription(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    const qint64 interval = schedule.repeatInterval();
    const qint64 multiplier = schedule.repeatMultiplier();
    // Interval 0 names no unit, so it gets a placeholder instead of a lookup.
    const QString unit =
        interval == 0 ? QStringLiteral("<unknown interval>") : orvfNameForCalendarUnit(orv::CalendarUnit(interval), multiplier != 1);
    const auto start = schedule.startDate();
    const QString posts = schedule.numberOfPosts() ? QStringLiteral(", stop after %1 posts").arg(*schedule.numberOfPosts()) : QString();
    return QStringLiteral("every %1 %2 starting %3%4")
        .arg(multiplier)
        .arg(unit, start ? start->toQDateTime().date().toString(Qt::ISODate) : QStringLiteral("(none)"), posts);
}

qint64 orvcValidatedRepeatInterval(const std::optional<qint64>& interval)
{
    // Only an absent interval becomes a month; a present one passes through unchecked, 0 included.
    return interval.value_or(orv::CalendarUnitMonth);
}

qint64 orvcValidatedRepeatMultiplier(const std::optional<qint64>& multiplier)
{
    // Absent, zero and negative multipliers all become 1, so the result always makes a series that
    // steps: -2 gives 1, 3 stays 3.
    return multiplier && *multiplier > 0 ? *multiplier : 1;
}

namespace {

bool scheduleDatesSameStored(const QVariant& a, const QVariant& b)
{
    // Invalid and null variants both count as absent: two absent values match, an absent and a
    // present one do not.
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return (!a.isValid() || a.isNull()) == (!b.isValid() || b.isNull());
    return a == b;
}

} // namespace

bool orvcIsFunctionallyEquivalentSchedule(const ORVCAccountingScheduledTemplateSelector& schedule,
                                          const ORVCAccountingScheduledTemplateSelector& other)
{
    // The effective start, the reminder flag and the external calendar values are not compared, so
    // schedules differing only in those count as equivalent, although the copy below does carry
    // them over.
    for (const char* key : {"pAccountID", "pRepeatInterval", "pRepeatMultiplier", "pStartDate", "pNumberOfPosts"}) {
        const QString name = QString::fromLatin1(key);
        if (!scheduleDatesSameStored(schedule.valueForKey(name), other.valueForKey(name)))
            return false;
    }
    return true;
}

bool orvcMakeFunctionallyEquivalentSchedule(ORVCAccountingScheduledTemplateSelector& schedule,
                                            const ORVCAccountingScheduledTemplateSelector& other, orv::Error* error)
{
    const auto copyStored = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        return schedule.setValueForKey(other.valueForKey(name), name, error);
    };
    // The chain stops at the first write that fails; values copied before it stay in the schedule,
    // and it is not marked as modified.
    const bool copied = copyStored("pAccountID") && schedule.setStartDate(other.startDate(), error)
        && schedule.setEffectiveDateStart(other.effectiveDateStart(), error) && copyStored("pHasReminderNotification")
        && schedule.setNumberOfPosts(other.numberOfPosts(), error) && schedule.setRepeatInterval(other.repeatInterval(), error)
        && schedule.setRepeatMultiplier(other.repeatMultiplier(), error) && copyStored("pExternalCalendarEventID")
        && copyStored("pExternalCalendarNextDate");
    if (copied)
        schedule.markAsModified();
    return copied;
}
