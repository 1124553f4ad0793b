// The desktop's notification service over D-Bus (org.freedesktop.Notifications). Compiled on its
// own: it is the one file that includes Qt D-Bus. Without Qt D-Bus the program shows no
// notifications and says so in its log.
#include "Shell/Application/ORVUserNotificationCenter.h"

#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QHash>

#if TALLORA_HAS_QT_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace {

// The same string serves as service name and as interface name in the calls below.
const QString ORVDesktopNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString ORVDesktopNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
// The action a click on the notification itself invokes.
const QString ORVDesktopNotificationDefaultAction = QStringLiteral("default");

} // namespace

// The bus state sits behind m_bus; the build without Qt D-Bus defines the same struct empty, so
// the class has one shape in both.
struct ORVDesktopNotificationCenter::Bus {
    // QDBusConnection has no default constructor, so the optional stands in until the constructor
    // picks a bus.
    std::optional<QDBusConnection> connection;
    QString ownConnectionName; // a connection of a bus named by address, closed with the center
    // Keyed by the identifier the service returned for the notification. An entry lives from that
    // reply until the click or the closing.
    QHash<uint, ORVUserNotification> pending;
};

ORVDesktopNotificationCenter::ORVDesktopNotificationCenter(const QString& busAddress, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>())
{
    // The session bus connection is shared by the whole process, so ownConnectionName stays empty
    // for it and the destructor leaves it open.
    if (busAddress.isEmpty()) {
        m_bus->connection = QDBusConnection::sessionBus();
    } else {
        // Qt keeps connections by name. A fresh UUID in the name gives each center its own, so
        // closing one does not cut off another.
        m_bus->ownConnectionName = QStringLiteral("tallora-notifications-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_bus->connection = QDBusConnection::connectToBus(busAddress, m_bus->ownConnectionName);
    }
    // On failure the object stays usable: deliverNotification checks the connection again and logs
    // what it cannot show.
    if (!m_bus->connection->isConnected()) {
        qCWarning(orvApplicationLog, "Desktop notifications are off: no session bus (%s)",
                  qPrintable(m_bus->connection->lastError().message()));
        return;
    }
    // These connections are made by signature text, so the slots' parameter types must go on
    // matching the signals' arguments; a mismatch shows up only at run time.
    m_bus->connection->connect(ORVDesktopNotificationService, ORVDesktopNotificationPath, ORVDesktopNotificationService,
                               QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    m_bus->connection->connect(ORVDesktopNotificationService, ORVDesktopNotificationPath, ORVDesktopNotificationService,
                               QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
}

ORVDesktopNotificationCenter::~ORVDesktopNotificationCenter()
{
    if (!m_bus->ownConnectionName.isEmpty()) {
        // The handle held here is dropped first, as a connection is really closed only once no
        // QDBusConnection object refers to it.
        m_bus->connection.reset();
        QDBusConnection::disconnectFromBus(m_bus->ownConnectionName);
    }
}

void ORVDesktopNotificationCenter::deliverNotification(const ORVUserNotification& notification)
{
    if (!m_bus->connection || !m_bus->connection->isConnected()) {
        qCWarning(orvApplicationLog, "The notification \"%s\" is not shown: no session bus", qPrintable(notification.title));
        return;
    }
    // Notify takes its arguments by position: program name, identifier to replace (0 for a new
    // notification), icon, title, body, actions as pairs of key and label, hints, and the time to
    // show (-1 leaves it to the desktop). The types count too, hence the explicit uint and int.
    QDBusMessage call = QDBusMessage::createMethodCall(ORVDesktopNotificationService, ORVDesktopNotificationPath,
                                                       ORVDesktopNotificationService, QStringLiteral("Notify"));
    // The body may be read as markup by the desktop: what came from outside is escaped.
    call << QStringLiteral("Tallora") << uint(0) << QStringLiteral("tallora") << notification.title << notification.subtitle.toHtmlEscaped()
         << QStringList{ORVDesktopNotificationDefaultAction, tr("Show")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("tallora")}} << int(-1);
    // The call does not block the event loop. The watcher is a child of the center, so it goes
    // with the center if no reply has come by then.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection->asyncCall(call), this);
    // The notification is captured by value because the caller's reference may be gone when the
    // reply arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notification](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            qCWarning(orvApplicationLog, "The notification \"%s\" is not shown: %s", qPrintable(notification.title),
                      qPrintable(reply.error().message()));
            return;
        }
        // Only the reply tells the identifier, so a notification still on its way is not yet
        // counted by pendingNotificationCount.
        m_bus->pending.insert(reply.value(), notification);
    });
}

int ORVDesktopNotificationCenter::pendingNotificationCount() const
{
    return int(m_bus->pending.size());
}

void ORVDesktopNotificationCenter::actionInvoked(uint identifier, const QString& actionKey)
{
    // Only the notifications this center delivered, and only a click on the notification.
    if (actionKey != ORVDesktopNotificationDefaultAction || !m_bus->pending.contains(identifier))
        return;
    // Taking the entry out before reporting the click means a repeated signal for the same
    // identifier finds nothing, and the close that may follow has nothing left to remove.
    const ORVUserNotification notification = m_bus->pending.take(identifier);
    notificationActivated(notification);
}

void ORVDesktopNotificationCenter::notificationClosed(uint identifier, uint)
{
    // The signal also comes for other programs' notifications; removing an unknown identifier does
    // nothing. The second argument, the reason for closing, makes no difference here.
    m_bus->pending.remove(identifier);
}

#else

struct ORVDesktopNotificationCenter::Bus {};

ORVDesktopNotificationCenter::ORVDesktopNotificationCenter(const QString&, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>())
{
}

ORVDesktopNotificationCenter::~ORVDesktopNotificationCenter() = default;

void ORVDesktopNotificationCenter::deliverNotification(const ORVUserNotification& notification)
{
    qCWarning(orvApplicationLog, "The notification \"%s\" is not shown: this copy of Tallora is built without D-Bus",
              qPrintable(notification.title));
}

int ORVDesktopNotificationCenter::pendingNotificationCount() const
{
    return 0;
}

// Nothing calls the two slots in this build, but the class declares them, so they need bodies.
void ORVDesktopNotificationCenter::actionInvoked(uint, const QString&) {}

void ORVDesktopNotificationCenter::notificationClosed(uint, uint) {}

#endif
