/*
 * Counts entered work under a mutex; the leave that brings the count to zero wakes the waiting
 * threads and submits the stored blocks to their queues. Copies of a group share one State, so
 * work entered through one copy can leave through another.
 */
#include "platform/DispatchGroup.h"

#include "platform/DispatchQueue.h"
#include "platform/LogCategory.h"

#include <QtDebug>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace orv {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable empty;
    long count = 0;
    std::vector<std::pair<DispatchQueue, std::function<void()>>> notifications;
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>()) {}

void DispatchGroup::enter() const
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
}

void DispatchGroup::leave() const
{
    std::vector<std::pair<DispatchQueue, std::function<void()>>> due;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count == 0) {
            qCWarning(orvPlatformLog, "DispatchGroup: leave without a matching enter");
            return;
        }
        if (--m_state->count > 0)
            return;
        due.swap(m_state->notifications);
        m_state->empty.notify_all();
    }
    // Runs after the unlock, so the group's mutex is not held while a queue takes the scheduler
    // lock.
    for (auto& [queue, block] : due)
        queue.async(std::move(block));
}

bool DispatchGroup::wait(double timeoutSeconds) const
{
    std::unique_lock lock(m_state->mutex);
    // Rechecked on waking: a waiter sleeps on if the group was entered again before it got the
    // mutex.
    const auto isEmpty = [this] { return m_state->count == 0; };
    if (timeoutSeconds < 0) {
        m_state->empty.wait(lock, isEmpty);
        return true;
    }
    return m_state->empty.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), isEmpty);
}

void DispatchGroup::notify(const DispatchQueue& queue, std::function<void()> block) const
{
    {
        std::lock_guard lock(m_state->mutex);
        // Test and store share one lock; otherwise the last leave could slip between them and
        // strand the block.
        if (m_state->count > 0) {
            m_state->notifications.emplace_back(queue, std::move(block));
            return;
        }
    }
    queue.async(std::move(block));
}

} // namespace orv
