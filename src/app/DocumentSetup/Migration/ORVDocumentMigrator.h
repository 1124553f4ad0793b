#pragma once
// Drives one migration of an older document into a document of the current format: the source's
// hooks around the data store's passes, the end-of-migration fix-ups, and the finishing step on
// the main thread (opened, protected with the older passcode, saved when titled, the source's
// last hook). The class also keeps the registry of the older document types and the sources that
// read them, filled at start-up before any document exists.
#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class ORVDocumentMigrator : public std::enable_shared_from_this<ORVDocumentMigrator> {
public:
    using SourceMaker = std::function<ORVDocumentMigratableSourceRef(const QUrl& url)>;

    // Stores the maker under each type name; a later registration of a name replaces the earlier.
    static void registerMigrationClass(const QStringList& typeNames, SourceMaker maker);
    static QHash<QString, SourceMaker> migrationSources();
    static QStringList migratableTypes();
    // A source for the document at the URL when its type is registered, else null.
    static ORVDocumentMigratableSourceRef makeSource(const QString& typeName, const QUrl& url);

    // Held by a shared pointer: the queued finishing step keeps the migrator.
    static std::shared_ptr<ORVDocumentMigrator> create(ORVDocumentMigratableSourceRef source, ORVFProgressItemRef progress);
    ORVDocumentMigrator(ORVDocumentMigratableSourceRef source, ORVFProgressItemRef progress);

    const ORVDocumentMigratableSourceRef& sourceDocument() const { return m_source; }
    const ORVFProgressItemRef& progress() const { return m_progress; }

    // Migration thread. False at once, the error untouched, while another migration of this
    // migrator runs. On success the finishing step has been queued on the main thread; its
    // outcome (finishingError) is known once it ran.
    [[nodiscard]] bool migrateToDocument(ORVDocumentMigrationDestination& destination, QList<ORVCAccountingMigrationIssue>* warnings,
                                         orv::Error* error);
    // Any thread; sticky.
    void cancel();
    bool isCanceled() const { return m_canceled.load(); }
    // Main thread, after the finishing step ran: why the migrated document could not be opened
    // or protected; null when it was.
    orv::Error finishingError() const;

private:
    ORVCAccountingDataStore::MigrationPassMapping passMapping(QList<ORVCAccountingMigrationIssue>* endIssues);
    std::shared_ptr<const orv::MappingModel> mappingForPass(orv::MigrationManager& manager,
                                                            const QList<ORVCAccountingDataStoreExtensionRef>& extensions, int pass,
                                                            bool* customPolicy, bool* cancel, orv::Error* error,
                                                            QList<ORVCAccountingMigrationIssue>* endIssues);
    void queueFinishingStep(ORVDocumentMigrationDestination& destination);
    void finish(ORVDocumentMigrationDestination& destination);

    const ORVDocumentMigratableSourceRef m_source;
    const ORVFProgressItemRef m_progress;
    std::atomic<bool> m_canceled = false;
    std::atomic<ORVDocumentMigrationDestination*> m_migratedDocument = nullptr;
    // Kept from the first mapping request for the rest of the migration.
    std::optional<ORVDocumentMigratableSource::MappingModels> m_mappingModels;
    bool m_mappingModelsAsked = false;
    mutable QMutex m_finishingLock;
    orv::Error m_finishingError;
};
using ORVDocumentMigratorRef = std::shared_ptr<ORVDocumentMigrator>;
