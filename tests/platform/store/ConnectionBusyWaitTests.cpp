// A connection that finds the database locked by another one: it waits for the lock within its
// timeout and reads once the holder lets go, fails busy at once with no timeout, and fails busy
// once a held lock outlasts the timeout.

#include "platform/store/sqlite/SQLiteConnection.h"

#include <QSemaphore>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace orv;
using orv::sqlite::Connection;

namespace {

class ConnectionBusyWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("busy.sqlite"));
        Error error;
        ASSERT_TRUE(m_holder.open(m_path, false, true, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(m_holder.execute(QStringLiteral("CREATE TABLE t (v INTEGER)"), &error));
        ASSERT_TRUE(m_holder.execute(QStringLiteral("INSERT INTO t VALUES (7)"), &error));
        ASSERT_TRUE(m_reader.open(m_path, true, false, &error)) << error.debugDescription().toStdString();
        // The reader knows the schema before the lock is taken, so its wait is the table's read.
        ASSERT_EQ(m_reader.queryValue(QStringLiteral("SELECT v FROM t"), &error).toInt(), 7);
        // A rollback journal's exclusive lock keeps every reader out until it ends.
        ASSERT_TRUE(m_holder.execute(QStringLiteral("BEGIN EXCLUSIVE"), &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(m_holder.execute(QStringLiteral("UPDATE t SET v = 8"), &error));
    }

    void TearDown() override
    {
        Connection::setBusyWaitHookForTesting({});
        m_holder.rollback();
    }

    // What SQLite answered the reader's last statement.
    int readerResult() const { return sqlite3_errcode(m_reader.handle()) & 0xff; }

    QTemporaryDir m_folder;
    QString m_path;
    Connection m_holder;
    Connection m_reader;
};

TEST_F(ConnectionBusyWaitTest, ReadsOnceTheHolderCommitsWhileItWaits)
{
    // The holder commits from another thread as soon as the reader has begun to wait.
    auto waiting = std::make_shared<QSemaphore>();
    auto waits = std::make_shared<std::atomic<int>>(0);
    Connection::setBusyWaitHookForTesting([waiting, waits] {
        if (waits->fetch_add(1) == 0)
            waiting->release();
    });
    std::thread holder([this, waiting] {
        waiting->acquire();
        Error error;
        EXPECT_TRUE(m_holder.commit(&error)) << error.debugDescription().toStdString();
    });
    m_reader.setBusyTimeout(60'000);
    Error error;
    const QVariant value = m_reader.queryValue(QStringLiteral("SELECT v FROM t"), &error);
    holder.join();
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    EXPECT_EQ(value.toInt(), 8) << "the committed value, read after the wait";
    EXPECT_GE(waits->load(), 1);
}

// Without a timeout a statement fails busy at once; with one that the lock outlasts, it looks
// again several times within the timeout rather than once after it. Either way the next
// statement's wait starts afresh and reads once the lock is gone.
TEST_F(ConnectionBusyWaitTest, FailsBusyWhenTheLockOutlastsTheTimeout)
{
    struct Case {
        const char* name;
        int timeoutMs;
        bool looksAgain;
    };
    // The timeout leaves room for more than one look however long a busy machine keeps the
    // waiting thread from running between them.
    for (const Case& test : {Case{"no timeout", 0, false}, Case{"500 ms", 500, true}}) {
        SCOPED_TRACE(test.name);
        auto waits = std::make_shared<std::atomic<int>>(0);
        Connection::setBusyWaitHookForTesting([waits] { waits->fetch_add(1); });
        m_reader.setBusyTimeout(test.timeoutMs);
        Error error;
        const QVariant value = m_reader.queryValue(QStringLiteral("SELECT v FROM t"), &error);
        EXPECT_FALSE(value.isValid());
        ASSERT_TRUE(error);
        EXPECT_EQ(readerResult(), SQLITE_BUSY) << error.debugDescription().toStdString();
        if (test.looksAgain)
            EXPECT_GT(waits->load(), 1);
        else
            EXPECT_EQ(waits->load(), 0);
    }
    m_holder.rollback();
    m_reader.setBusyTimeout(20);
    Error again;
    EXPECT_EQ(m_reader.queryValue(QStringLiteral("SELECT v FROM t"), &again).toInt(), 7);
    EXPECT_FALSE(again) << again.debugDescription().toStdString();
}

} // namespace
