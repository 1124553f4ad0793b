#pragma once
// Imports a parsed QIF document into the accounts its specs name: categories and tags first
// (when asked), then one transaction-importer run per account, committing after each, then the
// document's securities and their prices once every account succeeded, and a final commit. It
// is the transaction importer's data source: bank transactions by their "N" type, investment
// transactions by their action (with the amount and share signs of each action), dates made up
// from neighbouring transactions, split transactions written directly, and transfers to the
// file's other accounts matched with the leg already written there.
//
// Make it with std::make_shared: it hands itself to the transaction importer, which holds its
// data source weakly. Runs on the context's queue; `setCanceled` may be called from any thread.

#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"
#include "Accounting/ORVAccountingExport.h"
#include "BankServices/QIF/ORVCQIFBankTransaction.h"
#include "BankServices/QIF/ORVCQIFDocument.h"
#include "BankServices/QIF/ORVCQIFInvestmentTransaction.h"

#include <QHash>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

class ORVCAccountingCategory;
class ORVCAccountingContext;
class ORVCAccountingTag;
class ORVFProgressItem;

class ORV_ACCOUNTING_EXPORT ORVCAccountingQIFImporter : public ORVCAccountingTransactionImporterDataSource,
                                                        public std::enable_shared_from_this<ORVCAccountingQIFImporter> {
public:
    using CategoryRef = std::shared_ptr<ORVCAccountingCategory>;
    using TagRef = std::shared_ptr<ORVCAccountingTag>;
    using SplitItems = QList<ORVCQIFBankTransactionSplitItemRef>;

    // "qif".
    static QString lineItemSourceType();

    // ---- Options and state ----
    const ORVCQIFDocumentRef& qifDocument() const { return m_qifDocument; }
    const QList<SpecRef>& accountsToImport() const { return m_accountsToImport; }
    const SpecRef& currentAccount() const { return m_currentAccount; }
    quint64 currentProgress() const { return m_currentProgress; }
    std::shared_ptr<ORVFProgressItem> progressItem() const;
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item);
    bool canceled() const { return m_canceled.load(); }
    // Once set it stays set.
    void setCanceled(bool canceled) { m_canceled.store(canceled); }
    bool createCategories() const { return m_createCategories; }
    void setCreateCategories(bool on) { m_createCategories = on; }
    bool createUnusedCategories() const { return m_createUnusedCategories; }
    void setCreateUnusedCategories(bool on) { m_createUnusedCategories = on; }
    bool createUnusedTags() const { return m_createUnusedTags; }
    void setCreateUnusedTags(bool on) { m_createUnusedTags = on; }
    // The transactions of the last run left out because their amount or date does not read,
    // account after account.
    const ORVCAccountingImportUnreadableTransactions& unreadableTransactions() const { return m_unreadableTransactions; }
    // What the last run did with its transactions, account after account.
    const ORVCAccountingImportCounts& importCounts() const { return m_importCounts; }
    bool createUnusedSecurities() const { return m_createUnusedSecurities; }
    void setCreateUnusedSecurities(bool on) { m_createUnusedSecurities = on; }
    bool importSecurityPrices() const { return m_importSecurityPrices; }
    void setImportSecurityPrices(bool on) { m_importSecurityPrices = on; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    QString watchlistSecuritiesCurrencyCode() const { return m_watchlistSecuritiesCurrencyCode; }
    void setWatchlistSecuritiesCurrencyCode(const QString& code) { m_watchlistSecuritiesCurrencyCode = code; }

    // ---- The run ----
    // True when every account and the final commit succeeded. On failure the accounts before the
    // failing one stay committed, the failing one's changes stay uncommitted in the context and
    // no security or price is touched; a cancel fails with the user-cancelled error.
    bool importQIFDocument(const ORVCQIFDocumentRef& document, const QList<SpecRef>& accounts,
                           const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error);
    // Total: the transactions of the specs' QIF accounts, and the document's prices when they
    // are imported.
    void initializeProgressForQIFDocument(const ORVCQIFDocumentRef& document, const QList<SpecRef>& accounts);
    // The item's value moves only once the count passed it by a thousandth of the range.
    void incrementProgressBy(quint64 count);

    // ---- Lookups (the caches live for one run) ----
    // The account that the import account description binds to the QIF account, else the account of its name.
    PrimaryAccountRef findPrimaryAccountForQIFAccount(const ORVCQIFAccountRef& account, ORVCAccountingContext& context);
    // By the category descriptors of the name's words (restricted to income or expense by type).
    CategoryRef findApproximateCategoryForQIFCategory(const ORVCQIFCategoryRef& category, ORVCAccountingContext& context);
    // By full name; else made (with its missing ancestors) when create; else approximate.
    CategoryRef findCategoryForQIFCategory(const ORVCQIFCategoryRef& category, bool approximate, bool createIfNeeded,
                                           ORVCAccountingContext& context);
    TagRef findTagForQIFClass(const ORVCQIFClassRef& qifClass, bool createIfNeeded, ORVCAccountingContext& context);
    // By symbol, then by name, in the target currency (none: any by symbol, no currency by name);
    // made in the target currency when create.
    SecurityRef findSecurityForQIFSecurity(const ORVCQIFSecurityRef& security, const CurrencyRef& targetCurrency, bool create,
                                           ORVCAccountingContext& context);
    static qint64 secutiyTypeForQIFSecurityType(qint32 qifSecurityType);
    // The closest uncategorised (or categorised) leg of a transaction of the target account,
    // within a week, that can become the other side of a transfer from the source account.
    LineItemRef findLineItemToTransferIntoTargetAccount(const PrimaryAccountRef& targetAccount, const PrimaryAccountRef& sourceAccount,
                                                        const orv::Decimal& amount, const orv::Date& date, const CurrencyRef& currency,
                                                        ORVCAccountingContext& context);
    // The closest line item of another transaction that a new split line to the target account
    // should take over: the target account's leg (or an uncategorised leg beside it) of a
    // transaction without a side in the source account.
    LineItemRef findLineItemToMergeWithLineItem(const LineItemRef& lineItem, const PrimaryAccountRef& targetAccount,
                                                const PrimaryAccountRef& sourceAccount, ORVCAccountingContext& context);
    // Split lines to the same QIF account joined into one (amounts added, memos joined by "; ").
    static SplitItems mergeDuplicateSplitAccounts(const SplitItems& splitItems);

    // ---- The transaction importer's questions ----
    bool shouldCancelTransactionImporter(Importer& importer) override;
    PrimaryAccountRef findPrimaryAccountForAccountSpec(Importer& importer, const SpecRef& spec) override;
    bool didCreatePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    bool didResolvePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    Amount expectedBalanceForAccountSpec(Importer& importer, const SpecRef& spec) override;
    std::optional<ObjectList> importTransactionsForAccountSpec(Importer& importer, const SpecRef& spec, bool* moreComing,
                                                               orv::Error* error) override;
    std::optional<bool> transactionShouldBeIgnored(Importer& importer, const Object& transaction) override;
    TypeRef transactionTypeForTransaction(Importer& importer, const Object& transaction, qint64* distribution) override;
    OptionalDate dateForTransaction(Importer& importer, const Object& transaction) override;
    Amount amountForTransaction(Importer& importer, const Object& transaction) override;
    CurrencyRef currencyForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<qint64> transactionNumberForTransaction(Importer& importer, const Object& transaction) override;
    QString titleForTransaction(Importer& importer, const Object& transaction) override;
    QString noteForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceIdentifierForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceDetailsForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceTitleForTransaction(Importer& importer, const Object& transaction) override;
    bool transactionHasSecurityInfo(Importer& importer, const Object& transaction) override;
    SecurityRef securityForTransaction(Importer& importer, const Object& transaction) override;
    Amount securitySharesForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityCommissionForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityPerSharePriceForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityPerSharePriceMultiplierForTransaction(Importer& importer, const Object& transaction) override;
    Amount changeInSharesForSplitTransaction(Importer& importer, const Object& transaction, const Amount& originalShares) override;
    std::optional<ObjectList> holdingsForAccountSpec(Importer& importer, const SpecRef& spec) override;
    SecurityRef securityForHolding(Importer& importer, const Object& holding) override;
    Amount securitySharesForHolding(Importer& importer, const Object& holding) override;
    Amount securityPerSharePriceForHolding(Importer& importer, const Object& holding) override;
    OptionalDate securityPerSharePriceDateForHolding(Importer& importer, const Object& holding) override;
    void didFinishImportingTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> shouldApplyImportRulesToTransaction(Importer& importer, const Object& transaction) override;
    std::optional<LineItemRef> findTransferLineItemForTransaction(Importer& importer, const Object& transaction, bool* eligible) override;
    std::optional<LineItemRef> resolveIdiosyncraticTransaction(Importer& importer, const Object& transaction,
                                                               const PrimaryAccountRef& account) override;
    std::optional<AccountRef> categoryForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<QList<orv::ManagedObjectRef>> tagsForTransaction(Importer& importer, const Object& transaction) override;
    // A transaction without a readable "D" line, a bank transaction without a readable "T" (or
    // "U") line, an investment transaction whose amount line does not read; named by its line.
    std::optional<ORVCAccountingImportUnreadableTransaction> unreadableTransaction(Importer& importer, const Object& transaction) override;
    std::optional<ObjectList> allTransactionsForAccountSpec(Importer& importer, const SpecRef& spec) override;
    // The record's "C" line: cleared for "c" and "*", and for "R" and "X" (reconciled, which the
    // model can only mark as cleared without a statement); not cleared without one.
    std::optional<bool> isClearedTransaction(Importer& importer, const Object& transaction) override;

    // The handle the importer gets for a QIF transaction (its concrete kind).
    static ORVCAccountingImportObject objectForTransaction(const ORVCQIFTransactionRef& transaction);
    // The QIF transaction a handle holds, whichever kind; null for anything else.
    static ORVCQIFTransactionRef transactionOfObject(const ORVCAccountingImportObject& object);

private:
    // Base type, distribution and the two negations of an investment transaction's action.
    struct ActionAnswer {
        qint64 baseType = 0;
        qint64 distribution = 1;
        bool negateAmount = false;
        bool negateShares = false;
    };
    static ActionAnswer answerForInvestmentTransaction(const ORVCQIFInvestmentTransaction& transaction);
    static qint64 baseTypeForBankTransaction(const ORVCQIFBankTransaction& transaction);
    ORVCQIFAccountRef qifAccountOfSpec(const SpecRef& spec) const;
    // Puts the account's line items of records the file marks reconciled that are on no statement
    // yet on one statement of the import; false with the model's error when it cannot be made.
    bool reconcileRecordsOfSpec(const SpecRef& spec, ORVCAccountingContext& context, orv::Error* error);
    // Makes the line item of the account's opening-balance record (payee "Opening Balance", a
    // transfer naming the account itself) the account's opening balance: a balance adjustment
    // with its other side uncategorised, no income and no spending.
    bool markOpeningBalanceOfSpec(const SpecRef& spec, ORVCAccountingContext& context, orv::Error* error);
    // The line items of the transaction amount dated within a week of the date: during a run from
    // the account's candidates read in one fetch (nothing an account's import writes qualifies
    // for either search later: each of its transactions has a side in the import account), else
    // in a fetch of their own.
    QList<LineItemRef> lineItemsNear(const orv::Decimal& amount, const orv::Date& date, ORVCAccountingContext& context);

    ORVCQIFDocumentRef m_qifDocument;
    QHash<QString, CategoryRef> m_categoryCache;
    QHash<QString, TagRef> m_classCache;
    QList<SpecRef> m_accountsToImport;
    SpecRef m_currentAccount;
    quint64 m_currentProgress = 0;
    mutable std::mutex m_progressMutex;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::atomic<bool> m_canceled{false};
    bool m_createCategories = false;
    bool m_createUnusedCategories = false;
    bool m_createUnusedTags = false;
    bool m_createUnusedSecurities = false;
    ORVCAccountingImportUnreadableTransactions m_unreadableTransactions;
    ORVCAccountingImportCounts m_importCounts;
    bool m_importSecurityPrices = false;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    QString m_watchlistSecuritiesCurrencyCode;
    struct NearbyLineItems {
        SpecRef spec;
        orv::Date start;
        orv::Date end;
        std::map<orv::Decimal, QList<LineItemRef>> byAmount;
    };
    std::optional<NearbyLineItems> m_nearbyLineItems;
    // Transaction types by base type for the current run (each lookup is a fetch).
    QHash<qint64, TypeRef> m_typeCache;
};

using ORVCAccountingQIFImporterRef = std::shared_ptr<ORVCAccountingQIFImporter>;
