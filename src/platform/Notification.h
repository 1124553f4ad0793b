#pragma once
// One notification: a name, the object that sent it (any object, compared by identity) and a
// dictionary of user information.

#include <QString>
#include <QVariantMap>

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace orv {

class Notification {
public:
    Notification() = default;
    explicit Notification(QString name, QVariantMap userInfo = {}) : m_name(std::move(name)), m_userInfo(std::move(userInfo)) {}

    // The sender is only compared by address unless the notification keeps it alive.
    template <typename T>
    Notification(QString name, const T* sender, QVariantMap userInfo = {})
        : m_name(std::move(name)), m_sender(sender), m_senderType(typeid(T)), m_userInfo(std::move(userInfo))
    {
    }

    // Keeps the sender alive as long as the notification (for deferred posts).
    template <typename T>
    Notification(QString name, std::shared_ptr<T> sender, QVariantMap userInfo = {})
        : m_name(std::move(name)), m_sender(sender.get()), m_senderType(typeid(T)), m_keepAlive(std::move(sender)),
          m_userInfo(std::move(userInfo))
    {
    }

    const QString& name() const { return m_name; }
    const void* sender() const { return m_sender; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The sender as the type it was posted with; null for any other type.
    template <typename T>
    const T* senderAs() const
    {
        return m_senderType == std::type_index(typeid(T)) ? static_cast<const T*>(m_sender) : nullptr;
    }

private:
    QString m_name;
    const void* m_sender = nullptr;
    std::type_index m_senderType = typeid(void);
    std::shared_ptr<const void> m_keepAlive;
    QVariantMap m_userInfo;
};

} // namespace orv
