/*
 * Exercises a data store extension from its file names up to its part in a store. Names and URLs
 * derive from the store file name, the model is loaded from the bundle and copied beside the
 * database as an archive, and the fix-up step fills missing ids and creation times in a live
 * context. The last cases work through a store, to check the sender of the change notification and
 * the joined model. Tests that write files do so in a temporary folder of their own.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"
#include "support/LogCapture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

using datastoretest::readAll;

} // namespace

TEST(ORVCAccountingDataStoreExtension, NamesItsArchiveAndMigrationTargetAfterTheStoreFile)
{
    // The archive name swaps the last suffix for .momd, while the migration target appends .tmp to
    // the whole name. So budget.v2.sql gives budget.v2.momd and budget.v2.sql.tmp, and journal,
    // with no suffix to drop, gives journal.momd and journal.tmp.
    struct Case {
        const char* storeFileName;
        const char* archive;
        const char* migrated;
    };
    for (const Case& c : {Case{"core.sql", "core.momd", "core.sql.tmp"}, Case{"journal", "journal.momd", "journal.tmp"},
                          Case{"budget.v2.sql", "budget.v2.momd", "budget.v2.sql.tmp"}}) {
        TestExtension extension(QStringLiteral("X"), QStringLiteral("Ledger"), QString::fromUtf8(c.storeFileName), 1);
        EXPECT_EQ(extension.archiveModelFileName(), QString::fromUtf8(c.archive));
        EXPECT_EQ(extension.migratedStoreFileName(), QString::fromUtf8(c.migrated));
        // The base has no trailing slash, yet both URLs land inside StoreContent: these two
        // methods treat the base as a folder, unlike storeURLForBaseURL.
        const QUrl base = urlOf(QStringLiteral("/docs/A.tallora/StoreContent"));
        EXPECT_EQ(pathOf(extension.archiveModelURLForBaseURL(base)), QStringLiteral("/docs/A.tallora/StoreContent/") + c.archive);
        EXPECT_EQ(pathOf(extension.migratedStoreURLForBaseURL(base)), QStringLiteral("/docs/A.tallora/StoreContent/") + c.migrated);
    }
}

TEST(ORVCAccountingDataStoreExtension, ResolvesTheStoreFileAgainstTheBaseURLAsARelativeReference)
{
    TestExtension extension(QStringLiteral("X"), QStringLiteral("Ledger"), QStringLiteral("core.sql"), 1);
    // Relative resolution replaces whatever follows the last slash of the base. With the slash,
    // core.sql lands in StoreContent; without it, StoreContent itself is replaced and the result
    // is /docs/A.tallora/core.sql. A caller that means the folder must pass the slash.
    EXPECT_EQ(pathOf(extension.storeURLForBaseURL(urlOf(QStringLiteral("/docs/A.tallora/StoreContent/")))),
              QStringLiteral("/docs/A.tallora/StoreContent/core.sql"));
    EXPECT_EQ(pathOf(extension.storeURLForBaseURL(urlOf(QStringLiteral("/docs/A.tallora/StoreContent")))),
              QStringLiteral("/docs/A.tallora/core.sql"));
}

TEST(ORVCAccountingDataStoreExtension, FormsMigrationPolicyClassNames)
{
    TestExtension extension(QStringLiteral("X"), QStringLiteral("Ledger"), QStringLiteral("core.sql"), 1);
    // The version in the name is the source version passed in, 2, not the extension's own version,
    // 1. Policies are registered under this exact string, so a change of format would leave
    // registered ones unfound.
    EXPECT_EQ(extension.entityMigrationPolicyClassNameForSourceEntityName(QStringLiteral("Budget"), 2),
              QStringLiteral("ORVCAccountingMigrationPolicyForBudget_fromV2"));
}

TEST(ORVCAccountingDataStoreExtension, ReadsItsModelFromTheArchiveResourceElseTheModelFile)
{
    auto fromArchive = makeLedgerExtension()->managedObjectModel();
    ASSERT_TRUE(fromArchive);
    EXPECT_TRUE(fromArchive->entityNamed(QStringLiteral("Entry")));

    TestExtension memo(QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1);
    auto fromFile = memo.managedObjectModel();
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->entityNamed(QStringLiteral("Memo")));

    // With neither an archive resource nor a model file the result is null, not an empty model.
    TestExtension missing(QStringLiteral("None"), QStringLiteral("Absent"), QStringLiteral("absent.sql"), 1);
    EXPECT_FALSE(missing.managedObjectModel());
}

TEST(ORVCAccountingDataStoreExtension, ArchivesItsModelOnceAndKeepsAnExistingArchive)
{
    QTemporaryDir folder;
    auto extension = makeLedgerExtension();
    const QUrl base = urlOf(folder.path());
    orv::Error error;
    ASSERT_TRUE(extension->archiveModelToBaseURL(base, &error)) << error.debugDescription().toStdString();
    // The archive folder is named after the store file, core.sql, and not after the model, Ledger;
    // its contents must match the bundle's byte for byte.
    const QString archived = folder.filePath(QStringLiteral("core.momd/model.json"));
    EXPECT_EQ(readAll(archived), readAll(orvtest::fixturePath(QStringLiteral("datastore/bundle/Ledger.momd/model.json"))));
    ASSERT_TRUE(extension->archivedManagedObjectModelForSourceModelAtURL(base));
    EXPECT_TRUE(extension->archivedManagedObjectModelForSourceModelAtURL(base)->entityNamed(QStringLiteral("Entry")));

    // The archive keeps the model the store was written with.
    QFile file(archived);
    // Different bytes make a second copy visible: if archiving wrote again, the bundle's model
    // would be back. Finding an archive already in place counts as success.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"entities\": []}");
    file.close();
    EXPECT_TRUE(extension->archiveModelToBaseURL(base));
    EXPECT_EQ(readAll(archived), QByteArray("{\"entities\": []}"));
}

TEST(ORVCAccountingDataStoreExtension, ReportsAndLogsAnArchiveThatCannotBeCopied)
{
    QTemporaryDir folder;
    TestExtension memo(QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1); // no .momd resource
    // The capture has to exist before the call, since the failure is logged while the copy is
    // attempted.
    orvtest::LogCapture log;
    orv::Error error;
    EXPECT_FALSE(memo.archiveModelToBaseURL(urlOf(folder.path()), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("copying model from")));
    // A failed copy must leave no folder behind, because an existing archive is kept as it is and
    // would block a later attempt.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("memo.momd"))));
    EXPECT_FALSE(memo.archivedManagedObjectModelForSourceModelAtURL(urlOf(folder.path())));
}

TEST(ORVCAccountingDataStoreExtension, FillsMissingUniqueIdsAndCreationTimesOnly)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, urlOf(folder.filePath(QStringLiteral("t.sql"))), {}));
    auto context = makeContext(coordinator);
    const orv::Date kept = orv::Date::fromSecondsSince1970(1'700'000'000);
    context->performAndWait([&] {
        // One entry has both values set and the other has neither, so a single run shows what is
        // left alone and what is filled.
        auto complete = context->insertNewObject(QStringLiteral("Entry"));
        complete->setValueForKey(QStringLiteral("KEEP"), QStringLiteral("pUniqueID"));
        complete->setValueForKey(QVariant::fromValue(kept), QStringLiteral("pCreationTime"));
        auto bare = context->insertNewObject(QStringLiteral("Entry"));
        bare->setValueForKey(QStringLiteral("bare"), QStringLiteral("pName"));
        // Saving first clears the pending changes of both entries, so hasChanges below reports
        // nothing but what the fix-up did.
        ASSERT_TRUE(context->save());

        auto extension = makeLedgerExtension();
        ASSERT_TRUE(extension->updateEntitiesForName(QStringLiteral("Entry"), context));
        EXPECT_FALSE(complete->hasChanges());
        // 36 characters is the length of a UUID written with hyphens and without braces: 32 hex
        // digits and 4 hyphens.
        EXPECT_EQ(bare->valueForKey(QStringLiteral("pUniqueID")).toString().size(), 36);
        EXPECT_TRUE(bare->valueForKey(QStringLiteral("pCreationTime")).isValid());
        // The filled values are saved so that the second run starts from a context without
        // changes.
        ASSERT_TRUE(context->save());

        // Nothing is left to fill: nothing changes and the answer is still YES.
        EXPECT_TRUE(extension->updateEntitiesForName(QStringLiteral("Entry"), context));
        EXPECT_FALSE(context->hasChanges());

        orv::Error error;
        // An entity the model doesn't know is a failure with an error, unlike an entity with
        // nothing left to fill, which succeeds.
        EXPECT_FALSE(extension->updateEntitiesForName(QStringLiteral("NoSuchEntity"), context, &error));
        EXPECT_FALSE(error.isNull());
    });
}

TEST(ORVCAccountingDataStoreExtension, PostsItsChangeWithTheDataStoreAsSender)
{
    auto store = makeDataStore();
    auto extension = store->dataStoreExtensions().value(QStringLiteral("NotesExtensionId"));
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->dataStore(), store);
    QList<orv::Notification> seen;
    auto& center = orv::NotificationCenter::defaultCenter();
    // The null sender does not filter out the store's notification, so the sender is checked
    // separately below.
    auto token = center.addObserver(ORVCAccountingDataStoreExtensionDidChangeNotification, nullptr,
                                    [&](const orv::Notification& n) { seen.append(n); });
    extension->postExtensionDidChangeNotification();
    // The observer writes to a local list by reference, so it must be gone before the test
    // returns. Removing it ahead of the ASSERT keeps an early return from leaving it registered.
    center.removeObserver(token);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().sender(), store.get());
    EXPECT_EQ(seen.first().userInfo().value(ORVCAccountingDataStoreExtensionDidChangeKey).value<ORVCAccountingDataStoreExtensionRef>(),
              extension);
}

// The store's model joins every extension's model (each read on a thread of its own) in the
// extensions' order; an extension without a model is skipped, and one whose model does not load
// fails the whole with that model's error, wherever it stands among the others.
TEST(ORVCAccountingDataStoreExtension, TheStoreJoinsItsExtensionsModelsAndABrokenOneFailsTheWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file exists but does not parse. That sets it apart from the Absent extension below,
    // which has no model at all and is skipped.
    writeFile(folder.filePath(QStringLiteral("Broken.mom")), "{ not a model");

    auto store = makeDataStore();
    // The extension without a model goes in ahead of Memo, so finding Memo in the result shows
    // that joining went on past the gap.
    store->addDataStoreExtension(
        std::make_shared<TestExtension>(QStringLiteral("AbsentId"), QStringLiteral("Absent"), QStringLiteral("absent.sql"), 1));
    store->addDataStoreExtension(
        std::make_shared<TestExtension>(QStringLiteral("MemoId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1));
    orv::Error error;
    const auto joined = store->managedObjectModel(&error);
    ASSERT_TRUE(joined) << error.debugDescription().toStdString();
    for (const char* entity : {"Entry", "Memo"})
        EXPECT_TRUE(joined->entityNamed(QString::fromLatin1(entity))) << entity;

    auto broken = makeDataStore();
    auto brokenExtension =
        std::make_shared<TestExtension>(QStringLiteral("BrokenId"), QStringLiteral("Broken"), QStringLiteral("broken.sql"), 1);
    // The bundle path points this one extension at the temporary folder, where Broken.mom lies;
    // the others keep their own bundles.
    brokenExtension->setBundlePath(folder.path());
    broken->addDataStoreExtension(brokenExtension);
    // A sound model follows the broken one, so the error has to survive a later success.
    broken->addDataStoreExtension(
        std::make_shared<TestExtension>(QStringLiteral("MemoId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1));
    orvtest::LogCapture log; // the broken model is logged
    orv::Error failure;
    EXPECT_FALSE(broken->managedObjectModel(&failure));
    // The caller gets the read error of the broken model itself, a corrupt file, and not a general
    // joining error.
    EXPECT_TRUE(failure.is(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError)) << failure.debugDescription().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Broken"))) << "the model that failed is named in the log";
}
