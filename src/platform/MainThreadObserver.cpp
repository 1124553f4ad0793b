/*
 * Registers a forwarding block with the centre that runs the caller's block directly on the main
 * thread or queues it there. Both paths check a shared flag, which the lambdas keep alive after
 * the observer is gone.
 */
#include "platform/MainThreadObserver.h"

#include "platform/DispatchQueue.h"

#include <atomic>

namespace orv {

struct MainThreadObserver::Delivery {
    NotificationCenter::Block block;
    std::atomic<bool> active{true}; // read and cleared on the main thread only; atomic for clarity
};

MainThreadObserver::MainThreadObserver(NotificationCenter& center, const QString& name, const void* sender, NotificationCenter::Block block)
    : m_center(center), m_delivery(std::make_shared<Delivery>())
{
    m_delivery->block = std::move(block);
    m_token = center.addObserver(name, sender, [delivery = m_delivery](const Notification& notification) {
        if (DispatchQueue::isMainThread()) {
            if (delivery->active)
                delivery->block(notification);
            return;
        }
        DispatchQueue::main().async([delivery, notification] {
            if (delivery->active)
                delivery->block(notification);
        });
    });
}

MainThreadObserver::~MainThreadObserver()
{
    // Removal stops new deliveries; clearing the flag then silences those already waiting in the
    // main queue.
    m_center.removeObserver(m_token);
    m_delivery->active = false;
}

} // namespace orv
