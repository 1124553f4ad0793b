/*
 * Does decimal arithmetic on mantissas of up to 38 digits by computing a wider intermediate result
 * and rounding it at the end. The public Decimal methods pick a behaviour and hand over to
 * DecimalArithmetic, where an operation turns its operands into WideResult values and passes the
 * outcome to finish(). There a single cut covers precision, scale and exponent range, and settle()
 * lets the behaviour keep, replace or raise what went wrong. Powers also round between their
 * steps. Parsed text takes the same way through finish(), so parsed and computed values share one
 * form without needless trailing zeros.
 */
#include "platform/Decimal.h"

#include "platform/DecimalBehavior.h"
#include "platform/Error.h"
#include "platform/LogCategory.h"
#include "platform/WideUnsigned.h"

#include <QDebug>
#include <QHashFunctions>

#include <algorithm>
#include <charconv>
#include <climits>

namespace orv {

using detail::UInt128;
using detail::WideUnsigned;

const QString DecimalCalculationErrorDomain = QStringLiteral("NSDecimalNumber calculation error");

namespace {

// Exponents beyond this are far outside the range; clamping keeps int arithmetic safe.
constexpr int ExponentClamp = 1000000;

// Takes qint64 so that two int exponents can be added before narrowing. A nonzero value that was
// clamped still lands outside the range in finish().
int clampExponent(qint64 exponent)
{
    return int(std::clamp<qint64>(exponent, -ExponentClamp, ExponentClamp));
}

// An exact intermediate result. `sticky` says the true magnitude exceeds `magnitude` by a
// positive fraction of its last digit; `inexact` says an earlier step already rounded.
struct WideResult {
    // The value is magnitude * 10^exponent with the sign kept apart: 12.34 is 1234 with exponent
    // -2. The magnitude may run past 38 digits until finish() or roundToPrecision() cuts it.
    WideUnsigned magnitude;
    int exponent = 0;
    bool negative = false;
    bool sticky = false;
    bool inexact = false;
};

// Rounding, parsing and storage: keep what can be kept, NaN beyond the range, zero below it.
class LenientBehavior final : public DecimalBehavior {
public:
    LenientBehavior(RoundingMode mode, qint16 scale) : m_mode(mode), m_scale(scale) {}
    RoundingMode roundingMode() const override { return m_mode; }
    qint16 scale() const override { return m_scale; }
    // Never answers with a raise, so no error object is needed. On overflow the kept result is
    // already NaN, which is how a numeral too large to store becomes NaN.
    DecimalErrorAnswer answerForError(CalculationError error, const Decimal&, const Decimal&) const override
    {
        return error == CalculationError::Underflow ? DecimalErrorAnswer::replaceBy(Decimal()) : DecimalErrorAnswer::keepResult();
    }

private:
    RoundingMode m_mode;
    qint16 m_scale;
};

const LenientBehavior& parseBehavior()
{
    static const LenientBehavior behavior(RoundingMode::Plain, Decimal::NoScale);
    return behavior;
}

} // namespace

class DecimalArithmetic {
public:
    // Ignores the NaN flag, so a NaN would come out as an ordinary number; callers test m_nan
    // first.
    static WideResult wide(const Decimal& value)
    {
        WideResult result;
        result.magnitude = WideUnsigned(mantissa(value));
        result.exponent = value.m_exponent;
        result.negative = value.m_negative;
        return result;
    }

    static UInt128 mantissa(const Decimal& value) { return (UInt128(value.m_high) << 64) | value.m_low; }

    static Decimal make(bool negative, UInt128 magnitude, int exponent)
    {
        Decimal result;
        result.m_high = quint64(magnitude >> 64);
        result.m_low = quint64(magnitude);
        result.m_exponent = qint16(exponent);
        // Zero is stored without a sign, because compare() decides on differing signs alone and
        // would otherwise order -0 below 0.
        result.m_negative = negative && magnitude != 0;
        return result;
    }

    static Decimal nan()
    {
        Decimal result;
        result.m_nan = true;
        return result;
    }

    // Whether dropping the lowest digits must add one to the kept part. `versusHalf` is the sign
    // of (dropped part - half a unit of the kept last digit).
    static bool roundsAwayFromTruncation(RoundingMode mode, bool negative, int versusHalf, bool inexact, bool keptIsOdd)
    {
        switch (mode) {
        case RoundingMode::Down:
            // Down and Up follow the signed value, not the magnitude: -1.25 cut to one decimal
            // gives -1.3 under Down and -1.2 under Up.
            return inexact && negative;
        case RoundingMode::Up:
            return inexact && !negative;
        case RoundingMode::Bankers:
            return versusHalf > 0 || (versusHalf == 0 && keptIsOdd);
        case RoundingMode::Plain:
        default:
            // A half moves away from zero whatever the sign: 2.5 gives 3 and -2.5 gives -3, while
            // Bankers keeps the even 2.
            return versusHalf >= 0;
        }
    }

    // Drops `count` low digits of the magnitude with the given rounding; answers whether
    // anything nonzero was dropped. One division by 10^count, its remainder weighed against half.
    static bool dropDigits(WideResult& value, int count, RoundingMode mode)
    {
        if (count <= 0)
            return value.sticky;
        bool nonzeroBelowTail = value.sticky;
        // The tail is held in 128 bits, so at most 38 digits are weighed against half. Digits
        // further down matter only as zero or nonzero.
        const int tailDigits = std::min(count, Decimal::MaxDigits);
        if (count > tailDigits)
            nonzeroBelowTail = value.magnitude.divideByPowerOf10(count - tailDigits) || nonzeroBelowTail;
        const UInt128 tail = value.magnitude.divideLarge(detail::powerOf10As128(tailDigits));
        const UInt128 half = 5 * detail::powerOf10As128(tailDigits - 1);
        // Dropping one digit of 12345 leaves 1234 and the tail 5, exactly half: Bankers stays at
        // the even 1234, Plain goes to 1235. With anything nonzero below the tail it is more than
        // half, and both give 1235.
        const int versusHalf = tail < half ? -1 : (tail > half || nonzeroBelowTail ? 1 : 0);
        const bool inexact = tail != 0 || nonzeroBelowTail;
        value.exponent += count;
        value.sticky = false;
        if (roundsAwayFromTruncation(mode, value.negative, versusHalf, inexact, value.magnitude.isOdd())) {
            // At most 38 digits are left, so the increment stays within 128 bits.
            UInt128 magnitude = value.magnitude.low128() + 1;
            // 38 nines plus one make 10^38, which has 39 digits. Dividing by ten loses nothing,
            // since the digit removed is a zero.
            if (magnitude == detail::powerOf10As128(Decimal::MaxDigits)) {
                magnitude /= 10;
                ++value.exponent;
            }
            value.magnitude = WideUnsigned(magnitude);
        }
        return inexact;
    }

    // The inverse of 5 modulo 2^128: multiplying a multiple of 5 by it divides exactly.
    static constexpr UInt128 InverseOf5 = [] {
        // 5 * 5 = 25 is 1 modulo 8, so the start value already has three correct low bits. Six
        // doublings give 192, so seven steps are more than enough for 128.
        UInt128 inverse = 5; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 7; ++i)
            inverse *= 2 - 5 * inverse;
        return inverse;
    }();

    // Removes trailing zeros of a magnitude of at most 128 bits while the exponent allows.
    static void stripTrailingZeros(UInt128& magnitude, int& exponent)
    {
        // Zero takes exponent 0 whatever it had before, so it has a single stored form.
        if (magnitude == 0) {
            exponent = 0;
            return;
        }
        // At MaxExponent the remaining zeros stay in the mantissa, since the exponent couldn't be
        // stored any higher. normaliseExponent() arrives at the same form from above.
        while (exponent < Decimal::MaxExponent) {
            const quint64 high = quint64(magnitude >> 64);
            const quint64 low = quint64(magnitude);
            if (high == 0) {
                // One word: the compiler divides by the constant with a multiplication.
                quint64 word = low;
                while (exponent < Decimal::MaxExponent && word % 10 == 0) {
                    word /= 10;
                    ++exponent;
                }
                magnitude = word;
                return;
            }
            // Two words: 2^64 = 1 (mod 5), so the residue is that of high + low.
            if ((low & 1) != 0 || (high % 5 + low % 5) % 5 != 0)
                return;
            // Divides by ten without a division: 30 is halved to 15, and 15 times the inverse of 5
            // wraps round to 3. This holds only for multiples of ten, which the test above has
            // established.
            magnitude = (magnitude >> 1) * InverseOf5;
            ++exponent;
        }
    }

    static void stripTrailingZeros(WideResult& value)
    {
        UInt128 magnitude = value.magnitude.low128();
        stripTrailingZeros(magnitude, value.exponent);
        value.magnitude = WideUnsigned(magnitude);
        if (magnitude == 0)
            value.negative = false;
    }

    // Rounds an exact result once and settles its errors with the behaviour.
    static Decimal finish(WideResult value, const DecimalBehavior& behavior, const Decimal& left, const Decimal& right, Error* error)
    {
        // Most results: exact within 38 digits, in range and within the scale; nothing to round.
        const qint16 scale = behavior.scale();
        // The scale test lets 12.34 (exponent -2) through at scale 2 but not at scale 1, where a
        // digit has to go.
        if (value.magnitude.fits128() && !value.sticky && !value.inexact && value.exponent >= Decimal::MinExponent
            && value.exponent <= Decimal::MaxExponent && (scale == Decimal::NoScale || -value.exponent <= scale)) {
            UInt128 magnitude = value.magnitude.low128();
            if (magnitude < detail::powerOf10As128(Decimal::MaxDigits)) {
                int exponent = value.exponent;
                stripTrailingZeros(magnitude, exponent);
                return make(value.negative, magnitude, exponent);
            }
        }
        const bool wasNonzero = !value.magnitude.isZero() || value.sticky;
        const int digits = value.magnitude.digitCount();
        const int precisionDrop = std::max(0, digits - Decimal::MaxDigits);
        // A negative scale rounds left of the point: 1250 is held as 125 with exponent 1, so scale
        // -2 drops one digit and Plain gives 1300. INT_MIN keeps an absent scale from winning the
        // maximum below.
        const int scaleDrop = behavior.scale() == Decimal::NoScale ? INT_MIN : -value.exponent - behavior.scale();
        const int floorDrop = Decimal::MinExponent - value.exponent;
        // Cutting once by the largest need avoids rounding twice: 0.445 at scale 1 loses 45 in one
        // go and gives 0.4, while a stop at 0.45 would lead to 0.5 under Plain.
        const int drop = std::max({precisionDrop, scaleDrop, floorDrop, 0});
        // The exponent floor counts as the cause only when it drops more than precision and scale
        // do. A digit the scale removes anyway is no error.
        const bool floorBinds = floorDrop > 0 && floorDrop == drop && floorDrop > precisionDrop && floorDrop > scaleDrop;

        bool lostPrecision = value.inexact || value.sticky;
        // When scale or floor cuts deeper than precision, the later answer no longer tells whether
        // the digits past the 38th were nonzero, so a copy is tested before the value is cut.
        if (precisionDrop > 0 && !lostPrecision && drop != precisionDrop) {
            WideUnsigned probe = value.magnitude;
            lostPrecision = probe.divideByPowerOf10(precisionDrop);
        }
        const bool droppedNonzero = dropDigits(value, drop, behavior.roundingMode());
        // Digits dropped for the scale alone are not lost precision: 0.445 rounded to 0.4 reports
        // nothing.
        if (precisionDrop > 0 && drop == precisionDrop)
            lostPrecision = lostPrecision || droppedNonzero;
        stripTrailingZeros(value);

        // Underflow means that the floor rounded a nonzero value to nothing. If it rounds up to
        // the last storable digit instead, that is only LossOfPrecision.
        CalculationError kind = CalculationError::NoError;
        if (floorBinds && droppedNonzero && value.magnitude.isZero() && wasNonzero)
            kind = CalculationError::Underflow;
        else if (!normaliseExponent(value))
            kind = CalculationError::Overflow;
        else if (lostPrecision || (floorBinds && droppedNonzero))
            kind = CalculationError::LossOfPrecision;

        // An overflowing exponent may not fit the qint16 in make(), so this result is swapped for
        // NaN before anything reads it.
        Decimal result = make(value.negative, value.magnitude.low128(), value.exponent);
        if (kind == CalculationError::Overflow)
            result = nan();
        if (kind == CalculationError::NoError)
            return result;
        return settle(kind, result, behavior, left, right, error);
    }

    // Brings an exponent above the range down by lengthening the mantissa; false when it can't.
    static bool normaliseExponent(WideResult& value)
    {
        // Three places above the limit, 5 becomes 5000 at MaxExponent: the same value with a
        // longer mantissa. It fails when the 38 digits are used up first.
        while (value.exponent > Decimal::MaxExponent && value.magnitude.digitCount() < Decimal::MaxDigits) {
            value.magnitude.multiplySmall(10);
            --value.exponent;
        }
        return value.exponent <= Decimal::MaxExponent;
    }

    static Decimal settle(CalculationError kind, const Decimal& computed, const DecimalBehavior& behavior, const Decimal& left,
                          const Decimal& right, Error* error)
    {
        // The behaviour decides what an error becomes. Keeping returns the computed value, which
        // is NaN for overflow and division by zero; only a raise logs, fills the error and forces
        // NaN.
        const DecimalErrorAnswer answer = behavior.answerForError(kind, left, right);
        switch (answer.kind) {
        case DecimalErrorAnswer::Kind::KeepResult:
            return computed;
        case DecimalErrorAnswer::Kind::Replace:
            return answer.replacement;
        case DecimalErrorAnswer::Kind::Raise:
            break;
        }
        const QString reason = answer.reason.isEmpty() ? DecimalBehavior::raiseReason(kind, left, right) : answer.reason;
        qCWarning(orvPlatformLog).noquote() << DecimalCalculationErrorDomain + QStringLiteral(": ") + reason;
        setError(error, Error::make(DecimalCalculationErrorDomain, qint64(kind), reason));
        return nan();
    }

    static Decimal add(const Decimal& a, const Decimal& b, bool subtract, const DecimalBehavior& behavior, Error* error)
    {
        if (a.m_nan || b.m_nan)
            return nan();
        // finish() still gets b as the caller passed it, so a behaviour or an error message sees
        // the real operands of a subtraction.
        WideResult sum = addMagnitudes(a, subtract ? b.negated() : b);
        return finish(sum, behavior, a, b, error);
    }

    static WideResult addMagnitudes(const Decimal& a, const Decimal& b)
    {
        // A zero operand is left out before alignment, since its exponent 0 says nothing about its
        // size and could force pointless widening.
        if (b.isZero())
            return wide(a);
        if (a.isZero())
            return wide(b);
        const Decimal& high = a.m_exponent >= b.m_exponent ? a : b;
        const Decimal& low = a.m_exponent >= b.m_exponent ? b : a;
        const int difference = high.m_exponent - low.m_exponent;
        if (high.m_high == 0 && low.m_high == 0 && difference < 20)
            return addWords(high, low, difference);
        WideResult h = wide(high);
        WideResult l = wide(low);
        bool sticky = false;
        // Up to 39 places apart, a high mantissa of 38 digits widens to at most 77, and the sum is
        // still exact.
        if (difference <= Decimal::MaxDigits + 1) {
            h.magnitude.multiplyByPowerOf10(difference);
            h.exponent = low.m_exponent;
        } else {
            // The low operand lies wholly below the 39th digit of the high one: keep one guard
            // digit and remember whether anything below it was nonzero.
            h.magnitude.multiplyByPowerOf10(Decimal::MaxDigits + 1);
            h.exponent = high.m_exponent - (Decimal::MaxDigits + 1);
            sticky = l.magnitude.divideByPowerOf10(h.exponent - low.m_exponent);
        }
        WideResult result;
        result.exponent = h.exponent;
        if (h.negative == l.negative) {
            result.magnitude = h.magnitude;
            result.magnitude.add(l.magnitude);
            result.negative = h.negative;
            result.sticky = sticky;
            return result;
        }
        // After a gap wide enough to set sticky, the low side is under 10^37 and the high side at
        // least 10^39, so the high side is the larger and the unit borrowed below comes off the
        // right operand.
        const int order = h.magnitude.compare(l.magnitude);
        if (order == 0 && !sticky)
            return result;
        const WideResult& larger = order > 0 ? h : l;
        const WideResult& smaller = order > 0 ? l : h;
        result.magnitude = larger.magnitude;
        result.magnitude.subtract(smaller.magnitude);
        result.negative = larger.negative;
        // For 1 - 10^-50, the 1 widens to 10^39 and the low operand shrinks to 0 with sticky set.
        // The result is 39 nines plus a fraction, which Plain rounds back to 1 while Down keeps 38
        // nines.
        if (sticky) {
            // The true difference is a fraction below this one.
            result.magnitude.subtract(WideUnsigned(1));
            result.sticky = true;
        }
        return result;
    }

    // Both mantissas within one word and exponents at most 19 apart: the aligned sum fits 128 bits
    // (below 2^64 * 10^19 + 2^64).
    static WideResult addWords(const Decimal& high, const Decimal& low, int difference)
    {
        // 1.5 + 0.25 is 15 at exponent -1 and 25 at -2: one place apart, so 150 + 25 gives 175 at
        // -2. The factor is at most 10^19, which still fits quint64; a larger difference must not
        // get here.
        const UInt128 aligned = UInt128(high.m_low) * quint64(detail::powerOf10As128(difference));
        const UInt128 other = low.m_low;
        WideResult result;
        result.exponent = low.m_exponent;
        if (high.m_negative == low.m_negative) {
            result.magnitude = WideUnsigned(aligned + other);
            result.negative = high.m_negative;
        } else if (aligned >= other) {
            // Equal operands give a zero that may carry a minus sign here; make() removes it.
            result.magnitude = WideUnsigned(aligned - other);
            result.negative = high.m_negative;
        } else {
            result.magnitude = WideUnsigned(other - aligned);
            result.negative = low.m_negative;
        }
        return result;
    }

    static WideResult multiplyWide(const WideResult& a, const WideResult& b)
    {
        // Only the low 128 bits of each factor are read, so both must be down to 38 digits. Sticky
        // isn't carried over either: a rounded factor has to bring its loss in inexact.
        WideResult result;
        if (a.magnitude.fits64() && b.magnitude.fits64())
            result.magnitude = WideUnsigned(UInt128(quint64(a.magnitude.low128())) * quint64(b.magnitude.low128()));
        else
            result.magnitude = WideUnsigned::product(a.magnitude.low128(), b.magnitude.low128());
        // Repeated squaring in power() doubles the exponent up to 31 times, which would overflow
        // int without the clamp.
        result.exponent = clampExponent(qint64(a.exponent) + b.exponent);
        result.negative = a.negative != b.negative;
        result.inexact = a.inexact || b.inexact;
        return result;
    }

    static Decimal multiply(const Decimal& a, const Decimal& b, const DecimalBehavior& behavior, Error* error)
    {
        if (a.m_nan || b.m_nan)
            return nan();
        return finish(multiplyWide(wide(a), wide(b)), behavior, a, b, error);
    }

    static Decimal divide(const Decimal& a, const Decimal& b, const DecimalBehavior& behavior, Error* error)
    {
        if (a.m_nan || b.m_nan)
            return nan();
        // Tested before the zero dividend, so 0 / 0 reports DivideByZero too.
        if (b.isZero())
            return settle(CalculationError::DivideByZero, nan(), behavior, a, b, error);
        if (a.isZero())
            return finish(wide(a), behavior, a, b, error);
        WideResult quotient = wide(a);
        // Widen the dividend so that the quotient has at least 39 digits (one guard digit beyond
        // the precision), and no more than needed: at most 40 + divisor digits, at most 77 in all.
        const int dividendDigits = quotient.magnitude.digitCount();
        const int divisorDigits = detail::digitCount(mantissa(b));
        // 1 / 3 shifts by 40: 10^40 / 3 is 40 threes at exponent -40, and finish() cuts them to
        // 38. 1 / 4 leaves no remainder and comes out as exactly 25 at exponent -2. With a
        // 38-digit divisor the cap of 77 still leaves 39 quotient digits.
        const int shift = std::min(77 - dividendDigits, Decimal::MaxDigits + 2 + divisorDigits - dividendDigits);
        quotient.magnitude.multiplyByPowerOf10(shift);
        // Only whether a remainder exists matters: it tells finish() that the true quotient lies
        // above the truncated one, so an apparent half is really more than half.
        quotient.sticky = quotient.magnitude.divideLarge(mantissa(b)) != 0;
        quotient.exponent = a.m_exponent - shift - b.m_exponent;
        quotient.negative = a.m_negative != b.m_negative;
        return finish(quotient, behavior, a, b, error);
    }

    // Rounds to 38 digits between the steps of a power.
    static void roundToPrecision(WideResult& value, RoundingMode mode)
    {
        // Brings the factor back within what multiplyWide() reads. The cut clears sticky, so
        // inexact is what makes finish() report the loss in the end.
        const int drop = value.magnitude.digitCount() - Decimal::MaxDigits;
        if (drop > 0 && dropDigits(value, drop, mode))
            value.inexact = true;
    }

    static Decimal power(const Decimal& base, unsigned exponent, const DecimalBehavior& behavior, Error* error)
    {
        if (base.m_nan)
            return nan();
        WideResult result = wide(Decimal(1));
        WideResult square = wide(base);
        // Works through the exponent bit by bit: 13 is 1101 in binary, so the result gathers the
        // 1st, 4th and 8th powers of the base. Exponent 0 skips the loop and gives 1, for a zero
        // base too.
        for (unsigned remaining = exponent; remaining != 0; remaining >>= 1) {
            if (remaining & 1) {
                result = multiplyWide(result, square);
                roundToPrecision(result, behavior.roundingMode());
            }
            // Past the highest bit a further square would go unused.
            if (remaining > 1) {
                square = multiplyWide(square, square);
                roundToPrecision(square, behavior.roundingMode());
            }
        }
        return finish(result, behavior, base, Decimal(qint64(exponent)), error);
    }

    static Decimal scaleByPowerOf10(const Decimal& value, int power, const DecimalBehavior& behavior, Error* error)
    {
        if (value.m_nan)
            return nan();
        // The digits stay as they are and just the exponent moves; range and scale are left to
        // finish().
        WideResult scaled = wide(value);
        if (!value.isZero())
            scaled.exponent = clampExponent(qint64(scaled.exponent) + power);
        return finish(scaled, behavior, value, Decimal(power), error);
    }

    static int compare(const Decimal& a, const Decimal& b)
    {
        // NaN equals NaN and sorts below every number, so any two values have an order.
        if (a.m_nan || b.m_nan)
            return a.m_nan == b.m_nan ? 0 : (a.m_nan ? -1 : 1);
        // Zero is never negative, so differing signs decide alone.
        if (a.m_negative != b.m_negative)
            return a.m_negative ? -1 : 1;
        const int direction = a.m_negative ? -1 : 1;
        UInt128 ma = mantissa(a);
        UInt128 mb = mantissa(b);
        if (a.m_exponent != b.m_exponent) {
            if (ma == 0 || mb == 0)
                return ma == mb ? 0 : (ma == 0 ? -direction : direction);
            // Digit count plus exponent places the leading digit. 9.5 is 95 at -1 and gives 1, 10
            // is 1 at exponent 1 and gives 2, so 9.5 is smaller without widening. 1.5 and 1.25
            // both give 1, so 15 is widened to 150 and compared with 125.
            const int leadingA = detail::digitCount(ma) + a.m_exponent;
            const int leadingB = detail::digitCount(mb) + b.m_exponent;
            if (leadingA != leadingB)
                return leadingA < leadingB ? -direction : direction;
            // Same leading position: the one with the larger exponent has fewer digits and
            // widening it stays within 38 digits.
            if (a.m_exponent > b.m_exponent)
                ma *= detail::powerOf10As128(a.m_exponent - b.m_exponent);
            else
                mb *= detail::powerOf10As128(b.m_exponent - a.m_exponent);
        }
        return ma == mb ? 0 : (ma < mb ? -direction : direction);
    }

    static Decimal parse(QStringView text);
    static QString print(const Decimal& value);
    static std::optional<qint64> truncatedInteger(const Decimal& value);
};

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the digits of a numeral into a wide result: at most 77 significant digits, the rest
// only move the exponent and mark the value as having more below.
class NumeralReader {
public:
    explicit NumeralReader(QStringView text) : m_text(text) {}

    // The whole text must be used up. A point needs a digit on one side only, so 5. and .5 pass,
    // while a lone point or 1e without digits fails. After a failure the output may be partly
    // filled and must not be used.
    bool read(WideResult& out)
    {
        if (m_position < m_text.size() && (m_text[m_position] == u'+' || m_text[m_position] == u'-'))
            out.negative = m_text[m_position++] == u'-';
        readDigits(out, false);
        if (m_position < m_text.size() && m_text[m_position] == u'.') {
            ++m_position;
            readDigits(out, true);
        }
        // Flushed after the fraction and not at the point, because a group may span both: 12.5
        // gathers as 125 with exponent -1.
        flushGroup(out);
        if (!m_sawDigit)
            return false;
        qint64 exponent = 0;
        if (m_position < m_text.size() && (m_text[m_position] == u'e' || m_text[m_position] == u'E')) {
            ++m_position;
            if (!readExponent(exponent))
                return false;
        }
        out.exponent = clampExponent(m_exponent + exponent);
        return m_position == m_text.size();
    }

private:
    void readDigits(WideResult& out, bool fraction)
    {
        for (; m_position < m_text.size() && isAsciiDigit(m_text[m_position]); ++m_position) {
            const int digit = m_text[m_position].unicode() - u'0';
            m_sawDigit = true;
            // Leading zeros take none of the 77 places, but after the point they still shift the
            // exponent: 0.0012 ends as 12 with exponent -4.
            if (m_significant == 0 && digit == 0) {
                m_exponent -= fraction ? 1 : 0;
                continue;
            }
            if (m_significant < 77) {
                // Up to 19 digits gather in one word before they widen the magnitude.
                m_group = m_group * 10 + quint64(digit);
                if (++m_groupDigits == 19)
                    flushGroup(out);
                ++m_significant;
                m_exponent -= fraction ? 1 : 0;
            } else {
                // A whole-number digit that isn't kept raises the exponent so the size stays
                // right; a fraction digit needs no shift. A nonzero one sets sticky, so a half
                // can't be mistaken for exact.
                m_exponent += fraction ? 0 : 1;
                out.sticky = out.sticky || digit != 0;
            }
        }
    }

    void flushGroup(WideResult& out)
    {
        if (m_groupDigits == 0)
            return;
        if (out.magnitude.isZero()) {
            out.magnitude = WideUnsigned(m_group);
        } else {
            // Moves the earlier digits up by the length of this group, at most 19 places, so the
            // factor fits one word.
            out.magnitude.multiplySmall(quint64(detail::powerOf10As128(m_groupDigits)));
            out.magnitude.addSmall(m_group);
        }
        m_group = 0;
        m_groupDigits = 0;
    }

    bool readExponent(qint64& exponent)
    {
        bool negative = false;
        if (m_position < m_text.size() && (m_text[m_position] == u'+' || m_text[m_position] == u'-'))
            negative = m_text[m_position++] == u'-';
        const qsizetype start = m_position;
        // The cap at each digit keeps a long run of digits from overflowing qint64.
        for (; m_position < m_text.size() && isAsciiDigit(m_text[m_position]); ++m_position)
            exponent = std::min<qint64>(exponent * 10 + (m_text[m_position].unicode() - u'0'), ExponentClamp);
        if (negative)
            exponent = -exponent;
        return m_position > start;
    }

    QStringView m_text;
    qsizetype m_position = 0;
    // The shift that follows from the position of the digits; the written exponent is added at the
    // end of read().
    qint64 m_exponent = 0;
    int m_significant = 0;
    quint64 m_group = 0;
    int m_groupDigits = 0;
    bool m_sawDigit = false;
};

} // namespace

Decimal DecimalArithmetic::parse(QStringView text)
{
    text = text.trimmed();
    if (!text.isEmpty() && (text[0] == u'n' || text[0] == u'N') && text.compare(u"NaN", Qt::CaseInsensitive) == 0)
        return nan();
    WideResult value;
    if (!NumeralReader(text).read(value))
        return nan();
    // A numeral of more than 38 digits is rounded with Plain, and one too small to store becomes
    // zero.
    return finish(value, parseBehavior(), Decimal(), Decimal(), nullptr);
}

namespace {
// "00" to "99": two digits per division when printing.
constexpr std::array<char16_t, 200> DigitPairs = [] {
    std::array<char16_t, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char16_t(u'0' + i / 10);
        pairs[size_t(2 * i + 1)] = char16_t(u'0' + i % 10);
    }
    return pairs;
}();

// Writes the digits of a word backward, ending just before `end`: exactly `width` of them with
// leading zeros when width > 0, else as many as needed. Answers the first written position.
char16_t* writeDigitsBackward(char16_t* end, quint64 word, int width)
{
    char16_t* cursor = end;
    while (word >= 100) {
        const size_t pair = size_t(word % 100) * 2;
        word /= 100;
        *--cursor = DigitPairs[pair + 1];
        *--cursor = DigitPairs[pair];
    }
    if (word >= 10) {
        *--cursor = DigitPairs[size_t(word) * 2 + 1];
        *--cursor = DigitPairs[size_t(word) * 2];
    } else {
        *--cursor = char16_t(u'0' + word);
    }
    // The padding matters for a lower group: 10^19 + 5 splits into 1 and 5, and without the 18
    // zeros it would print as 15.
    while (end - cursor < width)
        *--cursor = u'0';
    return cursor;
}

char16_t* copyChars(const char16_t* from, int count, char16_t* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = from[i];
    return out + count;
}

char16_t* fillZeros(int count, char16_t* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = u'0';
    return out + count;
}
} // namespace

QString DecimalArithmetic::print(const Decimal& value)
{
    if (value.m_nan)
        return QStringLiteral("NaN");
    // At most 38 digits: below 10^19 one group, else two (the high word is below 10^19).
    constexpr quint64 TenTo19 = 10000000000000000000ULL;
    const UInt128 magnitude = mantissa(value);
    char16_t buffer[40];
    char16_t* const end = buffer + 40;
    const char16_t* digits;
    if (magnitude < TenTo19) {
        digits = writeDigitsBackward(end, quint64(magnitude), 0);
    } else {
        quint64 low;
        // The quotient fits one word only if the high word is below the divisor. A magnitude under
        // 10^38 keeps it below about 5.5 * 10^18.
        const quint64 high = detail::divideStep(quint64(magnitude >> 64), quint64(magnitude), TenTo19, low);
        digits = writeDigitsBackward(writeDigitsBackward(end, low, 19), high, 0);
    }
    const int digitCount = int(end - digits);

    // One allocation of the exact length, written in place.
    const int exponent = value.m_exponent;
    const int sign = value.m_negative ? 1 : 0;
    // There are three layouts, none with an exponent: 5 at 3 prints 5000, 1234 at -2 prints 12.34,
    // and 5 at -3 prints 0.005, of length 2 + 3. The text starts uninitialised, so each length
    // must match exactly what its branch writes.
    int length;
    if (exponent >= 0)
        length = sign + digitCount + (magnitude != 0 ? exponent : 0);
    else if (digitCount > -exponent)
        length = sign + digitCount + 1;
    else
        length = sign + 2 - exponent;
    QString text(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    if (sign)
        *out++ = u'-';
    if (exponent >= 0) {
        out = copyChars(digits, digitCount, out);
        if (magnitude != 0)
            fillZeros(exponent, out);
    } else if (digitCount > -exponent) {
        const int integerDigits = digitCount + exponent;
        out = copyChars(digits, integerDigits, out);
        *out++ = u'.';
        copyChars(digits + integerDigits, -exponent, out);
    } else {
        *out++ = u'0';
        *out++ = u'.';
        out = fillZeros(-exponent - digitCount, out);
        copyChars(digits, digitCount, out);
    }
    return text;
}

std::optional<qint64> DecimalArithmetic::truncatedInteger(const Decimal& value)
{
    if (value.m_nan)
        return std::nullopt;
    WideResult w = wide(value);
    if (w.exponent >= 0) {
        // Bounds the widening before it is done. 20 places is one more than a qint64 can have; the
        // exact limit is checked below.
        if (w.magnitude.digitCount() + w.exponent > 20)
            return std::nullopt;
        w.magnitude.multiplyByPowerOf10(w.exponent);
    } else {
        w.magnitude.divideByPowerOf10(-w.exponent);
    }
    const UInt128 limit = UInt128(quint64(1) << 63) - (w.negative ? 0 : 1);
    if (!w.magnitude.fits128() || w.magnitude.low128() > limit)
        return std::nullopt;
    const UInt128 magnitude = w.magnitude.low128();
    // Negating as quint64 lets a magnitude of 2^63 become the smallest qint64, which has no
    // positive counterpart. The fraction was cut toward zero, so -2.7 gives -2.
    return w.negative ? qint64(0 - quint64(magnitude)) : qint64(magnitude);
}

namespace {
const DecimalBehavior& orDefault(const DecimalBehavior* behavior)
{
    return behavior ? *behavior : DecimalBehavior::defaultBehavior();
}
} // namespace

void Decimal::setInteger(bool negative, quint64 magnitude)
{
    // 64 bits hold at most 20 digits, so nothing needs rounding and only trailing zeros go: 1200
    // is stored as 12 with exponent 2.
    WideResult value;
    value.magnitude = WideUnsigned(magnitude);
    value.negative = negative;
    DecimalArithmetic::stripTrailingZeros(value);
    *this = DecimalArithmetic::make(value.negative, value.magnitude.low128(), value.exponent);
}

Decimal Decimal::notANumber()
{
    return DecimalArithmetic::nan();
}

Decimal Decimal::fromDouble(double value)
{
    char buffer[64];
    // to_chars writes the shortest digits that read back as the same double, so 0.1 becomes
    // exactly 0.1 and not its long binary expansion. Infinities come out as words, which the
    // parser turns into NaN.
    const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (status != std::errc())
        return notANumber();
    return fromString(QString::fromLatin1(buffer, end - buffer));
}

Decimal Decimal::fromString(QStringView text)
{
    return DecimalArithmetic::parse(text);
}

Decimal Decimal::fromParts(bool negative, quint64 mantissaHigh, quint64 mantissaLow, int exponent)
{
    // 128 bits can hold 39 digits, one more than is kept, so the parts go through finish() and may
    // be rounded, or end as zero or NaN when out of range.
    WideResult value;
    value.magnitude = WideUnsigned((UInt128(mantissaHigh) << 64) | mantissaLow);
    value.exponent = clampExponent(exponent);
    value.negative = negative;
    return DecimalArithmetic::finish(value, parseBehavior(), Decimal(), Decimal(), nullptr);
}

QString Decimal::toString() const
{
    return DecimalArithmetic::print(*this);
}

double Decimal::toDouble() const
{
    if (m_nan)
        return std::numeric_limits<double>::quiet_NaN();
    // Goes through text because from_chars picks the nearest double and ignores the locale.
    const QByteArray text = toString().toLatin1();
    double result = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

std::optional<qint64> Decimal::toInt64() const
{
    return DecimalArithmetic::truncatedInteger(*this);
}

Decimal Decimal::adding(const Decimal& other, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::add(*this, other, false, orDefault(behavior), error);
}

Decimal Decimal::subtracting(const Decimal& other, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::add(*this, other, true, orDefault(behavior), error);
}

Decimal Decimal::multiplying(const Decimal& other, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::multiply(*this, other, orDefault(behavior), error);
}

Decimal Decimal::dividing(const Decimal& divisor, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::divide(*this, divisor, orDefault(behavior), error);
}

Decimal Decimal::raisedToPower(unsigned power, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::power(*this, power, orDefault(behavior), error);
}

Decimal Decimal::multiplyingByPowerOf10(int power, const DecimalBehavior* behavior, Error* error) const
{
    return DecimalArithmetic::scaleByPowerOf10(*this, power, orDefault(behavior), error);
}

Decimal Decimal::rounded(const DecimalBehavior* behavior, Error* error) const
{
    // Without this test finish() would treat the NaN as a number.
    if (m_nan)
        return *this;
    return DecimalArithmetic::finish(DecimalArithmetic::wide(*this), orDefault(behavior), *this, Decimal(), error);
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const
{
    // The clamp keeps a large int from wrapping round in qint16.
    const LenientBehavior behavior(mode, qint16(std::clamp(scale, -32767, 32766)));
    return rounded(&behavior);
}

Decimal Decimal::negated() const
{
    Decimal result = *this;
    // NaN and zero keep a clear sign, as make() and compare() expect.
    result.m_negative = !m_nan && !isZero() && !m_negative;
    return result;
}

int Decimal::compare(const Decimal& other) const
{
    return DecimalArithmetic::compare(*this, other);
}

size_t qHash(const Decimal& value, size_t seed) noexcept
{
    // Hashes the stored parts and not the numeric value, so it relies on equal values having one
    // form: 1.50 and 1.5 are both 15 with exponent -1.
    return qHashMulti(seed, value.mantissaHigh(), value.mantissaLow(), value.exponent(), value.isNegative(), value.isNaN());
}

} // namespace orv
