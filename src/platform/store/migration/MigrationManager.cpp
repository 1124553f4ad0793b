/*
 * Migrates a SQLite store by reading it through one coordinator and context and writing through a
 * second pair built on the destination model. migrateStoreFromURL checks the mapping model, opens
 * both stores, then has one policy per entity mapping create objects, link them and validate,
 * before the result is saved and put in place. Pairs of source and destination objects collect in
 * m_made and move into tables of ids when a batch ends, so later stages find objects already
 * released from memory. Once stores are being opened, a failure goes through discardDestination,
 * and the run's state is cleared either way.
 */
#include "platform/store/migration/MigrationManager.h"

#include "platform/LogCategory.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>

namespace orv {

namespace {

const QString kMigrationProgressKey = QStringLiteral("migrationProgress");
const QString kUserInfoKey = QStringLiteral("userInfo");

// SQLite's companion files of a database; stale ones beside a new file would be applied to it.
const QStringList kCompanionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The underlying reason is joined to the text and also attached as an error, so it reaches both a
// user who sees the message and code that inspects the cause.
Error migrationError(qint64 code, const QString& description, const std::optional<Error>& underlying = {})
{
    QString text = description;
    if (underlying)
        text += QLatin1Char(' ') + underlying->localizedDescription();
    return Error::make(NSCocoaErrorDomain, code, text, {}, underlying);
}

// These keys describe one particular store file. The destination keeps its own values for them;
// with the source's version hashes it would claim to hold the old model.
bool isStoreOwnMetadataKey(const QString& key)
{
    return key == NSStoreTypeKey || key == NSStoreUUIDKey || key == NSStoreModelVersionHashesKey
        || key == NSStoreModelVersionIdentifiersKey;
}

// QFile::remove just returns false for a file that is not there, so no check is needed first.
void removeCompanionFiles(const QString& path)
{
    for (const QString& suffix : kCompanionSuffixes)
        QFile::remove(path + suffix);
}

// Returns the suffixes, not full paths, so the result can be searched for "-wal" directly.
QStringList existingCompanionFiles(const QString& path)
{
    QStringList existing;
    for (const QString& suffix : kCompanionSuffixes)
        if (QFileInfo::exists(path + suffix))
            existing.append(suffix);
    return existing;
}

// A read-only connection to a write-ahead-log store leaves an empty log and its index behind,
// which it may not delete itself. Only files that were not there before are removed, and the
// log only when empty, so nothing another connection uses is touched.
void removeEmptyLogsLeftByReading(const QString& path, const QStringList& existedBefore)
{
    const QString log = path + QStringLiteral("-wal");
    if (existedBefore.contains(QStringLiteral("-wal")) || existedBefore.contains(QStringLiteral("-shm")) || !QFileInfo::exists(log)
        || QFileInfo(log).size() != 0)
        return;
    QFile::remove(log);
    QFile::remove(path + QStringLiteral("-shm"));
}

// Each mapping handles exactly one entity. With subentities included, a child object would be
// migrated under its parent's mapping and again under its own.
FetchRequest exactEntityRequest(const QString& entityName)
{
    FetchRequest request(entityName);
    request.setIncludesSubentities(false);
    return request;
}

} // namespace

// What belongs to a single call of migrateStoreFromURL and ends with it. The contexts,
// coordinators and object tables are members of the manager instead, because policies reach them
// through its lookup methods while the run goes on.
struct MigrationManager::Run {
    QUrl sourceURL;
    QVariantMap sourceOptions;
    QUrl destinationURL;
    QVariantMap destinationOptions;
    QString workingPath; // where the destination is written
    QStringList sourceCompanionsBefore;
    // True when the destination is an existing, non-empty store other than the source. It is then
    // written directly, in one save, and its file is not deleted on failure.
    bool inPlace = false;
    std::shared_ptr<PersistentStore> sourceStore;
    std::shared_ptr<PersistentStore> destinationStore;
    // The same policy object serves a mapping through all stages, so it may keep state from one
    // hook to the next. Mapping names must be unique for this, which checkMappingModel makes sure
    // of.
    std::map<QString, std::unique_ptr<EntityMigrationPolicy>> policies; // by entity mapping name
    QHash<QString, qint64> sourceCounts; // by entity mapping name
    // Starts at 1 for the final save, which also keeps the division in advanceProgress away from
    // zero for an empty store.
    double totalUnits = 1;
    double doneUnits = 0;
};

std::shared_ptr<MigrationManager> MigrationManager::create(ManagedObjectModelRef sourceModel, ManagedObjectModelRef destinationModel)
{
    return std::make_shared<MigrationManager>(std::move(sourceModel), std::move(destinationModel));
}

MigrationManager::MigrationManager(ManagedObjectModelRef sourceModel, ManagedObjectModelRef destinationModel)
    : m_sourceModel(std::move(sourceModel)), m_destinationModel(std::move(destinationModel))
{
}

MigrationManager::~MigrationManager() = default;

const EntityDescription* MigrationManager::sourceEntityForEntityMapping(const EntityMapping& mapping) const
{
    return m_sourceModel ? m_sourceModel->entityNamed(mapping.sourceEntityName()) : nullptr;
}

const EntityDescription* MigrationManager::destinationEntityForEntityMapping(const EntityMapping& mapping) const
{
    return m_destinationModel ? m_destinationModel->entityNamed(mapping.destinationEntityName()) : nullptr;
}

// Policies call this for each destination object they make; without it, the later stages cannot
// find the object. Repeating the same source, destination and mapping has no effect, but one
// source may have several destinations and one destination several sources.
void MigrationManager::associateSourceInstance(const ManagedObjectRef& source, const ManagedObjectRef& destination,
                                               const EntityMapping& mapping)
{
    if (!source || !destination)
        return;
    const ManagedObjectID& sourceID = source->objectID();
    const QList<qsizetype> sameObject = m_madeIndexes.value(destination.get());
    // The pair is looked for in two places: among the pairs of the current batch, by object, and
    // in the tables of finished batches, by id. The tables hold permanent ids, so the second
    // search is pointless for an object whose id is still temporary.
    const bool known =
        std::any_of(sameObject.cbegin(), sameObject.cend(),
                    [&](qsizetype index) { return m_made[index].source == sourceID && m_made[index].mappingName == mapping.name(); })
        || (!destination->objectID().isTemporaryID()
            && m_destinationsBySource.value(mapping.name()).value(sourceID).contains(destination->objectID()));
    if (known)
        return;
    // The index is taken before the append, so it is the position the new entry gets. The raw
    // pointer is usable as a key because m_made holds a reference to the object, and the two are
    // cleared together.
    m_madeIndexes[destination.get()].append(m_made.size());
    m_made.append({mapping.name(), sourceID, destination});
}

namespace {

// The objects of the ids in the context (faults until used).
QList<ManagedObjectRef> objectsWithIDs(ManagedObjectContext& context, const QList<ManagedObjectID>& ids)
{
    QList<ManagedObjectRef> objects;
    objects.reserve(ids.size());
    // Ids for which the context gives no object are left out, so the result can be shorter than
    // the list of ids.
    for (const ManagedObjectID& id : ids)
        if (auto object = context.objectWithID(id))
            objects.append(std::move(object));
    return objects;
}

} // namespace

QList<ManagedObjectRef> MigrationManager::destinationInstancesForEntityMappingNamed(const QString& mappingName,
                                                                                    const QList<ManagedObjectRef>& sourceInstances) const
{
    QList<ManagedObjectRef> result;
    const auto bySource = m_destinationsBySource.constFind(mappingName);
    // Objects saved by an earlier batch and let go are faults again: made together, they load in
    // one read per 500 (a to-many of 1,000 members), not one read each.
    QList<ManagedObjectRef> madeTogether;
    // madeTogether is not read again: holding it keeps the objects alive while the loop below
    // looks them up source by source. For a single source there is nothing to gain.
    if (bySource != m_destinationsBySource.constEnd() && m_destinationContext && sourceInstances.size() > 1) {
        QList<ManagedObjectID> ids;
        for (const ManagedObjectRef& source : sourceInstances)
            if (source)
                ids += bySource->value(source->objectID());
        madeTogether = m_destinationContext->objectsWithIDs(ids);
    }
    for (const ManagedObjectRef& source : sourceInstances) {
        if (!source)
            continue;
        if (bySource != m_destinationsBySource.constEnd() && m_destinationContext)
            result.append(objectsWithIDs(*m_destinationContext, bySource->value(source->objectID())));
        // Pairs of the current batch are not in the tables yet. recordMadeObjects empties m_made
        // when it fills the tables, so a pair is found in one of the two places, not both.
        for (const MadeObject& made : m_made)
            if (made.mappingName == mappingName && made.source == source->objectID())
                result.append(made.destination);
    }
    return result;
}

QList<ManagedObjectRef> MigrationManager::sourceInstancesForEntityMappingNamed(const QString& mappingName,
                                                                               const QList<ManagedObjectRef>& destinationInstances) const
{
    QList<ManagedObjectRef> result;
    if (!m_sourceContext)
        return result;
    const auto byDestination = m_sourcesByDestination.constFind(mappingName);
    QList<ManagedObjectRef> madeTogether; // as for destinationInstancesForEntityMappingNamed
    if (byDestination != m_sourcesByDestination.constEnd() && destinationInstances.size() > 1) {
        QList<ManagedObjectID> ids;
        for (const ManagedObjectRef& destination : destinationInstances)
            if (destination)
                ids += byDestination->value(destination->objectID());
        madeTogether = m_sourceContext->objectsWithIDs(ids);
    }
    for (const ManagedObjectRef& destination : destinationInstances) {
        if (!destination)
            continue;
        if (byDestination != m_sourcesByDestination.constEnd())
            result.append(objectsWithIDs(*m_sourceContext, byDestination->value(destination->objectID())));
        // Compared by object and not by id, since a destination of the current batch may still
        // have a temporary id.
        for (const MadeObject& made : m_made)
            if (made.mappingName == mappingName && made.destination == destination)
                result.append(m_sourceContext->objectWithID(made.source));
    }
    return result;
}

// Searches across all entity mappings, unlike destinationInstancesForEntityMappingNamed. The
// finished batches come first in the result, then the current one.
QList<ManagedObjectRef> MigrationManager::destinationInstancesForSourceInstance(const ManagedObjectRef& source) const
{
    QList<ManagedObjectRef> result;
    if (!source || !m_destinationContext)
        return result;
    result = objectsWithIDs(*m_destinationContext, m_allDestinationsBySource.value(source->objectID()));
    for (const MadeObject& made : m_made)
        if (made.source == source->objectID())
            result.append(made.destination);
    return result;
}

QList<ManagedObjectRef> MigrationManager::destinationInstancesForSourceInstances(const QList<ManagedObjectRef>& sources) const
{
    QList<ManagedObjectRef> madeTogether;
    if (m_destinationContext && sources.size() > 1) {
        QList<ManagedObjectID> ids;
        for (const ManagedObjectRef& source : sources)
            if (source)
                ids += m_allDestinationsBySource.value(source->objectID());
        madeTogether = m_destinationContext->objectsWithIDs(ids);
    }
    QList<ManagedObjectRef> result;
    // Null sources need no check here, because the single lookup returns an empty list for them. A
    // source listed twice has its destinations listed twice.
    for (const ManagedObjectRef& source : sources)
        result += destinationInstancesForSourceInstance(source);
    return result;
}

QVariantMap MigrationManager::userInfo() const
{
    return m_userInfo.get();
}

void MigrationManager::setUserInfo(const QVariantMap& userInfo)
{
    m_userInfo.set(userInfo);
}

double MigrationManager::migrationProgress() const
{
    return m_progress.get();
}

void MigrationManager::cancelMigrationWithError(const Error& error)
{
    // The error is stored before the flag is raised. checkCancelled reads the flag first, so once
    // it sees the flag, the error is there. An empty error is replaced, so that a cancelled
    // migration reports a reason.
    m_cancelError.set(error ? error
                            : Error::make(NSCocoaErrorDomain, NSUserCancelledError, QStringLiteral("The migration was cancelled.")));
    m_cancelled = true;
}

// Progress and user info are answered by their getters, so reading by key gives the same values as
// calling the methods; other keys go to the base class.
QVariant MigrationManager::valueForKey(const QString& key) const
{
    if (key == kMigrationProgressKey)
        return migrationProgress();
    if (key == kUserInfoKey)
        return userInfo();
    return KeyValueCoding::valueForKey(key);
}

bool MigrationManager::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // setProgress sends the notifications for this key itself, so the automatic ones are turned
    // off for it.
    return key != kMigrationProgressKey && KeyValueCoding::automaticallyNotifiesObserversForKey(key);
}

// Asked before each object and between the later steps. clearRunState does not lower the flag, so
// a manager cancelled before a run refuses to start it.
bool MigrationManager::checkCancelled(Error* error) const
{
    if (!m_cancelled.load())
        return false;
    setError(error, m_cancelError.get());
    return true;
}

void MigrationManager::setProgress(double progress)
{
    // The first notice must come before the value changes and the second after, so that observers
    // can see both the old and the new progress.
    willChangeValueForKey(kMigrationProgressKey);
    m_progress.set(progress);
    didChangeValueForKey(kMigrationProgressKey);
}

void MigrationManager::advanceProgress(Run& run, qint64 units)
{
    // Announced in steps of at least a thousandth, so large stores do not flood observers. The
    // last unit is the save, so the stages never reach 1 by themselves.
    run.doneUnits += double(units);
    // With 1,000 source objects the total is 2,001 units. Two units are just under a thousandth,
    // so observers hear of every third object.
    const double now = std::min(run.doneUnits / run.totalUnits, 1.0);
    if (now - migrationProgress() >= 0.001)
        setProgress(now);
}

bool MigrationManager::migrateStoreFromURL(const QUrl& sourceURL, const QString& sourceType, const QVariantMap& sourceOptions,
                                           const MappingModelRef& mappingModel, const QUrl& destinationURL, const QString& destinationType,
                                           const QVariantMap& destinationOptions, Error* error)
{
    if (checkCancelled(error))
        return false;
    if (!m_sourceModel || !m_destinationModel)
        return setError(
            error, migrationError(NSMigrationMissingSourceModelError, QStringLiteral("The migration has no source or destination model.")));
    if (!mappingModel)
        return setError(error, migrationError(NSMigrationMissingMappingModelError, QStringLiteral("The migration has no mapping model.")));
    if (sourceType != NSSQLiteStoreType || destinationType != NSSQLiteStoreType)
        return setError(
            error,
            Error::make(NSCocoaErrorDomain, NSPersistentStoreInvalidTypeError, QStringLiteral("Only SQLite stores can be migrated.")));
    // Checked before anything is opened, so an unsuitable mapping model leaves no trace on disk.
    if (!checkMappingModel(*mappingModel, error))
        return false;

    // Clears before the run as well as after it, so the tables do not start with ids of other
    // stores.
    clearRunState();
    m_mappingModel = mappingModel;
    setProgress(0);
    Run run;
    run.sourceURL = sourceURL;
    run.sourceOptions = sourceOptions;
    run.destinationURL = destinationURL;
    run.destinationOptions = destinationOptions;
    // The order matters: checkUnclaimedEntities counts through the context that openSource makes,
    // and it comes before openDestination so that a mapping model which forgets data is refused
    // before a destination file is touched.
    bool ok =
        openSource(run, error) && checkUnclaimedEntities(*mappingModel, error) && openDestination(run, error) && runStages(run, error);
    if (ok)
        ok = finishDestination(run, error);
    else
        discardDestination(run);
    if (ok)
        setProgress(1);
    clearRunState();
    return ok;
}

bool MigrationManager::checkMappingModel(const MappingModel& mapping, Error* error) const
{
    QSet<QString> names;
    for (const EntityMapping& entityMapping : mapping.entityMappings()) {
        // Policies, source counts and the id tables are keyed by mapping name; two mappings with
        // one name would mix their entries.
        if (names.contains(entityMapping.name()))
            return setError(
                error, migrationError(NSMigrationError, QStringLiteral("The entity mapping %1 appears twice.").arg(entityMapping.name())));
        names.insert(entityMapping.name());
        // An empty entity name is accepted, since an Add mapping has no source entity and a Remove
        // mapping no destination. An empty version hash skips the comparison below.
        if (!entityMapping.sourceEntityName().isEmpty()) {
            const EntityDescription* source = sourceEntityForEntityMapping(entityMapping);
            if (!source)
                return setError(
                    error,
                    migrationError(NSMigrationError,
                                   QStringLiteral("The entity mapping %1 names the source entity %2, which the source model does not have.")
                                       .arg(entityMapping.name(), entityMapping.sourceEntityName())));
            if (!entityMapping.sourceEntityVersionHash().isEmpty() && entityMapping.sourceEntityVersionHash() != source->versionHash())
                return setError(error,
                                migrationError(NSMigrationError,
                                               QStringLiteral("The entity mapping %1 was made for another version of the entity %2.")
                                                   .arg(entityMapping.name(), source->name())));
        }
        if (!entityMapping.destinationEntityName().isEmpty()) {
            const EntityDescription* destination = destinationEntityForEntityMapping(entityMapping);
            if (!destination)
                return setError(
                    error,
                    migrationError(
                        NSMigrationError,
                        QStringLiteral("The entity mapping %1 names the destination entity %2, which the destination model does not have.")
                            .arg(entityMapping.name(), entityMapping.destinationEntityName())));
            if (!entityMapping.destinationEntityVersionHash().isEmpty()
                && entityMapping.destinationEntityVersionHash() != destination->versionHash())
                return setError(error,
                                migrationError(NSMigrationError,
                                               QStringLiteral("The entity mapping %1 was made for another version of the entity %2.")
                                                   .arg(entityMapping.name(), destination->name())));
        }
        const QString& policy = entityMapping.entityMigrationPolicyClassName();
        if (!policy.isEmpty() && !EntityMigrationPolicyRegistry::isRegistered(policy))
            return setError(
                error,
                migrationError(
                    NSEntityMigrationPolicyError,
                    QStringLiteral("The entity mapping %1 names the unknown migration policy %2.").arg(entityMapping.name(), policy)));
    }
    return true;
}

bool MigrationManager::openSource(Run& run, Error* error)
{
    QVariantMap options = run.sourceOptions;
    // insert replaces a value the caller may have given, so the source is opened read-only
    // whatever the options say.
    options.insert(NSReadOnlyPersistentStoreOption, true);
    m_sourceCoordinator = PersistentStoreCoordinator::create(m_sourceModel);
    // Must be taken before the store is opened, because opening may itself create a log and an
    // index.
    run.sourceCompanionsBefore = existingCompanionFiles(run.sourceURL.toLocalFile());
    Error failure;
    run.sourceStore = m_sourceCoordinator->addPersistentStore(NSSQLiteStoreType, {}, run.sourceURL, options, &failure);
    if (!run.sourceStore)
        return setError(error,
                        migrationError(NSMigrationManagerSourceStoreError,
                                       QStringLiteral("The store %1 could not be opened for migration.").arg(run.sourceURL.toLocalFile()),
                                       failure));
    m_sourceContext = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    m_sourceContext->setName(QStringLiteral("migration source"));
    m_sourceContext->setPersistentStoreCoordinator(m_sourceCoordinator);

    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        if (!mapping.migratesSourceInstances())
            continue;
        const auto count = m_sourceContext->countForFetchRequest(exactEntityRequest(mapping.sourceEntityName()), error);
        if (!count)
            return false;
        run.sourceCounts.insert(mapping.name(), *count);
        // Each object counts once for its creation and once for its relationships. Ten objects
        // give 21 units: 10/21 (about 0.48) after the first stage, 20/21 (about 0.95) after the
        // second, and 1 when the run has finished.
        run.totalUnits += 2.0 * double(*count);
    }
    return true;
}

// Guards against silent loss: data may be left behind only when a mapping names its entity, as a
// Remove mapping does. An unclaimed entity without objects is no obstacle.
bool MigrationManager::checkUnclaimedEntities(const MappingModel& mapping, Error* error)
{
    QSet<QString> claimed;
    for (const EntityMapping& entityMapping : mapping.entityMappings())
        claimed.insert(entityMapping.sourceEntityName());
    for (const EntityDescription* entity : m_sourceModel->entities()) {
        // An abstract entity has no objects of its own; those of its subentities are counted under
        // their own names.
        if (entity->isAbstract() || claimed.contains(entity->name()))
            continue;
        const auto count = m_sourceContext->countForFetchRequest(exactEntityRequest(entity->name()), error);
        if (!count)
            return false;
        if (*count > 0)
            return setError(
                error,
                migrationError(
                    NSMigrationError,
                    QStringLiteral("The store holds objects of the entity %1, which the mapping model neither migrates nor removes.")
                        .arg(entity->name())));
    }
    return true;
}

bool MigrationManager::openDestination(Run& run, Error* error)
{
    const QString path = run.destinationURL.toLocalFile();
    const QFileInfo info(path);
    const bool exists = info.exists() && info.size() > 0;
    // Canonical paths see through symbolic links, so a link to the source counts as the source.
    // Migrating a store onto itself then goes through a working file and leaves the source
    // readable until the end.
    const bool sameAsSource = exists && info.canonicalFilePath() == QFileInfo(run.sourceURL.toLocalFile()).canonicalFilePath();
    run.inPlace = exists && !sameAsSource;
    if (run.inPlace) {
        run.workingPath = path;
    } else {
        // Covers a missing destination, an empty file and the source itself. The working file lies
        // in the destination's folder because rename does not work across file systems.
        if (!info.absoluteDir().exists())
            return setError(error,
                            migrationError(NSMigrationManagerDestinationStoreError,
                                           QStringLiteral("The folder of the store %1 does not exist.").arg(path)));
        const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
        // For "books.sqlite" this gives ".books.sqlite.migrating-" and 12 hex digits. The path is
        // set before the store is opened, so discardDestination can also remove a file left by a
        // failed opening.
        run.workingPath = info.absoluteDir().filePath(QStringLiteral(".%1.migrating-%2").arg(info.fileName(), unique));
    }
    m_destinationCoordinator = PersistentStoreCoordinator::create(m_destinationModel);
    Error failure;
    run.destinationStore = m_destinationCoordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(run.workingPath),
                                                                        run.destinationOptions, &failure);
    if (!run.destinationStore)
        return setError(error,
                        migrationError(NSMigrationManagerDestinationStoreError,
                                       QStringLiteral("The store %1 could not be written.").arg(path), failure));
    m_destinationContext = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    m_destinationContext->setName(QStringLiteral("migration destination"));
    m_destinationContext->setPersistentStoreCoordinator(m_destinationCoordinator);

    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        // Mappings that name no policy use the base class. checkMappingModel has already seen the
        // other names registered, but a factory can still return null, hence the check below.
        auto policy = mapping.entityMigrationPolicyClassName().isEmpty()
            ? std::make_unique<EntityMigrationPolicy>()
            : EntityMigrationPolicyRegistry::makePolicy(mapping.entityMigrationPolicyClassName());
        if (!policy)
            return setError(
                error,
                migrationError(NSEntityMigrationPolicyError,
                               QStringLiteral("The migration policy %1 could not be made.").arg(mapping.entityMigrationPolicyClassName())));
        run.policies[mapping.name()] = std::move(policy);
    }
    return true;
}

// Runs all stages inside both contexts' queues, the destination's nested in the source's, since
// policies use objects of both. The error is collected in a local variable, so a missing reason is
// noticed even if the caller passed no error pointer.
bool MigrationManager::runStages(Run& run, Error* error)
{
    bool ok = false;
    Error failure;
    m_sourceContext->performAndWait([&] {
        m_destinationContext->performAndWait([&] {
            ok = createDestinationInstances(run, &failure) && createRelationships(run, &failure) && validateMadeObjects(run, &failure)
                && validateAndSave(run, &failure);
        });
    });
    if (ok)
        return true;
    // A policy that threw is logged by the queue; the migration still fails with an error.
    if (!failure)
        failure = migrationError(NSMigrationError, QStringLiteral("The migration stopped unexpectedly."));
    return setError(error, failure);
}

namespace {

// A policy hook that failed without saying why still stops the migration with an error.
bool policyResult(bool ok, const Error& failure, const EntityMapping& mapping, const char* step, Error* error)
{
    if (ok)
        return true;
    if (failure)
        return setError(error, failure);
    return setError(error,
                    Error::make(NSCocoaErrorDomain, NSEntityMigrationPolicyError,
                                QStringLiteral("The migration of %1 failed while %2.").arg(mapping.name(), QLatin1String(step))));
}

} // namespace

// Batches are saved as they are made, which suits only a working file that can be thrown away. An
// existing destination gets everything in the one save at the end. A batch size of zero or less
// turns batching off.
bool MigrationManager::isBatched(const Run& run) const
{
    return !run.inPlace && m_batchSize > 0;
}

// Turns the object pairs of the batch into id pairs in four tables: by mapping and source, by
// mapping and destination, by source alone, and as a list per mapping.
bool MigrationManager::recordMadeObjects(Error* error)
{
    if (m_made.isEmpty())
        return true;
    QList<ManagedObjectRef> objects;
    objects.reserve(m_made.size());
    // Temporary ids would not identify the objects after a save, so the permanent ones are
    // obtained before any id goes into a table.
    for (const MadeObject& made : std::as_const(m_made))
        if (made.destination->objectID().isTemporaryID())
            objects.append(made.destination);
    if (!objects.isEmpty() && !m_destinationContext->obtainPermanentIDsForObjects(objects, error))
        return false;
    for (const MadeObject& made : std::as_const(m_made)) {
        const ManagedObjectID destination = made.destination->objectID();
        m_destinationsBySource[made.mappingName][made.source].append(destination);
        m_sourcesByDestination[made.mappingName][destination].append(made.source);
        m_allDestinationsBySource[made.source].append(destination);
        m_destinationsOfMapping[made.mappingName].append(destination);
    }
    m_made.clear();
    m_madeIndexes.clear();
    return true;
}

// Closes a batch: records the pairs and, when batching, saves and empties both contexts, so memory
// use follows the batch size and not the store. The recording must come first, as later lookups
// depend on the ids.
bool MigrationManager::endBatch(Run& run, Error* error)
{
    if (!recordMadeObjects(error))
        return false;
    if (!isBatched(run))
        return true;
    // Objects are saved before their relationships are set; validateMadeObjects checks them
    // once everything is linked.
    m_destinationContext->setValidatesOnSave(false);
    const bool saved = m_destinationContext->save(error);
    // Switched back on before the result is examined, so a failed save does not leave validation
    // off.
    m_destinationContext->setValidatesOnSave(true);
    if (!saved)
        return false;
    m_destinationContext->reset();
    m_sourceContext->reset();
    return true;
}

// Makes up for the validation that endBatch leaves out, one batch at a time and only after
// createRelationships, when required relationships have had their chance to be set.
bool MigrationManager::validateMadeObjects(Run& run, Error* error)
{
    if (!isBatched(run))
        return true; // the one save validates everything
    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        const QList<ManagedObjectID> destinations = m_destinationsOfMapping.value(mapping.name());
        // isBatched has made sure that the batch size is above zero; otherwise this loop would not
        // advance.
        for (qsizetype first = 0; first < destinations.size(); first += m_batchSize) {
            for (const ManagedObjectRef& destination : m_destinationContext->objectsWithIDs(destinations.mid(first, m_batchSize))) {
                if (checkCancelled(error) || !destination->validateForInsert(error))
                    return false;
            }
            m_destinationContext->reset();
        }
    }
    return true;
}

// The first stage: every mapping creates its objects before a relationship is set anywhere.
// endBatch runs once more after the closing hook, because that hook may create objects too.
bool MigrationManager::createDestinationInstances(Run& run, Error* error)
{
    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        m_currentEntityMapping = &mapping;
        EntityMigrationPolicy& policy = *run.policies.at(mapping.name());
        Error failure;
        if (!policyResult(policy.beginEntityMapping(mapping, *this, &failure), failure, mapping, "beginning", error))
            return false;
        if (mapping.migratesSourceInstances()) {
            // The ids first, then the objects one batch at a time (a fetch offset would read every
            // earlier row again for each batch); a single batch is fetched whole.
            const FetchRequest request = exactEntityRequest(mapping.sourceEntityName());
            const auto ids = m_sourceContext->executeFetchRequestForObjectIDs(request, error);
            if (!ids)
                return false;
            // With a batch size of 1,000 and 2,500 ids the step is 1,000, and the last batch has
            // 500 objects. With 800 ids the step is 800 and the whole entity is fetched by one
            // request. The minimum of 1 keeps the step positive when there are no ids.
            const qsizetype step = isBatched(run) && m_batchSize < ids->size() ? m_batchSize : std::max<qsizetype>(ids->size(), 1);
            for (qsizetype first = 0; first < ids->size(); first += step) {
                const auto sources = step >= ids->size() ? m_sourceContext->executeFetchRequest(request, error)
                                                         : m_sourceContext->objectsWithIDs(ids->mid(first, step));
                if (!sources)
                    return false;
                for (const ManagedObjectRef& source : *sources) {
                    if (checkCancelled(error))
                        return false;
                    const bool made = policy.createDestinationInstancesForSourceInstance(source, mapping, *this, &failure);
                    if (!policyResult(made, failure, mapping, "creating objects", error))
                        return false;
                    advanceProgress(run, 1);
                }
                if (!endBatch(run, error))
                    return false;
            }
        }
        if (!policyResult(policy.endInstanceCreationForEntityMapping(mapping, *this, &failure), failure, mapping, "ending object creation",
                          error)
            || !endBatch(run, error))
            return false;
    }
    return true;
}

// The second stage. The objects of all mappings exist by now, so a relationship may lead to an
// object made by a later mapping, and two entities may refer to each other.
bool MigrationManager::createRelationships(Run& run, Error* error)
{
    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        m_currentEntityMapping = &mapping;
        EntityMigrationPolicy& policy = *run.policies.at(mapping.name());
        // A copy of the list, so objects that a policy associates during this stage do not
        // lengthen the loop.
        const QList<ManagedObjectID> destinations = m_destinationsOfMapping.value(mapping.name());
        // This stage's share of the progress is the mapping's count of source objects.
        const double share = destinations.isEmpty() ? 0 : double(run.sourceCounts.value(mapping.name())) / double(destinations.size());
        double carried = 0;
        Error failure;
        // Without batching the whole list is one batch. An empty list gives a batch of 0, but then
        // the loop does not run.
        const qsizetype batch = isBatched(run) ? m_batchSize : destinations.size();
        const auto sourcesOfMapping = m_sourcesByDestination.constFind(mapping.name());
        for (qsizetype first = 0; first < destinations.size(); first += batch) {
            const QList<ManagedObjectID> batchIDs = destinations.mid(first, batch);
            // The batch's sources come together too: a policy asks for each destination's source
            // and reads its relationships, which then load for the whole batch at once.
            QList<ManagedObjectID> sourceIDs;
            if (sourcesOfMapping != m_sourcesByDestination.constEnd())
                for (const ManagedObjectID& id : batchIDs)
                    sourceIDs += sourcesOfMapping->value(id);
            const QList<ManagedObjectRef> heldSources = m_sourceContext->objectsWithIDs(sourceIDs);
            for (const ManagedObjectRef& destination : m_destinationContext->objectsWithIDs(batchIDs)) {
                if (checkCancelled(error))
                    return false;
                const bool linked = policy.createRelationshipsForDestinationInstance(destination, mapping, *this, &failure);
                if (!policyResult(linked, failure, mapping, "creating relationships", error))
                    return false;
                carried += share;
                // Progress takes whole units, so the fraction is carried on. With 3 sources and 2
                // destinations the share is 1.5: the first object reports 1 and keeps 0.5, the
                // second reports 2, together the 3 units of this stage.
                const auto whole = qint64(carried);
                carried -= double(whole);
                advanceProgress(run, whole);
            }
            if (!endBatch(run, error))
                return false;
        }
        if (!policyResult(policy.endRelationshipCreationForEntityMapping(mapping, *this, &failure), failure, mapping,
                          "ending relationship creation", error)
            || !endBatch(run, error))
            return false;
    }
    return true;
}

// The last stage: each policy validates and ends its mapping, then the metadata is carried over
// and the final save is made. For an unbatched run this is the save that writes all objects.
bool MigrationManager::validateAndSave(Run& run, Error* error)
{
    for (const EntityMapping& mapping : m_mappingModel->entityMappings()) {
        m_currentEntityMapping = &mapping;
        EntityMigrationPolicy& policy = *run.policies.at(mapping.name());
        Error failure;
        if (!policyResult(policy.performCustomValidationForEntityMapping(mapping, *this, &failure), failure, mapping, "validating", error)
            || !policyResult(policy.endEntityMapping(mapping, *this, &failure), failure, mapping, "ending", error))
            return false;
    }
    m_currentEntityMapping = nullptr;
    // The last look at cancellation before the final save. For an in-place destination it is the
    // last of all, because finishDestination no longer asks once the existing store has been
    // written.
    if (checkCancelled(error))
        return false;

    QVariantMap metadata = m_destinationCoordinator->metadataForPersistentStore(run.destinationStore);
    const QVariantMap sourceMetadata = m_sourceCoordinator->metadataForPersistentStore(run.sourceStore);
    // Metadata the application keeps in the store moves along, replacing a destination value under
    // the same key; the keys that describe the file stay the destination's own.
    for (auto it = sourceMetadata.cbegin(); it != sourceMetadata.cend(); ++it)
        if (!isStoreOwnMetadataKey(it.key()))
            metadata.insert(it.key(), it.value());
    m_destinationCoordinator->setMetadata(metadata, run.destinationStore);
    return m_destinationContext->save(error) && m_destinationCoordinator->saveMetadata(run.destinationStore, error);
}

namespace {

// A run's stores close whether it succeeded or not; one that will not leave is only logged,
// since its coordinator goes with the run.
void closeStore(PersistentStoreCoordinator& coordinator, const std::shared_ptr<PersistentStore>& store)
{
    Error failure;
    if (!coordinator.removePersistentStore(store, &failure))
        qCWarning(orvPlatformLog).noquote()
            << QStringLiteral("The migration could not close the store %1: %2").arg(store->url().toLocalFile(), failure.debugDescription());
}

} // namespace

// May be called twice in one run, by finishDestination and then by discardDestination: the
// pointers are reset, so the second call does nothing. The source's leftover log is cleared away
// after its store is closed, when this run no longer needs it.
void MigrationManager::closeStores(Run& run)
{
    if (run.sourceStore) {
        closeStore(*m_sourceCoordinator, run.sourceStore);
        removeEmptyLogsLeftByReading(run.sourceURL.toLocalFile(), run.sourceCompanionsBefore);
    }
    if (run.destinationStore)
        closeStore(*m_destinationCoordinator, run.destinationStore);
    run.sourceStore.reset();
    run.destinationStore.reset();
}

bool MigrationManager::finishDestination(Run& run, Error* error)
{
    // The working file can still be thrown away at this point, so a late cancellation is honoured.
    if (!run.inPlace && checkCancelled(error)) {
        discardDestination(run);
        return false;
    }
    // Both stores close before the rename, so that the working file is no longer in use when it
    // takes its final name. If source and destination are the same file, the source has to be
    // released as well.
    closeStores(run);
    if (run.inPlace)
        return true;
    const QString path = run.destinationURL.toLocalFile();
    // Asked before the rename, since afterwards a file exists at the path in either case.
    const bool replacing = QFileInfo::exists(path);
    // Without a main file, companions at this path are leftovers, and SQLite could apply them to
    // the new store. They must be gone before it arrives.
    if (!replacing)
        removeCompanionFiles(path);
    // On POSIX systems rename replaces an existing file in one step, so the path shows either the
    // old store or the new one, not a partly written file.
    if (std::rename(QFile::encodeName(run.workingPath).constData(), QFile::encodeName(path).constData()) != 0) {
        const Error failure = migrationError(NSMigrationManagerDestinationStoreError,
                                             QStringLiteral("The migrated store could not be moved to %1.").arg(path));
        discardDestination(run);
        return setError(error, failure);
    }
    // The replaced store's companions are removed only after the rename has succeeded; had it
    // failed, the old store would still be in place and might need its log.
    if (replacing)
        removeCompanionFiles(path);
    return true;
}

void MigrationManager::discardDestination(Run& run)
{
    closeStores(run);
    // An in-place destination held data before the run, so its file stays. An empty working path
    // means that no destination was begun.
    if (run.inPlace || run.workingPath.isEmpty())
        return;
    QFile::remove(run.workingPath);
    removeCompanionFiles(run.workingPath);
}

void MigrationManager::clearRunState()
{
    // Points into the mapping model's list, so it is dropped before the model is released below.
    m_currentEntityMapping = nullptr;
    m_sourceContext.reset();
    m_destinationContext.reset();
    m_sourceCoordinator.reset();
    m_destinationCoordinator.reset();
    m_mappingModel.reset();
    m_destinationsBySource.clear();
    m_sourcesByDestination.clear();
    m_allDestinationsBySource.clear();
    m_destinationsOfMapping.clear();
    m_made.clear();
    m_madeIndexes.clear();
}

} // namespace orv
