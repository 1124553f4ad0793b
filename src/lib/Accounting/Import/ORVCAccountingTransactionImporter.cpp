/*
 * Puts the importer's questions about accounts, transactions and holdings to the data source and
 * settles what counts as the answer when there is no source or it leaves the question open. The
 * forwarding methods lock the weakly held source into a local, pass the importer along as first
 * argument, and fall back to a default. Three do more: a transaction without a date counts as
 * ignored, a transaction's shares are rounded, and the import-rule option is looked at before the
 * source. Apart from the cached rounding behavior nothing is stored here, so an answer is asked
 * for anew at each call.
 */
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

// Shares ownership of the context. The data source is still unset here, so until setDataSource is
// called the forwarding methods give their defaults.
ORVCAccountingTransactionImporter::ORVCAccountingTransactionImporter(std::shared_ptr<ORVCAccountingContext> accountingContext)
    : m_accountingContext(std::move(accountingContext))
{
}

std::shared_ptr<const orv::DecimalBehavior> ORVCAccountingTransactionImporter::sharesRoundingBehavior()
{
    // Built only while none is held, so a behavior given to setSharesRoundingBehavior beforehand
    // is used instead, and setting null brings this default back at the next call. The scale of 6
    // takes 1.2345678 to 1.234568.
    if (!m_sharesRoundingBehavior)
        m_sharesRoundingBehavior = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(
            quint64(orv::RoundingMode::Plain), 6, ORVFDecimalNumberBehaviorRaise, ORVFDecimalNumberBehaviorRaise,
            ORVFDecimalNumberBehaviorRaise, ORVFDecimalNumberBehaviorRaise);
    return m_sharesRoundingBehavior;
}

// ---- Forwarding ----

bool ORVCAccountingTransactionImporter::shouldCancel()
{
    // The local shared pointer keeps the source alive until the call returns, even if its owner
    // lets go of it meanwhile. Without a source the answer is false, so a source that has gone
    // away does not read as a cancel.
    const auto source = dataSource();
    return source && source->shouldCancelTransactionImporter(*this);
}

// Null stands both for "not found" and for "no source"; the caller cannot tell them apart.
ORVCAccountingTransactionImporter::PrimaryAccountRef
ORVCAccountingTransactionImporter::findPrimaryAccountForAccountSpec(const SpecRef& spec)
{
    const auto source = dataSource();
    return source ? source->findPrimaryAccountForAccountSpec(*this, spec) : nullptr;
}

// Without a source this answers false and leaves the error untouched, so false alone does not
// prove that an error was filled in.
bool ORVCAccountingTransactionImporter::didCreatePrimaryAccount(const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error)
{
    const auto source = dataSource();
    return source && source->didCreatePrimaryAccount(*this, account, spec, error);
}

// Same rule as for a created account: a missing source is a failure, not a silent success.
bool ORVCAccountingTransactionImporter::didResolvePrimaryAccount(const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error)
{
    const auto source = dataSource();
    return source && source->didResolvePrimaryAccount(*this, account, spec, error);
}

// Nothing means that no balance is known, which is not the same as an expected balance of zero.
// The two must stay apart, or an account would be taken for one that should be empty.
ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::expectedBalanceForAccountSpec(const SpecRef& spec)
{
    const auto source = dataSource();
    return source ? source->expectedBalanceForAccountSpec(*this, spec) : std::nullopt;
}

// An empty list and no list are passed on as different answers. Without a source neither
// moreComing nor the error is written, so the caller has to give them a value before the call.
std::optional<ORVCAccountingTransactionImporter::ObjectList>
ORVCAccountingTransactionImporter::importTransactionsForAccountSpec(const SpecRef& spec, bool* moreComing, orv::Error* error)
{
    const auto source = dataSource();
    return source ? source->importTransactionsForAccountSpec(*this, spec, moreComing, error) : std::nullopt;
}

// The source's own answer comes first; the date is asked for only when that answer is not already
// true. Without a source there is no date either, so the result is then true, unlike the plain
// yes/no forwards.
bool ORVCAccountingTransactionImporter::transactionShouldBeIgnored(const Object& transaction)
{
    const auto source = dataSource();
    // An open answer counts as false here, which leaves the decision to the date: no answer with a
    // date gives false, no answer without a date gives true.
    const bool ignored = source && source->transactionShouldBeIgnored(*this, transaction).value_or(false);
    // A transaction without a date can be neither matched nor written.
    return ignored || !dateForTransaction(transaction);
}

// The distribution is an output of the source alone. Without a source it keeps the value the
// caller gave it, so it needs one beforehand.
ORVCAccountingTransactionImporter::TypeRef ORVCAccountingTransactionImporter::transactionTypeForTransaction(const Object& transaction,
                                                                                                            qint64* distribution)
{
    const auto source = dataSource();
    return source ? source->transactionTypeForTransaction(*this, transaction, distribution) : nullptr;
}

ORVCAccountingTransactionImporter::OptionalDate ORVCAccountingTransactionImporter::dateForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->dateForTransaction(*this, transaction) : std::nullopt;
}

// A missing amount stays missing rather than becoming 0, which would be a valid amount.
ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::amountForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->amountForTransaction(*this, transaction) : std::nullopt;
}

ORVCAccountingTransactionImporter::CurrencyRef ORVCAccountingTransactionImporter::currencyForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->currencyForTransaction(*this, transaction) : nullptr;
}

// Kept optional because 0 is a possible number; only an empty answer means that there is none.
std::optional<qint64> ORVCAccountingTransactionImporter::transactionNumberForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->transactionNumberForTransaction(*this, transaction) : std::nullopt;
}

// The text questions fall back to a null QString, for which isEmpty() is true just as for an empty
// text from the source.
QString ORVCAccountingTransactionImporter::titleForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->titleForTransaction(*this, transaction) : QString();
}

QString ORVCAccountingTransactionImporter::noteForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->noteForTransaction(*this, transaction) : QString();
}

QString ORVCAccountingTransactionImporter::sourceIdentifierForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->sourceIdentifierForTransaction(*this, transaction) : QString();
}

QString ORVCAccountingTransactionImporter::sourceDetailsForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->sourceDetailsForTransaction(*this, transaction) : QString();
}

QString ORVCAccountingTransactionImporter::sourceTitleForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->sourceTitleForTransaction(*this, transaction) : QString();
}

bool ORVCAccountingTransactionImporter::transactionHasSecurityInfo(const Object& transaction)
{
    const auto source = dataSource();
    return source && source->transactionHasSecurityInfo(*this, transaction);
}

ORVCAccountingTransactionImporter::SecurityRef ORVCAccountingTransactionImporter::securityForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->securityForTransaction(*this, transaction) : nullptr;
}

// The one amount that is changed on its way through; prices, commission and the shares of holdings
// are handed on as the source gives them.
ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::securitySharesForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    const Amount shares = source ? source->securitySharesForTransaction(*this, transaction) : std::nullopt;
    // An empty optional must not be dereferenced below, and an unknown share count must not turn
    // into 0 shares.
    if (!shares)
        return std::nullopt;
    // Held in a local because rounded() gets only the raw pointer.
    const auto behavior = sharesRoundingBehavior();
    return shares->rounded(behavior.get());
}

ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::securityCommissionForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->securityCommissionForTransaction(*this, transaction) : std::nullopt;
}

ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::securityPerSharePriceForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->securityPerSharePriceForTransaction(*this, transaction) : std::nullopt;
}

// A missing multiplier is passed on as nothing, not as 1; the caller has to deal with that case.
ORVCAccountingTransactionImporter::Amount
ORVCAccountingTransactionImporter::securityPerSharePriceMultiplierForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->securityPerSharePriceMultiplierForTransaction(*this, transaction) : std::nullopt;
}

// Neither the original shares nor the change is rounded here, so the result may carry more than 6
// places.
ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::changeInSharesForSplitTransaction(const Object& transaction,
                                                                                                               const Amount& originalShares)
{
    const auto source = dataSource();
    return source ? source->changeInSharesForSplitTransaction(*this, transaction, originalShares) : std::nullopt;
}

// No answer and an empty list of holdings are kept apart for the caller.
std::optional<ORVCAccountingTransactionImporter::ObjectList> ORVCAccountingTransactionImporter::holdingsForAccountSpec(const SpecRef& spec)
{
    const auto source = dataSource();
    return source ? source->holdingsForAccountSpec(*this, spec) : std::nullopt;
}

ORVCAccountingTransactionImporter::SecurityRef ORVCAccountingTransactionImporter::securityForHolding(const Object& holding)
{
    const auto source = dataSource();
    return source ? source->securityForHolding(*this, holding) : nullptr;
}

// Not rounded, unlike the shares of a transaction: 1.2345678 stays as it is here but becomes
// 1.234568 there. Comparing the two has to allow for the difference.
ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::securitySharesForHolding(const Object& holding)
{
    const auto source = dataSource();
    return source ? source->securitySharesForHolding(*this, holding) : std::nullopt;
}

ORVCAccountingTransactionImporter::Amount ORVCAccountingTransactionImporter::securityPerSharePriceForHolding(const Object& holding)
{
    const auto source = dataSource();
    return source ? source->securityPerSharePriceForHolding(*this, holding) : std::nullopt;
}

ORVCAccountingTransactionImporter::OptionalDate
ORVCAccountingTransactionImporter::securityPerSharePriceDateForHolding(const Object& holding)
{
    const auto source = dataSource();
    return source ? source->securityPerSharePriceDateForHolding(*this, holding) : std::nullopt;
}

// A notice without an answer: if the source is gone it is dropped, and the import learns nothing
// of it.
void ORVCAccountingTransactionImporter::willStartImportingAccount(const PrimaryAccountRef& account)
{
    if (const auto source = dataSource())
        source->willStartImportingAccount(*this, account);
}

void ORVCAccountingTransactionImporter::didFinishImportingAccount(const PrimaryAccountRef& account)
{
    if (const auto source = dataSource())
        source->didFinishImportingAccount(*this, account);
}

void ORVCAccountingTransactionImporter::willStartImportingTransaction(const Object& transaction)
{
    if (const auto source = dataSource())
        source->willStartImportingTransaction(*this, transaction);
}

void ORVCAccountingTransactionImporter::didFinishImportingTransaction(const Object& transaction)
{
    if (const auto source = dataSource())
        source->didFinishImportingTransaction(*this, transaction);
}

// Two gaps end in the same 0, a missing source and a source that leaves the question open. An
// explicit 0 from the source looks no different.
qint64 ORVCAccountingTransactionImporter::actionForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->actionForTransaction(*this, transaction).value_or(0) : 0;
}

QString ORVCAccountingTransactionImporter::sourceActionIdentifierForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->sourceActionIdentifierForTransaction(*this, transaction).value_or(QString()) : QString();
}

// Only an explicit true makes a transaction pending. A source that answers neither this nor
// isClearedTransaction thus gets transactions that are not pending and are cleared.
bool ORVCAccountingTransactionImporter::isPendingTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source && source->isPendingTransaction(*this, transaction).value_or(false);
}

// An empty answer means that nothing was reported as unreadable, so a missing source does not mark
// a transaction.
std::optional<ORVCAccountingImportUnreadableTransaction> ORVCAccountingTransactionImporter::unreadableTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->unreadableTransaction(*this, transaction) : std::nullopt;
}

std::optional<ORVCAccountingTransactionImporter::ObjectList>
ORVCAccountingTransactionImporter::allTransactionsForAccountSpec(const SpecRef& spec)
{
    const auto source = dataSource();
    return source ? source->allTransactionsForAccountSpec(*this, spec) : std::nullopt;
}

// The default is turned round here: without a source, or without an answer from it, the result is
// true, and only an explicit false gives an uncleared transaction.
bool ORVCAccountingTransactionImporter::isClearedTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return !source || source->isClearedTransaction(*this, transaction).value_or(true);
}

// The source's answer is an optional around a pointer. "Does not say" and "says null" both come
// out as null, so null only tells the caller that there is no line item.
ORVCAccountingTransactionImporter::LineItemRef
ORVCAccountingTransactionImporter::resolveIdiosyncraticTransaction(const Object& transaction, const PrimaryAccountRef& account)
{
    const auto source = dataSource();
    return source ? source->resolveIdiosyncraticTransaction(*this, transaction, account).value_or(nullptr) : nullptr;
}

ORVCAccountingTransactionImporter::LineItemRef
ORVCAccountingTransactionImporter::findMatchingLineItemForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->findMatchingLineItemForTransaction(*this, transaction).value_or(nullptr) : nullptr;
}

// Since an open answer and a null one look alike in the result, a source that wants no transfer
// partner at all can show it only through the eligible flag. The caller sets that flag before the
// call.
ORVCAccountingTransactionImporter::LineItemRef
ORVCAccountingTransactionImporter::findTransferLineItemForTransaction(const Object& transaction, bool* eligible)
{
    const auto source = dataSource();
    return source ? source->findTransferLineItemForTransaction(*this, transaction, eligible).value_or(nullptr) : nullptr;
}

// A source that names no category and one that does not answer both give null.
ORVCAccountingTransactionImporter::AccountRef ORVCAccountingTransactionImporter::categoryForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->categoryForTransaction(*this, transaction).value_or(nullptr) : nullptr;
}

// Unlike the category, the optional is kept, so an empty tag list from the source can still be
// told from no answer.
std::optional<QList<orv::ManagedObjectRef>> ORVCAccountingTransactionImporter::tagsForTransaction(const Object& transaction)
{
    const auto source = dataSource();
    return source ? source->tagsForTransaction(*this, transaction) : std::nullopt;
}

bool ORVCAccountingTransactionImporter::shouldApplyImportRulesToTransaction(const Object& transaction)
{
    // Comes before the source is asked, so a source can hold the rules back for a transaction but
    // cannot turn them on against the option.
    if (!m_applyTemplateImportRules)
        return false;
    const auto source = dataSource();
    // With the option on, silence means yes: no source or no answer gives true, and only an
    // explicit false keeps the rules from this transaction.
    return !source || source->shouldApplyImportRulesToTransaction(*this, transaction).value_or(true);
}
