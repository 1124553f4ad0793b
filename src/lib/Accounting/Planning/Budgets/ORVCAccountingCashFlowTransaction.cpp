/*
 * Groups line items under one date and tells their envelopes when that date, or the set of line
 * items, changes. The line items read their date from here, so moving the transaction moves them
 * all within their envelopes' running totals. Line items are reached through one list sorted by
 * creation time, which the find methods search in that order, creating a line item on request when
 * none matches. Insertion links the transaction before the envelope, and deletion unlinks both
 * before the envelope recalculates.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using cashFlowTransactionSlots = ORVCAccountingCashFlowTransaction;
constexpr ORVCAccountingStoredKey cashFlowTransactionKeys[] = {
    {cashFlowTransactionSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {cashFlowTransactionSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {cashFlowTransactionSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {cashFlowTransactionSlots::DateSlot, u"pDate", orv::BoundKeyKind::Date, u"date"},
    {cashFlowTransactionSlots::CashFlowBudgetSlot, u"pCashFlowBudget", orv::BoundKeyKind::ToOne, u"cashFlowBudget"},
    {cashFlowTransactionSlots::LineItemsSlot, u"pCashFlowLineItems", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(cashFlowTransactionKeys, ORVCAccountingManagedObject::SlotCount,
                                        cashFlowTransactionSlots::SlotCount));

// The ordered list has no slot of its own; it is computed from the stored to-many relationship,
// and this row ties its key to that one.
constexpr ORVCAccountingDependentKey cashFlowTransactionDependentKeys[] = {
    {u"orderedCashFlowLineItems", u"pCashFlowLineItems"},
};

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCashFlowTransaction::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, cashFlowTransactionKeys, cashFlowTransactionDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingCashFlowTransaction::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

void ORVCAccountingCashFlowTransaction::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    // One reading of the clock serves both stamps, so a new transaction's creation and
    // modification times are equal.
    const QVariant now = QVariant::fromValue(orv::Date::now());
    storeValue(CreationTimeSlot, now);
    storeValue(ModificationDateSlot, now);
}

void ORVCAccountingCashFlowTransaction::initializeUniqueID(const QString& uniqueID)
{
    if (!uniqueID.isEmpty() && this->uniqueID().isEmpty())
        storeValue(UniqueIDSlot, uniqueID);
}

void ORVCAccountingCashFlowTransaction::setCreationTime(const std::optional<orv::Date>& time)
{
    storeValue(CreationTimeSlot, time ? QVariant::fromValue(*time) : QVariant());
}

void ORVCAccountingCashFlowTransaction::setDate(const std::optional<orv::Date>& date)
{
    const auto previous = this->date();
    // Setting the same date again neither recalculates an envelope nor stamps the transaction.
    if (previous == date)
        return;
    // Totals change from the earlier of the two dates onwards, whichever way the transaction
    // moves. From the 10th to the 3rd, or from the 3rd to the 10th, the start is the 3rd, as
    // totals before it are not affected. If either date is missing there is no such bound, and
    // none asks for a full recalculation.
    const std::optional<orv::Date> earliest = previous && date ? std::optional(std::min(*previous, *date)) : std::nullopt;
    storeValue(DateSlot, date ? QVariant::fromValue(*date) : QVariant());
    // This runs after the new date is stored, since the envelopes order their line items by it. An
    // envelope with two line items in this transaction recalculates twice, and line items without
    // an envelope are passed over.
    for (const auto& item : orderedCashFlowLineItems())
        if (const auto envelope = item->cashFlowCategory())
            envelope->setNeedsRunningCashFlowRecalcForDate(earliest);
    markAsModified();
}

std::shared_ptr<ORVCAccountingCashFlowBudget> ORVCAccountingCashFlowTransaction::cashFlowBudget() const
{
    return objectAt<ORVCAccountingCashFlowBudget>(CashFlowBudgetSlot);
}

void ORVCAccountingCashFlowTransaction::setCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget)
{
    orv::Error failure;
    if (!setObjectAt(CashFlowBudgetSlot, budget, &failure))
        ORVFLog("Cash-flow transaction: could not set its budget: %1", failure.debugDescription());
}

QList<ORVCAccountingCashFlowLineItemRef> ORVCAccountingCashFlowTransaction::orderedCashFlowLineItems() const
{
    QList<ORVCAccountingCashFlowLineItemRef> items;
    for (const auto& object : objectsAt(LineItemsSlot))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingCashFlowLineItem>(object))
            items.append(item);
    // The sort is stable, so line items with equal creation times keep the order in which the
    // relationship returned them.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->creationTime() < b->creationTime(); });
    return items;
}

ORVCAccountingCashFlowLineItemRef
ORVCAccountingCashFlowTransaction::insertCashFlowLineItemInCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope,
                                                                            const QString& uniqueID)
{
    const auto item = ORVCAccountingCashFlowLineItem::insertNewCashFlowLineItemWithID(uniqueID, managedObjectContext());
    if (!item)
        return nullptr;
    // The transaction goes first: setting the envelope starts its recalculation from the line
    // item's date, which comes from the transaction. In the reverse order the line item would
    // still be undated at that point, and linking the transaction afterwards would not recalculate
    // again.
    item->setCashFlowTransaction(std::dynamic_pointer_cast<ORVCAccountingCashFlowTransaction>(shared_from_this()));
    item->setCashFlowCategory(envelope);
    // Setting the envelope stamped only the line item, so the transaction is stamped separately.
    markAsModified();
    return item;
}

ORVCAccountingCashFlowLineItemRef ORVCAccountingCashFlowTransaction::findCashFlowLineItemWithId(const QString& uniqueID, bool create)
{
    for (const auto& item : orderedCashFlowLineItems())
        if (item->uniqueID() == uniqueID)
            return item;
    if (!create)
        return nullptr;
    // The new line item belongs to this transaction but to no envelope yet. It enters a running
    // total once the caller gives it an envelope with setCashFlowCategory.
    const auto item = ORVCAccountingCashFlowLineItem::insertNewCashFlowLineItemWithID(uniqueID, managedObjectContext());
    if (item)
        item->setCashFlowTransaction(std::dynamic_pointer_cast<ORVCAccountingCashFlowTransaction>(shared_from_this()));
    return item;
}

ORVCAccountingCashFlowLineItemRef
ORVCAccountingCashFlowTransaction::findCashFlowLineItemForCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope,
                                                                           bool create)
{
    // If several line items share the envelope, the one created first is returned. A null envelope
    // matches a line item that has none.
    for (const auto& item : orderedCashFlowLineItems())
        if (item->cashFlowCategory() == envelope)
            return item;
    return create ? insertCashFlowLineItemInCashFlowCategory(envelope, QString()) : nullptr;
}

bool ORVCAccountingCashFlowTransaction::deleteCashFlowLineItem(const ORVCAccountingCashFlowLineItemRef& lineItem, orv::Error*)
{
    // With no line item there is nothing to remove, which counts as success and leaves the
    // transaction unstamped.
    if (!lineItem)
        return true;
    // Fetched before the links are cleared, as the envelope is still needed for the recalculation
    // at the end.
    const auto envelope = lineItem->cashFlowCategory();
    orv::Error failure;
    // Detached without the envelope's own recalculation: it recalculates in full once the item is gone.
    if (!lineItem->setObjectForKey(nullptr, QStringLiteral("pCashFlowCategory"), &failure)
        || !lineItem->setObjectForKey(nullptr, QStringLiteral("pCashFlowTransaction"), &failure))
        ORVFLog("Cash-flow transaction: could not detach a line item: %1", failure.debugDescription());
    // A failed detachment is only logged, and the deletion goes ahead. Without a context the line
    // item is unlinked but not deleted.
    if (const auto context = managedObjectContext())
        context->deleteObject(lineItem);
    if (envelope)
        envelope->setNeedsRunningCashFlowRecalcForDate(std::nullopt);
    markAsModified();
    return true;
}

ORVCAccountingCashFlowTransactionRef ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(
    const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget, const QString& uniqueID,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    orv::Error failure;
    auto transaction =
        std::dynamic_pointer_cast<ORVCAccountingCashFlowTransaction>(insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!transaction) {
        ORVFLog("Cash-flow transaction: could not insert one: %1", failure.debugDescription());
        return nullptr;
    }
    // The transaction gets its budget and id but no date here, so its line items count as undated
    // until setDate is called.
    transaction->setCashFlowBudget(budget);
    transaction->initializeUniqueID(uniqueID);
    transaction->markAsCreated();
    return transaction;
}
