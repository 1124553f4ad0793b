/*
 * Checks how a store notices that a package was written by other extension versions and brings its
 * database up to date. Most cases start from an old document built here with a version 1 ledger
 * and a memo extension, then open it with a store that has a newer ledger and no memo. The path
 * runs through configuring, unlocking, and either opening the store or calling migrateDataStore,
 * and ends in the entries, attributes and files left behind. Entity policies are found by name in
 * a registry shared by the tests, so a registration made in one can affect another.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/migration/EntityMigrationPolicy.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MigrationManager.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

using datastoretest::kVersions;

// Entries written by version 1 of the ledger get their names in capitals on the way up.
class CapitalisingEntryPolicy : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override
    {
        // The base class goes first because it creates the destination instances that the loop
        // below looks up through the manager. Its failure is passed on before anything is renamed.
        if (!EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error))
            return false;
        // The name is read from the source entry and written in capitals to each of its
        // destinations, so rent arrives as RENT. The source stays unchanged.
        for (const auto& destination : manager.destinationInstancesForSourceInstance(source))
            destination->setValueForKey(source->valueForKey(QStringLiteral("pName")).toString().toUpper(), QStringLiteral("pName"));
        return true;
    }
};

// The ledger as version 1 shipped it.
std::shared_ptr<TestExtension> makeOldLedgerExtension()
{
    // The id and the store file are the same as those of RecordingExtension, so a store sees this
    // as an earlier version of one extension; the model name, bundle and version number are what
    // differ.
    auto extension =
        std::make_shared<TestExtension>(QStringLiteral("LedgerExtensionId"), QStringLiteral("LedgerV1"), QStringLiteral("core.sql"), 1);
    extension->setBundlePath(orvtest::fixturePath(QStringLiteral("datastore/bundle-v1")));
    return extension;
}

std::shared_ptr<TestExtension> makeMemoExtension()
{
    // The id of this extension ends up among the versions of the old document. A store without it
    // must then migrate and drop the Memo entity with its data.
    auto extension =
        std::make_shared<TestExtension>(QStringLiteral("MemoExtensionId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1);
    extension->setBundlePath(orvtest::fixturePath(QStringLiteral("datastore/bundle-v1")));
    return extension;
}

// Fix-ups that remember what they were given and fill missing creation information.
class RecordingExtension : public TestExtension {
public:
    // The id must stay that of the old ledger: recorded versions are kept by extension id, and
    // under another id version 1 would not be found as the previous one.
    RecordingExtension() : TestExtension(QStringLiteral("LedgerExtensionId"), QStringLiteral("Ledger"), QStringLiteral("core.sql"), 3) {}
    bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context, const QUrl& sourcePackageURL,
                                              std::optional<qint64> previousVersion, orv::Error* error) override
    {
        // The arguments are recorded before the update runs, so a call that fails is still
        // counted.
        calls.append({sourcePackageURL, previousVersion});
        return updateEntitiesForName(QStringLiteral("Entry"), context, error);
    }
    // Holds one pair per call: the package the data came from and the version recorded for this
    // extension, or no value if there was none.
    QList<std::pair<QUrl, std::optional<qint64>>> calls;
};

// A document written by the old ledger and the memo extension, which the program no longer has.
QString makeOldDocument(const QTemporaryDir& folder)
{
    // The checks in this function are EXPECTs because it returns a value, and a fatal ASSERT needs
    // a function returning void. A failed step is therefore reported while the rest still runs.
    const QString package = folder.filePath(QStringLiteral("Old.tallora"));
    auto store = ORVCAccountingDataStore::create(makeOldLedgerExtension());
    store->addDataStoreExtension(makeMemoExtension());
    // The empty first URL means there is no document yet: the store starts a new one in the
    // working folder w-old.
    EXPECT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("w-old"))), {}));
    auto coordinator = makeCoordinator(*store);
    EXPECT_TRUE(store->openPersistentStore(coordinator));
    auto context = makeContext(coordinator);
    EXPECT_TRUE(insertEntries(context, {QStringLiteral("rent"), QStringLiteral("salary")}));
    context->performAndWait([&] {
        auto memo = context->insertNewObject(QStringLiteral("Memo"));
        memo->setValueForKey(QStringLiteral("dropped with its extension"), QStringLiteral("pText"));
        EXPECT_TRUE(context->save());
    });
    // The id is stored under its deprecated key, as the input for the tests that check what
    // migration does with that key. The versions are the old store's own, so ledger is recorded as
    // 1 and the memo extension is listed.
    EXPECT_TRUE(store->commitDataStoreAttributes(QVariantMap{{kVersions, store->dataStoreAttributeDefaults().value(kVersions)},
                                                             {ORVCAccountingDeprecatedDataStoreUniqueIdKey, QStringLiteral("OLD-ID")}}));
    // The package is written from the working copy, so it has to be saved before the configuration
    // is discarded.
    EXPECT_TRUE(store->saveAsURL(urlOf(package)));
    store->discardConfiguration();
    return package;
}

} // namespace

TEST(ORVCAccountingDataStoreMigration, ADatabaseOfTheCurrentVersionsIsCompatible)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("w"))), {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("x")}));
    const QUrl database = ORVCAccountingDataStore::databaseURLForPackageAtURL(store->workingDocumentURL());
    // These are the versions of the store's own extensions, so on this map the database must count
    // as compatible.
    const QVariantMap current{{kVersions, store->dataStoreAttributeDefaults().value(kVersions)}};
    EXPECT_TRUE(store->isCompatibleWithDatabaseAtURL(database, current));
    QVariantMap extra = current;
    QVariantMap versions = current.value(kVersions).toMap();
    // The database stays the same and one more id is added to the versions, so the recorded
    // versions alone decide the answer.
    versions.insert(QStringLiteral("RetiredExtensionId"), 2);
    extra.insert(kVersions, versions);
    orv::Error error;
    EXPECT_FALSE(store->isCompatibleWithDatabaseAtURL(database, extra, &error));
    EXPECT_TRUE(error.isNull()) << "a version of an extension no longer there means a migration, not a failure";
    // The retired id is taken out again so that the version of the notes extension, now 0, is the
    // one remaining difference.
    versions.remove(QStringLiteral("RetiredExtensionId"));
    versions.insert(QStringLiteral("NotesExtensionId"), 0);
    extra.insert(kVersions, versions);
    EXPECT_FALSE(store->isCompatibleWithDatabaseAtURL(database, extra));
    // A database that does not exist has nothing to migrate and counts as compatible.
    EXPECT_TRUE(store->isCompatibleWithDatabaseAtURL(urlOf(folder.filePath(QStringLiteral("missing.sql"))), current));
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreMigration, PoliciesApplyOnlyWhenTheSourceVersionDiffers)
{
    // The name must match what the extension builds from entity and source version, here Entry and
    // 1. Each test that relies on capitals registers the policy itself and so can run alone.
    orv::EntityMigrationPolicyRegistry::registerPolicyClass<CapitalisingEntryPolicy>(
        QStringLiteral("ORVCAccountingMigrationPolicyForEntry_fromV1"));
    auto ledger = makeLedgerExtension(3);
    auto oldModel = makeOldLedgerExtension()->managedObjectModel();
    auto currentModel = ledger->managedObjectModel();
    ASSERT_TRUE(oldModel && currentModel);

    // Source version 1 differs from the ledger's 3, so the name ending in ForEntry_fromV1 is
    // looked up. It is registered, and the mapping becomes Custom with that class name.
    auto fromOld = ledger->mappingModelForSourceModel(*oldModel, 1, *currentModel);
    ASSERT_TRUE(fromOld);
    ASSERT_EQ(fromOld->entityMappings().size(), 1);
    EXPECT_EQ(fromOld->entityMappings().first().entityMigrationPolicyClassName(),
              QStringLiteral("ORVCAccountingMigrationPolicyForEntry_fromV1"));
    EXPECT_EQ(fromOld->entityMappings().first().mappingType(), orv::EntityMappingType::Custom);

    // The same old model is passed with version 3, equal to the ledger's own. The version number
    // and not the shape of the model decides whether a policy applies, so the mapping carries no
    // policy name.
    auto fromCurrent = ledger->mappingModelForSourceModel(*oldModel, 3, *currentModel);
    ASSERT_TRUE(fromCurrent);
    EXPECT_TRUE(fromCurrent->entityMappings().first().entityMigrationPolicyClassName().isEmpty());
    EXPECT_NE(fromCurrent->entityMappings().first().mappingType(), orv::EntityMappingType::Custom);
}

TEST(ORVCAccountingDataStoreMigration, AnExtensionNewToTheStoreStartsEmpty)
{
    QTemporaryDir folder;
    auto notes = makeNotesExtension();
    // The folder holds no archived model and the previous version is 0. With no source to map
    // from, the entity gets an Add mapping, and the extension's data starts empty.
    auto mapping = notes->mappingModelForSourceModelAtURL(urlOf(folder.path()), 0);
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->entityMappings().size(), 1);
    EXPECT_EQ(mapping->entityMappings().first().mappingType(), orv::EntityMappingType::Add);

    TestExtension missing(QStringLiteral("Absent"), QStringLiteral("Absent"), QStringLiteral("absent.sql"), 1);
    orv::Error error;
    // Starting empty still needs the extension's own model as the destination; without one there
    // is no mapping and an error is set.
    EXPECT_FALSE(missing.mappingModelForSourceModelAtURL(urlOf(folder.path()), 0, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 4));
}

TEST(ORVCAccountingDataStoreMigration, OpeningAnOlderDocumentMigratesItsWorkingCopy)
{
    orv::EntityMigrationPolicyRegistry::registerPolicyClass<CapitalisingEntryPolicy>(
        QStringLiteral("ORVCAccountingMigrationPolicyForEntry_fromV1"));
    QTemporaryDir folder;
    const QString package = makeOldDocument(folder);
    // The bytes are read before the store touches the package, for comparison after the migration.
    const QByteArray oldDatabase = [&] {
        QFile file(QDir(package).filePath(QStringLiteral("StoreContent/core.sql")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    auto recording = std::make_shared<RecordingExtension>();
    // This store has the ledger at version 3 and the notes extension, but no memo. It differs from
    // the old document in three ways: one version changed, one extension new, one gone.
    auto store = ORVCAccountingDataStore::create(recording);
    store->addDataStoreExtension(makeNotesExtension());
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w-new"))), {}));
    // Unlocking comes before opening even for a document without a passcode; nullopt stands for
    // none.
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();

    auto context = makeContext(coordinator);
    // The capitals show that the entries went through the version 1 policy and were not merely
    // copied.
    EXPECT_EQ(entryNames(context), (QStringList{QStringLiteral("RENT"), QStringLiteral("SALARY")}));
    context->performAndWait([&] {
        const auto entries = context->executeFetchRequest(orv::FetchRequest(QStringLiteral("Entry")));
        ASSERT_TRUE(entries);
        for (const auto& entry : *entries)
            EXPECT_FALSE(entry->valueForKey(QStringLiteral("pAmount")).isValid()) << "a new attribute starts empty";
    });
    // The fix-up runs once per migration. It is given the URL of the user's package and not of the
    // working copy, together with the recorded ledger version, 1.
    ASSERT_EQ(recording->calls.size(), 1);
    EXPECT_EQ(pathOf(recording->calls.first().first), package);
    EXPECT_EQ(recording->calls.first().second, 1);

    const QString working = pathOf(store->workingDocumentURL());
    const QVariantMap attributes = orv::PropertyList::fromFile(QDir(working).filePath(QStringLiteral("StoreAttributes.plist"))).toMap();
    // The working copy must record the current versions, or the next opening would find a mismatch
    // and migrate again.
    EXPECT_EQ(attributes.value(kVersions), store->dataStoreAttributeDefaults().value(kVersions));
    EXPECT_FALSE(attributes.contains(ORVCAccountingDeprecatedDataStoreUniqueIdKey));
    // The archived memo model goes too, since no extension in this store owns it.
    EXPECT_FALSE(QFileInfo::exists(QDir(working).filePath(QStringLiteral("StoreContent/memo.momd"))));
    EXPECT_FALSE(store->uniqueID().isEmpty());

    // The document itself stays as the old version wrote it until it is saved.
    QFile document(QDir(package).filePath(QStringLiteral("StoreContent/core.sql")));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), oldDatabase);
    // Saving is what carries the migrated database into the package. The check below reads the
    // package through a new working folder, so it can't be answered from this store's copy.
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
    EXPECT_EQ(entryNamesOfDocument(urlOf(package), urlOf(folder.filePath(QStringLiteral("w-check")))),
              (QStringList{QStringLiteral("RENT"), QStringLiteral("SALARY")}));
}

TEST(ORVCAccountingDataStoreMigration, ADatabaseReplacedBetweenTheUnlockAndTheOpenIsLookedAtAgain)
{
    QTemporaryDir folder;
    const QString old = makeOldDocument(folder);
    const QString package = folder.filePath(QStringLiteral("Current.tallora"));
    {
        // The inner scope ends the maker and its coordinator before the package is opened again by
        // another store.
        auto maker = makeDataStore();
        ASSERT_TRUE(maker->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("w-make"))), {}));
        auto coordinator = makeCoordinator(*maker);
        ASSERT_TRUE(maker->openPersistentStore(coordinator));
        ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("groceries")}));
        ASSERT_TRUE(maker->saveAsURL(urlOf(package)));
        maker->discardConfiguration();
    }

    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w-open"))), {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt)) << "validates the database of the current versions";
    // Another program puts the older document's database in its place before the store opens.
    const QString storeContent = QDir(package).filePath(QStringLiteral("StoreContent"));
    // The whole folder is swapped, archived models included, while the package's other files stay
    // those of the current document. The result of the check made at unlocking no longer fits the
    // database.
    ASSERT_TRUE(ORVCPackageFiles::removeItem(storeContent));
    ASSERT_TRUE(ORVCPackageFiles::copyItem(QDir(old).filePath(QStringLiteral("StoreContent")), storeContent));

    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error))
        << "the database is migrated as the one now there: " << error.debugDescription().toStdString();
    // The entry groceries must be gone and the old document's two must be there, which shows that
    // the database now in place was read.
    QStringList names = entryNames(makeContext(coordinator));
    for (QString& name : names)
        name = name.toLower(); // another test's policy may have capitalised them
    EXPECT_EQ(names, (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreMigration, MigratesAnInPlaceDocumentOntoItself)
{
    orv::EntityMigrationPolicyRegistry::registerPolicyClass<CapitalisingEntryPolicy>(
        QStringLiteral("ORVCAccountingMigrationPolicyForEntry_fromV1"));
    QTemporaryDir folder;
    const QString package = makeOldDocument(folder);
    auto store = makeDataStore();
    // The empty second URL means there is no working folder, so the migration changes the package
    // itself.
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {}));
    orv::Error error;
    // Migration needs an unlocked store and refuses with an error otherwise; the same call
    // succeeds once unlockWithPasscode has run.
    EXPECT_FALSE(store->migrateDataStore(&error)) << "a store that is not unlocked";
    EXPECT_EQ(error.code(), 1025);
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    ASSERT_TRUE(store->migrateDataStore(&error)) << error.debugDescription().toStdString();
    // The temporary folder inside the package must be gone afterwards, or it would remain as part
    // of the user's document.
    EXPECT_FALSE(QFileInfo::exists(QDir(package).filePath(ORVCAccountingTemporaryDirectoryName)));
    EXPECT_FALSE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("StoreContent/memo.momd"))))
        << "the database folder was replaced whole";
    const QVariantMap attributes = orv::PropertyList::fromFile(QDir(package).filePath(QStringLiteral("StoreAttributes.plist"))).toMap();
    EXPECT_EQ(attributes.value(kVersions), store->dataStoreAttributeDefaults().value(kVersions));
    // The id is kept and its key changes: makeOldDocument stored OLD-ID under the deprecated key,
    // and migration moves it to the current one, so the document keeps its identity.
    EXPECT_EQ(attributes.value(ORVCAccountingDataStoreAttributeUniqueIdKey), QStringLiteral("OLD-ID"));

    auto coordinator = makeCoordinator(*store);
    // Opening after an explicit migration works on the migrated database, and the names are in
    // capitals as they are when opening does the migrating.
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(entryNames(makeContext(coordinator)), (QStringList{QStringLiteral("RENT"), QStringLiteral("SALARY")}));
    // Migration replaces the database folder, which an open object store is still using, so the
    // call is refused until the store is closed.
    EXPECT_FALSE(store->migrateDataStore()) << "not while the object store is open";
    store->discardConfiguration();
}
