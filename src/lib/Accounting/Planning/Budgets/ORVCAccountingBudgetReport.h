#pragma once
// Budgeted against actual amounts for one budget (or, without one, for the document's default
// expense-reporting accounts): a tree of destination-account nodes (children nest under their
// nearest ancestor category that is a destination too), up to two nodes for the line items
// without an account, and one node per goal. The caller loads a range once and asks the nodes or
// the report's income and expense totals for any sub-range.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportGoal.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetReport {
public:
    using AccountRef = ORVCAccountingBudgetReportDestinationAccount::AccountRef;
    using ShouldCancel = ORVCAccountingBudgetReportDestinationAccount::ShouldCancel;

    // The context's default source accounts for expense reporting and their default destinations,
    // no tags, both uncategorized nodes.
    explicit ORVCAccountingBudgetReport(const std::shared_ptr<ORVCAccountingContext>& context);
    // The budget's effective source and destination accounts (ids that resolve to none dropped);
    // both uncategorized nodes when the budget includes uncategorized line items.
    explicit ORVCAccountingBudgetReport(const ORVCAccountingBudgetRef& budget);
    ORVCAccountingBudgetReport(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingBudgetRef budget,
                               QList<AccountRef> sourceAccounts, const QList<AccountRef>& destinationAccounts,
                               const QList<ORVCAccountingTagRef>& tags = {}, bool includeUncategorizedIncome = false,
                               bool includeUncategorizedExpense = false);

    const QList<ORVCAccountingBudgetReportDestinationAccountRef>& destinationAccountReports() const { return m_topLevel; }
    // Every node, the uncategorized ones included.
    const QList<ORVCAccountingBudgetReportDestinationAccountRef>& deepDestinationAccountReports() const { return m_all; }
    // One per goal of the document, in goal order; none without the goal extension.
    const QList<ORVCAccountingBudgetReportGoalRef>& goalReports() const { return m_goals; }
    const QList<AccountRef>& sourceAccounts() const { return m_sourceAccounts; }
    const QList<ORVCAccountingTagRef>& tags() const { return m_tags; }
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    bool hasCashFlowBudget() const;
    // The node of the account, or none.
    ORVCAccountingBudgetReportDestinationAccountRef nodeForAccountID(const QString& accountID) const;
    // The uncategorized node of the side, or none.
    ORVCAccountingBudgetReportDestinationAccountRef uncategorizedNode(bool expense) const;

    // Fills every node's cache for the range (end excluded) with the range's line items and the
    // document's schedule versions. With envelope budgeting started before the range, the load
    // starts at that day, so envelope balances come from the cache. `shouldCancel` is asked once
    // per node; true leaves that node and its subtree as they were.
    void loadBudgetDataFromDate(orv::Date start, orv::Date end, const ShouldCancel& shouldCancel = {});

    // Over the top-level nodes only, each without its children; a node without an amount adds
    // nothing. Sums round by the currency.
    orv::Decimal totalActualIncomeFromStartDate(orv::Date start, orv::Date end,
                                                const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalActualExpensesFromStartDate(orv::Date start, orv::Date end,
                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // Scheduled plus unscheduled.
    orv::Decimal totalExpectedIncomeFromStartDate(orv::Date start, orv::Date end,
                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedExpensesFromStartDate(orv::Date start, orv::Date end,
                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedUnscheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                             const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedUnscheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedScheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                           const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedScheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                             const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

private:
    using NodeAmount = std::optional<orv::Decimal> (ORVCAccountingBudgetReportDestinationAccount::*)(
        orv::Date, orv::Date, const std::shared_ptr<ORVCAccountingCurrency>&) const;
    orv::Decimal total(NodeAmount amount, bool expense, orv::Date start, orv::Date end,
                       const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCAccountingBudgetRef m_budget;
    QList<AccountRef> m_sourceAccounts;
    QList<ORVCAccountingTagRef> m_tags;
    QList<ORVCAccountingBudgetReportDestinationAccountRef> m_all;
    QList<ORVCAccountingBudgetReportDestinationAccountRef> m_topLevel;
    QList<ORVCAccountingBudgetReportGoalRef> m_goals;
};
