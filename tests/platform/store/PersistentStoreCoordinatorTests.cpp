/*
 * Exercises a store coordinator over real SQLite files: metadata, opening options, removal, moving
 * a store to another file, locking between processes and bulk writing. Most tests start from a
 * StoreStack, which supplies a folder, a coordinator with its store and a context; they insert
 * tags, save, and then judge the result through a second coordinator or from the file itself.
 * Failures are told apart by the domain and code left in an Error. Several tests depend on order:
 * a checkpoint comes before the file is copied, a store is removed before another process may
 * write to it, and each begin of bulk writing is paired with an end.
 */
#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::journalModeOf;

} // namespace

// Looks at the metadata from two sides: through the open store, and through the static function
// that gets just a type and a URL. The two differ between setMetadata and the next save.
TEST(PersistentStoreCoordinator, NewStoreCarriesMetadataReadableWithoutOpening)
{
    StoreStack stack;
    // value(0) gives a null pointer when the list is empty, so the ASSERT below has to come before
    // the first use.
    const auto store = stack.coordinator->persistentStores().value(0);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->type(), NSSQLiteStoreType);
    EXPECT_FALSE(store->identifier().isEmpty());
    const QVariantMap metadata = stack.coordinator->metadataForPersistentStore(store);
    EXPECT_EQ(metadata.value(NSStoreUUIDKey).toString(), store->identifier());
    EXPECT_TRUE(storetest::ledgerModel()->isConfigurationCompatibleWithStoreMetadata(metadata));

    // Custom metadata is written with the next save and readable from the file alone.
    QVariantMap changed = metadata;
    changed.insert(QStringLiteral("ORVCAccountingDataStoreUniqueIDKey"), QStringLiteral("DOC-1"));
    // The identifier belongs to the store: this entry must be dropped while the custom one beside
    // it is kept, as the last two checks show.
    changed.insert(NSStoreUUIDKey, QStringLiteral("not replaceable"));
    stack.coordinator->setMetadata(changed, store);
    Error error;
    auto fromFile = PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, stack.storeUrl(), {}, &error);
    ASSERT_TRUE(fromFile) << error.debugDescription().toStdString();
    // Nothing has been saved since setMetadata, so the file must not know the new key yet.
    EXPECT_FALSE(fromFile->contains(QStringLiteral("ORVCAccountingDataStoreUniqueIDKey")));
    // An ordinary insert gives the save a change to write, and the pending metadata goes into the
    // file with it.
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("x")}});
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    fromFile = PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, stack.storeUrl(), {}, &error);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->value(QStringLiteral("ORVCAccountingDataStoreUniqueIDKey")), QStringLiteral("DOC-1"));
    EXPECT_EQ(fromFile->value(NSStoreUUIDKey).toString(), store->identifier());
}

// Two ways of not being a store must stay distinguishable for callers: a path with no file, and a
// file whose content is no database.
TEST(PersistentStoreCoordinator, MetadataOfFilesThatAreNoStores)
{
    QTemporaryDir folder;
    Error error;
    EXPECT_FALSE(PersistentStoreCoordinator::metadataForPersistentStoreOfType(
        NSSQLiteStoreType, QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.sql"))), {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileReadNoSuchFileError));
    QFile junk(folder.filePath(QStringLiteral("junk.sql")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database at all, just some text that is long enough");
    // Closing flushes what QFile still buffers, so the text is on disk before the metadata call
    // reads it.
    junk.close();
    EXPECT_FALSE(
        PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, QUrl::fromLocalFile(junk.fileName()), {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileReadCorruptFileError)) << error.debugDescription().toStdString();
}

// The second model also has a Tag with a pName, but types it as an integer. Equal names are
// therefore not enough to open the store; its metadata has to match the model.
TEST(PersistentStoreCoordinator, RefusesAStoreOfAnotherModel)
{
    StoreStack stack;
    const auto other =
        ManagedObjectModel::fromJson(R"({"entities": [{"name": "Tag", "attributes": [{"name": "pName", "type": "integer64"}]}]})");
    auto coordinator = PersistentStoreCoordinator::create(other);
    Error error;
    EXPECT_FALSE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, stack.storeUrl(), {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPersistentStoreIncompatibleVersionHashError)) << error.debugDescription().toStdString();
}

TEST(PersistentStoreCoordinator, ReadOnlyStoresRefuseWrites)
{
    StoreStack stack;
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("kept")}});
    // Saved through the writable stack first, so the read-only coordinator has a row to show.
    ASSERT_TRUE(stack.context->save());
    const auto readOnly = stack.openCoordinator({{NSReadOnlyPersistentStoreOption, true}});
    ASSERT_TRUE(readOnly->persistentStores().value(0)->isReadOnly());
    const auto context = stack.makeRootContext(readOnly);
    EXPECT_EQ(storetest::fetchAll(context, QStringLiteral("Tag")).size(), 1);
    storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("refused")}});
    Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileWriteNoPermissionError)) << error.debugDescription().toStdString();
    // A refused save must not discard anything: the inserted tag is still pending in the context
    // afterwards.
    EXPECT_TRUE(context->hasChanges());

    // The second half asks for a missing file read-only. SQLite would create a file when opened
    // for writing, so the test also checks that none has appeared.
    QTemporaryDir folder;
    auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
    EXPECT_FALSE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("none.sql"))),
                                                 {{NSReadOnlyPersistentStoreOption, true}}, &error));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.sql"))));
}

TEST(PersistentStoreCoordinator, AppliesOnlyPlainPragmas)
{
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("wal.sql")));
    auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
    Error error;
    ASSERT_TRUE(coordinator->addPersistentStore(
        NSSQLiteStoreType, {}, url, {{NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("WAL")}}}},
        &error))
        << error.debugDescription().toStdString();
    // Asked of the file itself, which works because SQLite records write-ahead logging in the
    // database and not just in the connection.
    EXPECT_EQ(journalModeOf(url.toLocalFile()), QStringLiteral("wal"));

    const QVariantMap refused[] = {
        {{QStringLiteral("journal_mode"), QStringLiteral("WAL; DROP TABLE _metadata")}},
        {{QStringLiteral("writable_schema"), QStringLiteral("1")}},
    };
    for (const QVariantMap& pragmas : refused) {
        // A fresh coordinator for each entry, so that neither attempt sees what the other left
        // behind.
        auto other = PersistentStoreCoordinator::create(storetest::ledgerModel());
        EXPECT_FALSE(other->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("other.sql"))),
                                               {{NSSQLitePragmasOption, pragmas}}, &error));
        EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVInvalidStoreOptionError)) << error.debugDescription().toStdString();
    }
}

TEST(PersistentStoreCoordinator, RemovingAStoreTellsObserversFirst)
{
    StoreStack stack;
    const auto store = stack.coordinator->persistentStores().value(0);
    QList<std::shared_ptr<PersistentStore>> told;
    bool stillAddedWhenTold = false;
    // Captures the locals by reference, and they are read straight after the removal. The observer
    // therefore has to be called before removePersistentStore returns.
    stack.coordinator->addStoresWillChangeObserver([&](const StoresWillChangeNotification& notification) {
        told = notification.removed;
        stillAddedWhenTold = !stack.coordinator->persistentStores().isEmpty();
    });
    Error error;
    ASSERT_TRUE(stack.coordinator->removePersistentStore(store, &error));
    EXPECT_EQ(told, QList<std::shared_ptr<PersistentStore>>{store});
    EXPECT_TRUE(stillAddedWhenTold);
    EXPECT_TRUE(stack.coordinator->persistentStores().isEmpty());
    // The store is no longer among the coordinator's stores, so a second removal reports failure
    // instead of succeeding silently.
    EXPECT_FALSE(stack.coordinator->removePersistentStore(store, &error));
}

TEST(PersistentStoreCoordinator, RepointsAStoreThatMoved)
{
    StoreStack stack;
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("before")}});
    ASSERT_TRUE(stack.context->save());
    const QString moved = stack.folder.filePath(QStringLiteral("moved.sql"));
    const auto store = stack.coordinator->persistentStores().value(0);
    Error error;
    // The main file holds every commit only once checkpointed; no save may come in between.
    stack.coordinator->performBlockAndWait([&] {
        // Runs in the same block as the copy. Were the block split in two, a save could slip
        // between them and its rows would stay in the old file or its log.
        ASSERT_TRUE(stack.coordinator->checkpoint(store, &error)) << error.debugDescription().toStdString();
        // Copies the main file alone, not the log beside it, and QFile::copy refuses to overwrite,
        // so the target must not exist yet.
        ASSERT_TRUE(QFile::copy(stack.storeUrl().toLocalFile(), moved));
    });
    ASSERT_TRUE(stack.coordinator->setURL(QUrl::fromLocalFile(moved), store, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(store->url().toLocalFile(), moved);
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("after")}});
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    auto reader = PersistentStoreCoordinator::create(storetest::ledgerModel());
    // Opened read-only because the stack still holds the moved file for writing.
    ASSERT_TRUE(reader->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(moved), {{NSReadOnlyPersistentStoreOption, true}}));
    // One tag came over with the copy and one was saved after the move. Finding both shows that
    // saves go to the new file and that it started out complete.
    EXPECT_EQ(storetest::fetchAll(stack.makeRootContext(reader), QStringLiteral("Tag")).size(), 2);
    // The folder \"nowhere\" does not exist, so no file can be opened or created there and the
    // move has to fail.
    EXPECT_FALSE(stack.coordinator->setURL(QUrl::fromLocalFile(stack.folder.filePath(QStringLiteral("nowhere/x.sql"))), store, &error));
}

// A move that fails halfway must be undone: the store has to keep its URL, stay writable and leave
// the file it could not use as it was.
TEST(PersistentStoreCoordinator, FailedRepointLeavesTheStoreWhereItWas)
{
    StoreStack stack;
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("before")}});
    ASSERT_TRUE(stack.context->save());
    // Opens (SQLite reads nothing yet) but is no database: the move fails only once the store reopens it.
    const QString garbage = stack.folder.filePath(QStringLiteral("garbage.sql"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The write is checked because the last assertion compares the file with exactly these 8192
    // bytes.
    ASSERT_EQ(file.write(QByteArray(8192, 'x')), 8192);
    file.close();
    const auto store = stack.coordinator->persistentStores().value(0);
    const QUrl original = store->url();
    Error error;
    EXPECT_FALSE(stack.coordinator->setURL(QUrl::fromLocalFile(garbage), store, &error));
    EXPECT_TRUE(error) << "a failed move reports why";
    EXPECT_EQ(store->url(), original);
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("after")}});
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    // The tag from before the failed move and the one saved after it are both in the original
    // file.
    EXPECT_EQ(storetest::fetchAll(stack.makeRootContext(stack.coordinator), QStringLiteral("Tag")).size(), 2);
    // Reads the file afresh to show that the attempt neither wrote a database header into it nor
    // shortened it.
    QFile untouched(garbage);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray(8192, 'x'));
}

// Differs from the test above in that there is no way back. On the platforms with fork, a removed
// file stays usable through handles already open, so the loss shows when the store is reopened by
// path.
TEST(PersistentStoreCoordinator, FailedRepointWithTheOldFileGoneClosesTheStore)
{
    StoreStack stack;
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("kept")}});
    ASSERT_TRUE(stack.context->save());
    const QString garbage = stack.folder.filePath(QStringLiteral("garbage.sql"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(8192, 'x')), 8192);
    file.close();
    const auto store = stack.coordinator->persistentStores().value(0);
    // Neither the new file nor the old one opens: the store must end closed, not half on each.
    ASSERT_TRUE(QFile::remove(stack.storeUrl().toLocalFile()));
    Error error;
    EXPECT_FALSE(stack.coordinator->setURL(QUrl::fromLocalFile(garbage), store, &error));
    EXPECT_TRUE(error) << "a failed move reports why";
    // Inserting still works, since it touches just the context; the save is the first step that
    // needs the store.
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("lost")}});
    Error saveError;
    EXPECT_FALSE(stack.context->save(&saveError));
    EXPECT_TRUE(saveError);
}

// Uses real processes, because the lock must hold between processes and not merely between
// coordinators in one.
TEST(PersistentStoreCoordinator, SecondWriterProcessGetsAClearError)
{
    StoreStack stack;
    const QString path = stack.storeUrl().toLocalFile();
    // Another process: try to open the same store read-write, then read-only, and report.
    const pid_t child = fork();
    // fork returns -1 on failure, 0 in the child and the child's id in the parent, so this check
    // passes in both processes.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child starts with a copy of the parent's memory, the open stack included. It leaves
        // that alone and works through coordinators of its own.
        auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
        Error error;
        const bool writable = coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error) != nullptr;
        // Both the code and the wording are required, so that a user is told the file is in use.
        const bool lockError =
            error.is(NSCocoaErrorDomain, NSFileLockingError) && error.localizedDescription().contains(QStringLiteral("in use"));
        auto reader = PersistentStoreCoordinator::create(storetest::ledgerModel());
        const bool readable =
            reader->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {{NSReadOnlyPersistentStoreOption, true}})
            != nullptr;
        // The exit code is the child's sole report: 0 when writing was refused, the error was the
        // right one and reading worked. _exit skips the exit handlers and static destructors
        // inherited from the parent.
        _exit((!writable && lockError && readable) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself; after a signal, WEXITSTATUS
    // says nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Once this process lets go, another may write.
    ASSERT_TRUE(stack.coordinator->removePersistentStore(stack.coordinator->persistentStores().value(0)));
    // The first child has already ended, so a new one repeats the attempt now that the parent's
    // store is removed.
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
        _exit(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}) ? 0 : 1);
    }
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// Sizes of the store's file and of its write-ahead log after `saves` saves of fifty tags of
// about 2 KB each (about 5 MB, well over SQLite's usual checkpoint of 1,000 pages).
std::pair<qint64, qint64> coordinatorWriteTags(const StoreStack& stack, int saves)
{
    const QString name(2000, QLatin1Char('x'));
    for (int save = 0; save < saves; ++save) {
        // The number at the end makes the names differ within a call: save 2, tag 7 gives 107. A
        // second call starts at 0 again, so names repeat between calls.
        for (int tag = 0; tag < 50; ++tag)
            storetest::insert(stack.context, QStringLiteral("Tag"),
                              {{QStringLiteral("pName"), QString(name + QString::number(save * 50 + tag))}});
        Error error;
        EXPECT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
        // Drops the objects just saved, so that memory does not grow with the number of saves.
        stack.context->reset();
    }
    const QString file = stack.storeUrl().toLocalFile();
    // SQLite keeps its log beside the file under the suffix -wal. QFileInfo reports size 0 for a
    // file that does not exist.
    return {QFileInfo(file).size(), QFileInfo(file + QStringLiteral("-wal")).size()};
}

qint64 coordinatorFileSize(const StoreStack& stack)
{
    // Builds a new QFileInfo for each call, because an existing one may answer from its cache.
    return QFileInfo(stack.storeUrl().toLocalFile()).size();
}

} // namespace

// Tells checkpointed data from logged data by file sizes alone: 50 saves of 50 tags of 2,000
// characters are about 5 million bytes, which sit either in the file or in the log.
TEST(PersistentStoreCoordinator, BulkWritingCheckpointsTheLogLessOftenAndAllOfItAtItsEnd)
{
    constexpr qint64 megabyte = 1024 * 1024;
    {
        // As usual the log is copied into the file every 1,000 pages.
        StoreStack usual;
        const auto [file, log] = coordinatorWriteTags(usual, 50);
        EXPECT_GT(file, 3 * megabyte);
        EXPECT_LT(log, 6 * megabyte);
    }
    StoreStack bulk;
    // Begun twice on purpose. Bulk writing nests, and it lasts until as many ends have come as
    // begins.
    bulk.coordinator->beginBulkWriting();
    bulk.coordinator->beginBulkWriting();
    EXPECT_TRUE(bulk.coordinator->isBulkWriting());
    const auto [file, log] = coordinatorWriteTags(bulk, 50);
    EXPECT_LT(file, megabyte) << "nothing checkpointed yet";
    EXPECT_GT(log, 4 * megabyte);
    bulk.coordinator->endBulkWriting();
    // Compared with the exact size from before: had the inner end checkpointed, the file would
    // have grown by megabytes.
    EXPECT_EQ(coordinatorFileSize(bulk), file) << "an inner end leaves the bulk write on";
    bulk.coordinator->endBulkWriting();
    EXPECT_GT(coordinatorFileSize(bulk), 4 * megabyte) << "the last end checkpoints the log";
    EXPECT_FALSE(bulk.coordinator->isBulkWriting());
    bulk.coordinator->endBulkWriting(); // one end too many changes nothing
    EXPECT_FALSE(bulk.coordinator->isBulkWriting());

    // Afterwards the usual interval is back: the next megabytes reach the file on their own.
    const qint64 afterBulk = coordinatorFileSize(bulk);
    const auto [later, laterLog] = coordinatorWriteTags(bulk, 50);
    EXPECT_GT(later, afterBulk + 3 * megabyte);
    // Two calls of 2,500 tags each. All rows are readable, whether they reached the file through
    // the final checkpoint, a usual one or are still in the log.
    EXPECT_EQ(storetest::fetchAll(bulk.context, QStringLiteral("Tag")).size(), 5000);
}
