#pragma once
// Text operations used throughout the system: identifiers, number texts, decoding with a
// fallback chain of encodings, escaping, capitalisation, sorting and version texts.
// Lengths and positions count UTF-16 code units, as QString does.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFStringEncoding.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The identifier of every new model object, sync record and attachment file.
ORV_FOUNDATION_EXPORT QString orvfGenerateUniqueId();
// A new random UUID: 36 characters, upper-case hexadecimal digits in groups 8-4-4-4-12.
ORV_FOUNDATION_EXPORT QString orvfGenerateUUIDString();

ORV_FOUNDATION_TESTS_EXPORT QString orvfStringWithInteger(qint64 value);
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringWithUnsignedInteger(quint64 value);
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringWithLongLong(qint64 value);

// True when the receiver contains the text, letter case ignored; false for an empty text.
ORV_FOUNDATION_EXPORT bool orvfContainsString(const QString& receiver, const QString& text);

// The bytes decoded in the encoding; nothing when they are not valid in it (or the encoding
// is not one the system knows).
ORV_FOUNDATION_EXPORT std::optional<QString> orvfStringWithData(const QByteArray& data, ORVFStringEncoding encoding);
// The bytes decoded with the first of UTF-8, Mac OS Roman, Windows-1252 and ASCII that accepts
// them. `usedEncoding` receives that encoding's code, or 0 when none did. `error` is never filled.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<QString>
orvfStringWithDataUsedEncoding(const QByteArray& data, ORVFStringEncoding* usedEncoding, orv::Error* error = nullptr);

// The text encoded in the encoding; nothing when the encoding is not one the system knows.
// Without loss, nothing either when a character has no form in it (an unpaired surrogate
// included); with lossy conversion allowed such a character becomes "?".
ORV_FOUNDATION_TESTS_EXPORT std::optional<QByteArray> orvfDataUsingEncoding(const QString& receiver, ORVFStringEncoding encoding,
                                                                            bool allowLossyConversion = false);

// A backslash before every code unit of the receiver that occurs in `characters`.
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringByBackslashEscapingCharactersInString(const QString& receiver, const QString& characters);
// The first code unit upper-cased, the rest unchanged; texts shorter than two units unchanged.
ORV_FOUNDATION_EXPORT QString orvfCapitalizedStringPreservingCase(const QString& receiver);
// Case-insensitive order with a case-sensitive tie-break: -1, 0 or 1.
ORV_FOUNDATION_EXPORT int orvfCaseInsensitiveSortCompare(const QString& receiver, const QString& other);

struct NSOperatingSystemVersion {
    qint64 majorVersion = 0;
    qint64 minorVersion = 0;
    qint64 patchVersion = 0;
    bool operator==(const NSOperatingSystemVersion&) const = default;
};
// "10.15" → 10, 15, 0. One to three dotted parts fill the record; more than three give zeros.
ORV_FOUNDATION_EXPORT NSOperatingSystemVersion orvfOperatingSystemVersion(const QString& receiver);
