/*
 * Reads decimal text exactly, digit by digit and without floating point, to rewrite it in
 * canonical form or to order two texts by value. Both public functions start from the same parser,
 * which reduces a text to sign, significant digits and a power of ten, so equal values end up with
 * equal parts. One then lays those parts out in plain notation, and the other compares them. Text
 * that does not parse gives nullopt in both.
 */
#include "platform/predicate/DecimalText.h"

namespace orv {

namespace {
// A decimal as sign, digits without leading or trailing zeros, and the power of ten of the last digit.
struct ParsedDecimal {
    bool negative = false;
    QString digits; // empty for zero
    // For "12.50" the digits are "125" and the exponent is -1.
    qint64 exponent = 0; // value = digits * 10^exponent
};

// Exponents beyond this are not decimals the system deals in; refusing them keeps texts short.
constexpr qint64 kMaximumExponent = 400;

std::optional<ParsedDecimal> parse(QStringView text)
{
    ParsedDecimal result;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        result.negative = text[i++] == QLatin1Char('-');
    QString digits;
    qint64 exponent = 0;
    bool anyDigit = false;
    // isDigit() also accepts digits of other scripts, so the code unit must be ASCII as well.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        digits += text[i];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            digits += text[i];
            --exponent;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            negativeExponent = text[i++] == QLatin1Char('-');
        qint64 value = 0;
        bool any = false;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            value = value * 10 + text[i].digitValue();
            any = true;
            // Checked after each digit, so a long exponent stops here before value can overflow.
            if (value > kMaximumExponent)
                return std::nullopt;
        }
        if (!any)
            return std::nullopt;
        exponent += negativeExponent ? -value : value;
    }
    if (i != text.size())
        return std::nullopt;
    // Stripping zeros makes the parts unique: "0.0500" is read as "00500" with exponent -4 and
    // becomes "5" with exponent -2.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    while (!digits.isEmpty() && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    // Fraction digits and stripped zeros have shifted the exponent, so it is checked again:
    // "10e400" becomes "1" with exponent 401 and is refused.
    if (std::abs(exponent) > kMaximumExponent)
        return std::nullopt;
    result.digits = digits;
    result.exponent = digits.isEmpty() ? 0 : exponent;
    // Zero drops its sign, so "-0" and "0" are equal.
    result.negative = result.negative && !digits.isEmpty();
    return result;
}

int compareMagnitudes(const ParsedDecimal& a, const ParsedDecimal& b)
{
    // The position of the leading digit decides first, then the digits themselves.
    const qint64 leadA = a.digits.size() + a.exponent;
    const qint64 leadB = b.digits.size() + b.exponent;
    // Zero has no leading digit, so its position says nothing and it must be ranked below the
    // other magnitudes here.
    if (a.digits.isEmpty() || b.digits.isEmpty())
        return a.digits.isEmpty() ? (b.digits.isEmpty() ? 0 : -1) : 1;
    if (leadA != leadB)
        return leadA < leadB ? -1 : 1;
    // With equal leading positions the shorter number is padded with zeros: 1.2 against 1.25
    // compares "120" with "125".
    const qsizetype length = std::max(a.digits.size(), b.digits.size());
    for (qsizetype i = 0; i < length; ++i) {
        const QChar da = i < a.digits.size() ? a.digits[i] : QLatin1Char('0');
        const QChar db = i < b.digits.size() ? b.digits[i] : QLatin1Char('0');
        if (da != db)
            return da < db ? -1 : 1;
    }
    return 0;
}
} // namespace

std::optional<QString> canonicalDecimalText(QStringView text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    if (parsed->digits.isEmpty())
        return QStringLiteral("0");
    QString plain;
    if (parsed->exponent >= 0) {
        plain = parsed->digits + QString(parsed->exponent, QLatin1Char('0'));
    } else {
        // Zeros are put in front until one digit is left before the point: "5" with exponent -2
        // becomes "005" and then "0.05".
        const qsizetype fraction = -parsed->exponent;
        QString digits = parsed->digits;
        if (digits.size() <= fraction)
            digits = QString(fraction - digits.size() + 1, QLatin1Char('0')) + digits;
        plain = digits.left(digits.size() - fraction) + QLatin1Char('.') + digits.right(fraction);
    }
    return parsed->negative ? QLatin1Char('-') + plain : plain;
}

std::optional<int> compareDecimalTexts(QStringView left, QStringView right)
{
    const auto a = parse(left);
    const auto b = parse(right);
    if (!a || !b)
        return std::nullopt;
    if (a->negative != b->negative)
        return a->negative ? -1 : 1;
    // Signs are equal here; between two negatives the larger magnitude is the smaller number.
    const int magnitude = compareMagnitudes(*a, *b);
    return a->negative ? -magnitude : magnitude;
}

} // namespace orv
