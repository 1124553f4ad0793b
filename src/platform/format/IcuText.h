#pragma once
// Conversions between Qt and ICU text and time values, shared by the formatter wrappers.
// Internal to the platform library: callers never see ICU types.

#include "platform/Date.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QString>

#include <cmath>

namespace orv::icutext {

inline icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

inline QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU counts milliseconds since 1970; instants pass rounded to the millisecond.
inline UDate toUDate(Date date)
{
    return std::floor(date.timeIntervalSince1970() * 1000.0 + 0.5);
}

inline Date fromUDate(UDate milliseconds)
{
    return Date::fromSecondsSince1970(milliseconds / 1000.0);
}

// The ICU locale of an id; an empty id is the current locale (en_US for C and POSIX).
icu::Locale locale(const QString& localeId);

// A new ICU zone for an id, as a calendar's timeZoneId() answers it. An empty id, or one the
// zone database does not know, is the default zone: a zone taken from the environment may
// carry an id of its own ("XYZ-3") that names nothing in the database.
icu::TimeZone* createTimeZone(const QString& timeZoneId);

} // namespace orv::icutext
