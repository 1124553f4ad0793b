#pragma once
// Desktop notifications: the application delivers a notification (a title, a line of text and
// user information it gets back) and hears when the user clicked it.
//
// `ORVDesktopNotificationCenter` speaks the desktop's notification service (freedesktop
// notifications over D-Bus). The desktop always shows what it is given, also while the program is
// in front. Without a session bus, or without a notification service on it, nothing is shown and
// the reason is logged.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct ORVUserNotification {
    QString title;
    QString subtitle;
    QVariantMap userInfo;
};

class ORVUserNotificationCenter {
public:
    using ActivationHandler = std::function<void(const ORVUserNotification& notification)>;

    virtual ~ORVUserNotificationCenter() = default;
    virtual void deliverNotification(const ORVUserNotification& notification) = 0;
    // Called on the main thread when the user clicks a notification this center delivered.
    void setActivationHandler(ActivationHandler handler) { m_activationHandler = std::move(handler); }

protected:
    void notificationActivated(const ORVUserNotification& notification) const
    {
        if (m_activationHandler)
            m_activationHandler(notification);
    }

private:
    ActivationHandler m_activationHandler;
};

class ORVDesktopNotificationCenter : public QObject, public ORVUserNotificationCenter {
    Q_OBJECT
public:
    // The session bus when no address is given; tests name a bus of their own.
    explicit ORVDesktopNotificationCenter(const QString& busAddress = {}, QObject* parent = nullptr);
    ~ORVDesktopNotificationCenter() override;

    void deliverNotification(const ORVUserNotification& notification) override;
    // How many notifications wait for the user's click or the desktop's closing of them.
    int pendingNotificationCount() const;

private slots:
    // The notification service's signals.
    void actionInvoked(uint identifier, const QString& actionKey);
    void notificationClosed(uint identifier, uint reason);

private:
    struct Bus;
    std::unique_ptr<Bus> m_bus;
};
