/*
 * Drives the sync session at three levels: status codes and entity-list files without a network,
 * single exchanges with a scripted HTTPS server, and longer conversations with a fake service that
 * keeps users, documents and tokens. Session calls hand back a task that has not started;
 * runSyncTask resumes it and blocks until its completion has run, so tests capture plain locals by
 * reference and check them straight afterwards. Scripted answers are queued before the request
 * that uses them, and what went over the wire is read back from the server's recorded requests.
 * The parameterised suites keep their inputs and expected results as table rows that are printed
 * by label. Both server fixtures invalidate their sessions in TearDown, while the server is still
 * alive.
 */
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include "platform/UserDefaults.h"
#include "support/FakeSyncService.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using orvtest::FakeHttpServer;
using orvtest::FakeRequest;
using orvtest::FakeResponse;
using orvtest::FakeSyncService;

// The service fixture registers this token as a known user, so other values used here, such as
// "wrong-0" or "unknown", are answered with 401.
const QString syncSessionUser = QStringLiteral("user-token-1");

// Answers each refusal with the next scripted token; a null one (or running out) gives up.
class ScriptedSyncDelegate : public ORVCSyncServiceSessionDelegate {
public:
    // An empty list is allowed: the first refusal then gets a null reply.
    explicit ScriptedSyncDelegate(QStringList tokens) : m_tokens(std::move(tokens)) {}
    void syncSessionDidFailAuthentication(ORVCSyncServiceSession&, quint64 failures, TokenReply reply) override
    {
        // Stays null when the list has run out, and a null reply is what tells the session to stop
        // retrying.
        QString token;
        {
            // The lock covers the recording and the pop but ends before the reply. The mutex is
            // not recursive, so if the reply led straight to another refusal on this thread while
            // the lock was held, the delegate would deadlock.
            QMutexLocker locker(&m_mutex);
            // Recorded before the token is looked up, so a refusal that ends in giving up is
            // counted as well.
            m_failures.append(failures);
            if (!m_tokens.isEmpty())
                token = m_tokens.takeFirst();
        }
        reply(token);
    }
    QList<quint64> failuresAsked() const
    {
        // Returns a copy made under the lock, because the session may call the delegate from
        // another thread.
        QMutexLocker locker(&m_mutex);
        return m_failures;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_tokens;
    QList<quint64> m_failures;
};

// Runs a task to its end; the completion has run when this returns.
void runSyncTask(const std::shared_ptr<ORVFURLSessionTask>& task)
{
    // ASSERT leaves this helper alone, not the calling test: with a null task the failure is
    // recorded and the test goes on with its locals unchanged.
    ASSERT_TRUE(task);
    task->resume();
    // Completions write into the caller's locals by reference, so returning earlier would let them
    // write to variables that may be gone.
    task->waitUntilFinished();
}

// Makes two bodies comparable whatever their key order and spacing. A body that is not a JSON
// object gives an empty map.
QVariantMap syncSessionJSONObjectOf(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

// ---------------------------------------------------------------------------------------------
// The error domain.

TEST(SyncServiceError, CodesAndTheirTexts)
{
    // Codes without a text of their own fall back to the general sentence with the number in
    // brackets, as 4711 does; -1 has the same sentence without a number.
    const std::pair<qint64, const char*> cases[] = {
        {-1, "An unexpected error occurred."},         {1, "An unexpected error occurred (1)"},
        {2, "An unexpected error occurred (2)"},       {3, "The sync token is stale like cardboard."},
        {4, "The credentials were not provided."},     {5, "The provided credentials are not valid."},
        {8, "The document ID is not valid."},          {10, "The server data was reset. A full refresh is required."},
        {101, "The encryption key is not valid."},     {102, "The data format is not valid."},
        {4711, "An unexpected error occurred (4711)"},
    };
    for (const auto& [code, text] : cases) {
        const orv::Error error = orvcErrorForSyncServiceStatusCode(code);
        EXPECT_EQ(error.domain(), ORVCSyncServiceErrorDomain);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(text)) << code;
    }
    // Code 0 stands for success and gives a null error, not an error object whose code is 0.
    EXPECT_TRUE(orvcErrorForSyncServiceStatusCode(0).isNull());
    // A reason from the service replaces the standard text while the code stays 3; the "stale"
    // decoding row shows that an empty reason does not.
    EXPECT_EQ(orvcErrorForSyncServiceStatusCode(3, QStringLiteral("moved on")).localizedDescription(), QStringLiteral("moved on"));
    EXPECT_TRUE(orvcIsORVCSyncServiceCredentialsError(orvcErrorForSyncServiceStatusCode(4)));
    EXPECT_TRUE(orvcIsORVCSyncServiceCredentialsError(orvcErrorForSyncServiceStatusCode(5)));
    EXPECT_FALSE(orvcIsORVCSyncServiceCredentialsError(orvcErrorForSyncServiceStatusCode(6)));
    // The domain counts as well as the number: 4 is a credentials error in the service's own
    // domain, but not in the URL domain.
    EXPECT_FALSE(orvcIsORVCSyncServiceCredentialsError(orv::Error(orv::NSURLErrorDomain, 4)));
}

// ---------------------------------------------------------------------------------------------
// Decoding answers, against a scripted server.

class SyncSessionScriptedTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakeHttpServer::trustTestAuthority();
        // TLS is needed because the session refuses a plain http base URL before anything is sent,
        // as PlainHttpBaseURLIsRefused checks.
        ASSERT_TRUE(m_server.startTls());
        // The base path ends in a slash and operations add to it: "documents" is requested as
        // "/sync/documents", and the service info is the base path itself.
        m_session = std::make_shared<ORVCSyncServiceSession>(m_server.url(QStringLiteral("/sync/")));
        m_session->setUserID(syncSessionUser);
    }
    // Cancels whatever is still running so that no task outlives the fixture. It runs a second
    // time after InvalidatedSessionMakesNoTasks, so invalidating twice has to be harmless.
    void TearDown() override { m_session->invalidateSessionCancelingTasks(true); }

    // Declared before the session, hence destroyed after it: the fixture's reference to the
    // session goes while the server still exists.
    FakeHttpServer m_server;
    std::shared_ptr<ORVCSyncServiceSession> m_session;
    QTemporaryDir m_folder;
};

// One scripted answer (status, content type, body) and what retrieveServiceInfo must make of it.
// "No object" and "no error" may hold together, which is the expected result for an empty body.
struct DecodingCase {
    const char* label;
    int status;
    // Empty means the test adds no Content-Type header.
    QByteArray contentType;
    QByteArray body;
    bool object; // an object comes back
    QString domain; // empty: no error
    // Code and description are compared only when a domain is expected.
    qint64 code;
    QString description;
};

// GoogleTest finds this overload through the argument's namespace and prints the label instead of
// a dump of the struct's bytes.
void PrintTo(const DecodingCase& row, std::ostream* out)
{
    *out << row.label;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SyncSessionDecodingTest : public SyncSessionScriptedTest, public testing::WithParamInterface<DecodingCase> {};

TEST_P(SyncSessionDecodingTest, AnswersDecodeToObjectsOrErrors)
{
    const DecodingCase& row = GetParam();
    FakeResponse response = FakeResponse::withStatus(row.status, row.body);
    if (!row.contentType.isEmpty())
        response.header("Content-Type", row.contentType);
    m_server.answer("GET", QStringLiteral("/sync/"), response);

    std::optional<QVariantMap> object;
    orv::Error error;
    runSyncTask(m_session->retrieveServiceInfo([&](const std::optional<QVariantMap>& decoded, const orv::Error& failure) {
        object = decoded;
        error = failure;
    }));
    EXPECT_EQ(object.has_value(), row.object);
    // In a success row both sides are empty, since a null error has no domain.
    EXPECT_EQ(error.domain(), row.domain);
    if (!row.domain.isEmpty()) {
        EXPECT_EQ(error.code(), row.code);
        EXPECT_EQ(error.localizedDescription(), row.description);
    }
    // Errors built from the HTTP status keep that status in userInfo, because the code is -1011
    // for 404, 500 and 502 alike.
    if (row.domain == orv::NSURLErrorDomain) {
        EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), row.status);
    }
}

const QString syncSessionServiceDomain = ORVCSyncServiceErrorDomain;
const QString syncSessionURLDomain = orv::NSURLErrorDomain;

// The rows fix which signal wins. A non-zero numeric code in a JSON object beats the HTTP status:
// 400 with code 6 is service error 6. With code 0, or a body that is not JSON, a failing status
// decides: 404 and 500 give -1011. A 200 whose body is an array, broken JSON or HTML gives service
// error 1, so a login page is no success. An empty body gives neither object nor error. The text
// "3" is not a number, so it does not count as a code and the object is returned.
INSTANTIATE_TEST_SUITE_P(
    Answers, SyncSessionDecodingTest,
    testing::Values(DecodingCase{"ok", 200, "application/json", R"({"code":0,"service":"sync"})", true, {}, 0, {}},
                    DecodingCase{"charset", 200, "application/json; charset=utf-8", R"({"service":"sync"})", true, {}, 0, {}},
                    DecodingCase{"html500", 500, "text/html", "<html>down</html>", false, syncSessionURLDomain, -1011,
                                 orv::URLResponse::localizedStringForStatusCode(500)},
                    DecodingCase{"stale", 200, "application/json", R"({"code":3,"reason":""})", false, syncSessionServiceDomain, 3,
                                 QStringLiteral("The sync token is stale like cardboard.")},
                    DecodingCase{"staleReason", 200, "application/json", R"({"code":3,"reason":"Token moved on"})", false,
                                 syncSessionServiceDomain, 3, QStringLiteral("Token moved on")},
                    DecodingCase{"array", 200, "application/json", "[1,2]", false, syncSessionServiceDomain, 1,
                                 QStringLiteral("An unexpected error occurred (1)")},
                    DecodingCase{"notJSON", 200, "application/json", "{broken", false, syncSessionServiceDomain, 1,
                                 QStringLiteral("An unexpected error occurred (1)")},
                    DecodingCase{"htmlSuccess", 200, "text/html", "<html>sign in to the hotel network</html>", false,
                                 syncSessionServiceDomain, 1, QStringLiteral("An unexpected error occurred (1)")},
                    DecodingCase{"empty", 200, "application/json", "", false, {}, 0, {}},
                    DecodingCase{"emptyUnlabelled", 204, "", "", false, {}, 0, {}},
                    DecodingCase{"serviceError400", 400, "application/json", R"({"code":6})", false, syncSessionServiceDomain, 6,
                                 QStringLiteral("The argument is not valid.")},
                    DecodingCase{"plain404", 404, "application/json", R"({"code":0})", false, syncSessionURLDomain, -1011,
                                 orv::URLResponse::localizedStringForStatusCode(404)},
                    DecodingCase{"codeAsText", 200, "application/json", R"({"code":"3"})", true, {}, 0, {}}));

TEST_F(SyncSessionScriptedTest, HtmlAnswerToARemovalIsNoSuccess)
{
    // A removal returns no object whose absence would show that something went wrong, so the wrong
    // kind of answer must itself become an error. Otherwise a portal page sent with 200 would pass
    // for a removed document.
    m_server.answer("DELETE", QStringLiteral("/sync/documents/d1"),
                    FakeResponse::withStatus(200, "<html>portal</html>").header("Content-Type", "text/html"));
    orv::Error error;
    bool called = false;
    runSyncTask(m_session->removeDocumentForID(QStringLiteral("d1"), [&](const orv::Error& failure) {
        called = true;
        error = failure;
    }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 1));
}

TEST_F(SyncSessionScriptedTest, ConflictOnTheCatalogueIsAServerReset)
{
    // The body claims code 6 with a reason of its own, yet code 10 and its standard text are
    // expected: for the catalogue, status 409 outranks whatever the body says.
    m_server.answer("GET", QStringLiteral("/sync/documents/d1/entities/status"),
                    FakeResponse::withStatus(409, R"({"code":6,"reason":"other"})").header("Content-Type", "application/json"));
    const QUrl destination = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("change.cat")));
    std::optional<QUrl> file;
    orv::Error error;
    runSyncTask(m_session->retrieveEntityStatusForTypes({QStringLiteral("Account")}, QStringLiteral("d1"), std::nullopt, destination,
                                                        [&](const std::optional<QUrl>& saved, const orv::Error& failure) {
                                                            file = saved;
                                                            error = failure;
                                                        }));
    EXPECT_FALSE(file.has_value());
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 10));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The server data was reset. A full refresh is required."));
}

TEST_F(SyncSessionScriptedTest, DownloadsSaveTheAnswerAndErrorAnswersAreReadOrKept)
{
    // The three downloads below share this destination, so each check for the file depends on what
    // the step before left there.
    const QUrl destination = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("batch.json")));
    // The pointers are copied into the completion, which writes through them to the caller's
    // variables. Both are overwritten on each run, so no result of an earlier fetch can pass for a
    // new one.
    const auto fetch = [&](std::optional<QUrl>* file, orv::Error* error) {
        runSyncTask(m_session->retrieveEntitiesForDocumentID(QStringLiteral("d1"), {}, destination,
                                                             [=](const std::optional<QUrl>& saved, const orv::Error& failure) {
                                                                 *file = saved;
                                                                 *error = failure;
                                                             }));
    };
    const QString path = QStringLiteral("/sync/documents/d1/entities");

    // Answers are taken in order.
    m_server.answer("GET", path,
                    FakeResponse::withStatus(200, R"({"entities":[],"syncToken":"AAE="})").header("Content-Type", "application/json"));
    // The JSON body has a code of its own, so this 404 becomes service error 8 and not -1011.
    m_server.answer("GET", path, FakeResponse::withStatus(404, R"({"code":8})").header("Content-Type", "application/json"));
    m_server.answer("GET", path, FakeResponse::withStatus(502, "<html>gateway</html>").header("Content-Type", "text/html"));
    std::optional<QUrl> file;
    orv::Error error;
    fetch(&file, &error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_EQ(file, destination);
    EXPECT_TRUE(QFile::exists(destination.toLocalFile()));
    // Clears the first answer away, so that the next check for a missing file is about the second
    // answer alone.
    QFile::remove(destination.toLocalFile());

    fetch(&file, &error);
    EXPECT_FALSE(file.has_value());
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 8));
    EXPECT_FALSE(QFile::exists(destination.toLocalFile())) << "a JSON error answer is read and removed";

    // HTML holds no service code, so the status decides: -1011 with 502 in userInfo, and the body
    // stays on disk for whoever needs to diagnose it.
    fetch(&file, &error);
    EXPECT_FALSE(file.has_value());
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1011));
    EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 502);
    QFile kept(destination.toLocalFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "an error answer that is not JSON stays where it was saved";
    EXPECT_EQ(kept.readAll(), QByteArray("<html>gateway</html>"));
}

// ---------------------------------------------------------------------------------------------
// Requests as the session writes them.

struct RequestCase {
    const char* label;
    // Starts one operation. The rows share this signature, so those that download nothing ignore
    // the destination. They all pass a null completion, which the operations therefore have to
    // accept.
    std::function<std::shared_ptr<ORVFURLSessionTask>(ORVCSyncServiceSession&, const QUrl& destination)> make;
    QByteArray method;
    // Path and query exactly as sent, percent-escapes included, so escaping is checked as well as
    // routing.
    QByteArray target;
    QByteArray body; // JSON, compared as objects; empty: no body
};

void PrintTo(const RequestCase& row, std::ostream* out)
{
    *out << row.label;
}

class SyncSessionRequestTest : public SyncSessionScriptedTest, public testing::WithParamInterface<RequestCase> {};

// The first three bytes split into the 6-bit values 62, 63, 62, 63, which are "+/+/", and the last
// byte gives "Pg==". With '+', '/' and '=' all present, the expected targets show that the token
// enters the query unescaped.
const QByteArray requestTestToken = QByteArray::fromHex("fbffbf3e"); // "+/+/Pg==" in Base64

// A null data pointer leaves the entity data unset, and the JSON then has no "data" member;
// deletions are described this way.
ORVCSyncServiceEntityInfoRef requestTestInfo(const char* id, const char* data)
{
    auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
    info->setEntityID(QString::fromUtf8(id));
    info->setEntityType(QStringLiteral("Account"));
    if (data)
        info->setEntityData(QByteArray(data));
    return info;
}

TEST_P(SyncSessionRequestTest, PathsMethodsQueriesAndBodies)
{
    // Answers whatever is asked with an empty object, which carries no code and so counts as
    // success. The operation ends after one exchange and the test can look at the request alone.
    m_server.setFallbackHandler(
        [](const FakeRequest&) { return FakeResponse::withStatus(200, "{}").header("Content-Type", "application/json"); });
    const QUrl destination = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("answer")));
    runSyncTask(GetParam().make(*m_session, destination));
    const QList<FakeRequest> requests = m_server.requests();
    // Exactly one request, so nothing was retried or sent ahead. This is an ASSERT because first()
    // below needs a non-empty list.
    ASSERT_EQ(requests.size(), 1);
    const FakeRequest& request = requests.first();
    EXPECT_EQ(request.method, GetParam().method);
    EXPECT_EQ(request.target, GetParam().target);
    EXPECT_EQ(request.header("ORV-Authorization"), syncSessionUser.toUtf8());
    // An empty expected body means that none may be sent. The "batchEmpty" row expects "{}", which
    // is not empty and takes the other branch.
    if (GetParam().body.isEmpty()) {
        EXPECT_TRUE(request.body.isEmpty()) << request.body.toStdString();
    } else {
        EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
        // Compared as maps, so the order in which the session writes the members is left open.
        EXPECT_EQ(syncSessionJSONObjectOf(request.body), syncSessionJSONObjectOf(GetParam().body)) << request.body.toStdString();
        EXPECT_FALSE(request.body.contains('\n')) << "compact JSON";
    }
}

// Between them the rows show that identifiers are escaped as one path segment ("doc 7?x#y%"
// becomes "doc%207%3Fx%23y%25"), that lists become repeated query items in the given order, and
// that absent values leave out their key instead of sending an empty one.
INSTANTIATE_TEST_SUITE_P(
    Operations, SyncSessionRequestTest,
    testing::Values(
        RequestCase{
            "serviceInfo", [](ORVCSyncServiceSession& s, const QUrl&) { return s.retrieveServiceInfo(nullptr); }, "GET", "/sync/", {}},
        RequestCase{"documents",
                    [](ORVCSyncServiceSession& s, const QUrl&) {
                        // The '&' inside a type becomes %26. Unescaped it would end the value
                        // there and start another query item named "x".
                        return s.retrieveDocumentsForTypes({QStringLiteral("b.type"), QStringLiteral("a type&x")}, nullptr);
                    },
                    "GET",
                    "/sync/documents?document-type=b.type&document-type=a%20type%26x",
                    {}},
        RequestCase{"documentsNoTypes",
                    [](ORVCSyncServiceSession& s, const QUrl&) { return s.retrieveDocumentsForTypes({}, nullptr); },
                    "GET",
                    "/sync/documents",
                    {}},
        RequestCase{"document",
                    [](ORVCSyncServiceSession& s, const QUrl&) { return s.retrieveDocumentForID(QStringLiteral("doc 7?x#y%"), nullptr); },
                    "GET",
                    "/sync/documents/doc%207%3Fx%23y%25",
                    {}},
        RequestCase{"submit",
                    [](ORVCSyncServiceSession& s, const QUrl&) {
                        // The document type comes from the call, not from this info, and is merged
                        // into the same JSON object. The key bytes travel as Base64: "key" becomes
                        // "a2V5".
                        ORVCSyncServiceDocumentInfo info;
                        info.setName(QStringLiteral("Home"));
                        info.setKeyData(QByteArray("key"));
                        return s.submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, info, nullptr);
                    },
                    "POST", "/sync/documents/document", R"({"name":"Home","keyData":"a2V5","type":"com.orvworks.Coffra.coffrapkg"})"},
        RequestCase{"update",
                    [](ORVCSyncServiceSession& s, const QUrl&) {
                        ORVCSyncServiceDocumentInfo info;
                        // With only the name set, the body has no "keyData" member at all, so a
                        // rename does not touch the stored key; ServiceContractConversation checks
                        // that from the service's side.
                        info.setName(QStringLiteral("Renamed"));
                        return s.updateDocumentForID(QStringLiteral("d1"), info, nullptr);
                    },
                    "PUT", "/sync/documents/d1", R"({"name":"Renamed"})"},
        RequestCase{"remove",
                    [](ORVCSyncServiceSession& s, const QUrl&) { return s.removeDocumentForID(QStringLiteral("d1"), nullptr); },
                    "DELETE",
                    "/sync/documents/d1",
                    {}},
        RequestCase{"status",
                    [](ORVCSyncServiceSession& s, const QUrl& destination) {
                        // Currency stays ahead of Account: the types are neither sorted nor
                        // merged, and the token comes before them.
                        return s.retrieveEntityStatusForTypes({QStringLiteral("Currency"), QStringLiteral("Account")}, QStringLiteral("d1"),
                                                              requestTestToken, destination, nullptr);
                    },
                    "GET",
                    "/sync/documents/d1/entities/status?token=+/+/Pg==&type=Currency&type=Account",
                    {}},
        RequestCase{"statusWithoutToken",
                    [](ORVCSyncServiceSession& s, const QUrl& destination) {
                        // Without a token the whole query item goes, not just its value; there is
                        // no empty "token=".
                        return s.retrieveEntityStatusForTypes({QStringLiteral("Account")}, QStringLiteral("d1"), std::nullopt, destination,
                                                              nullptr);
                    },
                    "GET",
                    "/sync/documents/d1/entities/status?type=Account",
                    {}},
        RequestCase{"allEntities",
                    [](ORVCSyncServiceSession& s, const QUrl& destination) {
                        return s.retrieveEntitiesForDocumentID(QStringLiteral("d1"), {QStringLiteral("notes")}, destination, nullptr);
                    },
                    "GET",
                    "/sync/documents/d1/entities?exclude-property=notes",
                    {}},
        RequestCase{"batch",
                    [](ORVCSyncServiceSession& s, const QUrl& destination) {
                        // The entity has data, a state and an extra value, but the expected body
                        // names just its id and type: asking for entities does not upload their
                        // local contents.
                        const auto entity =
                            std::make_shared<ORVCSyncServiceEntity>(QStringLiteral("e1"), QStringLiteral("Account"), QByteArray("old"), 2);
                        entity->data().insert(QStringLiteral("entityData"), QStringLiteral("x"));
                        // Here the token goes into the body, while the status request puts it into
                        // the query.
                        return s.retrieveEntities({entity}, QStringLiteral("d1"), {}, requestTestToken, destination, nullptr);
                    },
                    "POST", "/sync/documents/d1/entities", R"({"syncToken":"+/+/Pg==","entities":[{"id":"e1","type":"Account"}]})"},
        RequestCase{"batchEmpty",
                    [](ORVCSyncServiceSession& s, const QUrl& destination) {
                        // With neither entities nor a token both members are left out, and what
                        // remains is "{}" rather than an empty body.
                        return s.retrieveEntities({}, QStringLiteral("d1"), {}, std::nullopt, destination, nullptr);
                    },
                    "POST", "/sync/documents/d1/entities", "{}"},
        RequestCase{"push",
                    [](ORVCSyncServiceSession& s, const QUrl&) {
                        // A push carries the token twice, in the query and in the body. The empty
                        // update list gives no "update" member, "A" is sent as "QQ==", and the
                        // deletion has id and type only.
                        return s.updateEntitiesForDocumentID(QStringLiteral("d1"), requestTestToken, {requestTestInfo("a", "A")}, {},
                                                             {requestTestInfo("r", nullptr)}, nullptr);
                    },
                    "POST", "/sync/documents/d1/entities/entity?token=+/+/Pg==",
                    R"({"syncToken":"+/+/Pg==","create":[{"id":"a","type":"Account","data":"QQ=="}],
                        "delete":[{"id":"r","type":"Account"}]})"},
        RequestCase{"pushWithoutToken",
                    [](ORVCSyncServiceSession& s, const QUrl&) {
                        // Without a token it disappears from query and body alike, and of the
                        // three lists only the filled one is written.
                        return s.updateEntitiesForDocumentID(QStringLiteral("d1"), std::nullopt, {}, {requestTestInfo("u", "U")}, {},
                                                             nullptr);
                    },
                    "POST", "/sync/documents/d1/entities/entity", R"({"update":[{"id":"u","type":"Account","data":"VQ=="}]})"},
        RequestCase{"purge",
                    [](ORVCSyncServiceSession& s, const QUrl&) { return s.purgeEntitiesForDocumentID(QStringLiteral("d1"), nullptr); },
                    "DELETE",
                    "/sync/documents/d1/entities",
                    {}}));

TEST_F(SyncSessionScriptedTest, RequestsNeverUseCachesAndCarryTheClient)
{
    // The application version belongs to the whole process. It is set only while the request is
    // built and reset before the first ASSERT, so a failing check cannot leave it behind for later
    // tests.
    QCoreApplication::setApplicationVersion(QStringLiteral("7.1"));
    // Builds the request without sending it, so the headers and policy can be read from the object
    // itself.
    const auto request = m_session->requestWithPath(QStringLiteral("documents"), {});
    QCoreApplication::setApplicationVersion(QString());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->cachePolicy, orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(request->timeoutInterval, 60.0);
    // The header value is itself a JSON object.
    const QVariantMap client = syncSessionJSONObjectOf(request->valueForHTTPHeaderField("ORV-Client"));
    EXPECT_EQ(client.value(QStringLiteral("version")).toString(), QStringLiteral("7.1"));
    EXPECT_FALSE(client.value(QStringLiteral("id")).toString().isEmpty());
    const auto withoutVersion = m_session->requestWithPath(QStringLiteral("documents"), {});
    EXPECT_TRUE(withoutVersion->valueForHTTPHeaderField("ORV-Client").isNull()) << "no version, no header";
}

TEST_F(SyncSessionScriptedTest, UnsafeDocumentIdentifiersAreRefusedBeforeSending)
{
    // Slashes and dot segments could lead the path to another resource: ".." below
    // "/sync/documents/" resolves to "/sync/". An empty identifier would name no document.
    // Escaping is not enough for these, unlike the '?' and '#' of the "document" request row, so
    // they are refused outright.
    for (const QString& identifier : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("x/../y"), QStringLiteral("."),
                                      QStringLiteral(""), QStringLiteral("bell\a"), QStringLiteral("new\nline"), QStringLiteral("..%2F")}) {
        orv::Error error;
        bool called = false;
        const auto task = m_session->removeDocumentForID(
            identifier, [&](const orv::Error&) { called = true; }, &error);
        // The refusal is reported at the call, by a null task and the error argument. The
        // completion must stay uncalled, or a caller handling both would see the failure twice.
        EXPECT_FALSE(task) << identifier.toStdString();
        EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 8)) << identifier.toStdString();
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The document ID is not valid."));
        EXPECT_FALSE(called);
    }
    // Checked after the loop: none of the identifiers caused a request.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SyncSessionScriptedTest, PlainHttpBaseURLIsRefused)
{
    FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    const auto session = std::make_shared<ORVCSyncServiceSession>(plain.url(QStringLiteral("/sync/")));
    session->setUserID(syncSessionUser);
    orv::Error error;
    // As with bad identifiers, the refusal comes from the call itself; no task is made, so the
    // token has not left in clear text.
    EXPECT_FALSE(session->retrieveDocumentsForTypes({ORVCSyncServiceCoffraDocumentType}, nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1022));
    EXPECT_TRUE(plain.requests().isEmpty());
    // TearDown knows only the fixture's own session, so this one is invalidated here while its
    // server still exists.
    session->invalidateSessionCancelingTasks(true);
}

TEST_F(SyncSessionScriptedTest, InvalidatedSessionMakesNoTasks)
{
    m_session->invalidateSessionCancelingTasks(true);
    orv::Error error;
    // After invalidation a call fails at once with the cancellation error, instead of returning a
    // task that could never finish.
    EXPECT_FALSE(m_session->purgeEntitiesForDocumentID(QStringLiteral("d1"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
}

// ---------------------------------------------------------------------------------------------
// Entity-list files.

class SyncSessionEntityListTest : public testing::Test {
protected:
    // Writes each text to a file of its own (list0.json, list1.json and so on), so several lists
    // in one test do not overwrite each other. The local QFile closes on return, which puts the
    // contents in place before the caller reads them.
    QUrl write(const QByteArray& contents)
    {
        const QString path = m_folder.filePath(QStringLiteral("list%1.json").arg(m_count++));
        QFile file(path);
        // EXPECT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return QUrl::fromLocalFile(path);
    }
    QTemporaryDir m_folder;
    int m_count = 0;
};

TEST_F(SyncSessionEntityListTest, ReadsEntitiesAndTheToken)
{
    // The 7 is no object and is passed over without an error. Entity "c" is there to show that it
    // is not reached once "b" has asked to stop.
    const QUrl file = write(R"({"syncToken":"+/+/Pg==","entities":[{"id":"a","type":"Currency","currentState":"ADDED"},
                               7, {"id":"b","type":"Account","data":"QQ=="}, {"id":"c","type":"Account"}]})");
    QStringList seen;
    std::optional<QByteArray> token;
    orv::Error error;
    // Stopping early still counts as success, so true means that the file was readable, not that
    // each entity was visited.
    EXPECT_TRUE(
        ORVCSyncServiceSession::enumerateEntitiesAtURL(file, &token, &error, [&](const ORVCSyncServiceEntityRef& entity, bool& stop) {
            seen.append(entity->entityID());
            // The flag takes effect after the current entity, so "b" itself is still in the list.
            stop = entity->entityID() == QLatin1String("b");
        }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("a"), QStringLiteral("b")})) << "stops when asked";
    // The token comes back as raw bytes, decoded from its Base64 text.
    EXPECT_EQ(token, requestTestToken);
    EXPECT_TRUE(error.isNull());
}

TEST_F(SyncSessionEntityListTest, ArraysAreReadAndNonJSONIsNot)
{
    int calls = 0;
    const auto count = [&](const ORVCSyncServiceEntityRef&, bool&) { ++calls; };
    // Starts with a value so that the checks below prove the token is cleared when the file has
    // none.
    std::optional<QByteArray> token = QByteArray("stale");
    orv::Error error;
    // A bare array is accepted as a list, though it has no place for a token.
    EXPECT_TRUE(ORVCSyncServiceSession::enumerateEntitiesAtURL(write("[]"), &token, &error, count));
    EXPECT_FALSE(token.has_value());
    EXPECT_TRUE(error.isNull());
    // Members of the wrong type count as absent: a numeric token gives none and an object in place
    // of the list gives no entities, yet the read succeeds.
    EXPECT_TRUE(ORVCSyncServiceSession::enumerateEntitiesAtURL(write(R"({"syncToken":5,"entities":{}})"), &token, &error, count));
    EXPECT_FALSE(token.has_value());

    EXPECT_FALSE(ORVCSyncServiceSession::enumerateEntitiesAtURL(write("<html>"), &token, &error, count));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 3840));
    EXPECT_EQ(calls, 0);
}

TEST_F(SyncSessionEntityListTest, ListsAreReadElementByElementAsTheWholeDocumentWouldBe)
{
    // ids holds what must be visited, in order; token is compared only for rows that can be read.
    struct Case {
        const char* name;
        QByteArray contents;
        bool read;
        QStringList ids;
        std::optional<QByteArray> token;
    };
    const QString accented = QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    // The failing rows keep an important promise: nothing is visited unless the whole file is well
    // formed. In "a malformed member after the list" the entity "a" is fine and comes first, but
    // the bad token behind it means that not even "a" is reported. A caller that applies entities
    // as they arrive is thus never left with half a list. The bracket row shows that "}]" inside a
    // string does not end an element.
    const QList<Case> cases = {
        {"spaced and the token last",
         " {\n \"entities\" : [ {\"id\":\"a\",\"type\":\"T\"} ,\n{\"id\":\"b\",\"type\":\"T\"} ] , \"syncToken\" : \"+/+/Pg==\" }\n",
         true,
         {QStringLiteral("a"), QStringLiteral("b")},
         requestTestToken},
        {"brackets and quotes inside strings and nested values",
         R"({"entities":[{"id":"a}]\"[{","type":"T","note":"x\\"},{"id":"b","type":"T","more":{"k":[1,{"z":"]"}]}}]})",
         true,
         {QStringLiteral("a}]\"[{"), QStringLiteral("b")},
         std::nullopt},
        {"escapes", R"({"entities":[{"id":"\u00e9t\u00e9","type":"T"}]})", true, {accented}, std::nullopt},
        {"elements that are no objects are passed over",
         R"({"entities":[1,"x",null,{"id":"a","type":"T"},[2,{}]],"syncToken":null})",
         true,
         {QStringLiteral("a")},
         std::nullopt},
        {"an empty list", R"({"syncToken":"+/+/Pg==","entities":[ ]})", true, {}, requestTestToken},
        {"an empty object", "{}", true, {}, std::nullopt},
        {"a malformed element: nothing is visited", R"({"entities":[{"id":"a","type":"T"},{"id":"b",}]})", false, {}, std::nullopt},
        {"a malformed scalar element", R"({"entities":[{"id":"a","type":"T"},tru]})", false, {}, std::nullopt},
        {"a malformed member after the list", R"({"entities":[{"id":"a","type":"T"}],"syncToken":+})", false, {}, std::nullopt},
        {"text after the object", R"({"entities":[{"id":"a","type":"T"}]} x)", false, {}, std::nullopt},
        {"an unclosed list", R"({"entities":[{"id":"a","type":"T"})", false, {}, std::nullopt},
        {"an unclosed string", R"({"entities":[{"id":"a,"type":"T"}]})", false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        QStringList seen;
        // Preset, so that a readable row without a token also proves the old value is cleared.
        std::optional<QByteArray> token = QByteArray("stale");
        orv::Error error;
        const bool read = ORVCSyncServiceSession::enumerateEntitiesAtURL(
            write(c.contents), &token, &error, [&](const ORVCSyncServiceEntityRef& entity, bool&) { seen.append(entity->entityID()); });
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(seen, c.ids) << c.name;
        if (c.read) {
            EXPECT_EQ(token, c.token) << c.name;
            EXPECT_TRUE(error.isNull()) << c.name;
        } else {
            EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 3840)) << c.name;
        }
    }
}

TEST_F(SyncSessionEntityListTest, OversizedFilesAreRefusedUnread)
{
    const QUrl file = write("{}");
    QFile resized(file.toLocalFile());
    // One byte over the limit.
    ASSERT_TRUE(resized.resize(ORVCSyncServiceEntityListSizeLimit + 1)); // sparse: costs no disk
    orv::Error error;
    // Neither the token pointer nor the visitor is needed, because the file is refused before
    // there is anything to report. Only the presence of an error is checked, not its domain or
    // code.
    EXPECT_FALSE(ORVCSyncServiceSession::enumerateEntitiesAtURL(file, nullptr, &error, nullptr));
    EXPECT_FALSE(error.isNull());
}

// ---------------------------------------------------------------------------------------------
// Against the fake sync service.

class SyncSessionServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser(syncSessionUser);
    }
    // Keeps a second reference to each session, so TearDown can invalidate it even if a failed
    // ASSERT ends the test early. The session starts without a user token; tests set one or let
    // the delegate supply it.
    std::shared_ptr<ORVCSyncServiceSession> makeSession(std::shared_ptr<ORVCSyncServiceSessionDelegate> delegate)
    {
        auto session = std::make_shared<ORVCSyncServiceSession>(m_service.baseURL(), std::move(delegate));
        m_sessions.append(session);
        return session;
    }
    void TearDown() override
    {
        // as_const keeps the loop from detaching Qt's implicitly shared list, which would copy it.
        for (const auto& session : std::as_const(m_sessions))
            session->invalidateSessionCancelingTasks(true);
    }

    // Declared first and so destroyed last, after the list of sessions that talk to it.
    FakeSyncService m_service;
    QList<std::shared_ptr<ORVCSyncServiceSession>> m_sessions;
    QTemporaryDir m_folder;
};

TEST_F(SyncSessionServiceTest, FirstRequestGoesWithoutTokenAndLaterOnesCarryTheLearnedOne)
{
    // Holds a single token: a second refusal would get a null reply and fail the test.
    const auto delegate = std::make_shared<ScriptedSyncDelegate>(QStringList{syncSessionUser});
    const auto session = makeSession(delegate);
    EXPECT_TRUE(session->userID().isNull());
    // The first round takes two requests, one refused without a token and one repeated with the
    // delegate's token. The second round uses the learned token at once, which makes three in all.
    for (int i = 0; i < 2; ++i) {
        orv::Error error;
        runSyncTask(
            session->retrieveDocumentsForTypes({ORVCSyncServiceCoffraDocumentType}, [&](const auto& documents, const orv::Error& failure) {
                error = failure;
                EXPECT_TRUE(documents.has_value());
            }));
        EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    const QList<FakeRequest> requests = m_service.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].header("ORV-Authorization").isNull());
    EXPECT_EQ(requests[1].header("ORV-Authorization"), syncSessionUser.toUtf8());
    EXPECT_EQ(requests[2].header("ORV-Authorization"), syncSessionUser.toUtf8());
    EXPECT_EQ(session->userID(), syncSessionUser);
    // One question for both rounds, asked with a failure count of 1.
    EXPECT_EQ(delegate->failuresAsked(), QList<quint64>({1}));
}

struct RetryCase {
    const char* label;
    // Negative means no limit; 0 means that the delegate is not asked at all.
    qint64 maxFailures;
    int wrongTokens; // tokens the delegate hands out before giving up
    qsizetype sent; // requests that reach the service
    // The failure counts passed to the delegate, in order; they start at 1.
    QList<quint64> asked;
};

void PrintTo(const RetryCase& row, std::ostream* out)
{
    *out << row.label;
}

class SyncSessionRetryTest : public SyncSessionServiceTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(SyncSessionRetryTest, RefusalsAskTheDelegateWithinTheLimit)
{
    QStringList tokens;
    for (int i = 0; i < GetParam().wrongTokens; ++i)
        tokens.append(QStringLiteral("wrong-%1").arg(i));
    const auto delegate = std::make_shared<ScriptedSyncDelegate>(tokens);
    const auto session = makeSession(delegate);
    // Set before the first request, since the limit applies from the first refusal.
    session->setMaxFailures(GetParam().maxFailures);
    orv::Error error;
    // Not null to begin with, so the check for null below also proves that the completion ran and
    // replaced it.
    ORVCSyncServiceDocumentRef document = std::make_shared<ORVCSyncServiceDocument>();
    runSyncTask(
        session->retrieveDocumentForID(QStringLiteral("doc-1"), [&](const ORVCSyncServiceDocumentRef& found, const orv::Error& failure) {
            document = found;
            error = failure;
        }));
    EXPECT_EQ(m_service.requests().size(), GetParam().sent);
    EXPECT_EQ(delegate->failuresAsked(), GetParam().asked);
    EXPECT_FALSE(document);
    // Giving up reports the refusal as a plain HTTP failure with status 401, not as one of the
    // service's credentials codes.
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1011)) << error.debugDescription().toStdString();
    EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 401);
}

// With a limit of 6, refusals 1 to 5 each ask and get another wrong token, and the sixth ends the
// task unasked: 6 sent, 5 asked. Without a limit the 8 wrong tokens are used up and the ninth
// question gets a null reply: 9 sent, 9 asked. With no tokens the first question already gets
// null. With limit 0 the first refusal is final.
INSTANTIATE_TEST_SUITE_P(Limits, SyncSessionRetryTest,
                         testing::Values(RetryCase{"default6", 6, 100, 6, {1, 2, 3, 4, 5}},
                                         RetryCase{"noLimit", -1, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, RetryCase{"nilReply", 6, 0, 1, {1}},
                                         RetryCase{"zero", 0, 100, 1, {}}));

TEST_F(SyncSessionServiceTest, WithoutADelegateARefusalEndsAtOnce)
{
    const auto session = makeSession(nullptr);
    session->setUserID(QStringLiteral("unknown"));
    orv::Error error;
    runSyncTask(session->removeDocumentForID(QStringLiteral("doc-1"), [&](const orv::Error& failure) { error = failure; }));
    // With nobody to ask for another token, the refused request is not repeated.
    EXPECT_EQ(m_service.requests().size(), 1);
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1011));
}

TEST_F(SyncSessionServiceTest, ServiceFailuresReachTheCompletion)
{
    const auto session = makeSession(nullptr);
    session->setUserID(syncSessionUser);
    // Writes the outcome through the pointer on each run, null included, so the last step can show
    // success in a variable that held errors before.
    const auto listDocuments = [&](orv::Error* error) {
        runSyncTask(session->retrieveDocumentsForTypes({}, [=](const auto&, const orv::Error& failure) { *error = failure; }));
    };
    orv::Error error;
    m_service.failNextRequests(1, FakeSyncService::Failure::ServerError);
    listDocuments(&error);
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1011));
    EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 500);

    // The service records requests for the whole test, so the submission is counted as a
    // difference from here.
    const qsizetype before = m_service.requests().size();
    m_service.failNextRequests(1, FakeSyncService::Failure::DropConnection);
    // Starts non-null, so that the check below shows the completion handed over null.
    ORVCSyncServiceDocumentRef made = std::make_shared<ORVCSyncServiceDocument>();
    runSyncTask(session->submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, ORVCSyncServiceDocumentInfo(),
                                              [&](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) {
                                                  made = document;
                                                  error = failure;
                                              }));
    EXPECT_FALSE(made);
    EXPECT_EQ(error.domain(), orv::NSURLErrorDomain);
    EXPECT_NE(error.code(), -1011) << "a transport error, not an answer";
    // Creating a document is not repeatable: a silent second POST could leave two documents if the
    // first had got through.
    EXPECT_EQ(m_service.requests().size() - before, 1) << "sent once, not again behind the caller's back";
    EXPECT_TRUE(m_service.documentIDs(syncSessionUser).isEmpty());

    // Valid JSON of the wrong shape; the list call reports the same error 1 as the "array" row
    // does for the service info.
    m_service.answerJSONArrayOnce();
    listDocuments(&error);
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 1));

    // "; charset=..." after the media type must not make the answer count as something other than
    // JSON.
    m_service.setContentTypeWithCharset(true);
    listDocuments(&error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
}

TEST_F(SyncSessionServiceTest, ACancelledTaskEndsWithTheCancellationError)
{
    const auto session = makeSession(nullptr);
    session->setUserID(syncSessionUser);
    m_service.failNextRequests(1, FakeSyncService::Failure::Delay, 600000); // never within the test
    orv::Error error;
    // The task is kept and run by hand, because the cancellation has to fall between resume and
    // wait, which runSyncTask does not allow.
    const auto task = session->purgeEntitiesForDocumentID(
        QStringLiteral("doc-1"), [&](const std::optional<QByteArray>&, const orv::Error& failure) { error = failure; });
    ASSERT_TRUE(task);
    task->resume();
    // Waits until the request has reached the server, so that a task in flight is cancelled and
    // not one that has yet to send.
    ASSERT_TRUE(m_service.server().waitForRequests(1));
    task->cancel();
    // A cancelled task still runs its completion, and the error is complete only after this wait.
    task->waitUntilFinished();
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
}

// One conversation with the service: documents, pushes, changes since a token, a stale token,
// a replayed push, a purge.
TEST_F(SyncSessionServiceTest, ServiceContractConversation)
{
    // The steps below build on each other: each relies on the documents, entities and tokens the
    // earlier ones left, so their order cannot be changed. Without a delegate, the user token must
    // be set up front.
    const auto session = makeSession(nullptr);
    session->setUserID(syncSessionUser);

    ORVCSyncServiceDocumentRef document;
    orv::Error error;
    ORVCSyncServiceDocumentInfo info;
    info.setName(QStringLiteral("Household"));
    info.setKeyData(QByteArray(58, '\x01'));
    runSyncTask(session->submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, info,
                                              [&](const ORVCSyncServiceDocumentRef& made, const orv::Error& failure) {
                                                  document = made;
                                                  error = failure;
                                              }));
    // ASSERT, because the document is dereferenced next and its ID is used by the rest of the
    // test.
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    const QString documentID = document->documentID();
    EXPECT_FALSE(documentID.isEmpty());
    EXPECT_EQ(document->name(), QStringLiteral("Household"));
    EXPECT_EQ(document->keyData(), QByteArray(58, '\x01'));
    EXPECT_TRUE(document->creationDate().has_value());

    std::optional<QList<ORVCSyncServiceDocumentRef>> listed;
    runSyncTask(session->retrieveDocumentsForTypes({ORVCSyncServiceCoffraDocumentType},
                                                   [&](const auto& documents, const orv::Error&) { listed = documents; }));
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->first()->documentID(), documentID);

    // Push with the current token of an empty document.
    const auto push = [&](const std::optional<QByteArray>& token, const QList<ORVCSyncServiceEntityInfoRef>& added,
                          const QList<ORVCSyncServiceEntityInfoRef>& removed, std::optional<QByteArray>* newToken, orv::Error* failure) {
        runSyncTask(session->updateEntitiesForDocumentID(
            documentID, token, added, {}, removed, [=](const auto&, const std::optional<QByteArray>& answered, const orv::Error& result) {
                *newToken = answered;
                *failure = result;
            }));
    };
    const auto info1 = requestTestInfo("acct-1", "first");
    const auto currency = std::make_shared<ORVCSyncServiceEntityInfo>();
    currency->setEntityID(QStringLiteral("cur-1"));
    currency->setEntityType(QStringLiteral("Currency"));
    currency->setEntityData(QByteArray("euro"));
    std::optional<QByteArray> token1;
    // This has to equal the new document's current token, because the service refuses a push made
    // with any other.
    push(FakeSyncService::tokenFor(1, 0), {info1, currency}, {}, &token1, &error);
    ASSERT_TRUE(token1.has_value()) << error.debugDescription().toStdString();
    EXPECT_EQ(m_service.entityData(syncSessionUser, documentID, QStringLiteral("Account"), QStringLiteral("acct-1")), QByteArray("first"));

    // Another change, then the catalogue since the first token.
    std::optional<QByteArray> token2;
    // After this push token1 is one step behind, which the catalogue request and the stale push
    // below both depend on.
    push(token1, {requestTestInfo("acct-2", "second")}, {}, &token2, &error);
    ASSERT_TRUE(token2.has_value());
    const QUrl catalogueFile = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("change.cat")));
    std::optional<QUrl> saved;
    // "acct-1" and "cur-1" were already there when token1 was issued, so "acct-2" is the only
    // change since.
    runSyncTask(session->retrieveEntityStatusForTypes({QStringLiteral("Account"), QStringLiteral("Currency")}, documentID, token1,
                                                      catalogueFile, [&](const std::optional<QUrl>& file, const orv::Error& failure) {
                                                          saved = file;
                                                          error = failure;
                                                      }));
    ASSERT_TRUE(saved.has_value()) << error.debugDescription().toStdString();
    QStringList changed;
    std::optional<QByteArray> catalogueToken;
    ASSERT_TRUE(
        ORVCSyncServiceSession::enumerateEntitiesAtURL(*saved, &catalogueToken, &error, [&](const ORVCSyncServiceEntityRef& entity, bool&) {
            changed.append(entity->entityID());
            EXPECT_EQ(entity->currentState(), ORVCSyncServiceEntityStateAdded);
        }));
    EXPECT_EQ(changed, QStringList{QStringLiteral("acct-2")});
    // The catalogue carries the token of the state it describes, the same one the last push
    // returned, so a client can go on from it.
    EXPECT_EQ(catalogueToken, token2);

    // Without a token: every live entity, in the order of their changes.
    runSyncTask(session->retrieveEntityStatusForTypes({}, documentID, std::nullopt, catalogueFile,
                                                      [&](const std::optional<QUrl>& file, const orv::Error&) { saved = file; }));
    // The visitor below appends, so the names from the first catalogue must go.
    changed.clear();
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(ORVCSyncServiceSession::enumerateEntitiesAtURL(
        *saved, nullptr, &error, [&](const ORVCSyncServiceEntityRef& entity, bool&) { changed.append(entity->entityID()); }));
    EXPECT_EQ(changed, QStringList({QStringLiteral("acct-1"), QStringLiteral("cur-1"), QStringLiteral("acct-2")}));

    // The batch fetch returns the asked entities with their data.
    const QUrl batchFile = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("batch.json")));
    // The entity asked for has no data of its own, so the "euro" read below can only come from the
    // service.
    const auto asked = std::make_shared<ORVCSyncServiceEntity>(QStringLiteral("cur-1"), QStringLiteral("Currency"), std::nullopt,
                                                               ORVCSyncServiceEntityStateAdded);
    runSyncTask(session->retrieveEntities({asked}, documentID, {}, token2, batchFile,
                                          [&](const std::optional<QUrl>& file, const orv::Error&) { saved = file; }));
    ASSERT_TRUE(saved.has_value());
    QList<QByteArray> data;
    ASSERT_TRUE(ORVCSyncServiceSession::enumerateEntitiesAtURL(
        *saved, nullptr, &error, [&](const ORVCSyncServiceEntityRef& entity, bool&) { data.append(entity->entityData().value()); }));
    EXPECT_EQ(data, QList<QByteArray>{QByteArray("euro")});

    // A stale token is refused with code 3 and changes nothing.
    std::optional<QByteArray> refused;
    // token1 was accepted for the second push, but token2 has replaced it since.
    push(token1, {requestTestInfo("acct-3", "late")}, {}, &refused, &error);
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 3));
    EXPECT_FALSE(refused.has_value());
    EXPECT_FALSE(m_service.entityData(syncSessionUser, documentID, QStringLiteral("Account"), QStringLiteral("acct-3")));

    // A push whose answer is lost, sent again: the replay is harmless.
    std::optional<QByteArray> lost;
    m_service.dropAnswerOfNextRequest();
    push(token2, {requestTestInfo("acct-1", "rewritten")}, {requestTestInfo("acct-2", nullptr)}, &lost, &error);
    EXPECT_FALSE(lost.has_value());
    EXPECT_FALSE(error.isNull());
    // The service may have carried out the push although its answer never arrived, so token2 may
    // no longer be current. The replay takes the token from the service instead.
    const QByteArray afterLoss = m_service.currentToken(syncSessionUser, documentID);
    std::optional<QByteArray> replayed;
    // Same contents again: writing a value that may already be there and deleting an entity that
    // may already be gone must both succeed.
    push(afterLoss, {requestTestInfo("acct-1", "rewritten")}, {requestTestInfo("acct-2", nullptr)}, &replayed, &error);
    ASSERT_TRUE(replayed.has_value()) << error.debugDescription().toStdString();
    EXPECT_EQ(m_service.entityData(syncSessionUser, documentID, QStringLiteral("Account"), QStringLiteral("acct-1")),
              QByteArray("rewritten"));
    EXPECT_FALSE(m_service.entityData(syncSessionUser, documentID, QStringLiteral("Account"), QStringLiteral("acct-2")));

    // Purge: a new epoch; the old token gets 409, which is error 10.
    std::optional<QByteArray> purged;
    runSyncTask(session->purgeEntitiesForDocumentID(documentID, [&](const std::optional<QByteArray>& token, const orv::Error& failure) {
        purged = token;
        error = failure;
    }));
    ASSERT_TRUE(purged.has_value()) << error.debugDescription().toStdString();
    // If the token stayed the same, a client could not tell that its entities had been purged.
    EXPECT_NE(purged, *replayed);
    runSyncTask(session->retrieveEntityStatusForTypes({}, documentID, replayed, catalogueFile,
                                                      [&](const std::optional<QUrl>& file, const orv::Error& failure) {
                                                          saved = file;
                                                          error = failure;
                                                      }));
    // Still held the batch file's URL from before, so being empty shows that the completion
    // reported no file.
    EXPECT_FALSE(saved.has_value());
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 10));

    // Rename, then remove the document.
    ORVCSyncServiceDocumentInfo rename;
    rename.setName(QStringLiteral("Renamed"));
    runSyncTask(session->updateDocumentForID(documentID, rename,
                                             [&](const ORVCSyncServiceDocumentRef& updated, const orv::Error&) { document = updated; }));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->name(), QStringLiteral("Renamed"));
    // The rename sent no key data, and the stored key survives it unchanged.
    EXPECT_EQ(document->keyData(), QByteArray(58, '\x01'));
    runSyncTask(session->removeDocumentForID(documentID, [&](const orv::Error& failure) { error = failure; }));
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(m_service.documentIDs(syncSessionUser).isEmpty());
    // The removed document is unknown from now on and is reported with code 8, the one used for an
    // invalid document ID.
    runSyncTask(session->retrieveDocumentForID(documentID, [&](const ORVCSyncServiceDocumentRef& found, const orv::Error& failure) {
        document = found;
        error = failure;
    }));
    EXPECT_FALSE(document);
    EXPECT_TRUE(error.is(ORVCSyncServiceErrorDomain, 8));
}

TEST_F(SyncSessionServiceTest, LoggingOnlyWithTheSettingAndWithoutSecrets)
{
    // Checked before the setting is written, so it shows the state without one.
    EXPECT_FALSE(makeSession(nullptr)->logging());

    const QString logPath = m_folder.filePath(QStringLiteral("sync.log"));
    orv::UserDefaults::standard().setObject(logPath, ORVCSyncSessionLoggingFilePathDefault);
    const auto session = makeSession(nullptr);
    // Removed as soon as the session exists, so sessions made later do not log. That logging() is
    // still true afterwards shows that the setting is read when a session is made.
    orv::UserDefaults::standard().removeObjectForKey(ORVCSyncSessionLoggingFilePathDefault);
    EXPECT_TRUE(session->logging());
    // The mask picks out the read bits for group and others, and neither may be set on the log
    // file.
    EXPECT_EQ(QFile(logPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    session->setUserID(syncSessionUser);
    // Gives the log a recognisable 500. Finding it below proves that the exchange was logged,
    // without which the two checks for absent secrets would pass on an empty file.
    m_service.failNextRequests(1, FakeSyncService::Failure::ServerError);
    ORVCSyncServiceDocumentInfo info;
    info.setKeyData(QByteArray("secret key record"));
    runSyncTask(session->submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, info, nullptr));
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    EXPECT_TRUE(written.contains("500")) << written.toStdString();
    EXPECT_FALSE(written.contains(syncSessionUser.toUtf8()));
    // Searches for the Base64 form, because that is how key data appears in a request body.
    EXPECT_FALSE(written.contains(QByteArray("secret key record").toBase64()));
}

} // namespace
