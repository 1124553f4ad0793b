/*
 * Serves canned prices, histories and exchange rates over HTTP to a client that must present an
 * enciphered token. Tests fill the maps through the setters while handle() reads them on the
 * server's thread, so m_mutex guards that state. A request passes the observer, then the token
 * check, then the scripted failure, and last the routing by path; a stage that answers ends the
 * request there. The token is deciphered with OpenSSL directly.
 */
#include "support/FakeQuoteService.h"

#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStringList>
#include <QTimeZone>

#include <openssl/evp.h>

#include <optional>

namespace orvtest {

namespace {

// Name of the setting that holds the secret, not the secret itself; acceptsToken() looks it up
// anew for each token.
const QString fakeQuoteSecretKey = QStringLiteral("ORVCQuoteServiceRequestTokenSecret");
// Salt and round count feed the key derivation and must equal the client's, or its tokens no
// longer decipher and are refused.
const QByteArray fakeQuoteTokenSalt = QByteArrayLiteral("ORV-Request-Token");
constexpr int fakeQuoteTokenRounds = 4096;

// The token's plain text, deciphered on our own from the documented layout.
std::optional<QByteArray> fakeQuoteDecipher(const QByteArray& token, const QString& secret)
{
    // The decoded token is a 16-byte initialisation vector followed by whole 16-byte cipher
    // blocks. 48 bytes split into the vector and two blocks; 16 bytes (no cipher text) and 50
    // bytes (a broken block) are refused, as is text that is not Base64.
    const auto decoded = QByteArray::fromBase64Encoding(token, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() <= 16 || (decoded.decoded.size() - 16) % 16 != 0)
        return std::nullopt;
    const QByteArray password = secret.toUtf8();
    unsigned char key[16];
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(fakeQuoteTokenSalt.constData()), int(fakeQuoteTokenSalt.size()),
                               fakeQuoteTokenRounds, int(sizeof key), key)
        != 1)
        return std::nullopt;
    const QByteArray iv = decoded.decoded.left(16);
    const QByteArray cipher = decoded.decoded.mid(16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // OpenSSL may write up to one block more than it is given, hence the 16 spare bytes.
    QByteArray plain(cipher.size() + 16, '\0');
    int written = 0;
    int last = 0;
    // The chain stops at the first failing step, a context that could not be allocated included.
    // The final step checks the padding, so a token made with another secret normally fails there.
    const bool ok = context
        && EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.constData())) == 1
        && EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &written,
                             reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()))
            == 1
        && EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
    // Freed before the result is looked at, so both outcomes release it; freeing a null context
    // does nothing.
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        return std::nullopt;
    // Cuts off the padding and the spare bytes. For 20 bytes of text in two cipher blocks, the
    // update step writes 16 and the final step 4.
    plain.truncate(written + last);
    return plain;
}

// Decodes before splitting, so "A%2CB" gives two entries just as "A,B" does. Empty parts are
// dropped, and a missing key gives an empty list.
QStringList fakeQuoteList(const FakeRequest& request, const QString& key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

FakeQuoteService::FakeQuoteService() = default;
FakeQuoteService::~FakeQuoteService()
{
    // Members are destroyed in reverse order of declaration, so m_server would go last, after the
    // mutex and maps its handler uses. Stopping it here ends the serving while they still exist.
    m_server.stop();
}

bool FakeQuoteService::start()
{
    // Installed before the server starts, so that the first request already finds it.
    m_server.setFallbackHandler([this](const FakeRequest& request) { return handle(request); });
    return m_server.start();
}

QUrl FakeQuoteService::baseURL() const
{
    // The closing slash matters: a relative path resolved against the URL would otherwise replace
    // "quotes" instead of following it.
    return m_server.url(QStringLiteral("/quotes/"));
}

void FakeQuoteService::setMarketPrice(const QString& symbol, const QVariantMap& price)
{
    QMutexLocker locker(&m_mutex);
    QVariantMap entry = price;
    // The key is upper case for lookups in any case, but the answer carries the symbol as the test
    // spelt it: a price set for "abc" and asked for as "ABC" comes back as "abc".
    entry.insert(QStringLiteral("symbol"), symbol);
    m_prices.insert(symbol.toUpper(), entry);
}

void FakeQuoteService::setPriceHistory(const QString& symbol, const QList<QVariantMap>& days)
{
    QMutexLocker locker(&m_mutex);
    // An empty list still makes the symbol known: its history is then answered with no days
    // instead of as unknown.
    m_histories.insert(symbol.toUpper(), days);
}

void FakeQuoteService::setExchangeRate(const QString& from, const QString& to, const QString& rate, const QString& timestamp, bool always)
{
    QMutexLocker locker(&m_mutex);
    // Rates are appended, so setting the same pair twice sends both entries. A rate text that is
    // not a number becomes 0.
    QVariantMap entry{{QStringLiteral("from-currency"), from},
                      {QStringLiteral("to-currency"), to},
                      {QStringLiteral("rate"), rate.toDouble()},
                      {QStringLiteral("timestamp"), timestamp}};
    if (always)
        entry.insert(QStringLiteral("always"), true);
    m_rates.append(entry);
}

void FakeQuoteService::markInvalid(const QString& symbol)
{
    QMutexLocker locker(&m_mutex);
    // The mark wins over a price or history set for the same symbol, since handle() tests it
    // first.
    m_invalid.insert(symbol.toUpper());
}

void FakeQuoteService::failRequests(Predicate predicate, int status)
{
    QMutexLocker locker(&m_mutex);
    m_failure = std::move(predicate);
    m_failureStatus = status;
}

void FakeQuoteService::stopFailing()
{
    // An empty predicate switches the failures off, and the status goes back to its default.
    failRequests(nullptr);
}

void FakeQuoteService::setObserver(Observer observer)
{
    QMutexLocker locker(&m_mutex);
    m_observer = std::move(observer);
}

// The kind is judged by the end of the path alone, not by how the request was answered. An unknown
// kind gives an empty list.
QList<FakeRequest> FakeQuoteService::requestsOfKind(const QString& kind) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest& request : requests()) {
        const QString path = request.path;
        const bool history = path.endsWith(QLatin1String("/history"));
        if ((kind == u"history" && history) || (kind == u"securities" && !history && path.endsWith(QLatin1String("/securities")))
            || (kind == u"exchange" && path.endsWith(QLatin1String("/currencies/exchange"))))
            matching.append(request);
    }
    return matching;
}

int FakeQuoteService::refusedRequests() const
{
    QMutexLocker locker(&m_mutex);
    return m_refused;
}

bool FakeQuoteService::acceptsToken(const QByteArray& token)
{
    if (token.isEmpty())
        return false;
    const std::optional<QByteArray> plain = fakeQuoteDecipher(token, orv::UserDefaults::standard().stringForKey(fakeQuoteSecretKey));
    if (!plain)
        return false;
    // Text that is not a JSON object turns into an empty object here, whose missing members fail
    // the type checks below.
    const QJsonObject body = QJsonDocument::fromJson(*plain).object();
    if (!body.value(QStringLiteral("issued")).isDouble() || !body.value(QStringLiteral("nonce")).isString())
        return false;
    // Age in seconds, negative when the token's clock runs ahead. A token issued at 1000 is taken
    // from 940 to 1300, both included, and refused at 1301.
    const double age = double(QDateTime::currentSecsSinceEpoch()) - body.value(QStringLiteral("issued")).toDouble();
    return age <= 300.0 && age >= -60.0;
}

FakeResponse FakeQuoteService::json(int status, const QVariantMap& body) const
{
    return FakeResponse::withStatus(status, QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact))
        .header("Content-Type", "application/json");
}

FakeResponse FakeQuoteService::handle(const FakeRequest& request)
{
    // Copied under the lock but called without it, so an observer may call the setters; the mutex
    // is not recursive, and they would otherwise block forever.
    Observer observer;
    {
        QMutexLocker locker(&m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(request);
    // Refused tokens are answered before the failure predicate is asked, so a scripted failure
    // never hides a 401.
    if (!acceptsToken(request.header("ORV-Request-Token"))) {
        QMutexLocker locker(&m_mutex);
        ++m_refused;
        return json(401, {{QStringLiteral("error"), QStringLiteral("The request token is missing, expired or not valid.")}});
    }
    // Held to the end, so one answer is built from one state. The predicate runs under this lock
    // and must not call methods that take it.
    QMutexLocker locker(&m_mutex);
    if (m_failure && m_failure(request))
        return FakeResponse::withStatus(m_failureStatus, "<html><body>Service unavailable</body></html>")
            .header("Content-Type", "text/html");

    // "/quotes/securities/A/history" becomes "quotes", "securities", "A", "history"; without its
    // first segment, three remain for the routing below.
    QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.value(0) != u"quotes")
        return FakeResponse::withStatus(404, "not a quote path");
    segments.removeFirst();
    if (segments == QStringList{QStringLiteral("securities")}) {
        QVariantList prices;
        QVariantList invalid;
        QVariantList unknown;
        // A symbol lands in exactly one of the three lists, and one asked for twice is answered
        // twice.
        for (const QString& symbol : fakeQuoteList(request, QStringLiteral("symbols"))) {
            if (m_invalid.contains(symbol.toUpper()))
                invalid.append(symbol);
            else if (m_prices.contains(symbol.toUpper()))
                prices.append(m_prices.value(symbol.toUpper()));
            else
                unknown.append(symbol);
        }
        return json(200,
                    {{QStringLiteral("market-prices"), prices},
                     {QStringLiteral("invalid-symbols"), invalid},
                     {QStringLiteral("unknown-symbols"), unknown}});
    }
    if (segments.size() == 3 && segments.at(0) == u"securities" && segments.at(2) == u"history") {
        const QString symbol = segments.at(1);
        bool startRead = false;
        bool endRead = false;
        // A missing value reads as empty text, which fails the conversion and leads to the 400.
        const qint64 start = request.query.queryItemValue(QStringLiteral("startSeconds")).toLongLong(&startRead);
        const qint64 end = request.query.queryItemValue(QStringLiteral("endSeconds")).toLongLong(&endRead);
        if (!startRead || !endRead)
            return json(400, {{QStringLiteral("error"), QStringLiteral("startSeconds and endSeconds are required.")}});
        QVariantList invalid;
        QVariantList unknown;
        QVariantList days;
        if (m_invalid.contains(symbol.toUpper())) {
            invalid.append(symbol);
        } else if (!m_histories.contains(symbol.toUpper())) {
            unknown.append(symbol);
        } else {
            for (const QVariantMap& day : m_histories.value(symbol.toUpper())) {
                const QString text = day.value(QStringLiteral("trading-date")).toString();
                QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
                if (!when.isValid())
                    when = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(12, 0), QTimeZone::utc());
                const qint64 seconds = when.toSecsSinceEpoch();
                // Both ends of the window count: with 100 to 200, days at 100 and 200 are sent and
                // one at 201 is not.
                if (seconds >= start && seconds <= end) {
                    QVariantMap entry = day;
                    // Here the answer repeats the request's spelling of the symbol, unlike the
                    // current prices.
                    entry.insert(QStringLiteral("symbol"), symbol);
                    days.append(entry);
                }
            }
        }
        return json(200,
                    {{QStringLiteral("historical-prices"), days},
                     {QStringLiteral("invalid-symbols"), invalid},
                     {QStringLiteral("unknown-symbols"), unknown}});
    }
    if (segments == QStringList{QStringLiteral("currencies"), QStringLiteral("exchange")}) {
        const QStringList codes = fakeQuoteList(request, QStringLiteral("codes"));
        QVariantList rates;
        // Both currencies of a rate must be among the codes: "EUR,USD" brings EUR to USD but not
        // EUR to JPY. Codes are compared with their case, unlike symbols.
        for (const QVariantMap& rate : m_rates)
            if (rate.value(QStringLiteral("always")).toBool()
                || (codes.contains(rate.value(QStringLiteral("from-currency")).toString())
                    && codes.contains(rate.value(QStringLiteral("to-currency")).toString())))
                rates.append(rate);
        return json(200, {{QStringLiteral("exchange-rates"), rates}, {QStringLiteral("invalid-exchange-rates"), QVariantList()}});
    }
    return FakeResponse::withStatus(404, "unknown quote request");
}

} // namespace orvtest
