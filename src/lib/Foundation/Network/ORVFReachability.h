#pragma once
// Whether a host, an address, the internet in general or the link-local network can be
// reached, from the system's network information, with a notification on every change.
//
// The system reports its connectivity as a whole (disconnected, local network, site, online),
// not per host, so the flags of a watcher come from that and from the kind of address it
// watches. When the system cannot tell (no network-information backend, or an unknown state)
// a watcher reports reachable and lets the request itself find out.

#include "Foundation/ORVFoundationExport.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QString>

#include <memory>

// Posted on the thread that started the notifier, with the watcher as sender.
inline const QString kReachabilityChangedNotification = QStringLiteral("kNetworkReachabilityChangedNotification");

class QObject;

class ORV_FOUNDATION_EXPORT ORVFReachability {
public:
    // Reachability flags (the platform's values).
    static constexpr quint32 kReachable = 0x2;
    static constexpr quint32 kConnectionRequired = 0x4;
    static constexpr quint32 kConnectionOnTraffic = 0x8;
    static constexpr quint32 kInterventionRequired = 0x10;
    static constexpr quint32 kConnectionOnDemand = 0x20;
    static constexpr quint32 kIsDirect = 0x20000;

    // Status values.
    static constexpr long NotReachable = 0;
    static constexpr long Reachable = 1;

    // What a watcher watches, as far as its flags depend on it.
    enum class Scope {
        Internet,
        LocalNetwork
    };

    // Null for an empty host name or a null address.
    static std::shared_ptr<ORVFReachability> reachabilityWithHostName(const QString& hostName);
    static std::shared_ptr<ORVFReachability> reachabilityWithAddress(const QHostAddress& address);
    // The IPv4 zero address.
    static std::shared_ptr<ORVFReachability> reachabilityForInternetConnection();
    // The IPv4 link-local network 169.254.0.0; judged by the local rule.
    static std::shared_ptr<ORVFReachability> reachabilityForLocalWiFi();

    ~ORVFReachability();
    ORVFReachability(const ORVFReachability&) = delete;
    ORVFReachability& operator=(const ORVFReachability&) = delete;

    // Posts kReachabilityChangedNotification on the calling thread (its event loop must run)
    // whenever the system's connectivity changes; false when the system gives no notices.
    bool startNotifier();
    // Call on the thread that started the notifier.
    void stopNotifier();

    long currentReachabilityStatus() const;
    bool connectionRequired() const;
    long networkStatusForFlags(quint32 flags) const;
    long localWiFiStatusForFlags(quint32 flags) const;

    bool isLocalWiFi() const { return m_localWiFi; }
    const QString& hostName() const { return m_hostName; }
    const QHostAddress& address() const { return m_address; }

    // The flags for a connectivity state and a scope.
    static quint32 flagsForReachability(QNetworkInformation::Reachability reachability, Scope scope);
    // The flags now.
    quint32 currentFlags() const;

private:
    ORVFReachability(QString hostName, QHostAddress address, bool localWiFi);
    Scope scope() const;

    const QString m_hostName;
    const QHostAddress m_address;
    const bool m_localWiFi;
    std::unique_ptr<QObject> m_notifier; // lives on the thread that started it
};
