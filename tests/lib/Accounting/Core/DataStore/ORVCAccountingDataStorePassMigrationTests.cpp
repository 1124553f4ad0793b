/*
 * Exercises the migration of an older document store into a data store's working document, and the
 * objects kept on a migration manager meanwhile. The fixture writes a two-entry SQLite store with
 * the first ledger model, closes it and configures a fresh data store. Each fixture test hands the
 * old store and its model to migrateDataStoreAtURL with a callback that is asked for a mapping
 * model on each pass and steers the run through its result and its out flags. Issues that the
 * entry policy appends to the manager's list come back to the caller as warnings.
 */
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/migration/EntityMigrationPolicy.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationManager.h"
#include "support/CallError.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

// Tells the user about every entry it carries over.
class ReportingEntryPolicy : public orv::EntityMigrationPolicy {
public:
    // The issue is recorded first, then the base policy does the actual copying. Without that last
    // call the entries would be reported but not carried over.
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override
    {
        // The first test looks for this same 7 and for the start of the message, so a change here
        // has to be made there too.
        ORVCAccountingMigrationIssue issue;
        issue.setIssueType(7);
        issue.setMessage(QStringLiteral("Carried over %1").arg(source->valueForKey(QStringLiteral("pName")).toString()));
        migrationIssues(manager)->append(issue);
        return EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    }
};

// A store of an older format: entries of the first ledger version.
class PassMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mapping refers to the policy by this string, so the class has to be registered under
        // it before a migration runs.
        orv::EntityMigrationPolicyRegistry::registerPolicyClass<ReportingEntryPolicy>(QStringLiteral("ReportingEntryPolicy"));
        auto oldLedger =
            std::make_shared<TestExtension>(QStringLiteral("LedgerExtensionId"), QStringLiteral("LedgerV1"), QStringLiteral("core.sql"), 1);
        // The model comes from the extension's bundle, so the path is set before the model is
        // asked for.
        oldLedger->setBundlePath(orvtest::fixturePath(QStringLiteral("datastore/bundle-v1")));
        sourceModel = oldLedger->managedObjectModel();
        ASSERT_TRUE(sourceModel);
        auto coordinator = orv::PersistentStoreCoordinator::create(sourceModel);
        source = urlOf(folder.filePath(QStringLiteral("old/Book.sql")));
        // SQLite creates a database file but not its parent folder.
        QDir().mkpath(folder.filePath(QStringLiteral("old")));
        ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, source, {}));
        ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("rent"), QStringLiteral("salary")}));
        // Closes the old store, so that the migration finds a complete file that no coordinator
        // still holds.
        EXPECT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().first(), orvtest::callError()))
            << orvtest::callErrorText();

        // This store works with the current extensions. Its work folder lies beside "old", which
        // keeps source and destination apart.
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("work"))), {}));
    }
    void TearDown() override { store->discardConfiguration(); }

    // The inferred mapping from the old model to the current one, with the reporting policy on entries.
    orv::MappingModelRef entryMapping() const
    {
        auto mapping = orv::MappingModel::inferredMappingModel(*sourceModel, *store->managedObjectModel());
        // The loop edits a local list, and the changes reach the mapping only when the list is set
        // again below.
        QList<orv::EntityMapping> mappings = mapping->entityMappings();
        for (auto& entityMapping : mappings) {
            // Other entities keep the inferred mapping as it is.
            if (entityMapping.sourceEntityName() == QStringLiteral("Entry"))
                entityMapping.setEntityMigrationPolicyClassName(QStringLiteral("ReportingEntryPolicy"));
        }
        mapping->setEntityMappings(mappings);
        return mapping;
    }

    // Holds both the old store and the work folder, and deletes them when the fixture object is
    // destroyed, which is after TearDown.
    QTemporaryDir folder;
    orv::ManagedObjectModelRef sourceModel;
    QUrl source;
    std::shared_ptr<ORVCAccountingDataStore> store;
};

} // namespace

// Pass 0 supplies a mapping and pass 1 returns null. A null mapping after a completed pass ends
// the run as a success, which is why the callback is called twice for a single migration.
TEST_F(PassMigrationTest, BringsAnOlderStoreIntoTheDocument)
{
    auto progress = ORVFProgressItem::create();
    QList<int> passes;
    bool contextDuringSecondCall = false;
    QList<ORVCAccountingMigrationIssue> warnings;
    orv::Error error;
    // The id goes in under the deprecated key and is expected under the current key in the written
    // attributes, still as "OLD".
    const bool migrated = store->migrateDataStoreAtURL(
        source, sourceModel, {{ORVCAccountingDeprecatedDataStoreUniqueIdKey, QStringLiteral("OLD")}}, progress, &warnings, &error,
        [&](orv::MigrationManager& manager, const QList<ORVCAccountingDataStoreExtensionRef>& extensions, int pass, bool* custom, bool*,
            orv::Error*) -> orv::MappingModelRef {
            passes.append(pass);
            EXPECT_EQ(extensions.size(), 2);
            // The store exposes the running manager only during the migration: it is this one here
            // and null once the call has returned.
            EXPECT_EQ(store->migrationManager().get(), &manager);
            if (pass == 1) {
                contextDuringSecondCall = destinationAccountingContext(manager) != nullptr;
                return nullptr;
            }
            *custom = true;
            return entryMapping();
        });
    ASSERT_TRUE(migrated) << error.debugDescription().toStdString();
    EXPECT_EQ(passes, (QList<int>{0, 1}));
    EXPECT_TRUE(contextDuringSecondCall) << "after the first pass the destination has an accounting context";
    EXPECT_FALSE(store->migrationManager());
    EXPECT_FALSE(store->persistentStore()) << "no object store is left open";
    EXPECT_DOUBLE_EQ(progress->value(), 1.0);
    // One issue for each entry the fixture wrote, "rent" and "salary".
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings.first().issueType(), 7);
    EXPECT_TRUE(warnings.first().message().startsWith(QStringLiteral("Carried over ")));

    const QString working = pathOf(store->workingDocumentURL());
    // The models travel in the package next to the data.
    EXPECT_TRUE(QFileInfo::exists(QDir(working).filePath(QStringLiteral("StoreContent/core.momd/model.json"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(working).filePath(QStringLiteral("StoreContent/notes.momd/model.json"))));
    const QVariantMap attributes = orv::PropertyList::fromFile(QDir(working).filePath(QStringLiteral("StoreAttributes.plist"))).toMap();
    // The versions must be those of the store's current extensions, not version 1 of the source.
    EXPECT_EQ(attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey),
              store->dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey));
    EXPECT_EQ(attributes.value(ORVCAccountingDataStoreAttributeUniqueIdKey), QStringLiteral("OLD"));

    // Reading through a new coordinator shows that the entries are on disk. The migration left no
    // store open, so opening one here is allowed.
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    EXPECT_EQ(entryNames(makeContext(coordinator)), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
}

// Null on pass 0 is a failure, unlike null on a later pass. The error stays null as well, so a
// caller has to go by the returned bool.
TEST_F(PassMigrationTest, NoMappingAtTheFirstCallFailsAndLeavesNoDestination)
{
    // Starts with one issue in the list to show that a run empties what the caller passes in.
    QList<ORVCAccountingMigrationIssue> warnings{ORVCAccountingMigrationIssue()};
    orv::Error error;
    EXPECT_FALSE(store->migrateDataStoreAtURL(source, sourceModel, {}, nullptr, &warnings, &error,
                                              [](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int, bool*,
                                                 bool*, orv::Error*) { return orv::MappingModelRef(); }));
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pathOf(store->workingDocumentURL())));
    EXPECT_FALSE(store->migrationManager());
}

// Both ways of cancelling act in pass 1, when pass 0 has already run, so there is a destination to
// remove. They must end in the same Cocoa error, 3072.
TEST_F(PassMigrationTest, CancellingReportsTheUserCancelledErrorAndRemovesTheDestination)
{
    struct Case {
        const char* label;
        bool byFlag;
    };
    // Both cases use the same data store, so the second run also shows that a cancelled one leaves
    // it fit for another migration.
    for (const Case& c : {Case{"cancel flag of the block", true}, Case{"cancel of the data store", false}}) {
        orv::Error error;
        EXPECT_FALSE(store->migrateDataStoreAtURL(source, sourceModel, {}, nullptr, nullptr, &error,
                                                  [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass,
                                                      bool*, bool* cancel, orv::Error*) -> orv::MappingModelRef {
                                                      if (pass == 0)
                                                          return entryMapping();
                                                      if (c.byFlag)
                                                          *cancel = true;
                                                      else
                                                          store->cancelDataStoreMigration();
                                                      // A mapping is returned along with the cancel
                                                      // request, since null here would end the run as a
                                                      // success and hide whether the request was heeded.
                                                      return entryMapping();
                                                  }))
            << c.label;
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 3072)) << c.label << " " << error.debugDescription().toStdString();
        EXPECT_FALSE(QFileInfo::exists(pathOf(store->workingDocumentURL()))) << c.label;
        EXPECT_FALSE(store->persistentStore()) << c.label;
    }
}

// The refusal comes before the callback is asked for anything, and it leaves the error null.
TEST_F(PassMigrationTest, RefusesWhileTheObjectStoreIsOpen)
{
    ASSERT_TRUE(store->openPersistentStore(makeCoordinator(*store)));
    bool asked = false;
    orv::Error error;
    EXPECT_FALSE(store->migrateDataStoreAtURL(
        source, sourceModel, {}, nullptr, nullptr, &error,
        [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int, bool*, bool*, orv::Error*) {
            asked = true;
            return orv::MappingModelRef();
        }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(error.isNull());
}

TEST(ORVCAccountingMigrationObjects, AreKeptInTheManagersUserInformation)
{
    // Nothing is migrated here, so one model can serve as both source and destination.
    auto model = makeLedgerExtension()->managedObjectModel();
    auto manager = orv::MigrationManager::create(model, model);
    EXPECT_FALSE(migrationObjectForKey(*manager, QStringLiteral("progress")).isValid());
    setMigrationObject(*manager, 42, QStringLiteral("answer"));
    EXPECT_EQ(migrationObjectForKey(*manager, QStringLiteral("answer")), QVariant(42));
    // An empty key yields an invalid value, just as an unknown key does.
    EXPECT_FALSE(migrationObjectForKey(*manager, QString()).isValid());
    auto issues = migrationIssues(*manager);
    issues->append(ORVCAccountingMigrationIssue());
    EXPECT_EQ(migrationIssues(*manager)->size(), 1) << "callers append to the stored list itself";
    // Storing an invalid value makes the key read as if it had not been set.
    setMigrationObject(*manager, QVariant(), QStringLiteral("answer"));
    EXPECT_FALSE(migrationObjectForKey(*manager, QStringLiteral("answer")).isValid());
    removeAllMigrationObjects(*manager);
    // Checked before the issues are asked for again, because that call can put a new list into the
    // user information.
    EXPECT_TRUE(manager->userInfo().isEmpty());
    EXPECT_TRUE(migrationIssues(*manager)->isEmpty());
}
