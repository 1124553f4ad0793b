#pragma once
// Checkpoints a store's write-ahead log on a thread of its own while a run of many small saves
// lasts (a bulk write), so that the writer does not wait for the checkpoint's copies into the file
// and its two disk syncs after the commits that fill the log.

#include "platform/ORVPlatformExport.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace orv::sqlite {

class ORV_PLATFORM_TESTS_EXPORT BulkCheckpointer {
public:
    // Installs itself as the writer's log hook (in place of SQLite's automatic checkpoint) and
    // starts its thread with a connection of its own to the file at `path`; null (the writer
    // keeps checkpointing itself) when that connection cannot be opened.
    static std::unique_ptr<BulkCheckpointer> start(sqlite3* writer, const QString& path, int intervalPages, int limitPages);
    // Waits for a checkpoint under way, stops the thread and gives the writer SQLite's automatic
    // checkpoint back (every 1,000 pages).
    ~BulkCheckpointer();
    BulkCheckpointer(const BulkCheckpointer&) = delete;
    BulkCheckpointer& operator=(const BulkCheckpointer&) = delete;

    // Checkpoints the thread ran to their end, and a wait for the count to reach `count` (false
    // when it did not within `seconds`, a guard for tests).
    int checkpointsRun() const;
    bool waitForCheckpoints(int count, int seconds) const;

private:
    BulkCheckpointer(sqlite3* writer, int intervalPages, int limitPages);
    static int logHook(void* self, sqlite3* db, const char* name, int frames);
    // On the writer's thread after each commit: the log holds `frames` frames.
    void logGrew(sqlite3* db, const char* name, int frames);
    void waitUntilIdle(std::unique_lock<std::mutex>& lock);
    void run();

    sqlite3* m_writer;
    const int m_intervalPages;
    const int m_limitPages;
    int m_framesAtLastRequest = 0; // writer's thread only
    Connection m_connection; // the thread's only
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    int m_checkpointsRun = 0;
    std::thread m_thread;
};

} // namespace orv::sqlite
