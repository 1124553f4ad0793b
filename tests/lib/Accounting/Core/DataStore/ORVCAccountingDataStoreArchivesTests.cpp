/*
 * Checks the two kinds of side storage a data store keeps in its document package: archives, which
 * are single files read and written by key, and public directories, which are handed to a
 * callback. Most tests use a fixture with an untitled document whose store is open; the last two
 * configure a store of their own, one not yet opened and one read-only. Results are compared with
 * the actual folder tree as well as with the store's answers. A refused call must leave the disk
 * alone and must not run its callback.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace datastoretest;

namespace {

// A new untitled document whose working copy has been opened.
class ArchivesTest : public ::testing::Test {
protected:
    // The order matters: the working document URL that the archives path is derived from is
    // available only after configuration. The empty first URL is what makes the document untitled.
    // The path is only computed here, and the folder need not exist yet.
    void SetUp() override
    {
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
        ASSERT_TRUE(store->openPersistentStore(makeCoordinator(*store)));
        archives = pathOf(ORVCAccountingDataStore::archivesURLForPackageAtURL(store->workingDocumentURL()));
    }
    // Runs before the members are destroyed, so the store lets go of its working copy while the
    // temporary directory is still there.
    void TearDown() override { store->discardConfiguration(); }

    // Declared before the store and therefore destroyed after it.
    QTemporaryDir work;
    std::shared_ptr<ORVCAccountingDataStore> store;
    QString archives;
};

} // namespace

TEST_F(ArchivesTest, StoresReplacesAndRemovesDataByKey)
{
    EXPECT_FALSE(store->archivedDataForKey(QStringLiteral("ReportState")));
    ASSERT_TRUE(store->archiveData("first", QStringLiteral("ReportState")));
    EXPECT_EQ(store->archivedDataForKey(QStringLiteral("ReportState")), QByteArray("first"));
    ASSERT_TRUE(store->archiveData("second", QStringLiteral("ReportState")));
    // Archiving under an existing key replaces the data and does not append to it.
    EXPECT_EQ(store->archivedDataForKey(QStringLiteral("ReportState")), QByteArray("second"));
    EXPECT_EQ(treeOf(archives), QStringList{QStringLiteral("ReportState")}) << "no temporary file is left";
    // Reads the same archive by package URL through a static function, without going through the
    // open store.
    EXPECT_EQ(ORVCAccountingDataStore::archivedDataForKeyInPackageAtURL(QStringLiteral("ReportState"), store->workingDocumentURL()),
              QByteArray("second"));

    // The answer tells whether something was removed: true here, then false for the same key once
    // it is gone, and false for a null key.
    EXPECT_TRUE(store->removeArchivedDataForKey(QStringLiteral("ReportState")));
    EXPECT_FALSE(store->archivedDataForKey(QStringLiteral("ReportState")));
    EXPECT_FALSE(store->removeArchivedDataForKey(QStringLiteral("ReportState")));
    EXPECT_FALSE(store->removeArchivedDataForKey(QString()));
    EXPECT_FALSE(store->archiveData("x", QString()));
}

TEST_F(ArchivesTest, SwitchingArchivingOffRemovesTheArchives)
{
    ASSERT_TRUE(store->archiveData("x", QStringLiteral("a")));
    // Deletes the existing archives at once, so switching back on further down does not bring the
    // old data back.
    store->setSupportsDataArchiving(false);
    EXPECT_FALSE(QFileInfo::exists(archives));
    EXPECT_FALSE(store->archivedDataForKey(QStringLiteral("a")));
    orv::Error error;
    EXPECT_FALSE(store->archiveData("x", QStringLiteral("a"), &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 513));
    store->setSupportsDataArchiving(true);
    EXPECT_FALSE(QFileInfo::exists(archives)) << "nothing is recreated until the next archive";
}

TEST_F(ArchivesTest, ALockedStoreNeitherReadsNorWrites)
{
    ASSERT_TRUE(store->archiveData("x", QStringLiteral("a")));
    store->lock();
    EXPECT_FALSE(store->archivedDataForKey(QStringLiteral("a")));
    orv::Error error;
    EXPECT_FALSE(store->archiveData("y", QStringLiteral("a"), &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(store->removeArchivedDataForKey(QStringLiteral("a")));
    // Returns nothing to check, so the file is looked up on disk. Asking the store would prove
    // nothing, because a locked store answers as if the archive were missing.
    store->removeAllArchives();
    EXPECT_TRUE(QFileInfo::exists(QDir(archives).filePath(QStringLiteral("a"))));
    // Shows that the refusal comes before the callback, not merely that the call answers false
    // after running it.
    bool called = false;
    EXPECT_FALSE(store->accessDirectoryAtPath(QStringLiteral("SyncCache"), true, &error, [&](bool, const QUrl&) { called = true; }));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(called);
}

TEST_F(ArchivesTest, ArchivesThatAreNoPlainFilesReadAsMissing)
{
    ASSERT_TRUE(store->archiveData("kept", QStringLiteral("Plain")));
    // Reading /dev/zero never reaches an end, so a store that followed this link would not come
    // back from the read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QDir(archives).filePath(QStringLiteral("Zero"))));
    // The target is a valid archive in the same folder, so it is being a link, and not where it
    // leads, that makes it read as missing.
    ASSERT_TRUE(QFile::link(QStringLiteral("Plain"), QDir(archives).filePath(QStringLiteral("Link"))));
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type has to
    // be settled without such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(archives).filePath(QStringLiteral("Fifo"))).constData(), 0644), 0);
    for (const char* key : {"Zero", "Link", "Fifo"})
        EXPECT_FALSE(store->archivedDataForKey(QString::fromUtf8(key))) << key;
    EXPECT_EQ(store->archivedDataForKey(QStringLiteral("Plain")), QByteArray("kept"));
}

TEST_F(ArchivesTest, KeysAndPathsThatLeaveTheirFolderAreRefused)
{
    const QString outside = QFileInfo(pathOf(store->workingDocumentURL())).absolutePath();
    // A key names one file directly in the archives folder. That excludes a/b, although it stays
    // inside, and the two dot names, which stand for folders.
    for (const char* key : {"../escaped", "a/b", ".", "..", "/tmp/absolute"}) {
        orv::Error error;
        EXPECT_FALSE(store->archiveData("x", QString::fromUtf8(key), &error)) << key;
        EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain) << key;
        EXPECT_FALSE(store->archivedDataForKey(QString::fromUtf8(key))) << key;
        EXPECT_FALSE(store->removeArchivedDataForKey(QString::fromUtf8(key))) << key;
    }
    // Unlike keys, directory paths may contain slashes, but they must not climb out of the public
    // folder, be absolute or be empty.
    for (const char* path : {"../../escaped", "SyncCache/../../escaped", "/tmp/absolute", ""}) {
        orv::Error error;
        bool called = false;
        EXPECT_FALSE(store->accessDirectoryAtPath(QString::fromUtf8(path), true, &error, [&](bool, const QUrl&) { called = true; }))
            << path;
        EXPECT_FALSE(called) << path;
        EXPECT_FALSE(store->removeDirectoryAtPath(QString::fromUtf8(path))) << path;
        EXPECT_FALSE(store->writeDirectoryForKey(QString::fromUtf8(path), &error, [&](const QUrl&) { called = true; })) << path;
        EXPECT_FALSE(called) << path;
    }
    // From the public folder inside the package, ../../escaped leads to the folder that contains
    // the package, so that is where a stray directory would appear.
    EXPECT_FALSE(QFileInfo::exists(QDir(outside).filePath(QStringLiteral("escaped"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("escaped"))));
}

TEST_F(ArchivesTest, LinksInsideThePublicFolderDoNotLeadOut)
{
    QTemporaryDir elsewhere;
    const QString publicFolder = pathOf(ORVCAccountingDataStore::dataURLForPackageAtURL(store->workingDocumentURL()));
    // The public folder may not exist yet, and the link needs a folder to be placed in.
    ASSERT_TRUE(QDir().mkpath(publicFolder));
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(publicFolder).filePath(QStringLiteral("SyncCache"))));
    orv::Error error;
    // The path looks as if it stays inside, with no dots and no leading slash, so a check of the
    // text alone would accept it. Only looking at the file system shows that SyncCache leads
    // elsewhere.
    EXPECT_FALSE(store->accessDirectoryAtPath(QStringLiteral("SyncCache/inner"), true, &error, [](bool, const QUrl&) { ADD_FAILURE(); }));
    EXPECT_FALSE(store->writeDirectoryForKey(QStringLiteral("SyncCache"), &error, [](const QUrl&) { ADD_FAILURE(); }));
    EXPECT_FALSE(store->removeDirectoryAtPath(QStringLiteral("SyncCache/inner")));
    EXPECT_TRUE(treeOf(elsewhere.path()).isEmpty());
}

TEST_F(ArchivesTest, PublicDirectoriesAreMadeOnDemand)
{
    const QString publicFolder = pathOf(ORVCAccountingDataStore::dataURLForPackageAtURL(store->workingDocumentURL()));
    orv::Error error;
    // Must come before any call that makes the public folder. writeDirectoryForKey creates the
    // key's own folder but not its parent, so it fails while the public folder is missing.
    EXPECT_FALSE(store->writeDirectoryForKey(QStringLiteral("CategoryImageCache"), &error, [](const QUrl&) {}))
        << "only the last folder is made";
    EXPECT_EQ(error.code(), 4);

    QUrl handed;
    // Starts as true so that the false expected below can only have come from the callback.
    bool readOnly = true;
    ASSERT_TRUE(
        store->accessDirectoryAtPath(QStringLiteral("TransactionAttachmentCache/2026"), true, &error, [&](bool ro, const QUrl& url) {
            readOnly = ro;
            handed = url;
        }));
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(pathOf(handed), QDir(publicFolder).filePath(QStringLiteral("TransactionAttachmentCache/2026")));
    EXPECT_TRUE(QFileInfo(pathOf(handed)).isDir());

    // The call that failed above now succeeds, because accessDirectoryAtPath has meanwhile made
    // the public folder along with the nested path.
    ASSERT_TRUE(store->writeDirectoryForKey(QStringLiteral("CategoryImageCache"), &error, [&](const QUrl& url) { handed = url; }));
    EXPECT_TRUE(QFileInfo(pathOf(handed)).isDir());
    ASSERT_TRUE(store->readDirectoryForKey(QStringLiteral("CategoryImageCache"), &error, [&](const QUrl& url) { handed = url; }));
    EXPECT_EQ(pathOf(handed), QDir(publicFolder).filePath(QStringLiteral("CategoryImageCache")));
    // Reading never creates a folder: a missing one is an error and the callback is not run.
    EXPECT_FALSE(store->readDirectoryForKey(QStringLiteral("SyncCache"), &error, [](const QUrl&) { ADD_FAILURE(); }));
    EXPECT_EQ(error.code(), 260);
    // A null key succeeds without running the callback, so a true answer does not by itself mean
    // that a folder was handed over.
    EXPECT_TRUE(store->readDirectoryForKey(QString(), &error, [](const QUrl&) { ADD_FAILURE(); }));

    ASSERT_TRUE(store->removeDirectoryAtPath(QStringLiteral("CategoryImageCache")));
    EXPECT_FALSE(QFileInfo::exists(QDir(publicFolder).filePath(QStringLiteral("CategoryImageCache"))));
    EXPECT_TRUE(store->removeDirectoryAtPath(QStringLiteral("CategoryImageCache"))) << "a missing directory counts as removed";
}

TEST(ORVCAccountingDataStoreArchives, UntitledDocumentsGetPublicDirectoriesBeforeTheirStoreOpens)
{
    QTemporaryDir work;
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
    QUrl handed;
    // The store has been configured but not opened; configuration alone is enough for a working
    // document URL and the folders below it.
    ASSERT_TRUE(store->accessDirectoryAtPath(QStringLiteral("SyncCache"), true, nullptr, [&](bool, const QUrl& url) { handed = url; }));
    EXPECT_EQ(pathOf(handed), QDir(pathOf(store->workingDocumentURL())).filePath(QStringLiteral("public/SyncCache")));
    EXPECT_TRUE(QFileInfo(pathOf(handed)).isDir());
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreArchives, ReadOnlyDocumentsHandOutExistingDirectoriesOnly)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    // The package is filled by hand before the store is configured, since a read-only store will
    // not create any of it.
    QDir().mkpath(QDir(package).filePath(QStringLiteral("public/SyncCache")));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("archives")));
    QFile archived(QDir(package).filePath(QStringLiteral("archives/State")));
    ASSERT_TRUE(archived.open(QIODevice::WriteOnly));
    archived.write("kept");
    archived.close();
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {{orv::NSReadOnlyPersistentStoreOption, true}}));
    // Taken before the first call, so the comparison at the end covers everything the test does,
    // including the refused writes and removals.
    const QStringList before = treeOf(package);

    bool readOnly = false;
    // Asking for creation does no harm when the folder already exists; the callback is told that
    // the document is read-only.
    EXPECT_TRUE(store->accessDirectoryAtPath(QStringLiteral("SyncCache"), true, nullptr, [&](bool ro, const QUrl&) { readOnly = ro; }));
    EXPECT_TRUE(readOnly);
    orv::Error error;
    // With creation requested but not possible, a missing folder is reported as an error and is
    // not made.
    EXPECT_FALSE(
        store->accessDirectoryAtPath(QStringLiteral("CategoryImageCache"), true, &error, [](bool, const QUrl&) { ADD_FAILURE(); }));
    EXPECT_EQ(error.code(), 260);
    EXPECT_EQ(store->archivedDataForKey(QStringLiteral("State")), QByteArray("kept"));
    EXPECT_FALSE(store->archiveData("x", QStringLiteral("Other"), &error));
    EXPECT_EQ(error.code(), 513);
    EXPECT_FALSE(store->removeArchivedDataForKey(QStringLiteral("State")));
    EXPECT_FALSE(store->removeDirectoryAtPath(QStringLiteral("SyncCache")));
    // On a read-only document both key functions answer true without running the callback, even
    // for SyncCache, which exists. A caller that needs the folder must notice whether its callback
    // ran.
    EXPECT_TRUE(store->writeDirectoryForKey(QStringLiteral("New"), nullptr, [](const QUrl&) { ADD_FAILURE(); }));
    EXPECT_TRUE(store->readDirectoryForKey(QStringLiteral("SyncCache"), nullptr, [](const QUrl&) { ADD_FAILURE(); }));
    EXPECT_EQ(treeOf(package), before);
}
