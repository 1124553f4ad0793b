#pragma once
// The questions every import source (OFX statements, QIF files, tabular files, direct-access
// downloads) answers for the transaction importer. The importer reads no file or bank answer
// itself: it asks its data source about the account and about each of the data source's foreign
// transactions and holdings, which it carries as opaque handles (ORVCAccountingImportObject).
//
// The pure virtual operations are required. The others are optional: by default they give no
// answer (an empty optional), and the importer then uses its own default
// (ORVCAccountingTransactionImporter's forwarding layer). The notices of the optional set default
// to doing nothing, which is the same as not being sent. `transactionShouldBeIgnored` is required
// but may answer "no answer" likewise; the importer then takes false.
//
// Absent values: a null string, an empty optional and a null pointer all mean "nil".

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportObject.h"
#include "Accounting/Import/ORVCAccountingImportUnreadableTransaction.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingSecurity;
class ORVCAccountingTransactionImporter;
class ORVCAccountingTransactionType;

class ORVCAccountingTransactionImporterDataSource {
public:
    using Importer = ORVCAccountingTransactionImporter;
    using Object = ORVCAccountingImportObject;
    using ObjectList = QList<ORVCAccountingImportObject>;
    using SpecRef = std::shared_ptr<ORVCAccountingImportAccountSpec>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using PrimaryAccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;
    using Amount = std::optional<orv::Decimal>;
    using OptionalDate = std::optional<orv::Date>;

    virtual ~ORVCAccountingTransactionImporterDataSource() = default;

    // ---- Required ----
    // Polled throughout a batch; true ends the run as a failure.
    virtual bool shouldCancelTransactionImporter(Importer& importer) = 0;
    // Asked only when no account of the context has the import account's id.
    virtual PrimaryAccountRef findPrimaryAccountForAccountSpec(Importer& importer, const SpecRef& spec) = 0;
    // Told after the importer made the account; false stops the run with the error given.
    virtual bool didCreatePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) = 0;
    // Told when the import account's id named an existing account; false stops the run.
    virtual bool didResolvePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) = 0;
    // The balance the account must have after the import; nothing: no balance adjustment.
    virtual Amount expectedBalanceForAccountSpec(Importer& importer, const SpecRef& spec) = 0;
    // The next batch (moreComing set when another follows); nothing means failure with the error.
    virtual std::optional<ObjectList> importTransactionsForAccountSpec(Importer& importer, const SpecRef& spec, bool* moreComing,
                                                                       orv::Error* error) = 0;
    // True drops the transaction before matching; nothing: this source does not say.
    virtual std::optional<bool> transactionShouldBeIgnored(Importer& importer, const Object& transaction) = 0;
    // The type of a new transaction; `distribution` (preset to 0) takes the security distribution
    // type (1 cash, 2 transfer, 3 reinvest).
    virtual TypeRef transactionTypeForTransaction(Importer& importer, const Object& transaction, qint64* distribution) = 0;
    // The posting date; nothing makes the transaction ignored.
    virtual OptionalDate dateForTransaction(Importer& importer, const Object& transaction) = 0;
    // Signed, in the account's currency (positive raises the balance).
    virtual Amount amountForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual CurrencyRef currencyForTransaction(Importer& importer, const Object& transaction) = 0;
    // The check number; also the key of matching by number.
    virtual std::optional<qint64> transactionNumberForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual QString titleForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual QString noteForTransaction(Importer& importer, const Object& transaction) = 0;
    // Stable at the source: the key of duplicate detection and of matching by identifier.
    virtual QString sourceIdentifierForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual QString sourceDetailsForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual QString sourceTitleForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual bool transactionHasSecurityInfo(Importer& importer, const Object& transaction) = 0;
    virtual SecurityRef securityForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual Amount securitySharesForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual Amount securityCommissionForTransaction(Importer& importer, const Object& transaction) = 0;
    virtual Amount securityPerSharePriceForTransaction(Importer& importer, const Object& transaction) = 0;
    // Declared for completeness: the importer takes the multiplier from the security.
    virtual Amount securityPerSharePriceMultiplierForTransaction(Importer& importer, const Object& transaction) = 0;
    // For a split: the change in shares, given the shares held on the split date.
    virtual Amount changeInSharesForSplitTransaction(Importer& importer, const Object& transaction, const Amount& originalShares) = 0;
    // The positions the account must hold after the import; nothing: no holdings adjustment.
    virtual std::optional<ObjectList> holdingsForAccountSpec(Importer& importer, const SpecRef& spec) = 0;
    // Holdings without a security are skipped.
    virtual SecurityRef securityForHolding(Importer& importer, const Object& holding) = 0;
    virtual Amount securitySharesForHolding(Importer& importer, const Object& holding) = 0;
    // As the source displays it (a bond's as a percentage of par).
    virtual Amount securityPerSharePriceForHolding(Importer& importer, const Object& holding) = 0;
    virtual OptionalDate securityPerSharePriceDateForHolding(Importer& importer, const Object& holding) = 0;

    // ---- Optional: notices ----
    virtual void willStartImportingAccount(Importer&, const PrimaryAccountRef&) {}
    virtual void didFinishImportingAccount(Importer&, const PrimaryAccountRef&) {}
    virtual void willStartImportingTransaction(Importer&, const Object&) {}
    virtual void didFinishImportingTransaction(Importer&, const Object&) {}

    // ---- Optional: questions (an empty optional means "no answer") ----
    // 0 none, 1 replace, 2 delete.
    virtual std::optional<qint64> actionForTransaction(Importer&, const Object&) { return std::nullopt; }
    // The source identifier of the earlier transaction an action replaces or deletes.
    virtual std::optional<QString> sourceActionIdentifierForTransaction(Importer&, const Object&) { return std::nullopt; }
    virtual std::optional<bool> isPendingTransaction(Importer&, const Object&) { return std::nullopt; }
    // An existing line item that stands for the transaction (engaged null: none).
    virtual std::optional<LineItemRef> resolveIdiosyncraticTransaction(Importer&, const Object&, const PrimaryAccountRef&)
    {
        return std::nullopt;
    }
    virtual std::optional<LineItemRef> findMatchingLineItemForTransaction(Importer&, const Object&) { return std::nullopt; }
    // The other side of a transfer; clearing `eligible` forbids the importer's own search.
    virtual std::optional<LineItemRef> findTransferLineItemForTransaction(Importer&, const Object&, bool* /*eligible*/)
    {
        return std::nullopt;
    }
    virtual std::optional<AccountRef> categoryForTransaction(Importer&, const Object&) { return std::nullopt; }
    virtual std::optional<QList<orv::ManagedObjectRef>> tagsForTransaction(Importer&, const Object&) { return std::nullopt; }
    virtual std::optional<bool> shouldApplyImportRulesToTransaction(Importer&, const Object&) { return std::nullopt; }
    // A transaction the source cannot give a value the import needs (a missing or unreadable
    // amount or date): it is not imported and the run names it. No answer: it reads.
    virtual std::optional<ORVCAccountingImportUnreadableTransaction> unreadableTransaction(Importer&, const Object&)
    {
        return std::nullopt;
    }
    // Every transaction the source holds for the account spec when it holds them all at hand (a file):
    // the importer looks at them before it makes an account, so that a file none of whose
    // transactions can be read makes none. No answer for a source that fetches them (a download).
    virtual std::optional<ObjectList> allTransactionsForAccountSpec(Importer&, const SpecRef&) { return std::nullopt; }
    // Whether the line item of a transaction is marked cleared (a matched one is never un-marked).
    // No answer: cleared, as a bank's own record of a posted transaction is.
    virtual std::optional<bool> isClearedTransaction(Importer&, const Object&) { return std::nullopt; }
};

using ORVCAccountingTransactionImporterDataSourceRef = std::shared_ptr<ORVCAccountingTransactionImporterDataSource>;
