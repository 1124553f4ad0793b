#include "platform/format/Locale.h"

#include "platform/format/IcuText.h"

#include <unicode/dcfmtsym.h>
#include <unicode/numfmt.h>

#include <memory>

namespace orv {

icu::Locale icutext::locale(const QString& localeId)
{
    if (localeId.isEmpty())
        return icu::Locale::getDefault();
    return icu::Locale::createCanonical(localeId.toUtf8().constData());
}

icu::TimeZone* icutext::createTimeZone(const QString& timeZoneId)
{
    if (timeZoneId.isEmpty())
        return icu::TimeZone::createDefault();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId)));
    icu::UnicodeString id;
    if (zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return icu::TimeZone::createDefault();
    return zone.release();
}

QString Locale::currentLocaleId()
{
    return QString::fromUtf8(icu::Locale::getDefault().getName());
}

QString Locale::resolvedId(const QString& localeId)
{
    return localeId.isEmpty() ? currentLocaleId() : localeId;
}

namespace {

QString decimalSymbol(const QString& localeId, icu::DecimalFormatSymbols::ENumberFormatSymbol symbol)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icutext::locale(localeId), status);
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
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icutext::locale(localeId), status));
    if (U_FAILURE(status) || !format)
        return {};
    const QString code = QString::fromUtf16(format->getCurrency());
    return code == QLatin1String("XXX") ? QString() : code;
}

} // namespace orv
