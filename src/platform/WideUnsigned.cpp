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
    if (fits128())
        return detail::digitCount(low128());
    // floor(bits * log10(2)) is the digit count or one less.
    const int estimate = (bitLength() * 1233) >> 12;
    return estimate + (compare(powerOf10(estimate)) >= 0 ? 1 : 0);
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
    for (quint64& word : m_words) {
        word += value;
        if (word >= value)
            return;
        value = 1;
    }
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

namespace {
// One step of long division by a two-word divisor: (remainder:next) / divisor, where the
// divisor has its top bit set and remainder < divisor, so the quotient fits 64 bits. The
// estimate from the top words is at most two too large (normalised divisor).
quint64 divideStepByTwoWords(UInt128& remainder, quint64 next, UInt128 divisor)
{
    const quint64 divisorHigh = quint64(divisor >> 64);
    const quint64 divisorLow = quint64(divisor);
    const quint64 remainderHigh = quint64(remainder >> 64);
    quint64 estimate;
    if (remainderHigh >= divisorHigh) {
        estimate = ~quint64(0);
    } else {
        quint64 unused;
        estimate = divideStep(remainderHigh, quint64(remainder), divisorHigh, unused);
    }
    // estimate * divisor as 192 bits: productHigh:productLow.
    const UInt128 lowPart = UInt128(estimate) * divisorLow;
    quint64 productLow = quint64(lowPart);
    UInt128 productHigh = UInt128(estimate) * divisorHigh + quint64(lowPart >> 64);
    while (productHigh > remainder || (productHigh == remainder && productLow > next)) {
        --estimate;
        const bool borrow = productLow < divisorLow;
        productLow -= divisorLow;
        productHigh -= UInt128(divisorHigh) + (borrow ? 1 : 0);
    }
    const bool borrow = next < productLow;
    const quint64 low = next - productLow;
    remainder = ((remainder - productHigh - (borrow ? 1 : 0)) << 64) | low;
    return estimate;
}
} // namespace

UInt128 WideUnsigned::divideLarge(UInt128 divisor)
{
    if ((divisor >> 64) == 0)
        return divideSmall(quint64(divisor));
    // Long division with 64-bit digits on the normalised divisor and dividend.
    const int shift = __builtin_clzll(quint64(divisor >> 64));
    const UInt128 normalisedDivisor = divisor << shift;
    std::array<quint64, 5> digits{};
    for (int i = 0; i < 4; ++i) {
        digits[size_t(i)] |= m_words[size_t(i)] << shift;
        if (shift)
            digits[size_t(i) + 1] = m_words[size_t(i)] >> (64 - shift);
    }
    UInt128 remainder = 0;
    for (int i = 4; i >= 0; --i) {
        const quint64 quotient =
            remainder == 0 && digits[size_t(i)] == 0 ? 0 : divideStepByTwoWords(remainder, digits[size_t(i)], normalisedDivisor);
        if (i < 4)
            m_words[size_t(i)] = quotient;
    }
    return remainder >> shift;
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
