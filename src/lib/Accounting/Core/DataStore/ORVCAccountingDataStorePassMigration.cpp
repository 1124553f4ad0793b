// Migration in several passes, driven from outside: used to bring documents of older product
// formats into a document of this one.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/KeyValueObserving.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MigrationManager.h"

namespace {

// Compared by address, not by text, to tell this observer's registration from others.
char kProgressContext[] = "ORVDataStoreMigrationProgressContext";
const QString kMigrationProgressKey = QStringLiteral("migrationProgress");

// Hands the manager's progress to the progress item while the passes run.
class ProgressForwarder final : public orv::KeyValueObserver {
public:
    ProgressForwarder(orv::MigrationManager& manager, std::shared_ptr<ORVFProgressItem> item) : m_manager(manager), m_item(std::move(item))
    {
        // Without a progress item nothing is observed, and the destructor tests the same condition
        // so that it removes only what was added. The manager is held by reference and must
        // outlive the forwarder.
        if (m_item)
            m_manager.addObserver(this, kMigrationProgressKey, orv::KeyValueObservingOptionNew, kProgressContext);
    }
    ~ProgressForwarder() override
    {
        if (m_item)
            m_manager.removeObserver(this, kMigrationProgressKey, kProgressContext);
    }
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange& change, void* context) override
    {
        if (context == kProgressContext && m_item)
            m_item->updateValue(change.newValue.toDouble());
    }

private:
    orv::MigrationManager& m_manager;
    std::shared_ptr<ORVFProgressItem> m_item;
};

} // namespace

std::shared_ptr<orv::MigrationManager> ORVCAccountingDataStore::migrationManager() const
{
    return m_migrationManager.get();
}

void ORVCAccountingDataStore::cancelDataStoreMigration()
{
    // The local shared pointer keeps the manager alive during the call, even if the migration ends
    // on another thread and clears the member. With no migration running, nothing happens.
    if (const auto manager = migrationManager())
        manager->cancelMigrationWithError(orvfUserCancelledErrorWithUserInfo());
}

std::shared_ptr<ORVCAccountingContext> ORVCAccountingDataStore::makeNewMigrationContext(orv::Error* error)
{
    const auto model = managedObjectModel(error);
    if (!model)
        return nullptr;
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    // The context gets a coordinator of its own to which no store is added here, separate from the
    // one the data store is opened with.
    context->setPersistentStoreCoordinator(orv::PersistentStoreCoordinator::create(model));
    context->setMergePolicy(orv::MergePolicy::Overwrite);
    return makeNewAccountingContextForManagedObjectContext(shared_from_this(), context, error);
}

bool ORVCAccountingDataStore::migrateDataStoreAtURL(const QUrl& sourceStoreURL, const orv::ManagedObjectModelRef& sourceModel,
                                                    const QVariantMap& attributes, const std::shared_ptr<ORVFProgressItem>& progress,
                                                    QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                                                    const MigrationPassMapping& mapping)
{
    // Refuses to run beside an open store or another migration. This returns false with no error
    // and leaves the caller's warnings as they were, whereas a missing model or mapping clears
    // them.
    if (persistentStore() || migrationManager())
        return false;
    if (!sourceModel || !mapping) {
        if (warnings)
            warnings->clear();
        return false;
    }
    const QUrl destination = workingDocumentURL().isEmpty() ? documentURL() : workingDocumentURL();
    const QUrl database = databaseURLForPackageAtURL(destination);
    if (!ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, error))
        return false;
    const auto model = managedObjectModel(error);
    if (!model)
        return false;
    const auto manager = orv::MigrationManager::create(sourceModel, model);
    // From here until it is cleared below, cancelDataStoreMigration() can reach the manager, and a
    // second migration is turned away.
    m_migrationManager.set(manager);

    QList<ORVCAccountingMigrationIssue> collected;
    orv::Error failure;
    bool result = runMigrationPasses(*manager, sourceStoreURL, database, progress, collected, &failure, mapping);
    // The archives are written only after every pass has succeeded, and the attributes after the
    // archives; the first failure skips all that follows.
    for (const auto& extension : orderedDataStoreExtensions()) {
        if (!result)
            break;
        result = extension->archiveModelToBaseURL(orvcParentURL(database), &failure);
    }
    if (result)
        result = migrateAttributes(attributes, dataStoreAttributesURLForPackageAtURL(destination), &failure);
    // A failure at any of these steps removes the destination package as a whole, not just its
    // database.
    if (!result)
        ORVCPackageFiles::removeLeftover(orvcPath(destination));
    m_migrationManager.set(nullptr);
    // The warnings are handed over after a failure too, so the caller can see what was collected
    // up to then.
    if (warnings)
        *warnings = collected;
    if (!result && !failure.isNull())
        setError(error, failure);
    return result;
}

bool ORVCAccountingDataStore::runMigrationPasses(orv::MigrationManager& manager, const QUrl& sourceStoreURL,
                                                 const QUrl& destinationDatabase, const std::shared_ptr<ORVFProgressItem>& progress,
                                                 QList<ORVCAccountingMigrationIssue>& warnings, orv::Error* error,
                                                 const MigrationPassMapping& mapping)
{
    ProgressForwarder forwarder(manager, progress);
    if (progress)
        progress->updateValue(0, 0, 1);
    const QList<ORVCAccountingDataStoreExtensionRef> extensions = orderedDataStoreExtensions();
    bool result = false;
    // The mapping function decides how many passes there are. If it gives mappings for passes 0
    // and 1 and none for pass 2, two migrations run and the result is that of pass 1. None for
    // pass 0 gives false without an error.
    for (int pass = 0;; ++pass) {
        bool customPolicy = false;
        bool cancel = false;
        orv::Error passError;
        const auto passMapping = mapping(manager, extensions, pass, &customPolicy, &cancel, &passError);
        // A cancel replaces whatever error the mapping function reported, so the caller sees a
        // user cancellation.
        if (cancel)
            passError = orvfUserCancelledErrorWithUserInfo();
        if (!passError.isNull()) {
            result = setError(error, passError);
            break;
        }
        if (!passMapping)
            break;
        // The manager serves all passes, so its issues are emptied before each one. With 2 issues
        // in pass 0 and 1 in pass 1 the total is 3; without this, pass 1 would append the first 2
        // again and make it 5.
        migrationIssues(manager)->clear();
        if (const auto destinationContext = destinationAccountingContext(manager)) {
            const auto context = destinationContext->managedObjectContext();
            // Drops the objects of the previous pass so that they do not carry over into the next.
            // It goes through performAndWait() because the context has a private queue.
            context->performAndWait([&] { context->reset(); });
        }
        manager.setUsesStoreSpecificMigrationManager(!customPolicy);
        result = manager.migrateStoreFromURL(sourceStoreURL, orv::NSSQLiteStoreType, {}, passMapping, destinationDatabase,
                                             orv::NSSQLiteStoreType, {}, error);
        // Sets the item to where the manager stands at the end of the pass, whether it succeeded
        // or failed.
        if (progress)
            progress->updateValue(manager.migrationProgress());
        // Comes before the test of the result, so the issues of a failed pass are kept as well.
        warnings.append(*migrationIssues(manager));
        if (!result)
            break;
        // Made after the first pass that succeeds and then reused, being reset at the start of
        // each later pass. Unless the manager already had a context, pass 0 runs without one.
        if (!destinationAccountingContext(manager)) {
            const auto context = makeNewMigrationContext(error);
            if (!context) {
                result = false;
                break;
            }
            setDestinationAccountingContext(manager, context);
        }
    }
    // Every way out of the loop leads here, so the manager does not keep the context after a
    // failure or a cancel either.
    setDestinationAccountingContext(manager, nullptr);
    resetConfiguration(false);
    return result;
}
