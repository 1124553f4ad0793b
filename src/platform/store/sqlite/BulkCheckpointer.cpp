#include "platform/store/sqlite/BulkCheckpointer.h"

#include "platform/LogCategory.h"

#include <QDebug>

#include <sqlite3.h>

namespace orv::sqlite {

std::unique_ptr<BulkCheckpointer> BulkCheckpointer::start(sqlite3* writer, const QString& path, int intervalPages, int limitPages)
{
    if (!writer)
        return nullptr;
    std::unique_ptr<BulkCheckpointer> checkpointer(new BulkCheckpointer(writer, intervalPages, limitPages));
    Error error;
    // A connection opens the log at its first read; until then its checkpoints copy nothing.
    if (!checkpointer->m_connection.open(path, false, false, &error)
        || !checkpointer->m_connection.queryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"), &error).isValid()) {
        qCWarning(orvPlatformLog).noquote()
            << QStringLiteral("The log of %1 is checkpointed by its writer: %2").arg(path, error.debugDescription());
        return nullptr;
    }
    checkpointer->m_thread = std::thread([raw = checkpointer.get()] { raw->run(); });
    sqlite3_wal_hook(writer, &BulkCheckpointer::logHook, checkpointer.get());
    return checkpointer;
}

BulkCheckpointer::BulkCheckpointer(sqlite3* writer, int intervalPages, int limitPages)
    : m_writer(writer), m_intervalPages(intervalPages), m_limitPages(limitPages)
{
}

BulkCheckpointer::~BulkCheckpointer()
{
    // SQLite's automatic checkpoint takes the hook back.
    sqlite3_wal_autocheckpoint(m_writer, 1000);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_connection.close();
}

int BulkCheckpointer::checkpointsRun() const
{
    std::lock_guard lock(m_mutex);
    return m_checkpointsRun;
}

bool BulkCheckpointer::waitForCheckpoints(int count, int seconds) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_checkpointsRun >= count; });
}

int BulkCheckpointer::logHook(void* self, sqlite3* db, const char* name, int frames)
{
    static_cast<BulkCheckpointer*>(self)->logGrew(db, name, frames);
    return SQLITE_OK;
}

void BulkCheckpointer::logGrew(sqlite3* db, const char* name, int frames)
{
    // The log started again from its beginning (everything in it had been copied).
    if (frames < m_framesAtLastRequest)
        m_framesAtLastRequest = 0;
    if (frames - m_framesAtLastRequest < m_intervalPages)
        return;
    m_framesAtLastRequest = frames;
    std::unique_lock lock(m_mutex);
    if (frames < m_limitPages) {
        m_requested = true;
        lock.unlock();
        m_changed.notify_all();
        return;
    }
    // The log is long: a checkpoint on another connection never catches up with a writer that
    // keeps committing, so the log would never start again from its beginning. The writer copies
    // the rest itself once the thread's checkpoint is done (what the thread copied already makes
    // this one short), and its next write starts the log again.
    waitUntilIdle(lock);
    // A request the thread has not taken yet would start a checkpoint beside the writer's, and
    // the writer's would then copy nothing (SQLite runs one at a time).
    m_requested = false;
    lock.unlock();
    const int result = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        qCWarning(orvPlatformLog).noquote()
            << QStringLiteral("A checkpoint of the log failed: %1").arg(QString::fromUtf8(sqlite3_errstr(result)));
}

void BulkCheckpointer::waitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_running; });
}

void BulkCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        m_running = true;
        lock.unlock();
        // Passive: copies what no reader needs any more and never waits for the writer.
        const int result = sqlite3_wal_checkpoint_v2(m_connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("A checkpoint of the log failed: %1").arg(QString::fromUtf8(sqlite3_errstr(result)));
        lock.lock();
        m_running = false;
        ++m_checkpointsRun;
        m_changed.notify_all();
    }
}

} // namespace orv::sqlite
