/*
 * Reads the metadata and journal mode of SQLite store files and checks the outcome when the file
 * is intact, interrupted mid-write, damaged, missing or no database. makeStore writes a closed,
 * healthy store; copyWithHotJournal makes a crashed copy of it beside its journal. The tests tell
 * a repair from a plain read by the message in a LogCapture, which has to exist before the call it
 * watches. Files live in a temporary folder per test, so a repair changes nothing outside it.
 */
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"
#include "support/CallError.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace orv;

namespace {

const char* kNotesModel = R"({"versionIdentifiers": ["1"],
  "entities": [{"name": "Note", "attributes": [{"name": "text", "type": "string"}]}]})";

// Has to match the logged text word for word: one test counts the lines holding it, and another
// takes its absence as proof that no repair ran.
const QString kRepairMessage = QStringLiteral("Detected damaged file. Attempting repairs...");

// A store with a few notes and a custom metadata entry; closed when this returns.
void makeStore(const QString& path, const QVariantMap& options = {})
{
    auto coordinator = PersistentStoreCoordinator::create(ManagedObjectModel::fromJson(kNotesModel));
    Error error;
    auto store = coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), options, &error);
    ASSERT_TRUE(store) << error.debugDescription().toStdString();
    // The entry is added to the map the store already has, so entries found there are kept.
    QVariantMap metadata = coordinator->metadataForPersistentStore(store);
    metadata.insert(QStringLiteral("Owner"), QStringLiteral("Household"));
    coordinator->setMetadata(metadata, store);
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // The call waits for the block, which is why the block may use the locals by reference. An
    // ASSERT inside leaves just the block, so the store is still removed below.
    context->performAndWait([&] {
        for (int i = 0; i < 20; ++i)
            context->insertNewObject(QStringLiteral("Note"))
                ->setValueForKey(QString(500, QLatin1Char('a' + i % 26)), QStringLiteral("text"));
        ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    EXPECT_TRUE(coordinator->removePersistentStore(store, orvtest::callError())) << orvtest::callErrorText();
}

bool execute(sqlite3* database, const char* sql)
{
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Copies the store in the middle of a large write, journal included: what a crash leaves.
void copyWithHotJournal(const QString& store, const QString& copy)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &database), SQLITE_OK);
    // With so little cache, SQLite has to spill changed pages into the database file before the
    // commit, after saving their old content in the journal. With a large cache the changes could
    // stay in memory and the copy would look untouched.
    ASSERT_TRUE(execute(database, "PRAGMA cache_size=1"));
    ASSERT_TRUE(execute(database, "BEGIN"));
    // Overwrites the very value the test reads later, so Owner can come back only by playing the
    // journal back.
    ASSERT_TRUE(execute(database, "UPDATE _metadata SET plist = zeroblob(20000)"));
    ASSERT_TRUE(execute(database, "CREATE TABLE filler (x BLOB)"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(execute(database, "INSERT INTO filler VALUES (zeroblob(4000))"));
    // Both copies are taken while the transaction is open, since the rollback below removes the
    // journal. SQLite finds a journal by name, the database's path plus "-journal", so the copy
    // needs the same suffix.
    ASSERT_TRUE(QFile::copy(store, copy));
    ASSERT_TRUE(QFile::copy(store + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    execute(database, "ROLLBACK");
    sqlite3_close(database);
}

} // namespace

TEST(NSPersistentStoreCoordinatorUtils, AStoreLeftMidWriteIsRepairedAndItsMetadataRead)
{
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("core.sql"));
    const QString crashed = folder.filePath(QStringLiteral("crashed.sql"));
    makeStore(store);
    copyWithHotJournal(store, crashed);
    // Read-only, the plain read cannot recover the file.
    EXPECT_FALSE(PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, QUrl::fromLocalFile(crashed), {}));

    orvtest::LogCapture log;
    // Starting from a set error shows that success resets it and does not merely leave it alone.
    Error error = Error::make(QStringLiteral("Sentinel"), 1, QStringLiteral("cleared on success"));
    const auto metadata = orvfMetadataForPersistentStoreOfType(NSSQLiteStoreType, QUrl::fromLocalFile(crashed), &error);
    ASSERT_TRUE(metadata) << error.debugDescription().toStdString();
    EXPECT_FALSE(error);
    EXPECT_EQ(metadata->value(QStringLiteral("Owner")), QStringLiteral("Household"));
    EXPECT_TRUE(log.contains(kRepairMessage));
    EXPECT_FALSE(QFileInfo::exists(crashed + QStringLiteral("-journal")));
}

TEST(NSPersistentStoreCoordinatorUtils, ADamagedHeaderPageStaysAnErrorAfterTheRepairAttempt)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("core.sql"));
    ASSERT_TRUE(QFile::copy(orvtest::fixturePath(QStringLiteral("migration/truncated-header.sql")), damaged));
    orvtest::LogCapture log;
    Error error;
    EXPECT_FALSE(orvfMetadataForPersistentStoreOfType(NSSQLiteStoreType, QUrl::fromLocalFile(damaged), &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileReadCorruptFileError)) << error.debugDescription().toStdString();
    // One line means the repair is tried once and not repeated when the file stays unreadable.
    EXPECT_EQ(log.lines().filter(kRepairMessage).size(), 1);
}

TEST(NSPersistentStoreCoordinatorUtils, OtherFailuresAreReturnedWithoutARepair)
{
    QTemporaryDir folder;
    orvtest::LogCapture log;
    Error error;
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.sql")));
    EXPECT_FALSE(orvfMetadataForPersistentStoreOfType(NSSQLiteStoreType, missing, &error));
    EXPECT_EQ(error.code(), NSFileReadNoSuchFileError);
    // Asking for metadata must not create the file, which a plain sqlite3_open could do.
    EXPECT_FALSE(QFileInfo::exists(missing.toLocalFile()));

    // The same damaged file as in the test above, but under another store type: the type is
    // refused, and damage alone starts no repair.
    ASSERT_TRUE(
        QFile::copy(orvtest::fixturePath(QStringLiteral("migration/truncated-header.sql")), folder.filePath(QStringLiteral("core.sql"))));
    EXPECT_FALSE(orvfMetadataForPersistentStoreOfType(QStringLiteral("Binary"),
                                                      QUrl::fromLocalFile(folder.filePath(QStringLiteral("core.sql"))), &error));
    EXPECT_EQ(error.code(), NSPersistentStoreInvalidTypeError);
    EXPECT_FALSE(log.contains(kRepairMessage));
}

TEST(NSPersistentStoreCoordinatorUtils, JournalModesAreToldApart)
{
    QTemporaryDir folder;
    const QString rollback = folder.filePath(QStringLiteral("rollback.sql"));
    const QString wal = folder.filePath(QStringLiteral("wal.sql"));
    const QString text = folder.filePath(QStringLiteral("text.sql"));
    makeStore(rollback);
    makeStore(wal, {{NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("WAL")}}}});
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2048 bytes of text lack the header that starts an SQLite database, so the mode is unknown
    // though the file exists and can be read.
    file.write(QByteArray(2048, 'x'));
    file.close();

    // One error is passed to the four calls and checked at the end: even the unknown results for
    // the text and the missing file leave it as it was.
    Error error = Error::make(QStringLiteral("Sentinel"), 1, QStringLiteral("never set"));
    EXPECT_EQ(orvfJournalModeForSQLPersistentStoreAtURL(QUrl::fromLocalFile(rollback), &error), ORVFPersistentStoreJournalModeDelete);
    EXPECT_EQ(orvfJournalModeForSQLPersistentStoreAtURL(QUrl::fromLocalFile(wal), &error), ORVFPersistentStoreJournalModeWAL);
    EXPECT_EQ(orvfJournalModeForSQLPersistentStoreAtURL(QUrl::fromLocalFile(text), &error), ORVFPersistentStoreJournalModeUnknown);
    const QString missing = folder.filePath(QStringLiteral("missing.sql"));
    EXPECT_EQ(orvfJournalModeForSQLPersistentStoreAtURL(QUrl::fromLocalFile(missing), &error), ORVFPersistentStoreJournalModeUnknown);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(error.domain(), QStringLiteral("Sentinel"));
}
