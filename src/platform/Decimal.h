#pragma once
// orv::Decimal: the exact base-10 number behind every amount of the system.
//
// A value is a sign, a mantissa of at most 38 decimal digits and a base-10 exponent in
// -128...127, or not-a-number. Values are kept in one canonical form (no trailing zeros in the
// mantissa while the exponent allows, zero is +0 with exponent 0), so equal numbers compare and
// hash equal whatever text or operation made them. No binary floating point takes part in any
// computation; doubles are only read and written through their shortest exact text.
//
// Arithmetic rounds its exact result once, to 38 digits and to the behaviour's scale, and hands
// each arithmetic error to the behaviour (see DecimalBehavior.h). An operation whose behaviour
// answers "raise" gives not-a-number, logs the reason and fills the optional error.

#include "platform/ORVPlatformExport.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <optional>

namespace orv {

class DecimalBehavior;
class Error;

// How results are rounded to a scale: half away from zero, toward negative infinity, toward
// positive infinity, half to even. The values are stored in documents.
enum class RoundingMode : quint64 {
    Plain = 0,
    Down = 1,
    Up = 2,
    Bankers = 3
};

// The arithmetic errors a behaviour is asked about. The values are stored in documents.
enum class CalculationError : quint64 {
    NoError = 0,
    LossOfPrecision = 1,
    Underflow = 2,
    Overflow = 3,
    DivideByZero = 4,
};

// Domain of the errors arithmetic reports when its behaviour answers "raise"; the code is the
// CalculationError value.
extern ORV_PLATFORM_TESTS_EXPORT const QString DecimalCalculationErrorDomain;

class ORV_PLATFORM_EXPORT Decimal {
public:
    static constexpr int MaxDigits = 38;
    static constexpr int MinExponent = -128;
    static constexpr int MaxExponent = 127;
    // A scale that means "round to the 38 digits only".
    static constexpr qint16 NoScale = 32767;

    Decimal() = default; // zero

    template <std::integral T>
    requires(!std::same_as<T, bool>) Decimal(T value)
    {
        if constexpr (std::is_signed_v<T>)
            setInteger(value < 0, value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value));
        else
            setInteger(false, static_cast<quint64>(value));
    }

    static Decimal zero() { return Decimal(); }
    static Decimal one() { return Decimal(1); }
    static Decimal notANumber();
    // The shortest text that reads back as the same double, read as a decimal; NaN for
    // non-finite doubles and magnitudes beyond the exponent range.
    static Decimal fromDouble(double value);
    // A C-locale numeral: optional sign, digits with an optional '.', optional exponent
    // ("e" or "E", optional sign, digits); white space around it is allowed, nothing else.
    // "NaN" reads as not-a-number. Anything else, or a magnitude beyond the range, gives NaN;
    // more than 38 significant digits are rounded half away from zero.
    static Decimal fromString(QStringView text);
    // Rebuilds a stored value: the mantissa as two 64-bit halves (rounded to 38 digits when
    // longer), the exponent and the sign.
    static Decimal fromParts(bool negative, quint64 mantissaHigh, quint64 mantissaLow, int exponent);

    bool isNaN() const { return m_nan; }
    bool isZero() const { return !m_nan && m_high == 0 && m_low == 0; }
    bool isNegative() const { return m_negative; }
    // -1, 0 or 1; 0 for not-a-number.
    int sign() const { return isZero() || m_nan ? 0 : (m_negative ? -1 : 1); }

    // The stored form.
    quint64 mantissaHigh() const { return m_high; }
    quint64 mantissaLow() const { return m_low; }
    int exponent() const { return m_exponent; }

    // Canonical text: optional '-', digits with '.' only when there is a fraction, no grouping,
    // no exponent, no trailing fraction zeros; "NaN" for not-a-number.
    QString toString() const;
    // The nearest double (NaN for not-a-number).
    double toDouble() const;
    // The integral part, truncated toward zero; empty for NaN and values beyond 64 bits.
    std::optional<qint64> toInt64() const;

    // Arithmetic. A null behaviour is the default one: plain rounding to 38 digits, loss of
    // precision kept, underflow, overflow and division by zero raised.
    [[nodiscard]] Decimal adding(const Decimal& other, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    [[nodiscard]] Decimal subtracting(const Decimal& other, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    [[nodiscard]] Decimal multiplying(const Decimal& other, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    [[nodiscard]] Decimal dividing(const Decimal& divisor, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    [[nodiscard]] Decimal raisedToPower(unsigned power, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    [[nodiscard]] Decimal multiplyingByPowerOf10(int power, const DecimalBehavior* behavior = nullptr, Error* error = nullptr) const;
    // Rounds to the behaviour's scale with its rounding mode.
    [[nodiscard]] Decimal rounded(const DecimalBehavior* behavior, Error* error = nullptr) const;
    Decimal rounded(int scale, RoundingMode mode) const;
    Decimal negated() const;
    Decimal absolute() const { return m_negative ? negated() : *this; }

    // Total order: not-a-number equals itself and sorts below every number.
    int compare(const Decimal& other) const;
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const int c = a.compare(b);
        return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    friend Decimal operator+(const Decimal& a, const Decimal& b) { return a.adding(b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a.subtracting(b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return a.multiplying(b); }
    friend Decimal operator/(const Decimal& a, const Decimal& b) { return a.dividing(b); }
    Decimal operator-() const { return negated(); }

private:
    friend class DecimalArithmetic;
    void setInteger(bool negative, quint64 magnitude);

    quint64 m_high = 0;
    quint64 m_low = 0;
    qint16 m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;
};

ORV_PLATFORM_EXPORT size_t qHash(const Decimal& value, size_t seed = 0) noexcept;

} // namespace orv

Q_DECLARE_METATYPE(orv::Decimal)
