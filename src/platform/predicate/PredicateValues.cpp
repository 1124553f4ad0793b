#include "platform/predicate/PredicateValues.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/StringFolding.h"

#include <QDateTime>
#include <QSequentialIterable>

#include <cmath>

namespace orv {

namespace {
bool isSignedInteger(QMetaType type)
{
    return type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>()
        || type == QMetaType::fromType<long>() || type == QMetaType::fromType<short>()
        || type == QMetaType::fromType<signed char>() || type == QMetaType::fromType<bool>();
}

bool isUnsignedInteger(QMetaType type)
{
    return type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>()
        || type == QMetaType::fromType<ulong>() || type == QMetaType::fromType<ushort>()
        || type == QMetaType::fromType<uchar>();
}

bool isFloatingPoint(QMetaType type)
{
    return type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>();
}

bool isDecimal(QMetaType type)
{
    return type == QMetaType::fromType<Decimal>();
}

template <typename T>
int ordering(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// With a decimal on either side both compare as decimals, exactly (a double by its shortest
// text). Not-a-number is unordered: it equals nothing, not even itself.
std::optional<int> compareDecimals(const QVariant& left, const QVariant& right)
{
    const auto a = decimalValue(left);
    const auto b = decimalValue(right);
    if (!a || !b || a->isNaN() || b->isNaN())
        return std::nullopt;
    return a->compare(*b);
}

// Integers compare exactly, also across signedness; decimals exactly; anything else with a
// floating-point side compares as double.
std::optional<int> compareNumbers(const QVariant& left, const QVariant& right)
{
    const QMetaType l = left.metaType();
    const QMetaType r = right.metaType();
    if (isDecimal(l) || isDecimal(r))
        return compareDecimals(left, right);
    if (isFloatingPoint(l) || isFloatingPoint(r)) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        if (std::isnan(a) || std::isnan(b))
            return std::nullopt;
        return ordering(a, b);
    }
    const bool leftNegative = isSignedInteger(l) && left.toLongLong() < 0;
    const bool rightNegative = isSignedInteger(r) && right.toLongLong() < 0;
    if (leftNegative || rightNegative) {
        if (leftNegative != rightNegative)
            return leftNegative ? -1 : 1;
        return ordering(left.toLongLong(), right.toLongLong());
    }
    return ordering(left.toULongLong(), right.toULongLong());
}
} // namespace

std::optional<double> secondsSinceReferenceDate(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Date>())
        return value.value<Date>().timeIntervalSinceReferenceDate();
    if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
        return double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 - Date::ReferenceDateSince1970;
    return std::nullopt;
}

bool isNumericValue(const QVariant& value)
{
    const QMetaType type = value.metaType();
    return isSignedInteger(type) || isUnsignedInteger(type) || isFloatingPoint(type) || isDecimal(type);
}

std::optional<Decimal> decimalValue(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (isDecimal(type))
        return value.value<Decimal>();
    if (isFloatingPoint(type))
        return Decimal::fromDouble(value.toDouble());
    if (isSignedInteger(type))
        return Decimal(value.toLongLong());
    if (isUnsignedInteger(type))
        return Decimal(value.toULongLong());
    return std::nullopt;
}

bool isStringValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

std::optional<QVariantList> collectionElements(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QVariantList>())
        return value.toList();
    if (type == QMetaType::fromType<QStringList>())
        return value.toList();
    if (type == QMetaType::fromType<QString>() || type == QMetaType::fromType<QByteArray>() || !value.isValid())
        return std::nullopt;
    if (QMetaType::canConvert(type, QMetaType::fromType<QSequentialIterable>())) {
        QVariantList elements;
        for (const QVariant& element : value.value<QSequentialIterable>())
            elements.append(element);
        return elements;
    }
    return std::nullopt;
}

QString stringValueOf(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return value.toString();
    if (isDecimal(type))
        return value.value<Decimal>().toString();
    if (isFloatingPoint(type))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isSignedInteger(type))
        return QString::number(value.toLongLong());
    if (isUnsignedInteger(type))
        return QString::number(value.toULongLong());
    return {};
}

bool valuesEqual(const QVariant& left, const QVariant& right, unsigned options)
{
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && !right.isValid();
    if (isNumericValue(left) || isNumericValue(right)) {
        const auto order = isNumericValue(left) && isNumericValue(right) ? compareNumbers(left, right) : std::nullopt;
        return order == 0;
    }
    if (isStringValue(left) || isStringValue(right)) {
        return isStringValue(left) && isStringValue(right)
            && foldedString(left.toString(), options) == foldedString(right.toString(), options);
    }
    const auto leftDate = secondsSinceReferenceDate(left);
    const auto rightDate = secondsSinceReferenceDate(right);
    if (leftDate || rightDate)
        return leftDate && rightDate && *leftDate == *rightDate;
    const ObjectRef leftObject = objectFromVariant(left);
    const ObjectRef rightObject = objectFromVariant(right);
    if (leftObject || rightObject)
        return leftObject == rightObject;
    const auto leftElements = collectionElements(left);
    const auto rightElements = collectionElements(right);
    if (leftElements || rightElements) {
        if (!leftElements || !rightElements || leftElements->size() != rightElements->size())
            return false;
        for (qsizetype i = 0; i < leftElements->size(); ++i) {
            if (!valuesEqual(leftElements->at(i), rightElements->at(i), options))
                return false;
        }
        return true;
    }
    return left == right;
}

std::optional<int> compareValues(const QVariant& left, const QVariant& right, unsigned options)
{
    if (!left.isValid() || !right.isValid())
        return std::nullopt;
    if (isNumericValue(left) && isNumericValue(right))
        return compareNumbers(left, right);
    if (isStringValue(left) && isStringValue(right))
        return ordering(QString::compare(foldedString(left.toString(), options), foldedString(right.toString(), options)), 0);
    const auto leftDate = secondsSinceReferenceDate(left);
    const auto rightDate = secondsSinceReferenceDate(right);
    if (leftDate && rightDate)
        return ordering(*leftDate, *rightDate);
    return std::nullopt;
}

} // namespace orv
