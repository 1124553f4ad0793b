/*
 * Configures a data store for a package on disk, merges the models of its extensions and closes
 * the persistent store again. configureWithURL records the URLs and options and derives the
 * configuration state from the package's attributes and lock files; tearDownConfiguration undoes
 * all of that and deletes the working copy. The merged model is kept apart from the configuration,
 * under a key made from the extensions, and survives a teardown. Extensions are held in a hash
 * plus an order list, and the order list decides how models are merged.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "Accounting/Core/DataStore/ORVCPackageRecovery.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <future>
#include <optional>
#include <thread>
#include <vector>

std::shared_ptr<ORVCAccountingDataStore> ORVCAccountingDataStore::create(const ORVCAccountingDataStoreExtensionRef& coreExtension)
{
    std::shared_ptr<ORVCAccountingDataStore> store(new ORVCAccountingDataStore());
    // Added after construction because addDataStoreExtension hands out weak_from_this, which is
    // still empty while the constructor runs.
    if (coreExtension)
        store->addDataStoreExtension(coreExtension);
    return store;
}

ORVCAccountingDataStore::ORVCAccountingDataStore() = default;

ORVCAccountingDataStore::~ORVCAccountingDataStore()
{
    // A model still being built on its own thread is waited for: it reads the extensions.
    if (const auto building = m_keptModel.get().building; building.valid())
        building.wait();
    // Called instead of discardConfiguration, which would post a notification carrying an object
    // that is being destroyed.
    tearDownConfiguration();
    for (const auto& extension : dataStoreExtensions())
        extension->setDataStore({});
}

// ---- Package layout ----

QUrl ORVCAccountingDataStore::databaseURLForPackageAtURL(const QUrl& packageURL)
{
    return orvcChildURL(orvcChildURL(packageURL, ORVCAccountingDatabaseDirectoryName), QStringLiteral("core.sql"));
}

QUrl ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(const QUrl& packageURL)
{
    return orvcChildURL(packageURL, QStringLiteral("StoreLock"));
}

QUrl ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(const QUrl& packageURL)
{
    return orvcChildURL(packageURL, QStringLiteral("StoreAttributes.plist"));
}

QUrl ORVCAccountingDataStore::archivesURLForPackageAtURL(const QUrl& packageURL)
{
    return orvcChildURL(packageURL, QStringLiteral("archives"));
}

QUrl ORVCAccountingDataStore::dataURLForPackageAtURL(const QUrl& packageURL)
{
    return orvcChildURL(packageURL, QStringLiteral("public"));
}

QUrl ORVCAccountingDataStore::makeUniqueWorkingURLInDirectoryAtURL(const QUrl& directoryURL)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return orvcChildURL(directoryURL, name + QStringLiteral(".datastore"));
}

// An empty URL gives an invalid value and leaves the error untouched, so callers can't rely on the
// error alone to tell that nothing was read.
QVariant ORVCAccountingDataStore::readPropertyListAtURL(const QUrl& url, orv::Error* error)
{
    if (url.isEmpty())
        return {};
    QVariant result;
    ORVCPackageLock::performWithPaths({orvcPath(url)}, [&] { result = ORVCPackageFiles::readPropertyList(orvcPath(url), error); });
    return result;
}

bool ORVCAccountingDataStore::writePropertyList(const QVariant& propertyList, const QUrl& url, orv::Error* error)
{
    if (url.isEmpty())
        return false;
    bool written = false;
    ORVCPackageLock::performWithPaths({orvcPath(url)}, [&] {
        // An invalid property list means the file is to go: it is removed under the same path lock
        // that a write would take.
        written = propertyList.isValid() ? orv::PropertyList::writeToFile(propertyList, orvcPath(url), orv::PropertyListFormat::Xml, error)
                                         : ORVCPackageFiles::removeItem(orvcPath(url), error);
    });
    return written;
}

// ---- Fields ----

QUrl ORVCAccountingDataStore::documentURL() const
{
    return m_fields.get(&Fields::documentURL);
}

void ORVCAccountingDataStore::setDocumentURL(const QUrl& url)
{
    m_fields.with([&](Fields& fields) {
        // Setting the same URL again keeps the cached attributes. A different URL drops them,
        // since they were cached for the previous package.
        if (url == fields.documentURL)
            return;
        fields.documentURL = url;
        fields.dataStoreAttributes.reset();
    });
}

QUrl ORVCAccountingDataStore::workingDocumentURL() const
{
    return m_fields.get(&Fields::workingDocumentURL);
}

void ORVCAccountingDataStore::setWorkingDocumentURL(const QUrl& url)
{
    m_fields.set(&Fields::workingDocumentURL, url);
}

QUrl ORVCAccountingDataStore::workingDirectoryURL() const
{
    return m_fields.get(&Fields::workingDirectoryURL);
}

void ORVCAccountingDataStore::setWorkingDirectoryURL(const QUrl& url)
{
    m_fields.set(&Fields::workingDirectoryURL, url);
}

std::shared_ptr<orv::PersistentStoreCoordinator> ORVCAccountingDataStore::persistentStoreCoordinator() const
{
    return m_fields.get(&Fields::persistentStoreCoordinator);
}

std::shared_ptr<orv::PersistentStore> ORVCAccountingDataStore::persistentStore() const
{
    return m_fields.get(&Fields::persistentStore);
}

QVariantMap ORVCAccountingDataStore::persistentStoreOptions() const
{
    return m_fields.get(&Fields::persistentStoreOptions);
}

void ORVCAccountingDataStore::setPersistentStoreOptions(const QVariantMap& options)
{
    m_fields.set(&Fields::persistentStoreOptions, options);
}

QVariant ORVCAccountingDataStore::attachedValue(const QString& key) const
{
    return m_fields.get(&Fields::attachedValues).value(key);
}

void ORVCAccountingDataStore::setAttachedValue(const QString& key, const QVariant& value)
{
    m_fields.with([&](Fields& fields) { fields.attachedValues.insert(key, value); });
}

QVariantMap ORVCAccountingDataStore::dataStoreAttributeDefaults() const
{
    return m_fields.get(&Fields::dataStoreAttributeDefaults);
}

void ORVCAccountingDataStore::setDataStoreAttributeDefaults(const QVariantMap& defaults)
{
    m_fields.set(&Fields::dataStoreAttributeDefaults, defaults);
}

QUrl ORVCAccountingDataStore::packageInUse() const
{
    const QUrl working = workingDocumentURL();
    // A working URL is assigned at configuration, before a copy has to exist there, so it counts
    // just when something is found on disk; until then the document itself is in use.
    if (!working.isEmpty() && ORVCPackageFiles::isReachable(orvcPath(working)))
        return working;
    return documentURL();
}

// ---- Extensions and model ----

QHash<QString, ORVCAccountingDataStoreExtensionRef> ORVCAccountingDataStore::dataStoreExtensions() const
{
    return m_fields.get(&Fields::dataStoreExtensions);
}

// Answers the extensions in the order their identifiers were first added. The hash has no stable
// order, and both the model key and the merge need one.
QList<ORVCAccountingDataStoreExtensionRef> ORVCAccountingDataStore::orderedDataStoreExtensions() const
{
    return m_fields.with([](const Fields& fields) {
        QList<ORVCAccountingDataStoreExtensionRef> result;
        for (const QString& identifier : fields.extensionOrder)
            result.append(fields.dataStoreExtensions.value(identifier));
        return result;
    });
}

void ORVCAccountingDataStore::addDataStoreExtension(const ORVCAccountingDataStoreExtensionRef& extension)
{
    if (!extension)
        return;
    const QString identifier = extension->extensionIdentifier();
    const auto version = extension->extensionVersion();
    extension->setDataStore(weak_from_this());
    m_fields.with([&](Fields& fields) {
        // Adding an identifier again replaces the extension but keeps its place: after A, B and a
        // new A, the order is still A, B.
        if (!fields.dataStoreExtensions.contains(identifier))
            fields.extensionOrder.append(identifier);
        fields.dataStoreExtensions.insert(identifier, extension);
        // toMap gives a copy, so the edited versions are inserted back below. An extension without
        // a version also removes the one its predecessor left under that identifier.
        QVariantMap versions = fields.dataStoreAttributeDefaults.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap();
        if (version)
            versions.insert(identifier, *version);
        else
            versions.remove(identifier);
        fields.dataStoreAttributeDefaults.insert(ORVCAccountingDataStoreAttributeExtensionVersionsKey, versions);
        // The cached attributes were made with the old defaults, so they have to be made again.
        fields.dataStoreAttributes.reset();
    });
}

// The key of the kept model: one string per extension, in order, joining identifier, bundle path
// and model file name with newlines. A different set, order or file makes the kept model stale;
// replacing an extension by one with the same three values does not.
QStringList ORVCAccountingDataStore::modelSources() const
{
    QStringList sources;
    for (const auto& extension : orderedDataStoreExtensions())
        sources.append(extension->extensionIdentifier() + QLatin1Char('\n') + extension->bundlePath() + QLatin1Char('\n')
                       + extension->modelFileName());
    return sources;
}

ORVCAccountingDataStore::ModelBuild ORVCAccountingDataStore::buildMergedModel(const QList<ORVCAccountingDataStoreExtensionRef>& extensions)
{
    // Each extension's model is read and finished on a thread of its own (reading them is nearly
    // all of the build an open waits for); all are waited for before the merge.
    struct ExtensionModel {
        orv::ManagedObjectModelRef model;
        orv::Error failure;
    };
    std::vector<std::future<ExtensionModel>> reads;
    reads.reserve(size_t(extensions.size()));
    for (const auto& extension : extensions)
        // Where no thread can be started, the read runs when it is waited for (this policy's fallback).
        reads.push_back(std::async(std::launch::async | std::launch::deferred, [extension] {
            ExtensionModel read;
            read.model = extension->managedObjectModel(&read.failure);
            return read;
        }));
    QList<orv::ManagedObjectModelRef> models;
    std::optional<orv::Error> failure;
    // Results are collected in the order of the extensions, not in the order the reads finish, so
    // the merge order and the failure reported stay the same from run to run.
    for (auto& pending : reads) {
        // Extensions without a model are skipped; the first whose model does not load fails the whole.
        ExtensionModel read = pending.get();
        if (read.model)
            models.append(read.model);
        else if (read.failure.code() != 0 && !failure)
            failure = read.failure;
    }
    if (failure)
        return {nullptr, *failure};
    ModelBuild build;
    build.model = orv::ManagedObjectModel::merged(models, &build.error);
    return build;
}

// Answers the kept model if its sources still match, else waits for a build started by
// prepareManagedObjectModel, else builds it on the calling thread. The key is taken first and
// checked again before anything is stored.
orv::ManagedObjectModelRef ORVCAccountingDataStore::managedObjectModel(orv::Error* error) const
{
    const QStringList sources = modelSources();
    orv::ManagedObjectModelRef kept;
    std::shared_future<ModelBuild> building;
    m_keptModel.with([&](const KeptModel& held) {
        if (held.sources == sources) {
            kept = held.model;
            building = held.building;
        }
    });
    if (kept)
        return kept;
    // Waiting or building happens outside m_keptModel.with, because it can take long and other
    // callers need the kept state meanwhile.
    const ModelBuild build = building.valid() ? building.get() : buildMergedModel(orderedDataStoreExtensions());
    // Two threads asking at once may both build it; the first kept is the one every caller gets,
    // unless the extensions changed meanwhile. A failed build is not kept: the next call tries again.
    return m_keptModel.with([&](KeptModel& held) -> orv::ManagedObjectModelRef {
        if (held.sources == sources && held.model)
            return held.model;
        if (!build.model) {
            if (held.sources == sources)
                held.building = {};
            setError(error, build.error);
            return nullptr;
        }
        held = {build.model, sources, {}};
        return build.model;
    });
}

// Starts the build ahead of the first managedObjectModel call and returns at once. A failure isn't
// reported here; it reaches the caller that later asks for the model.
void ORVCAccountingDataStore::prepareManagedObjectModel() const
{
    const QStringList sources = modelSources();
    // The task owns a copy of the extension list and doesn't capture this, so the detached thread
    // never touches the data store itself.
    std::packaged_task<ModelBuild()> task([extensions = orderedDataStoreExtensions()] { return buildMergedModel(extensions); });
    const std::shared_future<ModelBuild> building = task.get_future().share();
    const bool start = m_keptModel.with([&](KeptModel& held) {
        // A model already kept or under construction for the same sources is enough; the task made
        // above is then dropped without having run.
        if (held.sources == sources && (held.model || held.building.valid()))
            return false;
        // The future is stored before the thread starts, so a managedObjectModel call arriving in
        // between waits for this build instead of making a second one.
        held = {nullptr, sources, building};
        return true;
    });
    if (start)
        std::thread(std::move(task)).detach();
}

// ---- Configuration ----

bool ORVCAccountingDataStore::attributesFileIsReadable(const QUrl& packageURL, orv::Error* error) const
{
    orv::Error failure;
    if (!readPropertyListAtURL(dataStoreAttributesURLForPackageAtURL(packageURL), &failure).isValid())
        return setError(error, failure);
    return true;
}

// Sets the state the package is found in: Unlocked when there is no package or no attributes file
// yet, Locked when the lock file can be read, NeedsValidation when the lock file doesn't exist.
// Any other read failure discards the configuration and answers false with the error.
bool ORVCAccountingDataStore::configureWithURL(const QUrl& url, const QUrl& workingDirectory, const QVariantMap& options, orv::Error* error)
{
    const bool readOnly = options.value(orv::NSReadOnlyPersistentStoreOption).toBool();
    // Comes before any look at the package, since recovery may change which files the checks below
    // find.
    ORVCPackageRecovery::recoverAndTidy(orvcPath(url));
    setDocumentURL(url);
    {
        // Each process gets a folder of its own: with working directory /w and process id 4711,
        // the copy is named /w/4711/<UUID>.datastore.
        const QUrl workingDirectoryURL =
            workingDirectory.isEmpty() ? QUrl() : orvcChildURL(workingDirectory, QString::number(QCoreApplication::applicationPid()));
        m_fields.with([&](Fields& fields) {
            fields.workingDirectoryURL = workingDirectoryURL;
            fields.persistentStoreOptions = options;
        });
    }
    m_readonly = readOnly;
    m_configuration = ORVCAccountingDataStoreConfigurationUnlocked;
    // A read-only store is never changed, so it needs no copy and works on the document directly.
    m_usesWorkingDocument = !readOnly && !workingDirectory.isEmpty();
    if (m_usesWorkingDocument)
        setWorkingDocumentURL(makeUniqueWorkingURLInDirectoryAtURL(workingDirectoryURL()));

    if (url.isEmpty() || !ORVCPackageFiles::isReachable(orvcPath(url))
        || !ORVCPackageFiles::isReachable(orvcPath(dataStoreAttributesURLForPackageAtURL(url))))
        return true;

    orv::Error failure;
    if (attributesFileIsReadable(url, &failure)) {
        orv::Error lockFailure;
        if (readPropertyListAtURL(dataStoreLockURLForPackageAtURL(url), &lockFailure).isValid()) {
            m_configuration = ORVCAccountingDataStoreConfigurationLocked;
            return true;
        }
        // Just a missing lock file means that validation is needed. A lock file that exists but
        // can't be read says nothing certain about the package, so it is treated as a failure.
        if (lockFailure.is(orv::NSCocoaErrorDomain, orv::NSFileReadNoSuchFileError)) {
            m_configuration = ORVCAccountingDataStoreConfigurationNeedsValidation;
            return true;
        }
        failure = lockFailure;
    }
    discardConfiguration();
    return setError(error, failure);
}

// Closes the store but keeps the URLs, options and state, so the same configuration can be used
// again. The close comes first because the working copy holds the open database.
void ORVCAccountingDataStore::resetConfiguration(bool deleteWorkingCopy)
{
    closePersistentStore();
    if (deleteWorkingCopy)
        removeWorkingCopy(workingDocumentURL());
}

void ORVCAccountingDataStore::discardConfiguration()
{
    // Read before the teardown, which clears the store; observers are told just when an open store
    // went away.
    const bool hadStore = persistentStore() != nullptr;
    tearDownConfiguration();
    if (hadStore)
        orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVCAccountingDataStoreConfigurationDidChangeNotification, this));
}

// The order matters: the store is closed before its files are deleted, and the fields are cleared
// last because the working copy's path is read from them.
void ORVCAccountingDataStore::tearDownConfiguration()
{
    closePersistentStore();
    const QUrl working = workingDocumentURL();
    if (!working.isEmpty()) {
        ORVCPackageLock::performWithPaths({orvcPath(working)}, [&] {
            endWorkingCopyReadThrough(working);
            if (ORVCPackageFiles::removeItem(orvcPath(working))) {
                // The per-process folder goes too once nothing else is in it.
                QDir().rmdir(orvcPath(orvcParentURL(working)));
            }
        });
    }
    {
        m_fields.with([](Fields& fields) {
            fields.persistentStoreOptions.clear();
            fields.workingDirectoryURL.clear();
            fields.workingDocumentURL.clear();
            fields.documentURL.clear();
            fields.dataStoreAttributes.reset();
        });
    }
    m_readonly = false;
    m_usesWorkingDocument = false;
    m_configuration = ORVCAccountingDataStoreConfigurationNone;
}

// Follows a package that has moved. It needs an existing configuration, and the document URL
// changes only if the open store could be pointed at the new place.
bool ORVCAccountingDataStore::updateConfigurationWithURL(const QUrl& url)
{
    if (m_configuration == ORVCAccountingDataStoreConfigurationNone)
        return false;
    const QUrl current = documentURL();
    // Compared as cleaned paths, so /a/Books/ and /a/Books count as the same package.
    if (QDir::cleanPath(orvcPath(url)) == QDir::cleanPath(orvcPath(current)))
        return true;
    bool result = true;
    const auto store = persistentStore();
    const auto coordinator = persistentStoreCoordinator();
    // A store on a working copy is unaffected by the document's move. One opened on the document
    // is redirected if the database is found at the new URL, and otherwise closed; the new URL is
    // taken in that case too.
    if (store && !usesWorkingDocument()) {
        const QUrl database = databaseURLForPackageAtURL(url);
        if (ORVCPackageFiles::isReachable(orvcPath(database)))
            coordinator->performBlockAndWait([&] { result = coordinator->setURL(database, store); });
        else
            closePersistentStore();
    }
    if (result)
        setDocumentURL(url);
    return result;
}

// Locked, NeedsValidation and None all answer false with the same error.
bool ORVCAccountingDataStore::isUnlocked(orv::Error* error) const
{
    if (m_configuration == ORVCAccountingDataStoreConfigurationUnlocked)
        return true;
    return setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVAccountModelErrorDataStoreNotUnlocked));
}

void ORVCAccountingDataStore::closePersistentStore()
{
    // Held across reading, removing and clearing, so that a second caller finds no store and
    // returns instead of removing it twice.
    std::lock_guard guard(m_mutex);
    const auto store = persistentStore();
    if (!store)
        return;
    const auto coordinator = persistentStoreCoordinator();
    removeStoreFromCoordinator(coordinator, store);
    // Cleared even if the coordinator refused to let the store go; that failure is logged by
    // removeStoreFromCoordinator and goes no further.
    m_fields.with([](Fields& fields) {
        fields.persistentStore.reset();
        fields.persistentStoreCoordinator.reset();
    });
}

void ORVCAccountingDataStore::removeStoreFromCoordinator(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                         const std::shared_ptr<orv::PersistentStore>& store)
{
    if (coordinator && store)
        coordinator->performBlockAndWait([&] {
            // Closing down: nothing to do about a store that would not leave but log it.
            orv::Error failure;
            if (!coordinator->removePersistentStore(store, &failure))
                ORVFLog("Could not remove the store %1: %2", orvcPath(store->url()), failure.debugDescription());
        });
}

// An open store answers through its coordinator. Without one, the id is read from the metadata of
// the database file, without adding a store to a coordinator.
QString ORVCAccountingDataStore::uniqueID() const
{
    if (m_configuration == ORVCAccountingDataStoreConfigurationNone)
        return {};
    const auto store = persistentStore();
    if (const auto coordinator = persistentStoreCoordinator(); store && coordinator)
        return coordinator->metadataForPersistentStore(store).value(ORVCAccountingDataStoreUniqueIDKey).toString();
    // The working copy is asked first. The first package with a database decides: if its metadata
    // can't be read, the answer is a null string and the document isn't tried.
    for (const QUrl& package : {workingDocumentURL(), documentURL()}) {
        const QUrl database = databaseURLForPackageAtURL(package);
        if (package.isEmpty() || !ORVCPackageFiles::isReachable(orvcPath(database)))
            continue;
        const auto metadata = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, database, {});
        return metadata ? metadata->value(ORVCAccountingDataStoreUniqueIDKey).toString() : QString();
    }
    return {};
}
