/*
 * Scans a text from the left and stops at the first character that cannot belong to the number.
 * The integer reader accumulates its value directly, while the floating-point reader first cuts
 * out the numeral and then converts it with from_chars, which ignores the locale. Both accept
 * ASCII digits only.
 */
#include "Foundation/Strings/ORVFNumericText.h"

#include <QByteArray>

#include <charconv>
#include <limits>

namespace {
// Answers the index of the first character that is not whitespace, or the text's size when there
// is none, so callers must test the bound before reading.
qsizetype skipWhitespace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// QChar::isDigit would also accept digits of other scripts, for which subtracting '0' gives no
// value from 0 to 9.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

qint64 ORVFLeadingIntegerValue(QStringView text)
{
    qsizetype i = skipWhitespace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a negative number: its range reaches the smallest 64-bit value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, digit 8 passes and gives exactly the lowest value, but for digit 9
        // the bound is -922337203685477579 and the overflow is recorded.
        if (value < (lowest + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? lowest : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus is
    // clamped here instead of being negated.
    return value == lowest ? std::numeric_limits<qint64>::max() : -value;
}

QString ORVFLeadingNumeral(QStringView text)
{
    qsizetype i = skipWhitespace(text);
    QString numeral;
    // Appends a run of digits and answers its length. The sum over both sides of the full stop
    // lets ".5" and "5." count as numbers, while "-." has no digit and yields a null string.
    auto takeDigits = [&] {
        qsizetype count = 0;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++count)
            numeral.append(text[i]);
        return count;
    };
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        numeral.append(text[i++]);
    qsizetype digits = takeDigits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        numeral.append(text[i++]);
        digits += takeDigits();
    }
    if (digits == 0)
        return QString();
    // An exponent counts only when digits follow it.
    if (i + 1 < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // Looks ahead without consuming: "2e-3x" gives "2e-3", but "1e+" gives "1".
        qsizetype j = i + 1;
        if (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))
            ++j;
        if (j < text.size() && isAsciiDigit(text[j])) {
            numeral.append(text.mid(i, j - i));
            i = j;
            takeDigits();
        }
    }
    return numeral;
}

double ORVFLeadingDoubleValue(QStringView text)
{
    const QByteArray number = ORVFLeadingNumeral(text).toLatin1();
    if (number.isEmpty())
        return 0.0;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over.
    const char* begin = number.constData() + (number.startsWith('+') ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(begin, number.constData() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = number.startsWith('-');
        if (number.contains("e-") || number.contains("E-"))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return result.ec == std::errc() ? value : 0.0;
}
