#pragma once
// The base of the data-store extensions a document's object store is assembled from. Each
// extension brings one managed-object model (a resource of its bundle), a model version, the
// store file name its archived model is named after, and a per-context service. The base does
// everything but the extension's identity.
//
// A bundle is a folder (a Qt resource folder for the library's own extensions) that holds the
// extension's model as "<modelFileName>.momd" (a model archive folder) or "<modelFileName>.mom"
// (the model's JSON file).

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/migration/MappingModel.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;
class ORVCAccountingDataStore;

class ORV_ACCOUNTING_EXPORT ORVCAccountingDataStoreExtension : public std::enable_shared_from_this<ORVCAccountingDataStoreExtension> {
public:
    explicit ORVCAccountingDataStoreExtension(const QString& extensionIdentifier);
    virtual ~ORVCAccountingDataStoreExtension();
    ORVCAccountingDataStoreExtension(const ORVCAccountingDataStoreExtension&) = delete;
    ORVCAccountingDataStoreExtension& operator=(const ORVCAccountingDataStoreExtension&) = delete;

    const QString& extensionIdentifier() const { return m_extensionIdentifier; }
    std::shared_ptr<ORVCAccountingDataStore> dataStore() const { return m_dataStore.lock(); }
    void setDataStore(const std::weak_ptr<ORVCAccountingDataStore>& dataStore) { m_dataStore = dataStore; }

    // What subclasses supply.
    virtual std::optional<qint64> extensionVersion() const { return std::nullopt; }
    virtual QString modelFileName() const = 0;
    virtual QString storeFileName() const = 0;
    virtual QString storeType() const = 0;
    virtual QString configurationName() const = 0;
    // The folder holding the extension's model resources.
    virtual QString bundlePath() const = 0;
    virtual void addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    // Post-migration fix-ups of the extension's entities; previousVersion is empty when the
    // document had none. The base does nothing.
    [[nodiscard]] virtual bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                    const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                                    orv::Error* error = nullptr);
    // "ORVCAccountingMigrationPolicyFor<entity>_fromV<version>".
    virtual QString entityMigrationPolicyClassNameForSourceEntityName(const QString& entityName, qint64 version) const;

    // The model, read anew from the bundle on every call; null when the bundle has none, or
    // (logged) when it does not fit the registered entity classes (ORVCAccountingEntityClasses.h).
    orv::ManagedObjectModelRef managedObjectModel() const;
    // The same; a model that is there but cannot be read or does not fit its classes fills the
    // error (a missing resource leaves it empty).
    orv::ManagedObjectModelRef managedObjectModel(orv::Error* error) const;
    // True when every entity of the model must be on the list of entity classes (the core's).
    virtual bool listsEveryEntityClass() const { return false; }

    // Names and places inside the folder that holds the store file ("StoreContent").
    QString archiveModelFileName() const;
    QString migratedStoreFileName() const;
    QUrl archiveModelURLForBaseURL(const QUrl& baseURL) const;
    QUrl migratedStoreURLForBaseURL(const QUrl& baseURL) const;
    // The store file name resolved as a relative reference against the base URL.
    QUrl storeURLForBaseURL(const QUrl& baseURL) const;

    // Copies the model archive of the bundle into the folder unless an archive is there already:
    // an archive keeps the model the store was written with until a new store folder is written.
    // syncToDisk false leaves the copy to the system's cache (a working copy's folder).
    [[nodiscard]] bool archiveModelToBaseURL(const QUrl& baseURL, orv::Error* error = nullptr, bool syncToDisk = true) const;
    // The model archived in the folder, or null when there is none.
    orv::ManagedObjectModelRef archivedManagedObjectModelForSourceModelAtURL(const QUrl& baseURL) const;

    // The mapping from the model archived in the folder (an empty model when there is none, so
    // a store that never held the extension gains all its entities) to the current model.
    [[nodiscard]] virtual std::shared_ptr<orv::MappingModel> mappingModelForSourceModelAtURL(const QUrl& baseURL, qint64 sourceVersion,
                                                                                             orv::Error* error = nullptr) const;
    // The inferred mapping between the models, else a mapping model of the bundle (a "cdm" file
    // whose entity mappings fit both models). When the source version is not the current one,
    // entity mappings without a policy get the registered policy named after their source
    // entity and that version, and become custom mappings.
    [[nodiscard]] std::shared_ptr<orv::MappingModel> mappingModelForSourceModel(const orv::ManagedObjectModel& sourceModel,
                                                                                qint64 sourceVersion,
                                                                                const orv::ManagedObjectModel& destinationModel,
                                                                                orv::Error* error = nullptr) const;

    // Gives every object of the entity that lacks "pUniqueID" or "pCreationTime" a new unique
    // id or the current time. The changes stay unsaved in the context. Call on the context's queue.
    [[nodiscard]] bool updateEntitiesForName(const QString& entityName, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                             orv::Error* error = nullptr);

    // Posts ORVCAccountingDataStoreExtensionDidChangeNotification on the calling thread.
    void postExtensionDidChangeNotification();

private:
    const QString m_extensionIdentifier;
    std::weak_ptr<ORVCAccountingDataStore> m_dataStore;
};

using ORVCAccountingDataStoreExtensionRef = std::shared_ptr<ORVCAccountingDataStoreExtension>;
Q_DECLARE_METATYPE(ORVCAccountingDataStoreExtensionRef)
