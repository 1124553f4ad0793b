/*
 * Delivers notifications synchronously, on the posting thread, to the registrations that match,
 * and lets observers be removed while other threads post. A post copies the matching registrations
 * under the centre's lock and calls them after releasing it, so a block can call the centre
 * without deadlocking on that lock. Each registration has its own lock and a list of the threads
 * inside its block; removal takes it off the centre's list first, then marks it removed and waits
 * for those threads.
 */
#include "platform/NotificationCenter.h"

#include "platform/DispatchQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

struct NotificationCenter::Token::Registration {
    QString name;
    const void* sender = nullptr;
    const void* owner = nullptr;
    Block block;

    std::mutex mutex;
    std::condition_variable idle;
    bool removed = false;
    // Holds one entry per delivery under way, so a thread appears twice when its block posts again
    // and reaches this registration.
    std::vector<std::thread::id> deliveringThreads;

    bool matches(const Notification& notification) const
    {
        return (name.isEmpty() || name == notification.name()) && (!sender || sender == notification.sender());
    }

    void deliver(const Notification& notification)
    {
        {
            std::lock_guard lock(mutex);
            // A post may have copied this registration before it was removed; the flag stops that
            // late delivery.
            if (removed)
                return;
            deliveringThreads.push_back(std::this_thread::get_id());
        }
        // The destructor runs even when the block throws, so a remover is not left waiting. It
        // erases a single entry: after a nested delivery [A, A] becomes [A], and the outer one
        // still counts.
        struct Done {
            Registration& registration;
            ~Done()
            {
                std::lock_guard lock(registration.mutex);
                auto& threads = registration.deliveringThreads;
                threads.erase(std::find(threads.begin(), threads.end(), std::this_thread::get_id()));
                registration.idle.notify_all();
            }
        } done{*this};
        block(notification);
    }

    // Marks the registration removed and waits for deliveries on other threads to end.
    void remove()
    {
        std::unique_lock lock(mutex);
        removed = true;
        const auto self = std::this_thread::get_id();
        // The calling thread's own deliveries are ignored, since a block removing its own observer
        // would otherwise wait for itself: thread A goes on with [A, A], but with [A, B] waits
        // until B leaves.
        idle.wait(lock, [&] {
            return std::all_of(deliveringThreads.begin(), deliveringThreads.end(), [&](std::thread::id id) { return id == self; });
        });
    }
};

struct NotificationCenter::Shared {
    using RegistrationPtr = std::shared_ptr<Token::Registration>;
    mutable std::mutex mutex;
    std::vector<RegistrationPtr> registrations;

    std::vector<RegistrationPtr> matching(const Notification& notification) const
    {
        std::vector<RegistrationPtr> result;
        std::lock_guard lock(mutex);
        for (const RegistrationPtr& registration : registrations) {
            if (registration->matches(notification))
                result.push_back(registration);
        }
        return result;
    }

    void post(const Notification& notification) const
    {
        for (const RegistrationPtr& registration : matching(notification))
            registration->deliver(notification);
    }

    std::vector<RegistrationPtr> take(const std::function<bool(const Token::Registration&)>& which)
    {
        std::vector<RegistrationPtr> taken;
        std::lock_guard lock(mutex);
        // Both groups keep their order, so the remaining observers are still called in the order
        // they were added.
        auto split =
            std::stable_partition(registrations.begin(), registrations.end(), [&](const RegistrationPtr& r) { return !which(*r); });
        taken.assign(split, registrations.end());
        registrations.erase(split, registrations.end());
        return taken;
    }
};

NotificationCenter::NotificationCenter() : m_shared(std::make_shared<Shared>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter; // lives for the process
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, const void* sender, Block block, const void* owner)
{
    auto registration = std::make_shared<Token::Registration>();
    registration->name = name;
    registration->sender = sender;
    registration->owner = owner;
    registration->block = std::move(block);
    std::lock_guard lock(m_shared->mutex);
    m_shared->registrations.push_back(registration);
    return Token(registration);
}

void NotificationCenter::removeObserver(const Token& token)
{
    if (!token.m_registration)
        return;
    m_shared->take([&](const Token::Registration& r) { return &r == token.m_registration.get(); });
    token.m_registration->remove();
}

void NotificationCenter::removeObserversOwnedBy(const void* owner)
{
    if (!owner)
        return;
    for (const auto& registration : m_shared->take([&](const Token::Registration& r) { return r.owner == owner; }))
        registration->remove();
}

void NotificationCenter::post(const Notification& notification) const
{
    m_shared->post(notification);
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo) const
{
    Notification notification(name, userInfo);
    // The pointer is untyped here, so senderAs answers null for a concrete type.
    if (sender)
        notification = Notification(name, sender, userInfo);
    m_shared->post(notification);
}

void NotificationCenter::postOnMainThread(const Notification& notification) const
{
    // Captures the shared state, not the centre, so the queued post still works once the centre is
    // destroyed. Observers are matched when it runs, not now.
    DispatchQueue::main().async([shared = m_shared, notification] { shared->post(notification); });
}

} // namespace orv
