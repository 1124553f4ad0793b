#pragma once
// One older document as the document migrator reads it: where it is, its store and model, the
// mapping models that convert it, and the hooks around the passes. Each older format derives its
// own source and overrides what it needs; the base answers for a source with nothing to migrate.
// The properties may be read and set from any thread.
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/migration/MappingModel.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVDocumentMigrationDestination;

namespace orv {
class MigrationManager;
}

class ORVDocumentMigratableSource {
public:
    using MappingModels = QList<std::shared_ptr<const orv::MappingModel>>;

    explicit ORVDocumentMigratableSource(const QUrl& url);
    virtual ~ORVDocumentMigratableSource();

    QUrl url() const;
    // What the credential migration afterwards needs of the older document (none by default).
    virtual QVariantMap migrationInfo() const;
    void setMigrationInfo(const QVariantMap& info);
    // The passcode the user typed for a protected source.
    std::optional<QString> passcode() const;
    void setPasscode(const std::optional<QString>& passcode);

    virtual bool requiresPasscode() const { return false; }
    // Whether the candidate opens the older document.
    virtual bool validPasscode(const QString& candidate) const = 0;
    virtual orv::ManagedObjectModelRef managedObjectModel() const { return {}; }
    virtual QUrl persistentStoreURL() const { return {}; }
    virtual QVariantMap attributes() const { return {}; }
    // The passes, in order, that convert the store for the destination's extensions; none stops
    // the migration (with the error when one is given).
    virtual std::optional<MappingModels> mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                                     bool* customPolicy, orv::Error* error);
    // Before the store is migrated; false stops the migration.
    virtual bool migrationWillStartForDocument(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                               orv::Error* error);
    // Before each pass, and once more with no mapping model after the last (migration thread).
    virtual void migrationManagerWillMigrate(orv::MigrationManager& manager, const std::shared_ptr<const orv::MappingModel>& mappingModel,
                                             const ORVFProgressItemRef& progress);
    // After the migrated document was opened (main thread); the answer is not used.
    virtual bool migrationDidFinishForDocument(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                               orv::Error* error);
    // After the last pass, while the manager and its destination context exist (migration
    // thread); false fails the migration.
    virtual bool migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef& progress, orv::Error* error);

protected:
    // The one pass that converts the store of this program's own model family: from the source's
    // model, attributes and store to the destination's extensions (a source without a model is a
    // corrupt file).
    std::optional<MappingModels> singleMappingModelForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                                  bool* customPolicy, orv::Error* error) const;
    // The regular files of the folder `name` of the older package (at `path`), in name order;
    // links, folders and other items are skipped, and their number logged.
    static QStringList regularFilesInPackageFolder(const QString& path, const QString& name);
    // Copies the older document's category images and transaction attachments into the new
    // document, one progress step a file, each group with its message.
    static void copyCategoryImagesAndAttachments(ORVDocumentMigrationDestination& destination, const ORVFProgressItemRef& progress,
                                                 const QStringList& images, const QStringList& attachments);

private:
    mutable QMutex m_lock;
    const QUrl m_url;
    QVariantMap m_migrationInfo;
    std::optional<QString> m_passcode;
};
using ORVDocumentMigratableSourceRef = std::shared_ptr<ORVDocumentMigratableSource>;
