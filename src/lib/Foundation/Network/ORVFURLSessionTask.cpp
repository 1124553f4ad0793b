/*
 * Takes one task of a URL session through its states. resume() clears what the last attempt left
 * and starts an exchange; the network thread then feeds in data and progress, and
 * didCompleteWithError() leads to processTaskResponse(), which either ends the task or asks for a
 * replacement request. A replacement puts the same object back to Ready and resumes it. The
 * mutable fields are shared by the caller, the network thread and the completion queue under one
 * mutex, which is let go before calling into the session, the queue or the notification center.
 */
#include "Foundation/Network/ORVFURLSessionTask.h"

#include "Foundation/Network/ORVFURLSession.h"
#include "platform/NotificationCenter.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

orv::Error cancellationError(const QUrl& url)
{
    return orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled,
                      {{orv::NSLocalizedDescriptionKey, QStringLiteral("cancelled")},
                       {orv::NSURLErrorFailingURLStringErrorKey, url.toString(QUrl::RemoveUserInfo)}});
}

} // namespace

// The queue is read through m_session, not through the parameter, which has been moved from by
// then. This works because m_session is declared before m_completionQueue. The session must not be
// null.
ORVFURLSessionTask::ORVFURLSessionTask(std::shared_ptr<ORVFURLSession> session, orv::URLRequest request, QUrl destination,
                                       Completion completion)
    : m_session(std::move(session)), m_destinationURL(std::move(destination)), m_completionHandler(std::move(completion)),
      m_completionQueue(m_session->delegateQueue()), m_request(std::move(request))
{
}

ORVFURLSessionTask::~ORVFURLSessionTask() = default;

// This getter and those below return copies made under the mutex, so a caller keeps a steady value
// while another thread changes the field.
orv::URLRequest ORVFURLSessionTask::request() const
{
    QMutexLocker locker(&m_mutex);
    return m_request;
}

std::optional<orv::URLResponse> ORVFURLSessionTask::response() const
{
    QMutexLocker locker(&m_mutex);
    return m_response;
}

QVariant ORVFURLSessionTask::result() const
{
    QMutexLocker locker(&m_mutex);
    return m_result;
}

long ORVFURLSessionTask::state() const
{
    QMutexLocker locker(&m_mutex);
    return m_state;
}

// The count runs over all attempts of the task: resume() does not reset it.
quint64 ORVFURLSessionTask::failures() const
{
    QMutexLocker locker(&m_mutex);
    return m_failures;
}

void ORVFURLSessionTask::resume()
{
    orv::URLRequest request;
    {
        QMutexLocker locker(&m_mutex);
        // Ready is the only state to start from, so a second resume() of a running or finished
        // task does nothing.
        if (m_state != Ready)
            return;
        // Without this clearing, a retry would append its body to that of the 401 answer, and an
        // old move failure would fail a good attempt.
        m_taskDestinationError = {};
        m_taskResponseData.clear();
        m_response.reset();
        m_result.clear();
        // The semaphore is kept over retries: whoever began to wait during the first attempt is
        // woken by the completion of the last one.
        if (!m_completionLock)
            m_completionLock = std::make_shared<QSemaphore>(0);
        m_state = Running;
        request = m_request;
    }
    // The task must be owned by a shared_ptr, otherwise shared_from_this() throws.
    const auto self = shared_from_this();
    // Called without the mutex, which is not recursive: didReceiveData() and the other callbacks
    // take it too and may run before this call returns.
    const quint64 connection = m_session->startExchange(self, request, !m_destinationURL.isEmpty());
    if (connection == 0) {
        // The session was invalidated: end rather than leave the caller waiting forever.
        endWithResult({}, std::nullopt, cancellationError(request.url), self);
        return;
    }
    bool canceledWhileStarting = false;
    {
        QMutexLocker locker(&m_mutex);
        // A task that has already finished does not get the identifier of an exchange that is
        // over.
        if (m_state == Running || m_state == Canceling)
            m_connection = connection;
        canceledWhileStarting = m_state == Canceling;
    }
    // A cancel that came before the connection was known had nothing to end: end it now.
    if (canceledWhileStarting)
        m_session->cancelExchange(connection);
    // Posted once for each started attempt, so a task that retries after a 401 announces itself
    // again.
    orv::NotificationCenter::defaultCenter().post(
        orv::Notification(ORVFURLSessionDidResumeTaskNotification, m_session.get(),
                          {{ORVFURLSessionNotificationUserInfoTaskKey, QVariant::fromValue(self)}}));
}

// Only asks for the end. The completion comes later, through didCompleteWithError() or, while the
// delegate is being asked, through retryWith().
void ORVFURLSessionTask::cancel()
{
    quint64 connection = 0;
    {
        QMutexLocker locker(&m_mutex);
        // Cancelling a task that was never started has no effect; it can still be resumed.
        if (m_state != Running)
            return;
        m_state = Canceling;
        connection = m_connection;
    }
    // With 0 there is no exchange to end yet or any more; the Canceling state is then acted on by
    // resume() or retryWith().
    if (connection != 0)
        m_session->cancelExchange(connection);
}

void ORVFURLSessionTask::waitUntilFinished()
{
    std::shared_ptr<QSemaphore> lock;
    long state = Ready;
    {
        QMutexLocker locker(&m_mutex);
        lock = m_completionLock;
        state = m_state;
    }
    // A started task is waited for until its completion has run, also when it has just ended.
    if (lock && state != Ready)
        lock->acquire();
    QMutexLocker locker(&m_mutex);
    // Dropping the semaphore makes a later wait return at once. The comparison spares one that
    // resume() made after this call had read a null lock.
    if (m_completionLock == lock)
        m_completionLock.reset();
}

void ORVFURLSessionTask::didReceiveData(const QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    m_taskResponseData += data;
}

ORVFProgressItemRef ORVFURLSessionTask::downloadProgressItem() const
{
    QMutexLocker locker(&m_mutex);
    return m_downloadProgressItem;
}

void ORVFURLSessionTask::setDownloadProgressItem(const ORVFProgressItemRef& item)
{
    QMutexLocker locker(&m_mutex);
    m_downloadProgressItem = item;
}

namespace {

// With an unknown total the bytes so far stand in for it: 300 of 1000 gives (300, 0, 1000), 300 of
// -1 gives (300, 0, 300).
void follow(const ORVFProgressItemRef& item, qint64 done, qint64 expected)
{
    if (item)
        item->updateValue(double(done), 0, double(expected >= 0 ? expected : done));
}

} // namespace

void ORVFURLSessionTask::didReceiveBytes(qint64 received, qint64 expected)
{
    // The getter copies the item and releases the mutex, so the item is updated without it.
    follow(downloadProgressItem(), received, expected);
}

// Runs before the attempt completes. A failure does not end the task here; it is stored for
// didCompleteWithError() to pick up.
void ORVFURLSessionTask::didFinishDownloadingToLocation(const QString& temporaryPath)
{
    const QString destination = m_destinationURL.toLocalFile();
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(destination).constData()) == 0)
        return;
    // Saved at once, since the file calls below may overwrite errno.
    const int failure = errno;
    // Across file systems: copy, then the temporary file goes with its owner.
    if (failure == EXDEV) {
        // QFile::copy() refuses to overwrite, so an existing file has to go first.
        QFile::remove(destination);
        if (QFile::copy(temporaryPath, destination))
            return;
    }
    QMutexLocker locker(&m_mutex);
    m_taskDestinationError = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                              QStringLiteral("The downloaded file couldn’t be moved to “%1”: %2")
                                                  .arg(destination, QString::fromLocal8Bit(std::strerror(failure))));
}

void ORVFURLSessionTask::didCompleteWithError(const std::optional<orv::URLResponse>& response, const orv::Error& error,
                                              std::shared_ptr<ORVFURLSessionTask> hold)
{
    orv::Error effective = error;
    {
        QMutexLocker locker(&m_mutex);
        // From here on cancel() finds no exchange to end.
        m_connection = 0;
        // The exchange's own error comes first; a failed move counts only when the transfer itself
        // reported none.
        if (!effective)
            effective = m_taskDestinationError;
    }
    processTaskResponse(response, effective, std::move(hold));
}

void ORVFURLSessionTask::processTaskResponse(const std::optional<orv::URLResponse>& response, const orv::Error& error,
                                             std::shared_ptr<ORVFURLSessionTask> hold)
{
    const bool authenticationRequired = error.is(orv::NSURLErrorDomain, orv::NSURLErrorUserAuthenticationRequired);
    if (m_session->logging()) {
        // A cancel is no failure, and a 401 answer leads to a new request instead: 404 and 500 are
        // logged, 302 and 401 are not.
        const bool failedExchange = error
            ? !error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled)
            : response && response->isHTTPResponse() && response->statusCode >= 400 && response->statusCode != 401;
        if (failedExchange)
            m_session->logExchange(request(), response, error);
    }

    // Any other error is final. The partial body and the destination file are dropped, so the
    // result is null.
    if (error && !authenticationRequired) {
        {
            QMutexLocker locker(&m_mutex);
            m_taskResponseData.clear();
        }
        removeDestinationFile();
        endWithResult({}, response, error, std::move(hold));
        return;
    }

    // A demand for authentication comes either as an error or as a plain 401 answer; both take
    // this way. The task stays Running meanwhile, so cancel() still works.
    if (authenticationRequired || (response && response->statusCode == 401)) {
        {
            QMutexLocker locker(&m_mutex);
            ++m_failures;
        }
        // The body of a refused download may already have been moved to the destination.
        removeDestinationFile();
        // The question is put on the completion queue, not on the calling thread. The reply holds
        // the task, which therefore lives until the delegate has answered.
        m_completionQueue->addOperationWithBlock([hold = hold ? std::move(hold) : shared_from_this(), response]() mutable {
            // Let go within the block: the queue frees a finished block only some time later.
            const auto self = std::move(hold);
            self->m_session->sessionTask(
                self, [self, response](const std::optional<orv::URLRequest>& replacement) { self->retryWith(replacement, response); });
        });
        return;
    }

    // HTTP errors such as 404 get here too and end without an error. Collected data goes before
    // the destination; a data task with an empty body leaves the result null.
    QVariant result;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_taskResponseData.isEmpty())
            result = m_taskResponseData;
        else if (!m_destinationURL.isEmpty())
            result = m_destinationURL;
    }
    endWithResult(result, response, {}, std::move(hold));
}

void ORVFURLSessionTask::retryWith(const std::optional<orv::URLRequest>& replacement, const std::optional<orv::URLResponse>& response)
{
    bool canceled = false;
    {
        QMutexLocker locker(&m_mutex);
        canceled = m_state == Canceling;
        // The new request and Ready are set together, before the resume() below, which copies the
        // one and insists on the other.
        if (replacement && !canceled) {
            m_request = *replacement;
            m_state = Ready;
        }
    }
    if (canceled) {
        // Cancelled while the delegate was asked: the cancel wins over a new attempt.
        endWithResult({}, response, cancellationError(request().url), shared_from_this());
        return;
    }
    if (!replacement) {
        // Giving up ends without an error, so the completion handler has to look at the response's
        // status to tell it from success.
        endWithResult({}, response, {}, shared_from_this());
        return;
    }
    resume();
}

// State, response and result are stored before the completion is queued, so the handler can read
// them from the task. The semaphore is released after the handler, so a waiter wakes when its work
// is done.
void ORVFURLSessionTask::endWithResult(const QVariant& result, const std::optional<orv::URLResponse>& response, const orv::Error& error,
                                       std::shared_ptr<ORVFURLSessionTask> hold)
{
    std::shared_ptr<QSemaphore> lock;
    {
        QMutexLocker locker(&m_mutex);
        m_state = Finished;
        m_response = response;
        m_result = result;
        lock = m_completionLock;
    }
    m_completionQueue->addOperationWithBlock([hold = hold ? std::move(hold) : shared_from_this(), error, lock]() mutable {
        auto self = std::move(hold);
        if (self->m_completionHandler)
            self->m_completionHandler(self, error);
        // The queue frees a finished block only some time later, on its pool thread: let go of
        // the task (and through it of its session) before the waiter goes on.
        self.reset();
        if (lock)
            lock->release();
    });
}

// Does nothing for a data task. No lock is needed, as the URL is const.
void ORVFURLSessionTask::removeDestinationFile() const
{
    if (!m_destinationURL.isEmpty())
        QFile::remove(m_destinationURL.toLocalFile());
}
