#pragma once
// Imports the row transactions of a delimited text file (built by the tabular transaction
// builder into an ORVCTabularDataDocument, the import account's importAccountData) into one account. It
// drives one transaction importer and is its data source: all rows in one batch, rows without a
// date ignored, the type by the amount's sign, the account's currency, categories found (never
// made) by the words of the row's category name. Rows carry no securities, holdings or splits.
//
// Make it with std::make_shared: it hands itself to the transaction importer, which holds its
// data source weakly.

#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTabularDataTransactionImporter;
class ORVFProgressItem;

class ORVCAccountingTabularDataTransactionImporterDelegate {
public:
    virtual ~ORVCAccountingTabularDataTransactionImporterDelegate() = default;
    virtual bool shouldCancelTabularDataTransactionImporter(ORVCAccountingTabularDataTransactionImporter& importer) = 0;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingTabularDataTransactionImporter
    : public ORVCAccountingTransactionImporterDataSource,
      public std::enable_shared_from_this<ORVCAccountingTabularDataTransactionImporter> {
public:
    // "tabular-delimited".
    static QString lineItemSourceType();

    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    // Held weakly.
    std::shared_ptr<ORVCAccountingTabularDataTransactionImporterDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVCAccountingTabularDataTransactionImporterDelegate>& delegate) { m_delegate = delegate; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    // The rows of the last import left out because their amount or date does not read.
    const ORVCAccountingImportUnreadableTransactions& unreadableTransactions() const { return m_unreadableTransactions; }
    // What the last import did with its transactions.
    const ORVCAccountingImportCounts& importCounts() const { return m_importCounts; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }

    void incrementProgressBy(quint64 count);
    // Imports the import account's rows into its account (made when missing) and commits the context.
    // False with the error on failure (a cancel gives the user-cancelled error); nothing is
    // committed then.
    bool importTabularDataTransactionsForImportAccountSpec(const SpecRef& spec, const std::shared_ptr<ORVCAccountingContext>& context,
                                                           orv::Error* error);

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
    std::optional<AccountRef> categoryForTransaction(Importer& importer, const Object& transaction) override;
    // A row whose date cell or whose amount cells do not read (none reads as a number), named by
    // its row in the file. The first row, when neither its date nor an amount reads, is taken for
    // the columns' headings and left out without a word.
    std::optional<ORVCAccountingImportUnreadableTransaction> unreadableTransaction(Importer& importer, const Object& transaction) override;
    std::optional<ObjectList> allTransactionsForAccountSpec(Importer& importer, const SpecRef& spec) override;

private:
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::weak_ptr<ORVCAccountingTabularDataTransactionImporterDelegate> m_delegate;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    ORVCAccountingImportUnreadableTransactions m_unreadableTransactions;
    ORVCAccountingImportCounts m_importCounts;
    // Deposit and withdrawal types of the current import (each lookup is a fetch).
    QHash<qint64, TypeRef> m_typeCache;
};

using ORVCAccountingTabularDataTransactionImporterRef = std::shared_ptr<ORVCAccountingTabularDataTransactionImporter>;

// The leading integer of a number text (leading blanks, an optional sign, the digits that
// follow; 0 without digits); nothing for an empty text. Shared by the file importers.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<qint64> orvcImportTransactionNumberForText(const QString& text);
// "payee - memo" when both are there; else the payee, or the memo without one.
QString orvcImportSourceDetails(const QString& payee, const QString& memo);
