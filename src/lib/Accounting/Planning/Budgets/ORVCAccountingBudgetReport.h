#pragma once
// Budgeted against actual amounts for one budget: a tree of destination-account nodes (children
// nest under their nearest ancestor category that is a destination too). The caller loads a
// range once and asks the nodes or the report's income and expense totals for any sub-range.

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"

class ORVCAccountingBudgetReport {
public:
    using AccountRef = ORVCAccountingBudgetReportDestinationAccount::AccountRef;

    // The budget's effective source and destination accounts (ids that resolve to none dropped).
    explicit ORVCAccountingBudgetReport(const ORVCAccountingBudgetRef& budget);
    ORVCAccountingBudgetReport(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingBudgetRef budget, QList<AccountRef> sourceAccounts,
                               const QList<AccountRef>& destinationAccounts);

    const QList<ORVCAccountingBudgetReportDestinationAccountRef>& destinationAccountReports() const { return m_topLevel; }
    const QList<ORVCAccountingBudgetReportDestinationAccountRef>& deepDestinationAccountReports() const { return m_all; }
    const QList<AccountRef>& sourceAccounts() const { return m_sourceAccounts; }
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }
    // The node of the account, or none.
    ORVCAccountingBudgetReportDestinationAccountRef nodeForAccountID(const QString& accountID) const;

    void loadBudgetDataFromDate(orv::Date start, orv::Date end);

    // Over the top-level nodes only, each without its children.
    orv::Decimal totalActualIncomeFromStartDate(orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalActualExpensesFromStartDate(orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedUnscheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                             const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    orv::Decimal totalExpectedUnscheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

private:
    using NodeAmount = std::optional<orv::Decimal> (ORVCAccountingBudgetReportDestinationAccount::*)(
        orv::Date, orv::Date, const std::shared_ptr<ORVCAccountingCurrency>&) const;
    orv::Decimal total(NodeAmount amount, bool expense, orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCAccountingBudgetRef m_budget;
    QList<AccountRef> m_sourceAccounts;
    QList<ORVCAccountingBudgetReportDestinationAccountRef> m_all;
    QList<ORVCAccountingBudgetReportDestinationAccountRef> m_topLevel;
};
