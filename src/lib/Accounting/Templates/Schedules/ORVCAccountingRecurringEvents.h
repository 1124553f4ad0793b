#pragma once
// Everything a recurring transaction answers about its due dates, and how it keeps its progress.
//
// Versions: the schedules sharing an effective start date form a version, in force until the
// next later effective start. The earliest version's posts count from their start dates, later
// versions' from the later of start and effective start.
//
// Progress: the first unprocessed date (every event on or after it is still due) and the archive
// of missed events (events before it that were neither posted nor skipped). The archive is read
// strictly; when it cannot be read, the operations that would rewrite it fail with the error and
// leave the stored archive as it is.
//
// All on the recurring transaction's context queue.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

class ORVCAccountingRecurringTransaction;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingTransactionTemplate;

class ORV_ACCOUNTING_EXPORT ORVCAccountingRecurringEvents {
public:
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using Event = ORVCAccountingScheduledEvent;
    using Events = ORVCAccountingScheduledEvents;

    explicit ORVCAccountingRecurringEvents(std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction);

    // ---- Stored values ----
    // The archive of missed events; absent with an error when it cannot be read.
    std::optional<Events> unprocessedEvents(orv::Error* error = nullptr) const;
    // Stores the events (nothing when they equal the current ones; no archive for none).
    [[nodiscard]] bool setUnprocessedEvents(const Events& events, orv::Error* error = nullptr);
    [[nodiscard]] bool setPriority(qint64 priority, orv::Error* error = nullptr);

    // ---- Versions ----
    // Effective start of every version but the last -> the next version's effective start.
    QMap<orv::Date, orv::Date> effectiveEndDates() const;
    std::optional<orv::Date> effectiveEndDateForSchedule(const ORVCAccountingScheduledTemplateSelector& schedule) const;
    // The schedules in force on the date (a date before the first version finds the first).
    QList<ScheduleRef> schedulesOnEffectiveDate(const std::optional<orv::Date>& date, const QList<ScheduleRef>& excluding = {}) const;
    // The templates of all versions in effective-start order, a repeat of the one before left out.
    QList<TemplateRef> allTransactionTemplates() const;

    // ---- Events ----
    Events allScheduledEventsFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to) const;
    std::optional<Event> firstScheduledEventOnOrAfterDate(const std::optional<orv::Date>& date) const;
    std::optional<Event> firstScheduledEventAfterDate(const std::optional<orv::Date>& date) const;
    std::optional<Event> firstScheduledEventAfterDate(const std::optional<orv::Date>& date, bool orOn) const;
    std::optional<Event> nearestScheduledEventToDate(const std::optional<orv::Date>& date) const;
    // Archived events in the range and the regular events from the first unprocessed date on;
    // empty when nothing is due any more. From absent: two years before `to`.
    std::optional<Events> unprocessedScheduledEventsFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                                             orv::Error* error = nullptr) const;
    std::optional<Event> firstUnprocessedEventOnOrAfterDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr) const;
    std::optional<orv::Date> nextUnprocessedEventDate() const;
    // The date of the first occurrence neither posted nor skipped: the earliest missed event, else
    // the first event on or after the first unprocessed date. (The stored first unprocessed date
    // alone passes over missed events, which a skip of a later occurrence leaves behind.)
    std::optional<orv::Date> firstDueEventDate() const;
    bool isActiveOnDate(const std::optional<orv::Date>& date) const;
    ScheduleRef activeScheduledTemplateSelectorForDate(const std::optional<orv::Date>& date) const;
    TemplateRef activeTransactionTemplateForDate(const std::optional<orv::Date>& date) const;

    // ---- Progress ----
    // Moves the first unprocessed date to the first event on or after the date; events passed
    // over go into the archive, archived events on or after an earlier date leave it.
    [[nodiscard]] bool setFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // Records the event as posted or skipped.
    [[nodiscard]] bool processScheduledEvent(const Event& event, orv::Error* error = nullptr);
    // Drops archived events that no version produces any more and re-anchors the date.
    [[nodiscard]] bool validateAllUnprocessedEvents(orv::Error* error = nullptr);
    // Detaches one of its schedules: its archived events go and the first unprocessed date moves
    // to the nearest remaining event, never back over events that were already dealt with.
    [[nodiscard]] bool removeScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error = nullptr);
    // The date of the last event before the first unprocessed date that the schedules (less the
    // excluded ones) produce: every event up to it was posted, skipped or archived.
    std::optional<orv::Date> lastDealtWithEventDate(const QList<ScheduleRef>& excluding = {}) const;
    // Where a re-aim to `candidate` lands: the candidate, unless it is on or before the last
    // event already dealt with; then the first event after that one, so nothing posts twice.
    std::optional<orv::Date> reaimTarget(const std::optional<orv::Date>& candidate, const std::optional<orv::Date>& lastDealtWith) const;

    const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction() const { return m_recurring; }

private:
    QList<ScheduleRef> schedules(const QList<ScheduleRef>& excluding = {}) const;
    std::optional<orv::Date> earliestEffectiveDateStart() const;
    QMap<orv::Date, orv::Date> effectiveEndDates(const QList<ScheduleRef>& schedules) const;
    // The schedule's events in the range, bounded by its version end.
    Events regularEvents(const ORVCAccountingScheduledTemplateSelector& schedule, const std::optional<orv::Date>& from,
                         const std::optional<orv::Date>& to, const QMap<orv::Date, orv::Date>& ends,
                         const std::optional<orv::Date>& earliest) const;
    ScheduleRef scheduleForId(const QString& uniqueId) const;
    void markScheduleModified(const QString& uniqueId) const;

    std::shared_ptr<ORVCAccountingRecurringTransaction> m_recurring;
};

// Moves a schedule to another recurring transaction (or none), detaching it from its current
// one first (its missed events are dropped there).
[[nodiscard]] bool orvcSetScheduleRecurringTransaction(const std::shared_ptr<ORVCAccountingScheduledTemplateSelector>& schedule,
                                                       const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction,
                                                       orv::Error* error = nullptr);
