// A database another program holds is reported as in use, quickly, and the file stays intact; a
// damaged one keeps the damaged error.
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/store/StoreConstants.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace datastoretest;

namespace {

// A saved document with one entry.
QUrl busyTestsDocument(const QTemporaryDir& folder)
{
    auto store = makeDataStore();
    if (!store->configureWithURL({}, urlOf(folder.filePath(QStringLiteral("making"))), {}))
        return {};
    auto coordinator = makeCoordinator(*store);
    const QUrl url = urlOf(folder.filePath(QStringLiteral("Money.tallora")));
    const bool saved = store->openPersistentStore(coordinator) && insertEntries(makeContext(coordinator), {QStringLiteral("rent")})
        && store->saveAsURL(url);
    store->discardConfiguration();
    return saved ? url : QUrl();
}

// Holds the database's exclusive lock as a writing SQLite connection of another program does: a
// write lock on the bytes readers lock to share the file. An open-file-description lock stops
// this process's own connections as another process's would.
class BusyTestsExclusiveLock {
public:
    explicit BusyTestsExclusiveLock(const QString& path) : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        struct flock exclusive {};
        exclusive.l_type = F_WRLCK;
        exclusive.l_whence = SEEK_SET;
        exclusive.l_start = 0x40000000 + 2; // the shared-lock bytes after SQLite's pending byte
        exclusive.l_len = 510;
        m_held = m_descriptor >= 0 && ::fcntl(m_descriptor, F_OFD_SETLK, &exclusive) == 0;
    }
    ~BusyTestsExclusiveLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    bool held() const { return m_held; }

private:
    int m_descriptor;
    bool m_held = false;
};

} // namespace

TEST(ORVCAccountingDataStoreBusy, AHeldDatabaseIsInUseNotDamaged)
{
    QTemporaryDir folder;
    const QUrl document = busyTestsDocument(folder);
    ASSERT_FALSE(document.isEmpty());
    const QUrl database = ORVCAccountingDataStore::databaseURLForPackageAtURL(document);
    const QByteArray before = readAll(database.toLocalFile());
    {
        BusyTestsExclusiveLock lock(database.toLocalFile());
        ASSERT_TRUE(lock.held());
        orv::Error error;
        EXPECT_FALSE(ORVCAccountingDataStore::validateStoreAtURL(database, &error));
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileLockingError)) << error.debugDescription().toStdString();
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("is in use by another program")));

        auto store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL(document, urlOf(folder.filePath(QStringLiteral("work"))), {}));
        orv::Error unlockError;
        EXPECT_FALSE(store->unlockWithPasscode(std::nullopt, &unlockError));
        EXPECT_TRUE(unlockError.is(orv::NSCocoaErrorDomain, orv::NSFileLockingError)) << unlockError.debugDescription().toStdString();
        store->discardConfiguration();
    }
    EXPECT_EQ(readAll(database.toLocalFile()), before) << "the file was left as it was";
    orv::Error error;
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(database, &error)) << error.debugDescription().toStdString();

    writeFile(database.toLocalFile(), QByteArray(8192, 'z'));
    EXPECT_FALSE(ORVCAccountingDataStore::validateStoreAtURL(database, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError)) << error.debugDescription().toStdString();
}
