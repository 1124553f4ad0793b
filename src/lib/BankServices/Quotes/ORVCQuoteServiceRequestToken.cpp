#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"

#include "Foundation/Security/ORVFCryptography.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <mutex>

namespace {

const QString quoteRequestTokenBuiltInSecret = QStringLiteral("ORV_quotes_7c2k9w4rd1xm5b8t");
const QByteArray quoteRequestTokenSalt = QByteArrayLiteral("ORV-Request-Token");
constexpr unsigned quoteRequestTokenRounds = 4096;
constexpr qsizetype quoteRequestTokenKeyLength = 16;
constexpr qsizetype quoteRequestTokenIVLength = 16;
constexpr qsizetype quoteRequestTokenNonceLength = 12;

// Keys by secret: derived once per secret, since every request needs one.
QByteArray quoteRequestTokenKey(const QString& secret)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> keys;
    QMutexLocker locker(&mutex);
    const auto found = keys.constFind(secret);
    if (found != keys.constEnd())
        return *found;
    const QByteArray key =
        ORVFCryptography::keyWithLength(quoteRequestTokenKeyLength, secret, quoteRequestTokenSalt, quoteRequestTokenRounds);
    keys.insert(secret, key);
    return key;
}

} // namespace

const QString ORVCQuoteServiceRequestToken::SecretDefaultsKey = QStringLiteral("ORVCQuoteServiceRequestTokenSecret");
const QByteArray ORVCQuoteServiceRequestToken::HeaderField = QByteArrayLiteral("ORV-Request-Token");

void ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults& defaults)
{
    defaults.registerDefaults({{SecretDefaultsKey, quoteRequestTokenBuiltInSecret}});
}

QString ORVCQuoteServiceRequestToken::secret()
{
    static std::once_flag registered;
    std::call_once(registered, [] { registerDefaults(orv::UserDefaults::standard()); });
    return secret(orv::UserDefaults::standard());
}

QString ORVCQuoteServiceRequestToken::secret(const orv::UserDefaults& defaults)
{
    const QString stored = defaults.stringForKey(SecretDefaultsKey);
    return stored.isEmpty() ? quoteRequestTokenBuiltInSecret : stored;
}

QByteArray ORVCQuoteServiceRequestToken::tokenIssuedAt(orv::Date issued, const QString& secret)
{
    const QJsonObject body{
        {QStringLiteral("issued"), qint64(std::floor(issued.timeIntervalSince1970()))},
        {QStringLiteral("nonce"), QString::fromLatin1(ORVFCryptography::randomDataOfLength(quoteRequestTokenNonceLength).toBase64())}};
    const QByteArray iv = ORVFCryptography::randomDataOfLength(quoteRequestTokenIVLength);
    const std::optional<QByteArray> enciphered =
        ORVFCryptography::AES128EncryptData(QJsonDocument(body).toJson(QJsonDocument::Compact), quoteRequestTokenKey(secret), iv);
    return enciphered ? QByteArray(iv + *enciphered).toBase64() : QByteArray();
}

std::optional<orv::Date> ORVCQuoteServiceRequestToken::issueDateOfToken(const QByteArray& token, const QString& secret)
{
    const auto decoded = QByteArray::fromBase64Encoding(token, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() <= quoteRequestTokenIVLength)
        return std::nullopt;
    const std::optional<QByteArray> plain = ORVFCryptography::AES128DecryptData(
        decoded.decoded.mid(quoteRequestTokenIVLength), quoteRequestTokenKey(secret), decoded.decoded.left(quoteRequestTokenIVLength));
    if (!plain)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*plain);
    const QJsonValue issued = document.object().value(QStringLiteral("issued"));
    if (!document.isObject() || !issued.isDouble())
        return std::nullopt;
    return orv::Date::fromSecondsSince1970(issued.toDouble());
}
