/*
 * Tests, makes and calculates amounts that may be absent, leaving the number work to Decimal and
 * the formatted-text parser. The yes-or-no sign tests go through two helpers, one for amounts and
 * one for QVariants, which sort out absent values and not-a-number before any comparison.
 * Arithmetic comes in two kinds: the functions with a receiver answer absent when either side is
 * missing, while the last two let the side that is present stand for the result.
 */
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include "Foundation/Numbers/ORVFFormattedAmountParser.h"
#include "platform/DecimalBehavior.h"
#include "platform/Error.h"

#include <charconv>
#include <cmath>

using orv::Decimal;

namespace {

// Built at the first call and shared from then on; the language makes this initialisation
// thread-safe.
const Decimal& sharedMinusOne()
{
    static const Decimal minusOne = Decimal::fromString(u"-1");
    return minusOne;
}

// A sign test: false for an absent amount and for not-a-number.
template <typename Test>
bool testSign(const ORVFAmount& number, Test test)
{
    // Not-a-number is ruled out before compare(), so that no test, such as c <= 0, can take it for
    // an ordinary value.
    return number && !number->isNaN() && test(number->compare(Decimal()));
}

// The comparison of a generic number with zero; empty when the value is no number.
std::optional<int> signOfVariant(const QVariant& number)
{
    if (!number.isValid() || number.isNull())
        return std::nullopt;
    // The type is known only by its run-time id, so it is checked here and not as a case of the
    // switch. The callers test for exactly 1 and -1, which sign() has to answer.
    if (number.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal value = number.value<Decimal>();
        return value.isNaN() ? std::nullopt : std::optional<int>(value.sign());
    }
    switch (number.metaType().id()) {
    // A bool counts as a number here: true is positive, false is zero.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qint64 value = number.toLongLong();
        return value < 0 ? -1 : (value > 0 ? 1 : 0);
    }
    // Read as unsigned, because a large value would turn negative in a qint64:
    // 18446744073709551615 would become -1.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return number.toULongLong() > 0 ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double value = number.toDouble();
        // Not-a-number is neither below nor above 0, so without this check it would pass as zero.
        if (std::isnan(value))
            return std::nullopt;
        return value < 0 ? -1 : (value > 0 ? 1 : 0);
    }
    // Text is not converted: a QString "5" counts as no number.
    default:
        return std::nullopt;
    }
}

} // namespace

// 0 does not prove that the amount is zero; orvfIsZero() tells zero from absent and not-a-number.
int orvfCompareWithZero(const ORVFAmount& number)
{
    return number && !number->isNaN() ? number->compare(Decimal()) : 0;
}

bool orvfIsPositiveNumber(const ORVFAmount& number)
{
    return testSign(number, [](int c) { return c == 1; });
}

bool orvfIsNegitiveNumber(const ORVFAmount& number)
{
    return testSign(number, [](int c) { return c == -1; });
}

bool orvfIsZero(const ORVFAmount& number)
{
    return testSign(number, [](int c) { return c == 0; });
}

// Not the opposite of orvfIsNegitiveNumber(): for an absent amount both answer false.
bool orvfIsPositiveNumberOrZero(const ORVFAmount& number)
{
    return testSign(number, [](int c) { return c >= 0; });
}

bool orvfIsNegitiveNumberOrZero(const ORVFAmount& number)
{
    return testSign(number, [](int c) { return c <= 0; });
}

int orvfCompareWithZero(const QVariant& number)
{
    return signOfVariant(number).value_or(0);
}

bool orvfIsPositiveNumber(const QVariant& number)
{
    const std::optional<int> sign = signOfVariant(number);
    return sign && *sign == 1;
}

bool orvfIsNegitiveNumber(const QVariant& number)
{
    const std::optional<int> sign = signOfVariant(number);
    return sign && *sign == -1;
}

// `sign` by itself asks whether there is a number at all; its value is compared separately, since
// 0 is a valid sign.
bool orvfIsZero(const QVariant& number)
{
    const std::optional<int> sign = signOfVariant(number);
    return sign && *sign == 0;
}

bool orvfIsPositiveNumberOrZero(const QVariant& number)
{
    const std::optional<int> sign = signOfVariant(number);
    return sign && *sign >= 0;
}

bool orvfIsNegitiveNumberOrZero(const QVariant& number)
{
    const std::optional<int> sign = signOfVariant(number);
    return sign && *sign <= 0;
}

Decimal orvfDecimalNumberWithInteger(qint64 value)
{
    return Decimal(value);
}

Decimal orvfDecimalNumberWithLong(long value)
{
    return Decimal(value);
}

Decimal orvfDecimalNumberWithInt(int value)
{
    return Decimal(value);
}

Decimal orvfDecimalNumberWithDouble(double value)
{
    // Six fraction digits, as "%f" prints them, whatever the process's C locale.
    char buffer[400];
    // The buffer holds any finite double: the largest has 309 digits before the point, and sign,
    // point and six decimals make 317 characters.
    const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (status != std::errc())
        return Decimal::notANumber();
    // to_chars() writes no terminating zero, so the length comes from `end`.
    return Decimal::fromString(QString::fromLatin1(buffer, end - buffer));
}

Decimal orvfOne()
{
    return Decimal::one();
}

ORVFAmount orvfDecimalNumberWithString(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    // Decimal reports unreadable text as not-a-number, which is turned into an absent amount here,
    // so callers have one case to check.
    const Decimal value = Decimal::fromString(text);
    return value.isNaN() ? std::nullopt : ORVFAmount(value);
}

ORVFAmount orvfDecimalNumberWithFormattedString(const QString& text)
{
    return ORVFFormattedAmountParser().parse(text);
}

// A missing operand is not taken as zero: 5 plus absent is absent, whereas
// orvfDecimalNumberByAddingTo() gives 5.
ORVFAmount orvfDecimalNumberByAdding(const ORVFAmount& receiver, const ORVFAmount& operand, const orv::DecimalBehavior* behavior,
                                     orv::Error* error)
{
    if (!receiver || !operand)
        return std::nullopt;
    return receiver->adding(*operand, behavior, error);
}

// The operand is taken from the receiver, the reverse of the argument order in
// orvfDecimalNumberBySubtractingFrom().
ORVFAmount orvfDecimalNumberBySubtracting(const ORVFAmount& receiver, const ORVFAmount& operand, const orv::DecimalBehavior* behavior,
                                          orv::Error* error)
{
    if (!receiver || !operand)
        return std::nullopt;
    return receiver->subtracting(*operand, behavior, error);
}

ORVFAmount orvfDecimalNumberByMultiplyingBy(const ORVFAmount& receiver, const ORVFAmount& operand, const orv::DecimalBehavior* behavior,
                                            orv::Error* error)
{
    if (!receiver || !operand)
        return std::nullopt;
    return receiver->multiplying(*operand, behavior, error);
}

// A zero operand is not checked here; it is left to dividing() and the behaviour.
ORVFAmount orvfDecimalNumberByDividingBy(const ORVFAmount& receiver, const ORVFAmount& operand, const orv::DecimalBehavior* behavior,
                                         orv::Error* error)
{
    if (!receiver || !operand)
        return std::nullopt;
    return receiver->dividing(*operand, behavior, error);
}

ORVFAmount orvfDecimalNumberByNegatingNumber(const ORVFAmount& receiver)
{
    if (!receiver)
        return std::nullopt;
    return receiver->multiplying(sharedMinusOne());
}

ORVFAmount orvfAbsoluteValue(const ORVFAmount& receiver)
{
    // Absent and not-a-number compare as 0 and so come back unchanged.
    return orvfCompareWithZero(receiver) == -1 ? orvfDecimalNumberByNegatingNumber(receiver) : receiver;
}

ORVFAmount orvfLargerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand)
{
    // The two sides are not equal in rank: a missing operand gives the receiver, but a missing
    // receiver gives absent even when there is an operand.
    if (!receiver || !operand)
        return receiver;
    // 5 and 8 give 8; on a tie the receiver is returned.
    return receiver->compare(*operand) < 0 ? operand : receiver;
}

ORVFAmount orvfSmallerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand)
{
    if (!receiver || !operand)
        return receiver;
    return receiver->compare(*operand) > 0 ? operand : receiver;
}

// The behaviour applies only when both are present, so a lone amount comes back without any
// rounding it asks for.
ORVFAmount orvfDecimalNumberByAddingTo(const ORVFAmount& a, const ORVFAmount& b, const orv::DecimalBehavior* behavior, orv::Error* error)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return b->adding(*a, behavior, error);
}

// With a = 3 and b = 10 the result is 7. A missing b acts as zero and gives -3; a missing a gives
// 10.
ORVFAmount orvfDecimalNumberBySubtractingFrom(const ORVFAmount& a, const ORVFAmount& b, const orv::DecimalBehavior* behavior,
                                              orv::Error* error)
{
    if (!a)
        return b;
    if (!b)
        return orvfDecimalNumberByNegatingNumber(a);
    return b->subtracting(*a, behavior, error);
}
