#pragma once
// The threads that run the blocks of every dispatch queue not bound to the main thread.
// Threads are reused; a new one starts only when every thread is busy (blocks may wait on
// semaphores for a long time, so a fixed small pool could starve), up to a hard limit.
// Idle threads end after a while.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace orv {

class DispatchWorkerPool {
public:
    static DispatchWorkerPool& shared();

    void post(std::function<void()> job);
    int maximumThreadCount() const { return m_maxThreads; }

private:
    DispatchWorkerPool();
    void workerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    int m_idle = 0;
    int m_threads = 0;
    const int m_maxThreads;
};

} // namespace orv
