#include "BankServices/Status/ORVCStatusMonitor.h"

#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusXMLParser.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QRecursiveMutex>
#include <QScopeGuard>
#include <QSysInfo>

namespace {

constexpr qint64 kStatusFileReadNoSuchFileError = 260; // NSCocoaErrorDomain
constexpr qint64 kStatusURLErrorFileDoesNotExist = -1100;

// The class-wide lock: the read store and the replacement of the message list.
QRecursiveMutex& statusMonitorClassLock()
{
    static QRecursiveMutex lock;
    return lock;
}

// Reads the feed at a file or web address; false when it cannot be fetched or parsed.
bool statusMonitorParseFeed(ORVCStatusXMLParser& parser, const QUrl& url)
{
    if (url.isLocalFile())
        return parser.parseContentsOfURL(url);
    orv::URLRequest request(url);
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    std::optional<orv::URLResponse> response;
    const std::optional<QByteArray> body = ORVFURLSession::sendRequest(request, &response);
    if (!body || !response || (response->isHTTPResponse() && response->statusCode != 200))
        return false;
    return parser.parseData(*body);
}

} // namespace

ORVCStatusMonitor::ORVCStatusMonitor(const QString& domainID, const NSOperatingSystemVersion& appVersion,
                                     const NSOperatingSystemVersion& osVersion)
    : m_domainID(domainID), m_appVersion(appVersion), m_osVersion(osVersion)
{
}

ORVCStatusMonitor::~ORVCStatusMonitor()
{
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

orv::DispatchQueue ORVCStatusMonitor::sharedDispatchQueue()
{
    static const orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("com.orvworks.bankservices.ORVCStatusMonitor"));
    return queue;
}

std::shared_ptr<ORVCStatusMonitor> ORVCStatusMonitor::defaultStatusMonitor()
{
    static const std::shared_ptr<ORVCStatusMonitor> monitor = [] {
        const QString organization = QCoreApplication::organizationDomain();
        const QString application = QCoreApplication::applicationName();
        return std::make_shared<ORVCStatusMonitor>(organization.isEmpty() ? application : organization + u'.' + application,
                                                   orvfOperatingSystemVersion(QCoreApplication::applicationVersion()),
                                                   orvfOperatingSystemVersion(QSysInfo::productVersion()));
    }();
    return monitor;
}

std::shared_ptr<ORVCStatusBoard> ORVCStatusMonitor::makeNewStatusBoardUsingDispatchQueue(const orv::DispatchQueue& queue)
{
    auto board = std::make_shared<ORVCStatusBoard>(shared_from_this(), queue);
    board->configureFromMonitor(channelSource(), now(), m_domainID, m_osVersion, m_appVersion);
    return board;
}

void ORVCStatusMonitor::loadMessages()
{
    QUrl url;
    {
        QMutexLocker locker(&m_mutex);
        m_checking = true;
        url = m_statusFeedURL;
    }
    const auto endCheck = qScopeGuard([this] {
        QMutexLocker locker(&m_mutex);
        m_checking = false;
    });
    if (url.isEmpty())
        return;

    orv::Error probeError;
    const std::optional<QDateTime> probed = ORVFURLSession::fetchLastModifiedDateForContentsOfURL(url, &probeError);
    if (!probed) {
        const bool missing = (probeError.domain() == orv::NSCocoaErrorDomain && probeError.code() == kStatusFileReadNoSuchFileError)
            || (probeError.domain() == orv::NSURLErrorDomain && probeError.code() == kStatusURLErrorFileDoesNotExist);
        if (missing)
            feedIsGone();
        // Other failures change nothing; an answer without a modification date is still read
        // below, on every check, since nothing tells whether it changed.
        if (probeError)
            return;
    }
    const std::optional<orv::Date> modified = probed ? std::optional(orv::Date::fromQDateTime(*probed)) : std::nullopt;
    if (modified && messagesModifiedDate() == modified) {
        setLastMessageCheckDate(now());
        return;
    }

    ORVCStatusXMLParser parser;
    parser.setDomain(m_domainID);
    if (!statusMonitorParseFeed(parser, url))
        return;
    {
        QMutexLocker locker(&m_mutex);
        m_messagesModifiedDate = modified;
    }
    setLastMessageCheckDate(now());
    replaceAllMessages(parser.messages());
}

void ORVCStatusMonitor::replaceAllMessages(const ORVCStatusMessageList& messages)
{
    {
        QMutexLocker classLocker(&statusMonitorClassLock());
        QString domain;
        QSet<QString> readSet;
        bool haveReadSet = false;
        for (const ORVCStatusMessageRef& message : messages) {
            if (!haveReadSet || message->domain() != domain) {
                domain = message->domain();
                readSet = readMessageIDsLocked(domain);
                haveReadSet = true;
            }
            message->setHasBeenRead(readSet.contains(message->identifier()) || readSet.intersects(message->equivalentMessageIDs()));
        }
        QMutexLocker locker(&m_mutex);
        m_allMessages = messages;
    }
    orv::NotificationCenter::defaultCenter().post(orv::Notification(
        ORVCStatusMonitorMessagesChangedNotification, this, {{ORVCStatusMonitorMessagesNotificationKey, QVariant::fromValue(messages)}}));
}

void ORVCStatusMonitor::feedIsGone()
{
    bool hadMessages = false;
    {
        QMutexLocker locker(&m_mutex);
        m_messagesModifiedDate.reset();
        hadMessages = !m_allMessages.isEmpty();
    }
    setLastMessageCheckDate(now());
    if (hadMessages)
        replaceAllMessages({});
}

void ORVCStatusMonitor::checkForMessages()
{
    if (observationCount() == 0)
        return;
    std::weak_ptr<ORVCStatusMonitor> weakSelf = shared_from_this();
    sharedDispatchQueue().async([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->loadMessages();
    });
}

void ORVCStatusMonitor::ULRSessionDidResumeTaskNotification(const orv::Notification&)
{
    if (currentlyCheckingForNewMassages())
        return;
    std::weak_ptr<ORVCStatusMonitor> weakSelf = shared_from_this();
    sharedDispatchQueue().async([weakSelf] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        const std::optional<orv::Date> last = self->lastMessageCheckDate();
        if (!last || self->now().timeIntervalSince(*last) >= kCheckInterval)
            self->loadMessages();
    });
}

void ORVCStatusMonitor::incrementMessageObservers()
{
    QMutexLocker locker(&m_mutex);
    if (m_observationCount == 0) {
        std::weak_ptr<ORVCStatusMonitor> weakSelf = shared_from_this();
        sharedDispatchQueue().async([weakSelf] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            self->loadMessages();
            // Registered outside the monitor's lock: deliveries take that lock themselves.
            const orv::NotificationCenter::Token token = orv::NotificationCenter::defaultCenter().addObserver(
                ORVFURLSessionDidResumeTaskNotification, nullptr,
                [weakSelf](const orv::Notification& notification) {
                    if (const auto observer = weakSelf.lock())
                        observer->ULRSessionDidResumeTaskNotification(notification);
                },
                self.get());
            bool keep = false;
            {
                QMutexLocker innerLocker(&self->m_mutex);
                // The last board may have left before the first load ended.
                keep = self->m_observationCount > 0 && !self->m_resumeObservation.isValid();
                if (keep)
                    self->m_resumeObservation = token;
            }
            if (!keep)
                orv::NotificationCenter::defaultCenter().removeObserver(token);
        });
    }
    ++m_observationCount;
}

void ORVCStatusMonitor::decrementMessageObservers()
{
    orv::NotificationCenter::Token ended;
    {
        QMutexLocker locker(&m_mutex);
        if (m_observationCount == 0)
            return;
        if (--m_observationCount == 0)
            std::swap(ended, m_resumeObservation);
    }
    if (ended.isValid())
        orv::NotificationCenter::defaultCenter().removeObserver(ended);
}

QSet<QString> ORVCStatusMonitor::readMessageIDsForDomain(const QString& domain) const
{
    QMutexLocker classLocker(&statusMonitorClassLock());
    return readMessageIDsLocked(domain);
}

QSet<QString> ORVCStatusMonitor::readMessageIDsLocked(const QString& domain) const
{
    QSet<QString> identifiers;
    for (const QVariant& identifier : userDefaults().dictionaryForKey(ORVStatusReadMessagesDefaultsKey).value(domain).toList())
        identifiers.insert(identifier.toString());
    return identifiers;
}

void ORVCStatusMonitor::setReadMessageIDs(const QSet<QString>& identifiers, const QString& domain)
{
    QMutexLocker classLocker(&statusMonitorClassLock());
    QVariantMap store = userDefaults().dictionaryForKey(ORVStatusReadMessagesDefaultsKey);
    QStringList sorted(identifiers.cbegin(), identifiers.cend());
    sorted.sort();
    store.insert(domain, QVariant(sorted).toList());
    userDefaults().setObject(store, ORVStatusReadMessagesDefaultsKey);
}

void ORVCStatusMonitor::markMessagesAsRead(const ORVCStatusMessageList& messages)
{
    markMessages(messages, true);
}

void ORVCStatusMonitor::markMessagesAsUnread(const ORVCStatusMessageList& messages)
{
    markMessages(messages, false);
}

void ORVCStatusMonitor::markMessages(const ORVCStatusMessageList& messages, bool read)
{
    {
        QMutexLocker classLocker(&statusMonitorClassLock());
        qsizetype start = 0;
        while (start < messages.size()) {
            // One group of consecutive messages of the same domain.
            const QString domain = messages.at(start)->domain();
            QSet<QString> readSet = readMessageIDsLocked(domain);
            qsizetype end = start;
            for (; end < messages.size() && messages.at(end)->domain() == domain; ++end) {
                const ORVCStatusMessageRef& message = messages.at(end);
                QSet<QString> identifiers = message->equivalentMessageIDs();
                identifiers.insert(message->identifier());
                if (read)
                    readSet.unite(identifiers);
                else
                    readSet.subtract(identifiers);
                message->setHasBeenRead(read);
            }
            setReadMessageIDs(readSet, domain);
            start = end;
        }
    }
    orv::NotificationCenter::defaultCenter().post(
        orv::Notification(ORVCStatusMonitorReadMessagesChangedNotification, this,
                          {{ORVCStatusMonitorMessagesNotificationKey, QVariant::fromValue(messages)}}));
}

bool ORVCStatusMonitor::currentlyCheckingForNewMassages() const
{
    QMutexLocker locker(&m_mutex);
    return m_checking;
}

QUrl ORVCStatusMonitor::statusFeedURL() const
{
    QMutexLocker locker(&m_mutex);
    return m_statusFeedURL;
}

void ORVCStatusMonitor::setStatusFeedURL(const QUrl& url)
{
    QMutexLocker locker(&m_mutex);
    m_statusFeedURL = url;
}

qint64 ORVCStatusMonitor::channelSource() const
{
    QMutexLocker locker(&m_mutex);
    return m_channelSource;
}

void ORVCStatusMonitor::setChannelSource(qint64 channelSource)
{
    QMutexLocker locker(&m_mutex);
    m_channelSource = channelSource;
}

std::optional<orv::Date> ORVCStatusMonitor::lastMessageCheckDate() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastMessageCheckDate;
}

void ORVCStatusMonitor::setLastMessageCheckDate(std::optional<orv::Date> date)
{
    QMutexLocker locker(&m_mutex);
    m_lastMessageCheckDate = date;
}

quint64 ORVCStatusMonitor::observationCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_observationCount;
}

ORVCStatusMessageList ORVCStatusMonitor::allMessages() const
{
    QMutexLocker locker(&m_mutex);
    return m_allMessages;
}

std::optional<orv::Date> ORVCStatusMonitor::messagesModifiedDate() const
{
    QMutexLocker locker(&m_mutex);
    return m_messagesModifiedDate;
}

void ORVCStatusMonitor::setClock(Clock clock)
{
    QMutexLocker locker(&m_mutex);
    m_clock = std::move(clock);
}

orv::Date ORVCStatusMonitor::now() const
{
    Clock clock;
    {
        QMutexLocker locker(&m_mutex);
        clock = m_clock;
    }
    return clock ? clock() : orv::Date::now();
}

void ORVCStatusMonitor::setUserDefaults(orv::UserDefaults* defaults)
{
    QMutexLocker classLocker(&statusMonitorClassLock());
    m_userDefaults = defaults;
}

orv::UserDefaults& ORVCStatusMonitor::userDefaults() const
{
    return m_userDefaults ? *m_userDefaults : orv::UserDefaults::standard();
}
