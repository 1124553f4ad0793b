// Bringing a database written by other extension versions up to date: compatibility, one
// mapping composed of the extensions' own, and the extensions' fix-ups afterwards.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModel.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Keeps "no version recorded" apart from a recorded 0: an absent identifier gives an empty
// optional, a stored 0 gives 0. The mapping code uses the difference to decide whether an
// extension may be skipped.
std::optional<qint64> storedVersion(const QVariantMap& attributes, const QString& identifier)
{
    const QVariant version = attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap().value(identifier);
    if (!version.isValid())
        return std::nullopt;
    return version.toLongLong();
}

const QString migratedStoreContentName = QStringLiteral("Migrated StoreContent");

// The migration of a document onto itself is atomic: the database is migrated and repaired by
// every extension's fix-ups in a staging folder of the package, with the migrated attributes
// beside it, and only when all of that succeeded do the two replace the document's own. A
// failure anywhere leaves the document as it was, so a later try starts from the same data
// (a fix-up that is not idempotent, such as moving statement end dates, never runs twice).
bool migrateDatabaseInPlace(ORVCAccountingDataStore& store, const QUrl& document, const QVariantMap& attributes, orv::Error* error)
{
    // The staging folder is laid out like a package of its own, so the same URL helpers give the
    // database and attribute paths in both places.
    const QUrl staging = orvcChildURL(document, migratedStoreContentName);
    // An earlier run that was interrupted may have left its staging folder here, and its contents
    // must not mix with this run's.
    ORVCPackageFiles::removeLeftover(orvcPath(staging));
    const QUrl database = ORVCAccountingDataStore::databaseURLForPackageAtURL(document);
    const QUrl stagedDatabase = ORVCAccountingDataStore::databaseURLForPackageAtURL(staging);
    const QUrl attributesURL = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(document);
    const QUrl stagedAttributes = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(staging);
    // The order of the chain matters: the document's database folder is replaced only after both
    // the migrated database and its attributes stand in staging. The whole folder is swapped, not
    // just the database file, so anything staged beside the database arrives with it.
    bool result = ORVCAccountingDataStore::migrateDatabaseAtURL(
                      database, stagedDatabase, ORVCAccountingDataStore::archivedManagedObjectModelForPackageAtURL(document), attributes,
                      store.managedObjectModel(error), store.orderedDataStoreExtensions(), error)
        && store.migrateAttributes(attributes, stagedAttributes, error)
        && ORVCPackageFiles::replaceItem(orvcPath(orvcParentURL(database)), orvcPath(orvcParentURL(stagedDatabase)), error);
    if (result) {
        // The database is in place; the attributes follow in one rename.
        if (QFileInfo::exists(orvcPath(attributesURL)))
            result = ORVCPackageFiles::replaceItem(orvcPath(attributesURL), orvcPath(stagedAttributes), error);
        else
            result = QFile::rename(orvcPath(stagedAttributes), orvcPath(attributesURL));
        if (!result)
            ORVFLog("The migrated attributes of %1 could not be put in place", orvcPath(document));
    }
    // Runs after success and failure alike, so no staging folder stays in the package.
    ORVCPackageFiles::removeLeftover(orvcPath(staging));
    return result;
}

} // namespace

bool ORVCAccountingDataStore::isCompatibleWithDatabaseAtURL(const QUrl& databaseURL, const QVariantMap& sourceAttributes,
                                                            orv::Error* error) const
{
    const QString path = orvcPath(databaseURL);
    // A missing or zero-length file holds no data that could conflict, so it counts as compatible.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        return true;
    const auto metadata = databaseMetadata(path, error);
    if (!metadata)
        return false;
    const auto model = managedObjectModel();
    // A model that does not match gives false without filling the error, unlike metadata that
    // cannot be read.
    if (!model || !model->isConfigurationCompatibleWithStoreMetadata(*metadata))
        return false;
    // Each loaded extension crosses its own entry off this copy, and a version that differs ends
    // the check. An entry left over belongs to an extension that is not loaded. With {core: 3,
    // extra: 1} stored and only core at 3 loaded, "extra" remains and the result is false. A
    // loaded extension without an entry does not count against the document here.
    QVariantMap versions = sourceAttributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap();
    for (const auto& extension : orderedDataStoreExtensions()) {
        const QString identifier = extension->extensionIdentifier();
        if (versions.contains(identifier)) {
            if (versions.value(identifier).toLongLong() != extension->extensionVersion().value_or(0))
                return false;
            versions.remove(identifier);
        }
    }
    return versions.isEmpty();
}

orv::ManagedObjectModelRef ORVCAccountingDataStore::archivedManagedObjectModelForPackageAtURL(const QUrl& packageURL)
{
    const QString storeContent = orvcPath(orvcChildURL(packageURL, ORVCAccountingDatabaseDirectoryName));
    QStringList archives;
    QDirIterator items(storeContent, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (items.hasNext()) {
        const QString item = items.next();
        if (QFileInfo(item).suffix().compare(ORVCAccountingArchivedModelFileExtension, Qt::CaseInsensitive) == 0)
            archives.append(item);
    }
    // The directory iterator promises no order, so sorting makes the models merge in the same
    // sequence each time.
    archives.sort();
    QList<orv::ManagedObjectModelRef> models;
    for (const QString& archive : archives) {
        // An archive that cannot be read is left out and the others are still merged.
        if (auto model = ORVCPackageFiles::readArchivedModel(archive))
            models.append(model);
    }
    return orv::ManagedObjectModel::merged(models);
}

std::shared_ptr<orv::MappingModel> ORVCAccountingDataStore::mappingModelForSourceModel(
    const orv::ManagedObjectModel& sourceModel, const QVariantMap& sourceAttributes, const QUrl& sourceDatabaseURL,
    const QList<ORVCAccountingDataStoreExtensionRef>& extensions, bool* customPolicy, orv::Error* error)
{
    // The archived models lie in the same folder as the database, so each extension looks there
    // for its source model.
    const QUrl storeContent = orvcParentURL(sourceDatabaseURL);
    QList<orv::MappingModelRef> parts;
    for (const auto& extension : extensions) {
        const auto version = storedVersion(sourceAttributes, extension->extensionIdentifier());
        orv::Error failure;
        auto mapping = extension->mappingModelForSourceModelAtURL(storeContent, version.value_or(0), &failure);
        if (mapping) {
            parts.append(mapping);
            continue;
        }
        // An extension whose current model is not found and for which the document records no
        // version has nothing to carry over, so it is passed by. If a version is recorded, even 0,
        // the same error ends the composition. Any other failure ends it too.
        if (failure.is(orv::NSCocoaErrorDomain, ORVCFileNoSuchFileError) && !version)
            continue;
        setError(error, failure);
        return nullptr;
    }
    auto composed = orv::MappingModel::merged(parts, error);
    if (!composed)
        return nullptr;

    QSet<QString> claimed;
    bool usesPolicy = false;
    // Collects the source entities the extensions account for, and notes whether any mapping names
    // a policy or is of the custom type.
    for (const orv::EntityMapping& mapping : composed->entityMappings()) {
        claimed.insert(mapping.sourceEntityName());
        usesPolicy =
            usesPolicy || !mapping.entityMigrationPolicyClassName().isEmpty() || mapping.mappingType() == orv::EntityMappingType::Custom;
    }
    // The caller may pass null when it does not need to know.
    if (customPolicy)
        *customPolicy = usesPolicy;
    const QVariantMap hashes = sourceModel.entityVersionHashes();
    // Source entities that no extension's mapping claims get an explicit removal, so the composed
    // mapping covers the whole source model. If the source holds "Account" and "Tag" and only
    // "Account" is claimed, "RemoveTag" is added. The data of extensions that are no longer loaded
    // is therefore not carried over.
    for (const orv::EntityDescription* entity : sourceModel.entities()) {
        if (claimed.contains(entity->name()))
            continue;
        orv::EntityMapping removal;
        removal.setName(QStringLiteral("Remove%1").arg(entity->name()));
        removal.setSourceEntityName(entity->name());
        removal.setSourceEntityVersionHash(hashes.value(entity->name()).toByteArray());
        removal.setMappingType(orv::EntityMappingType::Remove);
        composed->addEntityMapping(removal);
    }
    return composed;
}

bool ORVCAccountingDataStore::updateEntitiesForExtensions(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                          const QUrl& sourcePackageURL, const QVariantMap& sourceAttributes,
                                                          const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    bool result = true;
    // The block runs on the context's queue and the call waits for it, which is why it can capture
    // the locals and the error pointer by reference.
    context->performAndWait([&] {
        for (const auto& extension : extensions) {
            const auto version = storedVersion(sourceAttributes, extension->extensionIdentifier());
            // Each extension is saved before the next starts, so later fix-ups see the results of
            // earlier ones. The first failure stops the loop, and saves already made are not
            // undone here.
            result = extension->updateEntitiesInManagedObjectContext(context, sourcePackageURL, version, error) && context->save(error);
            // Reset after failure too, so unsaved changes are dropped and no extension works on
            // objects another one left in memory.
            context->reset();
            if (!result)
                return;
        }
    });
    return result;
}

bool ORVCAccountingDataStore::migrateDataStore(orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    const QUrl document = documentURL();
    // A store that is already open, or no document at all, gives false without filling the error.
    // The files must not be replaced under an open store.
    if (persistentStore() || document.isEmpty())
        return false;
    const QUrl working = workingDocumentURL();
    const QUrl database = databaseURLForPackageAtURL(document);
    // When the working copy has a database of its own, the document is not migrated in place; the
    // copy from document to working package takes over.
    if (!working.isEmpty() && databaseURLForPackageAtURL(working) != database)
        return copyDataStoreAtURL(document, working, true, true, error);
    // Read straight from the file, not through dataStoreAttributes(), whose defaults could stand
    // in for versions the document never recorded.
    const QVariantMap attributes = readPropertyListAtURL(dataStoreAttributesURLForPackageAtURL(document)).toMap();
    bool migrated = false;
    // The test and the change it leads to share one hold of the package lock, so the choice is not
    // made on a state that another holder of the lock has since changed.
    ORVCPackageLock::performWithPaths({orvcPath(document)}, [&] {
        // Extensions without data join by gaining their tables; only version changes migrate.
        migrated = canAddNewExtensionsToPackageAtURL(document) ? addNewExtensionsToPackageAtURL(document, error)
                                                               : migrateDatabaseInPlace(*this, document, attributes, error);
    });
    return migrated;
}
