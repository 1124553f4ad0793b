// Editing sessions and the balancing pass of a transaction.

#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// A null account answers false, so callers can pass a line item's account unchecked and an
// uncategorized line item doesn't count as a source account.
bool balancingIsSourceAccount(const ORVCAccountingAccountBaseRef& account)
{
    return account && account->accountKind() == ORVCAccountKind(1);
}

// Clears the balancing flag however the pass ends.
class BalancingFlag {
public:
    // The guard writes through a reference to the transaction's own flag, so it must not outlive
    // the transaction. Clearing to false, not to an earlier value, is enough because the pass
    // returns early when the flag is already set, and guards therefore never nest.
    explicit BalancingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BalancingFlag() { m_flag = false; }
    // A copy's destructor would clear the flag while the pass is still running.
    BalancingFlag(const BalancingFlag&) = delete;
    BalancingFlag& operator=(const BalancingFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The count is lowered before the pass is called, since with a positive count the pass would only
// remember a line item and return. With two open sessions, the first call goes from 2 to 1 and
// answers true; the second reaches 0 and balances.
bool ORVCAccountingTransaction::endEditingWithFixupLineItem(const LineItemRef& fixupLineItem)
{
    if (!managedObjectContext() || isDeleted())
        return false;
    orvcSoftCheck(m_editingCount > 0, "editingCount > 0", QStringLiteral("endEditing without beginEditing"));
    if (--m_editingCount > 0)
        return true;
    // An unmatched call would leave -1 here, and the next beginEditing would then reach 0 and open
    // no session.
    m_editingCount = 0;
    // The line item fixed last has to keep its amount, so it can't also absorb the difference;
    // null leaves the choice to the pass.
    const LineItemRef fixup = fixupLineItem == m_lastFixedLineItem ? nullptr : fixupLineItem;
    return balanceTransactionWithFixedLineItem(m_lastFixedLineItem, m_lastFixedExchangeFlag, fixup);
}

// Leaves the session count alone: an open session goes on, and the next line item marked in it is
// accepted as if it were the first.
void ORVCAccountingTransaction::clearEditingHistory()
{
    m_lastFixedLineItem = nullptr;
    m_lastFixedExchangeFlag = false;
}

// Missing amounts count as zero, and a transaction without line items is balanced. Each addition
// rounds as in the balancing pass, so both come to the same total.
bool ORVCAccountingTransaction::isTransactionBalanced() const
{
    const auto rounding = orvcRoundingBehavior(currency());
    orv::Decimal total;
    orv::Error failure;
    for (const auto& item : orderedLineItems())
        total = total.adding(item->transactionAmount().value_or(orv::Decimal()), rounding.get(), &failure);
    return total.isZero();
}

void ORVCAccountingTransaction::markFixedLineItem(const LineItemRef& lineItem, bool fixedExchangeRate)
{
    if (!lineItem || m_editingCount <= 0)
        return;
    // The first mark of a session is taken whatever its account. A later line item without an
    // account doesn't replace it.
    bool remember = !m_lastFixedLineItem;
    if (!remember && lineItem->account()) {
        const auto account = lineItem->account();
        const auto previous = m_lastFixedLineItem->account();
        // A source-account amount the user typed outranks a category amount typed in the same session.
        if (balancingIsSourceAccount(account) && !balancingIsSourceAccount(previous))
            remember = true;
        else if (previous && account->accountKind() == previous->accountKind())
            remember = true;
    }
    // Typing a category amount after a source-account amount keeps the source account's line item;
    // the reverse order replaces the category's. Between accounts of one kind, the latest wins.
    if (remember) {
        m_lastFixedLineItem = lineItem;
        m_lastFixedExchangeFlag = fixedExchangeRate;
    }
}

// Prefers the accounting context's own deletion, and takes the objects apart by hand only when
// there is no such context.
bool ORVCAccountingTransaction::deleteAsInvalid()
{
    orv::Error failure;
    const auto context = managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    bool deleted = false;
    if (accountingContext)
        deleted = deleteTransaction(*accountingContext, self(), &failure);
    else if (context) {
        // A managed-object context of no accounting context: no extensions to tell.
        for (const auto& item : lineItems()) {
            item->setAccount(nullptr);
            // The security line item is an object of its own, reached through its line item, so it
            // goes first.
            if (const auto security = item->securityLineItem())
                context->deleteObject(security);
            context->deleteObject(item);
        }
        context->deleteObject(self());
        deleted = true;
    }
    if (!deleted)
        ORVFLog("Failure to delete invalid transaction error: %1 userInfo: %2", failure.debugDescription(),
                QVariant(failure.userInfo()).toString());
    return deleted;
}

// Refreshes line items driven by security data; answers the security income category line
// item (never the fix-up one).
ORVCAccountingTransaction::LineItemRef ORVCAccountingTransaction::securityPass(LineItemRef& fixupLineItem)
{
    LineItemRef categoryLineItem;
    const QList<LineItemRef> items = lineItems();
    // Decided before any refresh, so cash transactions keep their amounts untouched here.
    if (std::none_of(items.begin(), items.end(), [](const LineItemRef& item) { return item->securityLineItem() != nullptr; }))
        return categoryLineItem; // a cash transaction: nothing to refresh
    for (const auto& item : orderedLineItems()) {
        if (!item->hasSecurityData())
            continue;
        item->updateAmountsFromSecurityLineItem();
        const auto data = item->securityData();
        data->updateFromTransaction();
        const auto income = std::dynamic_pointer_cast<ORVCAccountingLineItem>(data->incomeCategoryLineItem());
        if (!income)
            continue;
        orvcSoftCheck(!categoryLineItem, "secuirtyCategoryLineItem==nil",
                      QStringLiteral("We should only ever have one secuirtyCategoryLineItem per transaction"));
        categoryLineItem = income;
        orv::Error failure;
        // Booked with the opposite sign: an income of 25 gives the category line item -25, and a
        // missing income gives zero.
        if (!income->setTransactionAmount(data->income().value_or(orv::Decimal()).negated(), &failure))
            _ORVFDebugLog("Security income not booked: %1", failure.code());
        // Its amount is now dictated by the security data, so it may not absorb anything; clearing
        // the caller's reference makes the pass pick another.
        if (income == fixupLineItem)
            fixupLineItem = nullptr;
    }
    return categoryLineItem;
}

bool ORVCAccountingTransaction::balanceTransactionWithFixedLineItem(const LineItemRef& fixedLineItem, bool fixedExchangeRate,
                                                                    const LineItemRef& fixupLineItem)
{
    // Amount changes made by the pass itself call back into it.
    if (m_balancing)
        return true;
    // Inside a session only the fixed line item is kept; the fix-up line item passed here is
    // dropped, and the outermost endEditing supplies its own.
    if (m_editingCount > 0) {
        markFixedLineItem(fixedLineItem, fixedExchangeRate);
        return true;
    }
    if (!managedObjectContext() || isDeleted())
        return false;
    const BalancingFlag balancing(m_balancing);

    LineItemRef fixup = fixupLineItem;
    // The caller's fix-up is only a proposal: one that is foreign, deleted or unable to change is
    // ignored without failing the pass.
    if (fixup && (fixup->transaction().get() != this || fixup->isDeleted() || !fixup->canVaryTransactionAmount()))
        fixup = nullptr;

    // Tested before line items are added or refreshed, so an invalid transaction isn't reworked
    // first.
    if (!hasAtLeastOneSourceAccount()) {
        (void)deleteAsInvalid(); // logged there; the answer is NO either way
        clearEditingHistory();
        return false;
    }

    qsizetype minimum = 2;
    if (const TypeRef type = transactionType(); type && type->securityIncomeTransactionType()) {
        for (const auto& item : lineItems()) {
            if (const auto data = item->securityData()) {
                if (data->distributionType() == 2)
                    minimum = 3;
                // The first line item with security data decides the minimum.
                break;
            }
        }
    }
    // A failed insertion ends the loop, which would otherwise never finish.
    while (countAt(LineItemsSlot) < minimum)
        if (!insertNewLineItem())
            break;

    bool rateMode = fixup && fixup->canVaryExchangeRate();
    // Must run before the summing, because it rewrites amounts that go into the total.
    const LineItemRef categoryLineItem = securityPass(fixup);
    if (!fixup)
        rateMode = false;

    const auto rounding = orvcRoundingBehavior(currency());
    const bool split = isSplit();
    orv::Decimal total;
    LineItemRef candidate;
    bool candidateRateMode = false;
    // The first two branches overwrite an earlier candidate, so their last match wins; the rate
    // branch only fills an empty place.
    for (const auto& item : orderedLineItems()) {
        if (item->isDeleted())
            continue;
        orv::Error failure;
        total = total.adding(item->transactionAmount().value_or(orv::Decimal()), rounding.get(), &failure);
        if (item == fixedLineItem || item == categoryLineItem)
            continue; // they count in the total but never absorb
        if (!item->account() && item->memo().isEmpty() && item->canVaryTransactionAmount()) {
            candidate = item;
            candidateRateMode = false;
        } else if (fixedLineItem && !split && item->canVaryTransactionAmount()) {
            // In an unsplit transaction the other side follows the fixed one: fixing -50 turns it
            // into 50.
            candidate = item;
            candidateRateMode = false;
        } else if (!candidate && item->canVaryExchangeRate()) {
            candidate = item;
            candidateRateMode = true;
        }
    }
    if (!fixup) {
        fixup = candidate;
        rateMode = candidateRateMode;
    }
    if (!total.isZero())
        absorbDifference(total, fixup, rateMode);

    // Lets the first mark of the next session be accepted again.
    m_lastFixedLineItem = nullptr;
    return true;
}

void ORVCAccountingTransaction::absorbDifference(const orv::Decimal& total, LineItemRef fixup, bool rateMode)
{
    const auto rounding = orvcRoundingBehavior(currency());
    orv::Error failure;
    if (fixup) {
        const orv::Decimal current = fixup->transactionAmount().value_or(orv::Decimal());
        // Taking the whole total off one line item brings the sum to zero: with -100 and 60 the
        // total is -40, and the 60 becomes 60 - (-40) = 100.
        const orv::Decimal amount = current.subtracting(total, rounding.get(), &failure);
        bool absorbed = false;
        if (!rateMode) {
            absorbed = fixup->setTransactionAmount(amount, &failure);
        } else {
            // In rate mode the account amount keeps its size and takes the new amount's sign, so
            // -80 becomes 80 when the amount turns positive. A zero on either side yields no
            // usable rate, hence the current one, or one if missing, is kept.
            orv::Decimal accountAmount = fixup->accountAmount();
            ORVCAccountingAmountTriple triple;
            if (accountAmount.isZero() || amount.isZero()) {
                // The account amount follows from the current rate.
                triple = {amount, fixup->exchangeRate().value_or(orv::Decimal::one()), std::nullopt};
            } else {
                // The account amount in the account's currency stays; the rate is recomputed.
                if (accountAmount.sign() != amount.sign())
                    accountAmount = accountAmount.negated();
                triple = {amount, std::nullopt, accountAmount};
            }
            if (fixup->validateTransactionAmount(triple, &failure)) {
                // Repeats the zero test above, so the setter gets the same pair, amount with rate
                // or amount with account amount, that was validated.
                absorbed = accountAmount.isZero() || amount.isZero()
                    ? fixup->setTransactionAmount(triple.transactionAmount, triple.exchangeRate, std::nullopt, &failure)
                    : fixup->setTransactionAmount(triple.transactionAmount, std::nullopt, triple.accountAmount, &failure);
            }
        }
        if (absorbed)
            return;
        _ORVFDebugLog("The fix-up line item refused the difference: %1", failure.code());
    }
    // No line item may take it (or the chosen one refused): a new, empty one does.
    if (const LineItemRef added = insertNewLineItem()) {
        // The other line items stay as they are, so the new one takes the total's opposite: 40 for
        // a total of -40.
        if (!added->setTransactionAmount(total.negated(), &failure))
            ORVFLog("Could not balance a transaction: %1", failure.debugDescription());
    }
}
