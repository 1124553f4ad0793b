/*
 * Hands prepared batches of rows to the transaction importer through its data source callbacks. A
 * caller wraps rows into opaque objects and fills the batch list; the fetch callback then gives
 * out one batch per call, and the per-transaction callbacks unwrap the same objects to read their
 * fields. A cursor shared by all account specs remembers the next batch, so a repeated run over
 * the same source needs a rewind first.
 */
#pragma once
// A data source for the import benchmarks: foreign transactions as plain rows (identifier, date,
// amount, base type), answered without any work of its own, so that a benchmark times the
// importer and the model. Everything else the importer may ask answers empty.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include <QList>

namespace orvbench {

struct ImportBenchRow {
    QString identifier;
    orv::Date date;
    orv::Decimal amount;
    qint64 baseType = 1;
};

class ImportBenchDataSource : public ORVCAccountingTransactionImporterDataSource {
public:
    // Takes the row by value and moves it into shared ownership. The callbacks below must ask for
    // this same type when they unwrap the object.
    static Object wrap(ImportBenchRow row) { return Object::wrap(std::make_shared<ImportBenchRow>(std::move(row))); }

    // The batches the next run hands out (one per call).
    QList<ObjectList> batches;

    bool shouldCancelTransactionImporter(Importer&) override { return false; }
    // The source names no account for any spec; the two callbacks after it accept whatever account
    // they are given and leave the error unset.
    PrimaryAccountRef findPrimaryAccountForAccountSpec(Importer&, const SpecRef&) override { return nullptr; }
    bool didCreatePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error*) override { return true; }
    bool didResolvePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error*) override { return true; }
    Amount expectedBalanceForAccountSpec(Importer&, const SpecRef&) override { return std::nullopt; }
    // The spec is ignored: a second spec continues where the first one stopped.
    std::optional<ObjectList> importTransactionsForAccountSpec(Importer&, const SpecRef&, bool* moreComing, orv::Error*) override
    {
        // Past the last batch the answer is an empty list, not an absent one.
        ObjectList batch = m_next < batches.size() ? batches[m_next] : ObjectList{};
        ++m_next;
        // Compared after the cursor has advanced, so it tells about the following call: with two
        // batches the first call reports true, the second false.
        if (moreComing)
            *moreComing = m_next < batches.size();
        return batch;
    }
    // Only the cursor goes back; the batches stay as they are and can be handed out again.
    void rewind() { m_next = 0; }
    std::optional<bool> transactionShouldBeIgnored(Importer&, const Object&) override { return false; }
    TypeRef transactionTypeForTransaction(Importer& importer, const Object& transaction, qint64*) override
    {
        const auto row = transaction.get<ImportBenchRow>();
        // The type is looked up in the importer's context, so without a context, as without a row,
        // the answer is null.
        return row && importer.accountingContext() ? transactionTypeForBaseType(*importer.accountingContext(), row->baseType) : nullptr;
    }
    OptionalDate dateForTransaction(Importer&, const Object& transaction) override
    {
        const auto row = transaction.get<ImportBenchRow>();
        // The explicit optional gives both branches of the conditional one type.
        return row ? OptionalDate(row->date) : std::nullopt;
    }
    Amount amountForTransaction(Importer&, const Object& transaction) override
    {
        const auto row = transaction.get<ImportBenchRow>();
        // A zero amount is still an amount; only a missing row gives none.
        return row ? Amount(row->amount) : std::nullopt;
    }
    CurrencyRef currencyForTransaction(Importer&, const Object&) override { return nullptr; }
    std::optional<qint64> transactionNumberForTransaction(Importer&, const Object&) override { return std::nullopt; }
    // The texts are the same for every transaction, so rows differ only in their four fields.
    QString titleForTransaction(Importer&, const Object&) override { return QStringLiteral("Deposit"); }
    QString noteForTransaction(Importer&, const Object&) override { return {}; }
    QString sourceIdentifierForTransaction(Importer&, const Object& transaction) override
    {
        const auto row = transaction.get<ImportBenchRow>();
        return row ? row->identifier : QString();
    }
    QString sourceDetailsForTransaction(Importer&, const Object&) override { return QStringLiteral("DEPOSIT"); }
    QString sourceTitleForTransaction(Importer&, const Object&) override { return QStringLiteral("DEPOSIT"); }
    bool transactionHasSecurityInfo(Importer&, const Object&) override { return false; }
    SecurityRef securityForTransaction(Importer&, const Object&) override { return nullptr; }
    Amount securitySharesForTransaction(Importer&, const Object&) override { return std::nullopt; }
    Amount securityCommissionForTransaction(Importer&, const Object&) override { return std::nullopt; }
    Amount securityPerSharePriceForTransaction(Importer&, const Object&) override { return std::nullopt; }
    Amount securityPerSharePriceMultiplierForTransaction(Importer&, const Object&) override { return std::nullopt; }
    Amount changeInSharesForSplitTransaction(Importer&, const Object&, const Amount&) override { return std::nullopt; }
    // Absent rather than an empty list, unlike the transactions above.
    std::optional<ObjectList> holdingsForAccountSpec(Importer&, const SpecRef&) override { return std::nullopt; }
    SecurityRef securityForHolding(Importer&, const Object&) override { return nullptr; }
    Amount securitySharesForHolding(Importer&, const Object&) override { return std::nullopt; }
    Amount securityPerSharePriceForHolding(Importer&, const Object&) override { return std::nullopt; }
    OptionalDate securityPerSharePriceDateForHolding(Importer&, const Object&) override { return std::nullopt; }

private:
    qsizetype m_next = 0;
};

} // namespace orvbench
