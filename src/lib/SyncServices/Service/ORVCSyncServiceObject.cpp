/*
 * Converts between the dictionary a service object holds and typed values, and writes the
 * dictionary as JSON. Readers take a member in the forms they accept and give nothing for others;
 * writers remove the member when they get no value. Bytes and dates are therefore stored as text,
 * which the check before JSON output accepts.
 */
#include "SyncServices/Service/ORVCSyncServiceObject.h"

#include "platform/format/DateFormatter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString syncServiceDateTimePattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ");

// Made once; every call works on a copy so that callers on several threads share nothing.
const orv::DateFormatter& syncServiceDateFormatterPrototype()
{
    // Built on the first call, and C++ guarantees that concurrent first calls build it once. The
    // fixed locale keeps a user's regional settings out of the text, and the strict mode refuses
    // fields out of range, such as month 13, instead of rolling them over.
    static const orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setLocaleId(QStringLiteral("en_US_POSIX"));
        made.setDateFormat(syncServiceDateTimePattern);
        made.setLenient(false);
        return made;
    }();
    return formatter;
}

} // namespace

bool orvcIsJSONCompatibleValue(const QVariant& value)
{
    // Raw bytes and invalid variants fall to the default and are refused. Lists and maps are
    // checked to any depth, so one bad value inside refuses the whole.
    switch (value.typeId()) {
    case QMetaType::Nullptr:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList())
            if (!orvcIsJSONCompatibleValue(element))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!orvcIsJSONCompatibleValue(it.value()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

std::optional<QByteArray> orvcDataWithJSONObjectList(const QVariantList& dictionaries)
{
    // Checked first because Qt's conversion does not fail on a foreign type: it would quietly
    // write a text or null in its place.
    if (!orvcIsJSONCompatibleValue(dictionaries))
        return std::nullopt;
    return QJsonDocument(QJsonArray::fromVariantList(dictionaries)).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> ORVCSyncServiceObject::JSONDataValue() const
{
    if (!orvcIsJSONCompatibleValue(data()))
        return std::nullopt;
    return QJsonDocument(QJsonObject::fromVariantMap(data())).toJson(QJsonDocument::Compact);
}

std::optional<QString> ORVCSyncServiceObject::JSONStringValue() const
{
    const std::optional<QByteArray> json = JSONDataValue();
    if (!json)
        return std::nullopt;
    return QString::fromUtf8(*json);
}

QString ORVCSyncServiceObject::syncServiceDateTimeStringFromDate(const orv::Date& date, const QString& timeZoneId)
{
    // The zone is set on this copy alone, so it does not carry over to later calls.
    orv::DateFormatter formatter = syncServiceDateFormatterPrototype();
    if (!timeZoneId.isEmpty())
        (void)formatter.setTimeZoneId(timeZoneId);
    return formatter.stringFromDate(date);
}

std::optional<orv::Date> ORVCSyncServiceObject::dateFromSyncServiceDateTimeString(const QString& text)
{
    // The formatter alone would take a few looser forms; the service's form is exact.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}[+-]\\d{4}$"));
    // This checks the layout only; a month of 13 passes here and is left to the strict formatter.
    // An offset written as "Z" or "+01:00" is refused.
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const orv::DateFormatter formatter = syncServiceDateFormatterPrototype();
    return formatter.dateFromString(text);
}

std::shared_ptr<ORVFSerializableObject> ORVCSyncServiceObject::makeInstance() const
{
    return std::make_shared<ORVCSyncServiceObject>();
}

QString ORVCSyncServiceObject::stringMember(const QString& key) const
{
    // A missing key gives an invalid variant, which ends in the default branch as a null string,
    // just like a boolean, a list or a map.
    const QVariant value = data().value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Whole numbers read as integers ("42", not "42.0" or "4.2e1").
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        // 17 significant digits are enough to read the same double back; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    default:
        return QString();
    }
}

void ORVCSyncServiceObject::setStringMember(const QString& key, const QString& value)
{
    // Null means no member at all; an empty text that is not null is still stored.
    if (value.isNull())
        data().remove(key);
    else
        data().insert(key, value);
}

std::optional<QByteArray> ORVCSyncServiceObject::bytesMember(const QString& key) const
{
    const QVariant value = data().value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // A number is read as its digits and then decoded like any text: 1234 gives "1234", which is
    // Base64 for three bytes.
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : stringMember(key);
    if (text.isNull())
        return std::nullopt;
    // A character outside the alphabet gives nothing, where the default mode would skip it and
    // return altered bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

void ORVCSyncServiceObject::setBytesMember(const QString& key, const std::optional<QByteArray>& value)
{
    if (!value)
        data().remove(key);
    else
        data().insert(key, QString::fromLatin1(value->toBase64()));
}

std::optional<orv::Date> ORVCSyncServiceObject::dateMember(const QString& key) const
{
    const QVariant value = data().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return dateFromSyncServiceDateTimeString(value.toString());
}

void ORVCSyncServiceObject::setDateMember(const QString& key, const std::optional<orv::Date>& value)
{
    if (!value)
        data().remove(key);
    else
        data().insert(key, syncServiceDateTimeStringFromDate(*value));
}
