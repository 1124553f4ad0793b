#pragma once
// Collects what the reminders assistant offers: the unprocessed events of every recurring
// transaction shown in reminders, from a year before today to a month after it (a transaction
// with nothing there offers its next unprocessed event, however far off), sorted by date then
// priority, both descending, and handed to the consumer one by one. It reads in its own child
// context and never touches the main thread: the events are plain values, which the consumer
// keeps for the main thread to pick up. Its result is true unless it was cancelled, which it
// notices between recurring transactions and between events.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"

#include "platform/Date.h"

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingRecurringTransaction;
class ORVFetchScheduledEventsOperation;

namespace orv {
class Calendar;
}

// The window the reminders look at, from a year before today to a month after it, and the events
// of a recurring transaction it offers: its unprocessed events in the window, or, with none there,
// its next unprocessed event however far off. Works on the context's queue.
struct ORVRemindersWindow {
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;

    // The window around the day of `now` in that calendar.
    static ORVRemindersWindow around(const orv::Calendar& calendar, const orv::Date& now);
    ORVCAccountingScheduledEvents offeredEvents(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring) const;
};

// Told of each event on the operation's thread.
class ORVFetchScheduledTransactionsOperationConsumer {
public:
    virtual ~ORVFetchScheduledTransactionsOperationConsumer() = default;
    virtual void fetchScheduledEventsOperationProcessScheduledEvent(ORVFetchScheduledEventsOperation& operation,
                                                                    const ORVCAccountingScheduledEvent& event) = 0;
};

class ORVFetchScheduledEventsOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;
    // Called on the operation's thread before each recurring transaction is read, with its place
    // in the list (tests hold the operation there).
    using RecurringTransactionHook = std::function<void(qsizetype index)>;

    // The consumer is not owned: once it is gone the events go nowhere. The start date plays no
    // part in the window.
    ORVFetchScheduledEventsOperation(std::optional<orv::Date> startDate,
                                     std::weak_ptr<ORVFetchScheduledTransactionsOperationConsumer> consumer, Clock clock = {});

    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    void setRecurringTransactionHook(RecurringTransactionHook hook) { m_recurringTransactionHook = std::move(hook); }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    ORVCAccountingScheduledEvents collectEvents(ORVCAccountingContext& context);

    std::optional<orv::Date> m_startDate;
    std::weak_ptr<ORVFetchScheduledTransactionsOperationConsumer> m_consumer;
    Clock m_clock;
    RecurringTransactionHook m_recurringTransactionHook;
};
