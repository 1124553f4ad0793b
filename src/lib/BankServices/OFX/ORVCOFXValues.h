#pragma once
// Reading the leaf values of OFX answers. Every reader trims the text first; empty text is an
// absent value (never "" or 0), and so is text that does not read, so that a damaged value can
// never pass for a real one.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <optional>

namespace ORVCOFXValues {

// The trimmed text; a null string when nothing is left.
ORV_BANK_SERVICES_TESTS_EXPORT QString text(const QString& value);

// An exact decimal: optional "+" or "-", digits with leading zeros allowed, an optional fraction
// after "." (or after "," when the text has no "."). Anything else (grouping, exponents, more
// than 38 significant digits, letters) is absent.
ORV_BANK_SERVICES_EXPORT std::optional<orv::Decimal> decimal(const QString& value);

// YYYYMMDD[HHMMSS[.XXX]][[±h[.mm]][:TZ]]; the fraction may also follow a ":" and the offset
// may be left out inside the brackets ("[-:EST]"). Without an offset the time is GMT; a date
// without a time is 12:00 GMT, so its calendar day is the same in every zone from -11 to +11
// hours. Impossible dates, times and offsets are absent.
ORV_BANK_SERVICES_TESTS_EXPORT std::optional<orv::Date> date(const QString& value);

// The leading digits as a number (check numbers such as "319A"); 0 without digits or when they
// do not fit 64 bits.
ORV_BANK_SERVICES_TESTS_EXPORT qint64 leadingInteger(const QString& value);

} // namespace ORVCOFXValues
