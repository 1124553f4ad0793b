#include "Foundation/Network/ORVFReachability.h"

#include "platform/NotificationCenter.h"

#include <QMutex>
#include <QObject>

namespace {

// The system's network information, loaded once; null when no backend is available.
QNetworkInformation* networkInformation()
{
    static QMutex mutex;
    static bool tried = false;
    QMutexLocker locker(&mutex);
    if (!tried) {
        tried = true;
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    return QNetworkInformation::instance();
}

bool isLocalAddress(const QHostAddress& address)
{
    static const QPair<QHostAddress, int> privateNetworks[] = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
    };
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    return std::any_of(std::begin(privateNetworks), std::end(privateNetworks),
                       [&](const auto& network) { return address.isInSubnet(network); });
}

} // namespace

ORVFReachability::ORVFReachability(QString hostName, QHostAddress address, bool localWiFi)
    : m_hostName(std::move(hostName)), m_address(std::move(address)), m_localWiFi(localWiFi)
{
}

ORVFReachability::~ORVFReachability()
{
    stopNotifier();
}

std::shared_ptr<ORVFReachability> ORVFReachability::reachabilityWithHostName(const QString& hostName)
{
    if (hostName.trimmed().isEmpty())
        return nullptr;
    QHostAddress literal(hostName);
    return std::shared_ptr<ORVFReachability>(new ORVFReachability(hostName, literal, false));
}

std::shared_ptr<ORVFReachability> ORVFReachability::reachabilityWithAddress(const QHostAddress& address)
{
    if (address.isNull())
        return nullptr;
    return std::shared_ptr<ORVFReachability>(new ORVFReachability(QString(), address, false));
}

std::shared_ptr<ORVFReachability> ORVFReachability::reachabilityForInternetConnection()
{
    return reachabilityWithAddress(QHostAddress(QHostAddress::AnyIPv4));
}

std::shared_ptr<ORVFReachability> ORVFReachability::reachabilityForLocalWiFi()
{
    return std::shared_ptr<ORVFReachability>(new ORVFReachability(QString(), QHostAddress(QStringLiteral("169.254.0.0")), true));
}

ORVFReachability::Scope ORVFReachability::scope() const
{
    if (m_localWiFi || (!m_address.isNull() && m_address != QHostAddress(QHostAddress::AnyIPv4) && isLocalAddress(m_address))
        || m_hostName.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return Scope::LocalNetwork;
    return Scope::Internet;
}

quint32 ORVFReachability::flagsForReachability(QNetworkInformation::Reachability reachability, Scope scope)
{
    using R = QNetworkInformation::Reachability;
    switch (reachability) {
    case R::Disconnected:
        return 0;
    case R::Local:
        return scope == Scope::LocalNetwork ? kReachable | kIsDirect : 0;
    case R::Site:
    case R::Online:
        return scope == Scope::LocalNetwork ? kReachable | kIsDirect : kReachable;
    case R::Unknown:
        break;
    }
    return scope == Scope::LocalNetwork ? kReachable | kIsDirect : kReachable;
}

quint32 ORVFReachability::currentFlags() const
{
    const QNetworkInformation* information = networkInformation();
    const auto reachability = information ? information->reachability() : QNetworkInformation::Reachability::Unknown;
    return flagsForReachability(reachability, scope());
}

long ORVFReachability::networkStatusForFlags(quint32 flags) const
{
    if (!(flags & kReachable))
        return NotReachable;
    if (!(flags & kConnectionRequired))
        return Reachable;
    if ((flags & (kConnectionOnDemand | kConnectionOnTraffic)) && !(flags & kInterventionRequired))
        return Reachable;
    return NotReachable;
}

long ORVFReachability::localWiFiStatusForFlags(quint32 flags) const
{
    return (flags & kReachable) && (flags & kIsDirect) ? Reachable : NotReachable;
}

long ORVFReachability::currentReachabilityStatus() const
{
    const quint32 flags = currentFlags();
    return m_localWiFi ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

bool ORVFReachability::connectionRequired() const
{
    return (currentFlags() & kConnectionRequired) != 0;
}

bool ORVFReachability::startNotifier()
{
    QNetworkInformation* information = networkInformation();
    if (!information)
        return false;
    if (m_notifier)
        return true;
    m_notifier = std::make_unique<QObject>();
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, m_notifier.get(),
                     [this] { orv::NotificationCenter::defaultCenter().post(orv::Notification(kReachabilityChangedNotification, this)); });
    return true;
}

void ORVFReachability::stopNotifier()
{
    m_notifier.reset();
}
