#pragma once
// One process-wide thread that fires delayed dispatch submissions at their deadlines.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace orv {

class DispatchTimer {
public:
    using Clock = std::chrono::steady_clock;

    static DispatchTimer& shared();

    // Calls `fire` on the timer thread once `deadline` has passed; `fire` must be quick.
    void schedule(Clock::time_point deadline, std::function<void()> fire);

private:
    DispatchTimer();
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, std::function<void()>> m_pending;
};

} // namespace orv
