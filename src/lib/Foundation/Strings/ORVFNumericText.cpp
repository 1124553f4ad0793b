#include "Foundation/Strings/ORVFNumericText.h"

#include <QByteArray>

#include <charconv>
#include <limits>

namespace {
qsizetype skipWhitespace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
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
    return value == lowest ? std::numeric_limits<qint64>::max() : -value;
}

double ORVFLeadingDoubleValue(QStringView text)
{
    qsizetype i = skipWhitespace(text);
    QByteArray number;
    auto take = [&](auto accept) {
        while (i < text.size() && accept(text[i]))
            number.append(char(text[i++].unicode()));
    };
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            number.append('-');
        ++i;
    }
    qsizetype digits = number.size();
    take(isAsciiDigit);
    digits = number.size() - digits;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        number.append('.');
        ++i;
        const qsizetype before = number.size();
        take(isAsciiDigit);
        digits += number.size() - before;
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i + 1 < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))
            ++j;
        if (j < text.size() && isAsciiDigit(text[j])) {
            number.append('e');
            number.append(text.mid(i + 1, j - i - 1).toLatin1());
            i = j;
            take(isAsciiDigit);
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = number.startsWith('-');
        if (number.contains("e-"))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return result.ec == std::errc() ? value : 0.0;
}
