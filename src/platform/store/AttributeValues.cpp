/*
 * Brings values to the one QVariant type their attribute keeps, and carries attribute defaults to
 * and from JSON. The canonical form depends on the attribute's type: integers and booleans share a
 * range-checked conversion, and decimals have an exact one that the JSON reader also uses. Refusal
 * is nullopt, while nil is a successful result holding an invalid QVariant, so callers must test
 * the optional before looking at the value. The two JSON functions mirror each other type by type,
 * and a change to one format has to be made in both.
 */
#include "platform/store/AttributeValues.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDateTime>

#include <limits>

namespace orv {

namespace {

// Takes whole numbers from doubles, text, decimals and whatever else converts to qlonglong, and
// returns them as qlonglong whatever the source type. Both limits are inclusive: for integer16,
// 32767 passes and 32768 is refused.
std::optional<QVariant> integerInRange(const QVariant& value, qlonglong min, qlonglong max)
{
    bool ok = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // A fraction does not survive the trip through qlonglong: 2.5 comes back as 2.0 and is
        // refused, while 3.0 gives 3.
        if (d != double(qlonglong(d)))
            return std::nullopt;
        number = qlonglong(d);
        ok = true;
    } else if (value.typeId() == QMetaType::QString) {
        number = value.toString().toLongLong(&ok);
    } else if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal decimal = value.value<Decimal>();
        const auto integral = decimal.toInt64();
        // Comparing the integer with the original decimal refuses a value that the conversion did
        // not keep exactly.
        ok = integral && Decimal(*integral) == decimal;
        number = integral.value_or(0);
    } else if (value.canConvert<qlonglong>()) {
        number = value.toLongLong(&ok);
    }
    if (!ok || number < min || number > max)
        return std::nullopt;
    return QVariant(number);
}

// Bool is left out on purpose of the list's use in decimalValue: a boolean is refused there,
// although integerInRange accepts it as 0 or 1.
bool isIntegerType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

std::optional<QVariant> decimalValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value;
    // Binary floating point never becomes an amount: only text and integers are exact.
    if (isIntegerType(value))
        return QVariant::fromValue(Decimal(value.toLongLong()));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    const Decimal decimal = Decimal::fromString(text);
    // A NaN result is how unreadable text shows itself here, so NaN is accepted only when the
    // trimmed text says exactly "NaN".
    if (decimal.isNaN() && text != QLatin1String("NaN"))
        return std::nullopt;
    return QVariant::fromValue(decimal);
}

} // namespace

std::optional<QVariant> canonicalAttributeValue(const AttributeDescription& attribute, const QVariant& value)
{
    // Nil is accepted even for an attribute that is not optional; optionality is not checked here.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (attribute.type()) {
    case AttributeType::Integer16:
        return integerInRange(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case AttributeType::Integer32:
        return integerInRange(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case AttributeType::Integer64:
        return integerInRange(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case AttributeType::Double:
        // QVariant would convert text to a double, so strings are refused explicitly, unlike for
        // integer and decimal attributes.
        if (!value.canConvert<double>() || value.typeId() == QMetaType::QString)
            return std::nullopt;
        return QVariant(value.toDouble());
    case AttributeType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Numbers equal to 0 or 1 count as booleans, also as 1.0 or the text "1"; 2 is refused.
        if (const auto number = integerInRange(value, 0, 1))
            return QVariant(number->toLongLong() != 0);
        return std::nullopt;
    case AttributeType::String:
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value;
    case AttributeType::Decimal:
        return decimalValue(value);
    case AttributeType::Date:
        if (value.metaType() == QMetaType::fromType<Date>())
            return value;
        // Only a valid QDateTime is converted, so what is kept is an orv::Date whichever of the
        // two types came in.
        if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
            return std::nullopt;
        return QVariant::fromValue(Date::fromQDateTime(value.toDateTime()));
    case AttributeType::Binary:
        if (value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return value;
    case AttributeType::Transformable:
        return value;
    }
    return std::nullopt;
}

// JSON null and a missing value both give nil. Apart from decimals, a JSON value of the wrong kind
// gives Qt's fallback instead of nil: the string "5" for an integer attribute becomes 0.
QVariant attributeValueFromJson(AttributeType type, const QJsonValue& json)
{
    if (json.isNull() || json.isUndefined())
        return {};
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QVariant(qlonglong(json.toInteger()));
    case AttributeType::Double:
        return QVariant(json.toDouble());
    case AttributeType::Boolean:
        return QVariant(json.toBool());
    case AttributeType::String:
        return QVariant(json.toString());
    case AttributeType::Decimal:
        // Amounts with a fraction belong in JSON as text, the form attributeValueToJson writes,
        // because numbers are read here as integers. Text that is not a decimal gives nil.
        return decimalValue(json.isString() ? QVariant(json.toString()) : QVariant(json.toInteger())).value_or(QVariant());
    case AttributeType::Date:
        return QVariant::fromValue(Date(json.toDouble()));
    case AttributeType::Binary:
        return QVariant(QByteArray::fromBase64(json.toString().toLatin1()));
    case AttributeType::Transformable:
        return json.toVariant();
    }
    return {};
}

// Expects the canonical type for the attribute: value<Decimal>() and value<Date>() give a
// default-constructed object when the variant holds something that does not convert.
QJsonValue attributeValueToJson(AttributeType type, const QVariant& value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QJsonValue(value.toLongLong());
    case AttributeType::Double:
        return QJsonValue(value.toDouble());
    case AttributeType::Boolean:
        return QJsonValue(value.toBool());
    case AttributeType::String:
        return QJsonValue(value.toString());
    case AttributeType::Decimal:
        // Text keeps the decimal's digits, which a JSON floating-point number could change.
        return QJsonValue(value.value<Decimal>().toString());
    case AttributeType::Date:
        return QJsonValue(value.value<Date>().timeIntervalSinceReferenceDate());
    case AttributeType::Binary:
        return QJsonValue(QString::fromLatin1(value.toByteArray().toBase64()));
    case AttributeType::Transformable:
        return QJsonValue::fromVariant(value);
    }
    return QJsonValue::Null;
}

} // namespace orv
