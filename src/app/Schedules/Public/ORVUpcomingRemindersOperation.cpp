/*
 * Walks the recurring transactions of the context and counts the occurrences offered by the
 * reminders window whose reminder date has come. The window and the comparison use one reading of
 * the clock, so both judge by the same moment. A missing context or template extension gives 0.
 */
#include "Schedules/Public/ORVUpcomingRemindersOperation.h"

#include "Schedules/Reminders/ORVFetchScheduledEventsOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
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
    const ORVRemindersWindow window = ORVRemindersWindow::around(calendar, now);
    const auto extension = templateContextExtension(*context);
    if (!extension)
        return count;
    for (const auto& recurring : extension->orderedRecurringTransactions()) {
        // Checked once per transaction, so a superseded count stops quickly.
        if (isCancelled())
            break;
        if (!recurring || !recurring->includeInReminders())
            continue;
        const ORVCAccountingScheduledEvents due = window.offeredEvents(recurring);
        // A value that does not convert to a number becomes 0, which makes the reminder date the
        // event's own date.
        const qint64 daysInAdvance = recurring->valueForKey(QStringLiteral("remindDaysInAdvance")).toLongLong();
        for (const ORVCAccountingScheduledEvent& event : due) {
            // With 5 days in advance, an event of 20 March has the reminder date 15 March: it is
            // left out on 14 March and counted from 15 March on. An event whose reminder date
            // cannot be calculated is not counted. One transaction can add several events.
            const std::optional<orv::Date> reminderDate =
                orvfDateByAddingInterval(calendar, -daysInAdvance, orv::CalendarUnitDay, event.date());
            if (reminderDate && orvfIsOnOrAfter(now, *reminderDate))
                ++count;
        }
    }
    return count;
}
