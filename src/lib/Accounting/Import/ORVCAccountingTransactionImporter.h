#pragma once
// The one importer behind every import source. A front end makes it on an accounting context,
// sets itself as data source (held weakly; the front end owns the importer) and the options,
// and runs it once per account spec. Everything it learns about the account and the foreign
// transactions it asks of the data source, through the forwarding operations below, which give
// the defaults for what a data source leaves out. All writes go into the importer's context;
// saving them is the caller's business.
//
// This part holds the run's state, the forwarding layer, the security details of imported
// investment transactions (ORVCAccountingTransactionImporterSecurities.cpp) and the holdings and
// balance adjustment after an import (ORVCAccountingTransactionImporterAdjustments.cpp). Used on
// the context's queue only.

#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"

#include <QHash>

#include <functional>

namespace orv {
class DecimalBehavior;
}
class ORVCAccountingContext;
class ORVCAccountingLineItemSource;
class ORVCAccountingSecurityLineItem;

class ORVCAccountingTransactionImporter {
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
    // "Now" for dates the importer makes up (tests fix it).
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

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

private:
    void applyFullSecurityValidation(ORVCAccountingSecurityLineItem& item, const QString& typeID, const Amount& shares, const Amount& price,
                                     const Amount& multiplier, const Amount& commission, const Amount& amount);
    void adjustHoldings(orv::Date& adjustmentDate, const SpecRef& spec);
    void adjustBalance(orv::Date adjustmentDate, const SpecRef& spec);
    bool insertSecurityAdjustment(const SecurityRef& security, const orv::Decimal& shares, orv::Date adjustmentDate);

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
};

using ORVCAccountingTransactionImporterRef = std::shared_ptr<ORVCAccountingTransactionImporter>;
