#pragma once
// Dispatch queues: serial or concurrent FIFO queues of blocks, run on a shared pool of threads
// (or, for the main queue, on the Qt event loop of the application's thread).
//
// - A serial queue runs one block at a time, in submission order.
// - A concurrent queue starts blocks in submission order and runs them side by side; a barrier
//   block waits until everything submitted before it has finished, runs alone, and holds back
//   everything submitted after it.
// - A queue may target another queue: its blocks then also take a place on the target, in the
//   order they become runnable. A serial queue targeting a concurrent one holds one place there;
//   a barrier on the target waits for blocks of queues that target it and holds them back.
// - Suspending a queue keeps it from starting blocks; blocks already running go on.
// - `sync` is reentrant: called from a block that already runs on the queue (or on a queue that
//   targets it) it runs the block at once on the calling thread instead of deadlocking.
//
// The handle is cheap to copy; copies share one queue. A queue lives while a handle or a
// pending block refers to it.

#include "platform/ORVPlatformExport.h"

#include <QString>

#include <functional>
#include <memory>

namespace orv {

class DispatchGroup;
class DispatchWorkItem;

class ORV_PLATFORM_EXPORT DispatchQueue {
public:
    DispatchQueue() = default; // null queue; submitting to it does nothing

    static DispatchQueue serial(const QString& label, const DispatchQueue& target = {});
    static DispatchQueue concurrent(const QString& label, const DispatchQueue& target = {});
    // The queue of the application's main thread (Qt's event loop); serial.
    static DispatchQueue main();
    // The process-wide concurrent queue; barriers on it are plain blocks, it cannot be suspended.
    static DispatchQueue global();

    bool isNull() const { return !m_state; }
    QString label() const;
    bool isSerial() const;
    bool isMain() const;

    // Later blocks take their place on `target` (null: straight on the thread pool). A target
    // that would form a cycle, or any target for the main or global queue, is refused.
    bool setTarget(const DispatchQueue& target) const;
    DispatchQueue target() const;

    void async(std::function<void()> block) const;
    void async(const DispatchWorkItem& item) const;
    void async(const DispatchGroup& group, std::function<void()> block) const;
    void asyncBarrier(std::function<void()> block) const;
    // Submits and waits until the block has run. Off the main queue the block runs on the
    // calling thread once the queue admits it.
    void sync(const std::function<void()>& block) const;
    void syncBarrier(const std::function<void()>& block) const;

    // Submits the block once `seconds` have passed; cancel the returned item to keep it from running.
    DispatchWorkItem asyncAfter(double seconds, std::function<void()> block) const;
    void asyncAfter(double seconds, const DispatchWorkItem& item) const;

    // Suspension is counted: each suspend needs a resume.
    void suspend() const;
    void resume() const;
    bool isSuspended() const;

    // True on a thread that runs a block of this queue or of a queue that targets it.
    bool isCurrent() const;
    // True on the application's main thread.
    static bool isMainThread();

    bool operator==(const DispatchQueue& other) const { return m_state == other.m_state; }
    bool operator!=(const DispatchQueue& other) const { return m_state != other.m_state; }

    struct State;

private:
    explicit DispatchQueue(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void submit(std::function<void()> block, bool barrier) const;
    void submitAndWait(const std::function<void()>& block, bool barrier) const;

    std::shared_ptr<State> m_state;
};

} // namespace orv
