// orv::Decimal against an independent reference: exact arithmetic on decimal digit strings,
// written for clarity rather than speed, with one rounding step (38 digits, the scale, the mode)
// taken straight from the definitions. Thousands of seeded random operands of four kinds:
// amounts (2-4 fraction digits), wide numbers (20-38 digits), numbers far apart in exponent and
// numbers near the lowest exponent.

#include "platform/Decimal.h"
#include "platform/DecimalBehavior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace orv;

namespace {

// ---- Exact magnitudes as decimal digit strings (most significant first, "0" for zero) ----

std::string trimmed(std::string digits)
{
    // An empty string and a run of zeros both end up as "0". The other helpers depend on there
    // being no leading zeros, because they judge size by length first.
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Both arguments must be trimmed. Then the longer one is larger, and at equal length text order is
// numeric order: "99" is below "100" by length, "105" below "110" by text.
int compareMagnitudes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addMagnitudes(const std::string& a, const std::string& b)
{
    std::string sum;
    int carry = 0;
    // The carry keeps the loop running past the longer operand: "99" + "1" gives 0, 0 and then a
    // third round that writes the last 1.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int digit = da + db + carry;
        sum.insert(sum.begin(), char('0' + digit % 10));
        carry = digit / 10;
    }
    return trimmed(sum);
}

// Requires a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b)
{
    std::string difference = a;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const size_t at = a.size() - 1 - i;
        // The lowest value here is 0 - 1 - 9 = -10, so one borrowed ten always brings the digit
        // back into 0 to 9. With a < b a borrow would be left over at the end and the result would
        // be wrong.
        int digit = (a[at] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        difference[at] = char('0' + digit + 10 * borrow);
    }
    return trimmed(difference);
}

std::string multiplyMagnitudes(const std::string& a, const std::string& b)
{
    // A product has at most as many digits as both factors together. The digits at i and j meet in
    // column i + j + 1, which leaves column 0 for the final carry.
    std::vector<int> columns(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            columns[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    // Columns hold raw sums until now, so carries must run from the last column to the first.
    // Afterwards each column is a single digit and can be written as a character.
    for (size_t k = columns.size() - 1; k > 0; --k) {
        columns[k - 1] += columns[k] / 10;
        columns[k] %= 10;
    }
    std::string product;
    for (int column : columns)
        product += char('0' + column);
    return trimmed(product);
}

// Schoolbook long division; answers the quotient and leaves the remainder in `remainder`.
std::string divideMagnitudes(const std::string& a, const std::string& b, std::string& remainder)
{
    // The divisor must not be "0", or the subtraction loop would never end. For 100 / 7 the digits
    // give 0, then 1 with 3 left, then 4 with 2 left: quotient "14", remainder "2".
    std::string quotient;
    remainder = "0";
    for (char digit : a) {
        remainder = trimmed(remainder + digit);
        int times = 0;
        // The remainder is below b before each new digit is appended, so it stays below ten times
        // b and `times` never passes 9.
        while (compareMagnitudes(remainder, b) >= 0) {
            remainder = subtractMagnitudes(remainder, b);
            ++times;
        }
        quotient += char('0' + times);
    }
    return trimmed(quotient);
}

// ---- Signed values: magnitude x 10^exponent ----

struct Exact {
    // Zero may carry a minus sign here, for instance after negation or multiplication. Comparison
    // and printing ignore that sign, and rounding clears it.
    bool negative = false;
    std::string magnitude = "0";
    int exponent = 0;
    bool sticky = false; // the true magnitude is a positive fraction of a unit above `magnitude`

    // A sticky zero magnitude still stands for something above zero, so it does not count as zero.
    bool isZero() const { return magnitude == "0" && !sticky; }
};

// The target exponent must not be above the value's own, since the difference becomes a count of
// zeros. 15 x 10^0 moved to exponent -2 becomes 1500 x 10^-2, and trimming keeps zero as a plain
// "0".
Exact shiftedTo(const Exact& value, int exponent)
{
    Exact shifted = value;
    shifted.magnitude = trimmed(value.magnitude + std::string(size_t(value.exponent - exponent), '0'));
    shifted.exponent = exponent;
    return shifted;
}

// Both operands are brought to the lower exponent, so no digit is lost however far apart they are.
// The sticky flag is not carried over, so operands must be exact.
Exact sumOf(const Exact& a, const Exact& b)
{
    const int exponent = std::min(a.exponent, b.exponent);
    const Exact x = shiftedTo(a, exponent), y = shiftedTo(b, exponent);
    Exact sum;
    sum.exponent = exponent;
    if (x.negative == y.negative) {
        sum.magnitude = addMagnitudes(x.magnitude, y.magnitude);
        // With unlike signs the smaller magnitude is taken from the larger, as subtractMagnitudes
        // requires, and the larger operand gives the sign.
        sum.negative = x.negative;
    } else if (compareMagnitudes(x.magnitude, y.magnitude) >= 0) {
        sum.magnitude = subtractMagnitudes(x.magnitude, y.magnitude);
        sum.negative = x.negative;
    } else {
        sum.magnitude = subtractMagnitudes(y.magnitude, x.magnitude);
        sum.negative = y.negative;
    }
    return sum;
}

Exact negatedOf(Exact value)
{
    value.negative = !value.negative;
    return value;
}

Exact productOf(const Exact& a, const Exact& b)
{
    // The sticky flag keeps its default of false, because a product of exact operands is exact.
    return {a.negative != b.negative, multiplyMagnitudes(a.magnitude, b.magnitude), a.exponent + b.exponent};
}

// At least 40 quotient digits, so the rounding position (never below the 38th digit) lies above
// the last one; what is left over is remembered as sticky.
Exact quotientOf(const Exact& a, const Exact& b)
{
    // The padded dividend has at least 41 digits more than the divisor. For 1 / 3 that means 41
    // appended zeros, 41 threes in the quotient, exponent -41 and a sticky remainder.
    const int extra = std::max(0, 40 + int(b.magnitude.size()) - int(a.magnitude.size()) + 1);
    std::string remainder;
    Exact quotient;
    quotient.negative = a.negative != b.negative;
    quotient.magnitude = divideMagnitudes(a.magnitude + std::string(size_t(extra), '0'), b.magnitude, remainder);
    quotient.exponent = a.exponent - b.exponent - extra;
    quotient.sticky = remainder != "0";
    return quotient;
}

int compareExact(const Exact& a, const Exact& b)
{
    const int signA = a.isZero() ? 0 : (a.negative ? -1 : 1);
    const int signB = b.isZero() ? 0 : (b.negative ? -1 : 1);
    // Unlike signs, or two zeros, settle the order at once without aligning exponents.
    if (signA != signB || signA == 0)
        return signA < signB ? -1 : (signA > signB ? 1 : 0);
    const int exponent = std::min(a.exponent, b.exponent);
    // Multiplying by the sign turns the order round for negatives: -2 and -1.5 align to "20" and
    // "15", which compares as 1 and becomes -1.
    return signA * compareMagnitudes(shiftedTo(a, exponent).magnitude, shiftedTo(b, exponent).magnitude);
}

// Significant digits of the exact value once trailing zeros are gone (unbounded when sticky).
bool fitsPrecision(const Exact& value)
{
    if (value.sticky)
        return false;
    const std::string& m = value.magnitude;
    // Magnitudes have no leading zeros, so the position of the last nonzero digit is the count of
    // significant digits: "1200" counts as 2.
    return m == "0" || m.find_last_not_of('0') + 1 <= size_t(Decimal::MaxDigits);
}

// One rounding: drop what lies beyond 38 digits, beyond the scale and below exponent -128,
// whichever keeps least, then strip trailing zeros.
Exact rounded(const Exact& value, int scale, RoundingMode mode)
{
    const int digits = int(value.magnitude.size());
    int drop = std::max(0, digits - Decimal::MaxDigits);
    // A negative scale rounds left of the point. For 1.005, stored as 1005 x 10^-3, scale 2 drops
    // one digit; for 1234 x 10^0, scale -2 drops two.
    if (scale != Decimal::NoScale)
        drop = std::max(drop, -value.exponent - scale);
    drop = std::max(drop, Decimal::MinExponent - value.exponent);

    Exact result = value;
    result.sticky = false;
    if (drop > 0 || value.sticky) {
        // More digits may be dropped than there are. For 4 x 10^-3 at scale 1, drop is 2 and
        // nothing is kept; the tail "4" is padded to "04", which compares as below the half "50".
        const int kept = std::max(0, digits - drop);
        std::string tail = value.magnitude.substr(size_t(kept));
        tail.insert(0, size_t(drop) - tail.size(), '0');
        result.magnitude = kept > 0 ? value.magnitude.substr(0, size_t(kept)) : "0";
        result.exponent += drop;
        const std::string half = drop > 0 ? "5" + std::string(size_t(drop - 1), '0') : "";
        // Tail and half have the same length, so comparing the text compares the numbers.
        int versusHalf = drop > 0 ? tail.compare(half) : -1; // sign of (tail - half)
        // A tail that looks like an exact half is above it when a division left a remainder, so it
        // must not be treated as a tie.
        if (versusHalf == 0 && value.sticky)
            versusHalf = 1;
        versusHalf = versusHalf < 0 ? -1 : (versusHalf > 0 ? 1 : 0);
        const bool inexact = value.sticky || tail.find_first_not_of('0') != std::string::npos;
        const bool keptOdd = (result.magnitude.back() - '0') % 2 == 1;
        bool increment = false;
        // Work is done on magnitudes, so an increment moves away from zero. Plain sends halves
        // away from zero, Down goes toward negative infinity and Up toward positive infinity. Thus
        // -2.5 at scale 0 gives -3, -3 and -2, while Bankers gives the even -2.
        switch (mode) {
        case RoundingMode::Plain:
            increment = versusHalf >= 0;
            break;
        case RoundingMode::Down:
            increment = inexact && value.negative;
            break;
        case RoundingMode::Up:
            increment = inexact && !value.negative;
            break;
        case RoundingMode::Bankers:
            increment = versusHalf > 0 || (versusHalf == 0 && keptOdd);
            break;
        }
        // Incrementing 38 nines yields a 39-digit 1 followed by zeros. The stripping below
        // shortens it again, so it has to come after the increment.
        if (increment)
            result.magnitude = addMagnitudes(result.magnitude, "1");
    }
    while (result.magnitude != "0" && result.magnitude.back() == '0' && result.exponent < Decimal::MaxExponent) {
        result.magnitude.pop_back();
        ++result.exponent;
    }
    // Resetting gives zero a single form, without sign or leftover exponent, which canonicalText
    // needs in order to print "0".
    if (result.magnitude == "0")
        result = Exact();
    return result;
}

// The canonical text orv::Decimal prints.
std::string canonicalText(const Exact& value)
{
    // Expects a value that has been through `rounded`; trailing zeros in the magnitude would
    // otherwise show up after the point.
    std::string text = value.magnitude;
    if (value.exponent >= 0) {
        if (text != "0")
            text += std::string(size_t(value.exponent), '0');
    } else {
        const size_t fraction = size_t(-value.exponent);
        // Zeros are added until one digit stands before the point: 5 x 10^-3 becomes "0005" and
        // then "0.005".
        if (text.size() <= fraction)
            text.insert(0, fraction - text.size() + 1, '0');
        text.insert(text.size() - fraction, ".");
    }
    return (value.negative && value.magnitude != "0" ? "-" : "") + text;
}

// ---- Random operands ----

class Random {
public:
    // The seed must not be zero, since the shifts and XORs in next() would then yield zero
    // forever. Fixed seeds make a failing run repeatable.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Yields 0 to n - 1, so n must be positive. `between` includes both of its ends.
    int below(int n) { return int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    quint64 m_state;
};

// The numeric values go into the test's seed, so reordering the enumerators changes which operands
// are generated.
enum class Kind {
    Amount,
    Wide,
    Far,
    Tiny
};

// Digits biased toward the patterns that carry and round: runs of 9s and 0s, halves.
std::string randomDigits(Random& random, int count)
{
    // The first digit is never 0, so the string needs no trimming. Style 0 fills up with nines,
    // which carry all the way; style 1 gives forms such as 7500, whose tail is an exact half when
    // all but the first digit is dropped.
    std::string digits(1, char('1' + random.below(9)));
    const int style = random.below(8);
    for (int i = 1; i < count; ++i) {
        if (style == 0)
            digits += '9';
        else if (style == 1)
            digits += i == 1 ? '5' : '0';
        else
            digits += char('0' + random.below(10));
    }
    return digits;
}

Exact randomOperand(Random& random, Kind kind)
{
    Exact value;
    value.negative = random.below(3) == 0;
    switch (kind) {
    case Kind::Amount: {
        const int fraction = random.between(2, 4);
        // The integer part has at most nine digits; short digit strings give amounts below one,
        // such as 0.07.
        value.magnitude = randomDigits(random, random.between(1, fraction + 9));
        value.exponent = -fraction;
        break;
    }
    case Kind::Wide: {
        const int digits = random.between(20, 38);
        value.magnitude = randomDigits(random, digits);
        // The point can fall anywhere, from after the last digit to before the first.
        value.exponent = -random.between(0, digits);
        break;
    }
    case Kind::Far:
        value.magnitude = randomDigits(random, random.between(1, 38));
        // Two such operands can differ by up to 75 in exponent, so a sum may need far more than 38
        // digits.
        value.exponent = random.between(-45, 30);
        break;
    case Kind::Tiny: // results round at the lowest exponent, or vanish
        value.magnitude = randomDigits(random, random.between(1, 38));
        value.exponent = random.between(Decimal::MinExponent, -95);
        break;
    }
    // About one operand in forty becomes zero, and that includes divisors.
    if (random.below(40) == 0)
        value = Exact();
    return rounded(value, Decimal::NoScale, RoundingMode::Plain); // canonical, already exact
}

// A numeral for the value in one of several spellings: plain, exponent form, padded with zeros.
QString spelled(Random& random, const Exact& value)
{
    std::string text;
    switch (random.below(3)) {
    case 0:
        text = canonicalText(value);
        break;
    case 1: {
        // Appending zeros and lowering the exponent by the same count leaves the value unchanged:
        // 15 x 10^-1 with shift 2 is spelled 1500e-3. A 38-digit value thus reaches up to 43
        // written digits and must still be read exactly.
        const int shift = random.between(0, 5);
        text =
            (value.negative ? "-" : "") + value.magnitude + std::string(size_t(shift), '0') + "e" + std::to_string(value.exponent - shift);
        break;
    }
    default: {
        text = canonicalText(value);
        const bool negative = text[0] == '-';
        text.insert(negative ? 1 : 0, "00");
        // Without a point the zeros appended next would multiply the value by a thousand.
        if (text.find('.') == std::string::npos)
            text += ".";
        text += "000";
        break;
    }
    }
    return QString::fromStdString(text);
}

// Keeps every result and records which error, if any, the operation reported.
class RecordingBehavior final : public DecimalBehavior {
public:
    RecordingBehavior(RoundingMode mode, int scale) : m_mode(mode), m_scale(qint16(scale)) {}
    RoundingMode roundingMode() const override { return m_mode; }
    qint16 scale() const override { return m_scale; }
    DecimalErrorAnswer answerForError(CalculationError error, const Decimal&, const Decimal&) const override
    {
        // Mutable because answerForError is const. The value stays until the next error, so the
        // caller has to reset it before each operation.
        reported = error;
        return DecimalErrorAnswer::keepResult();
    }
    mutable CalculationError reported = CalculationError::NoError;

private:
    RoundingMode m_mode;
    qint16 m_scale;
};

const char* modeName(RoundingMode mode)
{
    switch (mode) {
    case RoundingMode::Plain:
        return "plain";
    case RoundingMode::Down:
        return "down";
    case RoundingMode::Up:
        return "up";
    case RoundingMode::Bankers:
        return "bankers";
    }
    return "?";
}

struct KindPair {
    Kind left;
    Kind right;
    // Also serves as the suffix of the test name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter by name.
void PrintTo(const KindPair& kinds, std::ostream* out)
{
    *out << kinds.name;
}

class DecimalReference : public ::testing::TestWithParam<KindPair> {};

TEST_P(DecimalReference, ArithmeticMatchesExactReferenceRoundedOnce)
{
    const KindPair kinds = GetParam();
    // Each pair of kinds gets its own seed, and swapping left and right gives a different one.
    Random random(0x5DEECE66DULL + quint64(kinds.left) * 7919 + quint64(kinds.right) * 104729);
    const RoundingMode modes[] = {RoundingMode::Plain, RoundingMode::Down, RoundingMode::Up, RoundingMode::Bankers};
    for (int i = 0; i < 1500; ++i) {
        const Exact a = randomOperand(random, kinds.left);
        const Exact b = randomOperand(random, kinds.right);
        const Decimal da = Decimal::fromString(spelled(random, a));
        const Decimal db = Decimal::fromString(spelled(random, b));
        // Parsing and printing are checked first and stop the test on failure, so a later mismatch
        // points at the arithmetic.
        ASSERT_EQ(da.toString().toStdString(), canonicalText(a));
        ASSERT_EQ(db.toString().toStdString(), canonicalText(b));

        const RoundingMode mode = modes[random.below(4)];
        const int scale = random.below(2) == 0 ? Decimal::NoScale : random.between(-2, 12);
        const RecordingBehavior behavior(mode, scale);
        const std::string where =
            canonicalText(a) + " , " + canonicalText(b) + " mode " + modeName(mode) + " scale " + std::to_string(scale);

        // Near the lowest exponent the error may be underflow rather than loss of precision;
        // the error kinds there are covered by the tables of DecimalTests.cpp.
        const bool checkErrors = kinds.left != Kind::Tiny && kinds.right != Kind::Tiny;
        // Runs one operation on the current operands and compares text, which checks value and
        // canonical form together.
        const auto check = [&](const char* op, const Exact& exact,
                               Decimal (Decimal::*operation)(const Decimal&, const DecimalBehavior*, Error*) const) {
            behavior.reported = CalculationError::NoError;
            const Decimal result = (da.*operation)(db, &behavior, nullptr);
            EXPECT_EQ(result.toString().toStdString(), canonicalText(rounded(exact, scale, mode))) << op << " " << where;
            if (checkErrors) {
                // The expectation looks at the exact result, not at the scale: 1 / 3 at scale 2
                // must report loss of precision, while 0.125 + 0.5 at scale 2 must report nothing.
                EXPECT_EQ(behavior.reported, fitsPrecision(exact) ? CalculationError::NoError : CalculationError::LossOfPrecision)
                    << op << " " << where;
            }
        };
        check("add", sumOf(a, b), &Decimal::adding);
        check("subtract", sumOf(a, negatedOf(b)), &Decimal::subtracting);
        check("multiply", productOf(a, b), &Decimal::multiplying);
        // The reference division cannot handle a zero divisor.
        if (!b.isZero())
            check("divide", quotientOf(a, b), &Decimal::dividing);

        // Equality demands exactly -1, 0 or 1 from compare, not just the right sign; the swapped
        // call checks antisymmetry.
        EXPECT_EQ(da.compare(db), compareExact(a, b)) << where;
        EXPECT_EQ(db.compare(da), compareExact(b, a)) << where;
        EXPECT_EQ(da.rounded(scale, mode).toString().toStdString(), canonicalText(rounded(a, scale, mode))) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Operands, DecimalReference,
                         ::testing::Values(KindPair{Kind::Amount, Kind::Amount, "Amounts"}, KindPair{Kind::Wide, Kind::Wide, "Wide"},
                                           KindPair{Kind::Amount, Kind::Wide, "AmountWithWide"},
                                           KindPair{Kind::Wide, Kind::Amount, "WideWithAmount"}, KindPair{Kind::Far, Kind::Far, "Far"},
                                           KindPair{Kind::Tiny, Kind::Amount, "TinyWithAmount"},
                                           KindPair{Kind::Amount, Kind::Tiny, "AmountWithTiny"}),
                         [](const ::testing::TestParamInfo<KindPair>& info) { return std::string(info.param.name); });

TEST(DecimalReferenceText, LongNumeralsRoundHalfUpAtThirtyEightDigits)
{
    // Numerals of 39 to 80 digits read as the reference rounds them, and print back canonically.
    Random random(0xC0FFEEULL);
    for (int i = 0; i < 3000; ++i) {
        Exact value;
        value.negative = random.below(2) == 0;
        value.magnitude = randomDigits(random, random.between(1, 80));
        // With at most 80 digits these exponents stay clear of the lowest exponent, so the
        // 38-digit limit alone decides the rounding.
        value.exponent = random.between(-60, 20);
        const std::string text = (value.negative ? "-" : "") + value.magnitude + "E" + std::to_string(value.exponent);
        const Decimal parsed = Decimal::fromString(QString::fromStdString(text));
        const std::string expected = canonicalText(rounded(value, Decimal::NoScale, RoundingMode::Plain));
        ASSERT_EQ(parsed.toString().toStdString(), expected) << text;
        EXPECT_EQ(Decimal::fromString(parsed.toString()), parsed) << text;
    }
}

} // namespace
