#pragma once
// What every version-5.5 entity policy shares: the two steps applied to the objects it makes
// (a fresh unique id where none is set, creation and modification times), the migration's clock,
// issue recording, the lookup of the destination object a mapping made, and the reading of keyed
// archives stored in old attributes (strict: a class list per call site and the root's class
// checked; an archive that fails counts as absent and is reported).

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/store/ManagedObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace orv {
class MigrationManager;
class Calendar;
} // namespace orv

// ---- The shared steps ----
// Fills the first empty one of "uniqueID", "pUniqueID", "pUniqueId" that the object has (as an
// attribute of its entity or a key of its class) with a fresh unique id; nothing otherwise.
ORV_ACCOUNTING_TESTS_EXPORT void MigrateUniqueID(const orv::ManagedObjectRef& object);
// Sets an empty creation time ("creationTime", else "pCreationTime") to now, and an empty
// modification date ("modificationDate", else "pModificationDate") to the creation time.
ORV_ACCOUNTING_TESTS_EXPORT void MigrateCreationTimeAndModificationDate(const orv::ManagedObjectRef& object);

// The stored attribute that answers `key` on the object: the key itself when its entity has that
// attribute, the stored key behind a plain key of its class, or nothing.
std::optional<QString> orvcTallora55StoredKey(const orv::ManagedObject& object, const QString& key);
bool orvcTallora55Has(const orv::ManagedObject& object, const QString& key);
// The value of an attribute the object's entity has; nil (invalid) otherwise.
QVariant orvcTallora55Value(const orv::ManagedObject& object, const QString& key);
// Stores through the stored key; false (logged) when the object has no such property or refuses.
bool orvcTallora55Set(orv::ManagedObject& object, const QVariant& value, const QString& key);

// ---- Clock and calendar ----
// The migration's clock: the current date unless a test fixes it. Read on the migrating thread.
ORV_ACCOUNTING_EXPORT orv::Date orvcTallora55Now();
// Fixes the clock (nullopt: the real one again). For tests and benchmarks.
ORV_ACCOUNTING_TESTS_EXPORT void orvcTallora55SetNow(std::optional<orv::Date> now);
// A Gregorian calendar in the current time zone whose "now" is the migration's clock.
orv::Calendar orvcTallora55Calendar();

// ---- Issues ----
// Appends an issue of the type with the English text looked up as user-visible text and its %1,
// %2 ... filled from the arguments.
ORV_ACCOUNTING_TESTS_EXPORT void orvcTallora55RecordIssue(orv::MigrationManager& manager, qint64 type, const char* english,
                                                          const QStringList& arguments = {});

// ---- Lookups ----
// The last destination object the named mapping made from the source, or null.
orv::ManagedObjectRef orvcTallora55DestinationInstance(const orv::MigrationManager& manager, const QString& mappingName,
                                                       const orv::ManagedObjectRef& source);
// The objects of the destination context's entity that match the predicate format (the last one
// is what callers usually take); empty after a failed fetch.
QList<orv::ManagedObjectRef> orvcTallora55FetchDestination(const orv::MigrationManager& manager, const QString& entityName,
                                                           const QString& format = {}, const QVariantList& arguments = {}, int limit = 0);

// ---- Legacy archives ----
// Reads a keyed archive whose root must be one of `rootClasses` (platform names such as "NSSet",
// or the names the registrar registers). Empty data is absent without an issue; data that does
// not decode, or whose root is of another class, is absent with a type-2 issue naming `what`.
std::optional<QVariant> orvcTallora55DecodeArchive(orv::MigrationManager& manager, const QByteArray& data, const QStringList& rootClasses,
                                                   const std::function<void(orv::KeyedUnarchiver&)>& registrar, const QString& what);
