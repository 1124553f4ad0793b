#pragma once
// One document on disk: a folder package holding the SQLite object store ("StoreContent/core.sql"),
// the store attributes ("StoreAttributes.plist"), an optional passcode lock ("StoreLock"),
// archived data ("archives") and public folders ("public").
//
// The data store decides where the object store lives (in the package, or in a working copy
// of it inside a per-process working folder), opens and closes it, keeps the document's
// attributes, guards the document with its passcode, and moves whole packages on save.
//
// Configuration states: 0 not configured, 1 unlocked and usable, 2 locked by a passcode,
// 3 to be validated by an unlock without passcode. Every operation that needs a usable
// document asks isUnlocked first.
//
// Every access to a package's files takes that package's ORVCPackageLock. The data store holds
// its own lock while it opens or closes the object store and while it loads or replaces its
// cached attributes; stores are added and removed only inside the coordinator's perform call.

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/Guarded.h"
#include "platform/store/ManagedObjectModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingMigrationIssue;
class ORVFProgressItem;

namespace orv {
class ManagedObjectContext;
class MappingModel;
class MigrationManager;
class PersistentStore;
class PersistentStoreCoordinator;
} // namespace orv

class ORV_ACCOUNTING_EXPORT ORVCAccountingDataStore : public std::enable_shared_from_this<ORVCAccountingDataStore> {
public:
    using DirectoryAccessor = std::function<void(bool readOnly, const QUrl& directoryURL)>;
    using DirectoryURLAccessor = std::function<void(const QUrl& directoryURL)>;

    // A new, unconfigured data store holding the core extension.
    static std::shared_ptr<ORVCAccountingDataStore> create(const ORVCAccountingDataStoreExtensionRef& coreExtension);
    ~ORVCAccountingDataStore();
    ORVCAccountingDataStore(const ORVCAccountingDataStore&) = delete;
    ORVCAccountingDataStore& operator=(const ORVCAccountingDataStore&) = delete;

    // ---- Package layout ----
    static QUrl databaseURLForPackageAtURL(const QUrl& packageURL);
    static QUrl dataStoreLockURLForPackageAtURL(const QUrl& packageURL);
    static QUrl dataStoreAttributesURLForPackageAtURL(const QUrl& packageURL);
    static QUrl archivesURLForPackageAtURL(const QUrl& packageURL);
    static QUrl dataURLForPackageAtURL(const QUrl& packageURL);
    // "<UUID>.datastore" inside the folder.
    static QUrl makeUniqueWorkingURLInDirectoryAtURL(const QUrl& directoryURL);

    // Property-list files of a package. An empty URL reads as nil (an invalid QVariant) and
    // does not write. Writing nil deletes the file (a missing file is fine); otherwise the
    // list is written as XML, atomically. Both hold the file's lock throughout.
    [[nodiscard]] static QVariant readPropertyListAtURL(const QUrl& url, orv::Error* error = nullptr);
    [[nodiscard]] static bool writePropertyList(const QVariant& propertyList, const QUrl& url, orv::Error* error = nullptr);

    // ---- Fields ----
    bool readonly() const { return m_readonly; }
    void setReadonly(bool readonly) { m_readonly = readonly; }
    bool supportsDataArchiving() const { return m_supportsDataArchiving; }
    // Switching archiving off removes every archive first.
    void setSupportsDataArchiving(bool supports);
    bool usesWorkingDocument() const { return m_usesWorkingDocument; }
    void setUsesWorkingDocument(bool uses) { m_usesWorkingDocument = uses; }
    qint64 configuration() const { return m_configuration; }
    void setConfiguration(qint64 configuration) { m_configuration = configuration; }
    QUrl documentURL() const;
    // A different URL drops the cached attributes.
    void setDocumentURL(const QUrl& url);
    QUrl workingDocumentURL() const;
    // Whether the last opening migrated the document's database into the working copy (an earlier
    // model version; a package lacking only the tables of new extensions is not migrated). The
    // package itself keeps the earlier form until the working copy is saved.
    bool workingCopyWasMigrated() const;
    void setWorkingDocumentURL(const QUrl& url);
    QUrl workingDirectoryURL() const;
    void setWorkingDirectoryURL(const QUrl& url);
    // The document. File access is serialised by package locks; the presenter is only kept.
    std::shared_ptr<void> filePresenter() const { return m_filePresenter.lock(); }
    void setFilePresenter(const std::weak_ptr<void>& presenter) { m_filePresenter = presenter; }
    std::shared_ptr<orv::PersistentStoreCoordinator> persistentStoreCoordinator() const;
    std::shared_ptr<orv::PersistentStore> persistentStore() const;
    QVariantMap persistentStoreOptions() const;
    void setPersistentStoreOptions(const QVariantMap& options);
    QVariantMap dataStoreAttributeDefaults() const;
    void setDataStoreAttributeDefaults(const QVariantMap& defaults);
    // Values other parts of the model keep with the store for its life, under a key (the
    // category descriptor lookup); nil when none. Any thread.
    QVariant attachedValue(const QString& key) const;
    void setAttachedValue(const QString& key, const QVariant& value);

    // ---- Extensions and model ----
    QHash<QString, ORVCAccountingDataStoreExtensionRef> dataStoreExtensions() const;
    QList<ORVCAccountingDataStoreExtensionRef> orderedDataStoreExtensions() const;
    // Replaces an extension of the same identifier, records its version in the defaults and
    // drops the cached attributes.
    void addDataStoreExtension(const ORVCAccountingDataStoreExtensionRef& extension);
    // The merge of every extension's model (extensions without one are skipped). Built once and
    // then handed out as the same immutable model to every step of an open and to the engine, until
    // an extension is added or one's model resource (bundle, file name) changes. A model that
    // cannot be built is not kept: the next call tries again and reports its error.
    [[nodiscard]] orv::ManagedObjectModelRef managedObjectModel(orv::Error* error = nullptr) const;
    // Starts building that model on a thread of its own, so that what an open does before it needs
    // the model (configuring, the validating unlock) runs meanwhile: managedObjectModel() then
    // waits for this build instead of making one of its own. Nothing happens when it is built.
    void prepareManagedObjectModel() const;

    // ---- Configuration and object store ----
    [[nodiscard]] bool configureWithURL(const QUrl& url, const QUrl& workingDirectory, const QVariantMap& options,
                                        orv::Error* error = nullptr);
    // Closes the object store; with deleteWorkingCopy also deletes the working copy package.
    void resetConfiguration(bool deleteWorkingCopy);
    void discardConfiguration();
    void tearDownConfiguration();
    bool updateConfigurationWithURL(const QUrl& url);
    [[nodiscard]] bool openPersistentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                           orv::Error* error = nullptr);
    void closePersistentStore();
    // The document's unique id: from the open store's metadata, else from the store file of the
    // working copy or the document; empty when not configured or not found.
    QString uniqueID() const;

    // Compatibility of a database with the current extensions: NO without an error means that
    // it needs a migration; NO with an error that it cannot be read.
    [[nodiscard]] bool isCompatibleWithDatabaseAtURL(const QUrl& databaseURL, const QVariantMap& sourceAttributes,
                                                     orv::Error* error = nullptr) const;
    // The merge of the models archived in the package's "StoreContent" folder.
    static orv::ManagedObjectModelRef archivedManagedObjectModelForPackageAtURL(const QUrl& packageURL);

    // ---- Extensions new to a document ----
    // Whether the package's database lacks only the tables of extensions it holds no data of:
    // every version its attributes record is that of a registered extension and unchanged,
    // every entity it has is unchanged, and the entities it lacks go into tables of their own.
    // Such a database takes the extensions in place instead of being migrated.
    bool canAddNewExtensionsToPackageAtURL(const QUrl& packageURL) const;
    // Adds those tables to the package's database in one transaction and records the current
    // version of every extension in its attributes; rows already there are not touched. On
    // failure the package is left as it was and the error comes back.
    [[nodiscard]] bool addNewExtensionsToPackageAtURL(const QUrl& packageURL, orv::Error* error = nullptr);

    // ---- Migration between extension versions ----
    // One mapping from the extensions' own mappings (an extension new to the document may have
    // none: code 4 and no stored version), plus removals of source entities no extension claims.
    // customPolicy, when given, tells whether any entity mapping uses a migration policy.
    [[nodiscard]] static std::shared_ptr<orv::MappingModel>
    mappingModelForSourceModel(const orv::ManagedObjectModel& sourceModel, const QVariantMap& sourceAttributes,
                               const QUrl& sourceDatabaseURL, const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                               bool* customPolicy, orv::Error* error = nullptr);
    // Migrates the database into the destination (swapping an existing one whole), archives the
    // current models beside it and runs every extension's fix-ups on the result.
    [[nodiscard]] static bool migrateDatabaseAtURL(const QUrl& sourceURL, const QUrl& destinationURL,
                                                   const orv::ManagedObjectModelRef& sourceModel, const QVariantMap& sourceAttributes,
                                                   const orv::ManagedObjectModelRef& destinationModel,
                                                   const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                   orv::Error* error = nullptr);
    // Migrates the document's own database: onto itself for an in-place document, else into the
    // working copy. Needs an unlocked store with no object store open.
    [[nodiscard]] bool migrateDataStore(orv::Error* error = nullptr);
    // ---- Migration in several passes, driven from outside ----
    // Asked before each pass (numbered from 0) for its mapping; no mapping ends the passes.
    using MigrationPassMapping = std::function<std::shared_ptr<const orv::MappingModel>(
        orv::MigrationManager& manager, const QList<ORVCAccountingDataStoreExtensionRef>& extensions, int pass, bool* customPolicy,
        bool* cancel, orv::Error* error)>;
    // The running migration of migrateDataStoreAtURL, or null.
    std::shared_ptr<orv::MigrationManager> migrationManager() const;
    // An accounting context on a new coordinator over the current model; opens the object store.
    [[nodiscard]] std::shared_ptr<ORVCAccountingContext> makeNewMigrationContext(orv::Error* error = nullptr);
    // Migrates the source store into the document (its working copy when there is one) in the
    // passes the mapping block gives. On success the destination holds the current archived
    // models and migrated attributes; on failure the destination package is removed. Every
    // collected migration issue goes to `warnings`; no object store is left open.
    [[nodiscard]] bool migrateDataStoreAtURL(const QUrl& sourceStoreURL, const orv::ManagedObjectModelRef& sourceModel,
                                             const QVariantMap& attributes, const std::shared_ptr<ORVFProgressItem>& progress,
                                             QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                                             const MigrationPassMapping& mapping);
    // Cancels the running migration with the user-cancelled error (any thread).
    void cancelDataStoreMigration();

    // Each extension's fix-ups in turn, each saved (and the context reset) before the next.
    [[nodiscard]] static bool updateEntitiesForExtensions(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                          const QUrl& sourcePackageURL, const QVariantMap& sourceAttributes,
                                                          const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                          orv::Error* error = nullptr);

    // ---- Store attributes ----
    // The cached attributes (loaded over the defaults on first use).
    QVariantMap dataStoreAttributes();
    // nullopt drops the cache.
    void setDataStoreAttributes(const std::optional<QVariantMap>& attributes);
    QVariantMap storedAttributes();
    // nullopt deletes the attributes file.
    [[nodiscard]] bool commitDataStoreAttributes(const std::optional<QVariantMap>& attributes, orv::Error* error = nullptr);
    // True when the candidate, written as a property list and read back, equals the stored value.
    static bool normalizePropertyList(const QVariant& candidate, const QVariant& stored);
    [[nodiscard]] bool migrateAttributes(const QVariantMap& sourceAttributes, const QUrl& attributesURL, orv::Error* error = nullptr);

    // ---- Passcode lock and validation ----
    [[nodiscard]] bool isUnlocked(orv::Error* error = nullptr) const;
    static bool isValidPasscodeForPackageAtURL(const std::optional<QString>& passcode, const QUrl& packageURL);
    QUrl dataStoreLockURL() const;
    bool hasPasscode() const;
    bool isValidPasscode(const std::optional<QString>& passcode) const;
    std::optional<QString> passcodeHint() const;
    void lock();
    [[nodiscard]] bool unlockWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr);
    [[nodiscard]] bool updateWithPasscode(const std::optional<QString>& passcode, const std::optional<QString>& hint,
                                          orv::Error* error = nullptr);
    [[nodiscard]] static bool validateStoreAtURL(const QUrl& databaseURL, orv::Error* error = nullptr);

    // ---- Archived data ----
    std::optional<QByteArray> archivedDataForKey(const QString& key) const;
    static std::optional<QByteArray> archivedDataForKeyInPackageAtURL(const QString& key, const QUrl& packageURL);
    [[nodiscard]] bool archiveData(const QByteArray& data, const QString& key, orv::Error* error = nullptr);
    bool removeArchivedDataForKey(const QString& key);
    void removeAllArchives();

    // ---- Public directories ----
    [[nodiscard]] bool accessDirectoryAtPath(const QString& path, bool create, orv::Error* error, const DirectoryAccessor& accessor);
    [[nodiscard]] bool removeDirectoryAtPath(const QString& path, orv::Error* error = nullptr);
    [[nodiscard]] bool readDirectoryForKey(const QString& name, orv::Error* error, const DirectoryURLAccessor& accessor);
    [[nodiscard]] bool writeDirectoryForKey(const QString& name, orv::Error* error, const DirectoryURLAccessor& accessor);

    // ---- Package copy, save and move ----
    // Which store UUID a copied database carries. The same document keeps it: the source's when
    // opening into the working copy or moving, the destination's (when it has one) when saving,
    // so a save after a save-as keeps the new document's. A document of its own (save-as,
    // save-a-copy) gets a new one, so two documents never share object URIs.
    enum class StoreIdentity {
        KeepSource,
        KeepDestination,
        Renew
    };
    // How an identity copy writes the database: a whole new file (SQLite's online backup), or,
    // for the working copy, which never outlives the process, a file that reads through to the
    // source until written (ORVCDatabaseBackup::readThroughDatabase).
    enum class DatabaseCopy {
        Whole,
        ReadThrough
    };
    // Copies a whole package. Without migrateDatabase the database is an identity copy (rows keep
    // their keys); with it, a migration.
    [[nodiscard]] bool copyDataStoreAtURL(const QUrl& sourceURL, const QUrl& destinationURL, bool overwriteDestination,
                                          bool migrateDatabase, orv::Error* error = nullptr,
                                          StoreIdentity identity = StoreIdentity::KeepSource, DatabaseCopy copy = DatabaseCopy::Whole);
    // A fresh copy of the database with the archived models beside it; over an existing database
    // the copy is made in "Temporary StoreContent" and the folder swapped whole. A non-empty
    // storeUUID replaces the source's store UUID in the copy. A copy that reads through (the open's
    // working copy) comes without the archives: the open writes them while the store opens.
    [[nodiscard]] static bool copyDatabaseAtURL(const QUrl& sourceURL, const QUrl& destinationURL, const orv::ManagedObjectModelRef& model,
                                                const QList<ORVCAccountingDataStoreExtensionRef>& extensions, orv::Error* error = nullptr,
                                                const QString& storeUUID = {}, DatabaseCopy copy = DatabaseCopy::Whole);
    [[nodiscard]] bool save(orv::Error* error = nullptr);
    [[nodiscard]] bool saveAsURL(const QUrl& url, orv::Error* error = nullptr);
    [[nodiscard]] bool saveCopyToURL(const QUrl& url, orv::Error* error = nullptr);
    [[nodiscard]] bool moveToURL(const QUrl& url, bool overwriteDestination, orv::Error* error = nullptr);

private:
    ORVCAccountingDataStore();

    [[nodiscard]] bool runMigrationPasses(orv::MigrationManager& manager, const QUrl& sourceStoreURL, const QUrl& destinationDatabase,
                                          const std::shared_ptr<ORVFProgressItem>& progress, QList<ORVCAccountingMigrationIssue>& warnings,
                                          orv::Error* error, const MigrationPassMapping& mapping);
    [[nodiscard]] static bool migrateIntoDatabase(const QUrl& sourceURL, const QUrl& destinationURL,
                                                  const std::shared_ptr<orv::MigrationManager>& manager,
                                                  const std::shared_ptr<const orv::MappingModel>& mapping,
                                                  const QList<ORVCAccountingDataStoreExtensionRef>& extensions, orv::Error* error);
    // Writes a new database for the destination with `write` (given the file to write), archives
    // the extensions' models beside it and, over an existing database, swaps the folder whole.
    // The archives are synced to disk unless the database is a working copy's (syncArchives false).
    using DatabaseWriter = std::function<bool(const QUrl& target, orv::Error* error)>;
    [[nodiscard]] static bool writeDatabase(const QUrl& destinationURL, const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                            orv::Error* error, const DatabaseWriter& write, bool syncArchives = true);

    // The package in use (working copy or document) copied to the URL, under both package locks.
    [[nodiscard]] bool copyDocumentToURL(const QUrl& url, StoreIdentity identity, orv::Error* error);

    // The working copy when it is on disk, else the document package.
    QUrl packageInUse() const;
    struct OpeningState {
        std::shared_ptr<orv::PersistentStore> store;
        QUrl working;
        bool exists = false;
        bool compatible = true;
        bool migrated = false; // the working copy holds the document's database migrated
    };
    [[nodiscard]] bool openPersistentStoreSteps(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, orv::Error* error);
    [[nodiscard]] bool openDocumentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, OpeningState& state,
                                         orv::Error* error);
    // The document's own database added to the coordinator with the options (its extensions'
    // new tables added first when it is opened in place and writable).
    [[nodiscard]] bool addDocumentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, const QVariantMap& options,
                                        OpeningState& state, orv::Error* error);
    [[nodiscard]] bool openWorkingCopyStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, OpeningState& state,
                                            orv::Error* error);
    [[nodiscard]] bool finishOpening(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                     const std::shared_ptr<orv::PersistentStore>& store, orv::Error* error);
    // A working copy's database reads through to the document until it is removed (also when
    // the store closes and the copy stays for a later open in this process), so the read-through
    // ends only with the copy.
    static void removeWorkingCopy(const QUrl& working);
    static void endWorkingCopyReadThrough(const QUrl& working);
    void removeStoreFromCoordinator(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                    const std::shared_ptr<orv::PersistentStore>& store);
    QVariantMap loadAttributes() const;
    // Where each extension's model comes from, in order: what the merged model is built of.
    QStringList modelSources() const;
    [[nodiscard]] bool attributesFileIsReadable(const QUrl& packageURL, orv::Error* error) const;

    // Held while the object store opens or closes and while the cached attributes load or change.
    mutable std::recursive_mutex m_mutex;
    std::atomic<bool> m_readonly = false;
    std::atomic<bool> m_supportsDataArchiving = true;
    std::atomic<bool> m_usesWorkingDocument = false;
    std::atomic<qint64> m_configuration = 0;
    // Read and changed from any thread for a moment at a time; some change together (a new
    // document or extension drops the cached attributes).
    struct Fields {
        std::optional<QVariantMap> dataStoreAttributes;
        QUrl documentURL;
        QUrl workingDocumentURL;
        QUrl workingDirectoryURL;
        std::shared_ptr<orv::PersistentStoreCoordinator> persistentStoreCoordinator;
        std::shared_ptr<orv::PersistentStore> persistentStore;
        QVariantMap persistentStoreOptions;
        QVariantMap dataStoreAttributeDefaults;
        QHash<QString, ORVCAccountingDataStoreExtensionRef> dataStoreExtensions;
        QList<QString> extensionOrder;
        QVariantMap attachedValues;
        bool workingCopyMigrated = false;
    };
    orv::Guarded<Fields> m_fields;
    // The merged model and the extensions' model resources it was built from, or the build of it
    // under way on a thread of its own.
    struct ModelBuild {
        orv::ManagedObjectModelRef model;
        orv::Error error;
    };
    static ModelBuild buildMergedModel(const QList<ORVCAccountingDataStoreExtensionRef>& extensions);
    struct KeptModel {
        orv::ManagedObjectModelRef model;
        QStringList sources;
        std::shared_future<ModelBuild> building;
    };
    mutable orv::Guarded<KeptModel> m_keptModel;
    // The document database's metadata while the object store opens: the steps that ask for it
    // (whether it needs migrating, whether it only lacks new extensions' tables) share one read
    // of a file the open does not write.
    // The validating unlock's read serves the open that follows it while the file is unchanged
    // (the same file, size and modification time, and the same journals beside it).
    struct OpeningMetadata {
        QString path;
        std::optional<QVariantMap> metadata;
        QString fileState;
    };
    mutable orv::Guarded<OpeningMetadata> m_openingMetadata;
    [[nodiscard]] std::optional<QVariantMap> databaseMetadata(const QString& path, orv::Error* error) const;
    // The document database validated as the unlock validates it (validateStoreAtURL), its
    // metadata kept for the open.
    [[nodiscard]] bool validateDocumentStoreAtURL(const QUrl& databaseURL, orv::Error* error);
    // What tells whether a database changed: its file's and journals' identity, size and time.
    static QString databaseFileState(const QString& path);
    std::weak_ptr<void> m_filePresenter;
    orv::Guarded<std::shared_ptr<orv::MigrationManager>> m_migrationManager;
};
