/*
 * Loads an extension's model from its bundle, keeps a copy of it beside the store, and later
 * builds a mapping from that copy to the model the bundle holds now. The copy on disk links the
 * two stages: archiveModelToBaseURL writes it, and mappingModelForSourceModelAtURL reads it back
 * as the source side. The mapping is inferred where possible, else taken from the bundle, and then
 * given the migration policies registered for the source version. Once data is migrated, the
 * entity fix-ups run on a context; the base hook changes nothing, and updateEntitiesForName fills
 * in missing ids and creation times.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/migration/EntityMigrationPolicyRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace {

// True when every entity mapping names entities of the two models with the hashes they have.
bool mappingFits(const orv::MappingModel& mapping, const orv::ManagedObjectModel& source, const orv::ManagedObjectModel& destination)
{
    const QVariantMap sourceHashes = source.entityVersionHashes();
    const QVariantMap destinationHashes = destination.entityVersionHashes();
    // An empty entity name passes, since a mapping that adds an entity has no source and one that
    // removes an entity has no destination. An empty hash is checked by name alone; any other hash
    // must equal the model's exactly.
    const auto fits = [](const QVariantMap& hashes, const QString& entity, const QByteArray& hash) {
        return entity.isEmpty() || (hashes.contains(entity) && (hash.isEmpty() || hashes.value(entity).toByteArray() == hash));
    };
    for (const orv::EntityMapping& entityMapping : mapping.entityMappings()) {
        if (!fits(sourceHashes, entityMapping.sourceEntityName(), entityMapping.sourceEntityVersionHash())
            || !fits(destinationHashes, entityMapping.destinationEntityName(), entityMapping.destinationEntityVersionHash()))
            return false;
    }
    return true;
}

} // namespace

ORVCAccountingDataStoreExtension::ORVCAccountingDataStoreExtension(const QString& extensionIdentifier)
    : m_extensionIdentifier(extensionIdentifier)
{
}

ORVCAccountingDataStoreExtension::~ORVCAccountingDataStoreExtension() = default;

void ORVCAccountingDataStoreExtension::addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>&) {}

bool ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>&, const QUrl&,
                                                                            std::optional<qint64>, orv::Error*)
{
    // Success here lets updateEntitiesForExtensions go on to save the context and move to the next
    // extension.
    return true;
}

QString ORVCAccountingDataStoreExtension::entityMigrationPolicyClassNameForSourceEntityName(const QString& entityName, qint64 version) const
{
    // Entity "Account" at version 3 gives "ORVCAccountingMigrationPolicyForAccount_fromV3". A
    // policy is found only if it was registered under exactly this name.
    return QStringLiteral("ORVCAccountingMigrationPolicyFor%1_fromV%2").arg(entityName).arg(version);
}

orv::ManagedObjectModelRef ORVCAccountingDataStoreExtension::managedObjectModel() const
{
    // Drops the error, but a model that fails to load is still logged.
    return managedObjectModel(nullptr);
}

orv::ManagedObjectModelRef ORVCAccountingDataStoreExtension::managedObjectModel(orv::Error* error) const
{
    // Classes first: entities bind their keys when the model is finished.
    orvcRegisterAccountingEntityClasses();
    const QDir bundle(bundlePath());
    const QString archive = bundle.filePath(modelFileName() + QLatin1Char('.') + ORVCAccountingArchivedModelFileExtension);
    const QString file = bundle.filePath(modelFileName() + QStringLiteral(".mom"));
    orv::Error failure;
    orv::ManagedObjectModelRef model;
    // The archive folder takes precedence over the single file. With neither present the method
    // returns null without logging or filling the error, which lets a caller tell a missing model
    // from a broken one.
    if (QFileInfo(archive).isDir())
        model = orv::ManagedObjectModel::fromArchive(archive, &failure);
    else if (QFileInfo::exists(file))
        model = orv::ManagedObjectModel::fromFile(file, &failure);
    else
        return nullptr;
    // A model that loads but does not fit the registered classes is discarded, so it ends in the
    // same log entry and error as an unreadable one.
    if (model && !orvcCheckAccountingEntityClasses(*model, listsEveryEntityClass(), &failure))
        model = nullptr;
    if (!model) {
        ORVFLog("Could not load the model %1 of %2: %3", modelFileName(), extensionIdentifier(), failure.debugDescription());
        setError(error, failure);
    }
    return model;
}

QString ORVCAccountingDataStoreExtension::archiveModelFileName() const
{
    // Named after the store file, not the model: "Core.v2.sqlite" gives "Core.v2.momd", because
    // only the last suffix is cut. Extensions that share a store folder need store names that
    // differ before that suffix, or they would share one archive.
    return QStringLiteral("%1.%2").arg(QFileInfo(storeFileName()).completeBaseName(), ORVCAccountingArchivedModelFileExtension);
}

QString ORVCAccountingDataStoreExtension::migratedStoreFileName() const
{
    return QStringLiteral("%1.tmp").arg(storeFileName());
}

QUrl ORVCAccountingDataStoreExtension::archiveModelURLForBaseURL(const QUrl& baseURL) const
{
    return QUrl::fromLocalFile(QDir(baseURL.toLocalFile()).filePath(archiveModelFileName()));
}

QUrl ORVCAccountingDataStoreExtension::migratedStoreURLForBaseURL(const QUrl& baseURL) const
{
    return QUrl::fromLocalFile(QDir(baseURL.toLocalFile()).filePath(migratedStoreFileName()));
}

QUrl ORVCAccountingDataStoreExtension::storeURLForBaseURL(const QUrl& baseURL) const
{
    QUrl relative;
    relative.setPath(storeFileName());
    return baseURL.resolved(relative);
}

bool ORVCAccountingDataStoreExtension::archiveModelToBaseURL(const QUrl& baseURL, orv::Error* error, bool syncToDisk) const
{
    const QString target = archiveModelURLForBaseURL(baseURL).toLocalFile();
    if (ORVCPackageFiles::isReachable(target))
        return true;
    const QString source = QDir(bundlePath()).filePath(modelFileName() + QLatin1Char('.') + ORVCAccountingArchivedModelFileExtension);
    orv::Error failure;
    if (ORVCPackageFiles::copyItem(source, target, &failure, syncToDisk))
        return true;
    ORVFLog("Error %1 copying model from %2 to %3", failure.debugDescription(), source, target);
    // A partial copy must not stay behind: the reachability check at the top would take it for a
    // finished archive on the next call.
    ORVCPackageFiles::removeLeftover(target);
    return setError(error, failure);
}

orv::ManagedObjectModelRef ORVCAccountingDataStoreExtension::archivedManagedObjectModelForSourceModelAtURL(const QUrl& baseURL) const
{
    const QString archive = archiveModelURLForBaseURL(baseURL).toLocalFile();
    if (!QFileInfo(archive).isDir())
        return nullptr;
    return orv::ManagedObjectModel::fromArchive(archive);
}

std::shared_ptr<orv::MappingModel>
ORVCAccountingDataStoreExtension::mappingModelForSourceModelAtURL(const QUrl& baseURL, qint64 sourceVersion, orv::Error* error) const
{
    orv::ManagedObjectModelRef source = archivedManagedObjectModelForSourceModelAtURL(baseURL);
    if (!source) {
        auto empty = std::make_shared<orv::ManagedObjectModel>();
        if (!empty->finish(error))
            return nullptr;
        source = empty;
    }
    const auto destination = managedObjectModel();
    if (!destination) {
        // The error code matters to the data store: when it composes the mappings, it skips an
        // extension that fails with this code if the document records no version for it.
        setError(error,
                 orv::Error::make(orv::NSCocoaErrorDomain, ORVCFileNoSuchFileError,
                                  QStringLiteral("The model %1 of %2 was not found.").arg(modelFileName(), extensionIdentifier())));
        return nullptr;
    }
    return mappingModelForSourceModel(*source, sourceVersion, *destination, error);
}

std::shared_ptr<orv::MappingModel>
ORVCAccountingDataStoreExtension::mappingModelForSourceModel(const orv::ManagedObjectModel& sourceModel, qint64 sourceVersion,
                                                             const orv::ManagedObjectModel& destinationModel, orv::Error* error) const
{
    // Kept apart from the caller's error, because a failed inference is no failure yet; it is
    // reported only when no mapping file of the bundle fits either.
    orv::Error inferenceError;
    auto mapping = orv::MappingModel::inferredMappingModel(sourceModel, destinationModel, &inferenceError);
    if (!mapping) {
        const QDir bundle(bundlePath());
        // Files are tried in name order, so when several fit both models the first name wins on
        // each run.
        for (const QString& name : bundle.entryList({QStringLiteral("*.cdm")}, QDir::Files, QDir::Name)) {
            auto candidate = orv::MappingModel::fromFile(bundle.filePath(name));
            if (candidate && mappingFits(*candidate, sourceModel, destinationModel)) {
                mapping = candidate;
                break;
            }
        }
    }
    if (!mapping) {
        setError(error, inferenceError);
        return nullptr;
    }
    // An extension without a version counts as 0. If the source version is the same, the mapping
    // goes back without policies; a store written at version 2 and opened by version 3 goes on to
    // look for "_fromV2" policies.
    if (extensionVersion().value_or(0) == sourceVersion)
        return mapping;
    QList<orv::EntityMapping> entityMappings = mapping->entityMappings();
    for (orv::EntityMapping& entityMapping : entityMappings) {
        // A policy already named by the mapping itself takes precedence over the registered one.
        if (!entityMapping.entityMigrationPolicyClassName().isEmpty())
            continue;
        const QString policy = entityMigrationPolicyClassNameForSourceEntityName(entityMapping.sourceEntityName(), sourceVersion);
        // Without a registered policy the entity keeps its mapping as it is, so only entities that
        // need special treatment have to register one.
        if (orv::EntityMigrationPolicyRegistry::isRegistered(policy)) {
            entityMapping.setEntityMigrationPolicyClassName(policy);
            entityMapping.setMappingType(orv::EntityMappingType::Custom);
        }
    }
    // The loop worked on a copy of the list, so the changes take effect only through this call.
    mapping->setEntityMappings(entityMappings);
    return mapping;
}

bool ORVCAccountingDataStoreExtension::updateEntitiesForName(const QString& entityName,
                                                             const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    orv::FetchRequest request(entityName);
    // Fetches objects that lack either value, so each is tested again below before it is set. An
    // object with an id but no creation time keeps its id. Finding no objects is a success.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == NULL OR pCreationTime == NULL")));
    const auto objects = context->executeFetchRequest(request, error);
    if (!objects)
        return false;
    for (const orv::ManagedObjectRef& object : *objects) {
        if (object->valueForKey(QStringLiteral("pUniqueID")).isNull())
            object->setValueForKey(orvfGenerateUniqueId(), QStringLiteral("pUniqueID"));
        if (object->valueForKey(QStringLiteral("pCreationTime")).isNull())
            object->setValueForKey(QVariant::fromValue(orv::Date::now()), QStringLiteral("pCreationTime"));
    }
    return true;
}

void ORVCAccountingDataStoreExtension::postExtensionDidChangeNotification()
{
    const auto store = dataStore();
    // shared_from_this() needs the extension to be owned by a shared_ptr, otherwise it throws. The
    // local reference to the store keeps the sender alive while the notification is posted; it is
    // null when the store is already gone.
    QVariantMap userInfo{{ORVCAccountingDataStoreExtensionDidChangeKey, QVariant::fromValue(shared_from_this())}};
    orv::NotificationCenter::defaultCenter().post(
        orv::Notification(ORVCAccountingDataStoreExtensionDidChangeNotification, store.get(), userInfo));
}
