// The reader pool's prepared connections: opened at once on threads of their own up to the count
// asked for (counting those already idle), each warmed before it joins the idle ones, and lent
// to the next reads without another open; a connection that cannot be warmed is dropped, and a
// closed pool prepares nothing.

#include "platform/store/sqlite/ReaderPool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace orv;
using orv::sqlite::Connection;
using orv::sqlite::ReaderPool;

namespace {

// The fixture counts the pool's work from both ends: m_opened rises with each call of the opener
// and m_warmed with each call of warm, so a test tells a lent idle connection from a new one by
// whether m_opened moved.
class ReaderPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("readers.sqlite"));
        Connection writer;
        Error error;
        ASSERT_TRUE(writer.open(m_path, false, true, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(writer.execute(QStringLiteral("CREATE TABLE t (v INTEGER)"), &error));
        // The count goes up before the open is tried, so a failed attempt counts too. On failure
        // the opener returns null and the reason is left in failure.
        m_pool.open([this](Error* failure) {
            ++m_opened;
            auto reader = std::make_unique<Connection>();
            return reader->open(m_path, true, false, failure) ? std::move(reader) : nullptr;
        });
    }

    // Warms a connection by reading the table, noting the thread it ran on.
    bool warm(Connection& connection, bool succeed = true)
    {
        {
            // Warming runs on several threads at once, and std::set takes no concurrent inserts.
            // The lock ends before the query, so the reads themselves can overlap.
            std::lock_guard lock(m_threadsMutex);
            m_warmThreads.insert(std::this_thread::get_id());
        }
        ++m_warmed;
        Error error;
        (void)connection.queryValue(QStringLiteral("SELECT count(*) FROM t"), &error);
        // With succeed false the query still runs, but the connection is reported as not warmed.
        return succeed && error.isNull();
    }

    QTemporaryDir m_folder;
    QString m_path;
    // Declared after the folder, so the pool is destroyed before the directory that holds its file
    // is removed.
    ReaderPool m_pool;
    std::atomic<int> m_opened{0};
    std::atomic<int> m_warmed{0};
    std::mutex m_threadsMutex;
    std::set<std::thread::id> m_warmThreads;
};

TEST_F(ReaderPoolTest, PreparedConnectionsAreOpenedInParallelAndLentWithoutAnotherOpen)
{
    m_pool.prepareIdleConnections(3, [this](Connection& connection) { return warm(connection); });
    EXPECT_EQ(m_opened, 3);
    EXPECT_EQ(m_warmed, 3);
    EXPECT_EQ(m_warmThreads.size(), 3u) << "each connection is opened on a thread of its own";

    Error error;
    // The leases are held together, so no connection goes back to the pool between the reads and
    // each read needs a different one.
    ReaderPool::Lease first = m_pool.acquire(&error);
    ReaderPool::Lease second = m_pool.acquire(&error);
    ReaderPool::Lease third = m_pool.acquire(&error);
    ASSERT_TRUE(first && second && third) << error.debugDescription().toStdString();
    EXPECT_EQ(m_opened, 3) << "three reads at once use the prepared connections";
    ReaderPool::Lease fourth = m_pool.acquire(&error);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(m_opened, 4) << "a fourth read at once opens its own";
}

TEST_F(ReaderPoolTest, IdleConnectionsCountTowardsThePreparedOnes)
{
    Error error;
    {
        // The inner scope ends the lease, which leaves one idle connection that never went through
        // warm.
        ReaderPool::Lease lease = m_pool.acquire(&error);
        ASSERT_TRUE(lease);
    }
    ASSERT_EQ(m_opened, 1);
    m_pool.prepareIdleConnections(2, [this](Connection& connection) { return warm(connection); });
    // One idle and one newly prepared make the two asked for, hence two opens but a single
    // warming.
    EXPECT_EQ(m_opened, 2);
    EXPECT_EQ(m_warmed, 1);
    m_pool.prepareIdleConnections(2, [this](Connection& connection) { return warm(connection); });
    EXPECT_EQ(m_opened, 2) << "a pool that keeps enough idle connections opens none";
}

TEST_F(ReaderPoolTest, AConnectionThatCannotBeWarmedIsDropped)
{
    m_pool.prepareIdleConnections(2, [this](Connection& connection) { return warm(connection, false); });
    EXPECT_EQ(m_opened, 2);
    Error error;
    ReaderPool::Lease lease = m_pool.acquire(&error);
    ASSERT_TRUE(lease) << error.debugDescription().toStdString();
    // Two opened and dropped, plus one for this read.
    EXPECT_EQ(m_opened, 3) << "the read opens a connection of its own";
}

TEST_F(ReaderPoolTest, AClosedPoolPreparesNothing)
{
    m_pool.close();
    m_pool.prepareIdleConnections(2, [this](Connection& connection) { return warm(connection); });
    EXPECT_EQ(m_opened, 0);
    Error error;
    EXPECT_FALSE(m_pool.acquire(&error));
}

} // namespace
