/*
 * Works in three passes: it gathers the offered events of each recurring transaction into one
 * list, sorts that list, and only then hands the events to the consumer. The consumer therefore
 * hears nothing while the transactions are read, and hears the events in sorted order.
 * ORVRemindersWindow decides what one transaction offers; the operation adds the filter, the order
 * and the cancelling.
 */
#include "Schedules/Reminders/ORVFetchScheduledEventsOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include "platform/Calendar.h"

#include <algorithm>

ORVFetchScheduledEventsOperation::ORVFetchScheduledEventsOperation(std::optional<orv::Date> startDate,
                                                                   std::weak_ptr<ORVFetchScheduledTransactionsOperationConsumer> consumer,
                                                                   Clock clock)
    : ORVCAccountingOperation(QStringLiteral("ORVFetchScheduledEventsOperation")), m_startDate(std::move(startDate)),
      m_consumer(std::move(consumer)), m_clock(std::move(clock))
{
}

ORVRemindersWindow ORVRemindersWindow::around(const orv::Calendar& calendar, const orv::Date& now)
{
    // Rounded to the day first, so the hour of the run does not move the window: 15 March 2024 at
    // 17:40 gives 15 March 2023 to 15 April 2024, both at the start of the day.
    const std::optional<orv::Date> today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay);
    return {orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, today),
            orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, today)};
}

ORVCAccountingScheduledEvents ORVRemindersWindow::offeredEvents(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring) const
{
    const ORVCAccountingRecurringEvents events(recurring);
    // No answer counts as an empty list, so it too leads to the fallback below, which adds at most
    // one event.
    ORVCAccountingScheduledEvents offered = events.unprocessedScheduledEventsFromDate(start, end).value_or(ORVCAccountingScheduledEvents());
    if (offered.isEmpty()) {
        if (const auto next = events.firstUnprocessedEventOnOrAfterDate(events.nextUnprocessedEventDate()))
            offered.append(*next);
    }
    return offered;
}

ORVCAccountingScheduledEvents ORVFetchScheduledEventsOperation::collectEvents(ORVCAccountingContext& context)
{
    ORVCAccountingScheduledEvents collected;
    const auto extension = templateContextExtension(context);
    if (!extension)
        return collected;
    // The clock is read once, so all transactions are measured against the same window even when
    // the run passes midnight.
    const ORVRemindersWindow window = ORVRemindersWindow::around(context.contextCalendar(), m_clock ? m_clock() : orv::Date::now());
    const auto recurringTransactions = extension->orderedRecurringTransactions();
    for (qsizetype index = 0; index < recurringTransactions.size(); ++index) {
        // The hook runs before the cancel test, so a cancel made while it holds the thread stops
        // the loop before this transaction is read.
        if (m_recurringTransactionHook)
            m_recurringTransactionHook(index);
        if (isCancelled())
            break;
        const auto& recurring = recurringTransactions.at(index);
        if (!recurring || !recurring->includeInReminders())
            continue;
        collected.append(window.offeredEvents(recurring));
    }
    // Newest first; on one date the higher priority first.
    std::stable_sort(collected.begin(), collected.end(), [](const ORVCAccountingScheduledEvent& a, const ORVCAccountingScheduledEvent& b) {
        // Events of 3 May with priorities 1 and 5 and one of 1 May with priority 9 come out as 5,
        // 1, 9. Full ties keep the order they were collected in.
        if (a.date() != b.date())
            return b.date() < a.date();
        return a.priority() > b.priority();
    });
    return collected;
}

QVariant ORVFetchScheduledEventsOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                 orv::Error*)
{
    if (!context)
        return false;
    const ORVCAccountingScheduledEvents events = collectEvents(*context);
    for (const ORVCAccountingScheduledEvent& event : events) {
        if (isCancelled())
            break;
        // Locked anew for each event: the consumer stays alive during the call but may go between
        // two calls. Its going ends the loop without making the result false.
        const auto consumer = m_consumer.lock();
        if (!consumer)
            break;
        consumer->fetchScheduledEventsOperationProcessScheduledEvent(*this, event);
    }
    return !isCancelled();
}
