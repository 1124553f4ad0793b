#pragma once
// One exchange of a URL session: a data task (the body is collected in memory) or a
// download task (the body file is moved to a destination). A task ends with exactly one
// completion call on its completion queue. A 401 answer asks the session for a replacement
// request and, when one comes, starts a new attempt.

#include "Foundation/Network/URLRequest.h"
#include "Foundation/Network/URLResponse.h"
#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"
#include "platform/OperationQueue.h"

#include <QMutex>
#include <QSemaphore>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVFURLSession;

class ORV_FOUNDATION_EXPORT ORVFURLSessionTask : public std::enable_shared_from_this<ORVFURLSessionTask> {
public:
    // Called once when the task ends; the error is null on success (HTTP error statuses included).
    using Completion = std::function<void(const std::shared_ptr<ORVFURLSessionTask>& task, const orv::Error& error)>;

    enum State : long {
        Ready = -1,
        Running = 0,
        Canceling = 2,
        Finished = 3
    };

    // Use the session's taskWithRequest(...) to make tasks.
    ORVFURLSessionTask(std::shared_ptr<ORVFURLSession> session, orv::URLRequest request, QUrl destination, Completion completion);
    ~ORVFURLSessionTask();

    const std::shared_ptr<ORVFURLSession>& session() const { return m_session; }
    orv::URLRequest request() const;
    std::optional<orv::URLResponse> response() const;
    // The collected body (QByteArray) or the destination (QUrl); null on failure or empty body.
    QVariant result() const;
    long state() const;
    quint64 failures() const;
    const QUrl& destinationURL() const { return m_destinationURL; }
    // An optional item the caller sets to follow the bytes received.
    ORVFProgressItemRef downloadProgressItem() const;
    void setDownloadProgressItem(const ORVFProgressItemRef& item);

    // Starts the task when it is ready; a task of an invalidated session ends at once with
    // the cancellation error.
    void resume();
    // Cancels a running task; it ends with the cancellation error.
    void cancel();
    // Blocks until a started task has ended and its completion has run; returns at once for a
    // task never started or already waited for. Never call it on the task's completion queue.
    void waitUntilFinished();

    // The ending logic, run when an attempt has completed. `hold` is the caller's reference to
    // this task (null: a new one is taken). It is handed on and let go before a waiter wakes, so
    // that the waiter's own release is the last: a session let go on a pool thread after its
    // waiter went on could still be tearing down its network thread as the process exits.
    void processTaskResponse(const std::optional<orv::URLResponse>& response, const orv::Error& error,
                             std::shared_ptr<ORVFURLSessionTask> hold = nullptr);
    void endWithResult(const QVariant& result, const std::optional<orv::URLResponse>& response, const orv::Error& error,
                       std::shared_ptr<ORVFURLSessionTask> hold = nullptr);

    // Messages of the session's network thread about the running attempt.
    void didReceiveData(const QByteArray& data);
    // Bytes of the body received so far and in all (-1 when unknown).
    void didReceiveBytes(qint64 received, qint64 expected);
    void didFinishDownloadingToLocation(const QString& temporaryPath);
    // The attempt has ended; the network thread hands its reference to the task over in `hold`.
    void didCompleteWithError(const std::optional<orv::URLResponse>& response, const orv::Error& error,
                              std::shared_ptr<ORVFURLSessionTask> hold = nullptr);

private:
    void retryWith(const std::optional<orv::URLRequest>& request, const std::optional<orv::URLResponse>& response);
    void removeDestinationFile() const;

    const std::shared_ptr<ORVFURLSession> m_session;
    const QUrl m_destinationURL;
    const Completion m_completionHandler;
    const std::shared_ptr<orv::OperationQueue> m_completionQueue;

    mutable QMutex m_mutex;
    orv::URLRequest m_request;
    std::optional<orv::URLResponse> m_response;
    QVariant m_result;
    long m_state = Ready;
    quint64 m_failures = 0;
    quint64 m_connection = 0; // identifier of the running attempt, 0 when none
    std::shared_ptr<QSemaphore> m_completionLock;
    QByteArray m_taskResponseData;
    ORVFProgressItemRef m_downloadProgressItem;
    orv::Error m_taskDestinationError;
};

Q_DECLARE_METATYPE(std::shared_ptr<ORVFURLSessionTask>)
