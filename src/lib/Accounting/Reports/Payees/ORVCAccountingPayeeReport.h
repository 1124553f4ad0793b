#pragma once
// The payee report: how much money went to (or came from) each payee, a payee being a transaction
// title matched exactly or normalised (ORVCAccountingPayeeMatch).
//
// A report loads the line items it covers once, for a date range (start inclusive, end exclusive;
// a missing bound is open), keeps them sorted by transaction date, and then answers the payee
// groups of any period inside that range from the cache. A period outside it is fetched per
// destination account; that path takes the uncategorized line items the report's flags ask for,
// as loading does, so a period gives the same totals whatever was loaded before. The cache is what
// the load found: each line item with its transaction, date and account as they were then.
//
// Where the store alone decides what a read finds (no unsaved changes in the context or its
// parents: see fetchStoredValues) and the report is not limited to tags, loading and the uncached
// path read the line items' stored values instead of objects, and the groups and the cache make
// their line items and transactions from the ids when first asked for them (each group's as one
// batch of faults). The answer is the same either way.
//
// Not thread-safe: use it on the thread that runs the calculation, with the context's rules.

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <span>
#include <vector>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingPayeeReport;
class ORVCAccountingTag;
class ORVCAccountingTransaction;
class ORVCAccountingTransactionType;

namespace orv {
class ManagedObjectContext;
}

// One payee group: its title, transactions (each once, in the order met), line items and total.
class ORV_ACCOUNTING_EXPORT ORVCAccountingPayeeReportTransactionTitle {
public:
    const QString& canonicalTitle() const { return m_canonicalTitle; }
    void setCanonicalTitle(const QString& title) { m_canonicalTitle = title; }
    // Absent when a line item's amount cannot be converted into the reporting currency.
    const std::optional<orv::Decimal>& amount() const { return m_amount; }
    void setAmount(const std::optional<orv::Decimal>& amount) { m_amount = amount; }
    const ORVCAccountingPayeeMatch& payeeSpecifier() const { return m_payeeSpecifier; }
    void setPayeeSpecifier(const ORVCAccountingPayeeMatch& specifier) { m_payeeSpecifier = specifier; }
    // The report that made the group; null when made without one or once it is gone.
    std::shared_ptr<ORVCAccountingPayeeReport> payeeReport() const { return m_payeeReport.lock(); }
    void setPayeeReport(const std::weak_ptr<ORVCAccountingPayeeReport>& report) { m_payeeReport = report; }

    const QList<std::shared_ptr<ORVCAccountingTransaction>>& transactions() const
    {
        makeObjects();
        return m_transactions;
    }
    const ORVCAccountingLineItemList& lineItems() const
    {
        makeObjects();
        return m_lineItems;
    }
    // The number of transactions, without making the objects of those added by id.
    qsizetype transactionCount() const { return m_transactions.size() + qsizetype(m_transactionIDs.size()); }
    // No check for duplicates; the report checks.
    void addTransaction(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
    {
        makeObjects();
        m_transactions.append(transaction);
    }
    void addLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
    {
        makeObjects();
        m_lineItems.append(lineItem);
    }
    // The same by id, for objects read as stored values: the objects are made in the context when
    // the lists are first asked for, each list as one batch of faults (on the context's queue;
    // none once the context is gone).
    void addTransactionID(const orv::ManagedObjectID& id, const std::shared_ptr<orv::ManagedObjectContext>& context);
    void addLineItemID(const orv::ManagedObjectID& id, const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    void makeObjects() const
    {
        if (!m_transactionIDs.empty() || !m_lineItemIDs.empty())
            makeObjectsFromIDs();
    }
    void makeObjectsFromIDs() const;

    QString m_canonicalTitle;
    std::optional<orv::Decimal> m_amount;
    ORVCAccountingPayeeMatch m_payeeSpecifier;
    std::weak_ptr<ORVCAccountingPayeeReport> m_payeeReport;
    mutable QList<std::shared_ptr<ORVCAccountingTransaction>> m_transactions;
    mutable ORVCAccountingLineItemList m_lineItems;
    // Added by id and not made yet, after the objects above, with the context they are made in.
    mutable std::vector<orv::ManagedObjectID> m_transactionIDs;
    mutable std::vector<orv::ManagedObjectID> m_lineItemIDs;
    mutable std::weak_ptr<orv::ManagedObjectContext> m_objectContext;
};

using ORVCAccountingPayeeReportTransactionTitleRef = std::shared_ptr<ORVCAccountingPayeeReportTransactionTitle>;
using ORVCAccountingPayeeGroupLookup = QHash<ORVCAccountingPayeeMatch, ORVCAccountingPayeeReportTransactionTitleRef>;

class ORV_ACCOUNTING_EXPORT ORVCAccountingPayeeReport : public std::enable_shared_from_this<ORVCAccountingPayeeReport> {
public:
    using AccountList = QList<std::shared_ptr<ORVCAccountingAccountBase>>;
    using TagList = QList<std::shared_ptr<ORVCAccountingTag>>;
    using ShouldCancel = std::function<bool()>;

    // No restriction of source accounts when `sourceAccounts` is absent.
    ORVCAccountingPayeeReport(std::shared_ptr<ORVCAccountingContext> context, std::shared_ptr<ORVCAccountingCurrency> reportingCurrency,
                              std::optional<AccountList> sourceAccounts, AccountList destinationAccounts, TagList tags,
                              bool includeUncategorizedIncome, bool includeUncategorizedExpense);

    bool includeUncategorizedIncome() const { return m_includeUncategorizedIncome; }
    bool includeUncategorizedExpense() const { return m_includeUncategorizedExpense; }
    // Empty: all payees.
    const QSet<ORVCAccountingPayeeMatch>& includedPayeeSpecifiers() const { return m_includedPayeeSpecifiers; }
    void setIncludedPayeeSpecifiers(const QSet<ORVCAccountingPayeeMatch>& specifiers) { m_includedPayeeSpecifiers = specifiers; }
    const std::optional<AccountList>& sourceAccounts() const { return m_sourceAccounts; }
    const AccountList& destinationAccounts() const { return m_destinationAccounts; }
    const TagList& tags() const { return m_tags; }
    const std::shared_ptr<ORVCAccountingCurrency>& reportingCurrency() const { return m_reportingCurrency; }
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    const std::optional<orv::Date>& cachedStartDate() const { return m_cachedStartDate; }
    const std::optional<orv::Date>& cachedEndDate() const { return m_cachedEndDate; }
    // Null before the first load.
    const std::optional<ORVCAccountingLineItemList>& cachedLineItems() const;

    // Whether loading and the uncached path may read stored values where the store alone can
    // answer (the default); off, they read objects always (to check one against the other).
    bool readsStoredValues() const { return m_readsStoredValues; }
    void setReadsStoredValues(bool reads) { m_readsStoredValues = reads; }

    // Fills the cache for the range. The block is asked before each destination account and each
    // uncategorized line item; a cancelled load keeps what it gathered.
    void loadPayeeDataFromDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                               const ShouldCancel& shouldCancel = {});
    // The payee groups of the range in the match type, from the cache when it covers the range.
    QList<ORVCAccountingPayeeReportTransactionTitleRef>
    transactionTitlesFromStartDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, qint64 matchType);

    // The groups made by this call, in order of creation; groups found in the lookup are extended.
    // With a report, its tags and payees restrict the line items.
    static QList<ORVCAccountingPayeeReportTransactionTitleRef>
    transactionTitlesForLineItems(const ORVCAccountingLineItemList& lineItems, qint64 matchType,
                                  const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                  const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup);
    // Every line item, no tag and no payee restriction.
    static QList<ORVCAccountingPayeeReportTransactionTitleRef>
    transactionTitlesForLineItems(const ORVCAccountingLineItemList& lineItems, qint64 matchType,
                                  const std::shared_ptr<ORVCAccountingCurrency>& currency);

    // A line item with its transaction and account and the values grouping reads of them, read
    // from the objects or from the store's values (the objects then null, made from the ids when
    // needed).
    struct Line {
        orv::ManagedObjectID lineItemID;
        orv::ManagedObjectID transactionID; // null: no transaction
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
        std::shared_ptr<ORVCAccountingTransaction> transaction;
        std::shared_ptr<ORVCAccountingAccountBase> account;
        // The transaction's.
        std::optional<orv::Date> date;
        QString title;
        std::shared_ptr<ORVCAccountingTransactionType> transactionType;
        std::shared_ptr<ORVCAccountingCurrency> currency;
        // The line item's.
        std::optional<orv::Decimal> transactionAmount;
        std::optional<orv::Decimal> exchangeRate;
        bool security = false; // it has a security line item
    };
    using LineList = QList<Line>;
    // The line of objects (the transaction's date and values read from it).
    static Line lineOfObjects(std::shared_ptr<ORVCAccountingLineItem> lineItem, std::shared_ptr<ORVCAccountingTransaction> transaction,
                              std::shared_ptr<ORVCAccountingAccountBase> account);

    // The order of lines with these dates and ranks (a stable sort): by rank, then by date; with
    // `dateFirst`, by date, then by rank. Undated lines come first among their rank or date.
    static std::vector<qsizetype> lineOrder(const QList<std::optional<orv::Date>>& dates, const QList<qsizetype>& ranks, bool dateFirst);

private:
    // The line items of the range: those of the destination accounts, then the uncategorized ones
    // taken. ByAccount: account by account in the accounts' order, each in date order, then the
    // uncategorized in date order. ByDate: all in date order, lines of one moment in that order.
    enum class LineOrder {
        ByAccount,
        ByDate
    };
    LineList fetchLines(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                        const ShouldCancel& shouldCancel, LineOrder order);
    // The range's line items of the destination accounts (and those without one, when the flags
    // take them), of transactions that touch a source account, in the order the store gives.
    LineList fetchObjectLines(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    // The same from stored values; none where only objects can answer.
    std::optional<LineList> fetchStoredLines(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    static QList<ORVCAccountingPayeeReportTransactionTitleRef>
    transactionTitlesForLines(std::span<const Line> lines, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                              const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup);
    bool cacheCovers(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate) const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingCurrency> m_reportingCurrency;
    std::optional<AccountList> m_sourceAccounts;
    AccountList m_destinationAccounts;
    TagList m_tags;
    bool m_includeUncategorizedIncome;
    bool m_includeUncategorizedExpense;
    QSet<ORVCAccountingPayeeMatch> m_includedPayeeSpecifiers;
    std::optional<orv::Date> m_cachedStartDate;
    std::optional<orv::Date> m_cachedEndDate;
    bool m_loaded = false;
    mutable std::optional<ORVCAccountingLineItemList> m_cachedLineItems; // made from m_cachedLines when first asked for
    LineList m_cachedLines; // the cached line items with their transactions, dates and accounts
    bool m_readsStoredValues = true;
    QList<orv::ManagedObjectRef> m_heldObjects; // the loaded transactions, kept from faulting again
    ORVCAccountingPayeeGroupLookup m_transactionTitleLookupDictionary;
};

// Its members move by their bytes (a large load grows its list of lines without moving each).
Q_DECLARE_TYPEINFO(ORVCAccountingPayeeReport::Line, Q_RELOCATABLE_TYPE);

using ORVCAccountingPayeeReportRef = std::shared_ptr<ORVCAccountingPayeeReport>;
