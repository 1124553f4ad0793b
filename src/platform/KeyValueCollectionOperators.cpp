/*
 * Computes the answer of one collection operator over a list, without keeping state between calls.
 * Apart from @count, each known operator starts from the list of non-nil values found at the key
 * path, then hands it to a helper that adds, compares, deduplicates or flattens. The number
 * helpers share one classification into whole, real and decimal, which decides the type of a sum,
 * and @avg builds on the same sum and its count.
 */
#include "platform/KeyValueCollectionOperators.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/LogCategory.h"

#include <QDebug>

namespace orv {

namespace {

// Order and repeats are kept, so the union operators can return this list as it is. With an empty
// key path the elements themselves are the values, which lets an operator work on a list of plain
// numbers.
QVariantList presentValues(const QVariantList& elements, const QString& keyPath)
{
    QVariantList values;
    for (const QVariant& element : elements) {
        const QVariant value = keyPath.isEmpty() ? element : valueForKeyPath(element, keyPath);
        if (value.isValid())
            values.append(value);
    }
    return values;
}

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Bool:
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned values count as whole only while they fit qint64, because callers go on to read
        // them with toLongLong.
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

bool isRealNumber(const QVariant& value)
{
    // The unsigned types appear here for values above the qint64 range. Callers test isWholeNumber
    // first, so smaller ones never get this far.
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || value.typeId() == QMetaType::ULongLong
        || value.typeId() == QMetaType::ULong;
}

bool isDecimal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

// Any number as a decimal; empty for values that are no numbers.
std::optional<Decimal> asDecimal(const QVariant& value)
{
    if (isDecimal(value))
        return value.value<Decimal>();
    if (isWholeNumber(value))
        return Decimal(value.toLongLong());
    if (isRealNumber(value))
        return Decimal::fromDouble(value.toDouble());
    return std::nullopt;
}

// With a decimal among the values the sum is exact decimal arithmetic, as amounts need.
Decimal decimalSum(const QVariantList& values, qsizetype* count)
{
    Decimal total;
    for (const QVariant& value : values) {
        if (const auto number = asDecimal(value)) {
            total = total + *number;
            // Adds to the caller's count without resetting it; sum() has set it to zero before.
            ++*count;
        }
    }
    return total;
}

// The sum of the numbers among `values` and how many there were.
QVariant sum(const QVariantList& values, qsizetype* count)
{
    *count = 0;
    // Looked for across the whole list before anything is added, so the result type does not
    // depend on where the decimal stands.
    if (std::any_of(values.cbegin(), values.cend(), isDecimal))
        return QVariant::fromValue(decimalSum(values, count));

    qint64 whole = 0;
    double real = 0;
    bool useReal = false;
    for (const QVariant& value : values) {
        if (isWholeNumber(value) && !useReal) {
            if (!__builtin_add_overflow(whole, value.toLongLong(), &whole)) {
                ++*count;
                continue;
            }
            useReal = true;
            real = double(whole) + value.toDouble();
            ++*count;
            continue;
        }
        // Values that are no numbers are left out of the count too: 2, "x", 4 gives sum 6 and
        // count 2, hence an average of 3.
        if (!isWholeNumber(value) && !isRealNumber(value))
            continue;
        // The first real takes over the whole total so far, and later whole numbers are added as
        // doubles: 1, 2, 0.5, 4 goes 1, 3, 3.5, 7.5.
        if (!useReal) {
            useReal = true;
            real = double(whole);
        }
        real += value.toDouble();
        ++*count;
    }
    return useReal ? QVariant(real) : QVariant(whole);
}

// -1, 0 or 1, or nothing when the two do not compare.
std::optional<int> compareValues(const QVariant& a, const QVariant& b)
{
    if (isDecimal(a) || isDecimal(b)) {
        const auto left = asDecimal(a);
        const auto right = asDecimal(b);
        // A decimal compares only with another number; against a string or a date there is no
        // order.
        if (!left || !right)
            return std::nullopt;
        return left->compare(*right);
    }
    const QMetaType dateType = QMetaType::fromType<Date>();
    if (a.metaType() == dateType || b.metaType() == dateType) {
        if (a.metaType() != b.metaType())
            return std::nullopt;
        const std::partial_ordering order = a.value<Date>() <=> b.value<Date>();
        if (order == std::partial_ordering::unordered)
            return std::nullopt;
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return std::nullopt;
    return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
}

// The first value becomes the best whatever its type, and only a strictly better one replaces it,
// so the earlier of two equals wins. An empty list gives nil.
QVariant extreme(const QVariantList& values, bool wantMaximum)
{
    QVariant best;
    for (const QVariant& value : values) {
        if (!best.isValid()) {
            best = value;
            continue;
        }
        const std::optional<int> order = compareValues(value, best);
        if (order && ((wantMaximum && *order > 0) || (!wantMaximum && *order < 0)))
            best = value;
    }
    return best;
}

// Keeps the first occurrence in place: b, a, b gives b, a. Each value is searched for in the
// result, so the cost grows with the square of the distinct values.
QVariantList withoutDuplicates(const QVariantList& values)
{
    QVariantList distinct;
    for (const QVariant& value : values) {
        if (!distinct.contains(value))
            distinct.append(value);
    }
    return distinct;
}

// Opens one level only: [[1, 2], [3, [4]]] gives [1, 2, 3, [4]].
QVariantList flattened(const QVariantList& arrays)
{
    QVariantList all;
    for (const QVariant& array : arrays)
        all.append(array.toList());
    return all;
}

} // namespace

QVariant KeyValueCollectionOperators::apply(const QVariantList& elements, const QString& operatorName, const QString& keyPath)
{
    // Answered before the key path is read, so elements with a nil value count here: amounts 2,
    // nil, 4 give @count 3, while @avg divides by 2.
    if (operatorName == QLatin1String("@count"))
        return qint64(elements.size());
    const QVariantList values = presentValues(elements, keyPath);
    qsizetype count = 0;
    if (operatorName == QLatin1String("@sum"))
        return sum(values, &count);
    if (operatorName == QLatin1String("@avg")) {
        const QVariant total = sum(values, &count);
        // Must come before the divisions and the remainder below, which need a count other than
        // zero.
        if (count == 0)
            return {};
        if (isDecimal(total))
            return QVariant::fromValue(total.value<Decimal>().dividing(Decimal(count)));
        // 2 and 4 give 6 / 2, the whole number 3; 2 and 3 leave a remainder and give the real 2.5.
        return total.typeId() == QMetaType::LongLong && total.toLongLong() % count == 0 ? QVariant(total.toLongLong() / count)
                                                                                        : QVariant(total.toDouble() / double(count));
    }
    if (operatorName == QLatin1String("@min"))
        return extreme(values, false);
    if (operatorName == QLatin1String("@max"))
        return extreme(values, true);
    if (operatorName == QLatin1String("@unionOfObjects"))
        return values;
    if (operatorName == QLatin1String("@distinctUnionOfObjects"))
        return withoutDuplicates(values);
    if (operatorName == QLatin1String("@unionOfArrays"))
        return flattened(values);
    if (operatorName == QLatin1String("@distinctUnionOfArrays"))
        return withoutDuplicates(flattened(values));
    qCInfo(orvPlatformLog).noquote() << QStringLiteral("Unknown collection operator \"%1\"").arg(operatorName);
    return {};
}

} // namespace orv
