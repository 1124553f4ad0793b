#pragma once
// The one importer behind every import source. A front end makes it on an accounting context,
// sets itself as data source (held weakly; the front end owns the importer) and the options,
// and runs it once per account spec. Everything it learns about the account and the foreign
// transactions it asks of the data source, through the forwarding operations below, which give
// the defaults for what a data source leaves out. All writes go into the importer's context;
// saving them is the caller's business.
//
// The run (ORVCAccountingTransactionImporterRun.cpp) resolves the account, pulls batches, drops
// duplicates and ignored rows, carries out correction actions, recognises what is already
// recorded (ORVCAccountingTransactionImporterMatching.cpp), writes the rest
// (ORVCAccountingTransactionImporterWriting.cpp), deletes pending line items the source stopped
// reporting and adjusts holdings and balance (ORVCAccountingTransactionImporterAdjustments.cpp).
// Security details of investment transactions: ORVCAccountingTransactionImporterSecurities.cpp.
// Used on the context's queue only; one run at a time.

#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingImportMatchPair.h"
#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <map>

namespace orv {
class DecimalBehavior;
}
class ORVCAccountingContext;
class ORVCAccountingLineItemSource;
class ORVCAccountingSecurityLineItem;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionImporter {
public:
    using DataSource = ORVCAccountingTransactionImporterDataSource;
    using Object = ORVCAccountingImportObject;
    using ObjectList = QList<ORVCAccountingImportObject>;
    using SpecRef = DataSource::SpecRef;
    using AccountRef = DataSource::AccountRef;
    using PrimaryAccountRef = DataSource::PrimaryAccountRef;
    using LineItemRef = DataSource::LineItemRef;
    using SecurityRef = DataSource::SecurityRef;
    using CurrencyRef = DataSource::CurrencyRef;
    using TypeRef = DataSource::TypeRef;
    using Amount = DataSource::Amount;
    using OptionalDate = DataSource::OptionalDate;
    using SourceRef = std::shared_ptr<ORVCAccountingLineItemSource>;
    using Clock = std::function<orv::Date()>;

    // Stores the context; the four options start on.
    explicit ORVCAccountingTransactionImporter(std::shared_ptr<ORVCAccountingContext> accountingContext);
    ORVCAccountingTransactionImporter(const ORVCAccountingTransactionImporter&) = delete;
    ORVCAccountingTransactionImporter& operator=(const ORVCAccountingTransactionImporter&) = delete;

    // ---- State of a run ----
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    const SpecRef& accountSpec() const { return m_accountSpec; }
    void setAccountSpec(const SpecRef& spec) { m_accountSpec = spec; }
    const PrimaryAccountRef& primaryAccount() const { return m_primaryAccount; }
    void setPrimaryAccount(const PrimaryAccountRef& account) { m_primaryAccount = account; }
    const OptionalDate& oldestImportedTransactionDate() const { return m_oldestImportedTransactionDate; }
    void setOldestImportedTransactionDate(const OptionalDate& date) { m_oldestImportedTransactionDate = date; }
    const OptionalDate& newestImportedTransactionDate() const { return m_newestImportedTransactionDate; }
    void setNewestImportedTransactionDate(const OptionalDate& date) { m_newestImportedTransactionDate = date; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useSourceCategories() const { return m_useSourceCategories; }
    void setUseSourceCategories(bool on) { m_useSourceCategories = on; }
    bool updateMatchedTransactions() const { return m_updateMatchedTransactions; }
    void setUpdateMatchedTransactions(bool on) { m_updateMatchedTransactions = on; }
    std::shared_ptr<DataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<DataSource>& dataSource) { m_dataSource = dataSource; }
    // The line-item source kind this importer writes and matches against.
    const QString& sourceType() const { return m_sourceType; }
    void setSourceType(const QString& type) { m_sourceType = type; }
    // Sum of the amounts of the run's pending transactions.
    const Amount& pendingTransactionTotal() const { return m_pendingTransactionTotal; }
    void setPendingTransactionTotal(const Amount& total) { m_pendingTransactionTotal = total; }
    // Source identifier → pending source of the account that no incoming transaction claimed yet.
    QHash<QString, SourceRef>& pendingLineItems() { return m_pendingLineItems; }
    void setPendingLineItems(const QHash<QString, SourceRef>& items) { m_pendingLineItems = items; }
    // Shares are rounded plainly to 6 places, every arithmetic error raising; made on first use.
    std::shared_ptr<const orv::DecimalBehavior> sharesRoundingBehavior();
    void setSharesRoundingBehavior(const std::shared_ptr<const orv::DecimalBehavior>& behavior) { m_sharesRoundingBehavior = behavior; }
    // How many sources a run records before it keeps its own index of the import account's
    // sources by identifier instead of reading those of each batch (tests lower it).
    qsizetype sourcesBeforeRunIndex() const { return m_sourcesBeforeRunIndex; }
    void setSourcesBeforeRunIndex(qsizetype count) { m_sourcesBeforeRunIndex = count; }
    // The transactions of the last run left out because a value they need does not read, in the
    // order the source gave them; emptied when a run starts.
    const ORVCAccountingImportUnreadableTransactions& unreadableTransactions() const { return m_unreadableTransactions; }
    // What the last run did with its transactions (added, matched, skipped); zero when a run
    // starts. Direct calls of the batch, matching and writing steps add to it too.
    const ORVCAccountingImportCounts& importCounts() const { return m_importCounts; }
    // "Now" for dates the importer makes up (tests fix it).
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // ---- The run (ORVCAccountingTransactionImporterRun.cpp) ----
    // Imports everything the data source has for the import account into that account: resolved by id, found
    // by the data source or (createIfNeeded) made, in which case the balance is always adjusted and
    // the first batch not reconciled. True when the whole run succeeded. A cancelled run fails with
    // the user-cancelled error. Nothing is saved or rolled back.
    bool importTransactionsToAccountSpec(const SpecRef& spec, bool createIfNeeded, bool adjustBalance, bool reconcile, orv::Error* error);
    // One batch of the running import (the account must be set).
    bool importTransactions(const ObjectList& transactions, bool reconcile, orv::Error* error);
    // The account's pending sources of this importer's kind, by identifier; the pending total reset.
    void initPendingLineItems();
    // Deletes the line items of the pending sources no transaction claimed; the map is emptied.
    void processPendingLineItems();
    // Keeps the running balances of a primary account other than the import account held back until
    // the end of the current batch (nothing outside a batch, for categories or when already held).
    // The importer does it for every account it writes into; a data source that writes split lines
    // or other legs into further accounts calls it before writing.
    void holdRunningBalancesOfAccount(const AccountRef& account);

    // ---- Recognition (ORVCAccountingTransactionImporterMatching.cpp) ----
    // 0 (same moment) to 0.25 (a week after the line item) for a foreign transaction on or after
    // the line item's transaction, 0.25 to 1 for one up to a week before it; the no-match score
    // for different amounts, more than a week apart, or a line item held by a final source of
    // this importer's kind.
    double matchScoreForTransactionToImport(const Object& transaction, const LineItemRef& lineItem);
    // Recognises transactions by their identifier, by the data source's own lookup or by check
    // number, records each match and answers the transactions matched. Polls for cancellation.
    QSet<Object> matchTransactionsUsingIdentifingData(const ObjectList& transactions);
    // Recognises transactions by amount and date among the account's line items from a week
    // before the start to a week after the end; records each match.
    QSet<Object> matchTransactions(const ObjectList& transactions, const OptionalDate& startDate, const OptionalDate& endDate);
    // The best assignment of foreign transactions of one amount to candidate line items.
    ORVCAccountingImportMatchPairs bestMatchForTransactionsToImport(const ObjectList& transactions, const QList<LineItemRef>& lineItems);
    // Every line item to at most one foreign transaction, lower scores displacing higher ones;
    // the pairs by the date of the line item's transaction.
    static ORVCAccountingImportMatchPairs bestMatchForImportMap(const ORVCAccountingImportMap& importMap);
    // The score of a foreign transaction dated `seconds` after the line item's transaction.
    static double matchScoreForInterval(double seconds);

    // ---- Writing (ORVCAccountingTransactionImporterWriting.cpp) ----
    // The line item that now stands for the transaction: a transfer partner moved in, the data
    // source's own line item, or a new transaction. Null, with the model's error, when the
    // transaction cannot be created.
    LineItemRef importTransaction(const Object& transaction, orv::Error* error);
    // Records the transaction on the line item: the existing source brought up to date (and what
    // the user left as the source last said), or a new source of the match type; cleared unless
    // pending.
    void processMatchedLineItem(const LineItemRef& lineItem, const SourceRef& source, const Object& transaction, quint64 matchType);
    // The other side of a transfer: the data source's answer, else (unless it forbids it) the best
    // uncategorised cash leg of that amount in the account's currency within a week.
    LineItemRef findTransferLineItemForTargetAccount(const PrimaryAccountRef& account, const Object& transaction);
    void categorizeLineItem(const LineItemRef& lineItem, const Object& transaction);
    void associateTagsToLineItem(const LineItemRef& lineItem, const Object& transaction);
    // True when one of the user's import rules was applied to the line item's transaction.
    bool applyImportSourceTemplatesToLineItem(const LineItemRef& lineItem);

    // ---- Security details (ORVCAccountingTransactionImporterSecurities.cpp) ----
    // Records a positive price as the security's close on the date; anything else records nothing.
    void updateSecurity(const SecurityRef& security, const OptionalDate& date, const Amount& pricePerShare);
    // Fills the line item's security data from the data source when the transaction carries
    // security details and its type needs a security.
    void addSecurityInfoToLineItem(const LineItemRef& lineItem, qint64 distribution, const Object& transaction);

    // ---- Adjustments after an import (ORVCAccountingTransactionImporterAdjustments.cpp) ----
    // Brings the account's positions (with holdings) and its balance to what the source reports,
    // with adjustment transactions dated a day before the date (before now without one).
    void adjustValuesOnDate(const OptionalDate& date, bool includeHoldings);

    // ---- Forwarding to the data source, with the defaults for what it leaves out ----
    // Without a data source every answer is empty, false or 0.
    bool shouldCancel();
    PrimaryAccountRef findPrimaryAccountForAccountSpec(const SpecRef& spec);
    bool didCreatePrimaryAccount(const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error);
    bool didResolvePrimaryAccount(const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error);
    Amount expectedBalanceForAccountSpec(const SpecRef& spec);
    std::optional<ObjectList> importTransactionsForAccountSpec(const SpecRef& spec, bool* moreComing, orv::Error* error);
    // The data source's answer when it gives one (false otherwise); always true without a date.
    bool transactionShouldBeIgnored(const Object& transaction);
    TypeRef transactionTypeForTransaction(const Object& transaction, qint64* distribution);
    OptionalDate dateForTransaction(const Object& transaction);
    Amount amountForTransaction(const Object& transaction);
    CurrencyRef currencyForTransaction(const Object& transaction);
    std::optional<qint64> transactionNumberForTransaction(const Object& transaction);
    QString titleForTransaction(const Object& transaction);
    QString noteForTransaction(const Object& transaction);
    QString sourceIdentifierForTransaction(const Object& transaction);
    QString sourceDetailsForTransaction(const Object& transaction);
    QString sourceTitleForTransaction(const Object& transaction);
    bool transactionHasSecurityInfo(const Object& transaction);
    SecurityRef securityForTransaction(const Object& transaction);
    // Rounded with sharesRoundingBehavior; nothing stays nothing.
    Amount securitySharesForTransaction(const Object& transaction);
    Amount securityCommissionForTransaction(const Object& transaction);
    Amount securityPerSharePriceForTransaction(const Object& transaction);
    Amount securityPerSharePriceMultiplierForTransaction(const Object& transaction);
    Amount changeInSharesForSplitTransaction(const Object& transaction, const Amount& originalShares);
    std::optional<ObjectList> holdingsForAccountSpec(const SpecRef& spec);
    SecurityRef securityForHolding(const Object& holding);
    Amount securitySharesForHolding(const Object& holding);
    Amount securityPerSharePriceForHolding(const Object& holding);
    OptionalDate securityPerSharePriceDateForHolding(const Object& holding);
    void willStartImportingAccount(const PrimaryAccountRef& account);
    void didFinishImportingAccount(const PrimaryAccountRef& account);
    void willStartImportingTransaction(const Object& transaction);
    void didFinishImportingTransaction(const Object& transaction);
    // 0 when the data source does not say.
    qint64 actionForTransaction(const Object& transaction);
    // Asked as it is: a data source that answers an action also answers this.
    QString sourceActionIdentifierForTransaction(const Object& transaction);
    // False when the data source does not say.
    bool isPendingTransaction(const Object& transaction);
    LineItemRef resolveIdiosyncraticTransaction(const Object& transaction, const PrimaryAccountRef& account);
    LineItemRef findMatchingLineItemForTransaction(const Object& transaction);
    // Null, `eligible` left as it is, when the data source does not say.
    LineItemRef findTransferLineItemForTransaction(const Object& transaction, bool* eligible);
    AccountRef categoryForTransaction(const Object& transaction);
    std::optional<QList<orv::ManagedObjectRef>> tagsForTransaction(const Object& transaction);
    // False with the import rules off (the data source is not asked); else its answer, or true.
    bool shouldApplyImportRulesToTransaction(const Object& transaction);
    // The data source's answer; none without one.
    std::optional<ORVCAccountingImportUnreadableTransaction> unreadableTransaction(const Object& transaction);
    std::optional<ObjectList> allTransactionsForAccountSpec(const SpecRef& spec);
    // True when the data source does not say.
    bool isClearedTransaction(const Object& transaction);

private:
    void applyFullSecurityValidation(ORVCAccountingSecurityLineItem& item, const QString& typeID, const Amount& shares, const Amount& price,
                                     const Amount& multiplier, const Amount& commission, const Amount& amount);
    void adjustHoldings(orv::Date& adjustmentDate, const SpecRef& spec);
    void adjustBalance(orv::Date adjustmentDate, const SpecRef& spec);
    bool insertSecurityAdjustment(const SecurityRef& security, const orv::Decimal& shares, orv::Date adjustmentDate);
    bool resolvePrimaryAccount(const SpecRef& spec, bool createIfNeeded, bool& adjustBalance, bool& reconcile, orv::Error* error);
    // False, with the error, when the source's transactions are all at hand and none reads.
    bool screenTransactionsOfAccountSpec(const SpecRef& spec, orv::Error* error);
    bool runBatches(const SpecRef& spec, bool reconcile, orv::Error* error);
    bool importBatch(const ObjectList& transactions, bool reconcile, orv::Error* error);
    bool carryOutActions(const ObjectList& actions, orv::Error* error);
    bool writeTransactions(const ObjectList& toImport, orv::Error* error);
    bool failCancelled(orv::Error* error);
    void holdRunningBalancesOfTransaction(const LineItemRef& lineItem);
    void releaseHeldRunningBalances();
    bool isTransferPartnerCandidate(const LineItemRef& candidate, const PrimaryAccountRef& account);
    bool siblingsAllowTransfer(const LineItemRef& candidate, const PrimaryAccountRef& account);
    LineItemRef lastSiblingOf(const LineItemRef& lineItem);
    void loadTransferCandidates(const OptionalDate& earliest, const OptionalDate& latest);
    void forgetTransferCandidates();
    // The run's index of the import account's sources of this importer's kind (see
    // ORVCAccountingTransactionImporterMatching.cpp): the last live source of each identifier,
    // none when the index is not kept (outside a run, or early in one).
    std::optional<QHash<QString, SourceRef>> lastSourcesFromRunIndex(const QStringList& identifiers);
    void noteRecordedSource(const SourceRef& source);
    // The run's candidates for recognition by amount and date (start inclusive, end exclusive), in
    // register order; none outside a run.
    std::optional<QList<LineItemRef>> runRegisterCandidates(const orv::Date& start, const orv::Date& end);
    void noteWrittenLineItem(const LineItemRef& lineItem);
    void beginRunReads();
    void endRunReads();
    QList<LineItemRef> transferCandidates(const orv::Decimal& amount, const orv::Date& date);

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    SpecRef m_accountSpec;
    PrimaryAccountRef m_primaryAccount;
    OptionalDate m_oldestImportedTransactionDate;
    OptionalDate m_newestImportedTransactionDate;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useSourceCategories = true;
    bool m_updateMatchedTransactions = true;
    std::weak_ptr<DataSource> m_dataSource;
    QString m_sourceType;
    Amount m_pendingTransactionTotal;
    QHash<QString, SourceRef> m_pendingLineItems;
    std::shared_ptr<const orv::DecimalBehavior> m_sharesRoundingBehavior;
    Clock m_clock;
    ORVCAccountingImportUnreadableTransactions m_unreadableTransactions;
    ORVCAccountingImportCounts m_importCounts;
    // Transactions of the run that were neither duplicates, unreadable nor ignored.
    qsizetype m_runReadableTransactions = 0;
    // Accounts other than the import account whose balances the current batch holds back.
    bool m_holdingBalances = false;
    QList<PrimaryAccountRef> m_heldAccounts;
    // The batch's possible transfer partners (every line item dated within a week of its window),
    // by transaction amount, read in one fetch while the batch is written.
    struct TransferCandidates {
        orv::Date start;
        orv::Date end;
        std::map<orv::Decimal, QList<LineItemRef>> byAmount;
        QList<orv::ManagedObjectRef> transactions; // the candidates' transactions, read together and held
    };
    std::optional<TransferCandidates> m_transferCandidates;
    // Reads kept for a whole run rather than made again for each batch (every read overlays the
    // context's unsaved changes, which grow with what the run has written).
    bool m_inRun = false;
    // Until then the one read per batch costs less than reading every source of the account once.
    qsizetype m_sourcesBeforeRunIndex = 250;
    qsizetype m_runRecordedSources = 0;
    std::optional<QHash<QString, QList<SourceRef>>> m_runSourcesByIdentifier;
    // The import account's line items of a date window as read once for the run (by the date
    // they had then, in register order), and the line items the run wrote or matched that no
    // final source of this kind holds: together a superset of what a read of any window inside
    // that one would give now.
    struct RunRegister {
        orv::Date start;
        orv::Date end;
        QList<std::pair<orv::Date, LineItemRef>> lineItems;
        QList<orv::ManagedObjectRef> transactions; // the line items' transactions, read together and held
    };
    std::optional<RunRegister> m_runRegister;
    QList<LineItemRef> m_runOpenLineItems;
    QSet<const ORVCAccountingLineItem*> m_runOpenLineItemSet;
};

using ORVCAccountingTransactionImporterRef = std::shared_ptr<ORVCAccountingTransactionImporter>;
