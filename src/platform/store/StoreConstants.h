#pragma once
// Names shared by the object store: error codes, store options, metadata keys and the
// notification names with their user-information keys.

#include <QString>

namespace orv {

// Codes of the Cocoa error domain that the object store reports.
enum : qint64 {
    NSManagedObjectValidationError = 1550,
    NSValidationMissingMandatoryPropertyError = 1570,
    NSValidationRelationshipDeniedDeleteError = 1600,
    NSManagedObjectReferentialIntegrityError = 133000,
    NSManagedObjectMergeError = 133020,
    NSPersistentStoreInvalidTypeError = 134000,
    NSPersistentStoreTypeMismatchError = 134010,
    NSPersistentStoreIncompatibleSchemaError = 134020,
    NSPersistentStoreSaveError = 134030,
    NSPersistentStoreIncompleteSaveError = 134040,
    NSPersistentStoreOperationError = 134070,
    NSPersistentStoreOpenError = 134080,
    NSPersistentStoreIncompatibleVersionHashError = 134100,
    NSSQLiteError = 134180,
    NSFileLockingError = 255,
    NSFileReadNoSuchFileError = 260,
};

// Errors of the object store itself (models that cannot be used, bad options).
inline const QString ORVObjectStoreErrorDomain = QStringLiteral("ORVObjectStoreErrorDomain");
enum : qint64 {
    ORVInvalidModelError = 1,
    ORVInvalidStoreOptionError = 2,
    ORVUnknownValueTransformerError = 3,
};

// The one store type the coordinator knows.
inline const QString NSSQLiteStoreType = QStringLiteral("SQLite");

// Options of addPersistentStore.
inline const QString NSReadOnlyPersistentStoreOption = QStringLiteral("NSReadOnlyPersistentStoreOption");
// A map of SQLite pragma names to values, applied when the store opens (for example journal_mode: WAL).
inline const QString NSSQLitePragmasOption = QStringLiteral("NSSQLitePragmasOption");

// Metadata keys the store maintains itself.
inline const QString NSStoreTypeKey = QStringLiteral("NSStoreType");
inline const QString NSStoreUUIDKey = QStringLiteral("NSStoreUUID");
inline const QString NSStoreModelVersionHashesKey = QStringLiteral("NSStoreModelVersionHashes");
inline const QString NSStoreModelVersionIdentifiersKey = QStringLiteral("NSStoreModelVersionIdentifiers");

// Notification names.
inline const QString NSManagedObjectContextObjectsDidChangeNotification =
    QStringLiteral("NSManagedObjectContextObjectsDidChangeNotification");
inline const QString NSManagedObjectContextWillSaveNotification = QStringLiteral("NSManagedObjectContextWillSaveNotification");
inline const QString NSManagedObjectContextDidSaveNotification = QStringLiteral("NSManagedObjectContextDidSaveNotification");
inline const QString NSPersistentStoreCoordinatorStoresWillChangeNotification =
    QStringLiteral("NSPersistentStoreCoordinatorStoresWillChangeNotification");

// User-information keys of the change notifications.
inline const QString NSInsertedObjectsKey = QStringLiteral("inserted");
inline const QString NSUpdatedObjectsKey = QStringLiteral("updated");
inline const QString NSDeletedObjectsKey = QStringLiteral("deleted");
inline const QString NSRefreshedObjectsKey = QStringLiteral("refreshed");
inline const QString NSInvalidatedObjectsKey = QStringLiteral("invalidated");
inline const QString NSInvalidatedAllObjectsKey = QStringLiteral("invalidatedAll");
// Did-save notices also name the saved objects by id (QVariantLists of ManagedObjectID), for
// observers on other threads.
inline const QString NSInsertedObjectIDsKey = QStringLiteral("insertedObjectIDs");
inline const QString NSUpdatedObjectIDsKey = QStringLiteral("updatedObjectIDs");
inline const QString NSDeletedObjectIDsKey = QStringLiteral("deletedObjectIDs");
inline const QString NSRemovedPersistentStoresKey = QStringLiteral("removed");

// User-information keys of validation errors.
inline const QString NSValidationKeyErrorKey = QStringLiteral("NSValidationErrorKey");
inline const QString NSValidationObjectErrorKey = QStringLiteral("NSValidationErrorObject");
inline const QString NSValidationValueErrorKey = QStringLiteral("NSValidationErrorValue");

} // namespace orv
