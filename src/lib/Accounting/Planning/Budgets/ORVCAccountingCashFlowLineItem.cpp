/*
 * Keeps one amount of an envelope together with the envelope's running total through it. A change
 * of amount or envelope is stored first, and then the envelope is asked to recalculate from the
 * line item's date. That date is not held here but read from the transaction, so the transaction
 * has to be linked before the envelope for the recalculation to start at the right place. Setting
 * the running total or the transaction starts no recalculation by itself.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using cashFlowLineItemSlots = ORVCAccountingCashFlowLineItem;
constexpr ORVCAccountingStoredKey cashFlowLineItemKeys[] = {
    {cashFlowLineItemSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {cashFlowLineItemSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {cashFlowLineItemSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {cashFlowLineItemSlots::AmountSlot, u"pAmount", orv::BoundKeyKind::Decimal, u"amount"},
    {cashFlowLineItemSlots::RunningCashFlowSlot, u"pRunningCashFlow", orv::BoundKeyKind::Decimal, u"runningCashFlow"},
    {cashFlowLineItemSlots::TransactionSlot, u"pCashFlowTransaction", orv::BoundKeyKind::ToOne, u"cashFlowTransaction"},
    {cashFlowLineItemSlots::CategorySlot, u"pCashFlowCategory", orv::BoundKeyKind::ToOne, u"cashFlowCategory"},
};
// The table has to follow the Slot enum from the first slot after the base class up to SlotCount,
// so a new slot needs its row at the same position.
static_assert(orvcStoredKeysFollowSlots(cashFlowLineItemKeys, ORVCAccountingManagedObject::SlotCount, cashFlowLineItemSlots::SlotCount));

QVariant cashFlowLineItemDecimal(const std::optional<orv::Decimal>& value)
{
    // An absent amount becomes an invalid QVariant and so stays distinct from a stored zero.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCashFlowLineItem::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, cashFlowLineItemKeys, {});
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingCashFlowLineItem::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

void ORVCAccountingCashFlowLineItem::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    // The creation time is set at insertion because the transaction sorts its line items by it.
    storeValue(CreationTimeSlot, QVariant::fromValue(orv::Date::now()));
}

void ORVCAccountingCashFlowLineItem::markAsModified()
{
    // A line item counts as part of its transaction, so a change to it stamps both; without a
    // transaction only the line item is stamped.
    if (const auto transaction = cashFlowTransaction())
        transaction->markAsModified();
    ORVCAccountingStampedObject::markAsModified();
}

void ORVCAccountingCashFlowLineItem::initializeUniqueID(const QString& uniqueID)
{
    // The id can be given only once: an empty argument, or a line item that already has an id,
    // leaves everything as it was.
    if (!uniqueID.isEmpty() && this->uniqueID().isEmpty())
        storeValue(UniqueIDSlot, uniqueID);
}

void ORVCAccountingCashFlowLineItem::setCreationTime(const std::optional<orv::Date>& time)
{
    storeValue(CreationTimeSlot, time ? QVariant::fromValue(*time) : QVariant());
}

void ORVCAccountingCashFlowLineItem::setAmount(const std::optional<orv::Decimal>& amount)
{
    // The amount must be in place before the envelope recalculates. For example, amounts 100, -30
    // and 20 on three successive dates run to 100, 70 and 90; changing -30 to -50 leaves the 100
    // alone and turns the later two into 50 and 70.
    storeValue(AmountSlot, cashFlowLineItemDecimal(amount));
    if (const auto envelope = cashFlowCategory())
        envelope->setNeedsRunningCashFlowRecalcForDate(date());
    markAsModified();
}

void ORVCAccountingCashFlowLineItem::setRunningCashFlow(const std::optional<orv::Decimal>& value)
{
    // A recalculation that arrives at the same total writes nothing. None and zero differ here, so
    // a first total of zero is still stored. No modification date is stamped, since the total is
    // derived from the amounts.
    if (runningCashFlow() == value)
        return;
    storeValue(RunningCashFlowSlot, cashFlowLineItemDecimal(value));
}

std::optional<orv::Date> ORVCAccountingCashFlowLineItem::date() const
{
    // None means either no transaction or a transaction without a date; the envelope answers both
    // with a full recalculation.
    const auto transaction = cashFlowTransaction();
    return transaction ? transaction->date() : std::nullopt;
}

std::shared_ptr<ORVCAccountingCashFlowTransaction> ORVCAccountingCashFlowLineItem::cashFlowTransaction() const
{
    return objectAt<ORVCAccountingCashFlowTransaction>(TransactionSlot);
}

void ORVCAccountingCashFlowLineItem::setCashFlowTransaction(const std::shared_ptr<ORVCAccountingCashFlowTransaction>& transaction)
{
    orv::Error failure;
    if (!setObjectAt(TransactionSlot, transaction, &failure))
        ORVFLog("Cash-flow line item: could not set its transaction: %1", failure.debugDescription());
}

std::shared_ptr<ORVCAccountingCashFlowEnvelope> ORVCAccountingCashFlowLineItem::cashFlowCategory() const
{
    return objectAt<ORVCAccountingCashFlowEnvelope>(CategorySlot);
}

void ORVCAccountingCashFlowLineItem::setCashFlowCategory(const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope)
{
    // Read before the link changes, because afterwards the former envelope could no longer be
    // reached from here.
    const auto previous = cashFlowCategory();
    if (previous == envelope)
        return;
    orv::Error failure;
    if (!setObjectAt(CategorySlot, envelope, &failure))
        ORVFLog("Cash-flow line item: could not set its envelope: %1", failure.debugDescription());
    // The old envelope recalculates once the line item has left it.
    if (previous)
        previous->setNeedsRunningCashFlowRecalcForDate(date());
    // The new envelope recalculates from the same date, by which time the line item already
    // belongs to it.
    if (envelope)
        envelope->setNeedsRunningCashFlowRecalcForDate(date());
    // Only the line item is stamped here, not its transaction as markAsModified would do; a caller
    // that wants both stamps the transaction itself.
    storeValue(ModificationDateSlot, QVariant::fromValue(orv::Date::now()));
}

ORVCAccountingCashFlowLineItemRef
ORVCAccountingCashFlowLineItem::insertNewCashFlowLineItemWithID(const QString& uniqueID,
                                                                const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    orv::Error failure;
    // The cast gives null both when the insertion fails and when the object is of another class,
    // so one check covers the two.
    auto item = std::dynamic_pointer_cast<ORVCAccountingCashFlowLineItem>(insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!item) {
        ORVFLog("Cash-flow line item: could not insert one: %1", failure.debugDescription());
        return nullptr;
    }
    item->initializeUniqueID(uniqueID);
    item->markAsCreated();
    return item;
}
