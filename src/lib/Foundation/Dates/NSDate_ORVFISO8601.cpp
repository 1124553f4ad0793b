#include "Foundation/Dates/NSDate_ORVFISO8601.h"

#include "platform/Calendar.h"
#include "platform/format/DateFormatter.h"

#include <cmath>

namespace {

orv::DateFormatter iso8601Formatter(const QString& timeZoneId)
{
    orv::DateFormatter formatter;
    formatter.setLocaleId(QStringLiteral("en_US_POSIX"));
    formatter.setCalendarIdentifier(QStringLiteral("gregorian"));
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    formatter.setLenient(false);
    formatter.setTimeZoneId(timeZoneId);
    return formatter;
}

// Reading takes the offset written in the text; the formatter's own zone never applies.
const orv::DateFormatter& reader()
{
    static const orv::DateFormatter formatter = iso8601Formatter(QStringLiteral("UTC"));
    return formatter;
}

// Writing follows the system's time zone as it is at each call.
orv::DateFormatter& writer()
{
    static orv::DateFormatter formatter = iso8601Formatter(orv::Calendar().timeZoneId());
    return formatter;
}

} // namespace

std::optional<orv::Date> orvfDateFromISO8601String(const QString& text)
{
    QString normalized = text;
    if (normalized.endsWith(u'Z')) {
        normalized.chop(1);
        normalized.append(QStringLiteral("-0000"));
    }
    // The whole text must be read: white space may lead but never trail.
    orv::TextRange range{0, normalized.size()};
    orv::Date date;
    if (!reader().getObjectValue(&date, normalized, &range) || range.end() != normalized.size())
        return std::nullopt;
    return date;
}

QString orvfISO8601StringFromDate(orv::Date date)
{
    orv::DateFormatter& formatter = writer();
    const QString systemZone = orv::Calendar().timeZoneId();
    if (formatter.timeZoneId() != systemZone)
        formatter.setTimeZoneId(systemZone);
    // Whole seconds, rounded down: a date a moment before midnight is still written on its own day.
    return formatter.stringFromDate(orv::Date::fromSecondsSince1970(std::floor(date.timeIntervalSince1970())));
}
