/*
 * Drives ORVFURLSession and its tasks against a scripted HTTP server on the loopback address:
 * results, retries after a 401, cancellation, timeouts, logging, downloads, cookies and
 * invalidation. A typical test scripts the answers, makes a task whose completion writes into an
 * Outcome, resumes it and blocks in waitUntilFinished; after that the Outcome and the task can be
 * read. The last tests follow the lifetime of a session and check on which thread it is destroyed.
 */
#include "Foundation/Network/LogURLSessionTaskMessage.h"
#include "Foundation/Network/NSHTTPURLResponse_ORVFURLSession.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/NotificationCenter.h"
#include "support/EventWait.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>

using orvtest::FakeResponse;

namespace {

// What a task's completion saw.
struct Outcome {
    // Raised after the error is stored, so whoever sees the new count also sees the error. A count
    // of 1 shows that the completion ran exactly once.
    std::atomic<int> calls{0};
    orv::Error error;
};

ORVFURLSessionTask::Completion recordInto(const std::shared_ptr<Outcome>& outcome)
{
    // The completion shares ownership of the outcome, so it still has somewhere to write if it
    // runs after the test has let go.
    return [outcome](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error& error) {
        outcome->error = error;
        ++outcome->calls;
    };
}

// An answer that is never sent. The exchange stays open until the task is cancelled or times out.
FakeResponse silence()
{
    FakeResponse response;
    response.neverAnswer = true;
    return response;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads the same as an empty one, so tests that care about the
    // difference ask QFile::exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers each authentication question with a request carrying the next password, until
// it runs out of passwords.
class PasswordDelegate : public ORVFURLSessionDelegate {
public:
    PasswordDelegate(QUrl url, QStringList passwords) : m_url(std::move(url)), m_passwords(std::move(passwords)) {}
    // didFail counts the refusals so far, this one included. With two passwords the calls come
    // with 1, 2 and 3; the third finds the list empty and answers nullopt, which ends the task
    // with the 401 it has.
    void session(ORVFURLSession&, quint64 didFail, AuthenticationReply authentication) override
    {
        askedWith.append(didFail);
        if (m_passwords.isEmpty()) {
            authentication(std::nullopt);
            return;
        }
        orv::URLRequest request(m_url);
        // HTTP Basic authentication: the user name and the password, joined by a colon, in base64.
        request.setValue("Basic " + ("alice:" + m_passwords.takeFirst()).toUtf8().toBase64(), "Authorization");
        authentication(request);
    }
    QList<quint64> askedWith;

private:
    QUrl m_url;
    QStringList m_passwords;
};

// A session that tells which thread its release ran on.
class ReleaseReportingSession : public ORVFURLSession {
public:
    // The semaphore and the thread pointer are shared with the test, because they are read after
    // the session is gone.
    ReleaseReportingSession(std::shared_ptr<ORVFURLSessionDelegate> delegate, std::shared_ptr<QSemaphore> released,
                            std::shared_ptr<std::atomic<QThread*>> releasedOn)
        : ORVFURLSession(Configuration::Ephemeral, std::move(delegate), nullptr), m_released(std::move(released)),
          m_releasedOn(std::move(releasedOn))
    {
    }
    // The thread is stored before the semaphore is released, so a test that got the semaphore
    // reads the final value. This body runs ahead of the base class destructor, so it marks the
    // start of the teardown.
    ~ReleaseReportingSession() override
    {
        *m_releasedOn = QThread::currentThread();
        m_released->release();
    }

private:
    std::shared_ptr<QSemaphore> m_released;
    std::shared_ptr<std::atomic<QThread*>> m_releasedOn;
};

class ORVFURLSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a server or a folder.
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(folder.isValid());
    }

    // Runs a task to its end on the calling thread.
    std::shared_ptr<ORVFURLSessionTask> run(const std::shared_ptr<ORVFURLSession>& session, const orv::URLRequest& request,
                                            const std::shared_ptr<Outcome>& outcome, const QUrl& destination = {})
    {
        // Without a destination the task keeps the body as its result; with one it is a download,
        // and the result is the URL of the file.
        auto task = destination.isEmpty() ? session->taskWithRequest(request, recordInto(outcome))
                                          : session->taskWithRequest(request, destination, recordInto(outcome));
        task->resume();
        // Blocks until the task has ended. The tests read the outcome right after this, with no
        // further waiting.
        task->waitUntilFinished();
        return task;
    }

    QString logText() const { return QString::fromUtf8(readFile(logFile())); }
    // Just a path: nothing creates the file here, so a test can take its absence as proof that
    // nothing was logged.
    QString logFile() const { return folder.filePath("requests.log"); }

    // Members are destroyed in reverse order, so the fixture lets go of its session before the
    // folder it logs to and the server it talks to.
    orvtest::FakeHttpServer server;
    QTemporaryDir folder;
    std::shared_ptr<ORVFURLSession> session = ORVFURLSession::create();
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

} // namespace

TEST_F(ORVFURLSessionTest, SuccessfulAnswerEndsWithBodyAndResponse)
{
    server.answer("GET", "/quote", FakeResponse::withStatus(200, "42.17").header("Content-Type", "text/plain"));
    const auto task = run(session, orv::URLRequest(server.url("/quote?symbol=ABC")), outcome);

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->error.isNull());
    EXPECT_EQ(task->state(), ORVFURLSessionTask::Finished);
    EXPECT_EQ(task->result().toByteArray(), "42.17");
    ASSERT_TRUE(task->response());
    EXPECT_EQ(task->response()->statusCode, 200);
    EXPECT_EQ(task->response()->valueForHTTPHeaderField("content-type"), "text/plain");
    EXPECT_EQ(server.requests().first().query.queryItemValue("symbol"), "ABC");
}

TEST_F(ORVFURLSessionTest, ErrorStatusesEndWithoutErrorAndKeepTheirBody)
{
    server.answer("GET", "/bad", FakeResponse::withStatus(400, "bad request"));
    server.answer("GET", "/missing", FakeResponse::withStatus(404, "no such quote"));
    server.answer("GET", "/broken", FakeResponse::withStatus(500, "trace"));
    for (const auto& [path, status, body] :
         {std::tuple{"/bad", 400, "bad request"}, std::tuple{"/missing", 404, "no such quote"}, std::tuple{"/broken", 500, "trace"}}) {
        // A fresh outcome for each status, so that an error left by one exchange can't be taken
        // for that of the next.
        auto result = std::make_shared<Outcome>();
        const auto task = run(session, orv::URLRequest(server.url(path)), result);
        // These statuses are answers, not errors: the completion gets a null error, and callers
        // must look at statusCode to notice the failure.
        EXPECT_TRUE(result->error.isNull());
        EXPECT_EQ(task->response()->statusCode, status);
        EXPECT_EQ(task->result().toByteArray(), body);
    }
}

TEST_F(ORVFURLSessionTest, EmptyBodyGivesNoResult)
{
    server.answer("GET", "/empty", FakeResponse::withStatus(200));
    const auto task = run(session, orv::URLRequest(server.url("/empty")), outcome);
    EXPECT_TRUE(outcome->error.isNull());
    // An empty body leaves the result an invalid QVariant, not an empty byte array, so callers
    // should ask isValid.
    EXPECT_FALSE(task->result().isValid());
}

TEST_F(ORVFURLSessionTest, FailedExchangeIsLoggedWithStatusLineAndNilBody)
{
    server.answer("GET", "/broken", FakeResponse::withStatus(500, "secret server trace"));
    session->setLogging(true);
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    run(session, orv::URLRequest(server.url("/broken")), outcome);

    const QString log = logText();
    const QString url = server.url("/broken").toString();
    // The entries carry the time of the exchange, so the text is checked piecewise around it: the
    // start, the join between the sent and received parts, and the end.
    EXPECT_TRUE(log.startsWith("<!-- SENT BY TalloraTests() TO " + url + " ON ")) << log.toStdString();
    EXPECT_TRUE(log.contains(" -->\n\n<!-- RECEIVED BY TalloraTests() FROM " + url + " ON ")) << log.toStdString();
    // The body of a failed answer is replaced by (null), which keeps what the server wrote out of
    // the log.
    EXPECT_TRUE(log.endsWith(" -->\n\nHTTP Response: 500\n\n(null)\n\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("secret server trace"));
}

TEST_F(ORVFURLSessionTest, SuccessfulAndUnauthorizedExchangesAreNotLogged)
{
    server.answer("GET", "/ok", FakeResponse::withStatus(200, "fine"));
    server.answer("GET", "/locked", FakeResponse::withStatus(401));
    // Logging is on and has a path, so a missing file can only come from the statuses 200 and 401.
    session->setLogging(true);
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    run(session, orv::URLRequest(server.url("/ok")), outcome);
    run(session, orv::URLRequest(server.url("/locked")), std::make_shared<Outcome>());
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(ORVFURLSessionTest, NothingIsLoggedWhenLoggingIsOff)
{
    server.answer("GET", "/broken", FakeResponse::withStatus(500));
    // A path alone doesn't switch logging on; this same 500 is logged once setLogging(true) is
    // called.
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    run(session, orv::URLRequest(server.url("/broken")), outcome);
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(ORVFURLSessionTest, LogMasksCredentials)
{
    server.answer("POST", "/signin", FakeResponse::withStatus(403, "denied for alice"));
    session->setLogging(true);
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    // The credentials are planted in the URL, the form body and the Authorization header, and the
    // server repeats the user name in its answer. None of these places may leak into the log.
    QUrl url = server.url("/signin");
    url.setUserName("alice");
    url.setPassword("hunter2");
    orv::URLRequest request(url);
    request.httpMethod = "POST";
    request.httpBody = "password=hunter2";
    request.setValue("Basic " + QByteArray("alice:hunter2").toBase64(), "Authorization");
    run(session, request, outcome);

    const QString log = logText();
    // On an empty log the checks for absent text below would pass without proving anything.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.contains("HTTP Response: 403"));
    // The user info is masked as a whole while the host stays readable. The port differs from run
    // to run, so the match stops at the colon.
    EXPECT_TRUE(log.contains("http://****@127.0.0.1:")) << log.toStdString();
    EXPECT_FALSE(log.contains("hunter2"));
    EXPECT_FALSE(log.contains("alice"));
    // The base64 form decodes straight back to the password, and a search for the plain text would
    // miss it.
    EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray("alice:hunter2").toBase64())));
}

TEST_F(ORVFURLSessionTest, UnauthorizedWithoutDelegateEndsAfterOneAttempt)
{
    server.answer("GET", "/account", FakeResponse::withStatus(401, "who are you").header("WWW-Authenticate", "Basic realm=\"bank\""));
    const auto task = run(session, orv::URLRequest(server.url("/account")), outcome);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->error.isNull());
    // Unlike a 400, 404 or 500, a 401 drops its body: "who are you" does not become the result.
    // The single attempt still counts as one failure.
    EXPECT_FALSE(task->result().isValid());
    EXPECT_EQ(task->response()->statusCode, 401);
    EXPECT_EQ(task->failures(), 1u);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ORVFURLSessionTest, UnauthorizedIsRetriedWithTheDelegatesRequest)
{
    server.answer("GET", "/account", FakeResponse::withStatus(401));
    // The second answer looks at the request: it gives 200 only if the delegate's password arrived
    // in the Authorization header, and another 401 otherwise.
    server.answer("GET", "/account", [](const orvtest::FakeRequest& request) {
        return request.header("Authorization") == "Basic " + QByteArray("alice:right").toBase64()
            ? FakeResponse::withStatus(200, "balance 100.00")
            : FakeResponse::withStatus(401);
    });
    auto delegate = std::make_shared<PasswordDelegate>(server.url("/account"), QStringList{"right"});
    const auto authenticating = ORVFURLSession::create(ORVFURLSession::Configuration::Default, delegate);
    const auto task = run(authenticating, orv::URLRequest(server.url("/account")), outcome);

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->error.isNull());
    EXPECT_EQ(task->result().toByteArray(), "balance 100.00");
    EXPECT_EQ(task->failures(), 1u);
    EXPECT_EQ(delegate->askedWith, QList<quint64>{1});
    ASSERT_EQ(server.requests().size(), 2);
    // The first attempt goes out without credentials; they come in with the request that the
    // delegate supplies.
    EXPECT_TRUE(server.requests()[0].header("Authorization").isNull());
}

TEST_F(ORVFURLSessionTest, DelegateDecidesHowOftenToRetry)
{
    server.answer("GET", "/account", FakeResponse::withStatus(401));
    auto delegate = std::make_shared<PasswordDelegate>(server.url("/account"), QStringList{"wrong", "also wrong"});
    const auto authenticating = ORVFURLSession::create(ORVFURLSession::Configuration::Default, delegate);
    const auto task = run(authenticating, orv::URLRequest(server.url("/account")), outcome);

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->error.isNull());
    EXPECT_EQ(task->response()->statusCode, 401);
    // The first request and one for each of the two passwords make three refusals. The third
    // question gets no request back, so there is no fourth attempt, and running out of passwords
    // is not an error.
    EXPECT_EQ(task->failures(), 3u);
    EXPECT_EQ(delegate->askedWith, (QList<quint64>{1, 2, 3}));
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ORVFURLSessionTest, CancelEndsWithCancellationAndWritesNoLog)
{
    server.answer("GET", "/slow", silence());
    session->setLogging(true);
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    const auto task = session->taskWithRequest(orv::URLRequest(server.url("/slow")), recordInto(outcome));
    task->resume();
    // Cancelling waits until the server has the request, so it hits an exchange under way and not
    // one still to be sent.
    ASSERT_TRUE(server.waitForRequests(1));
    task->cancel();
    task->waitUntilFinished();

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    EXPECT_EQ(task->state(), ORVFURLSessionTask::Finished);
    // A cancelled exchange is no failure worth logging, although logging is on.
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(ORVFURLSessionTest, SilentServerTimesOutAndIsLogged)
{
    server.answer("GET", "/silent", silence());
    session->setLogging(true);
    session->setLogPath(QUrl::fromLocalFile(logFile()));
    orv::URLRequest request(server.url("/silent"));
    request.timeoutInterval = 0.3;
    const auto task = run(session, request, outcome);

    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorTimedOut)) << outcome->error.debugDescription().toStdString();
    EXPECT_FALSE(task->result().isValid());
    // No response ever came, so the received part names (null) in place of a URL and ends with the
    // error's text instead of a status line.
    EXPECT_TRUE(logText().contains("FROM (null) ON ")) << logText().toStdString();
    EXPECT_TRUE(logText().endsWith("The request timed out.\n\n"));
}

TEST_F(ORVFURLSessionTest, RefusedConnectionIsAnError)
{
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Once the listener is closed, nothing accepts
    // connections on that number, so the attempt is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    run(session, orv::URLRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))), outcome);
    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost))
        << outcome->error.debugDescription().toStdString();
}

TEST_F(ORVFURLSessionTest, DownloadMovesTheBodyToTheDestination)
{
    server.answer("GET", "/statement.ofx", FakeResponse::withStatus(200, "OFXHEADER:100\nDATA"));
    const QString destination = folder.filePath("statement.ofx");
    // Creates an empty file in the way, which the download must overwrite and not trip over.
    ASSERT_TRUE(QFile(destination).open(QIODevice::WriteOnly)); // replaced by the download
    const auto task = run(session, orv::URLRequest(server.url("/statement.ofx")), outcome, QUrl::fromLocalFile(destination));

    EXPECT_TRUE(outcome->error.isNull());
    EXPECT_EQ(task->result().toUrl(), QUrl::fromLocalFile(destination));
    EXPECT_EQ(readFile(destination), "OFXHEADER:100\nDATA");
    // Hidden files are listed too, so a temporary file left next to the destination would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"statement.ofx"});
}

TEST_F(ORVFURLSessionTest, DownloadProgressItemFollowsTheBytes)
{
    const QByteArray body(64 * 1024, 'x');
    server.answer("GET", "/big", FakeResponse::withStatus(200, body));
    const auto task = session->taskWithRequest(orv::URLRequest(server.url("/big")), recordInto(outcome));
    const auto downloaded = ORVFProgressItem::create();
    // Attached before resume, so that the item is in place when the first bytes arrive.
    task->setDownloadProgressItem(downloaded);
    task->resume();
    task->waitUntilFinished();

    EXPECT_TRUE(outcome->error.isNull());
    // The body has 64 * 1024 = 65536 bytes, and both the value and the maximum must end there.
    EXPECT_EQ(downloaded->value(), double(body.size()));
    EXPECT_EQ(downloaded->maxValue(), double(body.size()));
}

TEST_F(ORVFURLSessionTest, DownloadThatCannotBeMovedEndsWithTheMoveError)
{
    server.answer("GET", "/file", FakeResponse::withStatus(200, "contents"));
    // The parent folder doesn't exist, so the transfer itself succeeds with 200 and moving the
    // file is what fails. That error becomes the task's error, and no result is left that points
    // to a file.
    const QString destination = folder.filePath("no such folder/file");
    const auto task = run(session, orv::URLRequest(server.url("/file")), outcome, QUrl::fromLocalFile(destination));
    EXPECT_TRUE(outcome->error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError))
        << outcome->error.debugDescription().toStdString();
    EXPECT_FALSE(task->result().isValid());
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(ORVFURLSessionTest, CookiesAreSentBackWithinTheSession)
{
    // Path=/ makes the cookie apply to /data as well, not just to addresses below /login.
    server.answer("POST", "/login", FakeResponse::withStatus(204).cookie("session", "abc123", "Path=/"));
    server.answer("GET", "/data", FakeResponse::withStatus(200, "data"));
    orv::URLRequest login(server.url("/login"));
    login.httpMethod = "POST";
    login.httpBody = "user=alice";
    run(session, login, outcome);
    run(session, orv::URLRequest(server.url("/data")), std::make_shared<Outcome>());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].body, "user=alice");
    // The session returns just the name and value; the Path attribute is not sent back. Both
    // requests must use the same session for this to work.
    EXPECT_EQ(server.requests()[1].header("Cookie"), "session=abc123");
}

TEST_F(ORVFURLSessionTest, ResumePostsNotificationWithTheTask)
{
    server.answer("GET", "/ok", FakeResponse::withStatus(200, "ok"));
    std::shared_ptr<ORVFURLSessionTask> notified;
    const void* sender = nullptr;
    auto& center = orv::NotificationCenter::defaultCenter();
    const auto token =
        center.addObserver(ORVFURLSessionDidResumeTaskNotification, session.get(), [&](const orv::Notification& notification) {
            sender = notification.sender();
            notified =
                notification.userInfo().value(ORVFURLSessionNotificationUserInfoTaskKey).value<std::shared_ptr<ORVFURLSessionTask>>();
        });
    const auto task = run(session, orv::URLRequest(server.url("/ok")), outcome);
    // The lambda writes to locals by reference while the default center lives on after the test,
    // so the observer has to go before they do.
    center.removeObserver(token);
    EXPECT_EQ(sender, session.get());
    EXPECT_EQ(notified, task);
}

TEST_F(ORVFURLSessionTest, InvalidationCancelsPendingTasksAndRefusesNewOnes)
{
    server.answer("GET", "/slow", silence());
    // Two tasks in different states: this one will be running when the session is invalidated, the
    // other merely made.
    const auto running = session->taskWithRequest(orv::URLRequest(server.url("/slow")), recordInto(outcome));
    auto notStarted = std::make_shared<Outcome>();
    const auto ready = session->taskWithRequest(orv::URLRequest(server.url("/slow")), recordInto(notStarted));
    running->resume();
    ASSERT_TRUE(server.waitForRequests(1));

    session->invalidateSessionCancelingTasks(true);
    running->waitUntilFinished();
    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    EXPECT_TRUE(session->sessionInvalidated());
    // An invalidated session returns a null task, so callers must test the pointer before calling
    // resume.
    EXPECT_FALSE(session->taskWithRequest(orv::URLRequest(server.url("/slow")), nullptr));

    // A task made before the invalidation still ends when it is started.
    ready->resume();
    ready->waitUntilFinished();
    EXPECT_EQ(notStarted->calls, 1);
    // The late start ends in one completion with the cancelled error, so a caller waiting for it
    // is not left hanging.
    EXPECT_TRUE(notStarted->error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
}

TEST_F(ORVFURLSessionTest, InvalidationWithoutCancelLetsRunningTasksFinish)
{
    // The delay of 100 ms keeps the task running across the invalidation; an immediate answer
    // could arrive before it.
    server.answer("GET", "/slow", FakeResponse::withStatus(200, "late").delayedBy(100));
    const auto task = session->taskWithRequest(orv::URLRequest(server.url("/slow")), recordInto(outcome));
    task->resume();
    session->invalidateSessionCancelingTasks(false);
    task->waitUntilFinished();
    EXPECT_TRUE(outcome->error.isNull());
    EXPECT_EQ(task->result().toByteArray(), "late");
}

TEST_F(ORVFURLSessionTest, CancelWhileDelegateIsAskedWins)
{
    server.answer("GET", "/account", FakeResponse::withStatus(401));
    // A delegate that answers only when told to.
    class HeldDelegate : public ORVFURLSessionDelegate {
    public:
        void session(ORVFURLSession&, quint64, AuthenticationReply authentication) override
        {
            // The reply is stored before the semaphore is released, so the test finds it set once
            // it has acquired.
            reply = std::move(authentication);
            asked.release();
        }
        AuthenticationReply reply;
        QSemaphore asked;
    };
    auto delegate = std::make_shared<HeldDelegate>();
    const auto authenticating = ORVFURLSession::create(ORVFURLSession::Configuration::Default, delegate);
    const auto task = authenticating->taskWithRequest(orv::URLRequest(server.url("/account")), recordInto(outcome));
    task->resume();
    ASSERT_TRUE(delegate->asked.tryAcquire(1, 10000));
    task->cancel();
    // A usable request arrives after the cancel. It must not start a second exchange: the server
    // sees just the first request, and the task ends as cancelled.
    delegate->reply(orv::URLRequest(server.url("/account")));
    task->waitUntilFinished();
    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    EXPECT_EQ(server.requests().size(), 1);
    // A session holds its delegate until it is invalidated; this one's kept reply holds the session.
    authenticating->invalidateSessionCancelingTasks(false);
}

TEST_F(ORVFURLSessionTest, SynchronousRequestReturnsBodyResponseAndError)
{
    server.answer("GET", "/sync", FakeResponse::withStatus(200, "body"));
    std::optional<orv::URLResponse> response;
    orv::Error error;
    // The static call needs no session from the caller and returns when the exchange is over.
    const auto body = ORVFURLSession::sendRequest(orv::URLRequest(server.url("/sync")), &response, &error);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, "body");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_TRUE(error.isNull());

    server.answer("GET", "/silent", silence());
    orv::URLRequest silent(server.url("/silent"));
    silent.timeoutInterval = 0.2;
    EXPECT_FALSE(ORVFURLSession::sendRequest(silent, &response, &error));
    // The response still held the 200 of the first call. A failed call must clear it, or the
    // caller would take the old answer for a new one.
    EXPECT_FALSE(response);
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorTimedOut));
}

TEST_F(ORVFURLSessionTest, LastModifiedDateByHeadRequest)
{
    // Scripted for HEAD alone, so a fetch by GET would find no answer here and get no date.
    server.answer("HEAD", "/rates.csv", FakeResponse::withStatus(200, "a,b").header("Last-Modified", "Tue, 15 Nov 1994 08:12:31 GMT"));
    orv::Error error;
    const auto date = ORVFURLSession::fetchLastModifiedDateForContentsOfURL(server.url("/rates.csv"), &error);
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, QDateTime(QDate(1994, 11, 15), QTime(8, 12, 31), QTimeZone::utc()));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "HEAD");
}

TEST_F(ORVFURLSessionTest, LastModifiedDateErrorsCarryTheStatus)
{
    server.answer("HEAD", "/gone", FakeResponse::withStatus(404));
    server.answer("HEAD", "/broken", FakeResponse::withStatus(500));
    struct Case {
        const char* path;
        qint64 code;
        int status;
    };
    // A 404 is told apart as a missing file, while a 500 becomes the unknown error. The error's
    // userInfo keeps the plain status number and a description for both.
    for (const Case& c : {Case{"/gone", orv::NSURLErrorFileDoesNotExist, 404}, Case{"/broken", orv::NSURLErrorUnknown, 500}}) {
        orv::Error error;
        EXPECT_FALSE(ORVFURLSession::fetchLastModifiedDateForContentsOfURL(server.url(c.path), &error));
        EXPECT_TRUE(error.is(orv::NSURLErrorDomain, c.code)) << error.debugDescription().toStdString();
        EXPECT_EQ(error.userInfo().value("statusCode").toInt(), c.status);
        EXPECT_FALSE(error.userInfo().value("statusDescription").toString().isEmpty());
    }
}

TEST_F(ORVFURLSessionTest, LastModifiedDateOfFiles)
{
    const QString path = folder.filePath("local.txt");
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    orv::Error error;
    // For a file URL the date comes from the file system's modification time.
    const auto date = ORVFURLSession::fetchLastModifiedDateForContentsOfURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, QFileInfo(path).lastModified().toUTC());

    EXPECT_FALSE(ORVFURLSession::fetchLastModifiedDateForContentsOfURL(QUrl::fromLocalFile(folder.filePath("absent")), &error));
    // A missing local file is reported in the Cocoa error domain, unlike a missing page on a
    // server, which uses the URL domain.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260));
}

TEST(ORVFLastModifiedHeader, ParsesHttpDatesOnly)
{
    struct Case {
        const char* header;
        std::optional<QDateTime> expected;
    };
    // HTTP dates are given in GMT. A time with an offset such as +0100 is rejected, not converted,
    // and so is text that is no date.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc())},
        {"Wed, 31 Dec 2025 23:59:59 GMT", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), QTimeZone::utc())},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 +0100", std::nullopt},
    };
    for (const Case& c : cases) {
        orv::URLResponse response;
        response.statusCode = 200;
        // The header is added only if the row has text; otherwise the response has no
        // Last-Modified field at all, which must give no date either.
        if (*c.header)
            response.headerFields.append(qMakePair(QByteArray("Last-Modified"), QByteArray(c.header)));
        EXPECT_EQ(orvfLastModifiedDate(response), c.expected) << c.header;
    }
}

TEST(LogURLSessionTaskMessage, AppendsEntriesAndSkipsFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("log.txt");
    // With a null body just the message and a blank line are written. The second call appends to
    // the same file and adds its body, followed by another blank line, in UTF-8.
    LogURLSessionTaskMessage("first", QString(), QUrl::fromLocalFile(path));
    LogURLSessionTaskMessage("second", "body \u00e9", QUrl::fromLocalFile(path));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), "first\n\nsecond\n\nbody \u00e9\n\n");

    // A folder can't take the text, so the entry is dropped and no file appears inside it.
    LogURLSessionTaskMessage("ignored", "ignored", QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

TEST_F(ORVFURLSessionTest, UntrustedCertificateFailsTheExchange)
{
    // A TLS server on 127.0.0.1 with a self-signed certificate, on a thread of its own.
    QFile certificateFile(orvtest::fixturePath("crypto/tls-selfsigned-cert.pem"));
    QFile keyFile(orvtest::fixturePath("crypto/tls-selfsigned-key.pem"));
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // The test thread blocks in run, so it could not serve the handshake itself.
    QThread serverThread;
    serverThread.start();
    // Made without a parent, because Qt refuses to move an object with a parent to another thread.
    // It is therefore deleted by hand below.
    auto* tlsServer = new QSslServer;
    tlsServer->setSslConfiguration(configuration);
    tlsServer->moveToThread(&serverThread);
    quint16 port = 0;
    // A server has to listen on the thread it belongs to. The blocking call returns after the
    // lambda has run, which keeps the captured references valid and makes port readable right
    // after.
    QMetaObject::invokeMethod(
        tlsServer,
        [&] {
            if (tlsServer->listen(QHostAddress::LocalHost, 0))
                port = tlsServer->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // port keeps its 0 if listening failed.
    ASSERT_NE(port, 0);

    orv::URLRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/secure").arg(port)));
    request.timeoutInterval = 10;
    const auto task = run(session, request, outcome);
    // No known authority vouches for the self-signed certificate, so the handshake fails before
    // any HTTP is exchanged. That is why the server needs no answer for /secure.
    EXPECT_TRUE(outcome->error.is(orv::NSURLErrorDomain, orv::NSURLErrorSecureConnectionFailed))
        << outcome->error.debugDescription().toStdString();
    EXPECT_FALSE(task->result().isValid());

    // The server is deleted on its own thread and before quit: once the event loop has stopped, a
    // blocking call to it would never return.
    QMetaObject::invokeMethod(
        tlsServer, [tlsServer] { delete tlsServer; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    // Destroying a QThread that is still running aborts the program, so its end is awaited.
    serverThread.wait();
}

// The thread that waited for a task lets go of the task and the session last, whichever way the
// task ended: nothing the session queued still holds them once the waiter wakes. A release left
// to a pool thread would tear the session's network thread down while the waiter went on, up
// to the exit of the process.
TEST_F(ORVFURLSessionTest, WaiterMakesTheLastReleaseOfTaskAndSession)
{
    server.answer("GET", "/ok", FakeResponse::withStatus(200, "fine"));
    server.answer("GET", "/failing", FakeResponse::withStatus(500, "down"));
    server.answer("GET", "/locked", FakeResponse::withStatus(401));
    server.answer("GET", "/asking", FakeResponse::withStatus(401));
    // The second answer serves the retry, so this path goes through a refusal, a question to the
    // delegate and a success.
    server.answer("GET", "/asking", FakeResponse::withStatus(200, "let in"));
    server.answer("GET", "/silent", silence());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl refusing(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    const struct {
        const char* name;
        QUrl url;
        bool withDelegate;
        bool cancel;
    } cases[] = {
        {"answer", server.url("/ok"), false, false},
        {"error status", server.url("/failing"), false, false},
        {"refused connection", refusing, false, false},
        {"unauthorized without delegate", server.url("/locked"), false, false},
        {"retried for the delegate", server.url("/asking"), true, false},
        {"cancelled", server.url("/silent"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto released = std::make_shared<QSemaphore>(0);
        const auto releasedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        // The server doesn't check this password; what matters is that the delegate answers with a
        // request, which sends the task round again.
        const auto delegate = c.withDelegate ? std::make_shared<PasswordDelegate>(c.url, QStringList{"pw"}) : nullptr;
        auto reporting = std::make_shared<ReleaseReportingSession>(delegate, released, releasedOn);
        auto task = reporting->taskWithRequest(orv::URLRequest(c.url), recordInto(outcome));
        ASSERT_TRUE(task);
        // The server's log is shared by all the cases, so the wait counts from here. By the
        // cancelled case the earlier ones have left 1 + 1 + 0 + 1 + 2 = 5 requests, as the refused
        // one never gets there, and the wait is for the sixth.
        const int requestsBefore = int(server.requests().size());
        task->resume();
        if (c.cancel) {
            ASSERT_TRUE(server.waitForRequests(requestsBefore + 1));
            task->cancel();
        }
        task->waitUntilFinished();
        EXPECT_EQ(task->state(), ORVFURLSessionTask::Finished);

        // Both references are dropped here on the waiting thread. If these are the last ones, the
        // session's destructor runs inside these two lines.
        task.reset();
        reporting.reset();
        // Tries without waiting, so it succeeds only if the destructor has already run.
        const bool releasedAtOnce = released->tryAcquire();
        EXPECT_TRUE(releasedAtOnce) << "the session outlived its waiter's release";
        if (!releasedAtOnce) { // gone in any case before the next one starts
            ASSERT_TRUE(released->tryAcquire(1, orvtest::kEventWaitMs));
        }
        // Even a prompt release could have come from another thread, so the thread is checked
        // separately.
        EXPECT_EQ(releasedOn->load(), QThread::currentThread());
    }
}

// A session nobody waits for goes with its task's completion, off its network thread (which a
// release there could not wait for) and without leaving anything behind that refers to it.
TEST_F(ORVFURLSessionTest, SessionLetGoInItsCompletionIsReleasedOffItsNetworkThread)
{
    server.answer("GET", "/ok", FakeResponse::withStatus(200, "fine"));
    const auto released = std::make_shared<QSemaphore>(0);
    const auto releasedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    const auto completionThread = std::make_shared<std::atomic<QThread*>>(nullptr);
    // Set up before the session is made, so that it covers the session's whole life.
    orvtest::LogCapture log;
    {
        auto reporting = std::make_shared<ReleaseReportingSession>(nullptr, released, releasedOn);
        // The completion owns this holder, so emptying it inside the completion gives up a
        // reference to the session from there.
        auto holder = std::make_shared<std::shared_ptr<ORVFURLSession>>(reporting);
        const auto task = reporting->taskWithRequest(
            orv::URLRequest(server.url("/ok")), [holder, completionThread](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error&) {
                *completionThread = QThread::currentThread();
                holder->reset();
            });
        // Nobody waits for the task. The block ends right after this, and the test's own
        // references to the task and the session go with it.
        task->resume();
    }
    // The destructor runs on another thread at a time of its own, so the test waits here, up to a
    // limit.
    ASSERT_TRUE(released->tryAcquire(1, orvtest::kEventWaitMs));
    // The release is expected on the thread that ran the completion, where the holder was emptied.
    EXPECT_EQ(releasedOn->load(), completionThread->load());
    EXPECT_FALSE(log.contains("released on its network thread"));
}
