#pragma once
// Locale facts the formatters and their callers ask for. A locale is named by its ICU id
// ("en_US", "de_DE", "en_US_POSIX"); an empty id means the current locale, which is en_US when
// the environment names the C or POSIX locale.

#include "platform/ORVPlatformExport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT Locale {
public:
    // The id of the process's current locale (ICU's default, which follows the environment; en_US
    // for the C and POSIX locales, which ICU calls "en_US_POSIX").
    static QString currentLocaleId();
    // The id itself, or the current locale's id when it is empty.
    static QString resolvedId(const QString& localeId);

    // The number symbols of a locale's plain decimal style.
    static QString decimalSeparator(const QString& localeId = {});
    static QString groupingSeparator(const QString& localeId = {});
    // The ISO 4217 code of the locale's currency; empty when the locale names no country.
    static QString currencyCode(const QString& localeId = {});

    // ISO 4217 facts as ICU's currency data gives them.
    // The codes of currencies in common, current use (no historic or deprecated ones), sorted.
    static QStringList commonISOCurrencyCodes();
    // The locale's name ("US Dollar") and symbol ("$", "US$") of a currency code. A well-formed code
    // the locale has no text for answers the code itself; a malformed one (not three ASCII
    // letters) an empty text.
    static QString currencyDisplayName(const QString& currencyCode, const QString& localeId = {});
    static QString currencyDisplaySymbol(const QString& currencyCode, const QString& localeId = {});
    // The currency's minor units (JPY 0, USD 2, KWD 3); absent for a malformed code. ICU answers
    // 2 for a well-formed code it does not know.
    static std::optional<int> currencyFractionDigits(const QString& currencyCode);
};

} // namespace orv
