#include "platform/predicate/PredicateSqlBounds.h"

#include "platform/predicate/PredicateValues.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

bool isUnsigned(const QVariant& value)
{
    const QMetaType type = value.metaType();
    return type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<ulong>()
        || type == QMetaType::fromType<ushort>() || type == QMetaType::fromType<uchar>();
}

bool isReal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<double>() || value.metaType() == QMetaType::fromType<float>();
}

bool isDecimalValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

// The answer for values beyond every value of a column: above them all (or below them all).
SqlBound beyondEveryValue(PredicateOperatorType type, bool above)
{
    const bool less = type == PredicateOperatorType::LessThan || type == PredicateOperatorType::LessThanOrEqualTo;
    const bool greater = type == PredicateOperatorType::GreaterThan || type == PredicateOperatorType::GreaterThanOrEqualTo;
    return (above && less) || (!above && greater) ? SqlBound::always() : SqlBound::never();
}

// An integer column against a decimal: the nearest integers on the right side of it.
SqlBound integerBound(PredicateOperatorType type, const Decimal& decimal)
{
    if (type == PredicateOperatorType::EqualTo) {
        const auto integer = decimal.toInt64();
        return integer && Decimal(*integer) == decimal ? SqlBound::of(type, qlonglong(*integer)) : SqlBound::never();
    }
    const bool roundUp = type == PredicateOperatorType::GreaterThanOrEqualTo || type == PredicateOperatorType::LessThan;
    const auto integer = decimal.rounded(0, roundUp ? RoundingMode::Up : RoundingMode::Down).toInt64();
    if (!integer)
        return beyondEveryValue(type, decimal.sign() > 0);
    return SqlBound::of(type, qlonglong(*integer));
}

// A double column against a decimal: the first (or last) double on the right side of it, in the
// exact order of compareDecimalWithDouble.
SqlBound realBound(PredicateOperatorType type, const Decimal& decimal)
{
    const auto columnOrder = [&decimal](double value) { return -compareDecimalWithDouble(decimal, value).value_or(0); };
    const auto up = [](double value) { return std::nextafter(value, std::numeric_limits<double>::infinity()); };
    const auto down = [](double value) { return std::nextafter(value, -std::numeric_limits<double>::infinity()); };
    double value = decimal.toDouble();
    switch (type) {
    case PredicateOperatorType::EqualTo:
        return columnOrder(value) == 0 ? SqlBound::of(type, value) : SqlBound::never();
    case PredicateOperatorType::GreaterThanOrEqualTo:
    case PredicateOperatorType::GreaterThan: {
        const auto matches = [&](double v) {
            return type == PredicateOperatorType::GreaterThan ? columnOrder(v) > 0 : columnOrder(v) >= 0;
        };
        while (!matches(value))
            value = up(value);
        while (matches(down(value)))
            value = down(value);
        return SqlBound::of(PredicateOperatorType::GreaterThanOrEqualTo, value);
    }
    default: {
        const auto matches = [&](double v) { return type == PredicateOperatorType::LessThan ? columnOrder(v) < 0 : columnOrder(v) <= 0; };
        while (!matches(value))
            value = down(value);
        while (matches(up(value)))
            value = up(value);
        return SqlBound::of(PredicateOperatorType::LessThanOrEqualTo, value);
    }
    }
}

// A decimal column against a double: its shortest text, which the column's collation compares
// exactly even beyond the decimal range; infinities lie beyond every decimal.
SqlBound decimalBoundForDouble(PredicateOperatorType type, double real)
{
    if (std::isinf(real))
        return beyondEveryValue(type, real > 0);
    return SqlBound::of(type, shortestText(real));
}

} // namespace

// Numbers keep their own type: doubles are bound as doubles, decimals compare exactly with
// integer and double columns, the way memory compares them (PredicateValues.h).
SqlBound numericSqlBound(SqlColumnKind kind, PredicateOperatorType type, const QVariant& constant)
{
    if (!isNumericValue(constant))
        return SqlBound::never();
    if (isReal(constant) && std::isnan(constant.toDouble()))
        return SqlBound::never();
    if (isDecimalValue(constant) && constant.value<Decimal>().isNaN())
        return SqlBound::never();
    const bool hugeUnsigned = isUnsigned(constant) && constant.toULongLong() > quint64(std::numeric_limits<qint64>::max());
    switch (kind) {
    case SqlColumnKind::Decimal:
        if (isReal(constant))
            return decimalBoundForDouble(type, constant.toDouble());
        return SqlBound::of(type, decimalValue(constant)->toString());
    case SqlColumnKind::Real:
        if (isDecimalValue(constant))
            return realBound(type, constant.value<Decimal>());
        if (isReal(constant) || hugeUnsigned)
            return SqlBound::of(type, constant.toDouble());
        return SqlBound::of(type, constant.toLongLong());
    default: // integers and booleans
        if (isDecimalValue(constant))
            return integerBound(type, constant.value<Decimal>());
        if (isReal(constant))
            return SqlBound::of(type, constant.toDouble());
        if (hugeUnsigned)
            return beyondEveryValue(type, true);
        return SqlBound::of(type, constant.toLongLong());
    }
}

} // namespace orv
