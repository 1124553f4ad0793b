/*
 * Copies of an item share one state of a block and two atomic flags, so cancelling through one
 * copy stops a later perform through another.
 */
#include "platform/DispatchWorkItem.h"

#include <atomic>

namespace orv {

struct DispatchWorkItem::State {
    std::function<void()> block;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> started{false};
};

DispatchWorkItem::DispatchWorkItem(std::function<void()> block) : m_state(std::make_shared<State>())
{
    m_state->block = std::move(block);
}

void DispatchWorkItem::perform() const
{
    // The exchange lets exactly one of several concurrent callers through. A cancelled item
    // returns before it is marked started.
    if (!m_state || m_state->cancelled.load() || m_state->started.exchange(true))
        return;
    if (m_state->block)
        m_state->block();
}

void DispatchWorkItem::cancel() const
{
    if (m_state)
        m_state->cancelled.store(true);
}

bool DispatchWorkItem::isCancelled() const
{
    return m_state && m_state->cancelled.load();
}

} // namespace orv
