#include "platform/DispatchWorkerPool.h"

#include "platform/LogCategory.h"

#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace orv {

namespace {
constexpr auto IdleThreadLifetime = std::chrono::seconds(20);
// How long queued work may wait without any job being taken before another thread starts.
constexpr auto StarvationInterval = std::chrono::milliseconds(15);
} // namespace

DispatchWorkerPool& DispatchWorkerPool::shared()
{
    // Never destroyed: detached workers may still be waiting on it while the process exits.
    static DispatchWorkerPool* pool = new DispatchWorkerPool;
    return *pool;
}

DispatchWorkerPool::DispatchWorkerPool()
    : m_coreThreads(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))),
      m_maxThreads(std::max(64, 8 * static_cast<int>(std::thread::hardware_concurrency())))
{
    std::thread(&DispatchWorkerPool::monitorLoop, this).detach();
}

void DispatchWorkerPool::post(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (static_cast<int>(m_jobs.size()) <= m_idle)
        m_wake.notify_one();
    else if (m_threads < m_coreThreads)
        startThread();
    else
        m_monitorWake.notify_one();
}

void DispatchWorkerPool::startThread()
{
    try {
        std::thread(&DispatchWorkerPool::workerLoop, this).detach();
        ++m_threads;
    } catch (const std::system_error& error) {
        // The job waits for a running thread; the monitor tries again later.
        qCWarning(orvPlatformLog, "DispatchWorkerPool: could not start a thread: %s", error.what());
    }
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
        ++m_jobsTaken;
        if (saturated()) // the last idle thread is now busy while work still waits
            m_monitorWake.notify_one();
        lock.unlock();
        job();
        job = nullptr; // captured state is released outside the lock
        lock.lock();
    }
}

void DispatchWorkerPool::monitorLoop()
{
    pthread_setname_np(pthread_self(), "orv.dispatch.monitor");
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Sleeps until work is waiting with every thread busy; never polls an idle pool.
        m_monitorWake.wait(lock, [this] { return saturated(); });
        const std::uint64_t takenBefore = m_jobsTaken;
        const auto deadline = std::chrono::steady_clock::now() + StarvationInterval;
        while (std::chrono::steady_clock::now() < deadline) // posts in between do not cut the interval short
            m_monitorWake.wait_until(lock, deadline);
        if (saturated() && m_jobsTaken == takenBefore && m_threads < m_maxThreads)
            startThread();
    }
}

} // namespace orv
