/*
 * Decides which actual line items paid which expected scheduled events and writes the answer into
 * the events. There are two ways, chosen by whether the caller asks for the unmatched amount. If
 * not, line items are spread over the event dates, each to the nearest, and an event may get many.
 * If so, an event gets at most one line item: first by title within a narrow window of days, then
 * by overall closeness in amount and time. A separate function tells whether an event's occurrence
 * is still unprocessed.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetScheduledEventMatching.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

std::optional<orv::Date> scheduledEventMatchingDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem->transaction();
    return transaction ? transaction->date() : std::nullopt;
}

QString scheduledEventMatchingTitle(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem->transaction();
    return transaction ? transaction->title() : QString();
}

// No line items give none and not zero. Without a target currency the account amounts are added as
// they stand, with no conversion.
std::optional<orv::Decimal> scheduledEventMatchingTotal(const ORVCAccountingLineItemList& lineItems,
                                                        const ORVCAccountingBudgetMatchingTotals& totals)
{
    if (lineItems.isEmpty())
        return std::nullopt;
    if (!totals.currency) {
        orv::Decimal sum;
        for (const auto& lineItem : lineItems)
            sum = sum.adding(lineItem->accountAmount());
        return sum;
    }
    return totalForLineItems(lineItems, totals.currency, ORVCAccountingSumAll, totals.exchangeRateHandler);
}

double scheduledEventMatchingProximity(const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                       const ORVCAccountingBudgetReportScheduledEvent& event)
{
    // The template's amount has the opposite sign to the line item's account amount: a template
    // amount of 50 is compared as -50, so a line item of -50 differs by 0. A missing template
    // amount counts as zero.
    const orv::Decimal expected = event.templateAmount().value_or(orv::Decimal()).negated();
    const auto date = scheduledEventMatchingDate(lineItem);
    // The largest float is also where the searches for a minimum start, so a line item without a
    // date is never closer than that.
    return date ? orvcProximityOfLineItemWithAmount(lineItem->accountAmount(), *date, expected, event.date())
                : double(std::numeric_limits<float>::max());
}

// The index of the closest candidate; of equal proximities the first in order wins.
qsizetype scheduledEventMatchingBest(const ORVCAccountingLineItemList& candidates, const ORVCAccountingBudgetReportScheduledEvent& event)
{
    const orv::Decimal expected = event.templateAmount().value_or(orv::Decimal()).negated();
    double best = double(std::numeric_limits<float>::max());
    // Stays -1 when there are no candidates or none of them has a date; callers must check for it
    // before using it as an index.
    qsizetype bestIndex = -1;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const auto date = scheduledEventMatchingDate(candidates[i]);
        if (!date)
            continue;
        const double proximity = orvcProximityOfLineItemWithAmount(candidates[i]->accountAmount(), *date, expected, event.date());
        if (proximity < best) {
            best = proximity;
            bestIndex = i;
        }
    }
    return bestIndex;
}

} // namespace

double orvcProximityOfLineItemWithAmount(const orv::Decimal& actualAmount, orv::Date actualDate, const orv::Decimal& expectedAmount,
                                         orv::Date expectedDate)
{
    // Amount and time are combined as the two sides of a right angle: a difference of 3 in amount
    // and 4 seconds gives 5. A day is 86400 seconds, so an exact amount one day off is farther
    // away than an amount off by 500 at the same time.
    const double amountDifference = actualAmount.toDouble() - expectedAmount.toDouble();
    const double seconds = expectedDate.timeIntervalSince(actualDate);
    return std::sqrt(amountDifference * amountDifference + seconds * seconds);
}

std::optional<orv::Decimal>
orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents(const ORVCAccountingLineItemList& lineItems,
                                                           const QList<ORVCAccountingBudgetReportScheduledEventRef>& events,
                                                           const orv::Calendar& calendar, const ORVCAccountingBudgetMatchingTotals& totals,
                                                           std::optional<std::optional<orv::Decimal>>* unmatchedAmount)
{
    // With no events every line item is unmatched, so the whole total goes there and the matched
    // total is none.
    if (events.isEmpty()) {
        if (unmatchedAmount)
            *unmatchedAmount = scheduledEventMatchingTotal(lineItems, totals);
        return std::nullopt;
    }
    if (lineItems.isEmpty())
        return std::nullopt;

    // This way has nowhere to report leftovers, so a dated line item is given to an event however
    // far away it is.
    if (!unmatchedAmount) {
        // Every line item to the nearest event date; of equal distances the earlier date wins.
        std::map<orv::Date, ORVCAccountingLineItemList> byDate;
        // Events with the same date share one entry. The map is ordered by date, which is what
        // lets the earlier date win a tie below.
        for (const auto& event : events)
            byDate.emplace(event->date(), ORVCAccountingLineItemList());
        for (const auto& lineItem : lineItems) {
            const auto date = scheduledEventMatchingDate(lineItem);
            std::optional<orv::Date> nearest;
            // A line item without a date gets this same value as its distance, which is never less
            // than itself, so no date is chosen for it.
            double nearestDistance = std::ldexp(1.0, 63);
            for (const auto& [eventDate, unused] : byDate) {
                const double distance = date ? std::fabs(eventDate.timeIntervalSince(*date)) : nearestDistance;
                // With events on the 10th and 20th, a line item on the 14th is 4 and 6 days away
                // and goes to the 10th. On the 15th both are 5 days away, and the strict
                // comparison keeps the 10th.
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    nearest = eventDate;
                }
            }
            ORVFSoftAssert(nearest.has_value(), "nearestDate shouln't be nil");
            if (nearest)
                byDate[*nearest].append(lineItem);
        }
        // An event whose date attracted nothing gets an empty list, which differs from the none it
        // had before matching.
        for (const auto& event : events)
            event->setMatchedLineItems(byDate[event->date()]);
        return scheduledEventMatchingTotal(lineItems, totals);
    }

    ORVCAccountingLineItemList remaining = lineItems;
    ORVCAccountingLineItemList matched;
    QSet<const ORVCAccountingBudgetReportScheduledEvent*> matchedEvents;
    // Events are grouped by template title. The groups come in the order of their titles, and
    // events within a group keep the order they were given in.
    std::map<QString, QList<ORVCAccountingBudgetReportScheduledEventRef>> groups;
    for (const auto& event : events)
        groups[event->templateTitle()].append(event);
    const auto take = [&](const ORVCAccountingBudgetReportScheduledEventRef& event,
                          const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        event->setMatchedLineItems(ORVCAccountingLineItemList{lineItem});
        remaining.removeOne(lineItem);
        matched.append(lineItem);
        matchedEvents.insert(event.get());
    };

    // First pass: same title, within two days, inside the event's month.
    for (const auto& [title, groupEvents] : groups) {
        // Collected anew for each title from what is still remaining. A line item without a title
        // is never a candidate, so events with an empty title are left to the second pass.
        ORVCAccountingLineItemList candidates;
        for (const auto& lineItem : remaining)
            if (lineItem->transaction() && !scheduledEventMatchingTitle(lineItem).isEmpty()
                && scheduledEventMatchingTitle(lineItem) == title)
                candidates.append(lineItem);
        for (const auto& event : groupEvents) {
            const orv::Date monthStart =
                orvfDateByRoundingDateDownToCalendarUnit(calendar, event->date(), orv::CalendarUnitMonth).value_or(event->date());
            const orv::Date nextMonth = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, monthStart).value_or(monthStart);
            // The start counts and the end does not: an event at midnight on the 10th accepts line
            // items from the 8th up to the end of the 11th.
            orv::Date windowStart = calendar.dateByAddingUnit(orv::CalendarUnitDay, -2, event->date()).value_or(event->date());
            orv::Date windowEnd = calendar.dateByAddingUnit(orv::CalendarUnitDay, 2, event->date()).value_or(event->date());
            // Keeps the window inside the event's month. For an event on the 1st it starts on the
            // 1st, and for one on the last day it ends where the next month begins.
            if (windowStart < monthStart)
                windowStart = monthStart;
            if (windowEnd > nextMonth)
                windowEnd = nextMonth;
            ORVCAccountingLineItemList inWindow;
            for (const auto& lineItem : candidates) {
                const auto date = scheduledEventMatchingDate(lineItem);
                if (date && !(*date < windowStart) && *date < windowEnd)
                    inWindow.append(lineItem);
            }
            const qsizetype best = scheduledEventMatchingBest(inWindow, *event);
            // Nothing fits in the window; the event stays open for the second pass.
            if (best < 0)
                continue;
            const auto chosen = inWindow[best];
            // The candidates were gathered before this loop, so a chosen one must also leave that
            // list, or the next event with the same title could take it again.
            candidates.removeOne(chosen);
            take(event, chosen);
        }
    }
    // Second pass: every event still open takes the closest line item left, the open events
    // visited closest pair first. (Visited in the groups' order, an early event took a line item
    // far nearer a later one: a salary paid on the 25th marked the paycheck of the 6th paid and
    // left the paycheck of the 27th due.) Of equal proximities the event first in the groups'
    // order and the line item first in order win.
    QList<ORVCAccountingBudgetReportScheduledEventRef> open;
    for (const auto& [title, groupEvents] : groups)
        for (const auto& event : groupEvents)
            if (!matchedEvents.contains(event.get()))
                open.append(event);
    // Each round settles one event and searches again, because the line item just taken may have
    // been the closest one for other events too.
    while (!open.isEmpty() && !remaining.isEmpty()) {
        double best = double(std::numeric_limits<float>::max());
        qsizetype bestEvent = -1;
        qsizetype bestLineItem = -1;
        for (qsizetype e = 0; e < open.size(); ++e) {
            const qsizetype candidate = scheduledEventMatchingBest(remaining, *open[e]);
            if (candidate < 0)
                continue;
            // With equal amounts, a line item on the 25th is 1641600 seconds from an event on the
            // 6th and 172800 from one on the 27th, so the event on the 27th is served first.
            const double proximity = scheduledEventMatchingProximity(remaining[candidate], *open[e]);
            if (proximity < best) {
                best = proximity;
                bestEvent = e;
                bestLineItem = candidate;
            }
        }
        if (bestEvent < 0)
            break; // no line item left has a date
        take(open.takeAt(bestEvent), remaining[bestLineItem]);
    }
    *unmatchedAmount = scheduledEventMatchingTotal(remaining, totals);
    return scheduledEventMatchingTotal(matched, totals);
}

// Looks for the event's own occurrence among those still due on its day. An event whose schedule
// is not a template selector, or has no recurring transaction, counts as not unprocessed.
bool orvcBudgetScheduledEventIsUnprocessed(const ORVCAccountingBudgetReportScheduledEvent& event)
{
    const auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(event.schedule());
    const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
    if (!recurring)
        return false;
    const auto context = accountingContext(*recurring);
    const orv::Calendar calendar = context ? context->contextCalendar() : orv::Calendar();
    // The event's date is its day; the occurrence may fall at any time of it.
    const orv::Date day = orvfDateByRoundingDateDownToCalendarUnit(calendar, event.date(), orv::CalendarUnitDay).value_or(event.date());
    // The range runs from the start of the day to the start of the next, by the context's calendar
    // where there is one.
    const orv::Date nextDay = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, day).value_or(day);
    const auto due = ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(day, nextDay);
    if (!due)
        return false;
    // The occurrences are asked for by recurring transaction, so the schedule's id is compared to
    // accept only those of this event's schedule.
    const QString scheduleID = schedule->uniqueID();
    return std::any_of(due->cbegin(), due->cend(), [&](const ORVCAccountingScheduledEvent& one) { return one.scheduleID() == scheduleID; });
}
