#include "platform/WideUnsigned.h"

namespace orv::detail {

namespace {
constexpr quint64 TenTo19 = 10000000000000000000ULL;

std::array<WideUnsigned, 78> makePowersOf10()
{
    std::array<WideUnsigned, 78> powers;
    powers[0] = WideUnsigned(1);
    for (int i = 1; i < 78; ++i) {
        powers[i] = powers[i - 1];
        powers[i].multiplySmall(10);
    }
    return powers;
}
} // namespace

const WideUnsigned& WideUnsigned::powerOf10(int n)
{
    static const std::array<WideUnsigned, 78> powers = makePowersOf10();
    return powers[n];
}

UInt128 powerOf10As128(int n)
{
    return WideUnsigned::powerOf10(n).low128();
}

int digitCount(UInt128 value)
{
    return WideUnsigned(value).digitCount();
}

WideUnsigned WideUnsigned::product(UInt128 a, UInt128 b)
{
    const quint64 a0 = quint64(a), a1 = quint64(a >> 64), b0 = quint64(b), b1 = quint64(b >> 64);
    WideUnsigned result;
    const UInt128 p00 = UInt128(a0) * b0;
    const UInt128 p01 = UInt128(a0) * b1;
    const UInt128 p10 = UInt128(a1) * b0;
    const UInt128 p11 = UInt128(a1) * b1;
    result.m_words[0] = quint64(p00);
    UInt128 middle = (p00 >> 64) + quint64(p01) + quint64(p10);
    result.m_words[1] = quint64(middle);
    UInt128 upper = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + quint64(p11);
    result.m_words[2] = quint64(upper);
    result.m_words[3] = quint64((upper >> 64) + (p11 >> 64));
    return result;
}

int WideUnsigned::compare(const WideUnsigned& other) const
{
    for (int i = 3; i >= 0; --i) {
        if (m_words[i] != other.m_words[i])
            return m_words[i] < other.m_words[i] ? -1 : 1;
    }
    return 0;
}

int WideUnsigned::bitLength() const
{
    for (int i = 3; i >= 0; --i) {
        if (m_words[i])
            return i * 64 + 64 - __builtin_clzll(m_words[i]);
    }
    return 0;
}

int WideUnsigned::digitCount() const
{
    // floor(bits * log10(2)) never exceeds the digit count; step up from there.
    int digits = (bitLength() * 1233) >> 12;
    while (digits < 78 && compare(powerOf10(digits)) >= 0)
        ++digits;
    return digits;
}

void WideUnsigned::add(const WideUnsigned& other)
{
    UInt128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const UInt128 sum = UInt128(m_words[i]) + other.m_words[i] + carry;
        m_words[i] = quint64(sum);
        carry = sum >> 64;
    }
}

void WideUnsigned::addSmall(quint64 value)
{
    add(WideUnsigned(value));
}

void WideUnsigned::subtract(const WideUnsigned& other)
{
    quint64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const quint64 lhs = m_words[i];
        const quint64 rhs = other.m_words[i];
        const quint64 difference = lhs - rhs - borrow;
        borrow = (lhs < rhs || (lhs == rhs && borrow)) ? 1 : 0;
        m_words[i] = difference;
    }
}

bool WideUnsigned::multiplySmall(quint64 factor)
{
    UInt128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const UInt128 product = UInt128(m_words[i]) * factor + carry;
        m_words[i] = quint64(product);
        carry = product >> 64;
    }
    return carry == 0;
}

bool WideUnsigned::multiplyByPowerOf10(int n)
{
    for (; n >= 19; n -= 19) {
        if (!multiplySmall(TenTo19))
            return false;
    }
    return n == 0 || multiplySmall(powerOf10(n).m_words[0]);
}

namespace {
// One step of long division: (high:low) / divisor with high < divisor, so the quotient fits 64 bits.
inline quint64 divideStep(quint64 high, quint64 low, quint64 divisor, quint64& remainder)
{
#if defined(__x86_64__)
    quint64 quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    const UInt128 dividend = (UInt128(high) << 64) | low;
    remainder = quint64(dividend % divisor);
    return quint64(dividend / divisor);
#endif
}
} // namespace

quint64 WideUnsigned::divideSmall(quint64 divisor)
{
    quint64 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        if (remainder == 0) {
            if (m_words[i] == 0)
                continue;
            remainder = m_words[i] % divisor;
            m_words[i] /= divisor;
        } else {
            m_words[i] = divideStep(remainder, m_words[i], divisor, remainder);
        }
    }
    return remainder;
}

UInt128 WideUnsigned::divideLarge(UInt128 divisor)
{
    if ((divisor >> 64) == 0)
        return divideSmall(quint64(divisor));
    // Shift-subtract long division; the remainder stays below the divisor, so below 2^127,
    // and its doubling fits 128 bits.
    UInt128 remainder = 0;
    WideUnsigned quotient;
    for (int bit = bitLength() - 1; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((m_words[bit / 64] >> (bit % 64)) & 1);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient.m_words[bit / 64] |= quint64(1) << (bit % 64);
        }
    }
    *this = quotient;
    return remainder;
}

bool WideUnsigned::divideByPowerOf10(int n)
{
    if (n > 77) {
        const bool nonzero = !isZero();
        *this = WideUnsigned();
        return nonzero;
    }
    bool remainderNonzero = false;
    for (; n >= 19; n -= 19)
        remainderNonzero |= divideSmall(TenTo19) != 0;
    if (n > 0)
        remainderNonzero |= divideSmall(powerOf10(n).m_words[0]) != 0;
    return remainderNonzero;
}

} // namespace orv::detail
