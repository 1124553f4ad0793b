#pragma once
// Where a context's work runs. A private-queue context owns a serial executor: blocks run one
// at a time in order, on pool threads; a waiting call runs its block on the caller's thread
// once the blocks queued before it have run, and a thread that is already running a block of
// the executor runs nested waiting calls at once (so child → parent → child waits do not
// deadlock). A main-queue context runs its blocks on the Qt main thread.

#include <QString>

#include <functional>
#include <memory>

namespace orv {

class ContextExecutor {
public:
    virtual ~ContextExecutor() = default;
    virtual void async(std::function<void()> block) = 0;
    virtual void sync(const std::function<void()>& block) = 0;
    // True on the thread that is running a block of this executor right now.
    virtual bool isCurrent() const = 0;

    static std::unique_ptr<ContextExecutor> makePrivateQueue(const QString& label);
    static std::unique_ptr<ContextExecutor> makeMainQueue();
};

} // namespace orv
