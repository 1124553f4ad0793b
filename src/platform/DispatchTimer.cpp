/*
 * Keeps delayed blocks sorted by deadline and lets one detached thread sleep until the earliest is
 * due. Callers add entries under the same mutex that the thread holds while it reads the map.
 */
#include "platform/DispatchTimer.h"

#include <thread>

#include <pthread.h>

namespace orv {

DispatchTimer& DispatchTimer::shared()
{
    // Never destroyed: its detached thread waits on it for the life of the process.
    static DispatchTimer* timer = new DispatchTimer;
    return *timer;
}

DispatchTimer::DispatchTimer()
{
    std::thread(&DispatchTimer::run, this).detach();
}

void DispatchTimer::schedule(Clock::time_point deadline, std::function<void()> fire)
{
    std::lock_guard lock(m_mutex);
    // Only a new front entry shortens the sleep; a deadline equal to or after the front leaves the
    // thread waiting.
    const bool earliest = m_pending.empty() || deadline < m_pending.begin()->first;
    m_pending.emplace(deadline, std::move(fire));
    if (earliest)
        m_changed.notify_one();
}

void DispatchTimer::run()
{
    pthread_setname_np(pthread_self(), "orv.dispatch.timer");
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_pending.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto next = m_pending.begin()->first;
        // A wait can end early, by a wakeup or an earlier entry, so the front is read again each
        // time.
        if (Clock::now() < next) {
            m_changed.wait_until(lock, next);
            continue;
        }
        std::function<void()> fire = std::move(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
        // The mutex is not recursive, so `fire` runs unlocked and may itself call schedule.
        lock.unlock();
        fire();
        // Captured objects are destroyed before the lock is retaken.
        fire = nullptr;
        lock.lock();
    }
}

} // namespace orv
