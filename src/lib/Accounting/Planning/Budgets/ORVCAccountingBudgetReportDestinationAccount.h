#pragma once
// One node of a budget report: a destination account of the budget with its child accounts' nodes.
// Loading caches the account's line items of a range (those whose transaction touches a source
// account); the node then answers actual and expected (budgeted) amounts of any sub-range from the
// cache, and fetches afresh outside it. Amounts carry the sign of the account's line items.

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

class ORVCAccountingAccountBase;
class ORVCAccountingBudgetReportScheduledEvent;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingBudgetReport;
class ORVCAccountingContext;

class ORVCAccountingBudgetReportDestinationAccount {
public:
    using Ref = std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    ORVCAccountingBudgetReportDestinationAccount(std::shared_ptr<ORVCAccountingContext> context, AccountRef account, ORVCAccountingBudgetRef budget,
                                                 QList<AccountRef> sourceAccounts);

    const AccountRef& account() const { return m_account; }
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }
    const QList<Ref>& childReportDestinationAccounts() const { return m_children; }
    QList<Ref> deepChildReportDestinationAccounts() const;
    ORVCAccountingBudgetReportDestinationAccount* parentReportDestinationAccount() const { return m_parent; }
    void addChildReportDestinationAccount(const Ref& child);
    bool isAncestorOfAccountWithID(const QString& accountID) const;

    // The transactions of a range that touch a source account, found once per load by the report.
    using SourceTransactions = std::shared_ptr<const QSet<const orv::ManagedObject*>>;
    // Fills this node's cache and its children's for the range (end excluded). With the source
    // transactions of the range, the account's line items are kept by them, without visiting every
    // transaction's line items.
    void cacheBudgetDataFromDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                 const SourceTransactions& sourceTransactions = nullptr);
    ORVCAccountingLineItemList lineItemsFromStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    ORVCAccountingLineItemList deepLineItemsFromStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    std::optional<orv::Decimal> totalActualAmountFromStartDate(orv::Date start, orv::Date end,
                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal> deepTotalActualAmountFromStartDate(orv::Date start, orv::Date end,
                                                                   const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // What the budget items expect, in the line items' sign; none for zero.
    std::optional<orv::Decimal> totalExpectedUnscheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal> deepTotalExpectedUnscheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                                                const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The envelope's balance by the date: reserved minus spent since envelope budgeting started;
    // none before that start, without an envelope budget or without an account.
    std::optional<orv::Decimal> cashFlowBalanceByDate(orv::Date date, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The events the schedule versions expect between this node's account and a source account
    // in the range (end excluded): one per posting day and per amount the version's template
    // gives the account (its own account when this node is an ancestor of it, else its line items
    // on exactly this account). A version counts from its effective start until a later version
    // of the same recurring transaction takes over. Ordered by day, then by the versions' order
    // (effective start, then creation time) and the template's order, so the order is stable.
    // Amounts are the template's, in the budget's currency.
    QList<std::shared_ptr<ORVCAccountingBudgetReportScheduledEvent>> expectedScheduledEventsFromStartDate(
        orv::Date start, orv::Date end, const QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>>& versions) const;
    // Categories and equity by their liability flag; balance-sheet accounts by the sign of what is
    // expected, else of what was spent.
    bool shouldReportAsExpenseFromStartDate(orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

private:
    bool cacheCovers(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    ORVCAccountingExchangeRateHandler exchangeRateHandler() const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    AccountRef m_account;
    ORVCAccountingBudgetRef m_budget;
    QList<AccountRef> m_sourceAccounts;
    QList<Ref> m_children;
    ORVCAccountingBudgetReportDestinationAccount* m_parent = nullptr;
    bool m_cached = false;
    std::optional<orv::Date> m_cachedStartDate;
    std::optional<orv::Date> m_cachedEndDate;
    ORVCAccountingLineItemList m_cachedLineItems;
    // The cached line items' transactions and currencies, kept loaded while the cache lives.
    QList<orv::ManagedObjectRef> m_heldObjects;
    mutable std::optional<QList<ORVCAccountingBudgetItemRef>> m_cachedBudgetItems;
};

using ORVCAccountingBudgetReportDestinationAccountRef = ORVCAccountingBudgetReportDestinationAccount::Ref;
