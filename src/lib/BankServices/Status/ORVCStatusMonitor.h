#pragma once
// The process's copy of the status feed, shared by every status board. The feed is fetched only
// while a board observes, and only when it changed (a modification-date probe first). Checks ride
// on the application's network activity: a URL task that starts when the last check is 900
// seconds old or more causes one. The monitor also keeps which messages the user has read.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Status/ORVCStatusMessage.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"

#include <QMutex>

#include <functional>

namespace orv {
class UserDefaults;
}

class ORVCStatusBoard;

// Posted after allMessages changed, with the new messages under ORVCStatusMonitorMessagesNotificationKey.
inline const QString ORVCStatusMonitorMessagesChangedNotification = QStringLiteral("ORVCStatusMonitorMessagesChangedNotification");
// Posted after messages were marked read or unread, with those messages under the same key.
inline const QString ORVCStatusMonitorReadMessagesChangedNotification = QStringLiteral("ORVCStatusMonitorReadMessagesChangedNotification");
inline const QString ORVCStatusMonitorMessagesNotificationKey = QStringLiteral("ORVCStatusMonitorMessagesNotificationKey");
// User-defaults key of the read store: domain → array of read message identifiers.
inline const QString ORVStatusReadMessagesDefaultsKey = QStringLiteral("ORVStatusReadMessages");

Q_DECLARE_METATYPE(ORVCStatusMessageList)

class ORV_BANK_SERVICES_EXPORT ORVCStatusMonitor : public std::enable_shared_from_this<ORVCStatusMonitor> {
public:
    using Clock = std::function<orv::Date()>;
    static constexpr double kCheckInterval = 900.0; // seconds between checks caused by network activity

    ORVCStatusMonitor(const QString& domainID, const NSOperatingSystemVersion& appVersion, const NSOperatingSystemVersion& osVersion);
    ~ORVCStatusMonitor();
    ORVCStatusMonitor(const ORVCStatusMonitor&) = delete;
    ORVCStatusMonitor& operator=(const ORVCStatusMonitor&) = delete;

    // The serial queue of every monitor, "com.orvworks.bankservices.ORVCStatusMonitor".
    static orv::DispatchQueue sharedDispatchQueue();
    // The shared monitor: the application's name as domain, its version, the system's version.
    static std::shared_ptr<ORVCStatusMonitor> defaultStatusMonitor();

    // A board of this monitor on `queue` (the main queue when null), not observing yet.
    std::shared_ptr<ORVCStatusBoard> makeNewStatusBoardUsingDispatchQueue(const orv::DispatchQueue& queue);

    // One check of the feed, synchronous on the calling thread.
    void loadMessages();
    // Queues a check when a board observes.
    void checkForMessages();
    // A URL task started somewhere: queues a check when the last one is old enough.
    void ULRSessionDidResumeTaskNotification(const orv::Notification& notification);
    void incrementMessageObservers();
    void decrementMessageObservers();

    QSet<QString> readMessageIDsForDomain(const QString& domain) const;
    void setReadMessageIDs(const QSet<QString>& identifiers, const QString& domain);
    void markMessagesAsRead(const ORVCStatusMessageList& messages);
    void markMessagesAsUnread(const ORVCStatusMessageList& messages);

    bool currentlyCheckingForNewMassages() const;
    QUrl statusFeedURL() const;
    void setStatusFeedURL(const QUrl& url);
    qint64 channelSource() const;
    void setChannelSource(qint64 channelSource);
    QString domainID() const { return m_domainID; }
    std::optional<orv::Date> lastMessageCheckDate() const;
    void setLastMessageCheckDate(std::optional<orv::Date> date);
    quint64 observationCount() const;
    ORVCStatusMessageList allMessages() const;
    std::optional<orv::Date> messagesModifiedDate() const;
    NSOperatingSystemVersion appVersion() const { return m_appVersion; }
    NSOperatingSystemVersion osVersion() const { return m_osVersion; }

    // "Now" for the check throttle and the recorded dates; the system clock unless set.
    void setClock(Clock clock);
    orv::Date now() const;
    // Where the read store lives; the standard defaults unless set.
    void setUserDefaults(orv::UserDefaults* defaults);

private:
    void markMessages(const ORVCStatusMessageList& messages, bool read);
    void feedIsGone();
    void replaceAllMessages(const ORVCStatusMessageList& messages);
    QSet<QString> readMessageIDsLocked(const QString& domain) const;
    orv::UserDefaults& userDefaults() const;

    const QString m_domainID;
    const NSOperatingSystemVersion m_appVersion;
    const NSOperatingSystemVersion m_osVersion;

    mutable QMutex m_mutex; // the fields below
    bool m_checking = false;
    QUrl m_statusFeedURL;
    qint64 m_channelSource = 0;
    std::optional<orv::Date> m_lastMessageCheckDate;
    quint64 m_observationCount = 0;
    ORVCStatusMessageList m_allMessages;
    std::optional<orv::Date> m_messagesModifiedDate;
    Clock m_clock;
    orv::UserDefaults* m_userDefaults = nullptr;
    orv::NotificationCenter::Token m_resumeObservation;
};
