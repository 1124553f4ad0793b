/*
 * Gives the entity policies one way to read, write, stamp and look up objects whose attribute
 * names differ between store generations. Reads and writes first resolve a key to the attribute
 * the entity really stores, and the id and time stamping is built on those accessors. The clock is
 * the one piece of state kept here: it feeds the time stamps and the calendar, so fixing it moves
 * both together. Archive decoding turns failures into recorded issues instead of errors, so a
 * policy carries on without the unreadable part.
 */
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Calendar.h"
#include "platform/Guarded.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>

namespace {

orv::Guarded<std::optional<orv::Date>>& migrationSupportFixedNow()
{
    static orv::Guarded<std::optional<orv::Date>> fixed;
    return fixed;
}

// Only an invalid or null variant counts as empty. A stored zero or empty string is a value, and
// the stamping steps leave it alone.
bool migrationSupportIsEmpty(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

std::optional<QString> orvcTallora55StoredKey(const orv::ManagedObject& object, const QString& key)
{
    const orv::EntityDescription* entity = object.entity();
    if (entity && (entity->attributeNamed(key) || entity->relationshipNamed(key)))
        return key;
    // The entity's own names win. Only then is the key taken as a plain key of the class, whose
    // slot leads to the property bound in this entity. No key table, no slot (-1) or an unbound
    // slot all end in "no such key".
    if (const auto* accounting = dynamic_cast<const ORVCAccountingManagedObject*>(&object)) {
        const ORVCAccountingEntityKeys* keys = accounting->entityKeys();
        const int slot = keys ? keys->slotForPlainKey(key) : -1;
        if (const orv::PropertySlot* bound = entity && slot >= 0 ? entity->boundSlot(slot) : nullptr)
            return bound->name();
    }
    return std::nullopt;
}

bool orvcTallora55Has(const orv::ManagedObject& object, const QString& key)
{
    return orvcTallora55StoredKey(object, key).has_value();
}

// A missing attribute and an unset one both read as invalid. Code that must tell them apart asks
// orvcTallora55Has first, as the stamping steps do.
QVariant orvcTallora55Value(const orv::ManagedObject& object, const QString& key)
{
    const auto stored = orvcTallora55StoredKey(object, key);
    return stored ? object.valueForKey(*stored) : QVariant();
}

bool orvcTallora55Set(orv::ManagedObject& object, const QVariant& value, const QString& key)
{
    const auto stored = orvcTallora55StoredKey(object, key);
    orv::Error failure;
    if (stored && object.setValueForKey(value, *stored, &failure))
        return true;
    ORVFLog("The migration could not set %1 of a %2: %3", key, object.entity() ? object.entity()->name() : QString(),
            failure.debugDescription());
    return false;
}

void MigrateUniqueID(const orv::ManagedObjectRef& object)
{
    if (!object)
        return;
    // A key that already holds a value is passed over and the next spelling is tried. Returning
    // after the first fill limits a call to one new id.
    for (const QString& key : {QStringLiteral("uniqueID"), QStringLiteral("pUniqueID"), QStringLiteral("pUniqueId")}) {
        if (orvcTallora55Has(*object, key) && migrationSupportIsEmpty(orvcTallora55Value(*object, key))) {
            orvcTallora55Set(*object, orvfGenerateUniqueId(), key);
            return;
        }
    }
}

void MigrateCreationTimeAndModificationDate(const orv::ManagedObjectRef& object)
{
    if (!object)
        return;
    // Remembers the time stamped below, so that the modification date gets exactly the same
    // instant and not a second, slightly later reading of the clock.
    std::optional<orv::Date> creation;
    for (const QString& key : {QStringLiteral("creationTime"), QStringLiteral("pCreationTime")}) {
        if (orvcTallora55Has(*object, key) && migrationSupportIsEmpty(orvcTallora55Value(*object, key))) {
            creation = orvcTallora55Now();
            orvcTallora55Set(*object, QVariant::fromValue(*creation), key);
            break;
        }
    }
    // Nothing was stamped, so an existing creation time is looked up. An object created on 3 March
    // without a modification date gets 3 March there, not the time of the migration.
    if (!creation) {
        for (const QString& key : {QStringLiteral("creationTime"), QStringLiteral("pCreationTime")}) {
            const QVariant value = orvcTallora55Value(*object, key);
            if (!migrationSupportIsEmpty(value)) {
                creation = value.value<orv::Date>();
                break;
            }
        }
    }
    // Now is the fallback for an object that has no creation time under either key.
    const orv::Date time = creation.value_or(orvcTallora55Now());
    for (const QString& key : {QStringLiteral("modificationDate"), QStringLiteral("pModificationDate")}) {
        if (orvcTallora55Has(*object, key) && migrationSupportIsEmpty(orvcTallora55Value(*object, key))) {
            orvcTallora55Set(*object, QVariant::fromValue(time), key);
            return;
        }
    }
}

orv::Date orvcTallora55Now()
{
    // Without a fixed date each call reads the real clock again, so two calls can differ.
    return migrationSupportFixedNow().get().value_or(orv::Date::now());
}

void orvcTallora55SetNow(std::optional<orv::Date> now)
{
    migrationSupportFixedNow().set(now);
}

orv::Calendar orvcTallora55Calendar()
{
    orv::Calendar calendar;
    calendar.setNow(orvcTallora55Now());
    return calendar;
}

void orvcTallora55RecordIssue(orv::MigrationManager& manager, qint64 type, const char* english, const QStringList& arguments)
{
    QString message = QCoreApplication::translate("text", english);
    // Each pass fills the lowest-numbered marker still in the text, so the arguments must come in
    // marker order. The translation is looked up first, because the English text with its markers
    // is the lookup key.
    for (const QString& argument : arguments)
        message = message.arg(argument);
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    migrationIssues(manager)->append(issue);
}

orv::ManagedObjectRef orvcTallora55DestinationInstance(const orv::MigrationManager& manager, const QString& mappingName,
                                                       const orv::ManagedObjectRef& source)
{
    if (!source)
        return nullptr;
    const QList<orv::ManagedObjectRef> made = manager.destinationInstancesForEntityMappingNamed(mappingName, {source});
    return made.isEmpty() ? nullptr : made.last();
}

// No destination context, a format that gives no predicate, a failed fetch and a fetch without
// matches all return an empty list. Only the failed fetch is logged.
QList<orv::ManagedObjectRef> orvcTallora55FetchDestination(const orv::MigrationManager& manager, const QString& entityName,
                                                           const QString& format, const QVariantList& arguments, int limit)
{
    const auto context = manager.destinationContext();
    if (!context)
        return {};
    orv::FetchRequest request(entityName);
    if (!format.isEmpty()) {
        const auto predicate = orv::Predicate::predicateWithFormat(format, arguments);
        if (!predicate)
            return {};
        request.setPredicate(*predicate);
    }
    request.setFetchLimit(limit);
    orv::Error failure;
    const auto found = context->executeFetchRequest(request, &failure);
    if (!found) {
        ORVFLog("The migration could not fetch %1: %2", entityName, failure.debugDescription());
        return {};
    }
    return *found;
}

std::optional<QVariant> orvcTallora55DecodeArchive(orv::MigrationManager& manager, const QByteArray& data, const QStringList& rootClasses,
                                                   const std::function<void(orv::KeyedUnarchiver&)>& registrar, const QString& what)
{
    if (data.isEmpty())
        return std::nullopt;
    orv::KeyedUnarchiver unarchiver;
    if (registrar)
        registrar(unarchiver);
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(data, rootClasses, &failure);
    // All three checks are needed for a usable root: no error returned, no failure noted by the
    // unarchiver, and a valid value. The log line below takes the returned error if there is one,
    // else the unarchiver's own.
    if (!failure && !unarchiver.hasFailed() && root.isValid())
        return root;
    ORVFLog("The migration could not read an archive of %1: %2", what,
            failure ? failure.debugDescription() : unarchiver.error().debugDescription());
    orvcTallora55RecordIssue(manager, 2, QT_TRANSLATE_NOOP("text", "Some data of %1 could not be read and was not migrated."), {what});
    return std::nullopt;
}
