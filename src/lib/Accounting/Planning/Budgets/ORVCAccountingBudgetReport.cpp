/*
 * Builds a tree of report nodes from destination accounts, loads their figures for a date range
 * and adds them up into income and expense totals. The full constructor does the building, and the
 * two shorter ones work out its arguments from a context or a budget. The flat list m_all serves
 * lookups, tags and the collection of accounts to read, while loading and totals start from
 * m_topLevel. Loading makes one shared read of line items and hands it to the top-level nodes.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"

#include <algorithm>

ORVCAccountingBudgetReport::ORVCAccountingBudgetReport(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // Without a context the report stays empty: loading returns at once and the totals have no
    // nodes to add.
    if (!context)
        return;
    QList<AccountRef> sources;
    for (const auto& account : context->defaultSourceAccountsForExpenseReporting())
        sources.append(account);
    // The destinations are derived from the sources, so the source list must be complete first.
    // The result is then assigned to this object from the full constructor, which is what allows
    // the early return above.
    const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
    *this = ORVCAccountingBudgetReport(context, nullptr, sources, destinations, {}, true, true);
}

ORVCAccountingBudgetReport::ORVCAccountingBudgetReport(const ORVCAccountingBudgetRef& budget)
{
    // A budget that has no context is not kept either, so hasCashFlowBudget is false for such a
    // report.
    const auto context = budget ? accountingContext(*budget) : nullptr;
    if (!context)
        return;
    // One setting of the budget switches both the uncategorized income node and the uncategorized
    // expense node.
    const bool uncategorized = budget->includeUncategorizedLineItems();
    *this = ORVCAccountingBudgetReport(context, budget, context->accountBasesForIDs(budget->sourceAccountIDs()),
                                       context->accountBasesForIDs(budget->destinationAccountIDs()), {}, uncategorized, uncategorized);
}

ORVCAccountingBudgetReport::ORVCAccountingBudgetReport(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingBudgetRef budget,
                                                       QList<AccountRef> sourceAccounts, const QList<AccountRef>& destinationAccounts,
                                                       const QList<ORVCAccountingTagRef>& tags, bool includeUncategorizedIncome,
                                                       bool includeUncategorizedExpense)
    : m_context(std::move(context)), m_budget(std::move(budget)), m_sourceAccounts(std::move(sourceAccounts))
{
    // Null tags are dropped, and of several tags with the same unique id the first is kept.
    for (const auto& tag : tags)
        if (tag && std::none_of(m_tags.cbegin(), m_tags.cend(), [&](const auto& had) { return had->uniqueID() == tag->uniqueID(); }))
            m_tags.append(tag);
    // Every account node is created and indexed here before any nesting, so a parent may come
    // after its child in the destination list.
    QHash<QString, ORVCAccountingBudgetReportDestinationAccountRef> byID;
    for (const auto& account : destinationAccounts) {
        if (!account)
            continue;
        const auto node = std::make_shared<ORVCAccountingBudgetReportDestinationAccount>(m_context, account, m_budget, m_sourceAccounts);
        // A repeated account gets a new node that takes the earlier one's position: A, B, A yields
        // two nodes, with the second A in front. The replacement must happen before the insert
        // below, which overwrites the entry used to find the old node.
        if (!byID.contains(account->uniqueId()))
            m_all.append(node);
        else
            m_all.replace(m_all.indexOf(byID.value(account->uniqueId())), node);
        byID.insert(account->uniqueId(), node);
    }
    // Children nest under their nearest ancestor category that has a node; the order follows the
    // destination accounts', so it is stable.
    for (const auto& node : m_all) {
        // Only category accounts look for a host; other kinds go straight to the top level. The
        // walk passes over ancestors without a node: if Food contains Dining and Dining contains
        // Lunch, and only Food and Lunch have nodes, Lunch goes under Food.
        ORVCAccountingBudgetReportDestinationAccountRef host;
        if (node->account()->accountKind() == ORVCAccountKindCategory)
            for (auto ancestor = node->account()->parentAccount(); ancestor && !host; ancestor = ancestor->parentAccount())
                host = byID.value(ancestor->uniqueId());
        if (host)
            host->addChildReportDestinationAccount(node);
        else
            m_topLevel.append(node);
    }
    // Income comes before expense. These nodes have no account, so they must be added after the
    // nesting loop, which uses each node's account without testing it.
    for (const bool expense : {false, true}) {
        if (!(expense ? includeUncategorizedExpense : includeUncategorizedIncome))
            continue;
        const auto node = ORVCAccountingBudgetReportDestinationAccount::uncategorized(m_context, expense, m_budget, m_sourceAccounts);
        m_all.append(node);
        m_topLevel.append(node);
    }
    // Runs over the flat list once it is complete, so nested and uncategorized nodes get the tags
    // as well.
    for (const auto& node : m_all)
        node->setTags(m_tags);
    // Goals come from the context, one entry for each, and do not depend on the destination
    // accounts. Without a context or a goal extension the list stays empty.
    if (const auto goals = m_context ? goalContextExtension(*m_context) : nullptr)
        for (const auto& goal : goals->orderedAllGoals())
            m_goals.append(std::make_shared<ORVCAccountingBudgetReportGoal>(m_context, goal, m_budget));
}

bool ORVCAccountingBudgetReport::hasCashFlowBudget() const
{
    return m_budget && m_budget->cashFlowBudget();
}

ORVCAccountingBudgetReportDestinationAccountRef ORVCAccountingBudgetReport::nodeForAccountID(const QString& accountID) const
{
    // Searches the flat list, so nested nodes are found too. Nodes without an account are skipped,
    // and an unknown id gives null.
    for (const auto& node : m_all)
        if (node->account() && node->account()->uniqueId() == accountID)
            return node;
    return nullptr;
}

ORVCAccountingBudgetReportDestinationAccountRef ORVCAccountingBudgetReport::uncategorizedNode(bool expense) const
{
    // Gives null when the constructor was told to leave out the uncategorized node for that side.
    for (const auto& node : m_all)
        if (!node->account() && node->reportUncategorizedAsExpense() == expense)
            return node;
    return nullptr;
}

void ORVCAccountingBudgetReport::loadBudgetDataFromDate(orv::Date start, orv::Date end, const ShouldCancel& shouldCancel)
{
    if (!m_context)
        return;
    // Envelope balances run from the day envelope budgeting started: a range after it loads from
    // that day.
    orv::Date loadStart = start;
    const auto cashFlow = m_budget ? m_budget->cashFlowBudget() : nullptr;
    // With envelope budgeting begun on 1 January, a report for March loads from 1 January to the
    // end of March. A start day on or after the requested start changes nothing. The comparison
    // with the end matters only when the end lies before the start.
    if (const auto envelopeStart = cashFlow ? cashFlow->cashFlowStartDate() : std::nullopt;
        envelopeStart && *envelopeStart < start && *envelopeStart < end)
        loadStart = *envelopeStart;
    // The scheduled templates are fetched once and passed to every top-level node. Without the
    // extension the nodes receive an empty list.
    const auto templates = templateContextExtension(*m_context);
    const auto versions =
        templates ? templates->orderedScheduledTemplateSelectors() : QList<ORVCAccountingBudgetReportDestinationAccount::VersionRef>();
    // Every node's line items in one read of the range rather than a read per account.
    const auto moc = m_context->managedObjectContext();
    // Accounts are gathered from the flat list so that the shared read also covers nested nodes.
    // The flag asks for line items without an account when an uncategorized node is present.
    QList<AccountRef> accounts;
    bool withoutAccount = false;
    for (const auto& node : m_all) {
        if (node->account())
            accounts.append(node->account());
        else
            withoutAccount = true;
    }
    // A report limited to tags asks every line item for its tags: read as objects straight away.
    const auto loaded = !moc ? nullptr
        : m_tags.isEmpty()   ? orvcLoadBudgetReportLineItems(*moc, loadStart, end, m_sourceAccounts, accounts, withoutAccount)
                             : orvcLoadBudgetReportLineItemObjects(*moc, loadStart, end, m_sourceAccounts, accounts, withoutAccount);
    // Nodes get loadStart, the same range as the shared read, rather than the requested start. The
    // read result is null when there is no managed object context. Cancellation is left to the
    // nodes, as this loop does not test it.
    for (const auto& node : m_topLevel)
        node->cacheBudgetDataFromDate(loadStart, end, versions, shouldCancel, loaded);
}

orv::Decimal ORVCAccountingBudgetReport::total(NodeAmount amount, bool expense, orv::Date start, orv::Date end,
                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // Held in a local because the additions use a raw pointer to it. Without a currency the
    // pointer is null and no rounding behaviour is applied.
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    orv::Decimal sum;
    // Nested nodes are not visited here; adding them as well would need care not to count amounts
    // their parents already include.
    for (const auto& node : m_topLevel) {
        // The amount is a pointer to a node method, which lets all the totals share this loop. A
        // node with no amount for the range is skipped.
        const auto part = ((*node).*amount)(start, end, currency);
        // The node chooses its side for this range and currency, and its whole amount goes there.
        // With Salary 3000 as income and Food 400 and Rent 900 as expenses, the expense total is
        // 1300. Rounding happens at each addition, not once at the end.
        if (part && node->shouldReportAsExpenseFromStartDate(start, end, currency) == expense)
            sum = sum.adding(*part, rounding.get());
    }
    return sum;
}

orv::Decimal ORVCAccountingBudgetReport::totalActualIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // The boolean picks the side: false sums the nodes reported as income, true those reported as
    // expense.
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate, false, start, end, currency);
}

orv::Decimal ORVCAccountingBudgetReport::totalActualExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate, true, start, end, currency);
}

orv::Decimal
ORVCAccountingBudgetReport::totalExpectedUnscheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate, false, start, end, currency);
}

orv::Decimal
ORVCAccountingBudgetReport::totalExpectedUnscheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate, true, start, end, currency);
}

orv::Decimal
ORVCAccountingBudgetReport::totalExpectedScheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                      const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedScheduledAmountFromStartDate, false, start, end, currency);
}

orv::Decimal
ORVCAccountingBudgetReport::totalExpectedScheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedScheduledAmountFromStartDate, true, start, end, currency);
}

orv::Decimal ORVCAccountingBudgetReport::totalExpectedIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    // Both parts sort nodes by the same range and currency, so a node's scheduled and unscheduled
    // amounts land on the same side. Scheduled 1200 and unscheduled 300 give 1500, rounded once
    // more when a currency is given.
    return totalExpectedScheduledIncomeFromStartDate(start, end, currency)
        .adding(totalExpectedUnscheduledIncomeFromStartDate(start, end, currency), rounding.get());
}

orv::Decimal ORVCAccountingBudgetReport::totalExpectedExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    // The expense counterpart adds two sums that were already rounded node by node, so it can
    // differ slightly from rounding one exact sum.
    return totalExpectedScheduledExpensesFromStartDate(start, end, currency)
        .adding(totalExpectedUnscheduledExpensesFromStartDate(start, end, currency), rounding.get());
}
