/*
 * Runs blocks for contexts either one at a time on a shared thread pool or on the Qt main thread.
 * The pool-backed executor keeps its queue in a shared State: async() adds a block, sync() adds a
 * waiting caller, and whoever holds the draining flag may take the next turn. A drain that reaches
 * a waiting caller hands the flag over and ends; the caller runs its block on its own thread and
 * then starts the next drain. The mutex guards the whole State and is released while a block runs.
 */
#include "platform/store/ContextExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace orv {

namespace {

// Blocks of contexts may wait for other contexts, so the pool must not run dry of threads.
QThreadPool& contextPool()
{
    // The pool is made on first use and not deleted, so no static destructor waits for its threads
    // at exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(256);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *pool;
}

class SerialExecutor final : public ContextExecutor {
public:
    explicit SerialExecutor(QString label) : m_state(std::make_shared<State>()) { m_state->label = std::move(label); }

    void async(std::function<void()> block) override
    {
        std::unique_lock lock(m_state->mutex);
        m_state->queue.push_back(Item{std::move(block), nullptr});
        startDrainLocked(m_state);
    }

    void sync(const std::function<void()>& block) override
    {
        // isCurrent() locks the mutex itself, and std::mutex is not recursive, so this check must
        // come before the lock below.
        if (isCurrent()) {
            block();
            return;
        }
        std::unique_lock lock(m_state->mutex);
        // The queue points at this local. That holds because the wait ends after
        // grantFrontLocked() has set the flag and dropped the item in one locked step.
        bool granted = false;
        m_state->queue.push_back(Item{nullptr, &granted});
        startDrainLocked(m_state);
        m_state->condition.wait(lock, [&] { return granted; });
        m_state->owner = QThread::currentThread();
        lock.unlock();
        block();
        lock.lock();
        // draining has stayed true since the grant, which kept other blocks out. It is cleared
        // here so that startDrainLocked() can pass the turn on.
        m_state->owner = nullptr;
        m_state->draining = false;
        startDrainLocked(m_state);
    }

    bool isCurrent() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->owner == QThread::currentThread();
    }

private:
    struct Item {
        std::function<void()> block; // null for a waiting caller
        bool* granted;               // set when the waiting caller may run
    };
    struct State {
        std::mutex mutex;
        std::condition_variable condition;
        std::deque<Item> queue;
        bool draining = false; // a drain (or a granted waiting caller) owns the queue
        QThread* owner = nullptr;
        QString label;
    };

    static void startDrainLocked(const std::shared_ptr<State>& state)
    {
        if (state->draining || state->queue.empty())
            return;
        state->draining = true;
        if (state->queue.front().granted) {
            grantFrontLocked(*state);
            return;
        }
        // The task holds the State by shared pointer, so blocks still queued run even when the
        // executor is destroyed first.
        contextPool().start([state] { drain(state); });
    }

    static void grantFrontLocked(State& state)
    {
        *state.queue.front().granted = true;
        state.queue.pop_front();
        state.condition.notify_all();
    }

    static void drain(const std::shared_ptr<State>& state)
    {
        std::unique_lock lock(state->mutex);
        while (!state->queue.empty()) {
            if (state->queue.front().granted) {
                grantFrontLocked(*state); // the waiting caller continues the drain when done
                return;
            }
            std::function<void()> block = std::move(state->queue.front().block);
            state->queue.pop_front();
            state->owner = QThread::currentThread();
            lock.unlock();
            block();
            lock.lock();
            state->owner = nullptr;
        }
        state->draining = false;
    }

    std::shared_ptr<State> m_state;
};

class MainThreadExecutor final : public ContextExecutor {
public:
    void async(std::function<void()> block) override
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
    }

    void sync(const std::function<void()>& block) override
    {
        if (isCurrent()) {
            block();
            return;
        }
        // A blocking queued call to the caller's own thread would deadlock, hence the isCurrent()
        // branch above. Capturing by reference works because the call returns after the block has
        // run.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&block] { block(); }, Qt::BlockingQueuedConnection);
    }

    bool isCurrent() const override
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
};

} // namespace

std::unique_ptr<ContextExecutor> ContextExecutor::makePrivateQueue(const QString& label)
{
    return std::make_unique<SerialExecutor>(label);
}

std::unique_ptr<ContextExecutor> ContextExecutor::makeMainQueue()
{
    return std::make_unique<MainThreadExecutor>();
}

} // namespace orv
