#include "platform/DispatchWorkerPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <pthread.h>

namespace orv {

namespace {
constexpr auto IdleThreadLifetime = std::chrono::seconds(20);
}

DispatchWorkerPool& DispatchWorkerPool::shared()
{
    // Never destroyed: detached workers may still be waiting on it while the process exits.
    static DispatchWorkerPool* pool = new DispatchWorkerPool;
    return *pool;
}

DispatchWorkerPool::DispatchWorkerPool()
    : m_maxThreads(std::max(64, 8 * static_cast<int>(std::thread::hardware_concurrency())))
{
}

void DispatchWorkerPool::post(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (static_cast<int>(m_jobs.size()) <= m_idle) {
        m_wake.notify_one();
    } else if (m_threads < m_maxThreads) {
        ++m_threads;
        std::thread(&DispatchWorkerPool::workerLoop, this).detach();
    }
    // Otherwise every thread is busy and the job waits for the next free one.
}

void DispatchWorkerPool::workerLoop()
{
    pthread_setname_np(pthread_self(), "orv.dispatch");
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_jobs.empty()) {
            ++m_idle;
            const bool woken = m_wake.wait_for(lock, IdleThreadLifetime, [this] { return !m_jobs.empty(); });
            --m_idle;
            if (!woken) {
                --m_threads;
                return;
            }
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // captured state is released outside the lock
        lock.lock();
    }
}

} // namespace orv
