#pragma once
// One node of a budget report: a destination account of the budget with its child accounts' nodes,
// or one side (income or expense) of the line items without an account. Loading caches the line
// items of a range (those whose transaction touches a source account); the node then answers
// actual and expected (budgeted and scheduled) amounts of any sub-range from the cache, and
// fetches afresh outside it. Amounts carry the sign of the account's line items.

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"
#include "platform/CalendarUnit.h"
#include "platform/store/ManagedObjectID.h"

#include <QSet>

#include <functional>

class ORVCAccountingAccountBase;
class ORVCAccountingBudgetReportScheduledEvent;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingBudgetReport;
class ORVCAccountingContext;

namespace orv {
class ManagedObjectContext;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetReportDestinationAccount {
public:
    using Ref = std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using VersionRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using EventRef = std::shared_ptr<ORVCAccountingBudgetReportScheduledEvent>;
    // Asked once per node before it caches; true stops the caching of the node and its subtree.
    using ShouldCancel = std::function<bool()>;

    ORVCAccountingBudgetReportDestinationAccount(std::shared_ptr<ORVCAccountingContext> context, AccountRef account,
                                                 ORVCAccountingBudgetRef budget, QList<AccountRef> sourceAccounts);
    // A node without an account for one side of the uncategorized line items: expense takes the
    // positive amounts, income the negative ones.
    static Ref uncategorized(std::shared_ptr<ORVCAccountingContext> context, bool expense, ORVCAccountingBudgetRef budget,
                             QList<AccountRef> sourceAccounts);

    const AccountRef& account() const { return m_account; }
    bool reportUncategorizedAsExpense() const { return m_uncategorizedExpense; }
    const QList<AccountRef>& sourceAccounts() const { return m_sourceAccounts; }
    // When not empty, only line items carrying at least one of these tags count.
    const QList<ORVCAccountingTagRef>& tags() const { return m_tags; }
    void setTags(const QList<ORVCAccountingTagRef>& tags);
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }
    const QList<Ref>& childReportDestinationAccounts() const { return m_children; }
    QList<Ref> deepChildReportDestinationAccounts() const;
    ORVCAccountingBudgetReportDestinationAccount* parentReportDestinationAccount() const { return m_parent; }
    void addChildReportDestinationAccount(const Ref& child);
    bool isAncestorOfAccountWithID(const QString& accountID) const;

    // The line items of a loaded range that count (their transaction touches a source account, no
    // adjustment), read once by the report for all its nodes, in register order.
    // Line items with what loading read of each: its id, its transaction's date (seconds since
    // the reference date), its account amount and that amount's currency. A read of the stored
    // values makes no line items (`lineItems` stays empty); they are made from the ids when
    // first asked for.
    struct LineItemGroup {
        QList<orv::ManagedObjectID> ids;
        QList<orv::ManagedObjectID> transactionIDs; // beside the ids where no line item is made
        ORVCAccountingLineItemList lineItems;
        QList<double> dates;
        QList<orv::Decimal> amounts;
        QList<const ORVCAccountingCurrency*> currencies;
        void append(std::shared_ptr<ORVCAccountingLineItem> lineItem, double date, const ORVCAccountingCurrency* currency);
        void append(const orv::ManagedObjectID& id, const orv::ManagedObjectID& transactionID, double date, const orv::Decimal& amount,
                    const ORVCAccountingCurrency* currency);
        // Entry i of the other group (of the same kind: made line items or ids alone).
        void appendFrom(const LineItemGroup& other, qsizetype i);
        qsizetype size() const { return ids.size(); }
        // The line items, made from the ids when the read made none.
        ORVCAccountingLineItemList objects(orv::ManagedObjectContext& context) const;
    };
    struct LoadedLineItems {
        QHash<const ORVCAccountingAccountBase*, LineItemGroup> byAccount;
        LineItemGroup withoutAccount;
        // The range's transactions, held so that they stay loaded while a node caches them.
        QList<orv::ManagedObjectRef> held;
        // Where the read made no line items: the same read through objects, and its answer once a
        // node asked for most of its line items at once (then one read of the range's rows costs
        // less than finding each line item by its key).
        std::function<std::shared_ptr<const LoadedLineItems>()> readObjects;
        mutable std::shared_ptr<const LoadedLineItems> objects;
    };
    // Fills this node's cache and its children's for the range (end excluded), keeping the schedule
    // versions for the expected events. Without loaded line items the node fetches its own.
    void cacheBudgetDataFromDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                 const QList<VersionRef>& versions = {}, const ShouldCancel& shouldCancel = {},
                                 const std::shared_ptr<const LoadedLineItems>& loaded = nullptr);
    bool isCached() const { return m_cached; }
    const std::optional<orv::Date>& cachedStartDate() const { return m_cachedStartDate; }
    const std::optional<orv::Date>& cachedEndDate() const { return m_cachedEndDate; }
    // The versions kept at loading, else all of the document's (effective start, then creation).
    QList<VersionRef> scheduledTemplateSelectors() const;
    ORVCAccountingLineItemList lineItemsFromStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    ORVCAccountingLineItemList deepLineItemsFromStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    // The sums of the range's decreases and of its increases in the currency, added from the
    // amounts read at loading when the loaded line items cover the range in that one currency
    // (the figures totalForLineItems gives for lineItemsFromStartDate); none when they do not.
    struct SideTotals {
        orv::Decimal decreases;
        orv::Decimal increases;
    };
    std::optional<SideTotals> cachedSideTotalsFromStartDate(orv::Date start, orv::Date end,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal> totalActualAmountFromStartDate(orv::Date start, orv::Date end,
                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal> deepTotalActualAmountFromStartDate(orv::Date start, orv::Date end,
                                                                   const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // What the budget items expect, in the line items' sign; none for zero, and none in a currency
    // the budget's cannot be converted to at a stored rate.
    std::optional<orv::Decimal> totalExpectedUnscheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal>
    deepTotalExpectedUnscheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The scheduled expectation plus the unscheduled one (a missing part counts as absent), rounded
    // by the currency.
    std::optional<orv::Decimal> totalExpectedAmountFromStartDate(orv::Date start, orv::Date end,
                                                                 const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The line items of the range grouped by tag (limited to the report's tags), totals in the
    // currency.
    QList<ORVCAccountingTagSummaryRef> tagSummariesFromStartDate(orv::Date start, orv::Date end, bool disjoint,
                                                                 const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The envelope's balance by the date: reserved minus spent since envelope budgeting started;
    // none before that start, without an envelope budget or without an account.
    std::optional<orv::Decimal> cashFlowBalanceByDate(orv::Date date, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The envelope's line items dated start <= date < end (either bound open); empty without one.
    QList<ORVCAccountingCashFlowLineItemRef> cashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                            const std::optional<orv::Date>& end) const;
    // The balance the envelope should hold on the date so that a year of expected spending, funded
    // in equal shares per period of the granularity, never lets it fall below one share. None when
    // the granularity does not fit into the year (no periods, nothing to divide by).
    std::optional<orv::Decimal> cashFlowTargetBalanceByDate(orv::Date date, orv::CalendarUnit granularity,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The events the schedule versions expect between this node's account and a source account
    // in the range (end excluded): one per posting day and per amount the version's template
    // gives the account (its own account when this node is an ancestor of it, else its line items
    // on exactly this account). A version counts from its effective start until a later version
    // of the same recurring transaction takes over. Ordered by day, then by the versions' order
    // (effective start, then creation time) and the template's order, so the order is stable.
    // Amounts are the template's, in the budget's currency.
    QList<EventRef> expectedScheduledEventsFromStartDate(orv::Date start, orv::Date end, const QList<VersionRef>& versions) const;
    // The same over scheduledTemplateSelectors().
    QList<EventRef> expectedScheduledEventsFromStartDate(orv::Date start, orv::Date end) const;
    // This node's events followed by each child's deep events.
    QList<EventRef> deepExpectedScheduledEventsFromStartDate(orv::Date start, orv::Date end) const;
    // The sum of the events' amounts in the currency (each event converts its own, see
    // ORVCAccountingBudgetReportScheduledEvent); none without events or when one cannot convert.
    std::optional<orv::Decimal> totalExpectedScheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    std::optional<orv::Decimal>
    deepTotalExpectedScheduledAmountFromStartDate(orv::Date start, orv::Date end,
                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // Matches the line items to the events (see ORVCAccountingBudgetScheduledEventMatching.h) with
    // totals in the currency, in the context's calendar.
    std::optional<orv::Decimal>
    totalAmountOfLineItemsMatchedToExpectedScheduledEvents(const ORVCAccountingLineItemList& lineItems, const QList<EventRef>& events,
                                                           const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                           std::optional<std::optional<orv::Decimal>>* unmatchedAmount) const;
    // Uncategorized nodes by their side; categories and equity by their liability flag;
    // balance-sheet accounts by the sign of what is expected (scheduled and budgeted), else of what
    // was spent.
    bool shouldReportAsExpenseFromStartDate(orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

private:
    bool cacheCovers(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    // The cached line items of the range, as indexes [first, last).
    std::pair<qsizetype, qsizetype> cachedIndexRange(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const;
    ORVCAccountingExchangeRateHandler exchangeRateHandler() const;
    ORVCAccountingLineItemList fetchLineItems(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                              bool forCache) const;
    bool passesTags(const ORVCAccountingLineItem& lineItem) const;
    bool isOnUncategorizedSide(const orv::Decimal& amount) const;
    void cacheLineItems(const LineItemGroup& group);
    // The cached line items, those of [first, last) made where they are not yet.
    const ORVCAccountingLineItemList& cachedLineItems(qsizetype first, qsizetype last) const;
    // Fills the cache's line items from the loaded range read as objects (read then if not yet).
    void takeLineItemsReadAsObjects() const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    AccountRef m_account;
    bool m_uncategorizedExpense = false;
    ORVCAccountingBudgetRef m_budget;
    QList<ORVCAccountingTagRef> m_tags;
    QSet<QString> m_tagIDs;
    QList<AccountRef> m_sourceAccounts;
    QList<Ref> m_children;
    ORVCAccountingBudgetReportDestinationAccount* m_parent = nullptr;
    bool m_cached = false;
    std::optional<orv::Date> m_cachedStartDate;
    std::optional<orv::Date> m_cachedEndDate;
    // The cached line items, made from their ids when first asked for (cachedLineItems(); null
    // until then), and the transactions loaded with them.
    QList<orv::ManagedObjectID> m_cachedLineItemIDs;
    QList<orv::ManagedObjectID> m_cachedTransactionIDs;
    mutable ORVCAccountingLineItemList m_cachedLineItems;
    mutable QList<orv::ManagedObjectRef> m_heldTransactions;
    // The cached line items' dates and account amounts, read once at loading: sub-ranges are
    // found and summed without going back to each line item.
    QList<double> m_cachedDates;
    QList<orv::Decimal> m_cachedAmounts;
    // The single currency all cached amounts are in, when they share one.
    const ORVCAccountingCurrency* m_cachedCurrency = nullptr;
    bool m_cachedMixedCurrencies = false;
    QList<VersionRef> m_cachedVersions;
    // What keeps the cached line items' transactions and currencies loaded while the cache lives.
    std::shared_ptr<const LoadedLineItems> m_loaded;
    QSet<std::shared_ptr<ORVCAccountingCurrency>> m_heldCurrencies;
    mutable std::optional<QList<ORVCAccountingBudgetItemRef>> m_cachedBudgetItems;
};

using ORVCAccountingBudgetReportDestinationAccountRef = ORVCAccountingBudgetReportDestinationAccount::Ref;
