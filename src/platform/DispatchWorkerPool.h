#pragma once
// The threads that run the blocks of every dispatch queue not bound to the main thread.
// Up to one thread per core starts as work arrives. Beyond that a monitor adds one more thread
// whenever work has waited a short while without any thread taking a job (blocks may wait on
// semaphores for a long time, so a pool of one thread per core could starve), up to a hard
// limit. Threads are reused; idle threads end after a while.

#include "platform/ORVPlatformExport.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT DispatchWorkerPool {
public:
    static DispatchWorkerPool& shared();

    void post(std::function<void()> job);
    int maximumThreadCount() const { return m_maxThreads; }

private:
    DispatchWorkerPool();
    void workerLoop();
    void monitorLoop();
    bool saturated() const { return !m_jobs.empty() && m_idle == 0; }
    void startThread(); // with m_mutex held

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_monitorWake;
    std::deque<std::function<void()>> m_jobs;
    std::uint64_t m_jobsTaken = 0;
    int m_idle = 0;
    int m_threads = 0;
    const int m_coreThreads;
    const int m_maxThreads;
};

} // namespace orv
