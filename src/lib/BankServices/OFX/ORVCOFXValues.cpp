/*
 * Reads the texts of OFX elements into strings, decimals, dates and integers. Each public function
 * trims its input first and reports unreadable input through its result: a null string, an empty
 * optional or 0. The date reader walks the text once from left to right, the digit helpers moving
 * one position past what they accept, and hands the rest to the zone reader. No state is kept
 * between calls.
 */
#include "BankServices/OFX/ORVCOFXValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <limits>

namespace {

// ASCII digits only. QChar::isDigit also accepts the digits of other scripts, for which
// subtracting '0' would give wrong numbers.
bool ofxValueIsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads `count` digits at `position` into `out`; false when there are fewer.
bool ofxValueReadDigits(QStringView text, qsizetype& position, int count, int& out)
{
    if (position + count > text.size())
        return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[position + i];
        if (!ofxValueIsDigit(c))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    // Reached only when every digit was read, so a failed call leaves position and out untouched.
    position += count;
    out = value;
    return true;
}

// The digits at `position` (any number of them, at most `maximum`), as a number; `count` gets
// how many were read.
int ofxValueReadSomeDigits(QStringView text, qsizetype& position, int maximum, int& count)
{
    int value = 0;
    count = 0;
    while (position < text.size() && ofxValueIsDigit(text[position])) {
        // Digits past the maximum are skipped but still counted: "12345" with a maximum of 3 gives
        // 123 and a count of 5, so callers can refuse or cut long runs.
        if (count < maximum)
            value = value * 10 + (text[position].unicode() - '0');
        ++count;
        ++position;
    }
    return value;
}

// The bracketed zone of a date: "[-5:EST]", "[+5.30]", "[0:GMT]", "[-:EST]". Answers the
// offset in seconds east of GMT, or nothing when it does not read.
std::optional<int> ofxValueZoneOffset(QStringView zone)
{
    if (zone.size() < 2 || zone.front() != QLatin1Char('[') || zone.back() != QLatin1Char(']'))
        return std::nullopt;
    zone = zone.mid(1, zone.size() - 2);
    qsizetype position = 0;
    int sign = 1;
    if (position < zone.size() && (zone[position] == QLatin1Char('+') || zone[position] == QLatin1Char('-'))) {
        sign = zone[position] == QLatin1Char('-') ? -1 : 1;
        ++position;
    }
    int hourDigits = 0;
    const int hours = ofxValueReadSomeDigits(zone, position, 2, hourDigits);
    int minutes = 0;
    if (hourDigits > 2)
        return std::nullopt;
    // What follows the point is minutes, not a fraction: "[+5.30]" is 5 * 3600 + 30 * 60 = 19800
    // seconds.
    if (hourDigits > 0 && position < zone.size() && zone[position] == QLatin1Char('.')) {
        ++position;
        int minuteDigits = 0;
        minutes = ofxValueReadSomeDigits(zone, position, 2, minuteDigits);
        if (minuteDigits != 2 || minutes > 59)
            return std::nullopt;
    }
    if (position < zone.size()) {
        // The zone's name: letters only; it never changes the offset given before it.
        if (zone[position] != QLatin1Char(':'))
            return std::nullopt;
        for (++position; position < zone.size(); ++position) {
            if (!zone[position].isLetter())
                return std::nullopt;
        }
    }
    if (hours > 14 || (hours == 14 && minutes > 0))
        return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

} // namespace

namespace ORVCOFXValues {

QString text(const QString& value)
{
    QString trimmed = value.trimmed();
    // A blank value becomes a null string, the same as an absent one.
    return trimmed.isEmpty() ? QString() : trimmed;
}

std::optional<orv::Decimal> decimal(const QString& value)
{
    const QString trimmed = value.trimmed();
    QStringView number(trimmed);
    if (number.isEmpty())
        return std::nullopt;
    const bool negative = number.front() == QLatin1Char('-');
    if (negative || number.front() == QLatin1Char('+'))
        number = number.mid(1);
    // A comma is the decimal mark only when there is no point: "12,50" reads as 12.50, while
    // "1,234.56" is refused at its comma.
    const QChar mark = number.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(',');
    QString canonical;
    canonical.reserve(number.size() + 1);
    if (negative)
        canonical.append(QLatin1Char('-'));
    bool sawMark = false;
    int digits = 0;
    int significant = 0;
    int pendingZeros = 0; // zeros after the first non-zero digit, counted once a digit follows
    for (const QChar c : number) {
        if (ofxValueIsDigit(c)) {
            ++digits;
            if (c == QLatin1Char('0')) {
                if (significant > 0)
                    ++pendingZeros;
            } else {
                // Zeros between non-zero digits count once the later digit appears: 100.05 has 5
                // significant digits, 0.0500 has 1.
                significant += pendingZeros + 1;
                pendingZeros = 0;
            }
            canonical.append(c);
        } else if (c == mark && !sawMark) {
            sawMark = true;
            canonical.append(QLatin1Char('.'));
        } else {
            return std::nullopt;
        }
    }
    // Trailing zeros of an integer part are significant for its size, not for its precision.
    if (!sawMark)
        significant += pendingZeros;
    // A lone sign or mark has no digits and is refused here, before the conversion.
    if (digits == 0 || significant > orv::Decimal::MaxDigits)
        return std::nullopt;
    const orv::Decimal result = orv::Decimal::fromString(canonical);
    if (result.isNaN())
        return std::nullopt;
    return result;
}

std::optional<orv::Date> date(const QString& value)
{
    const QString trimmed = value.trimmed();
    const QStringView text(trimmed);
    qsizetype position = 0;
    int year = 0, month = 0, day = 0;
    if (!ofxValueReadDigits(text, position, 4, year) || !ofxValueReadDigits(text, position, 2, month)
        || !ofxValueReadDigits(text, position, 2, day))
        return std::nullopt;
    const QDate calendarDay(year, month, day);
    if (!calendarDay.isValid())
        return std::nullopt;
    // Without a time the value stands for noon, so its day stays the same in zones up to eleven
    // hours away.
    QTime time(12, 0);
    if (position < text.size() && ofxValueIsDigit(text[position])) {
        int hour = 0, minute = 0, second = 0;
        // The time is all or nothing: hours without minutes and seconds make the whole date
        // unreadable.
        if (!ofxValueReadDigits(text, position, 2, hour) || !ofxValueReadDigits(text, position, 2, minute)
            || !ofxValueReadDigits(text, position, 2, second))
            return std::nullopt;
        int milliseconds = 0;
        if (position < text.size() && (text[position] == QLatin1Char('.') || text[position] == QLatin1Char(':'))) {
            ++position;
            int count = 0;
            milliseconds = ofxValueReadSomeDigits(text, position, 3, count);
            if (count == 0)
                return std::nullopt;
            // Scales a short fraction to milliseconds: ".5" is 5, then 50, then 500. Longer ones
            // were already cut to three digits.
            for (int scale = count; scale < 3; ++scale)
                milliseconds *= 10;
        }
        time = QTime(hour, minute, second, milliseconds);
        if (!time.isValid())
            return std::nullopt;
    }
    int offset = 0;
    if (position < text.size()) {
        const std::optional<int> zoneOffset = ofxValueZoneOffset(text.mid(position));
        if (!zoneOffset)
            return std::nullopt;
        offset = *zoneOffset;
    }
    const QDateTime utc(calendarDay, time, QTimeZone::utc());
    // Zones east of GMT are ahead of it, so the offset is subtracted: 120000 with [-5:EST] becomes
    // 17:00 UTC.
    return orv::Date::fromQDateTime(utc.addSecs(-offset));
}

qint64 leadingInteger(const QString& value)
{
    const QString trimmed = value.trimmed();
    qint64 result = 0;
    // Stops at the first non-digit, so "1024-A" gives 1024, and a sign or letter in front gives 0.
    for (const QChar c : trimmed) {
        if (!ofxValueIsDigit(c))
            break;
        const int digit = c.unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined; a number too large gives
        // 0, not its first digits.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        result = result * 10 + digit;
    }
    return result;
}

} // namespace ORVCOFXValues
