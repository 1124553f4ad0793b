/*
 * Works out the events of a recurring transaction from its schedules and keeps track of which are
 * still due. Schedules with the same effective start form a version, which lasts until the next
 * distinct start. Progress is two values stored on the recurring transaction: the first
 * unprocessed date, from which the regular series is due, and an archive of missed events that
 * were passed over. The queries compute their answers from these afresh, while changes of progress
 * go through setFirstUnprocessedEventDate, which moves events between series and archive.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString recurringEventsArchiveKey = QStringLiteral("pUnprocessedEvents");

bool recurringEventsDiffer(const std::optional<orv::Date>& a, const std::optional<orv::Date>& b)
{
    return a.has_value() != b.has_value() || (a && *a != *b);
}

} // namespace

// The recurring transaction must not be null, as the methods use it without a check.
ORVCAccountingRecurringEvents::ORVCAccountingRecurringEvents(std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction)
    : m_recurring(std::move(recurringTransaction))
{
}

// The order affects results too: firstScheduledEventAfterDate gives a tie to the schedule that
// comes last here, which is the one created latest.
QList<ORVCAccountingRecurringEvents::ScheduleRef> ORVCAccountingRecurringEvents::schedules(const QList<ScheduleRef>& excluding) const
{
    auto list = m_recurring->scheduledTemplateSelectors();
    list.removeIf([&](const ScheduleRef& one) { return excluding.contains(one); });
    // A stable order (creation, then id) so that every walk over the schedules is repeatable.
    std::stable_sort(list.begin(), list.end(), [](const ScheduleRef& a, const ScheduleRef& b) {
        const auto ca = a->creationTime().value_or(orv::Date());
        const auto cb = b->creationTime().value_or(orv::Date());
        return ca != cb ? ca < cb : a->uniqueID() < b->uniqueID();
    });
    return list;
}

// ---- Stored values ----

std::optional<ORVCAccountingScheduledEvents> ORVCAccountingRecurringEvents::unprocessedEvents(orv::Error* error) const
{
    // Nullopt means that the archive could not be read. The methods that move the progress stop on
    // it before they write, so an unreadable archive is not replaced by a partial one.
    return orvcUnarchivedScheduledEvents(m_recurring->valueForKey(recurringEventsArchiveKey).toByteArray(), error);
}

bool ORVCAccountingRecurringEvents::setUnprocessedEvents(const Events& events, orv::Error* error)
{
    // Compared as sets, so the same events in another order cause no write. This read passes no
    // error on, and if it fails the new events are simply written.
    if (const auto current = unprocessedEvents())
        if (QSet<Event>(current->begin(), current->end()) == QSet<Event>(events.begin(), events.end()))
            return true;
    QVariant archive;
    // An empty list is stored as a null value. For a list with events, empty data can only mean
    // that archiving failed.
    if (!events.isEmpty()) {
        const QByteArray data = orvcArchivedScheduledEvents(events, error);
        if (data.isEmpty())
            return false;
        archive = data;
    }
    return m_recurring->setValueForKey(archive, recurringEventsArchiveKey, error);
}

bool ORVCAccountingRecurringEvents::setPriority(qint64 priority, orv::Error* error)
{
    return m_recurring->setValueForKey(priority, QStringLiteral("pPriority"), error);
}

// ---- Versions ----

QMap<orv::Date, orv::Date> ORVCAccountingRecurringEvents::effectiveEndDates() const
{
    return effectiveEndDates(schedules());
}

// Maps each effective start to the next distinct one, which is the first date no longer in the
// version. Starts of 1 January (twice), 1 April and 1 September give January to April and April to
// September. The last start has no entry, and callers read that as a version without end.
QMap<orv::Date, orv::Date> ORVCAccountingRecurringEvents::effectiveEndDates(const QList<ScheduleRef>& list) const
{
    QList<orv::Date> starts;
    for (const auto& schedule : list)
        if (const auto start = schedule->effectiveDateStart())
            starts.append(*start);
    std::sort(starts.begin(), starts.end());
    QMap<orv::Date, orv::Date> ends;
    for (qsizetype i = 1; i < starts.size(); ++i)
        if (starts[i - 1] != starts[i])
            ends.insert(starts[i - 1], starts[i]);
    return ends;
}

// Null for a schedule in the last version and for one without an effective start.
std::optional<orv::Date>
ORVCAccountingRecurringEvents::effectiveEndDateForSchedule(const ORVCAccountingScheduledTemplateSelector& schedule) const
{
    const auto start = schedule.effectiveDateStart();
    const auto ends = effectiveEndDates();
    if (!start || !ends.contains(*start))
        return std::nullopt;
    return ends.value(*start);
}

std::optional<orv::Date> ORVCAccountingRecurringEvents::earliestEffectiveDateStart() const
{
    std::optional<orv::Date> earliest;
    for (const auto& schedule : schedules())
        if (const auto start = schedule->effectiveDateStart(); start && (!earliest || *start < *earliest))
            earliest = start;
    return earliest;
}

// The schedules of the one version that contains the date, its start included and its end not.
// With versions from 1 January and 1 April, 1 April belongs to the second alone. The excluded
// schedules are left out of the result but still count for where versions begin and end.
QList<ORVCAccountingRecurringEvents::ScheduleRef>
ORVCAccountingRecurringEvents::schedulesOnEffectiveDate(const std::optional<orv::Date>& date, const QList<ScheduleRef>& excluding) const
{
    if (!date)
        return {};
    orv::Date raised = *date;
    // The first version also answers for the time before it: a date in December before a first
    // start on 1 January is treated as 1 January.
    if (const auto earliest = earliestEffectiveDateStart(); earliest && raised < *earliest)
        raised = *earliest;
    const auto ends = effectiveEndDates();
    QList<ScheduleRef> found;
    for (const auto& schedule : schedules()) {
        if (excluding.contains(schedule))
            continue;
        const auto start = schedule->effectiveDateStart();
        if (!start || *start > raised)
            continue;
        if (ends.contains(*start) && !(ends.value(*start) > raised))
            continue;
        found.append(schedule);
    }
    return found;
}

// Templates in the order of their versions. Only neighbouring repeats are merged, so a template
// that comes back after another one is listed twice: A, A, B, A gives A, B, A.
QList<ORVCAccountingRecurringEvents::TemplateRef> ORVCAccountingRecurringEvents::allTransactionTemplates() const
{
    auto ordered = schedules();
    std::stable_sort(ordered.begin(), ordered.end(), [](const ScheduleRef& a, const ScheduleRef& b) {
        return a->effectiveDateStart().value_or(orv::Date::distantPast()) < b->effectiveDateStart().value_or(orv::Date::distantPast());
    });
    QList<TemplateRef> templates;
    for (const auto& schedule : ordered)
        if (const auto one = schedule->transactionTemplate(); one && (templates.isEmpty() || templates.last() != one))
            templates.append(one);
    return templates;
}

// ---- Events ----

ORVCAccountingScheduledEvents ORVCAccountingRecurringEvents::regularEvents(const ORVCAccountingScheduledTemplateSelector& schedule,
                                                                           const std::optional<orv::Date>& from,
                                                                           const std::optional<orv::Date>& to,
                                                                           const QMap<orv::Date, orv::Date>& ends,
                                                                           const std::optional<orv::Date>& earliest) const
{
    const auto start = schedule.effectiveDateStart();
    std::optional<orv::Date> upper = to;
    // The series is cut at the end of its version, because from that date on the next version
    // produces the events. The ends come from the caller, so one walk computes them once and
    // lastDealtWithEventDate can pass those of a reduced list.
    if (start && ends.contains(*start))
        upper = upper ? upper->earlierDate(ends.value(*start)) : ends.value(*start);
    // Tells the date computation that no version comes before this one.
    const bool earliestVersion = start && earliest && *start == *earliest;
    Events events;
    if (const auto dates = ORVCAccountingScheduleDates::of(schedule).postsFromDate(from, upper, earliestVersion))
        for (const auto& date : *dates)
            events.append(Event(schedule.uniqueID(), date, m_recurring->priority()));
    return events;
}

// Every event the versions produce in the range, processed or not. The archive and the first
// unprocessed date play no part here.
ORVCAccountingScheduledEvents ORVCAccountingRecurringEvents::allScheduledEventsFromDate(const std::optional<orv::Date>& from,
                                                                                        const std::optional<orv::Date>& to) const
{
    const auto ends = effectiveEndDates();
    const auto earliest = earliestEffectiveDateStart();
    Events events;
    for (const auto& schedule : schedules())
        events += regularEvents(*schedule, from, to, ends, earliest);
    orvcSortScheduledEvents(events);
    return events;
}

std::optional<ORVCAccountingScheduledEvent>
ORVCAccountingRecurringEvents::firstScheduledEventOnOrAfterDate(const std::optional<orv::Date>& date) const
{
    return firstScheduledEventAfterDate(date, true);
}

std::optional<ORVCAccountingScheduledEvent>
ORVCAccountingRecurringEvents::firstScheduledEventAfterDate(const std::optional<orv::Date>& date) const
{
    return firstScheduledEventAfterDate(date, false);
}

// Asks the version in force on the date first and moves on to the next version when this one has
// nothing before its end. For a version that ends on 1 April with a monthly event on the 10th, a
// search after 20 March finds 10 April, which is too late for it, so the version from 1 April is
// asked. Null without a date or when the last version has no further event.
std::optional<ORVCAccountingScheduledEvent>
ORVCAccountingRecurringEvents::firstScheduledEventAfterDate(const std::optional<orv::Date>& date, bool orOn) const
{
    if (!date)
        return std::nullopt;
    const auto ends = effectiveEndDates();
    auto inForce = schedulesOnEffectiveDate(date);
    QSet<orv::Date> visitedVersions;
    while (!inForce.isEmpty()) {
        ScheduleRef chosen;
        std::optional<orv::Date> best;
        for (const auto& schedule : inForce) {
            const auto dates = ORVCAccountingScheduleDates::of(*schedule);
            const auto candidate = orOn ? dates.firstEventDateOnOrAfter(date) : dates.firstEventDateAfter(date);
            if (!candidate)
                continue;
            // The schedule's own end is exclusive: a candidate on that date is no event any more.
            if (const auto end = dates.endDate(); end && !(*candidate < *end))
                continue;
            if (!best || !(*best < *candidate)) { // the schedule examined last wins a tie
                best = candidate;
                chosen = schedule;
            }
        }
        // A version whose schedules ended before the version did hands over to the next one.
        const auto start = (chosen ? chosen : inForce.first())->effectiveDateStart();
        // Versions do not overlap, so all schedules in force share one effective start, and any of
        // them can tell where the version ends.
        const bool versionEnds = start && ends.contains(*start);
        if (!best && !versionEnds)
            return std::nullopt;
        // A date on or after the version's end is dropped even though the schedule could produce
        // it.
        if (best && (!versionEnds || *best < ends.value(*start)))
            return Event(chosen->uniqueID(), *best, m_recurring->priority());
        const orv::Date versionEnd = ends.value(*start);
        // Ends the walk should the same version end ever come up twice.
        if (visitedVersions.contains(versionEnd))
            return std::nullopt;
        visitedVersions.insert(versionEnd);
        inForce = schedulesOnEffectiveDate(versionEnd);
    }
    return std::nullopt;
}

// Looks both ways in time: for the 10th, an event on the 8th beats one on the 13th. Unlike the
// searches above, it walks all schedules and not just the version in force.
std::optional<ORVCAccountingScheduledEvent>
ORVCAccountingRecurringEvents::nearestScheduledEventToDate(const std::optional<orv::Date>& date) const
{
    if (!date)
        return std::nullopt;
    std::optional<Event> nearest;
    double bestDistance = 0;
    for (const auto& schedule : schedules()) {
        // Bounded by the version's end and by the schedule's own end after its posts: a date on or
        // after either is no event.
        const auto dates = ORVCAccountingScheduleDates::of(*schedule);
        std::optional<orv::Date> bound = effectiveEndDateForSchedule(*schedule);
        if (const auto ownEnd = dates.endDate())
            bound = bound ? bound->earlierDate(*ownEnd) : *ownEnd;
        const auto found = dates.nearestEventDateTo(date, bound);
        if (!found || (bound && !(*found < *bound)))
            continue;
        const double distance = std::fabs(found->timeIntervalSince(*date));
        // With equal distances the schedule walked first keeps its event, the opposite of the tie
        // rule in firstScheduledEventAfterDate.
        if (!nearest || distance < bestDistance) {
            nearest = Event(schedule->uniqueID(), *found, m_recurring->priority());
            bestDistance = distance;
        }
    }
    return nearest;
}

// Joins two sources: the archived events within the range, and the regular series from the first
// unprocessed date on. Both ranges include the lower date and exclude `to`. With neither date
// given, the archive is taken whole.
std::optional<ORVCAccountingScheduledEvents>
ORVCAccountingRecurringEvents::unprocessedScheduledEventsFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                                                  orv::Error* error) const
{
    const auto first = m_recurring->firstUnprocessedEventDate();
    std::optional<orv::Date> lower = from;
    if (!lower && to) {
        const auto context = accountingContext(*m_recurring);
        lower = orvfDateByAddingInterval(context ? context->contextCalendar() : orv::Calendar(), -2, orv::CalendarUnitYear, to);
    }
    const auto archived = unprocessedEvents(error);
    if (!archived)
        return std::nullopt;
    Events events;
    for (const auto& event : *archived)
        if ((!lower || !(event.date() < *lower)) && (!to || event.date() < *to))
            events.append(event);
    // Without a first unprocessed date nothing regular is due; missed events still are.
    if (first) {
        // Regular events before the first unprocessed date are either done or in the archive, so
        // the series must not start earlier or they would be due again. With a lower date of 1
        // March and a first unprocessed date of 10 May, March to 9 May comes from the archive
        // alone.
        const orv::Date regularFrom = lower ? lower->laterDate(*first) : *first;
        const auto ends = effectiveEndDates();
        const auto earliest = earliestEffectiveDateStart();
        for (const auto& schedule : schedules())
            events += regularEvents(*schedule, regularFrom, to, ends, earliest);
    }
    orvcSortScheduledEvents(events);
    return events;
}

// Archived events are looked at first and win over the series, since they were passed over before
// the first unprocessed date. Only when none of them is on or after the given date is the series
// asked, from the later of the two dates.
std::optional<ORVCAccountingScheduledEvent>
ORVCAccountingRecurringEvents::firstUnprocessedEventOnOrAfterDate(const std::optional<orv::Date>& date, orv::Error* error) const
{
    const auto first = m_recurring->firstUnprocessedEventDate();
    const auto archived = unprocessedEvents(error);
    if (!archived)
        return std::nullopt;
    std::optional<Event> earliest;
    for (const auto& event : *archived)
        if ((!date || !(event.date() < *date)) && (!earliest || event.date() < earliest->date()))
            earliest = event;
    // Without a first unprocessed date the series counts as finished, so only the archive can give
    // an event.
    if (earliest || !first)
        return earliest;
    return firstScheduledEventOnOrAfterDate(date ? first->laterDate(*date) : *first);
}

// Starts at the first unprocessed date and so leaves out missed events before it. With a missed
// event on 10 April and a first unprocessed date of 10 May, this gives 10 May, where
// firstDueEventDate gives 10 April.
std::optional<orv::Date> ORVCAccountingRecurringEvents::nextUnprocessedEventDate() const
{
    const auto event = firstUnprocessedEventOnOrAfterDate(m_recurring->firstUnprocessedEventDate());
    return event ? std::optional<orv::Date>(event->date()) : std::nullopt;
}

// Without a lower date, so missed events come first. An archive that cannot be read also gives
// null here, as no error is handed out.
std::optional<orv::Date> ORVCAccountingRecurringEvents::firstDueEventDate() const
{
    const auto event = firstUnprocessedEventOnOrAfterDate(std::nullopt);
    return event ? std::optional<orv::Date>(event->date()) : std::nullopt;
}

// A series that has ended still counts as active while an unprocessed event remains from the first
// unprocessed date on, or anywhere in the archive if there is no such date.
bool ORVCAccountingRecurringEvents::isActiveOnDate(const std::optional<orv::Date>& date) const
{
    return firstScheduledEventOnOrAfterDate(date).has_value()
        || firstUnprocessedEventOnOrAfterDate(m_recurring->firstUnprocessedEventDate()).has_value();
}

ORVCAccountingRecurringEvents::ScheduleRef
ORVCAccountingRecurringEvents::activeScheduledTemplateSelectorForDate(const std::optional<orv::Date>& date) const
{
    // Three attempts, from the most to the least specific: the series from the date on, the
    // unprocessed events from the date on, and then those from the first unprocessed date. The
    // last two still find a schedule when the series itself has no more events.
    auto event = firstScheduledEventOnOrAfterDate(date);
    if (!event)
        event = firstUnprocessedEventOnOrAfterDate(date);
    if (!event)
        event = firstUnprocessedEventOnOrAfterDate(m_recurring->firstUnprocessedEventDate());
    return event ? scheduleForId(event->scheduleID()) : nullptr;
}

ORVCAccountingRecurringEvents::TemplateRef
ORVCAccountingRecurringEvents::activeTransactionTemplateForDate(const std::optional<orv::Date>& date) const
{
    const auto schedule = activeScheduledTemplateSelectorForDate(date);
    return schedule ? schedule->transactionTemplate() : nullptr;
}

// ---- Progress ----

ORVCAccountingRecurringEvents::ScheduleRef ORVCAccountingRecurringEvents::scheduleForId(const QString& uniqueId) const
{
    for (const auto& schedule : m_recurring->scheduledTemplateSelectors())
        if (schedule->uniqueID() == uniqueId)
            return schedule;
    // An event can name a schedule that is not attached to this recurring transaction, so the
    // extension is asked as well.
    const auto context = accountingContext(*m_recurring);
    const auto extension = context ? templateContextExtension(*context) : nullptr;
    return extension ? extension->scheduledTemplateSelectorForId(uniqueId) : nullptr;
}

void ORVCAccountingRecurringEvents::markScheduleModified(const QString& uniqueId) const
{
    if (const auto schedule = scheduleForId(uniqueId))
        schedule->markAsModified();
}

// Moves the border between missed and regular events and keeps the archive in step with it.
// Forward, the regular events that are passed over go into the archive; backward, archived events
// from the new date on leave it, because the series produces them again. Schedules whose events
// move are marked as modified.
bool ORVCAccountingRecurringEvents::setFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    const auto current = unprocessedEvents(error);
    if (!current)
        return false;
    const auto stored = m_recurring->firstUnprocessedEventDate();
    const auto next = firstScheduledEventOnOrAfterDate(date);
    // The date snaps to the next event: with monthly events on the 10th, 25 May becomes 10 June.
    // If the series has no later event, the given date is kept.
    const std::optional<orv::Date> target = next ? std::optional<orv::Date>(next->date()) : date;
    Events missed;
    if (target && (!stored || *target > *stored)) {
        // Moving from 10 March to 10 June archives 10 March, 10 April and 10 May; the target
        // itself stays regular. Without a stored date there is no range to pass over, and only the
        // events already archived are carried on.
        if (stored) {
            const auto ends = effectiveEndDates();
            const auto earliest = earliestEffectiveDateStart();
            for (const auto& schedule : schedules())
                for (const auto& event : regularEvents(*schedule, stored, target, ends, earliest)) {
                    missed.append(event);
                    schedule->markAsModified();
                }
        }
        const QSet<Event> currentSet(current->begin(), current->end());
        ORVFSoftAssert(!QSet<Event>(missed.begin(), missed.end()).intersects(currentSet), "These sets shouldn't intersect");
        for (const auto& event : *current)
            if (!missed.contains(event))
                missed.append(event);
    } else if (target && stored && *target < *stored) {
        // Going back from 10 June to 10 April keeps a missed 10 March and drops 10 April and 10
        // May from the archive. If they stayed, they would be due twice.
        for (const auto& event : *current) {
            if (event.date() < *target)
                missed.append(event);
            else
                markScheduleModified(event.scheduleID());
        }
    } else {
        // The date stays, or the series has no further event: what is archived stays missed (as
        // first described it was dropped), and the events still due from the stored date to the
        // end of the series are passed over into the archive rather than lost.
        missed = *current;
        // Only a call without a date gets here with no target, since a given date is kept even
        // when no event follows it.
        if (!target && stored) {
            const auto ends = effectiveEndDates();
            const auto earliest = earliestEffectiveDateStart();
            for (const auto& schedule : schedules()) {
                std::optional<orv::Date> bound = ORVCAccountingScheduleDates::of(*schedule).endDate();
                // The series ends with its version or with the schedule's own end, whichever comes
                // first.
                if (const auto start = schedule->effectiveDateStart(); start && ends.contains(*start))
                    bound = bound ? bound->earlierDate(ends.value(*start)) : ends.value(*start);
                if (!bound)
                    continue; // a series without end is never passed over as a whole
                for (const auto& event : regularEvents(*schedule, stored, bound, ends, earliest))
                    if (!missed.contains(event)) {
                        missed.append(event);
                        schedule->markAsModified();
                    }
            }
        }
    }
    if (!m_recurring->setPFirstUnprocessedEventDate(target, error) || !setUnprocessedEvents(missed, error))
        return false;
    m_recurring->markAsModified();
    return true;
}

// Takes one event off what is due. If it lies on or after the first unprocessed date, that date
// first moves behind it, which archives the event together with those before it; then the event
// alone is removed. With a first date of 10 March, processing 10 April moves the date to 10 May
// and leaves 10 March as missed.
bool ORVCAccountingRecurringEvents::processScheduledEvent(const Event& event, orv::Error* error)
{
    // Checked before anything is marked or moved, so a failed read changes nothing.
    if (!unprocessedEvents(error))
        return false;
    markScheduleModified(event.scheduleID());
    if (const auto first = m_recurring->firstUnprocessedEventDate(); first && !(event.date() < *first)) {
        // Strictly after the event's date. An event of another schedule on the same date is
        // therefore archived too and stays due.
        const auto next = firstScheduledEventAfterDate(event.date());
        if (!setFirstUnprocessedEventDate(next ? std::optional<orv::Date>(next->date()) : std::nullopt, error))
            return false;
    }
    // Read again because the move above may have rewritten the archive.
    auto archived = unprocessedEvents(error);
    if (!archived)
        return false;
    archived->removeAll(event);
    if (!setUnprocessedEvents(*archived, error))
        return false;
    m_recurring->markAsModified();
    return true;
}

// Brings the stored progress back in line after schedules or versions have changed: archived
// events that no longer fit are dropped, then the first unprocessed date is put on an event of the
// series again.
bool ORVCAccountingRecurringEvents::validateAllUnprocessedEvents(orv::Error* error)
{
    const auto archived = unprocessedEvents(error);
    if (!archived)
        return false;
    const auto ends = effectiveEndDates();
    // Only the attached schedules count here, without the wider search of scheduleForId, so events
    // of a detached schedule are dropped.
    const auto own = m_recurring->scheduledTemplateSelectors();
    Events kept;
    for (const auto& event : *archived) {
        for (const auto& schedule : own) {
            if (schedule->uniqueID() != event.scheduleID())
                continue;
            const auto start = schedule->effectiveDateStart();
            // With a version from 1 April to 1 September, an archived event on 20 March or on 1
            // September is dropped, one on 1 April is kept.
            const bool inVersion = start && !(event.date() < *start) && (!ends.contains(*start) || event.date() < ends.value(*start));
            if (inVersion)
                kept.append(event);
            break;
        }
    }
    if (!setUnprocessedEvents(kept, error))
        return false;
    const auto first = m_recurring->firstUnprocessedEventDate();
    const auto anchor = firstScheduledEventOnOrAfterDate(first);
    const std::optional<orv::Date> anchorDate = anchor ? std::optional<orv::Date>(anchor->date()) : std::nullopt;
    if (recurringEventsDiffer(anchorDate, first))
        return setFirstUnprocessedEventDate(first, error);
    return true;
}

// The date of the last regular event before the first unprocessed date, whether it was posted or
// missed: monthly on the 10th with a first date of 10 May gives 10 April. Versions are worked out
// from the remaining schedules only, as if the excluded ones did not exist.
std::optional<orv::Date> ORVCAccountingRecurringEvents::lastDealtWithEventDate(const QList<ScheduleRef>& excluding) const
{
    const auto list = schedules(excluding);
    const auto ends = effectiveEndDates(list);
    std::optional<orv::Date> stored = m_recurring->firstUnprocessedEventDate();
    if (!stored) {
        // A finished series: every event it produced was dealt with. One without an end in its
        // last version never finished; nothing of it counts as dealt with.
        for (const auto& schedule : list) {
            const auto start = schedule->effectiveDateStart();
            // A version that is followed by another ends there; the last one ends with the
            // schedule's own end. The latest of these ends then stands in for the first
            // unprocessed date.
            const auto end = start && ends.contains(*start) ? std::optional<orv::Date>(ends.value(*start))
                                                            : ORVCAccountingScheduleDates::of(*schedule).endDate();
            if (!end)
                return std::nullopt;
            if (!stored || *end > *stored)
                stored = end;
        }
        if (!stored)
            return std::nullopt;
    }
    std::optional<orv::Date> earliest;
    for (const auto& schedule : list)
        if (const auto start = schedule->effectiveDateStart(); start && (!earliest || *start < *earliest))
            earliest = start;
    std::optional<orv::Date> last;
    for (const auto& schedule : list)
        for (const auto& event : regularEvents(*schedule, orv::Date::distantPast(), stored, ends, earliest))
            if (!last || event.date() > *last)
                last = event.date();
    return last;
}

// Keeps a new first unprocessed date from falling back onto events already dealt with. If the last
// of them was on 10 April, a candidate of 5 April is replaced by the first event after 10 April; a
// later candidate is kept as it is.
std::optional<orv::Date> ORVCAccountingRecurringEvents::reaimTarget(const std::optional<orv::Date>& candidate,
                                                                    const std::optional<orv::Date>& lastDealtWith) const
{
    if (!candidate || !lastDealtWith || *candidate > *lastDealtWith)
        return candidate;
    const auto next = firstScheduledEventAfterDate(lastDealtWith);
    return next ? std::optional<orv::Date>(next->date()) : std::nullopt;
}

bool ORVCAccountingRecurringEvents::removeScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error)
{
    // A null schedule or one that belongs elsewhere is no error; there is nothing to remove.
    if (!schedule || !m_recurring->scheduledTemplateSelectors().contains(schedule))
        return true;
    // Has to be read before the schedule is detached, because its events count towards what has
    // been dealt with.
    const auto lastDealtWith = lastDealtWithEventDate();
    const auto archived = unprocessedEvents(error);
    if (!archived)
        return false;
    Events kept;
    // Missed events of the removed schedule go with it; those of the other schedules stay due.
    for (const auto& event : *archived)
        if (event.scheduleID() != schedule->uniqueID())
            kept.append(event);
    if (!setUnprocessedEvents(kept, error) || !schedule->setRecurringTransaction(nullptr, error))
        return false;
    const auto first = m_recurring->firstUnprocessedEventDate();
    // Searched after the detachment, so only the remaining schedules can supply the new date. If
    // none remain, there is no target and the stored date is cleared.
    const auto nearest = nearestScheduledEventToDate(first);
    const auto target = reaimTarget(nearest ? std::optional<orv::Date>(nearest->date()) : std::nullopt, lastDealtWith);
    if (recurringEventsDiffer(target, first))
        return setFirstUnprocessedEventDate(target, error);
    return true;
}

// Moves a schedule from one recurring transaction to another, or just detaches it when the new one
// is null. Setting the relation alone would leave the old owner with missed events and a first
// unprocessed date that rest on a schedule it no longer has, so the removal there runs first and a
// failure stops the move.
bool orvcSetScheduleRecurringTransaction(const std::shared_ptr<ORVCAccountingScheduledTemplateSelector>& schedule,
                                         const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction, orv::Error* error)
{
    if (!schedule)
        return true;
    const auto current = schedule->recurringTransaction();
    if (current == recurringTransaction)
        return true;
    if (current && !ORVCAccountingRecurringEvents(current).removeScheduledTemplateSelector(schedule, error))
        return false;
    return schedule->setRecurringTransaction(recurringTransaction, error);
}
