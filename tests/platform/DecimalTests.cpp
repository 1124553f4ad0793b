/*
 * Checks orv::Decimal against fixed tables and against 128-bit integer arithmetic. The tables
 * cover parsing, printing, conversion, ordering, rounding and error handling; the two tests at the
 * end walk through seeded random operands and compute the expected result independently.
 * Operations that can fail receive a FixedBehavior, which supplies rounding mode and scale, gives
 * one preset answer to errors and remembers the last error it was asked about. Since that memory
 * is never cleared, a test that inspects it builds a new behaviour for the purpose. Most
 * expectations compare text, so they check the canonical form along with the value.
 */
#include "platform/Decimal.h"
#include "platform/DecimalBehavior.h"
#include "platform/Error.h"

#include <QHash>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>

using namespace orv;

namespace orv {
// Has to live in the namespace of Decimal, where GoogleTest looks it up, so that failures show the
// number as text.
static void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toString().toStdString();
}
} // namespace orv

namespace {

// Text that is no numeral yields NaN instead of stopping the test, so a mistyped literal shows up
// as NaN in the comparison.
Decimal D(const char* text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

enum class Answer {
    Raise,
    Keep,
    Zero
};

// A behaviour that gives the same answer to every error kind.
class FixedBehavior final : public DecimalBehavior {
public:
    FixedBehavior(RoundingMode mode, qint16 scale, Answer answer = Answer::Raise) : m_mode(mode), m_scale(scale), m_answer(answer) {}
    RoundingMode roundingMode() const override { return m_mode; }
    qint16 scale() const override { return m_scale; }
    DecimalErrorAnswer answerForError(CalculationError error, const Decimal& left, const Decimal& right) const override
    {
        // Recorded before the answer is chosen, so the kind is known even when the result is kept
        // or replaced.
        lastError = error;
        switch (m_answer) {
        case Answer::Keep:
            return DecimalErrorAnswer::keepResult();
        case Answer::Zero:
            // A default-constructed Decimal is zero.
            return DecimalErrorAnswer::replaceBy(Decimal());
        case Answer::Raise:
            break;
        }
        return DecimalErrorAnswer::raise(raiseReason(error, left, right));
    }
    mutable CalculationError lastError = CalculationError::NoError;

private:
    RoundingMode m_mode;
    qint16 m_scale;
    Answer m_answer;
};

} // namespace

TEST(Decimal, CanonicalTextRoundTrips)
{
    // Each entry is already in canonical form: no plus sign, no exponent, no trailing zeros after
    // the point. The list includes numbers with the full 38 digits and 18446744073709551616, one
    // more than a quint64 can hold.
    const char* canonical[] = {
        "0",
        "1",
        "-1",
        "1.5",
        "0.001",
        "-0.25",
        "1000",
        "123456789012345678901234567890.12345678",
        "99999999999999999999999999999999999999",
        "-0.00000000000000000000000000000000000001",
        "17014118346046923173168730371588410572",
        "18446744073709551616",
    };
    for (const char* text : canonical) {
        const Decimal value = D(text);
        ASSERT_FALSE(value.isNaN()) << text;
        EXPECT_EQ(value.toString(), QString::fromLatin1(text)) << text;
        EXPECT_EQ(Decimal::fromString(value.toString()), value) << text;
    }
}

TEST(Decimal, ParsesNumeralsIntoCanonicalText)
{
    // The 39-digit row shows the limit at work: the final 9 is dropped and rounds the 38th digit
    // from 8 to 9, and a 0 fills the vacated place. A value far too small, 1e-200, reads as zero
    // and is not rejected.
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"1.50", "1.5"},
        {"+007.0", "7"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"1e3", "1000"},
        {"1E-2", "0.01"},
        {"2.5e+1", "25"},
        {"  2.5\t", "2.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"123456789012345678901234567890123456789", "123456789012345678901234567890123456790"},
        {"0.000000000000000000000000000000000000000000001", "0.000000000000000000000000000000000000000000001"},
        {"1e-200", "0"},
        {"NaN", "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D(c.text).toString(), QString::fromLatin1(c.printed)) << c.text;
    EXPECT_EQ(D("1e127").toString(), QStringLiteral("1") + QString(127, u'0'));
    EXPECT_EQ(D("1e127").exponent(), 127);
    // The exponent limit applies to the stored power of ten, not to the size of the number, so 12
    // x 10^127 still fits although it is larger than 1e127.
    EXPECT_EQ(D("12e127").toString(), QStringLiteral("12") + QString(127, u'0'));
}

TEST(Decimal, RejectsWhatIsNotAPlainNumeral)
{
    // Blanks are accepted around a numeral but not inside it. Digits of other scripts are refused,
    // as is 1e200, which is too large to store.
    const char* bad[] = {"", " ", "abc", "1,5", "1.2.3", "e5", "1e", "1e+", "--1", "1 2", "1-", "0x10", "١٢", "1e200", "12abc", "."};
    // Decoded as UTF-8 and not through D, because one entry is not Latin-1.
    for (const char* text : bad)
        EXPECT_TRUE(Decimal::fromString(QString::fromUtf8(text)).isNaN()) << text;
}

TEST(Decimal, ConstructsFromIntegersAndDoubles)
{
    EXPECT_EQ(Decimal(-5).toString(), QStringLiteral("-5"));
    // The magnitude of the lowest qint64 does not fit into a qint64, so plain negation would
    // overflow on this input.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min()).toString(), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(Decimal(std::numeric_limits<quint64>::max()).toString(), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(Decimal(1200).exponent(), 2); // stored without trailing zeros
    // The double nearest to 0.1 is not exactly 0.1; the conversion must give the short decimal and
    // not the long binary expansion.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Decimal::fromDouble(-1234.5678).toString(), QStringLiteral("-1234.5678"));
    EXPECT_EQ(Decimal::fromDouble(1e-7).toString(), QStringLiteral("0.0000001"));
    // A finite double beyond the range becomes NaN, just like infinity.
    EXPECT_TRUE(Decimal::fromDouble(1e300).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).isNaN());
    EXPECT_DOUBLE_EQ(D("1.5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(D("-0.1").toDouble(), -0.1);
    EXPECT_TRUE(std::isnan(Decimal::notANumber().toDouble()));
}

TEST(Decimal, TruncatesToInt64)
{
    // The fraction is cut off toward zero for both signs, so -12.9 gives -12 and not -13.
    EXPECT_EQ(D("12.9").toInt64(), 12);
    EXPECT_EQ(D("-12.9").toInt64(), -12);
    EXPECT_EQ(D("1e18").toInt64(), qint64(1000000000000000000));
    EXPECT_EQ(D("9223372036854775807").toInt64(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(D("-9223372036854775808").toInt64(), std::numeric_limits<qint64>::min());
    // One past the largest qint64 must give an empty result, not a wrapped number. The negative
    // limit above is still valid, because the range reaches one further on that side.
    EXPECT_FALSE(D("9223372036854775808").toInt64().has_value());
    EXPECT_FALSE(D("1e30").toInt64().has_value());
    EXPECT_FALSE(Decimal::notANumber().toInt64().has_value());
}

TEST(Decimal, StoredPartsRebuildTheValue)
{
    // The 38 nines need more than 64 bits, so both mantissa halves take part; the last two entries
    // sit near the ends of the exponent range.
    for (const char* text : {"0", "-1.5", "99999999999999999999999999999999999999", "1e-128", "-4.2e127"}) {
        const Decimal value = D(text);
        ASSERT_FALSE(value.isNaN()) << text;
        EXPECT_EQ(Decimal::fromParts(value.isNegative(), value.mantissaHigh(), value.mantissaLow(), value.exponent()), value) << text;
    }
    // Parts need not be normalised: 1500 x 10^-3 is stored as 15 x 10^-1. An exponent out of range
    // gives NaN.
    EXPECT_EQ(Decimal::fromParts(false, 0, 1500, -3).toString(), QStringLiteral("1.5"));
    EXPECT_TRUE(Decimal::fromParts(false, 0, 1, 200).isNaN());
}

TEST(Decimal, ComparesNumericallyAndHashesEqualValuesAlike)
{
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("-0"), Decimal());
    EXPECT_EQ(D("100"), Decimal(100));
    // NaN sorts below every number in the list, even -1e100. The entries must stay in strictly
    // ascending order, as each is compared with its neighbour.
    const char* ascending[] = {
        "NaN", "-1e100", "-2", "-1.5", "-0.001", "0", "0.0000001", "0.99", "1", "1.01", "99999999999999999999999999999999999999", "1e100"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(D(ascending[i]), D(ascending[i + 1])) << ascending[i];
        EXPECT_GT(D(ascending[i + 1]).compare(D(ascending[i])), 0) << ascending[i];
    }
    // Unlike a floating-point NaN, this one equals itself, which gives sorting and hashing a
    // consistent order to work with.
    EXPECT_EQ(Decimal::notANumber(), Decimal::notANumber());

    QHash<Decimal, int> byAmount;
    byAmount.insert(D("2.50"), 1);
    // Stored under 2.50 and found under 2.5: equal values must hash alike however they were
    // written.
    EXPECT_EQ(byAmount.value(D("2.5")), 1);
    EXPECT_EQ(qHash(D("10")), qHash(Decimal(10)));

    const QVariant variant = QVariant::fromValue(D("3.25"));
    EXPECT_EQ(variant.value<Decimal>(), D("3.25"));
}

TEST(Decimal, ArithmeticRoundsOnceInEveryMode)
{
    const RoundingMode Plain = RoundingMode::Plain, Down = RoundingMode::Down, Up = RoundingMode::Up, Bankers = RoundingMode::Bankers;
    enum Op {
        Round,
        Add,
        Sub,
        Mul,
        Div
    };
    // Each row holds the expected text for all four modes at one scale. 1.25 * 1.1 = 1.375 at
    // scale 2 is a tie: Plain and Up give 1.38, Down gives 1.37, and Bankers moves from the odd 7
    // to 1.38. The pair 1.0045 and 1.00451 shows that a digit beyond the half breaks the tie for
    // Bankers.
    const struct {
        Op op;
        const char* a;
        const char* b;
        int scale;
        const char* plain;
        const char* down;
        const char* up;
        const char* bankers;
    } cases[] = {
        {Round, "2.5", "", 0, "3", "2", "3", "2"},
        {Round, "-2.5", "", 0, "-3", "-3", "-2", "-2"},
        {Round, "3.5", "", 0, "4", "3", "4", "4"},
        {Round, "2.4", "", 0, "2", "2", "3", "2"},
        {Round, "1.005", "", 2, "1.01", "1", "1.01", "1"},
        {Round, "1.015", "", 2, "1.02", "1.01", "1.02", "1.02"},
        {Round, "-1.005", "", 2, "-1.01", "-1.01", "-1", "-1"},
        {Round, "1.0055", "", 3, "1.006", "1.005", "1.006", "1.006"},
        {Round, "1.0045", "", 3, "1.005", "1.004", "1.005", "1.004"},
        {Round, "1.00451", "", 3, "1.005", "1.004", "1.005", "1.005"},
        {Round, "12.3", "", 3, "12.3", "12.3", "12.3", "12.3"},
        {Add, "0.125", "0.5", 2, "0.63", "0.62", "0.63", "0.62"},
        {Add, "999.995", "0", 2, "1000", "999.99", "1000", "1000"},
        {Sub, "1", "0.005", 2, "1", "0.99", "1", "1"},
        {Sub, "0.1", "0.35", 1, "-0.3", "-0.3", "-0.2", "-0.2"},
        {Mul, "1.25", "1.1", 2, "1.38", "1.37", "1.38", "1.38"},
        {Mul, "19.99", "3", 0, "60", "59", "60", "60"},
        {Mul, "-0.5", "0.5", 1, "-0.3", "-0.3", "-0.2", "-0.2"},
        {Div, "2", "3", 2, "0.67", "0.66", "0.67", "0.67"},
        {Div, "-2", "3", 3, "-0.667", "-0.667", "-0.666", "-0.667"},
        {Div, "1", "8", 2, "0.13", "0.12", "0.13", "0.12"},
        {Div, "10", "4", 0, "3", "2", "3", "2"},
        {Div, "100", "7", 3, "14.286", "14.285", "14.286", "14.286"},
    };
    for (const auto& c : cases) {
        const char* expected[] = {c.plain, c.down, c.up, c.bankers};
        const RoundingMode modes[] = {Plain, Down, Up, Bankers};
        for (int m = 0; m < 4; ++m) {
            // Rows such as 2 / 3 report loss of precision; the Keep answer lets the rounded result
            // through.
            const FixedBehavior behavior(modes[m], qint16(c.scale), Answer::Keep);
            const Decimal a = D(c.a);
            // Rounding rows have no second operand. The empty text must not go through D, which
            // would turn it into NaN.
            const Decimal b = c.b[0] ? D(c.b) : Decimal();
            Decimal result;
            switch (c.op) {
            case Round:
                result = a.rounded(&behavior);
                break;
            case Add:
                result = a.adding(b, &behavior);
                break;
            case Sub:
                result = a.subtracting(b, &behavior);
                break;
            case Mul:
                result = a.multiplying(b, &behavior);
                break;
            case Div:
                result = a.dividing(b, &behavior);
                break;
            }
            EXPECT_EQ(result.toString(), QString::fromLatin1(expected[m]))
                << "op " << c.op << " " << c.a << " " << c.b << " scale " << c.scale << " mode " << m;
            // In the rounding rows, passing scale and mode directly must give the same value as
            // passing them through a behaviour.
            EXPECT_EQ(a.rounded(c.scale, modes[m]), c.op == Round ? result : a.rounded(c.scale, modes[m]));
        }
    }
}

TEST(Decimal, KeepsThirtyEightDigitsAndCarries)
{
    // Results may print more than 38 digits as long as the significant ones fit: 38 nines plus 1
    // is 1 x 10^38. Adding 0.5 to the same nines needs 39 digits, and the tie rounds up to that
    // same number. 1e20 + 1e-30 would need 51 digits, so the small operand disappears.
    const struct {
        Decimal result;
        const char* expected;
    } cases[] = {
        {D("99999999999999999999999999999999999999") + Decimal(1), "100000000000000000000000000000000000000"},
        {D("0.99999999999999999999999999999999999999") + D("0.00000000000000000000000000000000000001"), "1"},
        {D("99999999999999999999999999999999999999") + D("0.5"), "100000000000000000000000000000000000000"},
        {D("12345678901234567890123456789012345678") * Decimal(10), "123456789012345678901234567890123456780"},
        {D("12345678901234567890123456789012345678") * D("1.1"), "13580246791358024679135802467913580246"},
        {Decimal(1) / Decimal(7), "0.14285714285714285714285714285714285714"},
        {Decimal(2) / Decimal(3), "0.66666666666666666666666666666666666667"},
        {D("1e20") + D("1e-30"), "100000000000000000000"},
        {D("1e20") - D("1e-30"), "100000000000000000000"},
        {D("1e20") - D("1e20"), "0"},
        {D("1.1").raisedToPower(2), "1.21"},
        {Decimal(2).raisedToPower(10), "1024"},
        {Decimal().raisedToPower(0), "1"},
        {D("-1.5").raisedToPower(3), "-3.375"},
        {D("1.5").multiplyingByPowerOf10(2), "150"},
        {D("1.5").multiplyingByPowerOf10(-3), "0.0015"},
        {-D("2.5"), "-2.5"},
        {-Decimal(), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.toString(), QString::fromLatin1(c.expected));
    // At the lowest exponent a sum can still be exact: 2 x 10^-128 prints 127 zeros after the
    // point and then the 2.
    EXPECT_EQ((D("1e-128") + D("1e-128")).toString(), QStringLiteral("0.") + QString(127, u'0') + u'2');

    // One guard digit and the remembered tail decide directed rounding far below the last digit.
    const FixedBehavior up(RoundingMode::Up, Decimal::NoScale, Answer::Keep);
    const FixedBehavior down(RoundingMode::Down, Decimal::NoScale, Answer::Keep);
    // 21 integer digits leave room for 17 after the point, so Up raises the last of those although
    // the true addend is much smaller.
    EXPECT_EQ(D("1e20").adding(D("1e-30"), &up).toString(), QStringLiteral("100000000000000000000.00000000000000001"));
    // The result falls just below 1e20 and has 20 integer digits, which leaves 18 nines after the
    // point.
    EXPECT_EQ(D("1e20").subtracting(D("1e-30"), &down).toString(), QStringLiteral("99999999999999999999.999999999999999999"));
    EXPECT_EQ(D("99999999999999999999999999999999999999").adding(D("0.5"), &down).toString(),
              QStringLiteral("99999999999999999999999999999999999999"));
}

TEST(Decimal, HandsEachErrorKindToTheBehavior)
{
    // The lambdas capture nothing and therefore convert to plain function pointers, so one row can
    // run under several behaviours. `kept` is the result when the error is ignored: NaN where no
    // number can be given, otherwise the rounded value.
    const struct {
        const char* name;
        CalculationError kind;
        Decimal (*operation)(const DecimalBehavior*, Error*);
        const char* kept;
    } cases[] = {
        {"overflow", CalculationError::Overflow, [](const DecimalBehavior* b, Error* e) { return D("1e127").multiplying(D("1e50"), b, e); },
         "NaN"},
        {"overflow by addition", CalculationError::Overflow,
         [](const DecimalBehavior* b, Error* e) { return D("9.9999999999999999999999999999999999999e164").adding(D("1e164"), b, e); },
         "NaN"},
        {"underflow", CalculationError::Underflow,
         [](const DecimalBehavior* b, Error* e) { return D("1e-100").multiplying(D("1e-100"), b, e); }, "0"},
        {"loss of precision", CalculationError::LossOfPrecision,
         [](const DecimalBehavior* b, Error* e) { return Decimal(1).dividing(Decimal(3), b, e); },
         "0.33333333333333333333333333333333333333"},
        {"divide by zero", CalculationError::DivideByZero,
         [](const DecimalBehavior* b, Error* e) { return Decimal(1).dividing(Decimal(), b, e); }, "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedBehavior raise(RoundingMode::Plain, Decimal::NoScale, Answer::Raise);
        Error error;
        // A raised error has two effects, a NaN result and a filled Error whose code is the number
        // of the error kind.
        EXPECT_TRUE(c.operation(&raise, &error).isNaN());
        EXPECT_EQ(raise.lastError, c.kind);
        EXPECT_EQ(error.domain(), DecimalCalculationErrorDomain);
        EXPECT_EQ(error.code(), qint64(c.kind));
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The error was %1 for left=").arg(qint64(c.kind))));

        const FixedBehavior keep(RoundingMode::Plain, Decimal::NoScale, Answer::Keep);
        Error untouched;
        EXPECT_EQ(c.operation(&keep, &untouched).toString(), QString::fromLatin1(c.kept));
        // Keeping the result must leave the caller's Error untouched, even though the behaviour
        // was consulted.
        EXPECT_TRUE(untouched.isNull());

        const FixedBehavior zero(RoundingMode::Plain, Decimal::NoScale, Answer::Zero);
        // The replacement stands in for the result of every error kind, and no Error object is
        // needed to receive it.
        EXPECT_EQ(c.operation(&zero, nullptr), Decimal());
    }
}

TEST(Decimal, DefaultBehaviorRaisesAllButLossOfPrecision)
{
    Error error;
    // A null behaviour selects the default one. Code 4 is the number of DivideByZero.
    EXPECT_TRUE(Decimal(1).dividing(Decimal(), nullptr, &error).isNaN());
    EXPECT_TRUE(error.is(DecimalCalculationErrorDomain, 4));
    EXPECT_TRUE((Decimal(5) / Decimal()).isNaN());

    Error none;
    // The 40 characters are "0." and 38 threes: the inexact quotient is returned and no error is
    // set.
    EXPECT_EQ(Decimal(1).dividing(Decimal(3), nullptr, &none).toString().size(), 40);
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE((D("1e127") * D("1e127")).isNaN());
}

TEST(Decimal, ScaleRoundingToZeroIsNoError)
{
    // With the Raise answer a reported error would turn the result into NaN, so getting zero
    // already shows that none was reported. Rounding 0.001 to two places is an ordinary result,
    // unlike a product too small to store.
    const FixedBehavior cents(RoundingMode::Plain, 2, Answer::Raise);
    Error error;
    EXPECT_EQ(D("0.001").rounded(&cents, &error), Decimal());
    EXPECT_EQ(D("0.004").adding(D("0.0001"), &cents, &error), Decimal());
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(cents.lastError, CalculationError::NoError);
}

TEST(Decimal, NotANumberPropagatesWithoutAnError)
{
    const Decimal nan = Decimal::notANumber();
    // Shared by all calls below, so a single check at the end covers every one of them.
    Error error;
    EXPECT_TRUE(nan.adding(Decimal(1), nullptr, &error).isNaN());
    EXPECT_TRUE(Decimal(1).multiplying(nan, nullptr, &error).isNaN());
    // The NaN operand takes precedence over the zero divisor, so no division error is reported.
    EXPECT_TRUE(nan.dividing(Decimal(), nullptr, &error).isNaN());
    EXPECT_TRUE(nan.rounded(2, RoundingMode::Plain).isNaN());
    EXPECT_TRUE(nan.negated().isNaN());
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(nan.toString(), QStringLiteral("NaN"));
    // A sign of 0 therefore does not prove that a value is zero; isNaN has to be asked as well.
    EXPECT_EQ(nan.sign(), 0);
}

TEST(Decimal, AgreesWithIntegerArithmeticOnManyOperands)
{
    // A fixed-seed walk over operands of every length, checked against 128-bit integers.
    __extension__ typedef __int128 Int128;
    quint64 state = 0x9E3779B97F4A7C15ULL;
    // Captures the state by reference so that each call moves it on. The state must never be zero,
    // or every later number would be zero too.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto toText = [](Int128 value) {
        const bool negative = value < 0;
        // Negating in the unsigned type also works for the lowest 128-bit value, whose magnitude
        // the signed type cannot hold.
        unsigned __int128 magnitude = negative ? 0 - (unsigned __int128)value : (unsigned __int128)value;
        std::string digits;
        // The body runs at least once, so zero becomes "0" and not an empty string.
        do {
            digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
            magnitude /= 10;
        } while (magnitude != 0);
        return QString::fromStdString((negative ? "-" : "") + digits);
    };
    for (int i = 0; i < 2000; ++i) {
        // A shift of 0 to 62 bits varies the length of the operands and keeps their sign.
        const qint64 a = qint64(next()) >> (next() % 63);
        const qint64 b = qint64(next()) >> (next() % 63);
        EXPECT_EQ((Decimal(a) + Decimal(b)).toString(), toText(Int128(a) + b)) << a << " " << b;
        EXPECT_EQ((Decimal(a) - Decimal(b)).toString(), toText(Int128(a) - b)) << a << " " << b;
        // Two 64-bit factors give at most 2^126, which has 38 digits, so the product must come out
        // exact.
        EXPECT_EQ((Decimal(a) * Decimal(b)).toString(), toText(Int128(a) * b)) << a << " " << b;
        if (b != 0) {
            // Toward negative infinity at scale 0 is floor division.
            Int128 floorQuotient = Int128(a) / b;
            // Integer division truncates toward zero, so an inexact quotient with unlike signs is
            // one too high: -7 / 2 gives -3, and the floor is -4.
            if ((Int128(a) % b != 0) && ((a < 0) != (b < 0)))
                --floorQuotient;
            // The quotient has already been rounded to 38 digits here. An inexact one lies at
            // least 1 / |b| from any whole number, far more than that rounding can shift it, so
            // the floor still comes out right.
            EXPECT_EQ((Decimal(a) / Decimal(b)).rounded(0, RoundingMode::Down).toString(), toText(floorQuotient)) << a << " " << b;
        }
    }
}

TEST(Decimal, AgreesWithScaledIntegersOnFractions)
{
    // Amounts with up to six fraction digits, summed and multiplied exactly in 128-bit integers
    // scaled to a common exponent; rounding to cents checked against integer half-to-even.
    __extension__ typedef __int128 Int128;
    quint64 state = 0xD1B54A32D192ED03ULL;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto text = [](Int128 scaled, int fractionDigits) {
        const bool negative = scaled < 0;
        unsigned __int128 magnitude = negative ? 0 - (unsigned __int128)scaled : (unsigned __int128)scaled;
        std::string digits;
        do {
            digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
            magnitude /= 10;
        } while (magnitude != 0);
        // Padding leaves a digit before the point: 5 with two fraction digits becomes "005" and
        // then "0.05". With no fraction digits the text ends in a point, which the parser accepts.
        while (int(digits.size()) <= fractionDigits)
            digits.insert(digits.begin(), '0');
        digits.insert(digits.end() - fractionDigits, '.');
        return Decimal::fromString(QString::fromStdString((negative ? "-" : "") + digits));
    };
    Int128 powers[13] = {1};
    for (int i = 1; i < 13; ++i)
        powers[i] = powers[i - 1] * 10;
    for (int i = 0; i < 3000; ++i) {
        const int ea = int(next() % 7), eb = int(next() % 7);
        // Shifts of 20 to 59 bits keep the magnitudes within 2^43. Products stay within 2^86, well
        // inside both Int128 and 38 digits, so exact equality can be demanded.
        const Int128 ma = Int128(qint64(next()) >> (next() % 40 + 20));
        const Int128 mb = Int128(qint64(next()) >> (next() % 40 + 20));
        const Decimal a = text(ma, ea), b = text(mb, eb);
        const int common = std::max(ea, eb);
        // Scaling to the larger digit count lines up the points: 1.5 and 0.25 become 150 and 25,
        // and their sum 175 reads as 1.75. Products need no alignment, since the digit counts
        // simply add up: 15 * 25 = 375 with three digits is 0.375.
        const Int128 sa = ma * powers[common - ea], sb = mb * powers[common - eb];
        EXPECT_EQ(a + b, text(sa + sb, common)) << a.toString().toStdString() << " + " << b.toString().toStdString();
        EXPECT_EQ(a - b, text(sa - sb, common)) << a.toString().toStdString() << " - " << b.toString().toStdString();
        EXPECT_EQ(a * b, text(ma * mb, ea + eb)) << a.toString().toStdString() << " * " << b.toString().toStdString();

        // Half to even at two fraction digits.
        if (ea > 2) {
            // The number of units in one cent: 10 for three fraction digits, 10000 for six. Values
            // with two digits or fewer need no rounding and are skipped.
            const Int128 unit = powers[ea - 2];
            Int128 quotient = ma / unit;
            const Int128 remainder = ma % unit;
            const Int128 twice = 2 * (remainder < 0 ? -remainder : remainder);
            // Doubling the remainder avoids halving the unit. 1.015 gives quotient 101 and
            // remainder 5, a tie on an odd quotient, so it becomes 1.02; 1.005 gives the even 100
            // and stays at 1. The step takes its sign from ma, because a quotient of zero has lost
            // it.
            if (twice > unit || (twice == unit && (quotient & 1)))
                quotient += ma < 0 ? -1 : 1;
            EXPECT_EQ(a.rounded(2, RoundingMode::Bankers), text(quotient, 2)) << a.toString().toStdString();
        }
    }
}
