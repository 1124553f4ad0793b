// The wide integer under orv::Decimal: digit counts at every power-of-ten boundary and long
// division checked against plain shift-and-subtract division.

#include "platform/WideUnsigned.h"

#include <gtest/gtest.h>

#include <string>

using orv::detail::UInt128;
using orv::detail::WideUnsigned;

namespace {

using Words = std::array<quint64, 4>; // least significant first

// Builds a 256-bit value from two 128-bit halves: the upper half goes in first, is moved up by 128
// bits, and the lower half is added.
WideUnsigned fromWords(const Words& words)
{
    WideUnsigned value((UInt128(words[3]) << 64) | words[2]);
    // 2^128 does not fit a 64-bit factor, so four multiplications by 2^32 do the shift.
    for (int i = 0; i < 4; ++i)
        value.multiplySmall(quint64(1) << 32);
    value.add(WideUnsigned((UInt128(words[1]) << 64) | words[0]));
    return value;
}

// One bit at a time: slow and obviously right.
Words shiftSubtractDivide(Words dividend, UInt128 divisor, UInt128& remainder)
{
    Words quotient{};
    // The remainder stays below the divisor; a 129th bit is carried separately.
    remainder = 0;
    // Runs from the most significant bit down: bit 255 is bit 63 of word 3.
    for (int bit = 255; bit >= 0; --bit) {
        const bool carry = (remainder >> 127) != 0;
        remainder = (remainder << 1) | ((dividend[size_t(bit / 64)] >> (bit % 64)) & 1);
        // With divisor 2^127 + 1 and remainder 2^127, doubling gives 2^128, which wraps to 0 and
        // looks smaller than the divisor. The carry still forces the subtraction, and unsigned
        // wraparound yields the right 2^127 - 1.
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient[size_t(bit / 64)] |= quint64(1) << (bit % 64);
        }
    }
    return quotient;
}

// Zero gives an empty text, so the digit count expected for zero is 0, not 1.
std::string decimalText(UInt128 value)
{
    std::string digits;
    while (value != 0) {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    }
    return digits;
}

// The state must start non-zero, because zero stays zero under these shifts and xors.
quint64 nextRandom(quint64& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

} // namespace

TEST(WideUnsigned, CountsDigitsAtEveryPowerOfTenAndPowerOfTwo)
{
    std::vector<UInt128> values = {0, 1, ~UInt128(0)};
    // 10^38 is the largest power of ten that fits in 128 bits.
    for (int n = 1; n <= 38; ++n) {
        const UInt128 power = orv::detail::powerOf10As128(n);
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (int bit = 0; bit < 128; ++bit) {
        const UInt128 power = UInt128(1) << bit;
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (UInt128 value : values) {
        const int expected = int(decimalText(value).size());
        EXPECT_EQ(orv::detail::digitCount(value), expected) << decimalText(value);
        EXPECT_EQ(WideUnsigned(value).digitCount(), expected) << decimalText(value);
    }
    // 10^77 is the largest power of ten below 2^256; it has 78 digits, and one less has 77.
    for (int n = 1; n <= 77; ++n) {
        WideUnsigned below = WideUnsigned::powerOf10(n);
        below.subtract(WideUnsigned(1));
        EXPECT_EQ(WideUnsigned::powerOf10(n).digitCount(), n + 1) << n;
        EXPECT_EQ(below.digitCount(), n) << n;
    }
}

TEST(WideUnsigned, LongDivisionMatchesShiftAndSubtract)
{
    // Divisors of every width, with the top-word patterns that make a quotient digit estimate
    // too large (a top word of all ones or just a top bit, a low word of all ones).
    std::vector<UInt128> divisors = {1,
                                     3,
                                     10,
                                     ~quint64(0),
                                     UInt128(1) << 64,
                                     (UInt128(1) << 64) + 1,
                                     (UInt128(1) << 127) + 1,
                                     ~UInt128(0),
                                     (UInt128(~quint64(0)) << 64),
                                     ((UInt128(1) << 64) - 1) | (UInt128(1) << 100)};
    for (int n = 19; n <= 38; ++n)
        divisors.push_back(orv::detail::powerOf10As128(n));
    // A fixed seed gives the same operands on every run, so a failure can be repeated.
    quint64 state = 0x243F6A8885A308D3ULL;
    for (int i = 0; i < 400; ++i) {
        const int bits = 1 + int(nextRandom(state) % 128);
        // The shift leaves at most the chosen number of bits, which spreads divisors over all
        // widths. It can leave zero, for instance with one bit, and the next line turns that into
        // 1 to avoid dividing by zero.
        UInt128 divisor = (UInt128(nextRandom(state)) << 64 | nextRandom(state)) >> (128 - bits);
        divisors.push_back(divisor == 0 ? 1 : divisor);
    }
    for (UInt128 divisor : divisors) {
        for (int trial = 0; trial < 8; ++trial) {
            Words dividend{nextRandom(state), nextRandom(state), nextRandom(state), nextRandom(state)};
            // Trials 0 to 3 use all four words, trials 4, 5 and 6 use one, two and three, and
            // trial 7 is replaced by all ones.
            const int usedWords = trial < 4 ? 4 : 1 + trial % 4;
            for (int w = usedWords; w < 4; ++w)
                dividend[size_t(w)] = 0;
            if (trial == 7)
                dividend = {~quint64(0), ~quint64(0), ~quint64(0), ~quint64(0)};
            UInt128 expectedRemainder = 0;
            const Words expectedQuotient = shiftSubtractDivide(dividend, divisor, expectedRemainder);
            WideUnsigned value = fromWords(dividend);
            // divideLarge leaves the quotient in value and returns the remainder, so both are
            // compared.
            const UInt128 remainder = value.divideLarge(divisor);
            EXPECT_EQ(value.compare(fromWords(expectedQuotient)), 0) << decimalText(divisor);
            EXPECT_TRUE(remainder == expectedRemainder) << decimalText(divisor);
        }
    }
}
