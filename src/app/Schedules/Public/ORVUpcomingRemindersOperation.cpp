#include "Schedules/Public/ORVUpcomingRemindersOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Dates/NSDate_ORVFUtilityFunctions.h"

#include "platform/Calendar.h"

ORVUpcomingRemindersOperation::ORVUpcomingRemindersOperation() : ORVCAccountingOperation(QStringLiteral("ORVUpcomingRemindersOperation")) {}

QVariant ORVUpcomingRemindersOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                              orv::Error*)
{
    qint64 count = 0;
    if (!context)
        return count;
    const orv::Calendar calendar = context->contextCalendar();
    const orv::Date now = m_clock ? m_clock() : orv::Date::now();
    const std::optional<orv::Date> today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay);
    const std::optional<orv::Date> windowStart = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, today);
    const std::optional<orv::Date> windowEnd = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, today);
    const auto extension = templateContextExtension(*context);
    if (!extension)
        return count;
    for (const auto& recurring : extension->orderedRecurringTransactions()) {
        // Checked once per transaction, so a superseded count stops quickly.
        if (isCancelled())
            break;
        if (!recurring || !recurring->includeInReminders())
            continue;
        const ORVCAccountingRecurringEvents events(recurring);
        ORVCAccountingScheduledEvents due =
            events.unprocessedScheduledEventsFromDate(windowStart, windowEnd).value_or(ORVCAccountingScheduledEvents());
        if (due.isEmpty()) {
            if (const auto next = events.firstUnprocessedEventOnOrAfterDate(events.nextUnprocessedEventDate()))
                due.append(*next);
        }
        const qint64 daysInAdvance = recurring->valueForKey(QStringLiteral("remindDaysInAdvance")).toLongLong();
        for (const ORVCAccountingScheduledEvent& event : due) {
            const std::optional<orv::Date> reminderDate =
                orvfDateByAddingInterval(calendar, -daysInAdvance, orv::CalendarUnitDay, event.date());
            if (reminderDate && orvfIsOnOrAfter(now, *reminderDate))
                ++count;
        }
    }
    return count;
}
