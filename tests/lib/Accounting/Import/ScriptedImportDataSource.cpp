/*
 * Plays the data source in importer tests: each question the importer asks is answered from values
 * the test has set beforehand. Rows and holdings are wrapped as opaque import objects, handed over
 * through the batch and holdings calls, and unwrapped again when the importer passes one back with
 * a question. Calls that get a scripted answer are logged by name, giving tests both a count per
 * operation and the overall order. A switch governs the optional operations: while it is off, they
 * leave no log entry, and those that return a value defer to the base class.
 */
#include "lib/Accounting/Import/ScriptedImportDataSource.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

namespace importtest {

// The row is taken by value and moved into its own shared object, so later edits to the caller's
// copy do not change what the importer sees.
ORVCAccountingImportObject ScriptedImportDataSource::transaction(ScriptedTransaction transaction)
{
    return ORVCAccountingImportObject::wrap(std::make_shared<ScriptedTransaction>(std::move(transaction)));
}

ORVCAccountingImportObject ScriptedImportDataSource::holding(ScriptedHolding holding)
{
    return ORVCAccountingImportObject::wrap(std::make_shared<ScriptedHolding>(std::move(holding)));
}

// One call makes one batch, which is what a single fetch returns. An empty list still adds an
// empty batch and so uses up a fetch.
void ScriptedImportDataSource::addBatch(const QList<ScriptedTransaction>& transactions)
{
    QList<Object> batch;
    for (const auto& row : transactions)
        batch.append(transaction(row));
    // Fetches go by index and the position also moves on when there is nothing left to serve, so
    // add batches before the import runs past the end of the list.
    batches.append(batch);
}

// Sums over all operation names: three title calls and two date calls give 5.
int ScriptedImportDataSource::totalCalls() const
{
    int total = 0;
    for (const int calls : m_calls)
        total += calls;
    return total;
}

// Clears the call log only. The fetch position, the batches and the recorded split share counts
// stay, so a second import on the same object carries on from where the first one stopped
// fetching.
void ScriptedImportDataSource::resetCounters()
{
    m_calls.clear();
    m_order.clear();
}

void ScriptedImportDataSource::note(const QString& operation)
{
    // A name seen for the first time starts from zero here, so operations need no registration.
    // The name is the key, and a misspelled one would simply be counted separately.
    ++m_calls[operation];
    m_order.append(operation);
}

// Gives a reference into the wrapped row rather than a copy, so it must not be kept longer than
// the wrapped object lives.
const ScriptedTransaction& ScriptedImportDataSource::row(const Object& transaction)
{
    // Stands in when the object yields no scripted row. Being static, it outlives the call, which
    // makes returning a reference to it valid, and callers can read its default fields without a
    // null check.
    static const ScriptedTransaction empty;
    const auto found = transaction.get<ScriptedTransaction>();
    return found ? *found : empty;
}

// Counterpart of row() for holdings, with the same fallback to a default value and the same limit
// on how long the reference may be kept.
const ScriptedHolding& ScriptedImportDataSource::holdingRow(const Object& holding)
{
    static const ScriptedHolding empty;
    const auto found = holding.get<ScriptedHolding>();
    return found ? *found : empty;
}

// ---- Required ----

bool ScriptedImportDataSource::shouldCancelTransactionImporter(Importer&)
{
    // Logged before the test below so that the current poll is included in the count.
    note(QStringLiteral("shouldCancel"));
    // Zero or less means never cancel. With cancelAtPoll at 3, the first two polls return false,
    // and the third and every later one return true.
    return cancelAtPoll > 0 && count(QStringLiteral("shouldCancel")) >= cancelAtPoll;
}

ScriptedImportDataSource::PrimaryAccountRef ScriptedImportDataSource::findPrimaryAccountForAccountSpec(Importer&, const SpecRef&)
{
    note(QStringLiteral("findPrimaryAccountForAccountSpec"));
    // The spec is not consulted, so every spec gets the same account.
    return foundAccount;
}

bool ScriptedImportDataSource::didCreatePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error* error)
{
    note(QStringLiteral("didCreatePrimaryAccount"));
    // The error is filled in only on refusal. Code 1 marks a refused new account and code 2 below
    // a refused resolved one, which lets a test tell the two apart.
    if (!acceptCreatedAccount)
        orv::setError(error, orv::Error::make(QStringLiteral("ScriptedImport"), 1, QStringLiteral("The new account was refused.")));
    return acceptCreatedAccount;
}

bool ScriptedImportDataSource::didResolvePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error* error)
{
    note(QStringLiteral("didResolvePrimaryAccount"));
    if (!acceptResolvedAccount)
        orv::setError(error, orv::Error::make(QStringLiteral("ScriptedImport"), 2, QStringLiteral("The account was refused.")));
    return acceptResolvedAccount;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::expectedBalanceForAccountSpec(Importer&, const SpecRef&)
{
    note(QStringLiteral("expectedBalanceForAccountSpec"));
    return expectedBalance;
}

// Serves the batches in order, one per call. Without batchError, calls past the end return an
// empty list, which is a success; nullopt is kept for failure.
std::optional<ScriptedImportDataSource::ObjectList>
ScriptedImportDataSource::importTransactionsForAccountSpec(Importer&, const SpecRef&, bool* moreComing, orv::Error* error)
{
    note(QStringLiteral("importTransactionsForAccountSpec"));
    // The scripted failure comes only after every batch has been served; with no batches, the
    // first fetch fails. This path returns before the position advances, so repeated fetches fail
    // again, and moreComing is left untouched.
    if (m_nextBatch >= batches.size() && batchError) {
        orv::setError(error, *batchError);
        return std::nullopt;
    }
    ObjectList batch = m_nextBatch < batches.size() ? batches[m_nextBatch] : ObjectList{};
    ++m_nextBatch;
    // Evaluated after the increment, so it describes the next call. A pending error also counts as
    // more to come, otherwise the importer would have no reason to make the call that fails. With
    // two batches and batchError set, the first two fetches report true and the third fails;
    // without batchError, the second reports false.
    if (moreComing)
        *moreComing = m_nextBatch < batches.size() || (batchError && m_nextBatch == batches.size());
    return batch;
}

std::optional<bool> ScriptedImportDataSource::transactionShouldBeIgnored(Importer& importer, const Object& transaction)
{
    // Declining to answer returns before the log entry, so a test sees no call at all in this
    // mode.
    if (!answersShouldBeIgnored)
        return std::nullopt;
    (void)importer;
    note(QStringLiteral("transactionShouldBeIgnored"));
    return row(transaction).ignored;
}

ScriptedImportDataSource::TypeRef ScriptedImportDataSource::transactionTypeForTransaction(Importer& importer, const Object& transaction,
                                                                                          qint64* distribution)
{
    note(QStringLiteral("transactionTypeForTransaction"));
    const auto& scripted = row(transaction);
    // The out parameter may be null. It is written before the type is looked up, so the caller
    // gets the distribution even when the returned type is null.
    if (distribution)
        *distribution = scripted.distribution;
    const auto& context = importer.accountingContext();
    // The context is dereferenced for the lookup, so both it and the base type are checked first;
    // if either is missing, the type is null.
    return scripted.baseType && context ? transactionTypeForBaseType(*context, scripted.baseType) : nullptr;
}

ScriptedImportDataSource::OptionalDate ScriptedImportDataSource::dateForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("dateForTransaction"));
    return row(transaction).date;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::amountForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("amountForTransaction"));
    return row(transaction).amount;
}

ScriptedImportDataSource::CurrencyRef ScriptedImportDataSource::currencyForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("currencyForTransaction"));
    return row(transaction).currency;
}

std::optional<qint64> ScriptedImportDataSource::transactionNumberForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("transactionNumberForTransaction"));
    return row(transaction).number;
}

QString ScriptedImportDataSource::titleForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("titleForTransaction"));
    return row(transaction).title;
}

QString ScriptedImportDataSource::noteForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("noteForTransaction"));
    return row(transaction).note;
}

QString ScriptedImportDataSource::sourceIdentifierForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("sourceIdentifierForTransaction"));
    return row(transaction).identifier;
}

QString ScriptedImportDataSource::sourceDetailsForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("sourceDetailsForTransaction"));
    return row(transaction).details;
}

QString ScriptedImportDataSource::sourceTitleForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("sourceTitleForTransaction"));
    return row(transaction).sourceTitle;
}

// Answers from its own flag, not from whether a security or shares are set, so a script can claim
// security info and still leave those fields at their defaults.
bool ScriptedImportDataSource::transactionHasSecurityInfo(Importer&, const Object& transaction)
{
    note(QStringLiteral("transactionHasSecurityInfo"));
    return row(transaction).hasSecurityInfo;
}

ScriptedImportDataSource::SecurityRef ScriptedImportDataSource::securityForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("securityForTransaction"));
    return row(transaction).security;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::securitySharesForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("securitySharesForTransaction"));
    return row(transaction).shares;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::securityCommissionForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("securityCommissionForTransaction"));
    return row(transaction).commission;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::securityPerSharePriceForTransaction(Importer&, const Object& transaction)
{
    note(QStringLiteral("securityPerSharePriceForTransaction"));
    return row(transaction).price;
}

// Price and multiplier are reported separately and never combined here: a price of 2 with a
// multiplier of 100 comes back as 2 and 100, not 200.
ScriptedImportDataSource::Amount ScriptedImportDataSource::securityPerSharePriceMultiplierForTransaction(Importer&,
                                                                                                         const Object& transaction)
{
    note(QStringLiteral("securityPerSharePriceMultiplierForTransaction"));
    return row(transaction).multiplier;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::changeInSharesForSplitTransaction(Importer&, const Object& transaction,
                                                                                             const Amount& originalShares)
{
    note(QStringLiteral("changeInSharesForSplitTransaction"));
    // Keeps the share count the importer passed in, one entry per call in call order, so a test
    // can check it. The answer itself does not depend on it.
    splitOriginalShares.append(originalShares);
    return row(transaction).splitChange;
}

// Unlike transactions, holdings have no position to advance: each call returns the same scripted
// value.
std::optional<ScriptedImportDataSource::ObjectList> ScriptedImportDataSource::holdingsForAccountSpec(Importer&, const SpecRef&)
{
    note(QStringLiteral("holdingsForAccountSpec"));
    return holdings;
}

ScriptedImportDataSource::SecurityRef ScriptedImportDataSource::securityForHolding(Importer&, const Object& holding)
{
    note(QStringLiteral("securityForHolding"));
    return holdingRow(holding).security;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::securitySharesForHolding(Importer&, const Object& holding)
{
    note(QStringLiteral("securitySharesForHolding"));
    return holdingRow(holding).shares;
}

ScriptedImportDataSource::Amount ScriptedImportDataSource::securityPerSharePriceForHolding(Importer&, const Object& holding)
{
    note(QStringLiteral("securityPerSharePriceForHolding"));
    return holdingRow(holding).price;
}

ScriptedImportDataSource::OptionalDate ScriptedImportDataSource::securityPerSharePriceDateForHolding(Importer&, const Object& holding)
{
    note(QStringLiteral("securityPerSharePriceDateForHolding"));
    return holdingRow(holding).priceDate;
}

// ---- Optional ----

void ScriptedImportDataSource::willStartImportingAccount(Importer&, const PrimaryAccountRef&)
{
    // With the switch off, the notification passes without a trace, so the log holds only the
    // other calls.
    if (implementsOptionalOperations)
        note(QStringLiteral("willStartImportingAccount"));
}

void ScriptedImportDataSource::didFinishImportingAccount(Importer&, const PrimaryAccountRef&)
{
    if (implementsOptionalOperations)
        note(QStringLiteral("didFinishImportingAccount"));
}

void ScriptedImportDataSource::willStartImportingTransaction(Importer&, const Object&)
{
    if (implementsOptionalOperations)
        note(QStringLiteral("willStartImportingTransaction"));
}

void ScriptedImportDataSource::didFinishImportingTransaction(Importer&, const Object& transaction)
{
    if (!implementsOptionalOperations)
        return;
    note(QStringLiteral("didFinishImportingTransaction"));
    // Runs after the log entry, so a callback that inspects the log already finds this call in it.
    // It is optional, and it does not run while the optional operations are switched off.
    if (onFinishedTransaction)
        onFinishedTransaction(transaction);
}

std::optional<qint64> ScriptedImportDataSource::actionForTransaction(Importer& importer, const Object& transaction)
{
    // The base class supplies the answer here and nothing is logged, which lets a test exercise
    // the default behaviour. The value-returning operations below follow the same pattern.
    if (!implementsOptionalOperations)
        return DataSource::actionForTransaction(importer, transaction);
    note(QStringLiteral("actionForTransaction"));
    return row(transaction).action;
}

std::optional<QString> ScriptedImportDataSource::sourceActionIdentifierForTransaction(Importer& importer, const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::sourceActionIdentifierForTransaction(importer, transaction);
    note(QStringLiteral("sourceActionIdentifierForTransaction"));
    return row(transaction).actionIdentifier;
}

std::optional<bool> ScriptedImportDataSource::isPendingTransaction(Importer& importer, const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::isPendingTransaction(importer, transaction);
    note(QStringLiteral("isPendingTransaction"));
    return row(transaction).pending;
}

std::optional<ScriptedImportDataSource::LineItemRef>
ScriptedImportDataSource::resolveIdiosyncraticTransaction(Importer& importer, const Object& transaction, const PrimaryAccountRef& account)
{
    if (!implementsOptionalOperations)
        return DataSource::resolveIdiosyncraticTransaction(importer, transaction, account);
    note(QStringLiteral("resolveIdiosyncraticTransaction"));
    return row(transaction).idiosyncraticLineItem;
}

std::optional<ScriptedImportDataSource::LineItemRef> ScriptedImportDataSource::findMatchingLineItemForTransaction(Importer& importer,
                                                                                                                  const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::findMatchingLineItemForTransaction(importer, transaction);
    note(QStringLiteral("findMatchingLineItemForTransaction"));
    return row(transaction).matchingLineItem;
}

std::optional<ScriptedImportDataSource::LineItemRef>
ScriptedImportDataSource::findTransferLineItemForTransaction(Importer& importer, const Object& transaction, bool* eligible)
{
    if (!implementsOptionalOperations)
        return DataSource::findTransferLineItemForTransaction(importer, transaction, eligible);
    note(QStringLiteral("findTransferLineItemForTransaction"));
    // Eligibility is only ever withdrawn: a row marked eligible leaves the caller's initial value
    // as it was. The scripted line item is returned in either case, so a script can combine a
    // match with a refusal.
    if (eligible && !row(transaction).transferEligible)
        *eligible = false;
    return row(transaction).transferLineItem;
}

std::optional<ScriptedImportDataSource::AccountRef> ScriptedImportDataSource::categoryForTransaction(Importer& importer,
                                                                                                     const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::categoryForTransaction(importer, transaction);
    note(QStringLiteral("categoryForTransaction"));
    return row(transaction).category;
}

std::optional<QList<orv::ManagedObjectRef>> ScriptedImportDataSource::tagsForTransaction(Importer& importer, const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::tagsForTransaction(importer, transaction);
    note(QStringLiteral("tagsForTransaction"));
    return row(transaction).tags;
}

// The scripted value only reports whether rules should apply; no rule is run here.
std::optional<bool> ScriptedImportDataSource::shouldApplyImportRulesToTransaction(Importer& importer, const Object& transaction)
{
    if (!implementsOptionalOperations)
        return DataSource::shouldApplyImportRulesToTransaction(importer, transaction);
    note(QStringLiteral("shouldApplyImportRulesToTransaction"));
    return row(transaction).applyImportRules;
}

} // namespace importtest
