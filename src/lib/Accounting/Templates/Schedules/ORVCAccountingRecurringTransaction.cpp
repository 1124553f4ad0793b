/*
 * Binds the entity's slots to their stored keys and builds the typed setters, the ordered fetch
 * and the insert on top of them. Writes go through setStoredValueAt, so a failure shows in the
 * returned bool and the error argument. A new object is stamped in awakeFromInsert, using the
 * slots that stampSlots names, before insertNewRecurringTransactionWithUniqueID puts a given id in
 * place of the first one.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Recurring = ORVCAccountingRecurringTransaction;
// Rows stand in the order of the Slot enum, so a new slot needs its row at the same position. The
// ordered fetch below also spells out pFirstUnprocessedEventDate; renaming that key means changing
// both places.
constexpr ORVCAccountingStoredKey recurringTransactionKeys[] = {
    {Recurring::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Recurring::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Recurring::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Recurring::FirstUnprocessedEventDateSlot, u"pFirstUnprocessedEventDate", orv::BoundKeyKind::Date, u"firstUnprocessedEventDate"},
    {Recurring::UnprocessedEventsSlot, u"pUnprocessedEvents", orv::BoundKeyKind::Binary, nullptr},
    {Recurring::PrioritySlot, u"pPriority", orv::BoundKeyKind::Integer, u"priority"},
    {Recurring::AttributesSlot, u"pAttributes", orv::BoundKeyKind::Integer, nullptr},
    {Recurring::RemindDaysInAdvanceSlot, u"pRemindDaysInAdvance", orv::BoundKeyKind::Integer, u"remindDaysInAdvance"},
    {Recurring::ScheduledTemplateSelectorsSlot, u"pScheduledTemplateSelectors", orv::BoundKeyKind::ToMany, u"scheduledTemplateSelectors"},
};
static_assert(orvcStoredKeysFollowSlots(recurringTransactionKeys, ORVCAccountingManagedObject::SlotCount, Recurring::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingRecurringTransaction::classEntityKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ORVCAccountingEntityKeys keys(nullptr, recurringTransactionKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingRecurringTransaction::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .creationClock = &orvcRisingCreationNow,
    };
    return trio;
}

void ORVCAccountingRecurringTransaction::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// Stores the date alone and leaves the archive of missed events as it is. Progress that must keep
// the two in step goes through ORVCAccountingRecurringEvents::setFirstUnprocessedEventDate.
bool ORVCAccountingRecurringTransaction::setPFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStoredValueAt(FirstUnprocessedEventDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingRecurringTransaction::setIncludeInReminders(bool include, orv::Error* error)
{
    // Only bit 0 belongs to this setting; the other bits must survive the write. An absent word
    // counts as 0. For example, 6 becomes 7 when included, and 7 becomes 6 again when not.
    const qint64 word = integerAt(AttributesSlot).value_or(0);
    return setStoredValueAt(AttributesSlot, include ? (word | 1) : (word & ~qint64(1)), error);
}

bool ORVCAccountingRecurringTransaction::setRemindDaysInAdvance(const std::optional<qint64>& days, orv::Error* error)
{
    // Absent days are stored as an invalid variant, which keeps "not set" distinct from 0 days.
    return setStoredValueAt(RemindDaysInAdvanceSlot, days ? QVariant(*days) : QVariant(), error);
}

QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> ORVCAccountingRecurringTransaction::scheduledTemplateSelectors() const
{
    QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> schedules;
    for (const auto& object : objectsAt(ScheduledTemplateSelectorsSlot))
        if (auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(object))
            schedules.append(std::move(schedule));
    return schedules;
}

std::optional<QList<ORVCAccountingRecurringTransaction::Ref>>
ORVCAccountingRecurringTransaction::orderedRecurringTransactionsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pFirstUnprocessedEventDate"))});
    const auto objects = orvcExecuteFetchRequest(context, request);
    // A failed fetch gives no list, while a store without recurring transactions gives an empty
    // one; callers can tell the two apart.
    if (!objects)
        return std::nullopt;
    QList<Ref> recurring;
    for (const auto& object : *objects)
        if (auto one = std::dynamic_pointer_cast<ORVCAccountingRecurringTransaction>(object))
            recurring.append(std::move(one));
    return recurring;
}

ORVCAccountingRecurringTransaction::Ref ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(
    const QString& uniqueID, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto recurring =
        std::dynamic_pointer_cast<ORVCAccountingRecurringTransaction>(insertNewObjectForEntityForName(EntityName, context, error));
    // An empty id keeps the one the object already has. If writing the given id fails, the object
    // is taken out of the context again, so no recurring transaction stays behind under an id the
    // caller did not ask for.
    if (recurring && !uniqueID.isEmpty() && !recurring->setStoredValueAt(UniqueIDSlot, uniqueID, error)) {
        context->deleteObject(recurring);
        return nullptr;
    }
    return recurring;
}
