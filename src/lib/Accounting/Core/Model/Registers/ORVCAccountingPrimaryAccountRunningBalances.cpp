// The register side of ORVCAccountingPrimaryAccount: running balances with their suspension,
// the transaction-date notices and the quick insertion of a transaction.

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>

namespace {

// Keys for the change notices. Each willChange needs a didChange with the same key, or observers
// are left with an open change.
const QString runningBalancesEditingKey = QStringLiteral("isEditingLineItems");
const QString runningBalancesOrderedKey = QStringLiteral("orderedLineItems");

// Adds each line item's account amount from `first` on and stores the balances; rows marked
// deleted keep their old balance and are left out. Only changed balances are written.
void runningBalancesAccumulate(const ORVCAccountingLineItemRefs& lineItems, qsizetype first, orv::Decimal balance,
                               const orv::DecimalBehavior* behavior)
{
    // `balance` is the balance just before `first`: starting from 100, amounts of 20 and −5 store
    // 120 and 115.
    for (qsizetype i = first; i < lineItems.size(); ++i) {
        const auto& lineItem = lineItems[i];
        if (lineItem->isDeleted())
            continue;
        orv::Error failure;
        balance = balance.adding(lineItem->accountAmount(), behavior, &failure);
        // A failed store is logged and the loop goes on, so later rows still get sums that include
        // this amount.
        if (!lineItem->setRunningBalance(balance, &failure))
            ORVFLog("Could not store a running balance: %1", failure.debugDescription());
    }
}

// Returns −1 when the list is empty or all its rows are marked deleted; callers must test for that
// before indexing.
qsizetype runningBalancesFirstLive(const ORVCAccountingLineItemRefs& lineItems)
{
    for (qsizetype i = 0; i < lineItems.size(); ++i)
        if (!lineItems[i]->isDeleted())
            return i;
    return -1;
}

} // namespace

// Runs the pass at once, or during a suspension only notes the date for endEditingLineItems to
// replay.
void ORVCAccountingPrimaryAccount::setNeedsBalanceRecalcForDate(const std::optional<orv::Date>& date)
{
    if (m_runningBalances.suspendBalanceCalcs > 0) {
        m_runningBalances.remember(date);
        return;
    }
    recomputeRunningBalancesFromDate(date);
}

// Takes the shortest start it can: the first row of the prior transaction day if it has a balance,
// else the last earlier row that has one, else zero over the whole register. If the rows can't be
// read, the stored balances stay as they are.
void ORVCAccountingPrimaryAccount::recomputeRunningBalancesFromDate(const std::optional<orv::Date>& date)
{
    // Held in a local for the whole method, since the accumulation gets only the raw pointer.
    const auto behavior = orvcRoundingBehavior(currency());
    const std::optional<orv::Date> prior = date ? transactionDateForDate(*this, true, date, false) : std::nullopt;
    if (prior) {
        ORVCAccountingRegisterQuery query;
        query.startDate = prior;
        // Tries the read meant for recent dates first and falls back to the general query when
        // that gives nothing.
        auto rows = orderedRegisterRowsFromRecentDate(*this, *prior);
        if (!rows)
            rows = orderedRegisterRows(*this, query);
        if (!rows)
            return;
        // Deleted rows are passed over by the accumulation, so their old balance is no valid
        // starting point.
        const qsizetype anchor = runningBalancesFirstLive(rows->lineItems);
        if (anchor < 0)
            return;
        if (const auto trusted = rows->lineItems[anchor]->runningBalance()) {
            // The first line item of the last day before the change keeps its balance.
            runningBalancesAccumulate(rows->lineItems, anchor + 1, *trusted, behavior.get());
            return;
        }
        // The anchor has no balance, so the ones before it are not to be trusted blindly either:
        // go back to the last line item that has one and go on from there.
        ORVCAccountingRegisterQuery earlierQuery;
        earlierQuery.endDate = prior;
        const auto earlier = orderedRegisterRows(*this, earlierQuery);
        if (!earlier)
            return;
        qsizetype known = earlier->lineItems.size() - 1;
        // Walks back over deleted rows and rows without a balance. An empty list starts at −1 and
        // ends the loop at once, as the index is tested before it is used.
        while (known >= 0 && (earlier->lineItems[known]->isDeleted() || !earlier->lineItems[known]->runningBalance()))
            --known;
        const orv::Decimal start = known >= 0 ? *earlier->lineItems[known]->runningBalance() : orv::Decimal();
        // With earlier balances 10, 30 and none, `known` is 1, the start is 30 and mid(2) takes
        // the third row on. When nothing is known, the start is zero and mid(0) takes them all.
        // The two lists must not overlap, or an amount would count twice.
        ORVCAccountingLineItemRefs following = earlier->lineItems.mid(known + 1);
        following += rows->lineItems;
        runningBalancesAccumulate(following, 0, start, behavior.get());
        return;
    }
    // Reached without a date, or when no earlier transaction exists to start from.
    const auto rows = orderedRegisterRows(*this, {});
    if (rows)
        runningBalancesAccumulate(rows->lineItems, 0, orv::Decimal(), behavior.get());
}

// The old balance has to be read before the recalculation. While calculations are suspended the
// date is only noted, so the second reading is taken before any running balance has been
// rewritten.
bool ORVCAccountingPrimaryAccount::fixupBalanceFromDate(const orv::Date& date)
{
    const orv::Decimal before = balanceByDate(*this, date);
    setNeedsBalanceRecalcForDate(date);
    return before != balanceByDate(*this, date);
}

// Leaves a trace of the pending pass in the data by clearing the balance of the first affected
// row. A later recalculation that meets this row as its anchor finds no balance and goes back to
// the last known one. With nothing pending it forgets the old mark and succeeds.
bool ORVCAccountingPrimaryAccount::markPendingBalanceRecalc(orv::Error* error)
{
    ORVCAccountingRunningBalanceState& state = m_runningBalances;
    if (state.suspendBalanceCalcs == 0 || !state.recalcPending) {
        state.savedMark.reset();
        return true;
    }
    // The last mark still stands when it is a line item of this account without a balance dated
    // no later than where the pass starts: every line item the pass rewrites comes after it.
    if (const auto& mark = state.savedMark;
        mark && state.cachedRecalcDate && mark->managedObjectContext() && !mark->isDeleted() && !mark->runningBalance()) {
        // Checked anew because the row may since have moved to another account or date. A mark on
        // the 3rd stands for a pass from the 5th, but not for one from the 1st.
        const auto owner = mark->account();
        const auto transaction = mark->transaction();
        const auto date = transaction && !transaction->isDeleted() ? transaction->date() : std::nullopt;
        if (owner.get() == this && date && *date <= *state.cachedRecalcDate)
            return true;
    }
    ORVCAccountingRegisterQuery query;
    // Without a cached date the query has no start, so the first row of the whole register becomes
    // the mark.
    query.startDate = state.cachedRecalcDate;
    query.fetchLimit = 1;
    const auto rows = orderedRegisterRows(*this, query, error);
    if (!rows)
        return false;
    state.savedMark = rows->lineItems.isEmpty() ? nullptr : rows->lineItems.first();
    // No line item from there on: nothing is left with a wrong balance.
    return !state.savedMark || state.savedMark->setRunningBalance(std::nullopt, error);
}

// Suspensions nest by counting, so each call needs its own endEditingLineItems.
void ORVCAccountingPrimaryAccount::beginEditingLineItems()
{
    willChangeValueForKey(runningBalancesEditingKey);
    ++m_runningBalances.suspendBalanceCalcs;
    didChangeValueForKey(runningBalancesEditingKey);
}

// A surplus call returns early and keeps the counter from dropping below zero. Only the outermost
// end announces the line items and runs the pending pass.
void ORVCAccountingPrimaryAccount::endEditingLineItems()
{
    if (m_runningBalances.suspendBalanceCalcs == 0)
        return;
    willChangeValueForKey(runningBalancesEditingKey);
    if (--m_runningBalances.suspendBalanceCalcs == 0) {
        willChangeValueForKey(runningBalancesOrderedKey);
        didChangeValueForKey(runningBalancesOrderedKey);
        if (m_runningBalances.recalcPending) {
            // Copied before the state is forgotten. The counter is already zero, so the call below
            // recalculates at once instead of noting the date again.
            const std::optional<orv::Date> date = m_runningBalances.cachedRecalcDate;
            m_runningBalances.forget();
            setNeedsBalanceRecalcForDate(date);
        }
    }
    didChangeValueForKey(runningBalancesEditingKey);
}

void ORVCAccountingPrimaryAccount::didTurnIntoFault()
{
    // The noted recalculation is dropped, not carried out.
    m_runningBalances.forget();
    ORVCAccountingAccountBase::didTurnIntoFault();
}

// Call before a transaction's date changes, and transactionDateDidChange after it. Each registers
// the other for undo: undo runs backwards, so the later registration fires first and observers
// again see will, change, did.
void ORVCAccountingPrimaryAccount::transactionDateWillChange()
{
    const auto context = managedObjectContext();
    if (const auto undo = context ? context->undoManager() : nullptr) {
        std::weak_ptr<ORVCAccountingPrimaryAccount> weak =
            std::static_pointer_cast<ORVCAccountingPrimaryAccount>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
        // The weak pointer keeps the undo stack from holding the account alive; if it is gone, the
        // step does nothing.
        undo->registerUndo(this, [weak] {
            if (const auto account = weak.lock())
                account->transactionDateDidChange();
        });
    }
    willChangeValueForKey(runningBalancesOrderedKey);
}

void ORVCAccountingPrimaryAccount::transactionDateDidChange()
{
    didChangeValueForKey(runningBalancesOrderedKey);
    const auto context = managedObjectContext();
    if (const auto undo = context ? context->undoManager() : nullptr) {
        std::weak_ptr<ORVCAccountingPrimaryAccount> weak =
            std::static_pointer_cast<ORVCAccountingPrimaryAccount>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
        undo->registerUndo(this, [weak] {
            if (const auto account = weak.lock())
                account->transactionDateWillChange();
        });
    }
}

std::shared_ptr<ORVCAccountingLineItem>
ORVCAccountingPrimaryAccount::insertNewTransactionOfType(const std::shared_ptr<ORVCAccountingTransactionType>& type,
                                                         const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                         orv::Error* error)
{
    const auto context = managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    if (!accountingContext) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSPersistentStoreOperationError,
                                       QStringLiteral("The account has no accounting context.")));
        return nullptr;
    }
    // A given type is used unchecked; otherwise the account's subtype and class choose one, with
    // the investment subtype tested first.
    auto chosen = type;
    if (!chosen) {
        if (accountSubType() == ORVCAccountSubTypeInvestment) {
            chosen = transactionTypeForBaseType(*accountingContext, 100);
        } else if (accountClass() == ORVCAccountClassCreditCard) {
            // Prefers the type with the translated name "Charge" and settles for any of the same
            // base type, for instance when that name is not found.
            chosen = transactionTypeForBaseType(*accountingContext, 2, QCoreApplication::translate("text", "Charge"));
            if (!chosen)
                chosen = transactionTypeForBaseType(*accountingContext, 2);
        } else {
            chosen = transactionTypeForBaseType(*accountingContext, accountClass() == ORVCAccountClassSavings ? 1 : 2);
        }
    }
    auto self = std::static_pointer_cast<ORVCAccountingAccountBase>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
    // A missing date becomes the current moment and a missing amount zero. `chosen` may still be
    // null here if no type was found; a null result is reported below as an error.
    auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(chosen, self, date.value_or(orv::Date::now()),
                                                                        amount.value_or(orv::Decimal()), context);
    if (!lineItem)
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSValidationMissingMandatoryPropertyError,
                                       QStringLiteral("The transaction could not be made (no transaction type or currency).")));
    return lineItem;
}
