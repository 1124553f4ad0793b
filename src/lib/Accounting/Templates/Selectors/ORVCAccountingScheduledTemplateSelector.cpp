/*
 * Implements a template schedule as a stored entity whose values live in slots, named by a key
 * table chained onto the base selector's table. Setters write through the stamped slot call, and
 * several return success early when the new value equals the stored one, so a repeated assignment
 * leaves the modification date alone. The owning transaction is a relationship, while the account
 * is kept as an id and looked up in the accounting context on demand. The insert function builds a
 * monthly schedule and deletes it again if a step fails. Key-value validation replaces bad repeat
 * values instead of rejecting them.
 */
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Schedule = ORVCAccountingScheduledTemplateSelector;
// Rows stand in the order of the Slot enum, from the first slot after the base class's slots up to
// SlotCount. The static_assert below ties the two together, so a new slot needs its row at the
// same position or the build stops.
constexpr ORVCAccountingStoredKey scheduledTemplateSelectorKeys[] = {
    {Schedule::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountId"},
    {Schedule::StartDateSlot, u"pStartDate", orv::BoundKeyKind::Date, u"startDate"},
    {Schedule::EffectiveDateStartSlot, u"pEffectiveDateStart", orv::BoundKeyKind::Date, u"effectiveDateStart"},
    {Schedule::RepeatIntervalSlot, u"pRepeatInterval", orv::BoundKeyKind::Integer, nullptr},
    {Schedule::RepeatMultiplierSlot, u"pRepeatMultiplier", orv::BoundKeyKind::Integer, u"repeatMultiplier"},
    {Schedule::NumberOfPostsSlot, u"pNumberOfPosts", orv::BoundKeyKind::Integer, u"numberOfPosts"},
    {Schedule::HasReminderNotificationSlot, u"pHasReminderNotification", orv::BoundKeyKind::Boolean, u"hasReminderNotification"},
    {Schedule::ExternalCalendarEventIDSlot, u"pExternalCalendarEventID", orv::BoundKeyKind::String, u"externalCalendarEventID"},
    {Schedule::ExternalCalendarNextDateSlot, u"pExternalCalendarNextDate", orv::BoundKeyKind::Date, u"externalCalendarNextDate"},
    {Schedule::PostDaysBeforeDateSlot, u"pPostDaysBeforeDate", orv::BoundKeyKind::Integer, nullptr},
    {Schedule::RemindDaysInAdvanceSlot, u"pRemindDaysInAdvance", orv::BoundKeyKind::Integer, nullptr},
    {Schedule::StopAfterSlot, u"pStopAfter", orv::BoundKeyKind::Integer, nullptr},
    {Schedule::RecurringTransactionSlot, u"pRecurringTransaction", orv::BoundKeyKind::ToOne, u"recurringTransaction"},
};
static_assert(orvcStoredKeysFollowSlots(scheduledTemplateSelectorKeys, ORVCAccountingTemplateSelector::SlotCount, Schedule::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingScheduledTemplateSelector::classEntityKeys()
{
    // Built on the first call and kept for the life of the program. Passing the base table as
    // parent makes the inherited id, stamps and template keys part of this entity's keys, and a
    // function-local static guarantees that the parent exists before it is used here.
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingTemplateSelector::classEntityKeys(), scheduledTemplateSelectorKeys);
    return keys;
}

// The base step stamps the creation but is set to leave the modification date untouched and to
// make no id. Both are therefore supplied here, after the base call.
void ORVCAccountingScheduledTemplateSelector::awakeFromInsert()
{
    ORVCAccountingTemplateSelector::awakeFromInsert();
    markAsModified();
    storeValue(UniqueIDSlot, orvfGenerateUniqueId());
}

// Resolved by id through the context at each call, so the result follows the context's accounts.
// It is null when the object has no accounting context.
std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingScheduledTemplateSelector::account() const
{
    const auto context = accountingContext(*this);
    return context ? context->primaryAccountForId(accountId()) : nullptr;
}

bool ORVCAccountingScheduledTemplateSelector::setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error)
{
    // No account becomes a null string. Qt compares null and empty strings as equal, so clearing
    // an account that is already unset returns true without a write.
    const QString id = account ? account->uniqueId() : QString();
    if (id == accountId())
        return true;
    // An empty id is stored as an invalid QVariant, which means no value, rather than as an empty
    // text.
    return setStampedValueAt(AccountIDSlot, id.isEmpty() ? QVariant() : QVariant(id), error);
}

// Two absent dates compare equal as well, so setting nothing over nothing succeeds without a
// stamp.
bool ORVCAccountingScheduledTemplateSelector::setStartDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    if (date == startDate())
        return true;
    return setStampedValueAt(StartDateSlot, orvcVariant(date), error);
}

// Has no equality test, unlike the start date: a call with the date already stored still goes
// through the stamped write.
bool ORVCAccountingScheduledTemplateSelector::setEffectiveDateStart(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(EffectiveDateStartSlot, orvcVariant(date), error);
}

// An unset interval reads as 0, which is none of the declared codes. A stored 256 reads as 8192,
// so callers need to handle one week code, while 8 comes back as 8.
qint64 ORVCAccountingScheduledTemplateSelector::repeatInterval() const
{
    const qint64 code = integerAt(RepeatIntervalSlot).value_or(0);
    return code == ORVCAccountingRepeatIntervalOldWeek ? ORVCAccountingRepeatIntervalWeek : code;
}

bool ORVCAccountingScheduledTemplateSelector::setRepeatInterval(qint64 interval, orv::Error* error)
{
    // Compares with the raw slot, not with repeatInterval(). When 256 is stored and 8192 is set,
    // the getter would report them equal and the old code would stay; the raw comparison differs,
    // so 8192 is written.
    if (integerAt(RepeatIntervalSlot) == interval)
        return true;
    return setStampedValueAt(RepeatIntervalSlot, interval, error);
}

bool ORVCAccountingScheduledTemplateSelector::setRepeatMultiplier(qint64 multiplier, orv::Error* error)
{
    // The raw optional is compared because repeatMultiplier() reports an unset value as 0. Setting
    // 0 on an unset slot is thus a real change and is written.
    if (integerAt(RepeatMultiplierSlot) == multiplier)
        return true;
    return setStampedValueAt(RepeatMultiplierSlot, multiplier, error);
}

// An absent count is how a schedule without end is stored; it is distinct from a count of 0.
bool ORVCAccountingScheduledTemplateSelector::setNumberOfPosts(const std::optional<qint64>& posts, orv::Error* error)
{
    return setStampedValueAt(NumberOfPostsSlot, orvcVariant(posts), error);
}

std::shared_ptr<ORVCAccountingRecurringTransaction> ORVCAccountingScheduledTemplateSelector::recurringTransaction() const
{
    return objectAt<ORVCAccountingRecurringTransaction>(RecurringTransactionSlot);
}

bool ORVCAccountingScheduledTemplateSelector::setRecurringTransaction(
    const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction, orv::Error* error)
{
    // Compares the identity of the objects, not their contents, so assigning the present owner
    // again neither writes nor stamps.
    if (recurringTransaction == this->recurringTransaction())
        return true;
    if (!setObjectAt(RecurringTransactionSlot, recurringTransaction, error))
        return false;
    // The relationship write carries no stamp of its own, so it is made here, after the write has
    // succeeded. Through the base class the stamp also reaches the schedule's template, if it has
    // one.
    markAsModified();
    return true;
}

std::optional<QList<ORVCAccountingScheduledTemplateSelector::Ref>>
ORVCAccountingScheduledTemplateSelector::orderedScheduledTemplateSelectorsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // Sorting uses the stored key names. Schedules sharing an effective start fall back on
    // creation time, which the base class draws from a rising clock, so two made in quick
    // succession keep the order in which they were made.
    request.setSortDescriptors(
        {orv::SortDescriptor(QStringLiteral("pEffectiveDateStart")), orv::SortDescriptor(QStringLiteral("pCreationTime"))});
    const auto objects = orvcExecuteFetchRequest(context, request);
    // A failed fetch gives nullopt, while a store without schedules gives an empty list; callers
    // can tell the two apart.
    if (!objects)
        return std::nullopt;
    QList<Ref> schedules;
    for (const auto& object : *objects)
        if (auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(object))
            schedules.append(std::move(schedule));
    return schedules;
}

ORVCAccountingScheduledTemplateSelector::Ref ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const std::optional<orv::Date>& startDate, const QString& uniqueID,
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto schedule =
        std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!schedule)
        return nullptr;
    // The chain stops at the first setter that fails, so the error describes that step. An empty
    // uniqueID skips the first setter and keeps the id made on insert. The step becomes one month
    // (code 8, multiplier 1); effective start, number of posts, template and owner are left for
    // the caller to set.
    const bool filled = (uniqueID.isEmpty() || schedule->setUniqueID(uniqueID, error)) && schedule->setAccount(account, error)
        && schedule->setStartDate(startDate, error) && schedule->setRepeatInterval(ORVCAccountingRepeatIntervalMonth, error)
        && schedule->setRepeatMultiplier(1, error);
    if (!filled) {
        // The object is already in the context at this point, so it is deleted to keep a
        // half-filled schedule from being saved later.
        context->deleteObject(schedule);
        return nullptr;
    }
    return schedule;
}

// Each repeat value is accepted under its public and its stored name, and is replaced in place.
// These two branches return true and leave the error alone; other keys go to the base class.
bool ORVCAccountingScheduledTemplateSelector::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // Invalid and null variants count as absent. A text that is not a number converts to 0, so as
    // a multiplier it ends up as 1.
    const auto present = [&value]() {
        return value.isValid() && !value.isNull() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    };
    if (key == u"repeatInterval" || key == u"pRepeatInterval") {
        value = orvcValidatedRepeatInterval(present());
        return true;
    }
    if (key == u"repeatMultiplier" || key == u"pRepeatMultiplier") {
        value = orvcValidatedRepeatMultiplier(present());
        return true;
    }
    return ORVCAccountingTemplateSelector::validateValueForKey(value, key, error);
}
