// The scheduled events a budget-report node expects in a range.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QSet>

#include <algorithm>

namespace {

// Versions of one recurring transaction share its id; a version without one stands alone.
QString expectedEventsRecurringKey(const ORVCAccountingScheduledTemplateSelector& version)
{
    // The recurring transaction's id ties its versions together. Without one, the version object's
    // address makes the key, so two such versions never share an entry and neither can take over
    // from the other.
    const auto recurring = version.recurringTransaction();
    return recurring ? recurring->uniqueID() : QStringLiteral("version:%1").arg(quintptr(&version));
}

} // namespace

// Works in two passes over the versions. The first finds where each recurring transaction begins;
// the second runs backwards, so that each version already knows the start of the one after it. A
// version that is in force, and whose template links this node to a source account, gives a block
// of events, one for each post and matching amount. The takeover test reads neighbours in the
// list, so the versions must come in ascending order of effective start.
QList<ORVCAccountingBudgetReportScheduledEventRef> ORVCAccountingBudgetReportDestinationAccount::expectedScheduledEventsFromStartDate(
    orv::Date start, orv::Date end, const QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>>& versions) const
{
    QList<ORVCAccountingBudgetReportScheduledEventRef> events;
    // An empty or reversed range gives no events, and neither does a node without a context, whose
    // calendar is needed below.
    if (!m_context || !(start < end))
        return events;
    // An uncategorized node takes what has no account on its side (positive amounts for the
    // expense side, the others for the income side).
    const QString accountID = m_account ? m_account->uniqueId() : QString();
    // False for a node with an account. A missing amount counts as zero, and since zero is not
    // positive it falls on the income side.
    const auto onSide = [this](const std::optional<orv::Decimal>& amount) {
        return !m_account && (m_uncategorizedExpense == (amount.value_or(orv::Decimal()).sign() > 0));
    };
    QSet<QString> sourceIDs;
    for (const auto& source : m_sourceAccounts)
        if (source)
            sourceIDs.insert(source->uniqueId());
    // The earliest effective start of each recurring transaction: that version posts from its
    // schedule's start even before it.
    QHash<QString, std::optional<orv::Date>> earliestStart;
    for (const auto& version : versions) {
        if (!version)
            continue;
        const auto key = expectedEventsRecurringKey(*version);
        const auto effective = version->effectiveDateStart();
        // A version without an effective start compares as earlier than one with a date, so it
        // becomes the earliest. The contains() test is needed because value() on a missing key
        // also gives none, and nothing compares below none.
        if (!earliestStart.contains(key) || effective < earliestStart.value(key))
            earliestStart.insert(key, effective);
    }
    const orv::Calendar calendar = m_context->contextCalendar();
    // One block per version, kept in the versions' order though the walk runs backwards.
    QList<QList<ORVCAccountingBudgetReportScheduledEventRef>> blocks;
    QHash<QString, std::optional<orv::Date>> laterStart;
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const auto& version = *it;
        if (!version)
            continue;
        const auto key = expectedEventsRecurringKey(*version);
        const auto effective = version->effectiveDateStart();
        // Tells "no later version" apart from "a later version without an effective start", since
        // laterStart.value() gives none for both.
        const bool hasLater = laterStart.contains(key);
        const auto later = laterStart.value(key);
        // Recorded before the checks below can skip this version: even one that yields no events
        // here still takes over from its predecessor.
        laterStart.insert(key, effective);
        // Dropped when the next version was already in force at the range's start. For a range
        // from 1 March, a version of 1 January followed by one of 1 February is dropped; followed
        // by one of 15 March it stays, for the days before that. Versions with equal starts do not
        // drop each other here.
        const bool takenOver = hasLater && effective < start && !(later > start) && later != effective;
        if (!(effective < end) || takenOver)
            continue;
        const auto transactionTemplate = version->transactionTemplate();
        if (!transactionTemplate)
            continue;
        QList<orv::Decimal> amounts;
        bool destination = false;
        bool source = false;
        const QString versionAccount = version->accountId();
        // The version's own account matches through the node's ancestry, while the template's
        // lines below must name exactly this account. When it is no destination it may still serve
        // as the source.
        if (versionAccount.isEmpty() ? onSide(transactionTemplate->amount()) : isAncestorOfAccountWithID(versionAccount)) {
            amounts.append(transactionTemplate->amount().value_or(orv::Decimal()));
            destination = true;
        } else {
            source = sourceIDs.contains(versionAccount);
        }
        for (const auto& line : transactionTemplate->orderedLineItems()) {
            if (!line)
                continue;
            // Each matching line adds an amount of its own, so a template with two lines on this
            // account gives two events per post.
            if (m_account ? line->accountID() == accountID : line->accountID().isEmpty() && onSide(line->transactionAmount())) {
                amounts.append(line->transactionAmount().value_or(orv::Decimal()));
                destination = true;
            } else if (sourceIDs.contains(line->accountID())) {
                source = true;
            }
        }
        // Both ends are required: a template that reaches this node without touching a source
        // account lies outside the budget.
        if (!destination || !source)
            continue;
        // The version's own end can only shorten the range. With a range end of 1 April and a
        // version end of 15 March, posts are asked for up to 15 March.
        std::optional<orv::Date> to = end;
        if (const auto recurring = version->recurringTransaction()) {
            const auto versionEnd = ORVCAccountingRecurringEvents(recurring).effectiveEndDateForSchedule(*version);
            if (versionEnd && *versionEnd < end)
                to = versionEnd;
        }
        // Versions that share the earliest start all pass this test, not just the first of them.
        const bool ignoreEffectiveStart = effective == earliestStart.value(key);
        const auto posts = ORVCAccountingScheduleDates::of(*version).postsFromDate(start, to, ignoreEffectiveStart);
        // Template amounts are in the currency of the version's account; without one, the budget's.
        const auto versionAccountRecord = version->account();
        auto currency = versionAccountRecord ? versionAccountRecord->currency() : nullptr;
        if (!currency && m_budget)
            currency = m_budget->currency();
        QList<ORVCAccountingBudgetReportScheduledEventRef> block;
        // No answer from the schedule counts as no posts. Two posts with two amounts give four
        // events: both amounts for the first post, then both for the second.
        for (const auto& post : posts.value_or(QList<orv::Date>())) {
            // Cut to the start of the day in the context's calendar, so that posts at different
            // times of one day compare equal in the sort below. The post's own time stands in if
            // rounding gives none.
            const auto day = orvfDateByRoundingDateDownToCalendarUnit(calendar, post, orv::CalendarUnitDay).value_or(post);
            for (const auto& amount : amounts) {
                auto event = std::make_shared<ORVCAccountingBudgetReportScheduledEvent>();
                event->setSchedule(version);
                event->setDate(day);
                event->setExpectedAmount(amount);
                event->setTemplateTitle(transactionTemplate->title());
                event->setTemplateAmount(transactionTemplate->amount());
                event->setCurrency(currency);
                block.append(event);
            }
        }
        // Blocks arrive last version first, so prepending restores the list's order, which the
        // stable sort then keeps within a day.
        blocks.prepend(block);
    }
    for (const auto& block : blocks)
        events.append(block);
    // By day, then the versions' order, then the template's.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a->date() < b->date(); });
    return events;
}

QList<ORVCAccountingBudgetReportScheduledEventRef>
ORVCAccountingBudgetReportDestinationAccount::expectedScheduledEventsFromStartDate(orv::Date start, orv::Date end) const
{
    return expectedScheduledEventsFromStartDate(start, end, scheduledTemplateSelectors());
}

QList<ORVCAccountingBudgetReportScheduledEventRef>
ORVCAccountingBudgetReportDestinationAccount::deepExpectedScheduledEventsFromStartDate(orv::Date start, orv::Date end) const
{
    auto events = expectedScheduledEventsFromStartDate(start, end);
    // Days are in order within each node's run only; the joined list is not sorted again across
    // nodes.
    for (const auto& child : m_children)
        events.append(child->deepExpectedScheduledEventsFromStartDate(start, end));
    return events;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalExpectedScheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto events = expectedScheduledEventsFromStartDate(start, end);
    // None keeps "nothing expected" distinct from events whose amounts add up to zero.
    if (events.isEmpty())
        return std::nullopt;
    orv::Decimal total;
    for (const auto& event : events) {
        // An amount that cannot be converted makes the total none, never a mixed sum.
        const auto amount = event->expectedAmountWithCurrency(currency);
        if (!amount)
            return std::nullopt;
        total = total.adding(*amount);
    }
    return total;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::deepTotalExpectedScheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    auto total = totalExpectedScheduledAmountFromStartDate(start, end, currency);
    for (const auto& child : m_children) {
        const auto part = child->deepTotalExpectedScheduledAmountFromStartDate(start, end, currency);
        // A node that answers none adds nothing, and the result is none only if the whole subtree
        // gives no amount. Parts of 100, none and -30 give 70.
        total = !total ? part : (part ? std::optional(total->adding(*part)) : total);
    }
    return total;
}
