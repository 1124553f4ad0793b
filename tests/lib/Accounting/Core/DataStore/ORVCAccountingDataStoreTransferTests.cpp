/*
 * Runs saves, saves-as, copies and moves of document packages through the real data store, then
 * judges each result by reopening the package or reading its files from disk. The fixture's tests
 * start from an untitled document opened in a working copy: entries go in through the context, a
 * transfer writes them to a package, and a separate scratch folder is used to read that package
 * back, so the live store is not involved in the check. The plain tests build a store of their own
 * because they need another configuration, or none. Order matters throughout: a store is
 * configured, then opened through a coordinator, and only then can a context insert anything.
 * Several tests discard the configuration before they read or change the package from outside.
 */
#include "Accounting/Core/DataStore/NSURL_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "support/CallError.h"
#include "support/WithoutFilePrivileges.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace datastoretest;

namespace {

using datastoretest::writeFile;

using datastoretest::readAll;

// Uses lstat, so for a link this gives the mode of the link and not of its target. The mask 07777
// drops the file type bits and keeps the permission bits, so a read-only folder compares equal to
// 0555. A path that cannot be examined gives 0, which fails such a comparison instead of stopping
// the test.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
}

// readlink does not end its text with a zero byte, so the returned length decides how much of the
// buffer is used. A path that is missing or is no link gives the marker text, which then shows up
// in the failure output of a comparison.
QByteArray linkTextOf(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QByteArray("<no link>") : QByteArray(text, length);
}

// An untitled document, opened, with entries in its working copy.
class TransferTest : public ::testing::Test {
protected:
    // The empty first URL is what makes the document untitled: there is only a working folder
    // until a test saves under a name. Configuring has to come before opening, and the context is
    // made last because it works through the coordinator that the store was added to.
    void SetUp() override
    {
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("work"))), {}));
        coordinator = makeCoordinator(*store);
        ASSERT_TRUE(store->openPersistentStore(coordinator));
        context = makeContext(coordinator);
        ASSERT_TRUE(insertEntries(context, {QStringLiteral("rent"), QStringLiteral("salary")}));
    }
    // Also runs after tests that have already discarded the configuration themselves, so a second
    // discard of the same store has to be harmless.
    void TearDown() override { store->discardConfiguration(); }

    QString documentPath(const QString& name) const { return folder.filePath(name); }
    // Opens the package in the folder "reopen", apart from the live store's "work", so a check can
    // run while the fixture's store is still open. The names are expected in alphabetical order,
    // not in order of insertion: "groceries", added last, is listed before "rent".
    QStringList reopened(const QString& path)
    {
        return entryNamesOfDocument(urlOf(path), urlOf(folder.filePath(QStringLiteral("reopen"))));
    }

    // Declared first and therefore destroyed last: the context, coordinator and store are released
    // before the temporary folder holding their files is deleted.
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
    // The save-as has to make the new package the store's document, because the plain save further
    // down names no destination and is expected to write to this same path.
    EXPECT_EQ(pathOf(store->documentURL()), path);
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    // The whole tree is compared, not just the presence of some items, so a stray log, temporary
    // folder or extra model would fail here too. Each of the two extensions' models is archived
    // beside the database.
    EXPECT_EQ(
        treeOf(path),
        (QStringList{QStringLiteral("StoreAttributes.plist"), QStringLiteral("StoreContent"), QStringLiteral("StoreContent/core.momd"),
                     QStringLiteral("StoreContent/core.momd/model.json"), QStringLiteral("StoreContent/core.sql"),
                     QStringLiteral("StoreContent/notes.momd"), QStringLiteral("StoreContent/notes.momd/model.json")}));

    ASSERT_TRUE(insertEntries(context, {QStringLiteral("groceries")}));
    // The archive is handed to the store before the save and looked for in the package after it,
    // under "archives" with its key as the file name.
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
    // These files are put straight into the working package, behind the store's back, to show that
    // a transfer carries items it knows nothing about. The third lies inside the database folder,
    // which is the one place where unknown items are not carried over.
    writeFile(QDir(working).filePath(QStringLiteral("Keys")), "key store");
    writeFile(QDir(working).filePath(QStringLiteral("public/SyncCache/record")), "r1");
    writeFile(QDir(working).filePath(QStringLiteral("StoreContent/stray")), "not part of the database");
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    EXPECT_FALSE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("StoreContent/stray"))))
        << "the database folder is written anew, never copied";
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("Keys"))), QByteArray("key store"));
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("public/SyncCache/record"))), QByteArray("r1"));

    // The path is given relative to the package's "public" folder: removing "SyncCache" is
    // expected to take away "public/SyncCache".
    ASSERT_TRUE(store->removeDirectoryAtPath(QStringLiteral("SyncCache")));
    writeFile(QDir(working).filePath(QStringLiteral("Keys")), "new key store");
    // This save meets a package that already holds both items. It has to replace the contents of
    // one and drop the other, so merging the working copy into the old package would not be
    // enough: the removed folder would survive in the document.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("Keys"))), QByteArray("new key store"));
    EXPECT_FALSE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("public/SyncCache"))));
}

TEST_F(TransferTest, SaveACopyLeavesTheConfigurationAlone)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    const QString copy = documentPath(QStringLiteral("Copy.tallora"));
    // Creates the destination beforehand as a folder with a foreign file in it. The copy must take
    // the place of that folder as a whole, which is why "stale" has to be gone afterwards.
    writeFile(QDir(copy).filePath(QStringLiteral("stale")), "overwritten");
    orv::Error error;
    ASSERT_TRUE(store->saveCopyToURL(urlOf(copy), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(pathOf(store->documentURL()), path);
    EXPECT_FALSE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("stale"))));
    EXPECT_EQ(reopened(copy), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    // Later saves still go to the document.
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("late")}));
    ASSERT_TRUE(store->save());
    // The copy keeps the two entries it was made with, while the document has those two and
    // "late", so 2 and 3. Equal counts would mean that the save went to the wrong package or to
    // both.
    EXPECT_EQ(reopened(copy).size(), 2);
    EXPECT_EQ(reopened(path).size(), 3);
}

TEST_F(TransferTest, AFailureDuringSaveLeavesThePreviousDocumentIntact)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    // The state to compare with is taken after a successful save and before any further change, so
    // it describes exactly the document that the failing save must not disturb.
    const QByteArray databaseBefore = readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.sql")));
    const QStringList treeBefore = treeOf(path);

    ASSERT_TRUE(insertEntries(context, {QStringLiteral("unsaved")}));
    // "Keys" was not part of the first save, so a save that copied items into the document before
    // failing would add a name to its tree. Together with the new entry, both a plain file and the
    // database have something waiting to be written.
    writeFile(QDir(pathOf(store->workingDocumentURL())).filePath(QStringLiteral("Keys")), "changed");
    // The ledger extension's model resources vanish: the fresh database cannot get its archive.
    std::static_pointer_cast<TestExtension>(store->dataStoreExtensions().value(QStringLiteral("LedgerExtensionId")))
        ->setBundlePath(folder.filePath(QStringLiteral("no-such-bundle")));
    orv::Error error;
    EXPECT_FALSE(store->save(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(treeOf(path), treeBefore);
    // The tree holds names only. Comparing the bytes as well catches a database that was rewritten
    // in place under its old name.
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.sql"))), databaseBefore);
    EXPECT_EQ(treeOf(folder.path()).filter(QStringLiteral("saving")), QStringList());
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
}

TEST_F(TransferTest, SavingRefreshesTheArchivedModels)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    writeFile(QDir(path).filePath(QStringLiteral("StoreContent/core.momd/model.json")), "stale model");
    // Nothing was inserted since the save-as, so the archived model has to be written again even
    // when the data is unchanged. The expected bytes come from the extension's own bundle, not
    // from the archive in the document.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("StoreContent/core.momd/model.json"))),
              readAll(orvtest::fixturePath(QStringLiteral("datastore/bundle/Ledger.momd/model.json"))));
}

TEST_F(TransferTest, MoveTakesTheDocumentAlong)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    // The folder "Moved" does not exist yet, so the move also has to create the parent of its
    // destination.
    const QString moved = documentPath(QStringLiteral("Moved/Money.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->moveToURL(urlOf(moved), false, &error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The store must follow its document: if it kept the old URL, a later save would bring back a
    // package at the path that was just vacated.
    EXPECT_EQ(pathOf(store->documentURL()), moved);
    EXPECT_EQ(reopened(moved), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
}

TEST_F(TransferTest, CopiesKeepEveryObjectAndItsKeyAndOnlyANewDocumentGetsANewStoreUUID)
{
    // Each step of the count adds two objects, so 20 gives 40. With the fixture's two entries that
    // makes 42, and deleting two entries below leaves the 40 that are asserted.
    ASSERT_TRUE(insertFilledObjects(context, 20));
    // Gaps in the keys: a copy that wrote the rows anew would number them differently.
    context->performAndWait([&] {
        // A failed fetch is treated as an empty list, so nothing would be deleted. The count
        // asserted after the block would then be 42 instead of 40 and stop the test.
        for (const auto& entry :
             context->executeFetchRequest(orv::FetchRequest(QStringLiteral("Entry"))).value_or(QList<orv::ManagedObjectRef>{})) {
            const QString id = entry->valueForKey(QStringLiteral("pUniqueID")).toString();
            if (id == QStringLiteral("E-0") || id == QStringLiteral("E-7"))
                context->deleteObject(entry);
        }
        // A failing assertion inside the lambda only leaves the lambda; the body of the test goes
        // on with the checks after it.
        ASSERT_TRUE(context->save());
    });
    const StoreContents live = storeContents(context);
    ASSERT_EQ(live.objects.size(), 40);
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    const QUrl reopenFolder = urlOf(folder.filePath(QStringLiteral("reopen")));

    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(path), &error)) << error.debugDescription().toStdString();
    // This UUID and the live store's are the two reference points for the rest of the test. A save
    // and a move must still give this one, whereas the save-as and the copy must each give one
    // that is new.
    const QString documentUUID = storeUUIDOfPackage(path);
    EXPECT_FALSE(documentUUID.isEmpty());
    EXPECT_NE(documentUUID, live.storeUUID) << "save-as makes a document of its own";
    const StoreContents opened = contentsOfDocument(urlOf(path), reopenFolder);
    EXPECT_EQ(opened.objects, live.objects);
    EXPECT_EQ(opened.storeUUID, documentUUID) << "the working copy of an opened document is the same store";

    ASSERT_TRUE(insertEntries(context, {QStringLiteral("late")}));
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(storeUUIDOfPackage(path), documentUUID) << "saving keeps the document's identity";
    // Taken once after the save and used for the document, its copy and the moved package alike.
    // That works because nothing is inserted between here and the end of the test.
    const StoreContents saved = storeContents(context);
    EXPECT_EQ(contentsOfDocument(urlOf(path), reopenFolder).objects, saved.objects);

    const QString copy = documentPath(QStringLiteral("Copy.tallora"));
    ASSERT_TRUE(store->saveCopyToURL(urlOf(copy), &error)) << error.debugDescription().toStdString();
    const StoreContents copied = contentsOfDocument(urlOf(copy), reopenFolder);
    EXPECT_EQ(copied.objects, saved.objects);
    EXPECT_NE(copied.storeUUID, documentUUID);
    EXPECT_NE(copied.storeUUID, live.storeUUID);

    const QString moved = documentPath(QStringLiteral("Moved.tallora"));
    ASSERT_TRUE(store->moveToURL(urlOf(moved), false, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(storeUUIDOfPackage(moved), documentUUID) << "a moved document is the same document";
    EXPECT_EQ(contentsOfDocument(urlOf(moved), reopenFolder).objects, saved.objects);
}

TEST(ORVCAccountingDataStoreTransfer, AStoreInWriteAheadLogModeIsCopiedWholeWithoutItsLogFiles)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    const QVariantMap options{{orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("WAL")}}}};
    ASSERT_TRUE(store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("work"))), options));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    auto context = makeContext(coordinator);
    ASSERT_TRUE(insertFilledObjects(context, 30));
    const QString liveLog = pathOf(store->persistentStore()->url()) + QStringLiteral("-wal");
    // Guards the point of the test: if the log were empty, copying the main database file alone
    // would already carry every object, and the checks below would prove nothing.
    ASSERT_GT(QFileInfo(liveLog).size(), 0) << "the saved objects are still in the live store's log";

    const QString path = folder.filePath(QStringLiteral("Money.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(path), &error)) << error.debugDescription().toStdString();
    for (const QString& item : treeOf(path)) {
        EXPECT_FALSE(item.endsWith(QStringLiteral("-wal")) || item.endsWith(QStringLiteral("-shm"))
                     || item.endsWith(QStringLiteral("-journal")))
            << item.toStdString();
    }
    // SQLite records write-ahead mode in the database file itself, so a file copied byte for byte
    // would still be in that mode even without a log beside it.
    EXPECT_EQ(orvfJournalModeForSQLPersistentStoreAtURL(ORVCAccountingDataStore::databaseURLForPackageAtURL(urlOf(path))),
              ORVFPersistentStoreJournalModeDelete)
        << "a document at rest is one file, whatever mode its working copy ran in";
    // Read before the configuration is discarded, since the context needs its store to fetch from.
    // The package is compared with this snapshot afterwards.
    const StoreContents live = storeContents(context);
    store->discardConfiguration();
    EXPECT_EQ(contentsOfDocument(urlOf(path), urlOf(folder.filePath(QStringLiteral("reopen")))).objects, live.objects);
    // Repeats the check on names once the document has been read, because merely opening a
    // database in write-ahead mode can create these two files beside it.
    for (const QString& item : treeOf(path))
        EXPECT_FALSE(item.endsWith(QStringLiteral("-wal")) || item.endsWith(QStringLiteral("-shm")))
            << "after reading: " << item.toStdString();
}

// A child process changes the document and is killed at the n-th database write of the save;
// the document must read exactly as before.
TEST_F(TransferTest, ASaveKilledMidwayLeavesThePreviousDocument)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    // Done before any fork: an SQLite connection must not be carried into a child process, so the
    // child below opens the document with a store of its own.
    store->discardConfiguration();
    const StoreContents before = contentsOfDocument(urlOf(path), urlOf(folder.filePath(QStringLiteral("reopen"))));
    ASSERT_EQ(before.objects.size(), 2);

    struct Case {
        bool saveAs; // over the same document: a copy that also gets a new store UUID
        int killAt; // 1: during the page copy; 2: writing the new UUID
    };
    // All runs use the same document, so each depends on the one before having left it intact.
    // There is no run of a plain save with a second write, since writing a new UUID belongs to
    // save-as only.
    for (const Case& run : {Case{false, 1}, Case{true, 1}, Case{true, 2}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child checks with plain conditions and exit codes, because a failing assertion would
        // merely return and let it carry on as a second test runner. It leaves through _exit,
        // which skips exit handlers and does not flush output buffers inherited from the parent.
        // Code 2 means that the preparation failed.
        if (child == 0) {
            auto writer = makeDataStore();
            if (!writer->configureWithURL(urlOf(path), urlOf(folder.filePath(QStringLiteral("child"))), {})
                || !writer->unlockWithPasscode(std::nullopt))
                _exit(2);
            auto writerCoordinator = makeCoordinator(*writer);
            if (!writer->openPersistentStore(writerCoordinator)
                || !insertEntries(makeContext(writerCoordinator), {QStringLiteral("unsaved")}))
                _exit(2);
            int writes = 0;
            // Installed only after the entry is in the working copy, so the count begins with the
            // writes of the save. With killAt 2 the first write raises the counter to 1 and goes
            // through; the second raises it to 2 and the process dies. SIGKILL cannot be caught,
            // so no cleanup code gets to run.
            orv::sqlite::Connection::setWriteHookForTesting([&writes, &run] {
                if (++writes == run.killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            run.saveAs ? writer->saveAsURL(urlOf(path)) : writer->save();
            _exit(3); // reached only when the save had fewer writes than killAt
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Death by signal is the proof that the save was really interrupted. A child that ended
        // normally, with 2 or 3, fails here, and only in that case does the exit code in the
        // message have a meaning.
        ASSERT_TRUE(WIFSIGNALED(status)) << "saveAs " << run.saveAs << " killAt " << run.killAt << " exit " << WEXITSTATUS(status);
        const StoreContents after = contentsOfDocument(urlOf(path), urlOf(folder.filePath(QStringLiteral("reopen"))));
        EXPECT_EQ(after.objects, before.objects) << "saveAs " << run.saveAs << " killAt " << run.killAt;
        EXPECT_EQ(after.storeUUID, before.storeUUID);
    }
}

TEST_F(TransferTest, TransfersNeedAnUnlockedStore)
{
    // The fixture's store is open and holds data, so the lock is the only thing that can make the
    // four transfers fail.
    store->lock();
    orv::Error error;
    EXPECT_FALSE(store->saveAsURL(urlOf(documentPath(QStringLiteral("A.tallora"))), &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(store->save(&error));
    EXPECT_FALSE(store->saveCopyToURL(urlOf(documentPath(QStringLiteral("A.tallora"))), &error));
    EXPECT_FALSE(store->moveToURL(urlOf(documentPath(QStringLiteral("A.tallora"))), true, &error));
    // Refusing is not enough: the check for the lock has to come before anything is created at the
    // destination.
    EXPECT_FALSE(QFileInfo::exists(documentPath(QStringLiteral("A.tallora"))));
}

TEST(ORVCAccountingDataStoreTransfer, SavingBeforeAnythingWasOpenedWritesNothing)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    ASSERT_TRUE(
        store->configureWithURL(urlOf(folder.filePath(QStringLiteral("Doc.tallora"))), urlOf(folder.filePath(QStringLiteral("w"))), {}));
    // Having nothing to write counts as success, not as an error. The empty tree also shows that
    // configuring a store creates neither the document nor the working folder.
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(treeOf(folder.path()).isEmpty());
}

TEST(ORVCAccountingDataStoreTransfer, CopyingAPackageOntoItselfTouchesNothing)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    writeFile(QDir(package).filePath(QStringLiteral("StoreContent/core.sql")), {});
    auto store = makeDataStore();
    // The trailing slash makes the two URLs differ as text, so they have to be recognised as one
    // place. The database here is empty, which the next test shows to be a reason for refusal;
    // success therefore means that the copy ended before it looked at the database.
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
    // The failure is reported by the return value alone and the error stays null, so a caller
    // cannot rely on the error to notice it. The tree compared below shows that no part of the
    // destination was created.
    EXPECT_FALSE(store->copyDataStoreAtURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("Copy.tallora"))), true, false, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(treeOf(folder.path()),
              (QStringList{QStringLiteral("Doc.tallora"), QStringLiteral("Doc.tallora/StoreContent"),
                           QStringLiteral("Doc.tallora/StoreContent/core.sql")}));
}

TEST(ORVCAccountingDataStoreTransfer, BuildsItemReplacementPlaces)
{
    // Both forms keep the item's own name as the last part and differ in the folder put around it:
    // a given parent name is used as it is, and without one the item's name with ".temp" added is
    // taken.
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
    // SQLite creates a database file but not the folders above it, so the parent has to be there
    // before the store is added.
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, urlOf(source), {}));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("new")}));
    // The source is closed before it is copied, so the copy does not compete with a connection
    // that is still open.
    EXPECT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().first(), orvtest::callError()))
        << orvtest::callErrorText();

    const QString destination = folder.filePath(QStringLiteral("B/StoreContent/core.sql"));
    // The old content is no valid database, so the copy would fail if it tried to open or merge
    // into what is already there.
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
    // The copy is read through a coordinator of its own, so the entry must come from the
    // destination file and not from the state of the first coordinator.
    auto reader = makeCoordinator(*store);
    ASSERT_TRUE(reader->addPersistentStore(QStringLiteral("SQLite"), {}, urlOf(destination), {}));
    EXPECT_EQ(entryNames(makeContext(reader)), QStringList{QStringLiteral("new")});
}

TEST(ORVCAccountingDataStoreTransfer, SaveAsRepointsTheStoreOfAnInPlaceDocument)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("InPlace.tallora"));
    auto store = makeDataStore();
    // With an empty working URL there is no working copy: the store opens the document's own
    // database and edits land in it directly.
    ASSERT_TRUE(store->configureWithURL(urlOf(original), {}, {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    auto context = makeContext(coordinator);
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("before")}));
    EXPECT_TRUE(store->save()) << "an in-place document has nothing to write back";

    const QString renamed = folder.filePath(QStringLiteral("Renamed.tallora"));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(renamed), &error)) << error.debugDescription().toStdString();
    // The open store itself has to move to the new package, because the existing context goes on
    // inserting through it without being opened again.
    EXPECT_EQ(pathOf(store->persistentStore()->url()), QDir(renamed).filePath(QStringLiteral("StoreContent/core.sql")));
    EXPECT_EQ(storeUUIDOfPackage(renamed), store->persistentStore()->identifier())
        << "the store moved into the new document with its identity";
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("after")}));
    store->discardConfiguration();
    EXPECT_EQ(entryNamesOfDocument(urlOf(renamed), urlOf(folder.filePath(QStringLiteral("w")))),
              (QStringList{QStringLiteral("after"), QStringLiteral("before")}));
    // The original keeps what it held at the time of the save-as. If the store had stayed on the
    // old file, "after" would turn up here instead of in the renamed document.
    EXPECT_EQ(entryNamesOfDocument(urlOf(original), urlOf(folder.filePath(QStringLiteral("w")))), QStringList{QStringLiteral("before")});
}

// A document as a user may be sent it: a read-only folder and links of both kinds inside. An
// ordinary user opens it into a working copy and saves it back; folders keep their modes and
// links their text.
TEST_F(TransferTest, ReadOnlyFoldersAndLinksSurviveOpenAndSaveByAnOrdinaryUser)
{
    const QString path = documentPath(QStringLiteral("Money.tallora"));
    ASSERT_TRUE(store->saveAsURL(urlOf(path)));
    store->discardConfiguration();
    // The file goes in before the folder is made read-only, since an ordinary user could not add
    // it afterwards.
    writeFile(QDir(path).filePath(QStringLiteral("public/Locked/file")), "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(path).filePath(QStringLiteral("public/Locked"))).constData(), 0555), 0);
    // The first target is not expected to exist, so following the link instead of copying its text
    // would fail. The second resolves only if the link and the folder it names keep their places
    // relative to each other.
    const QList<std::pair<QString, QByteArray>> links{{QStringLiteral("public/absolute"), "/nowhere/absolute"},
                                                      {QStringLiteral("public/relative"), "Locked/file"}};
    for (const auto& [name, text] : links)
        ASSERT_EQ(::symlink(text.constData(), QFile::encodeName(QDir(path).filePath(name)).constData()), 0);

    // The superuser is not held back by missing write permission, so the read-only folder would be
    // no obstacle at all without giving up those privileges.
    orvtest::runWithoutFilePrivileges([&] {
        auto opened = makeDataStore();
        orv::Error error;
        ASSERT_TRUE(opened->configureWithURL(urlOf(path), urlOf(folder.filePath(QStringLiteral("user-work"))), {}, &error));
        ASSERT_TRUE(opened->unlockWithPasscode(std::nullopt, &error));
        auto openedCoordinator = makeCoordinator(*opened);
        ASSERT_TRUE(opened->openPersistentStore(openedCoordinator, &error)) << error.debugDescription().toStdString();
        const QString working = pathOf(opened->workingDocumentURL());
        EXPECT_EQ(modeOf(QDir(working).filePath(QStringLiteral("public/Locked"))), mode_t(0555));
        EXPECT_EQ(readAll(QDir(working).filePath(QStringLiteral("public/relative"))), QByteArray("kept")) << "the link resolves";
        for (const auto& [name, text] : links)
            EXPECT_EQ(linkTextOf(QDir(working).filePath(name)), text) << name.toStdString();

        ASSERT_TRUE(insertEntries(makeContext(openedCoordinator), {QStringLiteral("by the user")}));
        EXPECT_TRUE(opened->save(&error)) << error.debugDescription().toStdString();
        // Deleting a file needs write permission on the folder that holds it, so removing the
        // working copy has to deal with the mode 0555 that was carried over to it.
        opened->discardConfiguration();
        EXPECT_FALSE(QFileInfo::exists(working)) << "the working copy is removed, read-only folder and all";
    });
    // The save put a new package at this path, so modes and links are checked again here: they
    // have now been through two copies, into the working folder and back.
    EXPECT_EQ(modeOf(QDir(path).filePath(QStringLiteral("public/Locked"))), mode_t(0555));
    EXPECT_EQ(readAll(QDir(path).filePath(QStringLiteral("public/Locked/file"))), QByteArray("kept"));
    for (const auto& [name, text] : links)
        EXPECT_EQ(linkTextOf(QDir(path).filePath(name)), text) << name.toStdString();
    EXPECT_EQ(treeOf(folder.path()).filter(QStringLiteral("saving")), QStringList()) << "the old package was removed";
    EXPECT_EQ(reopened(path), (QStringList{QStringLiteral("by the user"), QStringLiteral("rent"), QStringLiteral("salary")}));
}
