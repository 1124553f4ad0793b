/*
 * Lends connections to reads through leases and keeps up to kIdleConnections returned ones for
 * reuse. One mutex guards the idle list, the state flags and the count of leases, which includes
 * connections still being opened. That count is what suspend and close wait on, so neither may be
 * called by a thread that holds a lease.
 */
#include "platform/store/sqlite/ReaderPool.h"

#include "platform/store/StoreConstants.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace orv::sqlite {

ReaderPool::Lease& ReaderPool::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        // The connection held so far must go back before it is replaced, or its lease would never
        // be counted as ended.
        giveBack();
        m_pool = std::exchange(other.m_pool, nullptr);
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

void ReaderPool::Lease::giveBack()
{
    if (m_pool && m_connection)
        m_pool->giveBack(std::move(m_connection));
    m_pool = nullptr;
}

void ReaderPool::open(Opener opener)
{
    std::lock_guard lock(m_mutex);
    m_opener = std::move(opener);
    m_open = true;
    m_suspended = false;
}

ReaderPool::Lease ReaderPool::acquire(Error* error)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_suspended; });
    if (!m_open) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is closed.")));
        return {};
    }
    // Counted before the lock is released, so suspend and close also wait for a connection that is
    // still being opened.
    ++m_leased;
    if (!m_idle.empty()) {
        std::unique_ptr<Connection> connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(this, std::move(connection));
    }
    const Opener opener = m_opener;
    // Opening may be slow, so it runs on a copy of the opener without the lock, and other threads
    // can go on.
    lock.unlock();
    std::unique_ptr<Connection> connection = opener(error);
    if (!connection) {
        lock.lock();
        --m_leased;
        m_changed.notify_all();
        return {};
    }
    return Lease(this, std::move(connection));
}

void ReaderPool::prepareIdleConnections(size_t count, const std::function<bool(Connection&)>& warm)
{
    Opener opener;
    size_t missing = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open || m_suspended)
            return;
        const size_t wanted = std::min(count, kIdleConnections);
        // With count 8, a limit of 4 and 1 idle, 3 are missing: two threads and the caller open
        // one each.
        missing = wanted > m_idle.size() ? wanted - m_idle.size() : 0;
        opener = m_opener;
        m_leased += int(missing); // close and suspend wait for the connections being opened
    }
    // Runs on several threads at once, so opener and warm must both allow concurrent calls. It
    // captures locals by reference, which the joins below keep valid.
    const auto prepare = [&] {
        std::unique_ptr<Connection> connection = opener(nullptr);
        if (connection && !warm(*connection))
            connection.reset();
        giveBack(std::move(connection)); // a failed one only ends its lease
    };
    std::vector<std::thread> threads;
    for (size_t opened = 1; opened < missing; ++opened) {
        try {
            threads.emplace_back(prepare);
        } catch (const std::system_error&) {
            prepare(); // no thread to be had: opened here instead
        }
    }
    if (missing > 0)
        prepare(); // the last one on the caller's thread
    for (std::thread& thread : threads)
        thread.join();
}

void ReaderPool::giveBack(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(m_mutex);
    --m_leased;
    // A connection returned during suspend or after close, or beyond the limit, is dropped instead
    // of kept.
    if (connection && m_open && !m_suspended && m_idle.size() < kIdleConnections)
        m_idle.push_back(std::move(connection));
    // Wakes all, because waiting reads and waiting suspend or close calls share this condition
    // variable.
    m_changed.notify_all();
}

void ReaderPool::suspend()
{
    std::unique_lock lock(m_mutex);
    // Set before waiting, so no new lease can start and the count can only fall.
    m_suspended = true;
    m_changed.wait(lock, [this] { return m_leased == 0; });
    m_idle.clear();
}

void ReaderPool::resume(Opener opener)
{
    std::lock_guard lock(m_mutex);
    m_opener = std::move(opener);
    m_suspended = false;
    m_changed.notify_all();
}

void ReaderPool::close()
{
    std::unique_lock lock(m_mutex);
    m_open = false;
    // Lets reads held back by suspend wake up, see that the pool is closed and fail instead of
    // waiting on.
    m_suspended = false;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_leased == 0; });
    m_idle.clear();
}

void ReaderPool::releaseIdleMemory()
{
    // Holding the lock keeps acquire from lending a connection while its memory is released.
    std::lock_guard lock(m_mutex);
    for (const auto& connection : m_idle)
        connection->releaseMemory();
}

qint64 ReaderPool::idleCachedMemory() const
{
    std::lock_guard lock(m_mutex);
    qint64 bytes = 0;
    for (const auto& connection : m_idle)
        bytes += connection->cachedMemory();
    return bytes;
}

} // namespace orv::sqlite
