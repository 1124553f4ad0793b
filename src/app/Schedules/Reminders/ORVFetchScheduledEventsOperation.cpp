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

ORVCAccountingScheduledEvents ORVFetchScheduledEventsOperation::collectEvents(ORVCAccountingContext& context)
{
    ORVCAccountingScheduledEvents collected;
    const auto extension = templateContextExtension(context);
    if (!extension)
        return collected;
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    const std::optional<orv::Date> today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay);
    const std::optional<orv::Date> windowStart = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, today);
    const std::optional<orv::Date> windowEnd = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, today);
    const auto recurringTransactions = extension->orderedRecurringTransactions();
    for (qsizetype index = 0; index < recurringTransactions.size(); ++index) {
        if (m_recurringTransactionHook)
            m_recurringTransactionHook(index);
        if (isCancelled())
            break;
        const auto& recurring = recurringTransactions.at(index);
        if (!recurring || !recurring->includeInReminders())
            continue;
        const ORVCAccountingRecurringEvents events(recurring);
        ORVCAccountingScheduledEvents due =
            events.unprocessedScheduledEventsFromDate(windowStart, windowEnd).value_or(ORVCAccountingScheduledEvents());
        if (due.isEmpty()) {
            if (const auto next = events.firstUnprocessedEventOnOrAfterDate(events.nextUnprocessedEventDate()))
                due.append(*next);
        }
        collected.append(due);
    }
    // Newest first; on one date the higher priority first.
    std::stable_sort(collected.begin(), collected.end(), [](const ORVCAccountingScheduledEvent& a, const ORVCAccountingScheduledEvent& b) {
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
        const auto consumer = m_consumer.lock();
        if (!consumer)
            break;
        consumer->fetchScheduledEventsOperationProcessScheduledEvent(*this, event);
    }
    return !isCancelled();
}
