/*
 * Groups a template's orphan schedules by account and gives each group a new recurring
 * transaction. All schedules of a group get the same effective start, so they form one version and
 * none of them ends another. The first unprocessed date is worked out from the schedules' own
 * series and a catch-up date. A failed setter is logged and the work goes on, so one bad schedule
 * does not stop the rest.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingOrphanSchedules.h"

#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QMap>

namespace {

using OrphanScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;

// The error comes by reference on purpose: callers pass it in the same call that runs the setter,
// and it has to be read after the setter has filled it.
void orphanSchedulesReport(bool done, const orv::Error& failure)
{
    if (!done)
        ORVFLog("Could not adopt an orphan schedule: %1", orvcTemplateFailureSummary(failure));
}

// The earliest date of the schedule's series on or after the catch-up date.
orv::Date orphanSchedulesFirstOpenDate(const orv::Calendar& calendar, const ORVCAccountingScheduledTemplateSelector& schedule,
                                       orv::Date catchUp)
{
    // The schedule must have a start date; the caller has already skipped those without one.
    orv::Date open = *schedule.startDate();
    const qint64 multiplier = schedule.repeatMultiplier();
    if (multiplier <= 0)
        return open;
    const auto unit = orv::CalendarUnit(schedule.repeatInterval());
    // A start before the catch-up date is stepped forward: monthly from 10 January with a catch-up
    // of 1 April gives 10 April. The loop also stops when a step yields no later date, so it
    // cannot run forever.
    if (open < catchUp) {
        while (open < catchUp) {
            const auto next = orvfDateByAddingInterval(calendar, multiplier, unit, open);
            if (!next || !(*next > open))
                break;
            open = *next;
        }
        return open;
    }
    // A start on or after the catch-up date is walked back while the dates stay on or after it: 10
    // June with a catch-up of 1 April gives 10 April, as 10 March would be too early.
    for (;;) {
        const auto earlier = orvfDateByAddingInterval(calendar, -multiplier, unit, open);
        if (!earlier || !(*earlier < open) || *earlier < catchUp)
            return open;
        open = *earlier;
    }
}

} // namespace

int orvcAdoptOrphanSchedules(ORVCAccountingTransactionTemplate& transactionTemplate,
                             const std::shared_ptr<orv::ManagedObjectContext>& context, const orv::Calendar& calendar)
{
    // The map sorts by account id, so this list keeps the accounts in the order in which the
    // schedules name them.
    QList<QString> accountOrder;
    QMap<QString, QList<OrphanScheduleRef>> groups;
    orv::Error failure;
    for (const auto& schedule : transactionTemplate.orderedScheduledTemplateSelectors()) {
        if (schedule->recurringTransaction())
            continue;
        if (schedule->accountId().isEmpty() || !schedule->startDate()) {
            ORVFLog("Skipping a schedule without an account or a start date: %1", schedule->uniqueID());
            continue;
        }
        if (schedule->numberOfPosts() == qint64(0))
            orphanSchedulesReport(schedule->setNumberOfPosts(std::nullopt, &failure), failure);
        // This test must come before the append below, which creates the group.
        if (!groups.contains(schedule->accountId()))
            accountOrder.append(schedule->accountId());
        groups[schedule->accountId()].append(schedule);
    }
    if (accountOrder.isEmpty())
        return 0;

    // With now on 20 May, the catch-up date is 6 May and the floor is 1 May two years earlier.
    const orv::Date now = calendar.now();
    const auto today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay);
    const orv::Date catchUp = orvfDateByAddingInterval(calendar, -2, orv::CalendarUnitWeekOfYear, today).value_or(now);
    const orv::Date floor = orvfDateByRoundingDateDownToCalendarUnit(
                                calendar, orvfDateByAddingInterval(calendar, -2, orv::CalendarUnitYear, now), orv::CalendarUnitMonth)
                                .value_or(now);
    // Reached only when there is something to adopt; a template without usable orphans is left
    // untouched.
    orphanSchedulesReport(transactionTemplate.setValueForKey(QVariant::fromValue(now), QStringLiteral("pCreationTime"), &failure), failure);
    orphanSchedulesReport(transactionTemplate.setValueForKey(true, QStringLiteral("pActive"), &failure), failure);

    int made = 0;
    for (const auto& accountId : accountOrder) {
        const auto recurring = ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(QString(), context, &failure);
        if (!recurring) {
            // The schedules of this account stay orphans and are not counted, and the next account
            // is still tried.
            orphanSchedulesReport(false, failure);
            continue;
        }
        const auto& group = groups[accountId];
        std::optional<orv::Date> latestStart, firstOpen;
        // Groups are never empty and each schedule in them has a start date, so both values are
        // set after this loop.
        for (const auto& schedule : group) {
            if (!latestStart || *schedule->startDate() > *latestStart)
                latestStart = schedule->startDate();
            const orv::Date open = orphanSchedulesFirstOpenDate(calendar, *schedule, catchUp);
            if (!firstOpen || open < *firstOpen)
                firstOpen = open;
        }
        // The latest start decides for the whole group: starts of 10 January and 5 March give 1
        // March, unless the floor is later.
        const orv::Date effectiveStart =
            orvfDateByRoundingDateDownToCalendarUnit(calendar, latestStart, orv::CalendarUnitMonth).value_or(*latestStart);
        for (const auto& schedule : group) {
            orphanSchedulesReport(schedule->setRecurringTransaction(recurring, &failure), failure);
            orphanSchedulesReport(schedule->setEffectiveDateStart(floor.laterDate(effectiveStart), &failure), failure);
            schedule->markAsCreated();
            schedule->markAsModified();
        }
        recurring->markAsModified();
        recurring->markAsCreated();
        // Written directly rather than through ORVCAccountingRecurringEvents, so no passed event
        // is put into the archive of missed ones.
        orphanSchedulesReport(recurring->setPFirstUnprocessedEventDate(firstOpen, &failure), failure);
        ++made;
    }
    return made;
}
