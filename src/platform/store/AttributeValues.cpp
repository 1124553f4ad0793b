#include "platform/store/AttributeValues.h"

#include <QDateTime>
#include <QTimeZone>

#include <limits>

namespace orv {

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

std::optional<QVariant> integerInRange(const QVariant& value, qlonglong min, qlonglong max)
{
    bool ok = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (d != double(qlonglong(d)))
            return std::nullopt;
        number = qlonglong(d);
        ok = true;
    } else if (value.typeId() == QMetaType::QString) {
        number = value.toString().toLongLong(&ok);
    } else if (value.canConvert<qlonglong>()) {
        number = value.toLongLong(&ok);
    }
    if (!ok || number < min || number > max)
        return std::nullopt;
    return QVariant(number);
}

// Strips a decimal text to sign, integer digits (no leading zeros) and fraction digits.
struct DecimalParts {
    bool negative = false;
    QStringView integer;
    QStringView fraction;
};

std::optional<DecimalParts> splitDecimal(QStringView text)
{
    DecimalParts parts;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        parts.negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype dot = text.indexOf(u'.');
    parts.integer = dot < 0 ? text : text.left(dot);
    parts.fraction = dot < 0 ? QStringView() : text.mid(dot + 1);
    if (parts.integer.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    for (QStringView digits : {parts.integer, parts.fraction})
        for (QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
    while (!parts.integer.isEmpty() && parts.integer.front() == u'0')
        parts.integer = parts.integer.mid(1);
    return parts;
}

bool isZero(const DecimalParts& parts)
{
    if (!parts.integer.isEmpty())
        return false;
    for (QChar c : parts.fraction)
        if (c != u'0')
            return false;
    return true;
}

// Compares magnitudes.
int compareMagnitude(const DecimalParts& a, const DecimalParts& b)
{
    if (a.integer.size() != b.integer.size())
        return a.integer.size() < b.integer.size() ? -1 : 1;
    if (const int c = a.integer.compare(b.integer); c != 0)
        return c < 0 ? -1 : 1;
    const qsizetype n = std::max(a.fraction.size(), b.fraction.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ca = i < a.fraction.size() ? a.fraction[i] : u'0';
        const QChar cb = i < b.fraction.size() ? b.fraction[i] : u'0';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace

std::optional<QString> canonicalDecimalText(const QString& text)
{
    const auto parts = splitDecimal(QStringView(text).trimmed());
    if (!parts)
        return std::nullopt;
    QString result;
    if (parts->negative && !isZero(*parts))
        result += u'-';
    result += parts->integer.isEmpty() ? QStringLiteral("0") : parts->integer.toString();
    if (!parts->fraction.isEmpty())
        result += u'.' + parts->fraction.toString();
    return result;
}

int compareDecimalText(QStringView left, QStringView right)
{
    const auto a = splitDecimal(left);
    const auto b = splitDecimal(right);
    if (!a || !b) // text that is no number sorts before every number, and by its text among its kind
        return (!a && !b) ? left.compare(right) : (!a ? -1 : 1);
    const bool aNegative = a->negative && !isZero(*a);
    const bool bNegative = b->negative && !isZero(*b);
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    const int magnitude = compareMagnitude(*a, *b);
    return aNegative ? -magnitude : magnitude;
}

std::optional<QVariant> canonicalAttributeValue(const AttributeDescription& attribute, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (attribute.type()) {
    case AttributeType::Integer16: return integerInRange(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case AttributeType::Integer32: return integerInRange(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case AttributeType::Integer64: return integerInRange(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case AttributeType::Double:
        if (!value.canConvert<double>() || value.typeId() == QMetaType::QString)
            return std::nullopt;
        return QVariant(value.toDouble());
    case AttributeType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (const auto number = integerInRange(value, 0, 1))
            return QVariant(number->toLongLong() != 0);
        return std::nullopt;
    case AttributeType::String:
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value;
    case AttributeType::Decimal: {
        // Binary floating point never becomes an amount: only text and integers are exact.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return std::nullopt;
        if (value.typeId() != QMetaType::QString && !value.canConvert<qlonglong>())
            return std::nullopt;
        const auto text = canonicalDecimalText(value.toString());
        if (!text)
            return std::nullopt;
        return QVariant(*text);
    }
    case AttributeType::Date:
        if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
            return std::nullopt;
        return QVariant(value.toDateTime().toUTC());
    case AttributeType::Binary:
        if (value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return value;
    case AttributeType::Transformable:
        return value;
    }
    return std::nullopt;
}

double secondsSinceReferenceDate(const QDateTime& dateTime)
{
    return double(referenceDate().msecsTo(dateTime)) / 1000.0;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QVariant attributeValueFromJson(AttributeType type, const QJsonValue& json)
{
    if (json.isNull() || json.isUndefined())
        return {};
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return QVariant(qlonglong(json.toInteger()));
    case AttributeType::Double: return QVariant(json.toDouble());
    case AttributeType::Boolean: return QVariant(json.toBool());
    case AttributeType::String: return QVariant(json.toString());
    case AttributeType::Decimal: {
        const auto text = canonicalDecimalText(json.isString() ? json.toString() : QString::number(json.toInteger()));
        return text ? QVariant(*text) : QVariant();
    }
    case AttributeType::Date: return QVariant(dateFromSecondsSinceReferenceDate(json.toDouble()));
    case AttributeType::Binary: return QVariant(QByteArray::fromBase64(json.toString().toLatin1()));
    case AttributeType::Transformable: return json.toVariant();
    }
    return {};
}

QJsonValue attributeValueToJson(AttributeType type, const QVariant& value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return QJsonValue(value.toLongLong());
    case AttributeType::Double: return QJsonValue(value.toDouble());
    case AttributeType::Boolean: return QJsonValue(value.toBool());
    case AttributeType::String:
    case AttributeType::Decimal: return QJsonValue(value.toString());
    case AttributeType::Date: return QJsonValue(secondsSinceReferenceDate(value.toDateTime()));
    case AttributeType::Binary: return QJsonValue(QString::fromLatin1(value.toByteArray().toBase64()));
    case AttributeType::Transformable: return QJsonValue::fromVariant(value);
    }
    return QJsonValue::Null;
}

} // namespace orv
