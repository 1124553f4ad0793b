#pragma once
// Delivers notifications to the observers registered for their name and sender.
//
// - Delivery is synchronous, on the posting thread, in registration order.
// - An observer registered with an empty name gets every name; with a null sender, every sender.
// - Removing an observer is safe at any time, also from inside a delivery: a removed observer is
//   not called again, and removal from another thread returns only once that observer's block
//   has left any delivery running elsewhere (a block removing itself does not wait for itself).
// - `postOnMainThread` always defers the post to the main queue, also when called there.

#include "platform/Notification.h"
#include "platform/ORVPlatformExport.h"

#include <QString>

#include <functional>
#include <memory>

namespace orv {

class ORV_PLATFORM_EXPORT NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    // Identifies one registration for removal. Copies refer to the same registration.
    class Token {
    public:
        Token() = default;
        bool isValid() const { return static_cast<bool>(m_registration); }
        bool operator==(const Token& other) const { return m_registration == other.m_registration; }

    private:
        friend class NotificationCenter;
        struct Registration;
        explicit Token(std::shared_ptr<Registration> registration) : m_registration(std::move(registration)) {}
        std::shared_ptr<Registration> m_registration;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // `owner` groups registrations for `removeObserversOwnedBy` (usually the observing object).
    Token addObserver(const QString& name, const void* sender, Block block, const void* owner = nullptr);
    void removeObserver(const Token& token);
    void removeObserversOwnedBy(const void* owner);

    void post(const Notification& notification) const;
    void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {}) const;
    // Posts on the main thread once the main queue gets to it; returns at once.
    void postOnMainThread(const Notification& notification) const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace orv
