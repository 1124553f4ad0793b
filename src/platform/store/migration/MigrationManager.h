#pragma once
// Migrates a store written with one model into a store of another model, following a mapping
// model, in three stages: destination objects are created for the source objects, then their
// relationships, then everything is validated and saved.
//
// - The source store is opened read-only and never changed.
// - A destination that does not exist (or is an empty file) is written as a new file beside
//   it and moved into place only when the migration succeeded. A destination store that exists
//   already (a migration in several passes into one store) gets the new objects in one
//   transaction. Either way a failed or cancelled migration leaves the destination as it was.
// - Objects of a source entity that no entity mapping names make the migration fail with an
//   error naming the entity; only a removal mapping drops them.
// - Store metadata is carried over, apart from the keys each store keeps itself.
// - A new destination is written in batches: source objects are read a batch at a time, and
//   after each batch of created objects (then of linked ones) the destination is saved and both
//   contexts are reset, so two whole object graphs are never in memory. Between batches the
//   manager remembers objects by id; its lookups hand out objects of the current contexts.
//   Batch saves skip validation; every object made is validated, a batch at a time, once all
//   relationships are made (the first failure stops the migration).
//   Into an existing destination everything stays in memory for the one save.
//
// Policies reach the manager's source and destination contexts, its user information and
// the lookups between source and destination objects while the migration runs; all of that is
// used on the migrating thread. `migrationProgress` (0 to 1) is observable by key and is
// announced on the migrating thread. `cancelMigrationWithError` may be called from any thread;
// a cancelled manager fails its running and any later migration with that error.

#include "platform/Error.h"
#include "platform/Guarded.h"
#include "platform/KeyValueCoding.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/migration/MappingModel.h"

#include <QHash>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <memory>

namespace orv {

class EntityMigrationPolicy;

class ORV_PLATFORM_EXPORT MigrationManager final : public KeyValueCoding {
public:
    static std::shared_ptr<MigrationManager> create(ManagedObjectModelRef sourceModel, ManagedObjectModelRef destinationModel);
    MigrationManager(ManagedObjectModelRef sourceModel, ManagedObjectModelRef destinationModel);
    ~MigrationManager() override;

    const ManagedObjectModelRef& sourceModel() const { return m_sourceModel; }
    const ManagedObjectModelRef& destinationModel() const { return m_destinationModel; }

    [[nodiscard]] bool migrateStoreFromURL(const QUrl& sourceURL, const QString& sourceType, const QVariantMap& sourceOptions,
                                           const MappingModelRef& mappingModel, const QUrl& destinationURL, const QString& destinationType,
                                           const QVariantMap& destinationOptions, Error* error = nullptr);

    // While a migration runs (null otherwise).
    MappingModelRef mappingModel() const { return m_mappingModel; }
    std::shared_ptr<ManagedObjectContext> sourceContext() const { return m_sourceContext; }
    std::shared_ptr<ManagedObjectContext> destinationContext() const { return m_destinationContext; }
    const EntityMapping* currentEntityMapping() const { return m_currentEntityMapping; }
    const EntityDescription* sourceEntityForEntityMapping(const EntityMapping& mapping) const;
    const EntityDescription* destinationEntityForEntityMapping(const EntityMapping& mapping) const;

    // Records that the destination object was made from the source object under the mapping.
    void associateSourceInstance(const ManagedObjectRef& source, const ManagedObjectRef& destination, const EntityMapping& mapping);
    // The destination objects that the named mapping made from the given source objects (in
    // the order they were made), and back.
    QList<ManagedObjectRef> destinationInstancesForEntityMappingNamed(const QString& mappingName,
                                                                      const QList<ManagedObjectRef>& sourceInstances) const;
    QList<ManagedObjectRef> sourceInstancesForEntityMappingNamed(const QString& mappingName,
                                                                 const QList<ManagedObjectRef>& destinationInstances) const;
    // Every destination object made from the source object, whichever mapping made it.
    QList<ManagedObjectRef> destinationInstancesForSourceInstance(const ManagedObjectRef& source) const;
    // The same for several sources, in their order; objects saved by an earlier batch are made
    // together, to load in a few reads.
    QList<ManagedObjectRef> destinationInstancesForSourceInstances(const QList<ManagedObjectRef>& sources) const;

    // Free values of the migration, kept across the migrations this manager runs.
    QVariantMap userInfo() const;
    void setUserInfo(const QVariantMap& userInfo);

    // 0 before the first object, 1 once the destination is saved.
    double migrationProgress() const;
    void cancelMigrationWithError(const Error& error);
    bool isCancelled() const { return m_cancelled.load(); }

    // Source objects per batch when writing a new destination (0: everything in one batch).
    int batchSize() const { return m_batchSize; }
    void setBatchSize(int size) { m_batchSize = size < 0 ? 0 : size; }

    // Kept for callers that choose between migration kinds; every migration here goes through
    // the objects, so it changes nothing.
    bool usesStoreSpecificMigrationManager() const { return m_usesStoreSpecificMigrationManager; }
    void setUsesStoreSpecificMigrationManager(bool uses) { m_usesStoreSpecificMigrationManager = uses; }

    // "migrationProgress" and "userInfo".
    QVariant valueForKey(const QString& key) const override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

private:
    struct Run;

    [[nodiscard]] bool checkMappingModel(const MappingModel& mapping, Error* error) const;
    [[nodiscard]] bool openSource(Run& run, Error* error);
    [[nodiscard]] bool checkUnclaimedEntities(const MappingModel& mapping, Error* error);
    [[nodiscard]] bool openDestination(Run& run, Error* error);
    [[nodiscard]] bool runStages(Run& run, Error* error);
    [[nodiscard]] bool createDestinationInstances(Run& run, Error* error);
    [[nodiscard]] bool createRelationships(Run& run, Error* error);
    [[nodiscard]] bool validateAndSave(Run& run, Error* error);
    bool isBatched(const Run& run) const;
    // Ends a batch: gives the objects made in it their permanent ids and records them by id;
    // when writing a new destination in batches, also saves it and resets both contexts.
    [[nodiscard]] bool endBatch(Run& run, Error* error);
    [[nodiscard]] bool recordMadeObjects(Error* error);
    // After a migration in batches: every object made, validated once all links exist.
    [[nodiscard]] bool validateMadeObjects(Run& run, Error* error);
    [[nodiscard]] bool finishDestination(Run& run, Error* error);
    void discardDestination(Run& run);
    void closeStores(Run& run);
    [[nodiscard]] bool checkCancelled(Error* error) const;
    void advanceProgress(Run& run, qint64 units);
    void setProgress(double progress);
    void clearRunState();

    ManagedObjectModelRef m_sourceModel;
    ManagedObjectModelRef m_destinationModel;
    MappingModelRef m_mappingModel;
    std::shared_ptr<PersistentStoreCoordinator> m_sourceCoordinator;
    std::shared_ptr<PersistentStoreCoordinator> m_destinationCoordinator;
    std::shared_ptr<ManagedObjectContext> m_sourceContext;
    std::shared_ptr<ManagedObjectContext> m_destinationContext;
    const EntityMapping* m_currentEntityMapping = nullptr;

    // Mapping name → source object → destination objects, and back; every mapping's objects
    // in the order they were made. By permanent id, so that batches can be let go.
    QHash<QString, QHash<ManagedObjectID, QList<ManagedObjectID>>> m_destinationsBySource;
    QHash<QString, QHash<ManagedObjectID, QList<ManagedObjectID>>> m_sourcesByDestination;
    QHash<ManagedObjectID, QList<ManagedObjectID>> m_allDestinationsBySource;
    QHash<QString, QList<ManagedObjectID>> m_destinationsOfMapping;
    // Objects made in the current batch, not yet given permanent ids.
    struct MadeObject {
        QString mappingName;
        ManagedObjectID source;
        ManagedObjectRef destination;
    };
    QList<MadeObject> m_made;
    QHash<const ManagedObject*, QList<qsizetype>> m_madeIndexes; // positions in m_made by object
    int m_batchSize = 2000;

    Guarded<QVariantMap> m_userInfo;
    Guarded<double> m_progress;
    std::atomic<bool> m_cancelled = false;
    Guarded<Error> m_cancelError; // set before m_cancelled
    bool m_usesStoreSpecificMigrationManager = false;
};

} // namespace orv
