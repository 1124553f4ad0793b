#pragma once
// The reader connections of a store: a few kept open, more opened when several threads read at
// once, so a read never waits for another read, nor (in WAL mode) for the writer. Internal to
// the object store.

#include "platform/store/sqlite/SQLiteConnection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orv::sqlite {

class ORV_PLATFORM_TESTS_EXPORT ReaderPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>(Error*)>;

    // A connection lent to one read; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(ReaderPool* pool, std::unique_ptr<Connection> connection) : m_pool(pool), m_connection(std::move(connection)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { giveBack(); }
        explicit operator bool() const { return m_connection != nullptr; }
        Connection& connection() const { return *m_connection; }

    private:
        void giveBack();
        ReaderPool* m_pool = nullptr;
        std::unique_ptr<Connection> m_connection;
    };

    ~ReaderPool() { close(); }

    void open(Opener opener);
    // Fails only when the pool is closed or a connection cannot be opened; waits only while the
    // store moves to another file.
    [[nodiscard]] Lease acquire(Error* error);
    // Opens connections side by side (the last on the caller's thread) until `count` are idle, and
    // hands each to `warm` before it joins the idle ones; returns once all are done (no thread
    // outlives the call, so a process may fork after it). A connection that cannot be opened or
    // warmed is dropped: a read then opens its own, as always.
    void prepareIdleConnections(size_t count, const std::function<bool(Connection&)>& warm);
    // Waits for every lease to end and drops the idle connections; acquire waits until resume.
    void suspend();
    void resume(Opener opener);
    // Waits for every lease to end; acquire fails from then on.
    void close();
    // Gives the page caches of the idle connections back (leased ones keep theirs).
    void releaseIdleMemory();
    // The bytes the idle connections' page caches hold.
    [[nodiscard]] qint64 idleCachedMemory() const;

private:
    static constexpr size_t kIdleConnections = 4;
    void giveBack(std::unique_ptr<Connection> connection);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Connection>> m_idle;
    Opener m_opener;
    int m_leased = 0;
    bool m_open = false;
    bool m_suspended = false;
};

} // namespace orv::sqlite
