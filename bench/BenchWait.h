#pragma once
// Every wait of a benchmark has a limit: work that never reports back (a completion lost, a
// publication that never comes) stops the program, saying which wait it was, instead of leaving
// it hanging. The limit is far above what any measured step takes, even on a busy machine.

#include "platform/OperationQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace orvbench {

inline constexpr std::chrono::milliseconds kBenchWaitLimit = std::chrono::minutes(5);

[[noreturn]] inline void benchWaitFailed(const char* what, std::chrono::milliseconds limit)
{
    std::fprintf(stderr, "Benchmark wait failed: %s did not happen within %lld s\n", what,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    std::abort();
}

// Handles events until `done`, spinning (the measured path's main thread is never idle).
inline void processEventsUntil(const std::function<bool()>& done, const char* what, std::chrono::milliseconds limit = kBenchWaitLimit)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= limit.count())
            benchWaitFailed(what, limit);
        QCoreApplication::processEvents();
    }
}

// Handles events until `done`, waiting for them rather than spinning, so that the main thread
// takes no time from the threads at work; a tick wakes it to look at the clock.
inline void waitForEventsUntil(const std::function<bool()>& done, const char* what, std::chrono::milliseconds limit = kBenchWaitLimit)
{
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (waited.elapsed() >= limit.count())
            benchWaitFailed(what, limit);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Waits until every operation of the queue has ended.
inline void waitUntilQueueIsEmpty(const orv::OperationQueue& queue, const char* what, std::chrono::milliseconds limit = kBenchWaitLimit)
{
    if (!queue.waitUntilAllOperationsAreFinished(limit))
        benchWaitFailed(what, limit);
}

} // namespace orvbench
