#include "Foundation/Dates/NSDate_ORVFISO8601.h"

#include "platform/format/DateFormatter.h"

#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <mutex>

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

// Writing follows the system's time zone as it is at each call. The system's zone is the zone
// library's default, which the process reads once from its environment and which changes only when
// code adopts another; nothing tells of such a change. Its id is cheap to read, a calendar made to
// learn it was not (a quarter of writing a sync record), so the writer is kept with the id it was
// made for and made again when the id differs.
struct ISO8601Writer {
    std::mutex mutex;
    icu::UnicodeString zoneId;
    std::shared_ptr<const orv::DateFormatter> formatter;
};

std::shared_ptr<const orv::DateFormatter> writerForSystemZone()
{
    static ISO8601Writer writer;
    const std::unique_ptr<icu::TimeZone> system(icu::TimeZone::createDefault());
    icu::UnicodeString zoneId;
    system->getID(zoneId);
    std::lock_guard lock(writer.mutex);
    if (!writer.formatter || writer.zoneId != zoneId) {
        // A new formatter's calendar starts in the default zone, so an id the zone database does
        // not know (a zone from the environment) still writes that zone's offsets.
        writer.formatter = std::make_shared<const orv::DateFormatter>(
            iso8601Formatter(QString::fromUtf16(reinterpret_cast<const char16_t*>(zoneId.getBuffer()), zoneId.length())));
        writer.zoneId = zoneId;
    }
    return writer.formatter;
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
    const std::shared_ptr<const orv::DateFormatter> formatter = writerForSystemZone();
    // Whole seconds, rounded down: a date a moment before midnight is still written on its own day.
    return formatter->stringFromDate(orv::Date::fromSecondsSince1970(std::floor(date.timeIntervalSince1970())));
}
