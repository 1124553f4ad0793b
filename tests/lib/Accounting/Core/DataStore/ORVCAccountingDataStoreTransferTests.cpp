#include "Accounting/Core/DataStore/NSURL_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "platform/store/PersistentStore.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

using datastoretest::writeFile;

using datastoretest::readAll;

// An untitled document, opened, with entries in its working copy.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("work"))), {}));
        coordinator = makeCoordinator(*store);
        ASSERT_TRUE(store->openPersistentStore(coordinator));
        context = makeContext(coordinator);
        ASSERT_TRUE(insertEntries(context, {QStringLiteral("rent"), QStringLiteral("salary")}));
    }
    void TearDown() override { store->discardConfiguration(); }

    QString documentPath(const QString& name) const { return folder.filePath(name); }
    QStringList reopened(const QString& path) { return entryNamesOfDocument(urlOf(path), urlOf(folder.filePath(QStringLiteral("reopen")))); }

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;
};

} // namespace

TEST_F(TransferTest, SaveAsThenSaveWriteDocumentsThatReopenWithTheSameData)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(path), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(pathOf(store->documentURL()), path);
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    EXPECT_EQ(treeOf(path), (QStringList{QStringLiteral("StoreAttributes.plist"), QStringLiteral("StoreContent"),
                                         QStringLiteral("StoreContent/core.momd"), QStringLiteral("StoreContent/core.momd/model.json"),
                                         QStringLiteral("StoreContent/core.sql"), QStringLiteral("StoreContent/notes.momd"),
                                         QStringLiteral("StoreContent/notes.momd/model.json")}));

    ASSERT_TRUE(insertEntries(context, {QStringLiteral("groceries")}));
    ASSERT_TRUE(store->archiveData("state", QStringLiteral("ReportState")));
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("groceries"), QStringLiteral("rent"), QStringLiteral("salary")}));
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("archives/ReportState"))), QByteArray("state"));
    EXPECT_FALSE(QFileInfo::exists(QDir(path).filePath(ORVCAccountingTemporaryDirectoryName)));
    EXPECT_EQ(treeOf(folder.path()).filter(QStringLiteral("saving")), QStringList()) << "no staging package is left";
}

TEST_F(TransferTest, SaveCarriesOtherItemsAndDropsRemovedOnes)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    const QString working = pathOf(store->workingDocumentURL());
    writeFile(QDir(working).filePath(QStringLiteral("Keys")), "key store");
    writeFile(QDir(working).filePath(QStringLiteral("public/SyncCache/record")), "r1");
    writeFile(QDir(working).filePath(QStringLiteral("StoreContent/stray")), "not part of the database");
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    EXPECT_FALSE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("StoreContent/stray"))))
        << "the database folder is written anew, never copied";
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("Keys"))), QByteArray("key store"));
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("public/SyncCache/record"))), QByteArray("r1"));

    ASSERT_TRUE(store->removeDirectoryAtPath(QStringLiteral("SyncCache")));
    writeFile(QDir(working).filePath(QStringLiteral("Keys")), "new key store");
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("Keys"))), QByteArray("new key store"));
    EXPECT_FALSE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("public/SyncCache"))));
}

TEST_F(TransferTest, SaveACopyLeavesTheConfigurationAlone)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    const QString copy = documentPath(QStringLiteral("Copy.tallora"));
    writeFile(QDir(copy).filePath(QStringLiteral("stale")), "overwritten");
    orv::Error error;
    ASSERT_TRUE(store->saveCopyToURL(urlOf(copy), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(pathOf(store->documentURL()), path);
    EXPECT_FALSE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("stale"))));
    EXPECT_EQ(reopened(copy), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    // Later saves still go to the document.
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("late")}));
    ASSERT_TRUE(store->save());
    EXPECT_EQ(reopened(copy).size(), 2);
    EXPECT_EQ(reopened(path).size(), 3);
}

TEST_F(TransferTest, AFailureDuringSaveLeavesThePreviousDocumentIntact)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    const QByteArray databaseBefore = readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.sql")));
    const QStringList treeBefore = treeOf(path);

    ASSERT_TRUE(insertEntries(context, {QStringLiteral("unsaved")}));
    writeFile(QDir(pathOf(store->workingDocumentURL())).filePath(QStringLiteral("Keys")), "changed");
    // The ledger extension's model resources vanish: the fresh database cannot get its archive.
    std::static_pointer_cast<TestExtension>(store->dataStoreExtensions().value(QStringLiteral("LedgerExtensionId")))
        ->setBundlePath(folder.filePath(QStringLiteral("no-such-bundle")));
    orv::Error error;
    EXPECT_FALSE(store->save(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(treeOf(path), treeBefore);
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.sql"))), databaseBefore);
    EXPECT_EQ(treeOf(folder.path()).filter(QStringLiteral("saving")), QStringList());
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
}

TEST_F(TransferTest, SavingRefreshesTheArchivedModels)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    writeFile(QDir(path).filePath(QStringLiteral("StoreContent/core.momd/model.json")), "stale model");
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.momd/model.json"))),
              readAll(orvtest::fixturePath(QStringLiteral("datastore/bundle/Ledger.momd/model.json"))));
}

TEST_F(TransferTest, MoveTakesTheDocumentAlong)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    const QString moved = documentPath(QStringLiteral("Moved/Money.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->moveToURL(urlOf(moved), false, &error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(pathOf(store->documentURL()), moved);
    EXPECT_EQ(reopened(moved), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
}

TEST_F(TransferTest, TransfersNeedAnUnlockedStore)
{
    store->lock();
    orv::Error error;
    EXPECT_FALSE(store->saveAsURL(urlOf(documentPath(QStringLiteral("A.tallora"))), &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(store->save(&error));
    EXPECT_FALSE(store->saveCopyToURL(urlOf(documentPath(QStringLiteral("A.tallora"))), &error));
    EXPECT_FALSE(store->moveToURL(urlOf(documentPath(QStringLiteral("A.tallora"))), true, &error));
    EXPECT_FALSE(QFileInfo::exists(documentPath(QStringLiteral("A.tallora"))));
}

TEST(ORVCAccountingDataStoreTransfer, SavingBeforeAnythingWasOpenedWritesNothing)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(folder.filePath(QStringLiteral("Doc.tallora"))), urlOf(folder.filePath(QStringLiteral("w"))), {}));
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(treeOf(folder.path()).isEmpty());
}

TEST(ORVCAccountingDataStoreTransfer, CopyingAPackageOntoItselfTouchesNothing)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    writeFile(QDir(package).filePath(QStringLiteral("StoreContent/core.sql")), {});
    auto store = makeDataStore();
    EXPECT_TRUE(store->copyDataStoreAtURL(urlOf(package), urlOf(package + QStringLiteral("/")), true, false));
    EXPECT_EQ(treeOf(package), (QStringList{QStringLiteral("StoreContent"), QStringLiteral("StoreContent/core.sql")}));
}

TEST(ORVCAccountingDataStoreTransfer, AnEmptyDatabaseCannotBeCopied)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    writeFile(QDir(package).filePath(QStringLiteral("StoreContent/core.sql")), {});
    auto store = makeDataStore();
    orv::Error error;
    EXPECT_FALSE(store->copyDataStoreAtURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("Copy.tallora"))), true, false, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(treeOf(folder.path()), (QStringList{QStringLiteral("Doc.tallora"), QStringLiteral("Doc.tallora/StoreContent"),
                                                  QStringLiteral("Doc.tallora/StoreContent/core.sql")}));
}

TEST(ORVCAccountingDataStoreTransfer, BuildsItemReplacementPlaces)
{
    EXPECT_EQ(pathOf(orvcItemReplacementURLWithParentName(urlOf(QStringLiteral("/d/Doc.tallora/StoreContent")),
                                                          ORVCAccountingTemporaryDirectoryName)),
              QStringLiteral("/d/Doc.tallora/Temporary StoreContent/StoreContent"));
    EXPECT_EQ(pathOf(orvcItemReplacementURLWithParentName(urlOf(QStringLiteral("/d/Doc.tallora/StoreContent")))),
              QStringLiteral("/d/Doc.tallora/StoreContent.temp/StoreContent"));
}

TEST(ORVCAccountingDataStoreTransfer, ADatabaseCopyOverAnExistingOneSwapsTheFolderWhole)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    auto coordinator = makeCoordinator(*store);
    const QString source = folder.filePath(QStringLiteral("A/StoreContent/core.sql"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, urlOf(source), {}));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("new")}));
    coordinator->removePersistentStore(coordinator->persistentStores().first());

    const QString destination = folder.filePath(QStringLiteral("B/StoreContent/core.sql"));
    writeFile(destination, "old database");
    writeFile(folder.filePath(QStringLiteral("B/StoreContent/leftover")), "x");
    orv::Error error;
    ASSERT_TRUE(ORVCAccountingDataStore::copyDatabaseAtURL(urlOf(source), urlOf(destination), store->managedObjectModel(),
                                                           store->orderedDataStoreExtensions(), &error))
        << error.debugDescription().toStdString();
    EXPECT_EQ(treeOf(folder.filePath(QStringLiteral("B"))),
              (QStringList{QStringLiteral("StoreContent"), QStringLiteral("StoreContent/core.momd"),
                           QStringLiteral("StoreContent/core.momd/model.json"), QStringLiteral("StoreContent/core.sql"),
                           QStringLiteral("StoreContent/notes.momd"), QStringLiteral("StoreContent/notes.momd/model.json")}));
    auto reader = makeCoordinator(*store);
    ASSERT_TRUE(reader->addPersistentStore(QStringLiteral("SQLite"), {}, urlOf(destination), {}));
    EXPECT_EQ(entryNames(makeContext(reader)), QStringList{QStringLiteral("new")});
}

TEST(ORVCAccountingDataStoreTransfer, SaveAsRepointsTheStoreOfAnInPlaceDocument)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("InPlace.tallora"));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(original), {}, {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    auto context = makeContext(coordinator);
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("before")}));
    EXPECT_TRUE(store->save()) << "an in-place document has nothing to write back";

    const QString renamed = folder.filePath(QStringLiteral("Renamed.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(renamed), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(pathOf(store->persistentStore()->url()), QDir(renamed).filePath(QStringLiteral("StoreContent/core.sql")));
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("after")}));
    store->discardConfiguration();
    EXPECT_EQ(entryNamesOfDocument(urlOf(renamed), urlOf(folder.filePath(QStringLiteral("w")))),
              (QStringList{QStringLiteral("after"), QStringLiteral("before")}));
    EXPECT_EQ(entryNamesOfDocument(urlOf(original), urlOf(folder.filePath(QStringLiteral("w")))), QStringList{QStringLiteral("before")});
}
