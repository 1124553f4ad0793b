#pragma once
// The account register's own changes, done in a writing context the page's table answers hand
// out from the page's write access (ORVPageWriteAccess): a reorder of line items within a day,
// with the account's running balances held for the whole move; a merge of an imported line item
// into another; and the ids of line items read on their context's queue. The caller commits the
// context through the same access. Main thread.
#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;

namespace ORVPrimaryAccountRegisterWrites {
// The ids of the line items, read on `readContext`'s queue when given.
QSet<QString> lineItemIDs(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                          const std::shared_ptr<ORVCAccountingContext>& readContext);
// The line item with the id in the context, looked up on its queue; nothing without a context.
std::shared_ptr<ORVCAccountingLineItem> lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& id);
// Moves the line items of `movedIDs` before or after the anchor in the anchor's account's stored
// order (`sortedAscending` tells how the register shows it); false when nothing moved.
bool reorder(ORVCAccountingContext& context, const QStringList& movedIDs, const QString& anchorID, bool before, bool sortedAscending);
// Merges the source line item's data into the target and marks the target's weak matches as
// accepted; false with the reason (when the model gave one) when nothing was merged.
bool merge(ORVCAccountingContext& context, const QString& targetID, const QString& sourceID, orv::Error* error);
} // namespace ORVPrimaryAccountRegisterWrites
