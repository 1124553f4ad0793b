#pragma once
// The ISO 8601 text form of dates: "yyyy-MM-dd'T'HH:mm:ssZZZ" (2019-03-07T14:05:09-0800), POSIX
// locale, Gregorian calendar. Dates are written in whole seconds (rounded down) in the system's
// time zone; reading takes the offset written in the text. Any thread may call these.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"

#include <QString>

#include <optional>

// A text ending in "Z" reads that letter as "-0000". White space may lead, never trail; fractions
// of seconds are refused. Absent for text that is no such date.
ORV_FOUNDATION_EXPORT std::optional<orv::Date> orvfDateFromISO8601String(const QString& text);
ORV_FOUNDATION_EXPORT QString orvfISO8601StringFromDate(orv::Date date);
inline QString orvfISO8601String(orv::Date receiver)
{
    return orvfISO8601StringFromDate(receiver);
}
