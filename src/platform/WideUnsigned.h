#pragma once
// Internal to the decimal arithmetic: 128-bit helpers and a 256-bit unsigned integer, wide
// enough for the exact product of two 38-digit mantissas and for a 77-digit dividend.

#include "platform/ORVPlatformExport.h"

#include <QtGlobal>

#include <array>

namespace orv::detail {

__extension__ typedef unsigned __int128 UInt128;

// 10^n for n in 0...38, all below 2^127.
inline constexpr std::array<UInt128, 39> PowersOf10 = [] {
    std::array<UInt128, 39> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

inline UInt128 powerOf10As128(int n) // n in 0...38
{
    return PowersOf10[size_t(n)];
}

inline int bitLength(UInt128 value)
{
    const quint64 high = quint64(value >> 64);
    if (high)
        return 128 - __builtin_clzll(high);
    const quint64 low = quint64(value);
    return low ? 64 - __builtin_clzll(low) : 0;
}

// Number of decimal digits; 0 for zero. floor(bits * log10(2)) is the digit count or one less.
inline int digitCount(UInt128 value)
{
    const int estimate = (bitLength(value) * 1233) >> 12;
    return estimate + (value >= PowersOf10[size_t(estimate)] ? 1 : 0);
}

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

class ORV_PLATFORM_TESTS_EXPORT WideUnsigned {
public:
    WideUnsigned() = default;
    explicit WideUnsigned(UInt128 value) : m_words{quint64(value), quint64(value >> 64), 0, 0} {}

    static WideUnsigned product(UInt128 a, UInt128 b);
    // 10^n for n in 0...77.
    static const WideUnsigned& powerOf10(int n);

    bool isZero() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }
    bool fits128() const { return (m_words[2] | m_words[3]) == 0; }
    bool fits64() const { return (m_words[1] | m_words[2] | m_words[3]) == 0; }
    UInt128 low128() const { return (UInt128(m_words[1]) << 64) | m_words[0]; }
    bool isOdd() const { return m_words[0] & 1; }

    int compare(const WideUnsigned& other) const;
    int bitLength() const;
    // Number of decimal digits; 0 for zero.
    int digitCount() const;

    void add(const WideUnsigned& other);
    void addSmall(quint64 value);
    // Requires *this >= other.
    void subtract(const WideUnsigned& other);
    // Answers false (and leaves garbage) when the product does not fit.
    bool multiplySmall(quint64 factor);
    bool multiplyByPowerOf10(int n);
    // Divides in place and answers the remainder.
    quint64 divideSmall(quint64 divisor);
    // Divides in place by a nonzero divisor and answers the remainder.
    UInt128 divideLarge(UInt128 divisor);
    // Divides in place by 10^n (any n >= 0); answers whether the remainder was nonzero.
    bool divideByPowerOf10(int n);

private:
    std::array<quint64, 4> m_words{}; // least significant first
};

} // namespace orv::detail
