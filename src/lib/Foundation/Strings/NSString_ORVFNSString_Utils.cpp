#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include "Foundation/Strings/ORVFNumericText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

#include <unicode/ucnv.h>

#include <memory>

QString orvfGenerateUniqueId()
{
    return orvfGenerateUUIDString();
}

QString orvfGenerateUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString orvfStringWithInteger(qint64 value)
{
    return QString::number(value);
}

QString orvfStringWithUnsignedInteger(quint64 value)
{
    return QString::number(value);
}

QString orvfStringWithLongLong(qint64 value)
{
    return QString::number(value);
}

bool orvfContainsString(const QString& receiver, const QString& text)
{
    return !text.isEmpty() && receiver.contains(text, Qt::CaseInsensitive);
}

namespace {
std::optional<QString> decodeUtf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeAscii(const QByteArray& data)
{
    for (const char byte : data) {
        if (static_cast<unsigned char>(byte) > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(data);
}

// Single-byte encodings through ICU, refusing bytes that have no character.
std::optional<QString> decodeWithConverter(const char* converterName, const QByteArray& data)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(converterName, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString text(data.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), data.constData(),
                                         int32_t(data.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}
} // namespace

std::optional<QString> orvfStringWithData(const QByteArray& data, ORVFStringEncoding encoding)
{
    switch (encoding) {
    case ORVFUTF8StringEncoding:
        return decodeUtf8(data);
    case ORVFASCIIStringEncoding:
        return decodeAscii(data);
    case ORVFMacOSRomanStringEncoding:
        return decodeWithConverter("macintosh", data);
    case ORVFWindowsCP1252StringEncoding:
        return decodeWithConverter("windows-1252", data);
    default:
        return std::nullopt;
    }
}

namespace {
std::optional<QByteArray> encodeWithConverter(const char* converterName, const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(converterName, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Single-byte encodings: one byte per UTF-16 unit at most.
    QByteArray bytes(text.size() + 1, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.truncate(length);
    return bytes;
}
} // namespace

namespace {
bool isKnownEncoding(ORVFStringEncoding encoding)
{
    return encoding == ORVFUTF8StringEncoding || encoding == ORVFASCIIStringEncoding || encoding == ORVFMacOSRomanStringEncoding
        || encoding == ORVFWindowsCP1252StringEncoding;
}

std::optional<QByteArray> encodeWithoutLoss(const QString& receiver, ORVFStringEncoding encoding)
{
    switch (encoding) {
    case ORVFUTF8StringEncoding: {
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder.encode(receiver);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    case ORVFASCIIStringEncoding:
        for (const QChar character : receiver) {
            if (character.unicode() > 0x7F)
                return std::nullopt;
        }
        return receiver.toLatin1();
    case ORVFMacOSRomanStringEncoding:
        return encodeWithConverter("macintosh", receiver);
    case ORVFWindowsCP1252StringEncoding:
        return encodeWithConverter("windows-1252", receiver);
    default:
        return std::nullopt;
    }
}

// Code point by code point, each one the encoding cannot hold (or an unpaired surrogate) as "?".
QByteArray encodeReplacingUnrepresentable(const QString& receiver, ORVFStringEncoding encoding)
{
    QByteArray bytes;
    bytes.reserve(receiver.size());
    for (qsizetype i = 0; i < receiver.size();) {
        const qsizetype length = receiver.at(i).isHighSurrogate() && i + 1 < receiver.size() && receiver.at(i + 1).isLowSurrogate() ? 2 : 1;
        const std::optional<QByteArray> piece = encodeWithoutLoss(receiver.mid(i, length), encoding);
        bytes.append(piece ? *piece : QByteArray("?"));
        i += length;
    }
    return bytes;
}
} // namespace

std::optional<QByteArray> orvfDataUsingEncoding(const QString& receiver, ORVFStringEncoding encoding, bool allowLossyConversion)
{
    std::optional<QByteArray> bytes = encodeWithoutLoss(receiver, encoding);
    if (bytes || !allowLossyConversion || !isKnownEncoding(encoding))
        return bytes;
    return encodeReplacingUnrepresentable(receiver, encoding);
}

std::optional<QString> orvfStringWithDataUsedEncoding(const QByteArray& data, ORVFStringEncoding* usedEncoding, orv::Error*)
{
    static constexpr ORVFStringEncoding chain[] = {ORVFUTF8StringEncoding, ORVFMacOSRomanStringEncoding, ORVFWindowsCP1252StringEncoding,
                                                   ORVFASCIIStringEncoding};
    for (const ORVFStringEncoding encoding : chain) {
        if (std::optional<QString> text = orvfStringWithData(data, encoding)) {
            if (usedEncoding)
                *usedEncoding = encoding;
            return text;
        }
    }
    if (usedEncoding)
        *usedEncoding = 0;
    return std::nullopt;
}

QString orvfStringByBackslashEscapingCharactersInString(const QString& receiver, const QString& characters)
{
    QString escaped;
    escaped.reserve(receiver.size());
    for (const QChar unit : receiver) {
        if (characters.contains(unit))
            escaped.append(QLatin1Char('\\'));
        escaped.append(unit);
    }
    return escaped;
}

QString orvfCapitalizedStringPreservingCase(const QString& receiver)
{
    if (receiver.size() < 2)
        return receiver;
    return receiver.left(1).toUpper() + receiver.mid(1);
}

int orvfCaseInsensitiveSortCompare(const QString& receiver, const QString& other)
{
    int order = receiver.compare(other, Qt::CaseInsensitive);
    if (order == 0)
        order = receiver.compare(other, Qt::CaseSensitive);
    return (order > 0) - (order < 0);
}

NSOperatingSystemVersion orvfOperatingSystemVersion(const QString& receiver)
{
    const QStringList parts = receiver.split(QLatin1Char('.'));
    NSOperatingSystemVersion version;
    if (parts.size() > 3)
        return version;
    qint64* fields[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
    for (qsizetype i = 0; i < parts.size(); ++i)
        *fields[i] = ORVFLeadingIntegerValue(parts[i]);
    return version;
}
