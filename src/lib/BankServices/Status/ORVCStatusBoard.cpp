#include "BankServices/Status/ORVCStatusBoard.h"

#include "BankServices/Status/ORVCStatusMonitor.h"

ORVCStatusBoard::ORVCStatusBoard(const std::shared_ptr<ORVCStatusMonitor>& statusMonitor, const orv::DispatchQueue& dispatchQueue)
    : m_statusMonitor(statusMonitor), m_dispatchQueue(dispatchQueue.isNull() ? orv::DispatchQueue::main() : dispatchQueue)
{
}

ORVCStatusBoard::~ORVCStatusBoard()
{
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    if (m_observingMessages && m_statusMonitor)
        m_statusMonitor->decrementMessageObservers();
}

void ORVCStatusBoard::configureFromMonitor(qint64 channelSource, orv::Date effectiveDate, const QString& domainID,
                                           const NSOperatingSystemVersion& osVersion, const NSOperatingSystemVersion& appVersion)
{
    m_relevantChannelSource = channelSource;
    m_effectiveDate = effectiveDate;
    m_domainID = domainID;
    m_osVersion = osVersion;
    m_appVersion = appVersion;
}

void ORVCStatusBoard::setOsVersion(const NSOperatingSystemVersion& version)
{
    m_osVersion = version;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::setAppVersion(const NSOperatingSystemVersion& version)
{
    m_appVersion = version;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::setDomainID(const QString& domainID)
{
    // A value type has no identity to compare; an equal text is taken as the same object.
    if (domainID == m_domainID && domainID.isNull() == m_domainID.isNull())
        return;
    m_domainID = domainID;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::setEffectiveDate(orv::Date date)
{
    if (date == m_effectiveDate)
        return;
    m_effectiveDate = date;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::setRelevantChannelSource(qint64 channelSource)
{
    if (channelSource == m_relevantChannelSource)
        return;
    m_relevantChannelSource = channelSource;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::setRelevantServiceKinds(qint64 kinds)
{
    if (kinds == m_relevantServiceKinds)
        return;
    m_relevantServiceKinds = kinds;
    reloadMessagesFromMonitor();
}

void ORVCStatusBoard::addRelevantServiceKinds(qint64 kinds)
{
    setRelevantServiceKinds(m_relevantServiceKinds | kinds);
}

void ORVCStatusBoard::removeRelevantServiceKinds(qint64 kinds)
{
    setRelevantServiceKinds(m_relevantServiceKinds & ~kinds);
}

void ORVCStatusBoard::removeAllRelevantServiceKinds()
{
    setRelevantServiceKinds(0);
}

void ORVCStatusBoard::markMessagesAsRead(const ORVCStatusMessageList& messages)
{
    m_statusMonitor->markMessagesAsRead(messages);
}

void ORVCStatusBoard::markMessagesAsUnread(const ORVCStatusMessageList& messages)
{
    m_statusMonitor->markMessagesAsUnread(messages);
}

void ORVCStatusBoard::startObservingMessages()
{
    if (m_observingMessages.exchange(true))
        return;
    std::weak_ptr<ORVCStatusBoard> weakSelf = shared_from_this();
    orv::NotificationCenter& center = orv::NotificationCenter::defaultCenter();
    m_messagesObservation = center.addObserver(
        ORVCStatusMonitorMessagesChangedNotification, m_statusMonitor.get(),
        [weakSelf](const orv::Notification& notification) {
            if (const auto self = weakSelf.lock())
                self->messagesChanged(notification);
        },
        this);
    m_readObservation = center.addObserver(
        ORVCStatusMonitorReadMessagesChangedNotification, m_statusMonitor.get(),
        [weakSelf](const orv::Notification& notification) {
            if (const auto self = weakSelf.lock())
                self->readMessagesChanged(notification);
        },
        this);
    reloadMessagesFromMonitor();
    m_statusMonitor->incrementMessageObservers();
}

void ORVCStatusBoard::stopObservingMessages()
{
    if (!m_observingMessages.exchange(false))
        return;
    orv::NotificationCenter& center = orv::NotificationCenter::defaultCenter();
    center.removeObserver(m_messagesObservation);
    center.removeObserver(m_readObservation);
    std::weak_ptr<ORVCStatusBoard> weakSelf = shared_from_this();
    m_dispatchQueue.async([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->clearMessages();
    });
    m_statusMonitor->decrementMessageObservers();
}

void ORVCStatusBoard::updateImportantMessagesFromRelevantMessages(const ORVCStatusMessageList& relevantMessages)
{
    ORVCStatusMessageList important;
    for (const ORVCStatusMessageRef& message : relevantMessages)
        if (!message->hasBeenRead())
            important.append(message);
    for (const ORVCStatusMessageRef& message : relevantMessages)
        if (message->hasBeenRead() && message->type() == ORVCStatusMessageTypePersistent)
            important.append(message);
    m_importantMessages = important;
    if (!m_observingMessages)
        return;
    if (const auto listener = delegate())
        listener->statusBoardImportantMessagesDidChange(*this);
    postOnMainThread(ORVCStatusBoardImportantMessagesDidChangeNotification);
}

void ORVCStatusBoard::updateMessages(const ORVCStatusMessageList& messages)
{
    ORVCStatusMessageList relevant;
    for (const ORVCStatusMessageRef& message : messages)
        if (message->triggeredByStatusBoard(*this, relevant))
            relevant.append(message);
    m_relevantMessages = relevant;
    if (m_observingMessages) {
        if (const auto listener = delegate())
            listener->statusBoardRelevantMessagesDidChange(*this);
        postOnMainThread(ORVCStatusBoardRelevantMessagesDidChangeNotification);
    }
    updateImportantMessagesFromRelevantMessages(relevant);
}

void ORVCStatusBoard::reloadMessagesFromMonitor()
{
    if (!m_observingMessages)
        return;
    std::weak_ptr<ORVCStatusBoard> weakSelf = shared_from_this();
    m_dispatchQueue.async([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->updateMessages(self->m_statusMonitor->allMessages());
    });
}

void ORVCStatusBoard::clearMessages()
{
    updateMessages({});
}

void ORVCStatusBoard::messagesChanged(const orv::Notification& notification)
{
    const ORVCStatusMessageList messages =
        notification.userInfo().value(ORVCStatusMonitorMessagesNotificationKey).value<ORVCStatusMessageList>();
    std::weak_ptr<ORVCStatusBoard> weakSelf = shared_from_this();
    m_dispatchQueue.async([weakSelf, messages] {
        if (const auto self = weakSelf.lock())
            self->updateMessages(messages);
    });
}

void ORVCStatusBoard::readMessagesChanged(const orv::Notification&)
{
    std::weak_ptr<ORVCStatusBoard> weakSelf = shared_from_this();
    m_dispatchQueue.async([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->updateImportantMessagesFromRelevantMessages(self->m_relevantMessages);
    });
}

void ORVCStatusBoard::postOnMainThread(const QString& name) const
{
    orv::NotificationCenter::defaultCenter().postOnMainThread(orv::Notification(name, this));
}
