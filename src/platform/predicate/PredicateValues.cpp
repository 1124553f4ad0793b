/*
 * Classifies QVariant values by their meta type and compares, converts or prints them for
 * predicate evaluation. valuesEqual and compareValues try numbers first, then strings, then dates;
 * equality goes on to records, objects and collections, while ordering stops there. An empty
 * optional means that two values have no order, which is different from being equal. The one piece
 * of shared state is the replaceable record identity test that valuesEqual consults.
 */
#include "platform/predicate/PredicateValues.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/DecimalText.h"
#include "platform/predicate/StringFolding.h"

#include <QDateTime>
#include <QSequentialIterable>

#include <cmath>

namespace orv {

namespace {
// bool counts as a signed integer, so true equals 1 and prints as "1".
bool isSignedInteger(QMetaType type)
{
    return type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<long>()
        || type == QMetaType::fromType<short>() || type == QMetaType::fromType<signed char>() || type == QMetaType::fromType<bool>();
}

bool isUnsignedInteger(QMetaType type)
{
    return type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<ulong>()
        || type == QMetaType::fromType<ushort>() || type == QMetaType::fromType<uchar>();
}

bool isFloatingPoint(QMetaType type)
{
    return type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>();
}

bool isDecimal(QMetaType type)
{
    return type == QMetaType::fromType<Decimal>();
}

// Reduces any comparison to -1, 0 or 1, so that callers can negate the result.
template <typename T>
int ordering(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An integer against a double, exactly (no rounding of large integers to a double).
template <typename Integer>
std::optional<int> compareIntegerWithDouble(Integer integer, double real)
{
    if (std::isnan(real))
        return std::nullopt;
    // The bounds are 2^63 and 2^64, which a double holds exactly, unlike the largest integers
    // themselves. Testing them first, infinities included, keeps the cast below within range,
    // since casting an out-of-range double to an integer is undefined.
    constexpr double kUpperBound = std::is_signed_v<Integer> ? 9223372036854775808.0 : 18446744073709551616.0;
    constexpr double kLowerBound = std::is_signed_v<Integer> ? -9223372036854775808.0 : 0.0;
    if (real >= kUpperBound)
        return -1;
    if (real < kLowerBound)
        return 1;
    const double whole = std::trunc(real);
    const auto truncated = static_cast<Integer>(whole);
    // Comparing as integers keeps every digit: 9007199254740993 against 9007199254740992.0 gives
    // 1, although the integer rounded to a double would be equal.
    if (integer != truncated)
        return ordering(integer, truncated);
    // The whole parts match, so the fraction decides. 2 against 2.5 leaves 0.5 and gives -1; -2
    // against -2.5 leaves -0.5 and gives 1.
    return ordering(0.0, real - whole);
}

// Integers compare exactly, also across signedness and against doubles; anything with a
// decimal side compares exactly as decimals (decimalOrder).
std::optional<int> compareNumbers(const QVariant& left, const QVariant& right)
{
    const QMetaType l = left.metaType();
    const QMetaType r = right.metaType();
    if (isDecimal(l) || isDecimal(r))
        return decimalOrder(left, right);
    const bool leftReal = isFloatingPoint(l);
    const bool rightReal = isFloatingPoint(r);
    if (leftReal && rightReal) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        if (std::isnan(a) || std::isnan(b))
            return std::nullopt;
        return ordering(a, b);
    }
    if (leftReal || rightReal) {
        const QVariant& integer = leftReal ? right : left;
        const double real = (leftReal ? left : right).toDouble();
        // The helper takes the integer first, so when the double is on the left its answer is
        // negated below. An unsigned value is read as unsigned, because one above 2^63 - 1 does
        // not fit a qlonglong.
        const auto order = isUnsignedInteger(integer.metaType()) ? compareIntegerWithDouble(integer.toULongLong(), real)
                                                                 : compareIntegerWithDouble(integer.toLongLong(), real);
        if (!order || !leftReal)
            return order;
        return -*order;
    }
    const bool leftNegative = isSignedInteger(l) && left.toLongLong() < 0;
    const bool rightNegative = isSignedInteger(r) && right.toLongLong() < 0;
    // Signs are settled before any conversion to unsigned, where -1 would wrap to the largest
    // value. Two negatives both fit qlonglong; two non-negatives both fit qulonglong, whatever
    // their signedness.
    if (leftNegative || rightNegative) {
        if (leftNegative != rightNegative)
            return leftNegative ? -1 : 1;
        return ordering(left.toLongLong(), right.toLongLong());
    }
    return ordering(left.toULongLong(), right.toULongLong());
}

ObjectIdentityTest& objectIdentityTest()
{
    // Function-local, so it exists on first use. While it is null, valuesEqual skips the record
    // step.
    static ObjectIdentityTest test = nullptr;
    return test;
}
} // namespace

std::optional<int> compareDecimalWithDouble(const Decimal& decimal, double real)
{
    if (decimal.isNaN() || std::isnan(real))
        return std::nullopt;
    // An infinity has no decimal digits to compare, so it is ordered here, beyond every decimal on
    // its side.
    if (std::isinf(real))
        return real > 0 ? -1 : 1;
    // Compared as texts, so that doubles beyond the decimal range (1e300, 1e-300) keep their value.
    return compareDecimalTexts(decimal.toString(), shortestText(real));
}

// Gives the fewest digits that read back as the same double, so 0.1 becomes "0.1" and equals the
// decimal 0.1. A float is widened first and shows its widened digits: 0.1f becomes
// "0.10000000149011612".
QString shortestText(double real)
{
    return QString::number(real, 'g', QLocale::FloatingPointShortest);
}

// A double against a decimal goes through text, with the sign turned when the double is on the
// left. Other pairs are converted to Decimal; a NaN or a value that is no number on either side
// leaves no order.
std::optional<int> decimalOrder(const QVariant& left, const QVariant& right)
{
    if (isFloatingPoint(left.metaType()) && isDecimal(right.metaType())) {
        const auto order = compareDecimalWithDouble(right.value<Decimal>(), left.toDouble());
        return order ? std::optional<int>(-*order) : std::nullopt;
    }
    if (isFloatingPoint(right.metaType()) && isDecimal(left.metaType()))
        return compareDecimalWithDouble(left.value<Decimal>(), right.toDouble());
    const auto a = decimalValue(left);
    const auto b = decimalValue(right);
    if (!a || !b || a->isNaN() || b->isNaN())
        return std::nullopt;
    return a->compare(*b);
}

void setObjectIdentityTest(ObjectIdentityTest test)
{
    objectIdentityTest() = test;
}

// Brings Date and QDateTime to one scale so that they can be compared with each other.
// Milliseconds are divided as a double to keep the fraction. An invalid QDateTime gives nullopt
// and is thus not treated as a date.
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

// An empty collection gives an empty list, while nullopt means the value is no collection.
std::optional<QVariantList> collectionElements(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QVariantList>())
        return value.toList();
    if (type == QMetaType::fromType<QStringList>())
        return value.toList();
    // Strings and byte arrays are ruled out before the generic test below, so that they count as
    // single values and not as sequences of characters.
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

// Only strings and numbers have a text here; any other value, nil included, gives a null QString.
QString stringValueOf(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return value.toString();
    if (isDecimal(type))
        return value.value<Decimal>().toString();
    if (isFloatingPoint(type))
        return shortestText(value.toDouble());
    if (isSignedInteger(type))
        return QString::number(value.toLongLong());
    if (isUnsignedInteger(type))
        return QString::number(value.toULongLong());
    return {};
}

bool valuesEqual(const QVariant& left, const QVariant& right, unsigned options)
{
    // Two nil values are equal, and nil equals nothing else.
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && !right.isValid();
    if (isNumericValue(left) || isNumericValue(right)) {
        const auto order = isNumericValue(left) && isNumericValue(right) ? compareNumbers(left, right) : std::nullopt;
        // An empty optional does not equal 0, so NaN is unequal even to itself, and a number never
        // equals a string: 1 and "1" differ.
        return order == 0;
    }
    if (isStringValue(left) || isStringValue(right)) {
        return isStringValue(left) && isStringValue(right)
            && foldedString(left.toString(), options) == foldedString(right.toString(), options);
    }
    const auto leftDate = secondsSinceReferenceDate(left);
    const auto rightDate = secondsSinceReferenceDate(right);
    // Once one side is a date the answer is final, so a date never equals a value of another kind.
    if (leftDate || rightDate)
        return leftDate && rightDate && *leftDate == *rightDate;
    if (const ObjectIdentityTest sameRecord = objectIdentityTest()) {
        // The test may decline by returning an empty optional, and only then do the object and
        // collection comparisons below run.
        if (const auto same = sameRecord(left, right))
            return *same;
    }
    const ObjectRef leftObject = objectFromVariant(left);
    const ObjectRef rightObject = objectFromVariant(right);
    if (leftObject || rightObject)
        return leftObject == rightObject;
    const auto leftElements = collectionElements(left);
    const auto rightElements = collectionElements(right);
    if (leftElements || rightElements) {
        if (!leftElements || !rightElements || leftElements->size() != rightElements->size())
            return false;
        // Elements are compared by position with the same options, so nested collections and
        // string folding follow the same rules at every depth.
        for (qsizetype i = 0; i < leftElements->size(); ++i) {
            if (!valuesEqual(leftElements->at(i), rightElements->at(i), options))
                return false;
        }
        return true;
    }
    return left == right;
}

// Gives an order only when both sides are numbers, both strings or both dates. Nil has no order
// even against nil, though valuesEqual calls the two equal.
std::optional<int> compareValues(const QVariant& left, const QVariant& right, unsigned options)
{
    if (!left.isValid() || !right.isValid())
        return std::nullopt;
    if (isNumericValue(left) && isNumericValue(right))
        return compareNumbers(left, right);
    // Both strings are folded with the same options and then ordered by code point, not by UTF-16
    // unit, which would place characters beyond U+FFFF before U+E000 to U+FFFF. The outer call
    // reduces the result to -1, 0 or 1.
    if (isStringValue(left) && isStringValue(right))
        return ordering(compareByCodePoint(foldedString(left.toString(), options), foldedString(right.toString(), options)), 0);
    const auto leftDate = secondsSinceReferenceDate(left);
    const auto rightDate = secondsSinceReferenceDate(right);
    if (leftDate && rightDate)
        return ordering(*leftDate, *rightDate);
    return std::nullopt;
}

} // namespace orv
