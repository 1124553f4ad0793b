#pragma once
// The direct-access front end of the transaction importer: the accounts, transactions and holdings
// the content service reports. It hands the transaction importer one account's transactions in
// batches that it fetches, range by range of the service's cached search result, through the
// caller's block; pairs document accounts with service accounts through their bank-service account
// information; finds or makes securities; and records on the information the outcome of each import
// and the balances, rates and payment data the service reports.
//
// Make it with `make` (the transaction importer holds its data source weakly, so the importer must
// be shared). Runs inside its accounting context's perform block; `setCanceled` may come from any
// thread.

#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"
#include "BankServices/Accounts/ORVCContentServiceAccount.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "BankServices/Transactions/ORVCContentServiceTransaction.h"
#include "Finance/ORVFinanceExport.h"

#include <QHash>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingImportBankServiceAccountInfo;

// The account class of a new document account for the service account: a bank account of type 1 to
// 4 gives 1001 to 1004, any other bank account 1000 (cash); a card 5001, a loan 4000, an investment
// account 2000; anything else 1001.
ORV_FINANCE_TESTS_EXPORT quint64 primaryAccountClass(const ORVCContentServiceAccount& account);
// The account's currency code; for a bank account without one that of its current balance, for a
// card the first found among its money values. Logged (a soft check) and null when there is none.
ORV_FINANCE_TESTS_EXPORT QString currencyCodeForContentServiceAccount(const ORVCContentServiceAccount& account);

class ORV_FINANCE_EXPORT ORVSDirectAccessImporter : public ORVCAccountingTransactionImporterDataSource,
                                                    public std::enable_shared_from_this<ORVSDirectAccessImporter> {
public:
    // The transactions of that range of the cached search result, or none with the error.
    using TransactionBlock =
        std::function<std::optional<QVariantList>(const QString& cacheID, const ORVCTransactionResultRange& range, orv::Error* error)>;
    using Clock = std::function<orv::Date()>;
    using ServiceAccountRef = std::shared_ptr<ORVCContentServiceAccount>;
    using TransactionRef = std::shared_ptr<ORVCContentServiceTransaction>;

    // "yodlee": the line-item source kind of these transactions.
    static QString lineItemSourceType();
    // The importer on the context, with its transaction importer (source kind and data source set),
    // import rules and imported categories on.
    static std::shared_ptr<ORVSDirectAccessImporter> make(std::shared_ptr<ORVCAccountingContext> accountingContext);

    // The import account of a service account: bound to the document account its bank-service information
    // names when that account exists, else describing a new account named after the service account
    // (its class's display name when it has none, then " (last 4)" of a number of more than 3
    // characters) in its currency (the locale's when it has none). Null without an account.
    static SpecRef importAccountSpecForAccount(const ServiceAccountRef& account, ORVCAccountingContext& context);
    // Handles of the objects the transaction importer carries (always under the base classes).
    static ORVCAccountingImportObject objectForAccount(const ServiceAccountRef& account);
    static ServiceAccountRef accountOfObject(const ORVCAccountingImportObject& object);
    static ORVCAccountingImportObject objectForTransaction(const TransactionRef& transaction);
    static TransactionRef transactionOfObject(const ORVCAccountingImportObject& object);
    static ORVCAccountingImportObject objectForHolding(const std::shared_ptr<ORVCInvestmentHolding>& holding);

    explicit ORVSDirectAccessImporter(std::shared_ptr<ORVCAccountingContext> accountingContext);
    ~ORVSDirectAccessImporter() override;

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    const std::shared_ptr<ORVCAccountingTransactionImporter>& transactionImporter() const { return m_transactionImporter; }
    OptionalDate oldestImportedTransactionDate() const;
    OptionalDate newestImportedTransactionDate() const;

    // ---- One account ----
    // Imports the range of the cached search result into the import account's account (made when it has
    // none). True on success, and also when a bank-service error was recorded instead (result
    // (2, code)); false with any other error. The per-account values are cleared on every exit.
    bool importTransactionsForAccountSpec(const SpecRef& spec, std::optional<qint64> contentServiceID,
                                          std::optional<qint64> contentServiceItemID, const ORVCTransactionResultRange& range,
                                          const QString& cacheID, bool adjustBalance, orv::Error* error, TransactionBlock transactionBlock);
    // True when the account is (or now becomes) connected to the service account; false without an
    // error when it is connected by OFX or another existing account holds the service account.
    bool pairPrimaryAccount(const PrimaryAccountRef& account, const ServiceAccountRef& serviceAccount, orv::Error* error);

    // ---- Securities ----
    // By symbol, then the name as symbol, then by name (within the currency, not strictly); else
    // made with the name and symbol (a missing symbol replaced by the name; none without either).
    SecurityRef findOrCreateSecurityWithSymbol(const QString& symbol, const QString& name, const CurrencyRef& currency,
                                               ORVCAccountingContext& context, bool* created);
    // The first security (in name order, name before symbol) sharing the longest prefix of at
    // least 5 characters with the detail, letter case aside; null when none reaches 5.
    SecurityRef findSecurityMatchingTransactionDetail(const QString& detail);

    // ---- Options ----
    qint64 numberOfTransactionsPerBatch() const { return m_numberOfTransactionsPerBatch; }
    void setNumberOfTransactionsPerBatch(qint64 count) { m_numberOfTransactionsPerBatch = count; }
    bool canceled() const { return m_canceled.load(); }
    void setCanceled(bool canceled) { m_canceled.store(canceled); }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool importPendingTransactions() const { return m_importPendingTransactions; }
    void setImportPendingTransactions(bool on) { m_importPendingTransactions = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    // "Now" of session dates and price dates (tests fix it); handed to the transaction importer.
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setClock(Clock clock);

    // ---- Per-account state (set only during one account's import) ----
    const std::optional<qint64>& contentServiceID() const { return m_contentServiceID; }
    const std::optional<qint64>& contentServiceItemID() const { return m_contentServiceItemID; }
    const QString& transactionCacheID() const { return m_transactionCacheID; }
    // Location -1 when no range is pending.
    const ORVCTransactionResultRange& transactionRange() const { return m_transactionRange; }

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
    void willStartImportingAccount(Importer& importer, const PrimaryAccountRef& account) override;
    void didFinishImportingAccount(Importer& importer, const PrimaryAccountRef& account) override;
    std::optional<bool> isPendingTransaction(Importer& importer, const Object& transaction) override;
    std::optional<AccountRef> categoryForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> shouldApplyImportRulesToTransaction(Importer& importer, const Object& transaction) override;

    // The base type and security distribution of the transaction by the subtype table.
    std::pair<qint64, qint64> baseTypeAndDistributionForTransaction(Importer& importer, const Object& transaction);

private:
    std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo> infoForAccountId(const QString& accountId) const;
    void clearAccountState();
    void releaseHeldAccount();

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingTransactionImporter> m_transactionImporter;
    qint64 m_numberOfTransactionsPerBatch = 0;
    std::atomic<bool> m_canceled{false};
    bool m_autoMatchTransfers = false;
    bool m_importPendingTransactions = false;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    Clock m_clock;
    std::optional<qint64> m_contentServiceID;
    std::optional<qint64> m_contentServiceItemID;
    QString m_transactionCacheID;
    ORVCTransactionResultRange m_transactionRange{-1, 0};
    TransactionBlock m_transactionBlock;
    std::map<qint64, TypeRef> m_typeCache;
    // The document's currency of each code met in the account's transactions.
    QHash<QString, CurrencyRef> m_currencyCache;
    // The date of each transaction of the batch, read from its text once (the importer asks for it
    // many times); the transaction is held, so its address names no other while it is here.
    QHash<const ORVCContentServiceTransaction*, std::pair<TransactionRef, OptionalDate>> m_dateCache;
    // The account whose running balances are held while its batches are written.
    PrimaryAccountRef m_heldAccount;
};

using ORVSDirectAccessImporterRef = std::shared_ptr<ORVSDirectAccessImporter>;
