#pragma once
// orv::MainThreadObserver: how UI code observes notices that are posted on other threads (the
// object store's contexts post on their queues, the engine on its own). It observes a
// notification centre and calls its block on the main thread: a notification posted on the
// main thread is delivered at once, one posted elsewhere goes through the main queue.
// Notifications posted on one thread arrive in the order they were posted.
//
// Make and destroy the observer on the main thread. Once it is destroyed its block is not called
// again, also for notifications already on their way to the main queue.

#include "platform/NotificationCenter.h"
#include "platform/ORVPlatformExport.h"

#include <memory>

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT MainThreadObserver {
public:
    // `sender` as for NotificationCenter::addObserver: null observes every sender.
    MainThreadObserver(NotificationCenter& center, const QString& name, const void* sender, NotificationCenter::Block block);
    ~MainThreadObserver();
    MainThreadObserver(const MainThreadObserver&) = delete;
    MainThreadObserver& operator=(const MainThreadObserver&) = delete;

    struct Delivery;

private:
    NotificationCenter& m_center;
    NotificationCenter::Token m_token;
    std::shared_ptr<Delivery> m_delivery;
};

} // namespace orv
