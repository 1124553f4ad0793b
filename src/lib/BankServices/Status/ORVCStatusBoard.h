#pragma once
// One client's view of the status messages: which apply to this installation and document (the
// relevant messages) and which still deserve attention (the important ones). Lists are computed
// and the delegate is called on the board's queue; its notifications arrive on the main thread.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Status/ORVCStatusMessage.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"

#include <atomic>

class ORVCStatusBoard;
class ORVCStatusMonitor;

// Object: the board; no user information.
inline const QString ORVCStatusBoardRelevantMessagesDidChangeNotification =
    QStringLiteral("ORVCStatusBoardRelevantMessagesDidChangeNotification");
inline const QString ORVCStatusBoardImportantMessagesDidChangeNotification =
    QStringLiteral("ORVCStatusBoardImportantMessagesDidChangeNotification");

class ORVCStatusBoardDelegate {
public:
    virtual ~ORVCStatusBoardDelegate() = default;
    virtual void statusBoardImportantMessagesDidChange(ORVCStatusBoard&) {}
    virtual void statusBoardRelevantMessagesDidChange(ORVCStatusBoard&) {}
};

class ORV_BANK_SERVICES_EXPORT ORVCStatusBoard : public std::enable_shared_from_this<ORVCStatusBoard> {
public:
    // A board on `dispatchQueue` (the main queue when null), not observing, with empty lists.
    ORVCStatusBoard(const std::shared_ptr<ORVCStatusMonitor>& statusMonitor, const orv::DispatchQueue& dispatchQueue);
    ~ORVCStatusBoard();
    ORVCStatusBoard(const ORVCStatusBoard&) = delete;
    ORVCStatusBoard& operator=(const ORVCStatusBoard&) = delete;

    // Re-evaluating setters: a reload does nothing while the board is not observing.
    void setOsVersion(const NSOperatingSystemVersion& version);
    void setAppVersion(const NSOperatingSystemVersion& version);
    void setDomainID(const QString& domainID);
    void setEffectiveDate(orv::Date date);
    void setRelevantChannelSource(qint64 channelSource);
    void setRelevantServiceKinds(qint64 kinds);
    void addRelevantServiceKinds(qint64 kinds);
    void removeRelevantServiceKinds(qint64 kinds);
    void removeAllRelevantServiceKinds();

    void markMessagesAsRead(const ORVCStatusMessageList& messages);
    void markMessagesAsUnread(const ORVCStatusMessageList& messages);
    void startObservingMessages();
    void stopObservingMessages();
    bool isObservingMessages() const { return m_observingMessages; }

    // Recompute on the calling thread (the board's queue).
    void updateImportantMessagesFromRelevantMessages(const ORVCStatusMessageList& relevantMessages);
    void updateMessages(const ORVCStatusMessageList& messages);
    // Queue a re-evaluation of the monitor's messages on the board's queue.
    void reloadMessagesFromMonitor();
    void clearMessages();
    void messagesChanged(const orv::Notification& notification);
    void readMessagesChanged(const orv::Notification& notification);

    std::shared_ptr<ORVCStatusMonitor> statusMonitor() const { return m_statusMonitor; }
    qint64 relevantServiceKinds() const { return m_relevantServiceKinds; }
    qint64 relevantChannelSource() const { return m_relevantChannelSource; }
    orv::Date effectiveDate() const { return m_effectiveDate; }
    QString domainID() const { return m_domainID; }
    ORVCStatusMessageList importantMessages() const { return m_importantMessages; }
    ORVCStatusMessageList relevantMessages() const { return m_relevantMessages; }
    std::shared_ptr<ORVCStatusBoardDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVCStatusBoardDelegate>& delegate) { m_delegate = delegate; }
    orv::DispatchQueue dispatchQueue() const { return m_dispatchQueue; }
    NSOperatingSystemVersion appVersion() const { return m_appVersion; }
    NSOperatingSystemVersion osVersion() const { return m_osVersion; }

    // The monitor hands a new board its channel, date, domain and versions (no reload).
    void configureFromMonitor(qint64 channelSource, orv::Date effectiveDate, const QString& domainID,
                              const NSOperatingSystemVersion& osVersion, const NSOperatingSystemVersion& appVersion);

private:
    void postOnMainThread(const QString& name) const;

    std::atomic<bool> m_observingMessages{false};
    const std::shared_ptr<ORVCStatusMonitor> m_statusMonitor;
    qint64 m_relevantServiceKinds = 0;
    qint64 m_relevantChannelSource = 0;
    orv::Date m_effectiveDate;
    QString m_domainID;
    ORVCStatusMessageList m_importantMessages;
    ORVCStatusMessageList m_relevantMessages;
    std::weak_ptr<ORVCStatusBoardDelegate> m_delegate;
    const orv::DispatchQueue m_dispatchQueue;
    NSOperatingSystemVersion m_appVersion;
    NSOperatingSystemVersion m_osVersion;
    orv::NotificationCenter::Token m_messagesObservation;
    orv::NotificationCenter::Token m_readObservation;
};
