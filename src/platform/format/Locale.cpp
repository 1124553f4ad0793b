/*
 * Answers locale questions (separators, currency codes, names and digits) from ICU's data and
 * turns ids into ICU locales and time zones for the formatter wrappers. Lookups that depend on a
 * locale pass their id through icutext::locale(), so the replacement of C and POSIX by en_US
 * happens in one place. Nothing is cached here: a change of ICU's default locale shows at the next
 * call. An ICU failure ends in a fallback or an empty answer, not in an error for the caller.
 */
#include "platform/format/Locale.h"

#include "platform/format/IcuText.h"

#include <unicode/dcfmtsym.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>
#include <memory>

namespace orv {

namespace {

// ICU reads the C and POSIX locales of the environment as "en_US_POSIX": amounts without grouping
// and with a space after the sign ("$ 1379.54"), which no person writes. A program run under them
// (containers, minimal installs) shows what it shows under en_US. Formats for machines name
// "en_US_POSIX" explicitly and keep it.
icu::Locale currentDisplayLocale()
{
    const icu::Locale& current = icu::Locale::getDefault();
    const QByteArray language(current.getLanguage());
    const bool posix = QByteArray(current.getVariant()).compare("POSIX", Qt::CaseInsensitive) == 0;
    // Besides the POSIX variant, a default with no language at all or with the bare language "c"
    // counts as nobody's choice.
    if (posix || language.isEmpty() || language == "c")
        return icu::Locale("en", "US");
    return current;
}

} // namespace

icu::Locale icutext::locale(const QString& localeId)
{
    if (localeId.isEmpty())
        return currentDisplayLocale();
    // An explicit id skips the replacement above, which is how "en_US_POSIX" stays itself.
    // Canonical form evens out spelling, so "en-us" gives en_US.
    return icu::Locale::createCanonical(localeId.toUtf8().constData());
}

icu::TimeZone* icutext::createTimeZone(const QString& timeZoneId)
{
    if (timeZoneId.isEmpty())
        return icu::TimeZone::createDefault();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId)));
    icu::UnicodeString id;
    // ICU answers an id it can't resolve with the zone "Etc/Unknown", not with null, so the id has
    // to be compared. Custom ids such as "GMT+3" are understood by ICU and pass.
    if (zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return icu::TimeZone::createDefault();
    // The caller owns the zone on each path; on the early return above, the unique_ptr frees the
    // unknown one.
    return zone.release();
}

QString Locale::currentLocaleId()
{
    return QString::fromUtf8(icutext::locale(QString()).getName());
}

QString Locale::resolvedId(const QString& localeId)
{
    // A given id comes back as it is, neither canonicalised nor checked.
    return localeId.isEmpty() ? currentLocaleId() : localeId;
}

namespace {

QString decimalSymbol(const QString& localeId, icu::DecimalFormatSymbols::ENumberFormatSymbol symbol)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icutext::locale(localeId), status);
    // Callers ask for just the decimal and the grouping separator, so two fallbacks are enough.
    if (U_FAILURE(status))
        return symbol == icu::DecimalFormatSymbols::kDecimalSeparatorSymbol ? QStringLiteral(".") : QStringLiteral(",");
    return icutext::fromUnicode(symbols.getSymbol(symbol));
}

} // namespace

QString Locale::decimalSeparator(const QString& localeId)
{
    return decimalSymbol(localeId, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
}

QString Locale::groupingSeparator(const QString& localeId)
{
    return decimalSymbol(localeId, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
}

QString Locale::currencyCode(const QString& localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(icutext::locale(localeId), status));
    if (U_FAILURE(status) || !format)
        return {};
    const QString code = QString::fromUtf16(format->getCurrency());
    // "XXX" is the ISO 4217 code for "no currency".
    return code == QLatin1String("XXX") ? QString() : code;
}

namespace {

// ICU takes currency codes as three ASCII letters.
bool isWellFormedCurrencyCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar ch) { return ch.isLetter() && ch.unicode() < 0x80; });
}

QString currencyText(const QString& currencyCode, const QString& localeId, UCurrNameStyle style)
{
    if (!isWellFormedCurrencyCode(currencyCode))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    // getName() points into the temporary ICU locale, so the name is copied before that locale
    // goes away.
    const QByteArray locale = QByteArray(icutext::locale(localeId).getName());
    // For a code it has no name of, ICU answers the code it was given: the code outlives the call.
    const QString code = currencyCode.toUpper();
    // ICU wants upper case, so "usd" finds "USD". Falling back to another locale or to the code
    // sets only a warning, which U_FAILURE lets through.
    const UChar* text =
        ucurr_getName(reinterpret_cast<const UChar*>(code.utf16()), locale.constData(), style, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !text)
        return {};
    return QString::fromUtf16(text, length);
}

} // namespace

QStringList Locale::commonISOCurrencyCodes()
{
    QStringList codes;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration* all = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    if (U_FAILURE(status))
        return codes;
    int32_t length = 0;
    while (const char* code = uenum_next(all, &length, &status)) {
        if (U_FAILURE(status))
            break;
        // The text of a code belongs to the enumeration and may be overwritten by the next step,
        // so it is copied here.
        codes.append(QString::fromLatin1(code, length));
    }
    // Reached after a break too, so the enumeration is closed however the loop ends.
    uenum_close(all);
    codes.sort();
    return codes;
}

QString Locale::currencyDisplayName(const QString& currencyCode, const QString& localeId)
{
    return currencyText(currencyCode, localeId, UCURR_LONG_NAME);
}

QString Locale::currencyDisplaySymbol(const QString& currencyCode, const QString& localeId)
{
    return currencyText(currencyCode, localeId, UCURR_SYMBOL_NAME);
}

std::optional<int> Locale::currencyFractionDigits(const QString& currencyCode)
{
    if (!isWellFormedCurrencyCode(currencyCode))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The upper-case temporary lives until the end of this statement, long enough for the call.
    const int32_t digits = ucurr_getDefaultFractionDigits(reinterpret_cast<const UChar*>(currencyCode.toUpper().utf16()), &status);
    if (U_FAILURE(status) || digits < 0)
        return std::nullopt;
    return digits;
}

} // namespace orv
