/*
 * Drives a file observer with real writes, replacements, renames and deletions and checks the
 * event codes it reports: 1 for a start, 2 for a change, 3 for a deletion, 4 for a rename and 5
 * for a revoke. The observer calls its handler on a serial queue, EventLog gathers the calls
 * behind a mutex, and the test thread polls the log with waitFor. The log keeps events from the
 * whole test, so occurrence counts include earlier ones. The fixture creates the file first,
 * because a missing file cannot be observed.
 */
#include "Foundation/FileObservers/ORVFFileSystemObserver.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Seen {
    long event;
    QUrl url;
};

// Collects what an observer reports, from its event queue.
class EventLog {
public:
    ORVFFileSystemObserver::EventHandler handler()
    {
        // Captures the log itself, so the log has to outlive the queued calls; TearDown sees to
        // that.
        return [this](long event, const QUrl& url) {
            QMutexLocker locker(&m_mutex);
            m_events.append({event, url});
        };
    }
    QList<Seen> events() const
    {
        // Returns a copy made under the lock, so callers can walk it while new events come in.
        QMutexLocker locker(&m_mutex);
        return m_events;
    }
    QList<long> codes() const
    {
        QList<long> codes;
        // Takes the lock through events() and not itself: the mutex is not recursive, and a second
        // lock here would hang.
        for (const Seen& seen : events())
            codes.append(seen.event);
        return codes;
    }
    bool waitFor(long event, int occurrences = 1) const
    {
        return QTest::qWaitFor([&] { return codes().count(event) >= occurrences; }, 10000);
    }

private:
    mutable QMutex m_mutex;
    QList<Seen> m_events;
};

bool writeFile(const QString& path, const QByteArray& contents, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    return file.open(mode) && file.write(contents) == contents.size();
}

bool replaceAtomically(const QString& path, const QByteArray& contents)
{
    // QSaveFile writes a temporary file and renames it over the path on commit, so the path then
    // names a different file from the one being watched.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

class ORVFFileSystemObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("Keys");
        ASSERT_TRUE(writeFile(path, "first"));
        observer = std::make_unique<ORVFFileSystemObserver>(QUrl::fromLocalFile(path), queue, log.handler());
    }
    void TearDown() override
    {
        // First no new events, then an empty block on the serial queue: once sync returns, handler
        // calls queued earlier have run and the log can be destroyed.
        observer.reset();
        queue.sync([] {});
    }

    QTemporaryDir folder;
    QString path;
    orv::DispatchQueue queue = orv::DispatchQueue::serial("test.file-events");
    EventLog log;
    std::unique_ptr<ORVFFileSystemObserver> observer;
};

} // namespace

TEST(ORVFFileSystemObserverFlags, EventForVNodeFlag)
{
    using O = ORVFFileSystemObserver;
    // Where several flags are set, delete beats write, rename beats revoke and revoke beats write.
    // No flag, or 0x80 alone, gives 0.
    const std::pair<unsigned long, long> cases[] = {
        {0, 0},
        {0x80, 0},
        {O::VNodeDelete | O::VNodeWrite, 3},
        {O::VNodeRename | O::VNodeRevoke, 4},
        {O::VNodeRevoke | O::VNodeWrite, 5},
        {O::VNodeWrite, 2},
        {O::VNodeExtend, 2},
        {O::VNodeAttrib, 2},
        {O::VNodeLink, 2},
    };
    for (const auto& [flags, event] : cases)
        EXPECT_EQ(ORVFFileSystemObserver::eventForVNodeFlag(flags), event) << flags;
}

TEST_F(ORVFFileSystemObserverTest, StartReportsOnceAndSecondStartIsRefused)
{
    EXPECT_FALSE(observer->isObserving());
    ASSERT_TRUE(observer->startObserving());
    EXPECT_TRUE(observer->isObserving());
    EXPECT_FALSE(observer->startObserving());
    ASSERT_TRUE(writeFile(path, "more", QIODevice::Append));
    // The change marks the end: a start report from the refused second call would have come before
    // it.
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.codes().first(), 1);
    EXPECT_EQ(log.codes().count(1), 1);
}

TEST_F(ORVFFileSystemObserverTest, WriteIsReportedAsChange)
{
    ASSERT_TRUE(observer->startObserving());
    ASSERT_TRUE(writeFile(path, "second"));
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_TRUE(observer->isObserving());
    EXPECT_TRUE(log.events().last().url.isEmpty());
}

TEST_F(ORVFFileSystemObserverTest, AtomicReplaceIsAChangeAndWatchingGoesOn)
{
    ASSERT_TRUE(observer->startObserving());
    ASSERT_TRUE(replaceAtomically(path, "replaced"));
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_TRUE(observer->isObserving());
    EXPECT_FALSE(log.codes().contains(3));

    // The new file is the one watched now.
    const int before = static_cast<int>(log.codes().count(2));
    ASSERT_TRUE(writeFile(path, "edited", QIODevice::Append));
    // Counts on from the changes already reported; otherwise the earlier ones would satisfy the
    // wait at once.
    ASSERT_TRUE(log.waitFor(2, before + 1));
    ASSERT_TRUE(replaceAtomically(path, "again"));
    ASSERT_TRUE(log.waitFor(2, before + 2));
    EXPECT_TRUE(observer->isObserving());
}

TEST_F(ORVFFileSystemObserverTest, DeleteIsReportedAndEndsObservation)
{
    ASSERT_TRUE(observer->startObserving());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_FALSE(observer->isObserving());
    EXPECT_TRUE(log.events().last().url.isEmpty());

    // It can be started again once the file exists again.
    ASSERT_TRUE(writeFile(path, "back"));
    EXPECT_TRUE(observer->startObserving());
    // The log still holds the first start, so the restart shows as a second 1.
    ASSERT_TRUE(log.waitFor(1, 2));
}

TEST_F(ORVFFileSystemObserverTest, RenameReportsTheNewUrl)
{
    ASSERT_TRUE(observer->startObserving());
    const QString renamed = folder.filePath("Keys renamed");
    ASSERT_TRUE(QFile::rename(path, renamed));
    ASSERT_TRUE(log.waitFor(4));
    EXPECT_FALSE(observer->isObserving());
    EXPECT_EQ(log.events().last().url, QUrl::fromLocalFile(renamed));
}

TEST_F(ORVFFileSystemObserverTest, MoveToTrashCountsAsDelete)
{
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    // Points the trash at a temporary folder, so the real one stays untouched. Has to be set
    // before the move, which then ends in Trash/files below this path and is reported as 3 and not
    // 4.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const QString trash = dataHome.filePath("Trash/files");
    ASSERT_TRUE(QDir().mkpath(trash));

    ASSERT_TRUE(observer->startObserving());
    ASSERT_TRUE(QFile::rename(path, trash + "/Keys"));
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_FALSE(log.codes().contains(4));
    EXPECT_TRUE(log.events().last().url.isEmpty());
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(ORVFFileSystemObserverTest, MissingFileCannotBeObserved)
{
    ORVFFileSystemObserver missing(QUrl::fromLocalFile(folder.filePath("absent")), queue, log.handler());
    EXPECT_FALSE(missing.startObserving());
    EXPECT_FALSE(missing.isObserving());
    EXPECT_FALSE(missing.startObservingFileDescriptor(-1, ORVFFileSystemObserver::VNodeWrite));
}

TEST_F(ORVFFileSystemObserverTest, StoppedObserverCanStartAgain)
{
    ASSERT_TRUE(observer->startObserving());
    observer->stopObserving();
    EXPECT_FALSE(observer->isObserving());
    ASSERT_TRUE(observer->startObserving());
    ASSERT_TRUE(log.waitFor(1, 2));
    ASSERT_TRUE(writeFile(path, "x", QIODevice::Append));
    EXPECT_TRUE(log.waitFor(2));
}
