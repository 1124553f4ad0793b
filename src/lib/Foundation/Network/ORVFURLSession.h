#pragma once
// A URL session: makes tasks, runs their exchanges on a network thread of its own, routes
// the network's messages to the task they concern, asks a delegate for a replacement request
// when a server demands authentication, and appends failed exchanges to a request log when
// logging is on (no headers or bodies, URLs with their credentials masked).
//
// TLS peers are always verified; certificate errors fail the exchange. Sessions live in
// std::shared_ptr (create them with `create` or std::make_shared). An invalidated session
// makes no more tasks; every task that was still pending ends with the cancellation error.

#include "Foundation/Network/ORVFURLSessionDelegate.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "Foundation/Network/URLRequest.h"
#include "Foundation/Network/URLResponse.h"
#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"
#include "platform/OperationQueue.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class QThread;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// Posted on the thread that resumed a task, with the session as sender.
inline const QString ORVFURLSessionDidResumeTaskNotification = QStringLiteral("ORVFURLSessionDidResumeTaskNotification");
// The resumed task (std::shared_ptr<ORVFURLSessionTask>) in the notification's user information.
inline const QString ORVFURLSessionNotificationUserInfoTaskKey = QStringLiteral("ORVFURLSessionNotificationUserInfoTaskKey");

class ORV_FOUNDATION_EXPORT ORVFURLSession : public std::enable_shared_from_this<ORVFURLSession> {
public:
    // Default keeps cookies for the session's life; ephemeral as well, and never uses a cache.
    enum class Configuration {
        Default,
        Ephemeral
    };
    using AuthenticationReply = ORVFURLSessionDelegate::AuthenticationReply;

    // A null delegate queue means a new queue running one operation at a time.
    ORVFURLSession(Configuration configuration, std::shared_ptr<ORVFURLSessionDelegate> delegate,
                   std::shared_ptr<orv::OperationQueue> delegateQueue);
    virtual ~ORVFURLSession();
    ORVFURLSession(const ORVFURLSession&) = delete;
    ORVFURLSession& operator=(const ORVFURLSession&) = delete;

    static std::shared_ptr<ORVFURLSession> create(Configuration configuration = Configuration::Default,
                                                  std::shared_ptr<ORVFURLSessionDelegate> delegate = nullptr,
                                                  std::shared_ptr<orv::OperationQueue> delegateQueue = nullptr);

    bool logging() const { return m_logging; }
    void setLogging(bool logging) { m_logging = logging; }
    // File of the request log; an empty URL logs to the platform log.
    QUrl logPath() const;
    void setLogPath(const QUrl& logPath);
    bool sessionInvalidated() const { return m_sessionInvalidated; }
    std::shared_ptr<ORVFURLSessionDelegate> delegate() const;
    const std::shared_ptr<orv::OperationQueue>& delegateQueue() const { return m_delegateQueue; }

    // YES cancels every running exchange; NO lets them finish. Then no more tasks are made and
    // the delegate is let go.
    void invalidateSessionCancelingTasks(bool cancel);

    // New tasks, ready but not started; null after invalidation.
    std::shared_ptr<ORVFURLSessionTask> taskWithRequest(const orv::URLRequest& request, ORVFURLSessionTask::Completion completion);
    std::shared_ptr<ORVFURLSessionTask> taskWithRequest(const orv::URLRequest& request, const QUrl& destination,
                                                        ORVFURLSessionTask::Completion completion);

    // Starts an exchange for a task (a download when it has a destination) and returns its
    // identifier; 0 after invalidation.
    quint64 startExchange(const std::shared_ptr<ORVFURLSessionTask>& receiver, const orv::URLRequest& request, bool download);
    void cancelExchange(quint64 identifier);

    // A task's server demanded authentication: passes the question on to `task`.
    void sessionTask(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication);
    // The hook subclasses override: asks the delegate on the delegate queue, or gives up at
    // once (with nothing) without a delegate.
    virtual void task(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication);

    // Appends a failed exchange to the request log.
    void logExchange(const orv::URLRequest& request, const std::optional<orv::URLResponse>& response, const orv::Error& error) const;

    // One exchange, blocking the calling thread until it is done: the body (or nothing).
    [[nodiscard]] static std::optional<QByteArray>
    sendRequest(const orv::URLRequest& request, std::optional<orv::URLResponse>* response = nullptr, orv::Error* error = nullptr);
    // The modification date of a file URL, or of a web resource by its Last-Modified header.
    [[nodiscard]] static std::optional<QDateTime> fetchLastModifiedDateForContentsOfURL(const QUrl& url, orv::Error* error = nullptr);

private:
    struct Exchange;
    void startOnNetworkThread(quint64 identifier, const orv::URLRequest& request, bool download);
    void exchangeFinished(quint64 identifier);
    std::shared_ptr<ORVFURLSessionTask> registeredTask(quint64 identifier);
    void onNetworkThread(const std::function<void()>& work, bool wait) const;

    const Configuration m_configuration;
    std::atomic<bool> m_logging{false};
    std::atomic<bool> m_sessionInvalidated{false};
    mutable QMutex m_mutex; // delegate and log path
    std::shared_ptr<ORVFURLSessionDelegate> m_delegate;
    const std::shared_ptr<orv::OperationQueue> m_delegateQueue;
    QUrl m_logPath;

    // Identifier of each running exchange to the task that receives its messages. The lock
    // is held while a message is handled.
    QMutex m_sessionTasksLock;
    QHash<quint64, std::shared_ptr<ORVFURLSessionTask>> m_sessionTasks;
    std::atomic<quint64> m_nextIdentifier{1};

    // Network side, touched only on the network thread.
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
    QHash<quint64, std::shared_ptr<Exchange>> m_exchanges;
};
