/*
 * Deletes line items or whole transactions by id and inserts copies of described ones into an
 * account, keeping line-item editing open on the accounts involved meanwhile. Both operations
 * follow one order: gather the accounts, begin editing on them through a local hold, then make the
 * changes. The hold's destructor ends the editing on whichever return path is taken, including a
 * refused deletion.
 */
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

ORVLineItemTableBalanceHold::~ORVLineItemTableBalanceHold()
{
    for (const auto& account : m_held)
        account->endEditingLineItems();
}

void ORVLineItemTableBalanceHold::hold(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    // The cast gives null for a null account or one of another kind, and such accounts are passed
    // over. The contains check keeps begin and end paired: an account offered three times is begun
    // once and ended once.
    auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
    if (primary && !m_held.contains(primary)) {
        primary->beginEditingLineItems();
        m_held.append(primary);
    }
}

bool ORVLineItemTableEdits::deleteLineItems(ORVCAccountingContext& context, const QStringList& lineItemIDs, bool wholeTransactions,
                                            orv::Error* error)
{
    QList<std::shared_ptr<ORVCAccountingTransaction>> transactions;
    QList<std::shared_ptr<ORVCAccountingLineItem>> singles;
    // Ids are resolved before anything is deleted. Two ids from one transaction leave a single
    // entry in transactions, so it is deleted once; without wholeTransactions they leave two
    // entries in singles.
    for (const QString& id : lineItemIDs) {
        const auto lineItem = ::lineItemForId(context, id);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction)
            continue;
        if (wholeTransactions) {
            if (!transactions.contains(transaction))
                transactions.append(transaction);
        } else if (!singles.contains(lineItem)) {
            singles.append(lineItem);
        }
    }
    // Filled before the first deletion, so the accounts are read from line items that are still
    // intact.
    ORVLineItemTableBalanceHold balances;
    for (const auto& transaction : transactions)
        for (const auto& lineItem : transaction->lineItems())
            balances.hold(lineItem->account());
    for (const auto& lineItem : singles)
        balances.hold(lineItem->account());
    for (const auto& transaction : transactions)
        if (!deleteTransaction(context, transaction, error))
            return false;
    for (const auto& lineItem : singles) {
        // Asked for again at this point: a line item without a transaction by now is skipped, not
        // reported as a failure.
        const auto transaction = lineItem->transaction();
        if (transaction && !transaction->deleteLineItem(lineItem, error))
            return false;
    }
    return true;
}

ORVLineItemTableLineItems
ORVLineItemTableEdits::insertLineItemsFromDescriptors(const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                      const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    ORVLineItemTableLineItems inserted;
    const auto context = account ? accountingContext(*account) : nullptr;
    if (!context)
        return inserted;
    ORVLineItemTableBalanceHold balances;
    balances.hold(account);
    // The accounts the copies' other line items will post to, as they resolve here.
    for (const auto& descriptor : descriptors) {
        if (!descriptor || !descriptor->transactionDescriptor)
            continue;
        // The descriptor's own line item is left out, since its copy goes to the account already
        // held above.
        for (const auto& element : descriptor->transactionDescriptor->lineItems)
            if (element != descriptor->internalDescriptor && element->accountDescriptor)
                balances.hold(element->accountDescriptor->resolveAccountInContext(*context, true, false));
    }
    // A null descriptor or a duplication that gives nothing adds no entry, so the result can be
    // shorter than the input.
    for (const auto& descriptor : descriptors)
        if (const auto lineItem = descriptor ? descriptor->duplicateLineItemInAccount(account) : nullptr)
            inserted.append(lineItem);
    return inserted;
}
