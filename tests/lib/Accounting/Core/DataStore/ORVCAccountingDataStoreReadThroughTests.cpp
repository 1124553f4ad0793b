// The working copy of an opened document reads through to the document's database until
// written, instead of being a copy of it.

#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/sqlite/OverlayVfs.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace datastoretest;
using orv::sqlite::OverlayVfs;

namespace readthroughtest {

qint64 allocatedBytes(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

// The first column of the first row of `sql`, read with SQLite's own file access ("unix"),
// never through an overlay; empty when the database cannot be read.
QString plainQuery(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// A saved document of a few thousand objects, and a second data store that opens it.
class ReadThroughTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = folder.filePath(QStringLiteral("Money.tallora"));
        auto maker = makeDataStore();
        ASSERT_TRUE(maker->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("make"))), {}));
        auto makerCoordinator = makeCoordinator(*maker);
        ASSERT_TRUE(maker->openPersistentStore(makerCoordinator));
        ASSERT_TRUE(insertFilledObjects(makeContext(makerCoordinator), 1500));
        ASSERT_TRUE(maker->saveAsURL(urlOf(document)));
        maker->discardConfiguration();
        documentDatabase = pathOf(ORVCAccountingDataStore::databaseURLForPackageAtURL(urlOf(document)));
        documentBytes = readAll(documentDatabase);
        ASSERT_FALSE(documentBytes.isEmpty());
    }
    void TearDown() override
    {
        if (store)
            store->discardConfiguration();
    }

    void open()
    {
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL(urlOf(document), urlOf(folder.filePath(QStringLiteral("work"))), {}));
        ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
        coordinator = makeCoordinator(*store);
        orv::Error error;
        ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        context = makeContext(coordinator);
        workingDatabase = pathOf(store->persistentStore()->url());
    }

    QTemporaryDir folder;
    QString document;
    QString documentDatabase;
    QByteArray documentBytes;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;
    QString workingDatabase;
};

} // namespace readthroughtest

using namespace readthroughtest;

TEST_F(ReadThroughTest, TheWorkingCopyReadsTheDocumentWithoutCopyingIt)
{
    const StoreContents before = contentsOfDocument(urlOf(document), urlOf(folder.filePath(QStringLiteral("reference"))));
    ASSERT_EQ(before.objects.size(), 3000);
    open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(OverlayVfs::isOverlay(workingDatabase));
    EXPECT_EQ(QFileInfo(workingDatabase).size(), documentBytes.size());
    EXPECT_LT(allocatedBytes(workingDatabase), documentBytes.size() / 4) << "the open wrote only what it changed";
    const StoreContents opened = storeContents(context);
    EXPECT_EQ(opened.objects, before.objects);
    EXPECT_EQ(opened.storeUUID, before.storeUUID);
}

TEST_F(ReadThroughTest, EditsStayInTheWorkingCopyAndASaveWritesAWholeDocument)
{
    open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("first edit")}));
    ASSERT_TRUE(insertFilledObjects(context, 400));
    EXPECT_EQ(readAll(documentDatabase), documentBytes) << "the document is never written through its working copy";

    orv::Error error;
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    // The saved document stands on its own: SQLite reads it without any overlay.
    EXPECT_EQ(plainQuery(documentDatabase, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(plainQuery(documentDatabase, "PRAGMA journal_mode"), QStringLiteral("delete"));

    // The save put a new file at the document's path; the working copy still reads the one it
    // was opened from for what it has not written.
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("after the save")}));
    const StoreContents live = storeContents(context);
    EXPECT_EQ(live.objects.size(), 3000 + 800 + 2);
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(plainQuery(documentDatabase, "PRAGMA integrity_check"), QStringLiteral("ok"));
    store->discardConfiguration();
    EXPECT_FALSE(OverlayVfs::isOverlay(workingDatabase));
    EXPECT_FALSE(QFileInfo::exists(workingDatabase));
    store.reset();
    EXPECT_EQ(contentsOfDocument(urlOf(document), urlOf(folder.filePath(QStringLiteral("reopen")))).objects, live.objects);
}

TEST_F(ReadThroughTest, AWorkingCopyKeptAcrossACloseOpensAgain)
{
    open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("unsaved")}));
    context.reset();
    store->resetConfiguration(false);
    ASSERT_TRUE(QFileInfo::exists(workingDatabase));
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    context = makeContext(coordinator);
    // Reopening copies the document anew: the unsaved entry is gone, everything else is there.
    const QStringList names = entryNames(context);
    EXPECT_EQ(names.size(), 1500);
    EXPECT_FALSE(names.contains(QStringLiteral("unsaved")));
    EXPECT_TRUE(OverlayVfs::isOverlay(workingDatabase));
    EXPECT_EQ(readAll(documentDatabase), documentBytes);
}

// A document whose committed content is partly in a log beside its file is copied whole.
TEST_F(ReadThroughTest, ADocumentWithALogBesideItIsCopiedWhole)
{
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(documentDatabase).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0", "CREATE TABLE marker (value TEXT)",
                            "INSERT INTO marker VALUES ('only in the log')"})
        ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    ASSERT_GT(QFileInfo(documentDatabase + QStringLiteral("-wal")).size(), 0);
    open();
    sqlite3_close(writer);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(OverlayVfs::isOverlay(workingDatabase));
    EXPECT_EQ(plainQuery(workingDatabase, "SELECT value FROM marker"), QStringLiteral("only in the log"));
    EXPECT_EQ(entryNames(context).size(), 1500);
}
