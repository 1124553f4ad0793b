#include "Accounting/Planning/Budgets/ORVCAccountingBudgetScheduledEventMatching.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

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

std::optional<orv::Decimal> scheduledEventMatchingTotal(const ORVCAccountingLineItemList& lineItems, const ORVCAccountingBudgetMatchingTotals& totals)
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

// The index of the closest candidate; of equal proximities the first in order wins.
qsizetype scheduledEventMatchingBest(const ORVCAccountingLineItemList& candidates, const ORVCAccountingBudgetReportScheduledEvent& event)
{
    const orv::Decimal expected = event.templateAmount().value_or(orv::Decimal()).negated();
    double best = double(std::numeric_limits<float>::max());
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
    const double amountDifference = actualAmount.toDouble() - expectedAmount.toDouble();
    const double seconds = expectedDate.timeIntervalSince(actualDate);
    return std::sqrt(amountDifference * amountDifference + seconds * seconds);
}

std::optional<orv::Decimal> orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents(
    const ORVCAccountingLineItemList& lineItems, const QList<ORVCAccountingBudgetReportScheduledEventRef>& events,
    const orv::Calendar& calendar, const ORVCAccountingBudgetMatchingTotals& totals, std::optional<std::optional<orv::Decimal>>* unmatchedAmount)
{
    if (events.isEmpty()) {
        if (unmatchedAmount)
            *unmatchedAmount = scheduledEventMatchingTotal(lineItems, totals);
        return std::nullopt;
    }
    if (lineItems.isEmpty())
        return std::nullopt;

    if (!unmatchedAmount) {
        // Every line item to the nearest event date; of equal distances the earlier date wins.
        std::map<orv::Date, ORVCAccountingLineItemList> byDate;
        for (const auto& event : events)
            byDate.emplace(event->date(), ORVCAccountingLineItemList());
        for (const auto& lineItem : lineItems) {
            const auto date = scheduledEventMatchingDate(lineItem);
            std::optional<orv::Date> nearest;
            double nearestDistance = std::ldexp(1.0, 63);
            for (const auto& [eventDate, unused] : byDate) {
                const double distance = date ? std::fabs(eventDate.timeIntervalSince(*date)) : nearestDistance;
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    nearest = eventDate;
                }
            }
            ORVFSoftAssert(nearest.has_value(), "nearestDate shouln't be nil");
            if (nearest)
                byDate[*nearest].append(lineItem);
        }
        for (const auto& event : events)
            event->setMatchedLineItems(byDate[event->date()]);
        return scheduledEventMatchingTotal(lineItems, totals);
    }

    ORVCAccountingLineItemList remaining = lineItems;
    ORVCAccountingLineItemList matched;
    QSet<const ORVCAccountingBudgetReportScheduledEvent*> matchedEvents;
    std::map<QString, QList<ORVCAccountingBudgetReportScheduledEventRef>> groups;
    for (const auto& event : events)
        groups[event->templateTitle()].append(event);
    const auto take = [&](const ORVCAccountingBudgetReportScheduledEventRef& event, const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        event->setMatchedLineItems(ORVCAccountingLineItemList{lineItem});
        remaining.removeOne(lineItem);
        matched.append(lineItem);
        matchedEvents.insert(event.get());
    };

    // First pass: same title, within two days, inside the event's month.
    for (const auto& [title, groupEvents] : groups) {
        ORVCAccountingLineItemList candidates;
        for (const auto& lineItem : remaining)
            if (lineItem->transaction() && !scheduledEventMatchingTitle(lineItem).isEmpty() && scheduledEventMatchingTitle(lineItem) == title)
                candidates.append(lineItem);
        for (const auto& event : groupEvents) {
            const orv::Date monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, event->date(), orv::CalendarUnitMonth).value_or(event->date());
            const orv::Date nextMonth = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, monthStart).value_or(monthStart);
            orv::Date windowStart = calendar.dateByAddingUnit(orv::CalendarUnitDay, -2, event->date()).value_or(event->date());
            orv::Date windowEnd = calendar.dateByAddingUnit(orv::CalendarUnitDay, 2, event->date()).value_or(event->date());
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
            if (best < 0)
                continue;
            const auto chosen = inWindow[best];
            candidates.removeOne(chosen);
            take(event, chosen);
        }
    }
    // Second pass: every event still open takes the closest line item left.
    for (const auto& [title, groupEvents] : groups) {
        for (const auto& event : groupEvents) {
            if (matchedEvents.contains(event.get()) || remaining.isEmpty())
                continue;
            const qsizetype best = scheduledEventMatchingBest(remaining, *event);
            if (best >= 0)
                take(event, remaining[best]);
        }
    }
    *unmatchedAmount = scheduledEventMatchingTotal(remaining, totals);
    return scheduledEventMatchingTotal(matched, totals);
}
