/*
 * Runs HTTP and other Qt network requests on a thread owned by the session and reports their
 * progress and outcome to task objects. startExchange registers the task under a new identifier
 * and queues the start; from then on the reply's signals carry that identifier, and
 * exchangeFinished takes both the exchange and the task out of their tables and ends the task.
 * m_exchanges belongs to the network thread and needs no lock, while m_sessionTasks is shared
 * between threads under m_sessionTasksLock. The helpers at the top translate requests, replies and
 * errors between the Qt and orv types and mask credentials. The static functions at the end build
 * blocking calls on a short-lived session.
 */
#include "Foundation/Network/ORVFURLSession.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Network/LogURLSessionTaskMessage.h"
#include "Foundation/Network/NSHTTPURLResponse_ORVFURLSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QThread>

namespace {

constexpr qint64 NSFileReadNoSuchFileError = 260;

// The URL with any user name and password replaced by "****", for logs.
QString maskedURLString(const QUrl& url)
{
    if (url.isEmpty())
        return QStringLiteral("(null)");
    // User information such as "ann:pw" becomes "****" as a whole, so the log does not even show
    // whether a password was given.
    QUrl masked = url;
    if (!masked.userInfo().isEmpty())
        masked.setUserInfo(QStringLiteral("****"));
    return masked.toString();
}

// Text with the URL's credentials masked wherever they appear.
QString maskCredentials(QString text, const QUrl& url)
{
    // Null stays null, so that the log function can still tell "no text" from an empty text.
    if (text.isNull())
        return text;
    // Whole URLs go first, in decoded and encoded spelling, while they still match. The password
    // and the user name are then replaced wherever else they stand, for instance in an error text
    // that quotes them alone.
    text.replace(url.toString(), maskedURLString(url));
    text.replace(url.toString(QUrl::FullyEncoded), maskedURLString(url));
    if (!url.password().isEmpty())
        text.replace(url.password(), QStringLiteral("****"));
    if (!url.userName().isEmpty())
        text.replace(url.userName(), QStringLiteral("****"));
    return text;
}

// Tells errors that merely restate an HTTP status from failures of the exchange itself. The two
// ranges rely on the numeric order of Qt's enum; ProtocolUnknownError lies between them and so
// stays a real failure.
bool isHTTPStatusError(QNetworkReply::NetworkError code)
{
    // Qt reports HTTP 400 as an invalid protocol operation rather than as a content or server error.
    return code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        || (code >= QNetworkReply::ProtocolFailure && code <= QNetworkReply::UnknownServerError)
        || code == QNetworkReply::AuthenticationRequiredError;
}

// Maps a Qt error to a URL error code. errorOf sorts out HTTP status errors beforehand, so the
// content cases here serve replies without an HTTP status, such as a file URL whose file is
// missing.
qint64 urlErrorCode(QNetworkReply::NetworkError code, bool canceledByCaller)
{
    switch (code) {
    case QNetworkReply::OperationCanceledError:
        // Qt reports an expired transfer timeout with the same code as abort(), so only the flag
        // set before our own abort() tells a cancellation from a timeout.
        return canceledByCaller ? orv::NSURLErrorCancelled : orv::NSURLErrorTimedOut;
    case QNetworkReply::TimeoutError:
        return orv::NSURLErrorTimedOut;
    case QNetworkReply::ConnectionRefusedError:
        return orv::NSURLErrorCannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return orv::NSURLErrorNetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return orv::NSURLErrorCannotFindHost;
    case QNetworkReply::SslHandshakeFailedError:
        return orv::NSURLErrorSecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return orv::NSURLErrorNotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return orv::NSURLErrorUnsupportedURL;
    case QNetworkReply::AuthenticationRequiredError:
        return orv::NSURLErrorUserAuthenticationRequired;
    case QNetworkReply::ContentNotFoundError:
        return orv::NSURLErrorFileDoesNotExist;
    default:
        return orv::NSURLErrorUnknown;
    }
}

// Any reply with an HTTP status yields a response, even a failed one. A successful reply of
// another scheme gets status 0, and a failure without a status gives nothing.
std::optional<orv::URLResponse> responseOf(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool http = status.isValid();
    if (!http && reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    orv::URLResponse response;
    response.url = reply->url();
    response.statusCode = http ? status.toInt() : 0;
    response.headerFields = reply->rawHeaderPairs();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // -1 stands for a length the server did not announce, as opposed to 0 for an empty body.
    response.expectedContentLength = length.isValid() ? length.toLongLong() : -1;
    return response;
}

// Gives an empty error for success and for HTTP error statuses: a 404 arrives as a response with
// status 404 and no error. A connection lost in the middle of a 200 answer is still an error,
// since its code is not a status error although a status is present.
orv::Error errorOf(QNetworkReply* reply, bool canceledByCaller)
{
    const QNetworkReply::NetworkError code = reply->error();
    if (code == QNetworkReply::NoError)
        return {};
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && isHTTPStatusError(code))
        return {}; // an HTTP answer with an error status: the caller reads the status
    const QUrl url = reply->request().url();
    const qint64 urlCode = urlErrorCode(code, canceledByCaller);
    // Qt's own text can quote the URL, so it is masked; the two fixed texts need no masking.
    const QString description = urlCode == orv::NSURLErrorCancelled ? QStringLiteral("cancelled")
        : urlCode == orv::NSURLErrorTimedOut                        ? QStringLiteral("The request timed out.")
                                                                    : maskCredentials(reply->errorString(), url);
    return orv::Error(orv::NSURLErrorDomain, urlCode,
                      {{orv::NSLocalizedDescriptionKey, description}, {orv::NSURLErrorFailingURLStringErrorKey, maskedURLString(url)}});
}

// Builds the Qt request from ours. An ephemeral session bypasses the cache whatever the policy of
// the request says.
QNetworkRequest networkRequestFor(const orv::URLRequest& request, bool ephemeral)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headerFields)
        networkRequest.setRawHeader(name, value);
    // Seconds become milliseconds, so 5 gives 5000; zero or less sets no timeout here.
    if (request.timeoutInterval > 0)
        networkRequest.setTransferTimeout(static_cast<int>(request.timeoutInterval * 1000));
    if (ephemeral || request.cachePolicy == orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Redirects are followed except from https to http. With the manual policy the 3xx answer
    // itself is what the caller gets.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.followsRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                         : QNetworkRequest::ManualRedirectPolicy);
    return networkRequest;
}

// A temporary file for a download, beside its destination when that folder exists so that
// the final move is an atomic rename.
std::unique_ptr<QTemporaryFile> downloadFileFor(const QUrl& destination)
{
    const QFileInfo info(destination.toLocalFile());
    const QString folder = info.dir().exists() ? info.absolutePath() : QDir::tempPath();
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.download-XXXXXX"));
    // A null result makes the start mark the download as failed to write; the transfer still runs,
    // and the error is reported at its end.
    if (!file->open())
        return nullptr;
    return file;
}

std::shared_ptr<orv::OperationQueue> serialOperationQueue()
{
    auto queue = std::make_shared<orv::OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

} // namespace

// Network-side state of one running request. The manager owns the reply until exchangeFinished
// schedules its deletion; the temporary file is removed when the exchange is freed. The flags are
// set while the request runs and turned into an error when it ends.
struct ORVFURLSession::Exchange {
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QTemporaryFile> file; // downloads only
    bool download = false;
    bool canceledByCaller = false;
    bool writeFailed = false;
};

ORVFURLSession::ORVFURLSession(Configuration configuration, std::shared_ptr<ORVFURLSessionDelegate> delegate,
                               std::shared_ptr<orv::OperationQueue> delegateQueue)
    : m_configuration(configuration), m_delegate(std::move(delegate)),
      m_delegateQueue(delegateQueue ? std::move(delegateQueue) : serialOperationQueue())
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ORVFURLSession"));
    m_thread->start();
    m_context = new QObject;
    // Work is delivered to this object's thread, so it has to move there before the first call of
    // onNetworkThread.
    m_context->moveToThread(m_thread);
    // The manager has to be created on the thread that uses it and where its parent lives. Waiting
    // makes sure m_manager is set before the constructor returns.
    onNetworkThread([this] { m_manager = new QNetworkAccessManager(m_context); }, true);
}

// Stops the network side before the members go. From another thread it clears up on the network
// thread and waits for that thread to end; on the network thread itself such a wait would never
// return, so the end is left to the event loop.
ORVFURLSession::~ORVFURLSession()
{
    if (QThread::currentThread() == m_thread) {
        // Cannot wait for our own thread: tear down here, as far as is safe while one of the
        // replies may be signalling, and let the thread end on its own. Nothing left queued
        // or connected may refer to this object any more.
        ORVFSoftAssert(QThread::currentThread() != m_thread, "URL session released on its network thread");
        for (const auto& exchange : std::as_const(m_exchanges))
            exchange->reply->disconnect(m_context);
        m_exchanges.clear();
        m_context->deleteLater(); // deleted as the thread ends
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->quit();
        return;
    }
    onNetworkThread(
        [this] {
            // Cut the signals first: deleting a running reply must not call back into a session
            // that is being destroyed.
            for (const auto& exchange : std::as_const(m_exchanges))
                exchange->reply->disconnect();
            m_exchanges.clear();
            // Deleted on its own thread, the context takes along the manager, the manager's
            // replies and any work still queued for it.
            delete m_context;
        },
        true);
    m_thread->quit();
    // Destroying a QThread that still runs ends the program, so the deletion has to follow the
    // wait.
    m_thread->wait();
    delete m_thread;
}

std::shared_ptr<ORVFURLSession> ORVFURLSession::create(Configuration configuration, std::shared_ptr<ORVFURLSessionDelegate> delegate,
                                                       std::shared_ptr<orv::OperationQueue> delegateQueue)
{
    return std::make_shared<ORVFURLSession>(configuration, std::move(delegate), std::move(delegateQueue));
}

QUrl ORVFURLSession::logPath() const
{
    QMutexLocker locker(&m_mutex);
    return m_logPath;
}

void ORVFURLSession::setLogPath(const QUrl& logPath)
{
    QMutexLocker locker(&m_mutex);
    m_logPath = logPath;
}

// Returns an owning copy, so a delegate in use survives an invalidation that lets go of it
// meanwhile.
std::shared_ptr<ORVFURLSessionDelegate> ORVFURLSession::delegate() const
{
    QMutexLocker locker(&m_mutex);
    return m_delegate;
}

void ORVFURLSession::invalidateSessionCancelingTasks(bool cancel)
{
    // Set before the cancellation, so that later calls of startExchange are turned away.
    m_sessionInvalidated = true;
    if (cancel) {
        // Called from another thread, this runs behind starts queued earlier, so those exchanges
        // are in the table and are cancelled too. Waiting means that the aborts are done when the
        // call goes on.
        onNetworkThread(
            [this] {
                // abort() signals the end at once, and exchangeFinished then removes the entry
                // from m_exchanges, so the loop needs a copy of the values.
                const auto exchanges = m_exchanges.values();
                for (const auto& exchange : exchanges) {
                    exchange->canceledByCaller = true;
                    exchange->reply->abort();
                }
            },
            true);
    }
    // Locked only after the wait: work on the network thread that calls delegate() or logPath()
    // would otherwise wait for this thread while this thread waits for it.
    QMutexLocker locker(&m_mutex);
    m_delegate.reset();
}

std::shared_ptr<ORVFURLSessionTask> ORVFURLSession::taskWithRequest(const orv::URLRequest& request,
                                                                    ORVFURLSessionTask::Completion completion)
{
    return taskWithRequest(request, QUrl(), std::move(completion));
}

std::shared_ptr<ORVFURLSessionTask> ORVFURLSession::taskWithRequest(const orv::URLRequest& request, const QUrl& destination,
                                                                    ORVFURLSessionTask::Completion completion)
{
    if (m_sessionInvalidated)
        return nullptr;
    return std::make_shared<ORVFURLSessionTask>(shared_from_this(), request, destination, std::move(completion));
}

// Registers the task and queues the start without waiting. Identifiers begin at 1, which leaves 0
// free to mean "not started". Messages can reach the task before the caller has received the
// identifier.
quint64 ORVFURLSession::startExchange(const std::shared_ptr<ORVFURLSessionTask>& receiver, const orv::URLRequest& request, bool download)
{
    if (m_sessionInvalidated || !receiver)
        return 0;
    const quint64 identifier = m_nextIdentifier++;
    {
        // The task has to be in the table before the start is queued, because the network thread
        // looks it up there for the destination and for each message.
        QMutexLocker locker(&m_sessionTasksLock);
        m_sessionTasks.insert(identifier, receiver);
    }
    onNetworkThread([this, identifier, request, download] { startOnNetworkThread(identifier, request, download); }, false);
    return identifier;
}

// Cancels without waiting. An identifier that is unknown or already finished finds no exchange,
// and nothing happens. From outside the network thread the work runs after a start queued earlier,
// so a cancel right after startExchange finds its exchange.
void ORVFURLSession::cancelExchange(quint64 identifier)
{
    onNetworkThread(
        [this, identifier] {
            if (const auto exchange = m_exchanges.value(identifier)) {
                // Set before abort(), because the finished signal is handled within that call and
                // reads the flag.
                exchange->canceledByCaller = true;
                exchange->reply->abort();
            }
        },
        false);
}

void ORVFURLSession::startOnNetworkThread(quint64 identifier, const orv::URLRequest& request, bool download)
{
    const QNetworkRequest networkRequest = networkRequestFor(request, m_configuration == Configuration::Ephemeral);
    auto exchange = std::make_shared<Exchange>();
    exchange->download = download;
    if (download) {
        const auto task = registeredTask(identifier);
        exchange->file = downloadFileFor(task ? task->destinationURL() : QUrl());
        // Keeps the rule that a download without a file counts as failed, which lets
        // exchangeFinished use the file unchecked once there is no error.
        exchange->writeFailed = !exchange->file;
    }
    // A GET with a body takes the custom path, since get() as called here would drop the body.
    if (request.httpMethod == "HEAD")
        exchange->reply = m_manager->head(networkRequest);
    else if (request.httpMethod == "GET" && request.httpBody.isEmpty())
        exchange->reply = m_manager->get(networkRequest);
    else
        exchange->reply = m_manager->sendCustomRequest(networkRequest, request.httpMethod, request.httpBody);
    m_exchanges.insert(identifier, exchange);

    // With m_context as receiver the handlers run on the network thread and end with it. They
    // capture the identifier rather than the exchange, so a late signal finds no entry and is
    // ignored.
    QObject::connect(exchange->reply, &QNetworkReply::readyRead, m_context, [this, identifier] {
        const auto exchange = m_exchanges.value(identifier);
        if (!exchange)
            return;
        const QByteArray data = exchange->reply->readAll();
        if (exchange->download) {
            // A short write does not stop the transfer; the flag turns into an error at the end.
            if (exchange->file && exchange->file->write(data) != data.size())
                exchange->writeFailed = true;
            return;
        }
        // This mutex is not recursive, so a task must not call startExchange on this session from
        // within the message it is handling.
        QMutexLocker locker(&m_sessionTasksLock);
        if (const auto task = m_sessionTasks.value(identifier))
            task->didReceiveData(data);
    });
    QObject::connect(exchange->reply, &QNetworkReply::downloadProgress, m_context, [this, identifier](qint64 received, qint64 expected) {
        QMutexLocker locker(&m_sessionTasksLock);
        if (const auto task = m_sessionTasks.value(identifier))
            task->didReceiveBytes(received, expected);
    });
    QObject::connect(exchange->reply, &QNetworkReply::finished, m_context, [this, identifier] { exchangeFinished(identifier); });
}

// Ends an exchange: collects the outcome, hands over the last bytes or the file, then completes
// the task. Taking the entry out first makes a second call for the same identifier do nothing.
void ORVFURLSession::exchangeFinished(quint64 identifier)
{
    const auto exchange = m_exchanges.take(identifier);
    if (!exchange)
        return;
    QNetworkReply* reply = exchange->reply;
    // Bytes may have arrived without a readyRead of their own. An aborted reply is closed and can
    // no longer be read.
    const QByteArray remaining = reply->isOpen() ? reply->readAll() : QByteArray();
    const std::optional<orv::URLResponse> response = responseOf(reply);
    orv::Error error = errorOf(reply, exchange->canceledByCaller);

    std::shared_ptr<ORVFURLSessionTask> task;
    {
        QMutexLocker locker(&m_sessionTasksLock);
        task = m_sessionTasks.take(identifier);
        if (task) {
            if (exchange->download) {
                if (exchange->file && exchange->file->write(remaining) != remaining.size())
                    exchange->writeFailed = true;
                // A network error takes precedence; the write error is reported only for a
                // transfer that otherwise succeeded.
                if (!error && exchange->writeFailed)
                    error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                             QStringLiteral("The downloaded file could not be written."));
                if (!error) {
                    // Closing writes out buffered bytes before the task gets the path. The file
                    // disappears with the exchange, so the task has to move or read it during this
                    // call.
                    exchange->file->close();
                    task->didFinishDownloadingToLocation(exchange->file->fileName());
                }
            } else if (!remaining.isEmpty()) {
                task->didReceiveData(remaining);
            }
            // Our hold goes along with the ending and is let go before any waiter wakes: the
            // last release of a task (and through it of this session) must neither happen on
            // this thread, which a session's release waits for, nor on a pool thread after the
            // waiter went on.
            task->didCompleteWithError(response, error, std::move(task));
        }
    }
    // We are inside a signal of the reply, so it may only be deleted once control is back in the
    // event loop.
    reply->deleteLater();
}

std::shared_ptr<ORVFURLSessionTask> ORVFURLSession::registeredTask(quint64 identifier)
{
    QMutexLocker locker(&m_sessionTasksLock);
    return m_sessionTasks.value(identifier);
}

// Runs work on the network thread. A caller already there runs it at once, since a blocking call
// to one's own thread would hang; such work overtakes anything queued. Work that is not waited for
// must capture its data by value, because it can run after the caller has returned.
void ORVFURLSession::onNetworkThread(const std::function<void()>& work, bool wait) const
{
    if (QThread::currentThread() == m_thread) {
        work();
        return;
    }
    QMetaObject::invokeMethod(m_context, work, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void ORVFURLSession::sessionTask(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication)
{
    // `this->` is needed because the parameter `task` hides the method of that name.
    this->task(task, std::move(didFailAuthentication));
}

void ORVFURLSession::task(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication)
{
    const auto currentDelegate = delegate();
    if (!currentDelegate) {
        // Answers on the calling thread before returning, unlike the answer by way of the delegate
        // queue.
        didFailAuthentication(std::nullopt);
        return;
    }
    // Read now rather than in the block, so the delegate sees the count that belongs to this
    // demand even if the block runs later.
    const quint64 failures = task->failures();
    m_delegateQueue->addOperationWithBlock(
        [session = shared_from_this(), currentDelegate, failures, reply = std::move(didFailAuthentication)]() mutable {
            // Let go within the block: the queue frees a finished block only some time later.
            const auto self = std::move(session);
            currentDelegate->session(*self, failures, std::move(reply));
        });
}

// Writes two entries, one for the request and one for the outcome, both with the time of this
// call. A 500 without an error gives "HTTP Response: 500" followed by "(null)"; a failure without
// a response gives the error text alone, with "(null)" as its URL.
void ORVFURLSession::logExchange(const orv::URLRequest& request, const std::optional<orv::URLResponse>& response,
                                 const orv::Error& error) const
{
    const QString clientTag = QStringLiteral("%1(%2)").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString time =
        locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    const QUrl path = logPath();

    // The arg() with three arguments fills all places in one pass, so an escape such as %20 in the
    // URL is not mistaken for a place to fill.
    LogURLSessionTaskMessage(QStringLiteral("<!-- SENT BY %1 TO %2 ON %3 -->").arg(clientTag, maskedURLString(request.url), time),
                             QString(), path);

    QString body = error ? error.localizedDescription() : QString();
    if (response && response->isHTTPResponse())
        body = QStringLiteral("HTTP Response: %1\n\n%2").arg(response->statusCode).arg(body.isNull() ? QStringLiteral("(null)") : body);
    const QUrl responseURL = response ? response->url : QUrl();
    LogURLSessionTaskMessage(QStringLiteral("<!-- RECEIVED BY %1 FROM %2 ON %3 -->").arg(clientTag, maskedURLString(responseURL), time),
                             maskCredentials(body, request.url), path);
}

// Uses a session of its own without a delegate, so a demand for authentication is answered with
// nothing. errorOf does not treat an HTTP error status as an error, so callers have to check
// `response` for it.
std::optional<QByteArray> ORVFURLSession::sendRequest(const orv::URLRequest& request, std::optional<orv::URLResponse>* response,
                                                      orv::Error* error)
{
    const auto configuration =
        request.cachePolicy == orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData ? Configuration::Ephemeral : Configuration::Default;
    const auto session = create(configuration);
    // Shared with the completion, which keeps its own hold on the error instead of a reference
    // into this stack frame.
    auto kept = std::make_shared<orv::Error>();
    const auto task = session->taskWithRequest(
        request, [kept](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error& taskError) { *kept = taskError; });
    task->resume();
    task->waitUntilFinished();
    session->invalidateSessionCancelingTasks(false);

    if (response)
        *response = task->response();
    if (*kept)
        setError(error, *kept);
    const QVariant result = task->result();
    // A result that is not a byte array counts as no body, which differs from an empty one.
    if (result.typeId() == QMetaType::QByteArray)
        return result.toByteArray();
    return std::nullopt;
}

// Asks the file system for local files and sends a blocking HEAD for everything else.
std::optional<QDateTime> ORVFURLSession::fetchLastModifiedDateForContentsOfURL(const QUrl& url, orv::Error* error)
{
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        if (!info.exists()) {
            setError(
                error,
                orv::Error::make(orv::NSCocoaErrorDomain, NSFileReadNoSuchFileError,
                                 QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(info.fileName())));
            return std::nullopt;
        }
        return info.lastModified().toUTC();
    }

    orv::URLRequest request(url);
    request.httpMethod = "HEAD";
    // Limits how long the calling thread can be blocked by a silent server.
    request.timeoutInterval = 5;
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    std::optional<orv::URLResponse> response;
    orv::Error sendError;
    // A HEAD has no body to keep: the response tells the outcome, and a failed send leaves it empty.
    (void)sendRequest(request, &response, &sendError);

    if (!response || !response->isHTTPResponse()) {
        // A reply that succeeded without HTTP has no error to pass on, so the result is then empty
        // and `error` stays unset.
        if (sendError)
            setError(error, sendError);
        return std::nullopt;
    }
    const int status = response->statusCode;
    // Only 200 yields a date. Other statuses become errors that carry the status: 404 as a missing
    // file, and for example 403 or 500 as unknown.
    if (status == 200)
        return orvfLastModifiedDate(*response);
    setError(error,
             orv::Error(orv::NSURLErrorDomain, status == 404 ? orv::NSURLErrorFileDoesNotExist : orv::NSURLErrorUnknown,
                        {{QStringLiteral("statusCode"), status},
                         {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)}}));
    return std::nullopt;
}
