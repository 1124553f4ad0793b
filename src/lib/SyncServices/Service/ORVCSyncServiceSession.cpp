/*
 * Turns calls to the sync service into HTTP tasks and their answers into typed values. A call
 * builds its request with requestWithPath or documentRequest, adds method and body, and wraps its
 * completion in a closure; makeTask joins them. When the task ends, objectForTaskResponse reduces
 * the answer to a dictionary, a file URL or an error, which the closure shapes for the caller.
 * Downloaded entity lists are read afterwards with enumerateEntitiesAtURL. The service URL and the
 * user token are shared state behind m_stateLock, and a token supplied after a failed
 * authentication replaces the stored one.
 */
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceClientIdentity.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>

#include <cstring>

namespace {

// Written in lower case because syncSessionMediaType lowers what it is compared with.
const QByteArray syncSessionJSONMediaType = "application/json";

// The Base64 text of a token; its "+", "/" and "=" stay as they are in a query.
QString syncSessionTokenText(const QByteArray& token)
{
    return QString::fromLatin1(token.toBase64());
}

// A token member of an answer: Base64 text decoded, anything else none.
std::optional<QByteArray> syncSessionTokenFromMember(const QVariant& member)
{
    if (member.typeId() != QMetaType::QString)
        return std::nullopt;
    // One illegal character makes the whole token count as absent, so a damaged token is not
    // passed on in a shortened form.
    const auto decoded = QByteArray::fromBase64Encoding(member.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// Marks a value as a Base64 token, written into the query without escaping its own characters.
struct SyncSessionQueryToken {
    QString text;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, before the type is first
// put into a QVariant. That is why the unnamed namespace is closed here and opened again.
Q_DECLARE_METATYPE(SyncSessionQueryToken)

namespace {

QByteArray syncSessionQueryEncoded(const QVariant& value)
{
    // Only a value of the marker type keeps "+", "/" and "=". The bytes FB FF give the token
    // "+/8=", which goes out unchanged, while an ordinary text "+/8=" becomes "%2B%2F8%3D".
    if (value.canConvert<SyncSessionQueryToken>() && value.typeId() == qMetaTypeId<SyncSessionQueryToken>())
        return QUrl::toPercentEncoding(value.value<SyncSessionQueryToken>().text, "+/=");
    return QUrl::toPercentEncoding(value.toString());
}

// Keys in ascending order, one pair per element of a list; every character outside the
// unreserved set is percent-encoded except in Base64 tokens.
QString syncSessionQueryString(const QVariantMap& parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const QByteArray key = QUrl::toPercentEncoding(it.key());
        // Brings a single value, a string list and a variant list to one form. {"b": ["x", "y"],
        // "a": "1 2"} gives "a=1%202&b=x&b=y", and an empty list adds no pair.
        const QVariantList values = it.value().typeId() == QMetaType::QVariantList ? it.value().toList()
            : it.value().typeId() == QMetaType::QStringList                        ? QVariant(it.value().toStringList()).toList()
                                                                                   : QVariantList{it.value()};
        for (const QVariant& value : values)
            pairs.append(QString::fromLatin1(key + '=' + syncSessionQueryEncoded(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

QVariant syncSessionTokenParameter(const QByteArray& token)
{
    return QVariant::fromValue(SyncSessionQueryToken{syncSessionTokenText(token)});
}

// True for an identifier that is safe as one path segment.
bool syncSessionIsSafeDocumentID(const QString& documentID)
{
    // Percent-encoding leaves dots alone, so a dot segment would still act as a path step after
    // encoding. The test is wider than that and refuses "a..b" as well.
    if (documentID.isEmpty() || documentID == QLatin1String(".") || documentID.contains(QLatin1String(".."))
        || documentID.contains(QLatin1Char('/')) || documentID.contains(QLatin1Char('\\')))
        return false;
    // Control characters and invisible format characters, such as the zero-width joiner, are
    // refused because they would make two different identifiers look alike.
    for (const QChar c : documentID)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

// The media type of a Content-Type value, without parameters, in lower case.
QByteArray syncSessionMediaType(const QByteArray& contentType)
{
    // "Application/JSON; charset=utf-8" gives "application/json"; a value without a semicolon is
    // used whole.
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

orv::Error syncSessionBadServerResponseError(int statusCode)
{
    // The status is kept as a number under "statusCode", beside the readable text, so a caller can
    // still tell one HTTP failure from another.
    return orv::Error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                      {{QStringLiteral("statusCode"), statusCode},
                       {orv::NSLocalizedDescriptionKey, orv::URLResponse::localizedStringForStatusCode(statusCode)}});
}

// Reads a file whole when it is not larger than the limit.
std::optional<QByteArray> syncSessionReadFile(const QString& path, orv::Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        orv::setError(
            error, orv::Error::make(orv::NSCocoaErrorDomain, 260, QStringLiteral("The file couldn’t be opened because it doesn’t exist.")));
        return std::nullopt;
    }
    // The size is tested before reading, so a file over the limit is not loaded into memory. A
    // file of exactly the limit is still read.
    if (file.size() > ORVCSyncServiceEntityListSizeLimit) {
        orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, 256, QStringLiteral("The file is too large to be read.")));
        return std::nullopt;
    }
    return file.readAll();
}

// ---- Lists of entities read element by element ----
// A change catalogue lists every entity of a document; parsed as one JSON document it weighed
// about three times its text (45 MB for 100,000 entries). A list is therefore read as the spans
// of its top-level members and of the elements of its "entities" array, each element parsed on
// its own when it is visited. Any other shape, and anything malformed, is left to the parse of
// the whole document, which answers as it always did.

struct SyncSessionSpan {
    // A half-open range of byte offsets: end is one past the last byte. The offsets mean something
    // only for the text they were taken from, which must stay unchanged while they are used.
    qsizetype begin = 0;
    qsizetype end = 0;
};

qsizetype syncSessionSkipSpace(const QByteArray& text, qsizetype at)
{
    // These four characters are the whitespace JSON allows. The result equals the text's size when
    // nothing else follows, so callers test the bound before they index.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

// One past the closing quote of the string opening at `at`; -1 when it never closes.
qsizetype syncSessionStringEnd(const QByteArray& text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        // Steps over the character after a backslash, so an escaped quote does not end the string:
        // in "a\"b" the scan stops at the last quote.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return -1;
}

// One past the value starting at `at`: strings and brackets matched (what is inside is checked
// when the value is parsed), anything else up to the next delimiter; -1 when nothing matches.
qsizetype syncSessionValueEnd(const QByteArray& text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    if (text[at] == '"')
        return syncSessionStringEnd(text, at);
    if (text[at] == '{' || text[at] == '[') {
        // Both kinds of bracket share one counter, so a mixed pair such as [1} is matched here and
        // refused later by the parse of the span.
        qsizetype depth = 0;
        for (qsizetype i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                // Strings are jumped over whole, so a bracket inside one, as in {"a":"}"}, does
                // not change the depth.
                i = syncSessionStringEnd(text, i);
                if (i < 0)
                    return -1;
                // The string's end is one past its quote and the loop adds one again; without the
                // step back the character right after the string would be missed.
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return -1;
    }
    qsizetype i = at;
    while (i < text.size() && text[i] != '\0' && !std::strchr(",}] \t\r\n", text[i]))
        ++i;
    // An empty value is refused, which catches the doubled comma in [1,,2] and the trailing one in
    // [1,].
    return i > at ? i : -1;
}

// The value of the span parsed on its own; nothing when it is not exactly one JSON value.
std::optional<QJsonValue> syncSessionParseSpan(const QByteArray& text, SyncSessionSpan span)
{
    // QJsonDocument has long accepted only an array or object at the top, so the value is put in
    // brackets to let a bare string or number through. The result must then be an array of exactly
    // one element.
    QByteArray wrapped;
    wrapped.reserve(span.end - span.begin + 2);
    wrapped.append('[').append(text.constData() + span.begin, span.end - span.begin).append(']');
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

// The object an element's span holds, parsed in place; nothing for anything but an object.
std::optional<QJsonObject> syncSessionParseObjectSpan(const QByteArray& text, SyncSessionSpan span)
{
    // Reads the first byte without a bounds test, so the span must not be empty;
    // syncSessionValueEnd returns no empty spans.
    if (text[span.begin] != '{')
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.constData() + span.begin, span.end - span.begin), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The elements of the array opening at `at`; one past its end, or nothing when it is malformed.
std::optional<qsizetype> syncSessionArrayElements(const QByteArray& text, qsizetype at, QList<SyncSessionSpan>* elements)
{
    // The empty array is settled before the loop, because syncSessionValueEnd finds no value at
    // "]". For [{}, 7] starting at 0 the spans are 1 to 3 and 5 to 6, and the result is 7.
    qsizetype i = syncSessionSkipSpace(text, at + 1);
    if (i < text.size() && text[i] == ']')
        return i + 1;
    while (true) {
        const qsizetype end = syncSessionValueEnd(text, i);
        if (end < 0)
            return std::nullopt;
        elements->append({i, end});
        i = syncSessionSkipSpace(text, end);
        // Only a comma or the closing bracket may follow an element; two values with just a space
        // between them make the array malformed.
        if (i >= text.size() || (text[i] != ']' && text[i] != ','))
            return std::nullopt;
        if (text[i] == ']')
            return i + 1;
        i = syncSessionSkipSpace(text, i + 1);
    }
}

// The token is kept as the JSON value it was, of whatever type, and decoded by the caller.
// hasEntityArray stays false when "entities" is missing or is not an array.
struct SyncSessionEntityList {
    std::optional<QJsonValue> token;
    bool hasEntityArray = false;
    QList<SyncSessionSpan> entities;
};

// One member of the list's object, from its key at `at`; one past its value, or nothing.
std::optional<qsizetype> syncSessionReadMember(const QByteArray& text, qsizetype at, QSet<QString>& keys, SyncSessionEntityList& list)
{
    // A key must start with a quote, so the trailing comma in {"a":1,} ends here too. The key is
    // parsed before it is compared, which resolves escapes in it.
    const qsizetype keyEnd = at < text.size() && text[at] == '"' ? syncSessionStringEnd(text, at) : -1;
    const auto key = keyEnd < 0 ? std::nullopt : syncSessionParseSpan(text, {at, keyEnd});
    // A repeated key is left to the whole parse, which decides which one counts.
    if (!key || !key->isString() || keys.contains(key->toString()))
        return std::nullopt;
    keys.insert(key->toString());
    qsizetype i = syncSessionSkipSpace(text, keyEnd);
    if (i >= text.size() || text[i] != ':')
        return std::nullopt;
    i = syncSessionSkipSpace(text, i + 1);
    // Only an array is split into spans. An "entities" member of another type is parsed like any
    // other value and leaves the list without entities.
    if (key->toString() == QLatin1String("entities") && i < text.size() && text[i] == '[') {
        list.hasEntityArray = true;
        return syncSessionArrayElements(text, i, &list.entities);
    }
    // Members that are not used are parsed as well, so a bad value anywhere sends the file to the
    // whole parse and its error.
    const qsizetype end = syncSessionValueEnd(text, i);
    const auto value = end < 0 ? std::nullopt : syncSessionParseSpan(text, {i, end});
    if (!value)
        return std::nullopt;
    if (key->toString() == QLatin1String("syncToken"))
        list.token = *value;
    return end;
}

// The list's members and the spans of its entities, every element checked before any is
// visited (as the whole parse refuses a list with one bad element); nothing for another shape.
std::optional<SyncSessionEntityList> syncSessionReadEntityList(const QByteArray& text)
{
    // After the loop, or at once for {}, i stands on the closing brace. A text that ends too early
    // enters the loop and is refused by syncSessionReadMember.
    qsizetype i = syncSessionSkipSpace(text, 0);
    if (i >= text.size() || text[i] != '{')
        return std::nullopt;
    SyncSessionEntityList list;
    QSet<QString> keys;
    i = syncSessionSkipSpace(text, i + 1);
    if (i >= text.size() || text[i] != '}') {
        while (true) {
            const auto end = syncSessionReadMember(text, i, keys, list);
            if (!end)
                return std::nullopt;
            i = syncSessionSkipSpace(text, *end);
            if (i >= text.size() || (text[i] != '}' && text[i] != ','))
                return std::nullopt;
            if (text[i] == '}')
                break;
            i = syncSessionSkipSpace(text, i + 1);
        }
    }
    // Only whitespace may follow the closing brace.
    if (syncSessionSkipSpace(text, i + 1) != text.size())
        return std::nullopt;
    // These results are thrown away and each object is parsed again when it is visited. That costs
    // time but keeps no more than one parsed entity here, and it means a visitor has seen nothing
    // when a later element proves to be bad.
    for (const SyncSessionSpan& span : std::as_const(list.entities))
        if (!(text[span.begin] == '{' ? syncSessionParseObjectSpan(text, span).has_value() : syncSessionParseSpan(text, span).has_value()))
            return std::nullopt;
    return list;
}

orv::Error syncSessionJSONReadError(const QJsonParseError& parseError)
{
    return orv::Error::make(
        orv::NSCocoaErrorDomain, 3840,
        QStringLiteral("The data couldn’t be read because it isn’t in the correct format. (%1)").arg(parseError.errorString()));
}

// The service's status of a decoded object: its "code" (0 when absent or no number) and "reason".
orv::Error syncSessionServiceError(const QVariantMap& object)
{
    const QVariant code = object.value(QStringLiteral("code"));
    bool isNumber = false;
    const qint64 value = code.toLongLong(&isNumber);
    // Texts and booleans are excluded by type because Qt converts them to numbers too. {"code": 5,
    // "reason": "x"} gives error 5 described as "x", while {"code": "5"} counts as code 0, which
    // is no error.
    const bool numeric = isNumber && code.typeId() != QMetaType::QString && code.typeId() != QMetaType::Bool;
    const QVariant reason = object.value(QStringLiteral("reason"));
    return orvcErrorForSyncServiceStatusCode(numeric ? value : 0, reason.typeId() == QMetaType::QString ? reason.toString() : QString());
}

QVariantList syncSessionObjectList(const QList<ORVCSyncServiceEntityInfoRef>& infos)
{
    QVariantList list;
    for (const auto& info : infos)
        list.append(info->data());
    return list;
}

} // namespace

void ORVCSyncServiceSessionDelegate::syncSessionDidFailAuthentication(ORVCSyncServiceSession&, quint64, TokenReply reply)
{
    // A null token is the answer for "none"; task() below turns it into an empty reply. An
    // override has to call reply as well, since the session passes nothing on until it does.
    reply(QString());
}

void ORVCSyncServiceSessionDelegate::session(ORVFURLSession&, quint64, AuthenticationReply authentication)
{
    authentication(std::nullopt);
}

ORVCSyncServiceSession::ORVCSyncServiceSession(QUrl url, std::shared_ptr<ORVCSyncServiceSessionDelegate> delegate,
                                               std::shared_ptr<orv::OperationQueue> delegateQueue)
    : ORVFURLSession(Configuration::Default, std::move(delegate), std::move(delegateQueue)), m_url(std::move(url))
{
    // Logging is switched on by a path in the user defaults, which is read once per session, here.
    // A later change affects only sessions made after it.
    QString logFile = orv::UserDefaults::standard().stringForKey(ORVCSyncSessionLoggingFilePathDefault);
    if (logFile.isEmpty())
        return;
    // Only a leading "~" on its own or before a slash is expanded: "~/sync.log" becomes the home
    // path followed by "/sync.log", and "~name/sync.log" stays as it is.
    if (logFile == QLatin1String("~") || logFile.startsWith(QLatin1String("~/")))
        logFile.replace(0, 1, QDir::homePath());
    // Made private before the first line goes in.
    QFile file(logFile);
    // Append creates a missing file and keeps the lines of an existing one. This has to come
    // before setLogging below.
    if (file.open(QIODevice::Append))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setLogPath(QUrl::fromLocalFile(logFile));
    setLogging(true);
}

QUrl ORVCSyncServiceSession::url() const
{
    // The same lock guards m_url and m_userID, because delegate replies can set the token while
    // other threads build requests. The value is copied out, so the caller holds no lock
    // afterwards.
    QMutexLocker locker(&m_stateLock);
    return m_url;
}

void ORVCSyncServiceSession::setUrl(const QUrl& url)
{
    QMutexLocker locker(&m_stateLock);
    m_url = url;
}

QString ORVCSyncServiceSession::userID() const
{
    QMutexLocker locker(&m_stateLock);
    return m_userID;
}

void ORVCSyncServiceSession::setUserID(const QString& userID)
{
    QMutexLocker locker(&m_stateLock);
    m_userID = userID;
}

QByteArray ORVCSyncServiceSession::clientID()
{
    return ORVC_serviceClientIdentity();
}

std::optional<orv::URLRequest> ORVCSyncServiceSession::requestWithPath(const QString& path, const QVariantMap& parameters,
                                                                       orv::Error* error) const
{
    // One copy serves both the check and the request, so a setUrl from another thread cannot swap
    // in an address that was not checked.
    const QUrl base = url();
    // Tested before the request exists, so the user token is not put on a request to an address
    // this check refuses.
    if (!ORVC_isSecureServiceURL(base)) {
        orv::setError(error, ORVC_insecureServiceURLError(base));
        return std::nullopt;
    }
    QUrl target = path.isEmpty() ? base : ORVC_serviceURLByAppendingPath(base, path);
    // The query is already percent-encoded here, so it is set in strict mode, which takes it as it
    // stands. Without parameters the target's query is left alone.
    const QString query = syncSessionQueryString(parameters);
    if (!query.isEmpty())
        target.setQuery(query, QUrl::StrictMode);
    orv::URLRequest request(target);
    // A null identity or token leaves its header out; an empty one that is not null would still be
    // sent.
    if (const QByteArray client = clientID(); !client.isNull())
        request.setValue(client, ORVCServiceClientHeaderField);
    if (const QString token = userID(); !token.isNull())
        request.setValue(token.toUtf8(), "ORV-Authorization");
    // Sync needs the server's present state, so an answer in the local cache must not be used. The
    // timeout is in seconds.
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = 60.0;
    return request;
}

std::optional<orv::URLRequest> ORVCSyncServiceSession::documentRequest(const QString& documentID, const QString& below,
                                                                       const QVariantMap& parameters, orv::Error* error) const
{
    // Refused before any request is built; the caller gets the error at once and no task.
    if (!syncSessionIsSafeDocumentID(documentID)) {
        orv::setError(error, orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusInvalidDocumentID));
        return std::nullopt;
    }
    // The ID is encoded as one segment, so "a b" with "entities" below it gives
    // "documents/a%20b/entities". The part below is not encoded and must already be a valid path.
    QString path = QStringLiteral("documents/") + QString::fromLatin1(QUrl::toPercentEncoding(documentID));
    if (!below.isEmpty())
        path += QLatin1Char('/') + below;
    return requestWithPath(path, parameters, error);
}

void ORVCSyncServiceSession::task(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication)
{
    const auto syncDelegate = std::dynamic_pointer_cast<ORVCSyncServiceSessionDelegate>(delegate());
    // A negative limit means no limit. With a limit of 3, failure counts 0 to 2 still ask the
    // delegate and a count of 3 gives up; a limit of 0 does not ask at all.
    const qint64 limit = maxFailures();
    const quint64 failures = task->failures();
    if (!syncDelegate || (limit >= 0 && failures >= quint64(limit))) {
        didFailAuthentication(std::nullopt);
        return;
    }
    // The closures hold the session and the task, so both live until the delegate has replied,
    // even if everyone else has let go of them. shared_from_this requires that the session is
    // owned by a shared_ptr.
    const auto self = std::static_pointer_cast<ORVCSyncServiceSession>(shared_from_this());
    // The delegate is called on its own queue rather than on the thread that reported the failure,
    // and it may reply later.
    delegateQueue()->addOperationWithBlock([self, syncDelegate, task, failures, reply = std::move(didFailAuthentication)]() {
        syncDelegate->syncSessionDidFailAuthentication(*self, failures, [self, task, reply](const QString& token) {
            if (token.isNull()) {
                reply(std::nullopt);
                return;
            }
            // Starts from a copy of the task's request, so the address, method and body stay the
            // same and only the token changes.
            orv::URLRequest request = task->request();
            request.setValue(token.toUtf8(), "ORV-Authorization");
            // Stored before the reply, so requests built from now on carry the new token and do
            // not fail on the old one.
            self->setUserID(token);
            reply(request);
        });
    });
}

QVariant ORVCSyncServiceSession::objectForTaskResponse(const ORVFURLSessionTask& task, orv::Error* error)
{
    const std::optional<orv::URLResponse> response = task.response();
    // Without an HTTP response there is nothing to judge, so the result is empty and *error is
    // left as it was.
    if (!response || !response->isHTTPResponse())
        return QVariant();
    orv::Error failure;
    if (response->statusCode >= 400)
        failure = syncSessionBadServerResponseError(response->statusCode);
    const bool labelledJSON = syncSessionMediaType(response->valueForHTTPHeaderField("Content-Type")) == syncSessionJSONMediaType;
    // Captures failure by reference, so it sees the value at the moment it is called. Once a
    // failure is set, the result is dropped and the caller gets the error alone.
    const auto finish = [&](const QVariant& result) {
        orv::setError(error, failure);
        return failure ? QVariant() : result;
    };

    const QVariant result = task.result();
    QByteArray body;
    // A URL is a download already written to a file; bytes are an answer held in memory. Anything
    // else carries no content and leaves only the HTTP status to report.
    if (result.typeId() == QMetaType::QUrl) {
        const QString path = result.toUrl().toLocalFile();
        if (!labelledJSON) {
            // A successful answer that is no JSON (a sign-in page between us and the service).
            if (!failure && QFileInfo(path).size() > 0)
                failure = orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusMalformedAnswer);
            return finish(QVariant());
        }
        // The file is handed over unread, whatever its size; enumerateEntitiesAtURL parses it
        // later and reports malformed content then.
        if (!failure)
            return result;
        // An error answer in a download: read for the service's error, and leave no file behind.
        std::optional<QByteArray> contents = syncSessionReadFile(path, nullptr);
        // Removed before the contents are checked, so the file also goes when it could not be read
        // or was over the limit. The HTTP error is then the one reported.
        QFile::remove(path);
        if (!contents)
            return finish(QVariant());
        body = *contents;
    } else if (result.typeId() == QMetaType::QByteArray) {
        body = result.toByteArray();
        if (!labelledJSON) {
            // An empty body is accepted here, since a successful answer may have nothing to say;
            // the result is then empty without an error.
            if (!failure && !body.isEmpty())
                failure = orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusMalformedAnswer);
            return finish(QVariant());
        }
    } else {
        return finish(QVariant());
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QVariantMap object = document.object().toVariantMap();
        // The service's own code replaces the HTTP error because it says more: status 401 with
        // {"code": 5} becomes the error that orvcIsORVCSyncServiceCredentialsError recognises. A
        // code also fails an answer with status 200. With code 0, an HTTP error stays.
        if (const orv::Error serviceError = syncSessionServiceError(object))
            failure = serviceError;
        return finish(object);
    }
    // An earlier HTTP error is kept, as it explains more than the bad body. An array at the top
    // counts as malformed, and so does an empty body labelled as JSON.
    if (!failure)
        failure = orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusMalformedAnswer);
    return finish(QVariant());
}

bool ORVCSyncServiceSession::enumerateEntitiesAtURL(const QUrl& file, std::optional<QByteArray>* token, orv::Error* error,
                                                    const EntityVisitor& visitor)
{
    // Cleared first, so after a failure the caller does not find a token from an earlier read.
    if (token)
        token->reset();
    QJsonObject object;
    {
        // contents lives in this inner block because the spans point into it; on the fallback path
        // it is released before the entities are visited.
        std::optional<QByteArray> contents = syncSessionReadFile(file.toLocalFile(), error);
        if (!contents)
            return false;
        if (const auto list = syncSessionReadEntityList(*contents)) {
            // The token is set before the first visit, so a visitor may already rely on it. A
            // missing member or one that is not Base64 text gives none.
            if (token)
                *token = list->token ? syncSessionTokenFromMember(list->token->toVariant()) : std::nullopt;
            // Without a visitor the call serves to read the token alone.
            if (!list->hasEntityArray || !visitor)
                return true;
            bool stop = false;
            for (const SyncSessionSpan& span : list->entities) {
                // Elements that are not objects, such as numbers, give nothing here and are passed
                // over.
                const auto element = syncSessionParseObjectSpan(*contents, span);
                if (!element)
                    continue;
                visitor(std::make_shared<ORVCSyncServiceEntity>(element->toVariantMap()), stop);
                // The visitor sets stop through its reference; ending early still counts as
                // success.
                if (stop)
                    break;
            }
            return true;
        }
        // Any other shape: the whole document, whose bytes go as soon as they are parsed.
        QJsonParseError parseError;
        // Reached for malformed text, but also for valid JSON the span reader declines, such as an
        // object with a repeated key. Only a parse error makes the call fail.
        const QJsonDocument document = QJsonDocument::fromJson(*contents, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            orv::setError(error, syncSessionJSONReadError(parseError));
            return false;
        }
        // A valid array at the top is no error: it has no token and no entities, so the call
        // succeeds without a visit.
        if (!document.isObject())
            return true;
        object = document.object();
    }
    if (token)
        *token = syncSessionTokenFromMember(object.value(QStringLiteral("syncToken")).toVariant());
    // Follows the same rules as the span path above, so both give the same token and visits; a
    // change to one needs the same change in the other.
    const QJsonValue entities = object.take(QStringLiteral("entities"));
    if (!entities.isArray() || !visitor)
        return true;
    bool stop = false;
    for (const QJsonValue element : entities.toArray()) {
        if (!element.isObject())
            continue;
        visitor(std::make_shared<ORVCSyncServiceEntity>(element.toObject().toVariantMap()), stop);
        if (stop)
            break;
    }
    return true;
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::makeTask(const std::optional<orv::URLRequest>& request, const QUrl& destination,
                                                              Decoded decoded, orv::Error* error)
{
    // The builder of the request has already filled in the error, so callers can pass its result
    // straight in without a test.
    if (!request)
        return nullptr;
    // Holds no session and no error pointer: the error argument reports only what goes wrong
    // before the task exists, and later failures go to the closure.
    auto completion = [decoded = std::move(decoded)](const std::shared_ptr<ORVFURLSessionTask>& finished,
                                                     const orv::Error& transportError) {
        if (!decoded)
            return;
        // A transport failure is passed on as it is, without looking at whatever response may have
        // arrived.
        if (transportError) {
            decoded(*finished, QVariant(), transportError);
            return;
        }
        orv::Error failure;
        const QVariant object = objectForTaskResponse(*finished, &failure);
        decoded(*finished, object, failure);
    };
    // An empty destination makes a task that answers in memory; any other makes a download to that
    // file. This choice decides whether the closure can receive a file URL.
    Task made = destination.isEmpty() ? taskWithRequest(*request, std::move(completion))
                                      : taskWithRequest(*request, destination, std::move(completion));
    if (!made)
        orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    return made;
}

namespace {

ORVCSyncServiceDocumentRef syncSessionDocumentOf(const QVariant& object)
{
    // Null for anything but an object, which is also what a failed task delivers.
    if (object.typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::make_shared<ORVCSyncServiceDocument>(object.toMap());
}

void syncSessionSetJSONBody(orv::URLRequest& request, const QByteArray& json)
{
    // Label and body are set together, so no JSON body leaves without its content type.
    request.setValue(syncSessionJSONMediaType, "Content-Type");
    request.httpBody = json;
}

QByteArray syncSessionCompactJSON(const QVariantMap& object)
{
    // Callers check orvcIsJSONCompatibleValue first, since this conversion reports no failure of
    // its own.
    return QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact);
}

} // namespace

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveServiceInfo(ObjectCompletion completion, orv::Error* error)
{
    Decoded decoded;
    // Wrapped only when there is a completion; an empty closure tells makeTask to leave the answer
    // unread.
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(object.typeId() == QMetaType::QVariantMap ? std::optional(object.toMap()) : std::nullopt, failure);
        };
    // The empty path addresses the service URL itself.
    return makeTask(requestWithPath(QString(), {}, error), QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveDocumentsForTypes(const QStringList& types, DocumentsCompletion completion,
                                                                               orv::Error* error)
{
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            // An answer that is no object gives no list, whereas an object without a "documents"
            // array gives an empty list. Callers can tell a failure from a service that has no
            // documents.
            if (object.typeId() != QMetaType::QVariantMap) {
                completion(std::nullopt, failure);
                return;
            }
            const QVariant documents = object.toMap().value(QStringLiteral("documents"));
            completion(orvcArrayOfSyncServiceDocuments(documents.typeId() == QMetaType::QVariantList ? documents.toList() : QVariantList()),
                       failure);
        };
    QVariantMap parameters;
    // A list becomes one pair per type, as in "document-type=a&document-type=b". Without types the
    // parameter is left out.
    if (!types.isEmpty())
        parameters.insert(QStringLiteral("document-type"), types);
    return makeTask(requestWithPath(QStringLiteral("documents"), parameters, error), QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveDocumentForID(const QString& documentID, DocumentCompletion completion,
                                                                           orv::Error* error)
{
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(syncSessionDocumentOf(object), failure);
        };
    // Reading, updating and removing a document share this address and differ in the method.
    return makeTask(documentRequest(documentID, QString(), {}, error), QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::submitDocumentOfType(const QString& type, const ORVCSyncServiceDocumentInfo& info,
                                                                          DocumentCompletion completion, orv::Error* error)
{
    std::optional<orv::URLRequest> request = requestWithPath(QStringLiteral("documents/document"), {}, error);
    if (request) {
        // Works on a copy, so the caller's info stays unchanged. The type argument replaces any
        // "type" the info already holds.
        QVariantMap body = info.data();
        body.insert(QStringLiteral("type"), type);
        if (!orvcIsJSONCompatibleValue(body)) {
            orv::setError(error, orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusInvalidArgument));
            return nullptr;
        }
        request->httpMethod = "POST";
        syncSessionSetJSONBody(*request, syncSessionCompactJSON(body));
    }
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(syncSessionDocumentOf(object), failure);
        };
    // When no request could be built, the block above is skipped and makeTask returns null with
    // the error already set.
    return makeTask(request, QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::updateDocumentForID(const QString& documentID, const ORVCSyncServiceDocumentInfo& info,
                                                                         DocumentCompletion completion, orv::Error* error)
{
    std::optional<orv::URLRequest> request = documentRequest(documentID, QString(), {}, error);
    if (request) {
        request->httpMethod = "PUT";
        if (const std::optional<QByteArray> json = info.JSONDataValue())
            syncSessionSetJSONBody(*request, *json);
    }
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(syncSessionDocumentOf(object), failure);
        };
    return makeTask(request, QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::removeDocumentForID(const QString& documentID, ErrorCompletion completion,
                                                                         orv::Error* error)
{
    std::optional<orv::URLRequest> request = documentRequest(documentID, QString(), {}, error);
    if (request)
        request->httpMethod = "DELETE";
    Decoded decoded;
    // The answer's object is ignored, but a service code in it still arrives, because
    // objectForTaskResponse has turned it into the failure.
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant&, const orv::Error& failure) { completion(failure); };
    return makeTask(request, QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveEntityStatusForTypes(const QStringList& types, const QString& documentID,
                                                                                  const std::optional<QByteArray>& token,
                                                                                  const QUrl& destination, FileCompletion completion,
                                                                                  orv::Error* error)
{
    QVariantMap parameters;
    if (!types.isEmpty())
        parameters.insert(QStringLiteral("type"), types);
    if (token)
        parameters.insert(QStringLiteral("token"), syncSessionTokenParameter(*token));
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask& finished, const QVariant& object, const orv::Error& failure) {
            const std::optional<orv::URLResponse> response = finished.response();
            // Status 409 is tested before the failure, which by now holds the general HTTP error
            // or the service's own. Callers get the one code that tells them to do a full refresh.
            if (response && response->statusCode == 409) {
                completion(std::nullopt, orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusServerReset));
                return;
            }
            // A file URL is passed only when the download succeeded; otherwise the caller gets
            // none, with the failure beside it.
            completion(object.typeId() == QMetaType::QUrl ? std::optional(object.toUrl()) : std::nullopt, failure);
        };
    return makeTask(documentRequest(documentID, QStringLiteral("entities/status"), parameters, error), destination, std::move(decoded),
                    error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveEntitiesForDocumentID(const QString& documentID,
                                                                                   const QStringList& excludeProperties,
                                                                                   const QUrl& destination, FileCompletion completion,
                                                                                   orv::Error* error)
{
    QVariantMap parameters;
    if (!excludeProperties.isEmpty())
        parameters.insert(QStringLiteral("exclude-property"), excludeProperties);
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(object.typeId() == QMetaType::QUrl ? std::optional(object.toUrl()) : std::nullopt, failure);
        };
    return makeTask(documentRequest(documentID, QStringLiteral("entities"), parameters, error), destination, std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::retrieveEntities(const QList<ORVCSyncServiceEntityRef>& entities,
                                                                      const QString& documentID, const QStringList& excludeProperties,
                                                                      const std::optional<QByteArray>& token, const QUrl& destination,
                                                                      FileCompletion completion, orv::Error* error)
{
    QVariantMap parameters;
    if (!excludeProperties.isEmpty())
        parameters.insert(QStringLiteral("exclude-property"), excludeProperties);
    std::optional<orv::URLRequest> request = documentRequest(documentID, QStringLiteral("entities"), parameters, error);
    if (request) {
        QVariantMap body;
        if (token)
            body.insert(QStringLiteral("syncToken"), syncSessionTokenText(*token));
        QVariantList asked;
        for (const auto& entity : entities) {
            // Only what names the entity: its data (the "data" member, which the typed
            // accessor calls entityData) would only travel back to where it came from.
            QVariantMap member = entity->data();
            // Done on a copy, so the caller's entity keeps its data. {"id": "7", "type": "t",
            // "data": "QUI=", "currentState": "ADDED"} is sent as {"id": "7", "type": "t"};
            // members unknown to this code stay in.
            member.remove(QStringLiteral("data"));
            member.remove(QStringLiteral("entityData"));
            member.remove(QStringLiteral("currentState"));
            asked.append(member);
        }
        // With no entities the member is left out rather than sent as an empty list.
        if (!asked.isEmpty())
            body.insert(QStringLiteral("entities"), asked);
        // Entities carry whatever members they were given, so the body is checked before it is
        // converted; a value JSON cannot carry ends the call without a task.
        if (!orvcIsJSONCompatibleValue(body)) {
            orv::setError(error, orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusInvalidArgument));
            return nullptr;
        }
        request->httpMethod = "POST";
        syncSessionSetJSONBody(*request, syncSessionCompactJSON(body));
    }
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            completion(object.typeId() == QMetaType::QUrl ? std::optional(object.toUrl()) : std::nullopt, failure);
        };
    return makeTask(request, destination, std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::updateEntitiesForDocumentID(const QString& documentID,
                                                                                 const std::optional<QByteArray>& token,
                                                                                 const QList<ORVCSyncServiceEntityInfoRef>& added,
                                                                                 const QList<ORVCSyncServiceEntityInfoRef>& updated,
                                                                                 const QList<ORVCSyncServiceEntityInfoRef>& removed,
                                                                                 EntitiesCompletion completion, orv::Error* error)
{
    // The token is sent twice, in the query and as "syncToken" in the body.
    QVariantMap parameters;
    if (token)
        parameters.insert(QStringLiteral("token"), syncSessionTokenParameter(*token));
    std::optional<orv::URLRequest> request = documentRequest(documentID, QStringLiteral("entities/entity"), parameters, error);
    if (request) {
        QVariantMap body;
        if (token)
            body.insert(QStringLiteral("syncToken"), syncSessionTokenText(*token));
        // Pairs each body member with its list by pointer, which avoids copying the lists; the
        // pointers are used only within this call. Empty groups are left out of the body.
        const std::pair<QString, const QList<ORVCSyncServiceEntityInfoRef>*> groups[] = {
            {QStringLiteral("create"), &added}, {QStringLiteral("update"), &updated}, {QStringLiteral("delete"), &removed}};
        for (const auto& [member, infos] : groups)
            if (!infos->isEmpty())
                body.insert(member, syncSessionObjectList(*infos));
        if (!orvcIsJSONCompatibleValue(body)) {
            orv::setError(error, orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusInvalidArgument));
            return nullptr;
        }
        request->httpMethod = "POST";
        syncSessionSetJSONBody(*request, syncSessionCompactJSON(body));
    }
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            // No object means neither entities nor a token. With an object, a missing list becomes
            // an empty one, and the token can still be absent on its own.
            if (object.typeId() != QMetaType::QVariantMap) {
                completion(std::nullopt, std::nullopt, failure);
                return;
            }
            const QVariantMap answer = object.toMap();
            const QVariant entities = answer.value(QStringLiteral("entities"));
            completion(orvcArrayOfSyncServiceEntities(entities.typeId() == QMetaType::QVariantList ? entities.toList() : QVariantList()),
                       syncSessionTokenFromMember(answer.value(QStringLiteral("syncToken"))), failure);
        };
    return makeTask(request, QUrl(), std::move(decoded), error);
}

ORVCSyncServiceSession::Task ORVCSyncServiceSession::purgeEntitiesForDocumentID(const QString& documentID, TokenCompletion completion,
                                                                                orv::Error* error)
{
    // The same address as the full entity list, with DELETE as the method; it acts on the entities
    // and not on the document's own address.
    std::optional<orv::URLRequest> request = documentRequest(documentID, QStringLiteral("entities"), {}, error);
    if (request)
        request->httpMethod = "DELETE";
    Decoded decoded;
    if (completion)
        decoded = [completion](const ORVFURLSessionTask&, const QVariant& object, const orv::Error& failure) {
            // Success without a usable "syncToken" gives no token and no error, so callers have to
            // handle that pair.
            completion(object.typeId() == QMetaType::QVariantMap
                           ? syncSessionTokenFromMember(object.toMap().value(QStringLiteral("syncToken")))
                           : std::nullopt,
                       failure);
        };
    return makeTask(request, QUrl(), std::move(decoded), error);
}
