/*
 * Reads and changes register line items inside blocks run on an accounting context, so that model
 * objects are touched on their context's queue. Both changes take ids instead of objects and look
 * them up in the writing context, which lets a caller pass on what it read through another
 * context. A change answers true only after its last step, and nothing here commits, so the result
 * stays pending in the context.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountRegisterWrites.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"

#include <algorithm>

namespace ORVPrimaryAccountRegisterWrites {

// Null entries are skipped and repeated items collapse into one id, so the set can be smaller than
// the list.
QSet<QString> lineItemIDs(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                          const std::shared_ptr<ORVCAccountingContext>& readContext)
{
    QSet<QString> ids;
    const auto read = [&] {
        for (const auto& lineItem : lineItems)
            if (lineItem)
                ids.insert(lineItem->uniqueID());
    };
    // Without a context the same closure runs directly on the calling thread, which suits only
    // items that may be read there.
    if (readContext)
        readContext->performBlockAndWait(read);
    else
        read();
    return ids;
}

std::shared_ptr<ORVCAccountingLineItem> lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& id)
{
    std::shared_ptr<ORVCAccountingLineItem> found;
    if (context)
        context->performBlockAndWait([&] { found = lineItemForId(*context, id); });
    return found;
}

// The ids are expected in the order the rows are shown. An unknown anchor, an anchor outside a
// primary account or a list without a single known id ends the block before editing begins and
// answers false; single unknown ids are just dropped.
bool reorder(ORVCAccountingContext& context, const QStringList& movedIDs, const QString& anchorID, bool before, bool sortedAscending)
{
    bool moved = false;
    context.performBlockAndWait([&] {
        const auto anchor = lineItemForId(context, anchorID);
        const auto account = anchor ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(anchor->account()) : nullptr;
        if (!account)
            return;
        QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
        for (const QString& id : movedIDs)
            if (const auto lineItem = lineItemForId(context, id))
                lineItems.append(lineItem);
        if (lineItems.isEmpty())
            return;
        // The items are moved one at a time against the same anchor. Placing A then B directly
        // after X would give X B A, so the list is reversed to end as X A B; placing them before X
        // already gives A B X.
        if (!before)
            std::reverse(lineItems.begin(), lineItems.end());
        // A descending register shows the stored order upside down, so "before" on screen is
        // "after" in store. With A and B dropped above X, A then B go after X, stored X B A and
        // shown A B X.
        const bool storedBefore = sortedAscending ? before : !before;
        // One recompute of the running balances for the whole move.
        account->beginEditingLineItems();
        for (const auto& lineItem : std::as_const(lineItems))
            moveLineItem(*account, lineItem, anchor, storedBefore);
        account->endEditingLineItems();
        moved = true;
    });
    return moved;
}

// Both ids must be found in this context, otherwise the answer is false and `error` is left
// untouched.
bool merge(ORVCAccountingContext& context, const QString& targetID, const QString& sourceID, orv::Error* error)
{
    bool merged = false;
    context.performBlockAndWait([&] {
        const auto target = lineItemForId(context, targetID);
        const auto source = lineItemForId(context, sourceID);
        if (!target || !source)
            return;
        if (!target->mergeDataFrom(source, true, true, error))
            return;
        // Only sources with a match type of 0 or 1 are raised to 2; the test order keeps the
        // setter from running on higher ones, which stay as they are.
        for (const auto& lineSource : target->lineItemSources())
            if (lineSource && lineSource->matchType() <= 1 && !lineSource->setMatchType(2, error))
                return;
        merged = true;
    });
    return merged;
}

} // namespace ORVPrimaryAccountRegisterWrites
