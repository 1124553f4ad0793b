/*
 * Answers sync requests from an in-memory store of users, documents and entities, and lets a test
 * script failures and change or read the same store directly. A request enters at handle(), which
 * takes at most one queued hook, checks the service token, and passes down through route() and
 * documentRoute() to catalogue() or update(). The store, the hooks and the counters are shared
 * between the test and the server's handler under one mutex, which handle() holds for the whole
 * request. Each entity change takes the next sequence number of its document, and tokens,
 * catalogues and stale-push checks all compare against that number and the epoch.
 */
#include "support/FakeSyncService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QtEndian>

namespace orvtest {

namespace {

// Leading bytes of a token: tokenFor() writes them and fakeSyncParseToken() refuses bytes that
// don't start with them. The offsets in both functions assume a length of two.
const QByteArray fakeSyncTokenMagic = QByteArray::fromHex("fbef");

struct FakeSyncToken {
    quint32 epoch = 0;
    quint64 sequence = 0;
};

// Reverses tokenFor(). The length must be exactly 14: 2 leading bytes, 4 of epoch at offset 2 and
// 8 of sequence at offset 6, both big-endian. The size test comes first and keeps the two reads in
// bounds.
std::optional<FakeSyncToken> fakeSyncParseToken(const QByteArray& bytes)
{
    if (bytes.size() != 14 || !bytes.startsWith(fakeSyncTokenMagic))
        return std::nullopt;
    FakeSyncToken token;
    token.epoch = qFromBigEndian<quint32>(bytes.constData() + 2);
    token.sequence = qFromBigEndian<quint64>(bytes.constData() + 6);
    return token;
}

// Strict decoding: a character outside the standard Base64 alphabet gives nothing instead of being
// skipped. Empty text is valid and gives empty bytes, so callers that need a real token must still
// check the content.
std::optional<QByteArray> fakeSyncBase64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QString fakeSyncNow()
{
    // The offset can be a fixed text because the time is already UTC. serviceDate() builds the
    // same form for a given moment, so change both together.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QStringLiteral("+0000");
}

QVariantMap fakeSyncCode(qint64 code, const QString& reason = QString())
{
    QVariantMap answer{{QStringLiteral("code"), code}};
    if (!reason.isEmpty())
        answer.insert(QStringLiteral("reason"), reason);
    return answer;
}

} // namespace

FakeSyncService::FakeSyncService() = default;
FakeSyncService::~FakeSyncService()
{
    // Stopped while the mutex, users and hooks still exist. m_server is declared before them and
    // so is destroyed after them, and its handler uses them through the captured this.
    m_server.stop();
}

bool FakeSyncService::start()
{
    FakeHttpServer::trustTestAuthority();
    // Installed before the server starts listening, so that the first request already finds it.
    m_server.setFallbackHandler([this](const FakeRequest& request) { return handle(request); });
    return m_server.startTls();
}

QUrl FakeSyncService::baseURL() const
{
    return m_server.url(QStringLiteral("/sync/"));
}

// Adding a token a second time replaces its user with an empty one, documents included.
void FakeSyncService::addUser(const QString& serviceToken)
{
    QMutexLocker locker(&m_mutex);
    m_users.insert(serviceToken, User());
}

// Queues one hook per request. All kinds share one queue in call order: failNextRequests(2,
// ServerError) followed by answerStaleTokenOnce() gives two 500 answers, then one code 3. A count
// of zero or less queues nothing.
void FakeSyncService::failNextRequests(int count, Failure failure, int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    for (int i = 0; i < count; ++i)
        m_hooks.append(Hook{Hook::Fail, failure, milliseconds});
}

// Waits its turn behind hooks already queued, and applies to whatever request takes it, not just a
// push.
void FakeSyncService::dropAnswerOfNextRequest()
{
    QMutexLocker locker(&m_mutex);
    m_hooks.append(Hook{Hook::DropAnswer});
}

void FakeSyncService::answerStaleTokenOnce()
{
    QMutexLocker locker(&m_mutex);
    m_hooks.append(Hook{Hook::Stale});
}

void FakeSyncService::answerJSONArrayOnce()
{
    QMutexLocker locker(&m_mutex);
    m_hooks.append(Hook{Hook::JSONArray});
}

void FakeSyncService::setContentTypeWithCharset(bool withCharset)
{
    QMutexLocker locker(&m_mutex);
    m_charset = withCharset;
}

QString FakeSyncService::serviceDate(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QStringLiteral("+0000");
}

// Given members win over the defaults, except "id", which is overwritten. A service token not
// added before becomes a known user here, through operator[].
QString FakeSyncService::addDocument(const QString& serviceToken, const QVariantMap& members)
{
    QMutexLocker locker(&m_mutex);
    Document document;
    document.members = members;
    if (!document.members.contains(QStringLiteral("type")))
        document.members.insert(QStringLiteral("type"), QStringLiteral("com.orvworks.Coffra.coffrapkg"));
    for (const QString& date : {QStringLiteral("creationDate"), QStringLiteral("modificationDate")})
        if (!document.members.contains(date))
            document.members.insert(date, fakeSyncNow());
    const QString identifier = QStringLiteral("doc-%1").arg(m_nextDocument++);
    document.members.insert(QStringLiteral("id"), identifier);
    m_users[serviceToken].documents.insert(identifier, document);
    return identifier;
}

// Creates the user, the document (without members) or the entity when missing. On a new document,
// a first put gives ADDED with sequence 1 and a second MODIFIED with sequence 2; a put after a
// removal gives ADDED again.
void FakeSyncService::putEntity(const QString& serviceToken, const QString& documentID, const QString& type, const QString& entityID,
                                const QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    Document& document = m_users[serviceToken].documents[documentID];
    Entity& entity = document.entities[{type, entityID}];
    const bool live = !entity.state.isEmpty() && entity.state != QLatin1String("REMOVED");
    entity.state = live ? QStringLiteral("MODIFIED") : QStringLiteral("ADDED");
    // Kept as Base64 text, the form in which update() stores pushed data, so that listings and
    // entityData() treat both alike.
    entity.data = data.toBase64();
    entity.sequence = ++document.sequence;
}

// Reads with value(), which yields an empty default for an unknown user or document and, unlike
// operator[], adds nothing to the store.
QVariantMap FakeSyncService::documentMembers(const QString& serviceToken, const QString& documentID) const
{
    QMutexLocker locker(&m_mutex);
    return m_users.value(serviceToken).documents.value(documentID).members;
}

QStringList FakeSyncService::documentIDs(const QString& serviceToken) const
{
    QMutexLocker locker(&m_mutex);
    return m_users.value(serviceToken).documents.keys();
}

std::optional<QByteArray> FakeSyncService::entityData(const QString& serviceToken, const QString& documentID, const QString& type,
                                                      const QString& entityID) const
{
    QMutexLocker locker(&m_mutex);
    // A named copy: value() returns a temporary, and the iterator found below must not outlive its
    // map.
    const Document document = m_users.value(serviceToken).documents.value(documentID);
    const auto found = document.entities.constFind({type, entityID});
    if (found == document.entities.cend() || found->state == QLatin1String("REMOVED"))
        return std::nullopt;
    return fakeSyncBase64(QString::fromLatin1(found->data));
}

// For an unknown document this is the token of a default one: epoch 1, sequence 0.
QByteArray FakeSyncService::currentToken(const QString& serviceToken, const QString& documentID) const
{
    QMutexLocker locker(&m_mutex);
    const Document document = m_users.value(serviceToken).documents.value(documentID);
    return tokenFor(document.epoch, document.sequence);
}

// Epoch 1 and sequence 5 give the two leading bytes, then 00 00 00 01, then 00 00 00 00 00 00 00
// 05. The arguments' types set how many bytes are written, so they must stay 32 and 64 bits wide.
QByteArray FakeSyncService::tokenFor(quint32 epoch, quint64 sequence)
{
    QByteArray token = fakeSyncTokenMagic;
    token.resize(14);
    qToBigEndian(epoch, token.data() + 2);
    qToBigEndian(sequence, token.data() + 6);
    return token;
}

FakeResponse FakeSyncService::json(int status, const QVariant& body) const
{
    FakeResponse response = FakeResponse::withStatus(status, QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
    response.header("Content-Type", m_charset ? "application/json; charset=utf-8" : "application/json");
    return response;
}

// Sets the count rather than adding to it, so zero cancels. It is separate from the hook queue,
// and requests other than pushes leave it alone.
void FakeSyncService::dropAnswersOfNextPushes(int count)
{
    QMutexLocker locker(&m_mutex);
    m_droppedPushAnswers = count;
}

void FakeSyncService::setPushObserver(std::function<void()> observer)
{
    QMutexLocker locker(&m_mutex);
    m_pushObserver = std::move(observer);
}

void FakeSyncService::relistEveryEntityInNextCatalogues(int count)
{
    QMutexLocker locker(&m_mutex);
    m_relistedCatalogues = count;
}

// Holds the mutex until the response is built, so requests are applied one at a time. The methods
// called from here rely on that lock and must not take it again: QMutex is not recursive.
FakeResponse FakeSyncService::handle(const FakeRequest& request)
{
    QMutexLocker locker(&m_mutex);
    std::optional<Hook> hook;
    if (!m_hooks.isEmpty())
        hook = m_hooks.takeFirst();
    // These two failures return before routing, so the request changes nothing in the store. A
    // Delay passes on and is routed normally; only its answer is held back at the end.
    if (hook && hook->kind == Hook::Fail && hook->failure != Failure::Delay) {
        if (hook->failure == Failure::DropConnection) {
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        return FakeResponse::withStatus(500, "<html><body><h1>Internal Server Error</h1></body></html>")
            .header("Content-Type", "text/html");
    }
    // Comes before the service token check, so even a request with an unknown token gets status
    // 200 here.
    if (hook && hook->kind == Hook::Stale)
        return json(200, fakeSyncCode(3));
    if (hook && hook->kind == Hook::JSONArray)
        return json(200, QVariantList{1, 2});

    // Paths below "/sync/", each segment percent-decoded on its own.
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    if (!path.startsWith("/sync"))
        return json(404, fakeSyncCode(6, QStringLiteral("unknown path")));
    // Splitting before decoding keeps an encoded slash inside its segment. Empty segments are
    // dropped, so a trailing slash makes no difference: "/sync/documents/doc-1/entities/status"
    // gives "documents", "doc-1", "entities", "status".
    QStringList segments;
    for (const QByteArray& segment : path.mid(5).split('/'))
        if (!segment.isEmpty())
            segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));

    FakeResponse response;
    const QByteArray authorization = request.header("ORV-Authorization");
    if (authorization.isNull())
        response = json(401, fakeSyncCode(4));
    else if (!m_users.contains(QString::fromUtf8(authorization)))
        response = json(401, fakeSyncCode(5));
    else
        response = route(m_users[QString::fromUtf8(authorization)], request, segments);

    // Tested after routing, so the push has already had its effect on the store. This branch comes
    // before the hook's: a hook taken by the same request is used up without its own effect, a
    // delay included.
    if (m_droppedPushAnswers > 0 && request.method == "POST" && path.endsWith("/entities/entity")) {
        --m_droppedPushAnswers;
        response = FakeResponse();
        response.dropConnection = true;
    } else if (hook && hook->kind == Hook::DropAnswer) {
        response = FakeResponse();
        response.dropConnection = true;
    } else if (hook && hook->kind == Hook::Fail) {
        response.delayedBy(hook->milliseconds);
    }
    return response;
}

// The user reference points into m_users and stays valid because the lock is held throughout. Code
// 6 means an unknown path, code 8 an unknown document.
FakeResponse FakeSyncService::route(User& user, const FakeRequest& request, const QStringList& segments)
{
    if (segments.isEmpty())
        return json(200, QVariantMap{{QStringLiteral("service"), QStringLiteral("sync")}, {QStringLiteral("code"), 0}});
    if (segments.first() != QLatin1String("documents"))
        return json(404, fakeSyncCode(6));
    if (segments.size() == 1 && request.method == "GET") {
        const QStringList types = request.query.allQueryItemValues(QStringLiteral("document-type"), QUrl::FullyDecoded);
        QVariantList documents;
        // Documents come in the text order of their identifiers, not in order of creation:
        // "doc-10" precedes "doc-2".
        for (const Document& document : std::as_const(user.documents))
            if (types.isEmpty() || types.contains(document.members.value(QStringLiteral("type")).toString()))
                documents.append(document.members);
        return json(200, QVariantMap{{QStringLiteral("documents"), documents}});
    }
    // Matched before the lookup by identifier, so "document" is not taken for a document's ID. A
    // body that isn't a JSON object parses as empty, has no type and gets code 7.
    if (segments.size() == 2 && segments[1] == QLatin1String("document") && request.method == "POST") {
        const QVariantMap body = QJsonDocument::fromJson(request.body).object().toVariantMap();
        if (body.value(QStringLiteral("type")).toString().isEmpty())
            return json(400, fakeSyncCode(7));
        Document document;
        document.members = body;
        const QString identifier = QStringLiteral("doc-%1").arg(m_nextDocument++);
        // Set after the body is copied, so an id or dates sent by the client are replaced.
        document.members.insert(QStringLiteral("id"), identifier);
        document.members.insert(QStringLiteral("creationDate"), fakeSyncNow());
        document.members.insert(QStringLiteral("modificationDate"), fakeSyncNow());
        user.documents.insert(identifier, document);
        return json(200, document.members);
    }
    // A lone "documents" with a method other than GET has no identifier to look up; it takes end()
    // and gets the same 404 as an unknown one.
    const auto found = segments.size() >= 2 ? user.documents.find(segments[1]) : user.documents.end();
    if (found == user.documents.end())
        return json(404, fakeSyncCode(8));
    if (segments.size() == 2 && request.method == "DELETE") {
        user.documents.erase(found);
        return json(200, fakeSyncCode(0));
    }
    return documentRoute(*found, request, segments.mid(2));
}

// Dispatches on what follows the identifier: "documents/doc-1/entities/status" arrives as
// "entities/status", and an empty place is the document itself.
FakeResponse FakeSyncService::documentRoute(Document& document, const FakeRequest& request, const QStringList& below)
{
    const QString place = below.join(QLatin1Char('/'));
    if (place.isEmpty() && request.method == "GET")
        return json(200, document.members);
    if (place.isEmpty() && request.method == "PUT") {
        const QVariantMap body = QJsonDocument::fromJson(request.body).object().toVariantMap();
        // Only these two members can be changed; others in the body are ignored, and one left out
        // keeps its value. The modification date moves in either case, while entity pushes don't
        // touch it.
        for (const QString& key : {QStringLiteral("name"), QStringLiteral("keyData")})
            if (body.contains(key))
                document.members.insert(key, body.value(key));
        document.members.insert(QStringLiteral("modificationDate"), fakeSyncNow());
        return json(200, document.members);
    }
    if (place == QLatin1String("entities/status") && request.method == "GET")
        return catalogue(document, request);
    if (place == QLatin1String("entities/entity") && request.method == "POST")
        return update(document, request);
    if (place == QLatin1String("entities") && request.method == "DELETE") {
        document.entities.clear();
        // The new epoch is what outdates old tokens, since the sequence starts again: after (1, 7)
        // comes (2, 0). A catalogue then refuses the old token with 409, and a push with it gets
        // code 3.
        ++document.epoch;
        document.sequence = 0;
        return json(200, QVariantMap{{QStringLiteral("syncToken"), QString::fromLatin1(tokenFor(document.epoch, 0).toBase64())}});
    }
    if (place == QLatin1String("entities") && (request.method == "GET" || request.method == "POST")) {
        // GET: every live entity; POST: the asked ones.
        QList<QPair<QString, QString>> keys;
        if (request.method == "POST") {
            const QJsonArray asked = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("entities")).toArray();
            for (const QJsonValue entry : asked)
                keys.append({entry[QStringLiteral("type")].toString(), entry[QStringLiteral("id")].toString()});
        } else {
            keys = document.entities.keys();
        }
        QVariantList entities;
        for (const auto& key : std::as_const(keys)) {
            // Asked keys the document has never held are left out of the answer without an error.
            const auto entity = document.entities.constFind(key);
            if (entity == document.entities.cend())
                continue;
            // An asked entity that was removed is answered with its state and no data, so that a
            // client applying the catalogue learns of the removal; the full list skips it.
            if (entity->state == QLatin1String("REMOVED")) {
                if (request.method == "POST")
                    entities.append(QVariantMap{{QStringLiteral("id"), key.second},
                                                {QStringLiteral("type"), key.first},
                                                {QStringLiteral("currentState"), entity->state}});
                continue;
            }
            entities.append(QVariantMap{{QStringLiteral("id"), key.second},
                                        {QStringLiteral("type"), key.first},
                                        {QStringLiteral("data"), QString::fromLatin1(entity->data)},
                                        {QStringLiteral("currentState"), entity->state}});
        }
        return json(
            200,
            QVariantMap{{QStringLiteral("entities"), entities},
                        {QStringLiteral("syncToken"), QString::fromLatin1(tokenFor(document.epoch, document.sequence).toBase64())}});
    }
    return json(404, fakeSyncCode(6));
}

// For a document at epoch 2, sequence 5: token (1, 9) gets 409, tokens (2, 6) and (3, 0) get 400,
// and (2, 3) lists the entities last changed at 4 or 5.
FakeResponse FakeSyncService::catalogue(Document& document, const FakeRequest& request)
{
    const QString tokenText = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    std::optional<FakeSyncToken> token;
    if (!tokenText.isEmpty()) {
        const std::optional<QByteArray> bytes = fakeSyncBase64(tokenText);
        token = bytes ? fakeSyncParseToken(*bytes) : std::nullopt;
        if (!token || token->epoch > document.epoch || (token->epoch == document.epoch && token->sequence > document.sequence))
            return json(400, fakeSyncCode(6, QStringLiteral("unknown token")));
        if (token->epoch < document.epoch)
            return json(409, fakeSyncCode(10));
    }
    const QStringList types = request.query.allQueryItemValues(QStringLiteral("type"), QUrl::FullyDecoded);
    // Only a catalogue asked with a token uses up the count. Sequence 0 lies below every stored
    // entity, because the first change of a document is numbered 1.
    if (token && m_relistedCatalogues > 0) {
        --m_relistedCatalogues;
        token->sequence = 0; // every entity, removed ones included, comes again
    }
    // Changed entities in the order of their last change, types interleaved as it happened.
    QMap<quint64, QVariantMap> changes;
    for (auto it = document.entities.cbegin(); it != document.entities.cend(); ++it) {
        if (!types.isEmpty() && !types.contains(it.key().first))
            continue;
        // With a token, removals newer than it are listed so that the client can follow them.
        // Without one, the client starts from nothing and removed entities are left out.
        if (token ? it->sequence <= token->sequence : it->state == QLatin1String("REMOVED"))
            continue;
        // No two entities of a document share a sequence, so none overwrites another here. With A
        // added at 1, B added at 2 and A modified at 3, the list is B, then A once as MODIFIED.
        changes.insert(it->sequence,
                       QVariantMap{{QStringLiteral("id"), it.key().second},
                                   {QStringLiteral("type"), it.key().first},
                                   {QStringLiteral("currentState"), it->state}});
    }
    QVariantList entities;
    for (const QVariantMap& change : std::as_const(changes))
        entities.append(change);
    // The token stands for the whole document, even when a type filter has narrowed the list.
    return json(200,
                QVariantMap{{QStringLiteral("entities"), entities},
                            {QStringLiteral("syncToken"), QString::fromLatin1(tokenFor(document.epoch, document.sequence).toBase64())}});
}

FakeResponse FakeSyncService::update(Document& document, const FakeRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QString tokenText = body.value(QStringLiteral("syncToken")).toString();
    if (tokenText.isEmpty())
        tokenText = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    // Undecodable text yields no value, which differs from any token, so it gets code 3 just as a
    // missing or outdated token does. Nothing has been applied at this point.
    if (fakeSyncBase64(tokenText) != tokenFor(document.epoch, document.sequence))
        return json(200, fakeSyncCode(3));

    QVariantList changed;
    // Applies one group of the body; an absent group reads as an empty array. With the document at
    // sequence 4, one create, one update and one effective delete take 5, 6 and 7, and the
    // answer's token names 7.
    const auto apply = [&](const QString& group, bool removing) {
        for (const QJsonValue entry : body.value(group).toArray()) {
            const QPair<QString, QString> key{entry[QStringLiteral("type")].toString(), entry[QStringLiteral("id")].toString()};
            auto existing = document.entities.find(key);
            // Such a delete uses no sequence number and does not appear in the answer.
            if (removing && (existing == document.entities.end() || existing->state == QLatin1String("REMOVED")))
                continue; // deleting what is not there succeeds
            // Starts from the existing entity, so a removed one keeps its last data. Readers must
            // therefore test the state, not whether data is present.
            Entity entity = existing == document.entities.end() ? Entity() : *existing;
            const bool live = existing != document.entities.end() && existing->state != QLatin1String("REMOVED");
            entity.state = removing ? QStringLiteral("REMOVED") : live ? QStringLiteral("MODIFIED") : QStringLiteral("ADDED");
            if (!removing) {
                // Converted in place, the text would keep its two bytes a character: the copy the
                // service holds of every record is kept at its own size.
                entity.data = entry[QStringLiteral("data")].toString().toLatin1();
                entity.data.squeeze();
            }
            entity.sequence = ++document.sequence;
            document.entities.insert(key, entity);
            changed.append(QVariantMap{
                {QStringLiteral("id"), key.second}, {QStringLiteral("type"), key.first}, {QStringLiteral("currentState"), entity.state}});
        }
    };
    // Deletes run last, so an entity both created and deleted in one push ends as REMOVED.
    apply(QStringLiteral("create"), false);
    apply(QStringLiteral("update"), false);
    apply(QStringLiteral("delete"), true);
    // Runs with m_mutex held, so the observer must not call methods of this class that lock it, or
    // it would wait forever. A push refused with code 3 does not reach it.
    if (m_pushObserver)
        m_pushObserver();
    return json(200,
                QVariantMap{{QStringLiteral("entities"), changed},
                            {QStringLiteral("syncToken"), QString::fromLatin1(tokenFor(document.epoch, document.sequence).toBase64())}});
}

} // namespace orvtest
