/*
 * Exercises the decimal amount helpers, the handler that decides rounding and the outcome of
 * calculation errors, and the transformer that flips a sign. An amount may be absent, and absence
 * is kept apart from NaN: an absent operand yields an empty result or is skipped, while a failed
 * calculation yields a NaN value with an error filled in. Expected values are mostly written as
 * strings, parsed by D and printed by text, so one table column can hold both numbers and
 * refusals. The handler tests pass behaviours straight into Decimal operations, and the helper
 * tests pass them through the helpers' optional argument.
 */
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Numbers/ORVFMutableDecimalNumberHandler.h"
#include "Foundation/Numbers/ORVFNegateDecimalNumberTransformer.h"
#include "platform/Error.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using orv::Decimal;

namespace {

// Exponents without a sign are accepted here, as in "1e127" further down, whereas the lenient
// parser tested below refuses "1e5".
Decimal D(const char* text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

// Prints an empty amount as "nil" so that tables can list it beside numbers. A NaN amount holds a
// value and therefore prints through toString instead.
QString text(const ORVFAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("nil");
}

} // namespace

// The parser has to guess whether a comma or point groups digits or marks decimals, and it answers
// an empty amount when the text fits no reading.
TEST(DecimalNumberUtils, LenientParseReadsAmountsAsFilesWriteThem)
{
    // A lone comma before three digits groups ("1,234" is 1234), but before one or two it is the
    // decimal mark ("1,5" is 1.5). A lone point stays decimal, while repeated points group. When
    // both marks occur, the later one is decimal. Parentheses negate, so "(-5)" comes out as 5.
    // Fractions are divided out, with 2/3 giving 0.6667. An exponent needs an explicit sign, and a
    // currency code may lead but not trail.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"1,234", "1234"},
        {"1.234", "1.234"},
        {"1.234.567", "1234567"},
        {"12,345,678.9", "12345678.9"},
        {"1.234,56", "1234.56"},
        {"1,234.56", "1234.56"},
        {"1,5", "1.5"},
        {"1,23", "1.23"},
        {"1 234,56", "1234.56"},
        {"1'234.50", "1234.5"},
        {"1,2,345", "nil"},
        {"1..5", "nil"},
        {"..5", "0.5"},
        {"(12.50)", "-12.5"},
        {"$ -5", "-5"},
        {"(-5)", "5"},
        {"+7", "7"},
        {"3 1/2", "3.5"},
        {"1/4", "0.25"},
        {"3/2", "1.5"},
        {"2/3", "0.6667"},
        {"1e+5", "100000"},
        {"1.5e-3", "0.0015"},
        {"1e5", "nil"},
        {"USD 5", "5"},
        {"EUR 12,50", "12.5"},
        {"5 USD", "nil"},
        {"5-3", "nil"},
        {"", "nil"},
        {"   ", "nil"},
        {"abc", "nil"},
        {"1/2/3", "nil"},
        {"1e+5e+1", "nil"},
        {"1e+5.0", "nil"},
        {"\n 42 \n", "42"},
        {"1,000,000", "1000000"},
        {"-1.000,5", "-1000.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(orvfDecimalNumberWithFormattedString(QString::fromUtf8(c.input))), QString::fromLatin1(c.expected)) << c.input;
    // A null QString is not the same as the empty string that the "" row produces, so it gets its
    // own check.
    EXPECT_FALSE(orvfDecimalNumberWithFormattedString(QString()).has_value());
}

// "3/2" alone reads as 1.5 in the table above, but after a whole part only a proper fraction is
// added: "3 1/2" gives 3.5, while "12 3/2" keeps just the 12.
TEST(DecimalNumberUtils, ImproperFractionAfterAWholePartIsDroppedAndLogged)
{
    // The capture must exist before the parse, because the message is logged during that call.
    orvtest::LogCapture log;
    EXPECT_EQ(text(orvfDecimalNumberWithFormattedString(QStringLiteral("12 3/2"))), QStringLiteral("12"));
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot append improper fraction to end of amount: 12")));
}

// Zero, an absent amount and NaN all compare as 0, so a caller that must tell them apart needs
// orvfIsZero, which is true for real zero alone.
TEST(DecimalNumberUtils, SignTestsAnswerNoForAbsentAmounts)
{
    const struct {
        ORVFAmount value;
        int compare;
        bool positive, negative, zero, positiveOrZero, negativeOrZero;
    } cases[] = {
        {D("2.5"), 1, true, false, false, true, false},
        {D("-0.01"), -1, false, true, false, false, true},
        {Decimal(), 0, false, false, true, true, true},
        {std::nullopt, 0, false, false, false, false, false},
        {Decimal::notANumber(), 0, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the printed value identifies the failing one.
        SCOPED_TRACE(text(c.value).toStdString());
        EXPECT_EQ(orvfCompareWithZero(c.value), c.compare);
        EXPECT_EQ(orvfIsPositiveNumber(c.value), c.positive);
        EXPECT_EQ(orvfIsNegitiveNumber(c.value), c.negative);
        EXPECT_EQ(orvfIsZero(c.value), c.zero);
        EXPECT_EQ(orvfIsPositiveNumberOrZero(c.value), c.positiveOrZero);
        EXPECT_EQ(orvfIsNegitiveNumberOrZero(c.value), c.negativeOrZero);
    }
    // The same tests accept a QVariant holding an int, a double, a Decimal or a quint64. An
    // invalid variant counts as absent, and so does the string "0", which is not converted to a
    // number.
    EXPECT_TRUE(orvfIsNegitiveNumber(QVariant(-3)));
    EXPECT_TRUE(orvfIsZero(QVariant(0.0)));
    EXPECT_TRUE(orvfIsPositiveNumber(QVariant::fromValue(D("0.5"))));
    EXPECT_EQ(orvfCompareWithZero(QVariant(quint64(7))), 1);
    EXPECT_FALSE(orvfIsZero(QVariant()));
    EXPECT_FALSE(orvfIsZero(QVariant(QStringLiteral("0"))));
}

TEST(DecimalNumberUtils, Constructors)
{
    EXPECT_EQ(orvfDecimalNumberWithInteger(-5), Decimal(-5));
    EXPECT_EQ(orvfDecimalNumberWithLong(1234567890123L).toString(), QStringLiteral("1234567890123"));
    EXPECT_EQ(orvfDecimalNumberWithInt(-7).exponent(), 0);
    EXPECT_EQ(orvfOne(), Decimal(1));
    // Doubles are rounded to six decimal places, not six significant digits: 0.1234567 becomes
    // 0.123457, yet 1234567.891 below keeps all its digits. By the same rule 1e-7 collapses to
    // zero.
    EXPECT_EQ(orvfDecimalNumberWithDouble(0.1234567).toString(), QStringLiteral("0.123457"));
    EXPECT_EQ(orvfDecimalNumberWithDouble(1e-7), Decimal());
    EXPECT_EQ(orvfDecimalNumberWithDouble(-2.5).toString(), QStringLiteral("-2.5"));
    EXPECT_EQ(orvfDecimalNumberWithDouble(1234567.891).toString(), QStringLiteral("1234567.891"));
    EXPECT_EQ(text(orvfDecimalNumberWithString(QStringLiteral("-12.340"))), QStringLiteral("-12.34"));
    EXPECT_FALSE(orvfDecimalNumberWithString(QString()).has_value());
    EXPECT_FALSE(orvfDecimalNumberWithString(QStringLiteral("twelve")).has_value());
    // This parser is the strict one. The lenient parser reads the same text as 1.5.
    EXPECT_FALSE(orvfDecimalNumberWithString(QStringLiteral("1,5")).has_value());
}

// In this family a missing operand on either side makes the whole result missing, unlike the
// AddingTo and SubtractingFrom pair tested next.
TEST(DecimalNumberUtils, InstanceArithmeticAnswersNilForAMissingOperand)
{
    const ORVFAmount nil;
    EXPECT_EQ(text(orvfDecimalNumberByAdding(D("1.5"), D("2.25"))), QStringLiteral("3.75"));
    EXPECT_EQ(text(orvfDecimalNumberBySubtracting(D("1.5"), D("2.25"))), QStringLiteral("-0.75"));
    EXPECT_EQ(text(orvfDecimalNumberByMultiplyingBy(D("1.5"), D("2.25"))), QStringLiteral("3.375"));
    EXPECT_EQ(text(orvfDecimalNumberByDividingBy(D("1.5"), D("0.25"))), QStringLiteral("6"));
    // Covers the second operand missing, the first missing, and both.
    for (const auto& [a, b] : {std::pair{ORVFAmount(D("1")), nil}, std::pair{nil, ORVFAmount(D("1"))}, std::pair{nil, nil}}) {
        EXPECT_FALSE(orvfDecimalNumberByAdding(a, b).has_value());
        EXPECT_FALSE(orvfDecimalNumberBySubtracting(a, b).has_value());
        EXPECT_FALSE(orvfDecimalNumberByMultiplyingBy(a, b).has_value());
        EXPECT_FALSE(orvfDecimalNumberByDividingBy(a, b).has_value());
    }
    EXPECT_FALSE(orvfDecimalNumberByNegatingNumber(nil).has_value());
    EXPECT_FALSE(orvfAbsoluteValue(nil).has_value());

    // The arguments are rounding mode, scale, then the codes for exactness, overflow, underflow
    // and division by zero. Exactness must not raise here, or the inexact 10/3 below would come
    // back as NaN rather than 3.33.
    const auto cents = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(
        0, 2, ORVFDecimalNumberBehaviorReturnNil, ORVFDecimalNumberBehaviorRaise, ORVFDecimalNumberBehaviorReturnZero,
        ORVFDecimalNumberBehaviorRaise);
    EXPECT_EQ(text(orvfDecimalNumberByDividingBy(D("10"), D("3"), cents.get())), QStringLiteral("3.33"));
    // The exact sum is 0.625, a tie at two places, which mode 0 rounds up to 0.63.
    EXPECT_EQ(text(orvfDecimalNumberByAdding(D("0.125"), D("0.5"), cents.get())), QStringLiteral("0.63"));

    orv::Error error;
    // With no behaviour given, dividing by zero raises: the result is present but NaN, and the
    // error is reported through the last argument. Testing has_value alone would not reveal the
    // failure.
    const ORVFAmount quotient = orvfDecimalNumberByDividingBy(D("1"), Decimal(), nullptr, &error);
    ASSERT_TRUE(quotient.has_value());
    EXPECT_TRUE(quotient->isNaN());
    EXPECT_EQ(error.domain(), QStringLiteral("NSDecimalNumber calculation error"));
}

// Here a missing operand counts as nothing to add or subtract, and the result is empty only when
// both are missing.
TEST(DecimalNumberUtils, ClassArithmeticToleratesMissingOperands)
{
    const ORVFAmount nil;
    const ORVFAmount x = D("4.5"), y = D("1.25");
    EXPECT_EQ(text(orvfDecimalNumberByAddingTo(x, y)), QStringLiteral("5.75"));
    EXPECT_EQ(text(orvfDecimalNumberByAddingTo(x, nil)), QStringLiteral("4.5"));
    EXPECT_EQ(text(orvfDecimalNumberByAddingTo(nil, y)), QStringLiteral("1.25"));
    EXPECT_FALSE(orvfDecimalNumberByAddingTo(nil, nil).has_value());
    EXPECT_EQ(text(orvfDecimalNumberBySubtractingFrom(x, y)), QStringLiteral("-3.25")); // b - a
    EXPECT_EQ(text(orvfDecimalNumberBySubtractingFrom(nil, y)), QStringLiteral("1.25"));
    // The first operand is the one subtracted, so with nothing to subtract it from, the answer is
    // its negation.
    EXPECT_EQ(text(orvfDecimalNumberBySubtractingFrom(x, nil)), QStringLiteral("-4.5"));
    EXPECT_FALSE(orvfDecimalNumberBySubtractingFrom(nil, nil).has_value());

    // One present operand comes back unrounded; two are rounded by the behaviour.
    const auto whole = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(0, 0, 1, 0, 2, 0);
    // Scale 0 would turn 0.4 into 0, so getting 0.4 back shows that the behaviour was not applied.
    // The next line does round, taking 0.6 to 1.
    EXPECT_EQ(text(orvfDecimalNumberByAddingTo(D("0.4"), nil, whole.get())), QStringLiteral("0.4"));
    EXPECT_EQ(text(orvfDecimalNumberByAddingTo(D("0.4"), D("0.2"), whole.get())), QStringLiteral("1"));
    EXPECT_EQ(text(orvfDecimalNumberBySubtractingFrom(D("0.4"), nil, whole.get())), QStringLiteral("-0.4"));
}

TEST(DecimalNumberUtils, LargerSmallerAbsoluteAndNegated)
{
    const Decimal a = D("2.50"), b = D("2.5");
    EXPECT_EQ(orvfLargerDecimalNumber(D("1"), D("2")), D("2"));
    EXPECT_EQ(orvfLargerDecimalNumber(D("3"), D("2")), D("3"));
    EXPECT_EQ(orvfSmallerDecimalNumber(D("1"), D("2")), D("1"));
    EXPECT_EQ(orvfSmallerDecimalNumber(D("3"), D("-2")), D("-2"));
    // Both operands are the same number written differently, so a tie must return 2.5 whichever
    // one is picked.
    EXPECT_EQ(orvfLargerDecimalNumber(a, b), a);
    // An empty second operand leaves the first as the larger, whereas an empty first operand in
    // the next check makes the smaller empty.
    EXPECT_EQ(orvfLargerDecimalNumber(D("1"), std::nullopt), D("1"));
    EXPECT_FALSE(orvfSmallerDecimalNumber(std::nullopt, D("1")).has_value());
    EXPECT_EQ(orvfAbsoluteValue(D("-3.5")), D("3.5"));
    EXPECT_EQ(orvfAbsoluteValue(D("3.5")), D("3.5"));
    EXPECT_EQ(orvfDecimalNumberByNegatingNumber(D("0")), Decimal());
    EXPECT_EQ(orvfDecimalNumberByNegatingNumber(D("-12.5")), D("12.5"));
}

// Runs one failing operation per error kind and varies only the code for that kind, to show that
// the handler consults the matching code.
TEST(DecimalNumberHandler, EachCodeDecidesForItsErrorKind)
{
    // Fixes plain rounding and no scale, so that differences in the results come from the four
    // codes. Their order is exactness, overflow, underflow, divide by zero, and the rows below
    // rely on it.
    const auto handler = [](qint32 exactness, qint32 overflow, qint32 underflow, qint32 divideByZero) {
        return ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(0, Decimal::NoScale, exactness, overflow, underflow,
                                                                              divideByZero);
    };
    const struct {
        const char* name;
        std::function<Decimal(const orv::DecimalBehavior*, orv::Error*)> operation;
        std::function<std::shared_ptr<ORVFDecimalNumberHandler>(qint32)> withCode;
        orv::CalculationError kind;
        const char* kept;
    } cases[] = {
        {"exactness", [](auto* b, auto* e) { return D("1").dividing(D("3"), b, e); }, [&](qint32 c) { return handler(c, 0, 0, 0); },
         orv::CalculationError::LossOfPrecision, "0.33333333333333333333333333333333333333"},
        {"underflow", [](auto* b, auto* e) { return D("1e-90").multiplying(D("1e-90"), b, e); },
         [&](qint32 c) { return handler(0, 0, c, 0); }, orv::CalculationError::Underflow, "0"},
        {"overflow", [](auto* b, auto* e) { return D("1e127").multiplying(D("1e127"), b, e); },
         [&](qint32 c) { return handler(0, c, 0, 0); }, orv::CalculationError::Overflow, "NaN"},
        {"divide by zero", [](auto* b, auto* e) { return D("1").dividing(D("0"), b, e); }, [&](qint32 c) { return handler(0, 0, 0, c); },
         orv::CalculationError::DivideByZero, "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orv::Error error;
        // ReturnNil lets the operation's own result stand: the truncated third, 0 for underflow,
        // NaN for overflow and division by zero. The temporary handler lives until the full
        // expression ends, so the raw pointer stays valid during the call.
        EXPECT_EQ(c.operation(c.withCode(ORVFDecimalNumberBehaviorReturnNil).get(), &error).toString(), QString::fromLatin1(c.kept));
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(c.operation(c.withCode(ORVFDecimalNumberBehaviorReturnZero).get(), &error), Decimal());
        EXPECT_TRUE(error.isNull());
        // Codes other than the two named ones act like 0: the result is NaN and the error carries
        // the kind as its code. This loop has to come last, since it fills the error that the
        // checks above expect to be null.
        for (qint32 raising : {0, 7, -1}) {
            EXPECT_TRUE(c.operation(c.withCode(raising).get(), &error).isNaN());
            EXPECT_TRUE(error.is(QStringLiteral("NSDecimalNumber calculation error"), qint64(c.kind)));
            EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The error was %1 for left=").arg(qint64(c.kind))));
        }
    }
    // The reason text is built from the code and operands even for NoError.
    EXPECT_EQ(handler(0, 0, 0, 0)->answerForError(orv::CalculationError::NoError, D("1"), D("2")).reason,
              QStringLiteral("The error was 0 for left=1 and right=2"));
}

TEST(DecimalNumberHandler, ArchivesCopiesAndMutates)
{
    const auto handler = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(3, 3, 1, 0, 2, 0);
    EXPECT_EQ(handler->roundingMode(), orv::RoundingMode::Bankers);
    QVariantMap coder;
    handler->encodeWithCoder(coder);
    EXPECT_EQ(coder.value(QStringLiteral("decimalScale")).toLongLong(), 3);
    EXPECT_EQ(coder.value(QStringLiteral("underflowBehavior")).metaType().id(), QMetaType::Int);
    const auto decoded = ORVFDecimalNumberHandler::initWithCoder(coder);
    // Compares the stored rounding mode rather than roundingMode(), because the latter maps
    // unknown numbers to Plain and would hide a difference between, say, 9 and 0.
    const auto sameValues = [](const ORVFDecimalNumberHandler& a, const ORVFDecimalNumberHandler& b) {
        return a.storedRoundingMode() == b.storedRoundingMode() && a.scale() == b.scale() && a.exactnessBehavior() == b.exactnessBehavior()
            && a.overflowBehavior() == b.overflowBehavior() && a.underflowBehavior() == b.underflowBehavior()
            && a.divideByZeroBehavior() == b.divideByZeroBehavior();
    };
    EXPECT_TRUE(sameValues(*decoded, *handler));

    // Copying an immutable handler hands back the same object, so this compares pointers, not
    // values.
    EXPECT_EQ(handler->copy(), handler);
    const auto mutableHandler = handler->mutableCopy();
    EXPECT_TRUE(sameValues(*mutableHandler, *handler));
    mutableHandler->setScale(1);
    mutableHandler->setRoundingMode(9); // unknown modes round plainly
    mutableHandler->setDivideByZeroBehavior(ORVFDecimalNumberBehaviorReturnZero);
    // The setters above must not reach the handler that the mutable copy was made from.
    EXPECT_EQ(handler->scale(), 3);
    EXPECT_EQ(mutableHandler->roundingMode(), orv::RoundingMode::Plain);
    // Scale 1 makes 1.25 a tie. Plain gives 1.3, where the Bankers mode of the source handler
    // would go to the even 1.2.
    EXPECT_EQ(D("1.25").rounded(mutableHandler.get()), D("1.3"));
    EXPECT_EQ(D("1").dividing(Decimal(), mutableHandler.get()), Decimal());
    // Copying a mutable handler must produce a separate, immutable object, otherwise later setter
    // calls would change the supposed snapshot. The unknown mode 9 is carried over as stored.
    const auto frozen = mutableHandler->copy();
    EXPECT_NE(frozen, std::static_pointer_cast<ORVFDecimalNumberHandler>(mutableHandler));
    EXPECT_EQ(std::dynamic_pointer_cast<ORVFMutableDecimalNumberHandler>(frozen), nullptr);
    EXPECT_TRUE(sameValues(*frozen, *mutableHandler));
}

TEST(NegateDecimalNumberTransformer, NegatesBothWays)
{
    const ORVFNegateDecimalNumberTransformer& transformer = ORVFNegateDecimalNumberTransformer::shared();
    EXPECT_EQ(ORVFNegateDecimalNumberTransformer::name(), QStringLiteral("ORVFNegateDecimalNumberTransformer"));
    EXPECT_TRUE(ORVFNegateDecimalNumberTransformer::allowsReverseTransformation());
    EXPECT_EQ(transformer.transformedValue(QVariant::fromValue(D("12.5"))).value<Decimal>(), D("-12.5"));
    EXPECT_EQ(transformer.reverseTransformedValue(QVariant::fromValue(D("-3"))).value<Decimal>(), D("3"));
    // An absent value stays absent instead of turning into a zero Decimal.
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
}
