// The import run: resolving the import account, pulling the data source's batches, the first pass
// over each batch (duplicates, ignored rows, correction actions, the date window, pending rows),
// recognition, writing, the correction actions, the pending bookkeeping and the adjustment after a
// successful run. Every write stays in the importer's context; the caller saves or discards it.
//
// Reads kept for the run: the account's sources of the kind by identifier (once the run has
// recorded many), the candidates of recognition by amount and date and the possible transfer
// partners, the last two widened as the batches move on; see
// ORVCAccountingTransactionImporterMatching.cpp and ORVCAccountingTransactionImporterWriting.cpp.
//
// Running balances: the import account's are held around each batch, and so are those of every
// other primary account the batch writes into (from its first write to the end of the batch), so
// that a batch recomputes each register once rather than once per write.

#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <utility>

namespace {

constexpr qint64 kRunActionDelete = 2;

} // namespace

// ---- Account resolution ----

bool ORVCAccountingTransactionImporter::resolvePrimaryAccount(const SpecRef& spec, bool createIfNeeded, bool& adjustBalance,
                                                              bool& reconcile, orv::Error* error)
{
    m_accountSpec = spec;
    PrimaryAccountRef account = m_accountingContext ? m_accountingContext->primaryAccountForId(spec->accountID()) : nullptr;
    bool goOn = false;
    if (account) {
        goOn = didResolvePrimaryAccount(account, spec, error);
    } else {
        account = findPrimaryAccountForAccountSpec(spec);
        if (account) {
            goOn = true;
        } else if (createIfNeeded && m_accountingContext) {
            const auto currency = m_accountingContext->currencyForCurrencyCode(spec->accountCurrencyCode(), true);
            if (!currency) {
                orv::setError(error,
                              orv::Error::make(kORVAccountModelErrorsDomain, 1031,
                                               QStringLiteral("The account cannot be created without a currency.")));
            } else {
                account = m_accountingContext->insertNewPrimaryAccountOfClass(spec->accountClass(), spec->accountName(), currency, true,
                                                                              QString(), error);
                if (account) {
                    goOn = didCreatePrimaryAccount(account, spec, error);
                    // A new account starts from the source's balance; its first batch has nothing to match.
                    adjustBalance = true;
                    reconcile = false;
                }
            }
        }
        spec->setAccountID(account ? account->uniqueId() : QString());
    }
    if (!goOn) {
        m_accountSpec = nullptr;
        return false;
    }
    m_primaryAccount = account;
    return true;
}

bool ORVCAccountingTransactionImporter::importTransactionsToAccountSpec(const SpecRef& spec, bool createIfNeeded, bool adjustBalance,
                                                                        bool reconcile, orv::Error* error)
{
    if (!spec)
        return false;
    m_unreadableTransactions.clear();
    m_importCounts = {};
    m_runReadableTransactions = 0;
    if (!screenTransactionsOfAccountSpec(spec, error))
        return false;
    if (!resolvePrimaryAccount(spec, createIfNeeded, adjustBalance, reconcile, error))
        return false;
    const PrimaryAccountRef account = m_primaryAccount;
    m_pendingTransactionTotal = orv::Decimal();
    m_oldestImportedTransactionDate.reset();
    m_newestImportedTransactionDate.reset();
    willStartImportingAccount(account);

    beginRunReads();
    bool succeeded = runBatches(spec, reconcile, error);
    endRunReads();
    // A source that fetched its transactions (so could not be screened) and sent none that reads.
    if (succeeded && m_runReadableTransactions == 0 && !m_unreadableTransactions.isEmpty())
        succeeded = orv::setError(error, orvcImportNoReadableTransactionsError(m_unreadableTransactions));

    didFinishImportingAccount(account);
    if (succeeded) {
        processPendingLineItems();
        if (adjustBalance)
            adjustValuesOnDate(m_oldestImportedTransactionDate, true);
    }
    m_primaryAccount = nullptr;
    m_accountSpec = nullptr;
    return succeeded;
}

bool ORVCAccountingTransactionImporter::screenTransactionsOfAccountSpec(const SpecRef& spec, orv::Error* error)
{
    const std::optional<ObjectList> all = allTransactionsForAccountSpec(spec);
    if (!all || all->isEmpty())
        return true;
    ORVCAccountingImportUnreadableTransactions unreadable;
    for (const Object& transaction : *all) {
        std::optional<ORVCAccountingImportUnreadableTransaction> row = unreadableTransaction(transaction);
        if (row)
            unreadable.append(std::move(*row));
        else if (!transactionShouldBeIgnored(transaction))
            return true;
    }
    if (unreadable.isEmpty())
        return true;
    // Nothing is made for a file none of whose transactions can be read, not even its account.
    m_unreadableTransactions = unreadable;
    return orv::setError(error, orvcImportNoReadableTransactionsError(unreadable));
}

bool ORVCAccountingTransactionImporter::runBatches(const SpecRef& spec, bool reconcile, orv::Error* error)
{
    bool firstBatch = true;
    for (;;) {
        bool moreComing = false;
        const auto batch = importTransactionsForAccountSpec(spec, &moreComing, error);
        if (!batch)
            return false;
        if (firstBatch) {
            initPendingLineItems();
            firstBatch = false;
        }
        m_primaryAccount->beginEditingLineItems();
        m_holdingBalances = true;
        const bool succeeded = importTransactions(*batch, reconcile, error);
        m_holdingBalances = false;
        releaseHeldRunningBalances();
        m_primaryAccount->endEditingLineItems();
        if (!succeeded || !moreComing)
            return succeeded;
        // Every batch after the first is reconciled, also for a new account.
        reconcile = true;
    }
}

// ---- Running balances of the other accounts a batch writes into ----

void ORVCAccountingTransactionImporter::holdRunningBalancesOfAccount(const AccountRef& account)
{
    if (!m_holdingBalances)
        return;
    const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
    if (!primary || primary == m_primaryAccount || m_heldAccounts.contains(primary))
        return;
    primary->beginEditingLineItems();
    m_heldAccounts.append(primary);
}

void ORVCAccountingTransactionImporter::holdRunningBalancesOfTransaction(const LineItemRef& lineItem)
{
    if (!m_holdingBalances || !lineItem)
        return;
    holdRunningBalancesOfAccount(lineItem->account());
    for (const auto& sibling : lineItem->orderedSiblingLineItems())
        holdRunningBalancesOfAccount(sibling->account());
}

void ORVCAccountingTransactionImporter::releaseHeldRunningBalances()
{
    const QList<PrimaryAccountRef> held = std::exchange(m_heldAccounts, {});
    for (const auto& account : held)
        account->endEditingLineItems();
}

// ---- Pending line items ----

void ORVCAccountingTransactionImporter::initPendingLineItems()
{
    m_pendingLineItems.clear();
    if (m_primaryAccount)
        if (const auto sources = lineItemSourcesForType(*m_primaryAccount, m_sourceType, false))
            for (const auto& source : *sources)
                if (!source->sourceIdentifier().isEmpty())
                    m_pendingLineItems.insert(source->sourceIdentifier(), source);
    m_pendingTransactionTotal = orv::Decimal();
}

void ORVCAccountingTransactionImporter::processPendingLineItems()
{
    const QHash<QString, SourceRef> pending = std::exchange(m_pendingLineItems, {});
    if (pending.isEmpty())
        return;
    if (m_primaryAccount)
        m_primaryAccount->beginEditingLineItems();
    for (const auto& source : pending) {
        const auto lineItem = source->lineItem();
        const auto owner = lineItem ? lineItem->transaction() : nullptr;
        if (owner && !owner->deleteLineItem(lineItem))
            ORVFLog("Could not delete a pending line item the source no longer reports: %1", lineItem->debugDescription());
    }
    if (m_primaryAccount)
        m_primaryAccount->endEditingLineItems();
}

// ---- One batch ----

bool ORVCAccountingTransactionImporter::failCancelled(orv::Error* error)
{
    return orv::setError(error, orvfUserCancelledErrorWithUserInfo());
}

bool ORVCAccountingTransactionImporter::importTransactions(const ObjectList& transactions, bool reconcile, orv::Error* error)
{
    if (transactions.isEmpty())
        return true;
    if (!m_primaryAccount)
        return false;
    return importBatch(transactions, reconcile, error);
}

bool ORVCAccountingTransactionImporter::importBatch(const ObjectList& transactions, bool reconcile, orv::Error* error)
{
    // The account's currency is held for the batch: every account amount the batch reads rounds
    // by it, and a currency nobody holds is read again from the store on each use.
    const auto currency = m_primaryAccount->currency();
    const auto rounding = orvcRoundingBehavior(currency);
    QSet<QString> seen;
    QSet<Object> dropped;
    ObjectList actions;
    OptionalDate earliest;
    OptionalDate latest;
    for (const Object& transaction : transactions) {
        // An empty identifier identifies nothing: it makes no duplicate and claims nothing.
        const QString identifier = sourceIdentifierForTransaction(transaction);
        if (!identifier.isEmpty()) {
            if (seen.contains(identifier)) {
                // The same row twice in one statement: it is written once.
                ++m_importCounts.duplicates;
                dropped.insert(transaction);
                continue;
            }
            seen.insert(identifier);
        }
        // A value the import cannot do without is never made up: the row is left out and named.
        if (std::optional<ORVCAccountingImportUnreadableTransaction> unreadable = unreadableTransaction(transaction)) {
            // The log names the row and the field, never the value (as for untyped transactions).
            ORVFLog("Transaction not imported, its %1 does not read: %2", unreadable->field, unreadable->transaction);
            m_unreadableTransactions.append(std::move(*unreadable));
            dropped.insert(transaction);
            continue;
        }
        willStartImportingTransaction(transaction);
        if (transactionShouldBeIgnored(transaction)) {
            ++m_importCounts.ignored;
            dropped.insert(transaction);
            didFinishImportingTransaction(transaction);
        } else {
            ++m_runReadableTransactions;
            const OptionalDate date = dateForTransaction(transaction);
            const qint64 action = actionForTransaction(transaction);
            if (action != 0)
                actions.append(transaction);
            if (action == kRunActionDelete) {
                dropped.insert(transaction);
                continue;
            }
            if (date) {
                if (!earliest || *date < *earliest)
                    earliest = date;
                if (!latest || *date > *latest)
                    latest = date;
            }
            if (isPendingTransaction(transaction))
                if (const Amount amount = amountForTransaction(transaction); amount && !amount->isNaN())
                    m_pendingTransactionTotal = m_pendingTransactionTotal.value_or(orv::Decimal()).adding(*amount, rounding.get());
            if (!identifier.isEmpty())
                m_pendingLineItems.remove(identifier);
        }
        if (shouldCancel())
            return failCancelled(error);
    }
    ObjectList toImport;
    toImport.reserve(transactions.size() - dropped.size());
    for (const Object& transaction : transactions)
        if (!dropped.contains(transaction))
            toImport.append(transaction);

    if (reconcile) {
        const auto removeMatched = [&toImport](const QSet<Object>& matched) {
            if (!matched.isEmpty())
                toImport.removeIf([&matched](const Object& transaction) { return matched.contains(transaction); });
        };
        if (!toImport.isEmpty()) {
            const QSet<Object> matched = matchTransactionsUsingIdentifingData(toImport);
            if (shouldCancel())
                return failCancelled(error);
            removeMatched(matched);
        }
        if (!toImport.isEmpty()) {
            const QSet<Object> matched = matchTransactions(toImport, earliest, latest);
            if (shouldCancel())
                return failCancelled(error);
            removeMatched(matched);
        }
    }

    // A batch that recognised every row writes nothing and needs no transfer candidates.
    if (!toImport.isEmpty())
        loadTransferCandidates(earliest, latest);
    const bool written = writeTransactions(toImport, error);
    // A run keeps them for its later batches (what it writes never qualifies).
    if (!m_inRun)
        forgetTransferCandidates();
    if (!written)
        return false;

    if (!carryOutActions(actions, error))
        return false;

    if (earliest && (!m_oldestImportedTransactionDate || *m_oldestImportedTransactionDate > *earliest))
        m_oldestImportedTransactionDate = earliest;
    if (latest && (!m_newestImportedTransactionDate || *m_newestImportedTransactionDate < *latest))
        m_newestImportedTransactionDate = latest;
    return true;
}

bool ORVCAccountingTransactionImporter::writeTransactions(const ObjectList& toImport, orv::Error* error)
{
    for (const Object& transaction : toImport) {
        ORVFSoftAssert(!transactionShouldBeIgnored(transaction), "We should never get transactions to ignore here");
        const OptionalDate date = dateForTransaction(transaction);
        if (!date) {
            ORVFLog("Cannot import transaction without a date: %1", sourceIdentifierForTransaction(transaction));
        } else if (!importTransaction(transaction, error)) {
            return false;
        }
        if (shouldCancel())
            return failCancelled(error);
    }
    return true;
}

bool ORVCAccountingTransactionImporter::carryOutActions(const ObjectList& actions, orv::Error* error)
{
    for (const Object& transaction : actions) {
        const QString actionIdentifier = sourceActionIdentifierForTransaction(transaction);
        if (actionIdentifier != sourceIdentifierForTransaction(transaction)) {
            const auto sources = lineItemSourcesForTypeSourceIdentifier(*m_primaryAccount, m_sourceType, actionIdentifier);
            if (sources && !sources->isEmpty()) {
                const auto lineItem = sources->last()->lineItem();
                const auto owner = lineItem ? lineItem->transaction() : nullptr;
                holdRunningBalancesOfTransaction(lineItem);
                const bool deleted = owner && owner->deleteLineItem(lineItem, error);
                // The rest of that transaction no longer has a leg in the import account, so it
                // may be a transfer partner now: the candidates are read again.
                forgetTransferCandidates();
                didFinishImportingTransaction(transaction);
                if (!deleted)
                    return false;
            }
        }
        if (shouldCancel())
            return failCancelled(error);
    }
    return true;
}
