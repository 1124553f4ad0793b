/*
 * Stores an envelope for one account or goal and keeps a running total over its dated line items.
 * Everything rests on one order, by date and then by creation times: range queries, the search for
 * the last item before a date and the recalculation all walk the list sorted that way. The running
 * total is stored on the line items, so reading a balance takes a lookup rather than a sum. In
 * return, a changed amount or date needs setNeedsRunningCashFlowRecalcForDate to bring the later
 * totals up to date.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/DecimalBehavior.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

#include <limits>

namespace {

using cashFlowEnvelopeSlots = ORVCAccountingCashFlowEnvelope;
// The account ID key also holds the goal ID of a goal envelope; the entity type says which of the
// two it is. The line item relation has no public key name.
constexpr ORVCAccountingStoredKey cashFlowEnvelopeKeys[] = {
    {cashFlowEnvelopeSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {cashFlowEnvelopeSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {cashFlowEnvelopeSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {cashFlowEnvelopeSlots::EntityTypeSlot, u"pEntityType", orv::BoundKeyKind::Integer, u"entityType"},
    {cashFlowEnvelopeSlots::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
    {cashFlowEnvelopeSlots::FillPrioritySlot, u"pFillPriority", orv::BoundKeyKind::Integer, u"fillPriority"},
    {cashFlowEnvelopeSlots::CashFlowBudgetSlot, u"pCashFlowBudget", orv::BoundKeyKind::ToOne, u"cashFlowBudget"},
    {cashFlowEnvelopeSlots::LineItemsSlot, u"pCashFlowLineItems", orv::BoundKeyKind::ToMany, nullptr},
};
// Compile-time check of the table against the envelope's slot range, so rows have to be added and
// moved together with the slots.
static_assert(orvcStoredKeysFollowSlots(cashFlowEnvelopeKeys, ORVCAccountingManagedObject::SlotCount, cashFlowEnvelopeSlots::SlotCount));

// entityID is read from the stored pAccountID, so the two keys are tied together here.
constexpr ORVCAccountingDependentKey cashFlowEnvelopeDependentKeys[] = {
    {u"entityID", u"pAccountID"},
};

// A line item without a transaction has no date and sorts first, as an absent date compares.
// The transaction's creation time in seconds; none (or no transaction) reads as the earliest.
double cashFlowEnvelopeCreationSeconds(const std::shared_ptr<ORVCAccountingCashFlowTransaction>& transaction)
{
    const std::optional<orv::Date> time = transaction ? transaction->creationTime() : std::nullopt;
    return time ? time->timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity();
}

// Orders by date, then by the transactions' creation times, then by the items' own. Two items of 1
// March in transactions made at 9:00 and 10:00 sort in that order whatever the items' own times;
// those decide only when the transactions tie, as for two items of the same transaction.
bool cashFlowEnvelopeEarlier(const ORVCAccountingCashFlowLineItemRef& a, const ORVCAccountingCashFlowLineItemRef& b)
{
    const auto ta = a->cashFlowTransaction();
    const auto tb = b->cashFlowTransaction();
    const auto da = ta ? ta->date() : std::nullopt;
    const auto db = tb ? tb->date() : std::nullopt;
    if (da != db)
        return da < db;
    const double ca = cashFlowEnvelopeCreationSeconds(ta);
    const double cb = cashFlowEnvelopeCreationSeconds(tb);
    if (ca != cb)
        return ca < cb;
    return a->creationTime() < b->creationTime();
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCashFlowEnvelope::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, cashFlowEnvelopeKeys, cashFlowEnvelopeDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingCashFlowEnvelope::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

// Sets the ID once: an empty argument is ignored, and an ID already stored is never replaced.
void ORVCAccountingCashFlowEnvelope::initializeUniqueID(const QString& uniqueID)
{
    if (!uniqueID.isEmpty() && this->uniqueID().isEmpty())
        storeValue(UniqueIDSlot, uniqueID);
}

void ORVCAccountingCashFlowEnvelope::setFillPriority(qint64 priority)
{
    // An unchanged priority returns early, so the modification date moves only on a real change.
    if (fillPriority() == priority)
        return;
    storeValue(FillPrioritySlot, priority);
    markAsModified();
}

std::shared_ptr<ORVCAccountingCashFlowBudget> ORVCAccountingCashFlowEnvelope::cashFlowBudget() const
{
    return objectAt<ORVCAccountingCashFlowBudget>(CashFlowBudgetSlot);
}

// Null detaches the envelope, as deleteCashFlowCategory does before deleting it. A failure is only
// logged.
void ORVCAccountingCashFlowEnvelope::setCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget)
{
    orv::Error failure;
    if (!setObjectAt(CashFlowBudgetSlot, budget, &failure))
        ORVFLog("Envelope: could not set its budget: %1", failure.debugDescription());
}

QList<ORVCAccountingCashFlowLineItemRef> ORVCAccountingCashFlowEnvelope::orderedCashFlowLineItems() const
{
    QList<ORVCAccountingCashFlowLineItemRef> items;
    for (const auto& object : objectsAt(LineItemsSlot))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingCashFlowLineItem>(object))
            items.append(item);
    // Items that tie on every criterion keep the order of the relation.
    std::stable_sort(items.begin(), items.end(), cashFlowEnvelopeEarlier);
    return items;
}

// The range includes the start and excludes the end: from 1 January to 1 February, an item of 1
// January is in and one of 1 February is out. Adjoining ranges therefore never share an item.
// Either bound may be absent.
QList<ORVCAccountingCashFlowLineItemRef>
ORVCAccountingCashFlowEnvelope::orderedCashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                      const std::optional<orv::Date>& end) const
{
    QList<ORVCAccountingCashFlowLineItemRef> inRange;
    for (const auto& lineItem : orderedCashFlowLineItems()) {
        const auto date = lineItem->date();
        // Undated items drop out as soon as there is a bound, which also protects the dereferences
        // below. With no bounds at all they are kept.
        if ((start || end) && !date)
            continue;
        if ((start && *date < *start) || (end && !(*date < *end)))
            continue;
        inRange.append(lineItem);
    }
    return inRange;
}

// Answers the first item with exactly this date; an absent date finds an undated item. Otherwise,
// with create, the item gets a new transaction of its own, even if the budget already has one on
// that date.
ORVCAccountingCashFlowLineItemRef ORVCAccountingCashFlowEnvelope::findOrCreateCashFlowLineItemOnDate(const std::optional<orv::Date>& date,
                                                                                                     bool create)
{
    for (const auto& item : orderedCashFlowLineItems())
        if (item->date() == date)
            return item;
    const auto context = managedObjectContext();
    if (!create || !context)
        return nullptr;
    const auto transaction =
        ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(cashFlowBudget(), QString(), context);
    if (!transaction)
        return nullptr;
    transaction->setDate(date);
    const auto self = std::dynamic_pointer_cast<ORVCAccountingCashFlowEnvelope>(shared_from_this());
    const auto item = transaction->insertCashFlowLineItemInCashFlowCategory(self, QString());
    // Runs after the insertion so that the new item is in the list and receives a running total.
    // Having no amount yet, it carries on the total of the item before it.
    setNeedsRunningCashFlowRecalcForDate(date);
    return item;
}

// Finds the last item strictly before the date, or the very last item when no date is given. With
// items on 1, 5 and 9 March, asking for 9 March answers the one of 5 March.
ORVCAccountingCashFlowLineItemRef ORVCAccountingCashFlowEnvelope::cashFlowLineItemByDate(const std::optional<orv::Date>& date) const
{
    const auto items = orderedCashFlowLineItems();
    if (!date)
        return items.isEmpty() ? nullptr : items.last();
    ORVCAccountingCashFlowLineItemRef found;
    for (const auto& item : items) {
        const auto itemDate = item->date();
        // The list is ascending, so each later match replaces the earlier one and the last to
        // remain is the nearest before the date.
        if (itemDate && *itemDate < *date)
            found = item;
    }
    return found;
}

// The balance at the start of the date: allocations made on that date itself are not in it. Zero
// when no item comes before it or the item found has no running total.
orv::Decimal ORVCAccountingCashFlowEnvelope::cashReservedByDate(const std::optional<orv::Date>& date) const
{
    const auto item = cashFlowLineItemByDate(date);
    return item ? item->runningCashFlow().value_or(orv::Decimal()) : orv::Decimal();
}

// Recomputes the running totals from the given date on, or all of them without a date. With
// amounts 100, 50 and 30 the totals are 100, 150 and 180; if the second becomes 70, the walk
// restarts from the first item's 100 and writes 170 and 200. Totals before the date are taken as
// correct, so the date passed must not be later than the earliest change.
void ORVCAccountingCashFlowEnvelope::setNeedsRunningCashFlowRecalcForDate(const std::optional<orv::Date>& date)
{
    const auto items = orderedCashFlowLineItems();
    qsizetype start = 0;
    orv::Decimal base;
    if (date) {
        // Searches backwards for the nearest earlier item that is not deleted and has a total, and
        // resumes after it. Items on the date itself do not qualify, as the change may be in one
        // of them. If none is found, the walk starts at the first item from zero.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const auto itemDate = items[i]->date();
            if (itemDate && *itemDate < *date && !items[i]->isDeleted() && items[i]->runningCashFlow()) {
                base = *items[i]->runningCashFlow();
                start = i + 1;
                break;
            }
        }
    }
    // The rounding is that of the budget two steps up; an envelope without one adds with no
    // rounding behaviour.
    const auto budget = cashFlowBudget();
    const auto owner = budget ? budget->budget() : nullptr;
    const auto rounding = owner ? owner->roundingBehavior() : nullptr;
    for (qsizetype i = start; i < items.size(); ++i) {
        // Deleted items may still be in the relation; they neither add to the total nor receive
        // one.
        if (items[i]->isDeleted())
            continue;
        if (const auto amount = items[i]->amount())
            base = base.adding(*amount, rounding.get());
        // An item without an amount still gets a total, equal to the one before it, so that a
        // later lookup or restart can rely on it.
        items[i]->setRunningCashFlow(base);
    }
}

// Does not look for an envelope that already exists; findOrCreateCashFlowEnvelopeForEntityType
// does that first. A given unique ID is stored before the object is stamped as created.
ORVCAccountingCashFlowEnvelopeRef ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(
    const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget, qint64 entityType, const QString& entityID, const QString& uniqueID,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    orv::Error failure;
    auto envelope =
        std::dynamic_pointer_cast<ORVCAccountingCashFlowEnvelope>(insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!envelope) {
        ORVFLog("Envelope: could not insert one: %1", failure.debugDescription());
        return nullptr;
    }
    envelope->storeValue(EntityTypeSlot, entityType);
    envelope->storeValue(AccountIDSlot, entityID);
    envelope->setCashFlowBudget(budget);
    envelope->initializeUniqueID(uniqueID);
    envelope->markAsCreated();
    return envelope;
}

ORVCAccountingCashFlowEnvelopeRef ORVCAccountingCashFlowEnvelope::findOrCreateCashFlowEnvelopeForEntityType(
    qint64 entityType, const QString& entityID, const std::shared_ptr<ORVCAccountingCashFlowBudget>& budget, bool create,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!context)
        return nullptr;
    orv::FetchRequest request(EntityName);
    // Type, ID and budget together identify an envelope. The ID alone would not do, as the same
    // account can have an envelope in several budgets.
    request.setPredicate(
        orv::Predicate::predicateWithFormat(QStringLiteral("(pAccountID == %@) && (pEntityType == %@) && (pCashFlowBudget == %@)"),
                                            {entityID, entityType, orv::variantFromObject(budget)}));
    // One match is enough, so the store need not load more.
    request.setFetchLimit(1);
    orv::Error failure;
    if (const auto found = orvcExecuteFetchRequest(*context, request, &failure); found && !found->isEmpty())
        return std::dynamic_pointer_cast<ORVCAccountingCashFlowEnvelope>(found->first());
    return create ? insertNewCashFlowEnvelopeForCashFlowBudget(budget, entityType, entityID, QString(), context) : nullptr;
}
