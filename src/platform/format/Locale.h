#pragma once
// Locale facts the formatters and their callers ask for. A locale is named by its ICU id
// ("en_US", "de_DE", "en_US_POSIX"); an empty id means the current locale.

#include <QString>

namespace orv {

class Locale {
public:
    // The id of the process's current locale (ICU's default, which follows the environment).
    static QString currentLocaleId();
    // The id itself, or the current locale's id when it is empty.
    static QString resolvedId(const QString& localeId);

    // The number symbols of a locale's plain decimal style.
    static QString decimalSeparator(const QString& localeId = {});
    static QString groupingSeparator(const QString& localeId = {});
    // The ISO 4217 code of the locale's currency; empty when the locale names no country.
    static QString currencyCode(const QString& localeId = {});
};

} // namespace orv
