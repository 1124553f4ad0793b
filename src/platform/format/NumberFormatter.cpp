/*
 * Formats and parses numbers by turning a plain settings struct into an ICU formatter, built on
 * first use and kept until a setting changes. Setters edit the struct; getters answer an explicit
 * setting or else ask ICU or the locale what applies. Writing sends a Decimal to ICU as digits and
 * a double as a double. Reading goes from getObjectValue() through parseNumber() and
 * Impl::parseAt(), then checkLimits(). The settings and the cached formatter share one mutex,
 * which must be held while either is used.
 */
#include "platform/format/NumberFormatter.h"

#include "platform/format/FormatterState.h"
#include "platform/format/IcuText.h"
#include "platform/format/Locale.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/rbnf.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace orv {

const QString NumberFormatter::InvalidValueKey = QStringLiteral("NSInvalidValue");
const QString NumberFormatter::MinimumValidValueKey = QStringLiteral("NSMinimumValidValue");
const QString NumberFormatter::MaximumValidValueKey = QStringLiteral("NSMaximumValidValue");

namespace {

// An absent optional means "leave the style's own value". The separators and currency texts use an
// empty string for that instead. Affixes need the optional, because an empty prefix is a real
// choice: it removes the one the style would show.
struct NumberSettings {
    NumberFormatter::Style style = NumberFormatter::Style::None;
    QString localeId;
    // Chooses the type of parsed values: Decimal when true, double when false.
    bool decimals = false;
    bool lenient = false;
    bool localizesFormat = false;
    std::optional<int> minimumIntegerDigits;
    std::optional<int> maximumIntegerDigits;
    std::optional<int> minimumFractionDigits;
    std::optional<int> maximumFractionDigits;
    NumberFormatter::RoundingMode roundingMode = NumberFormatter::RoundingMode::HalfEven;
    // Three states: unset follows the style, while true and false both override it.
    std::optional<bool> grouping;
    QString decimalSeparator;
    QString groupingSeparator;
    QString currencyCode;
    QString currencySymbol;
    std::optional<QString> positivePrefix;
    std::optional<QString> positiveSuffix;
    std::optional<QString> negativePrefix;
    std::optional<QString> negativeSuffix;
    // The limits never reach ICU; checkLimits() applies them after parsing.
    std::optional<Decimal> minimum;
    std::optional<Decimal> maximum;
};

// The English text is the lookup key and also what shows when no translation is found. Changing it
// at a call site detaches it from its translations.
QString translated(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

UNumberFormatStyle icuStyle(NumberFormatter::Style style)
{
    switch (style) {
    case NumberFormatter::Style::Currency:
        return UNUM_CURRENCY;
    case NumberFormatter::Style::Percent:
        return UNUM_PERCENT;
    case NumberFormatter::Style::Scientific:
        return UNUM_SCIENTIFIC;
    // None shares the decimal style here and loses its fraction and grouping in
    // applyDecimalSettings(). SpellOut does not get this far, as makeFormat() handles it.
    default:
        return UNUM_DECIMAL;
    }
}

void applySymbols(icu::DecimalFormat& format, const NumberSettings& s)
{
    if (s.decimalSeparator.isEmpty() && s.groupingSeparator.isEmpty() && s.currencySymbol.isEmpty())
        return;
    // ICU hands out its symbols as read-only, so they are copied, edited and set back as a whole.
    icu::DecimalFormatSymbols symbols(*format.getDecimalFormatSymbols());
    if (!s.decimalSeparator.isEmpty()) {
        symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, icutext::toUnicode(s.decimalSeparator));
        // ICU keeps separate separators for amounts of money. Without this second call a custom
        // separator would have no effect in the currency style.
        symbols.setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, icutext::toUnicode(s.decimalSeparator));
    }
    if (!s.groupingSeparator.isEmpty()) {
        symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icutext::toUnicode(s.groupingSeparator));
        symbols.setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol, icutext::toUnicode(s.groupingSeparator));
    }
    if (!s.currencySymbol.isEmpty())
        symbols.setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol, icutext::toUnicode(s.currencySymbol));
    format.setDecimalFormatSymbols(symbols);
}

// Later calls build on earlier ones: currency and symbols first, then the defaults of None, then
// explicit settings. Moving the None block down would overwrite what the user set.
void applyDecimalSettings(icu::DecimalFormat& format, const NumberSettings& s)
{
    UErrorCode status = U_ZERO_ERROR;
    // The code goes in before the symbols, so that an explicit currency symbol is laid over
    // whatever the code brings with it.
    if (s.style == NumberFormatter::Style::Currency && !s.currencyCode.isEmpty())
        format.setCurrency(reinterpret_cast<const char16_t*>(s.currencyCode.utf16()), status);
    applySymbols(format, s);
    if (s.style == NumberFormatter::Style::None) {
        // Only a starting point: with an explicit minimum of 2 fraction digits, the call below
        // raises this maximum from 0 to 2 and 5 is written "5.00".
        format.setMaximumFractionDigits(0);
        format.setGroupingUsed(false);
    }
    if (s.minimumIntegerDigits)
        format.setMinimumIntegerDigits(*s.minimumIntegerDigits);
    // ICU drops leading digits beyond this count: with a maximum of 2, 1234 is written "34".
    if (s.maximumIntegerDigits)
        format.setMaximumIntegerDigits(*s.maximumIntegerDigits);
    if (s.minimumFractionDigits)
        format.setMinimumFractionDigits(*s.minimumFractionDigits);
    // When minimum and maximum contradict each other, ICU lets the last call win. A minimum of 3
    // with a maximum of 1 therefore ends as 1 and 1.
    if (s.maximumFractionDigits)
        format.setMaximumFractionDigits(*s.maximumFractionDigits);
    // The cast relies on RoundingMode having the same numbers as ICU's enum, HalfEven being 4 in
    // both. A new mode must keep to that.
    format.setRoundingMode(static_cast<icu::DecimalFormat::ERoundingMode>(s.roundingMode));
    if (s.grouping)
        format.setGroupingUsed(*s.grouping);
    // Affixes are literal text, not pattern syntax, so a "%" here is only shown and does not scale
    // the number.
    if (s.positivePrefix)
        format.setPositivePrefix(icutext::toUnicode(*s.positivePrefix));
    if (s.positiveSuffix)
        format.setPositiveSuffix(icutext::toUnicode(*s.positiveSuffix));
    if (s.negativePrefix)
        format.setNegativePrefix(icutext::toUnicode(*s.negativePrefix));
    if (s.negativeSuffix)
        format.setNegativeSuffix(icutext::toUnicode(*s.negativeSuffix));
}

// Answers null when ICU can't build the formatter; users of the result have to test for it.
std::unique_ptr<icu::NumberFormat> makeFormat(const NumberSettings& s)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icutext::locale(s.localeId);
    std::unique_ptr<icu::NumberFormat> format;
    if (s.style == NumberFormatter::Style::SpellOut)
        format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, locale, status);
    else
        format.reset(icu::NumberFormat::createInstance(locale, icuStyle(s.style), status));
    if (U_FAILURE(status) || !format)
        return nullptr;
    // The spell-out formatter is rule-based and not a DecimalFormat, so digit counts, symbols,
    // rounding and affixes do not reach it. Leniency, set below, applies to both kinds.
    if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get()))
        applyDecimalSettings(*decimal, s);
    format->setLenient(s.lenient);
    return format;
}

Error parseError(const QString& text)
{
    Error error(NSCocoaErrorDomain, NumberFormatter::FormattingError);
    error.setUserInfoValue(NSLocalizedDescriptionKey, translated("Invalid number"));
    // What is stored is the text as typed, since there is no number; the range errors store the
    // parsed value under the same key.
    error.setUserInfoValue(NumberFormatter::InvalidValueKey, text);
    return error;
}

} // namespace

// Adds the lazily made ICU formatter and the parsing step to the shared formatter state. Const
// calls can build the formatter too, so even pure reading needs the lock.
class NumberFormatter::Impl : public format::FormatterState<NumberSettings, icu::NumberFormat> {
public:
    // The ICU formatter of the current settings; the mutex must be held.
    icu::NumberFormat* icuFormat() const
    {
        // A failed build leaves this null, so the next call tries again.
        if (!format)
            format = makeFormat(settings);
        return format.get();
    }
    // Null for the spell-out style and when there is no formatter at all.
    icu::DecimalFormat* decimalFormat() const { return dynamic_cast<icu::DecimalFormat*>(icuFormat()); }

    QString affix(const std::optional<QString> NumberSettings::*field,
                  icu::UnicodeString& (icu::DecimalFormat::*getter)(icu::UnicodeString&) const) const
    {
        // An explicit affix is answered without building a formatter. Otherwise the getter passed
        // in asks ICU, and the text stays empty when there is no decimal format.
        std::lock_guard lock(mutex);
        if (settings.*field)
            return *(settings.*field);
        icu::UnicodeString text;
        if (auto* decimal = decimalFormat())
            (decimal->*getter)(text);
        return icutext::fromUnicode(text);
    }

    std::optional<QVariant> parseAt(const QString& text, qsizetype start, qsizetype end, qsizetype* parsedEnd) const;
};

NumberFormatter::NumberFormatter() : d(std::make_unique<Impl>()) {}

NumberFormatter::NumberFormatter(const NumberFormatter& other) : d(std::make_unique<Impl>())
{
    // Only the settings are copied; the new formatter builds an ICU object of its own, so the two
    // share no state or lock.
    d->settings = other.d->copyOfSettings();
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other)
{
    if (this != &other) {
        // The settings are copied to a local first, so the change below works on this formatter
        // alone and does not reach into the other one.
        const NumberSettings copied = other.d->copyOfSettings();
        d->change([&](NumberSettings& s) { s = copied; });
    }
    return *this;
}

NumberFormatter::~NumberFormatter() = default;

#define ORV_SETTING_GETTER(Type, name, field)                                                                                              \
    Type NumberFormatter::name() const                                                                                                     \
    {                                                                                                                                      \
        return d->read(&NumberSettings::field);                                                                                            \
    }
// Assigning to an optional field marks it as set. The setters for digits, grouping and affixes
// have no value that unsets it again: setPositivePrefix({}) stores an empty prefix and does not
// bring back the style's.
#define ORV_SETTING_SETTER(Type, name, field)                                                                                              \
    void NumberFormatter::name(Type value)                                                                                                 \
    {                                                                                                                                      \
        d->change([&](NumberSettings& s) { s.field = value; });                                                                            \
    }

// Settings listed with a setter only have a handwritten getter below, because an unset value must
// be looked up in ICU or the locale.
ORV_SETTING_GETTER(NumberFormatter::Style, numberStyle, style)
ORV_SETTING_SETTER(Style, setNumberStyle, style)
ORV_SETTING_GETTER(QString, localeId, localeId)
ORV_SETTING_SETTER(const QString&, setLocaleId, localeId)
ORV_SETTING_GETTER(bool, generatesDecimalNumbers, decimals)
ORV_SETTING_SETTER(bool, setGeneratesDecimalNumbers, decimals)
ORV_SETTING_GETTER(bool, isLenient, lenient)
ORV_SETTING_SETTER(bool, setLenient, lenient)
ORV_SETTING_GETTER(bool, localizesFormat, localizesFormat)
ORV_SETTING_SETTER(bool, setLocalizesFormat, localizesFormat)
ORV_SETTING_SETTER(int, setMinimumIntegerDigits, minimumIntegerDigits)
ORV_SETTING_SETTER(int, setMaximumIntegerDigits, maximumIntegerDigits)
ORV_SETTING_SETTER(int, setMinimumFractionDigits, minimumFractionDigits)
ORV_SETTING_SETTER(int, setMaximumFractionDigits, maximumFractionDigits)
ORV_SETTING_GETTER(NumberFormatter::RoundingMode, roundingMode, roundingMode)
ORV_SETTING_SETTER(RoundingMode, setRoundingMode, roundingMode)
ORV_SETTING_SETTER(bool, setUsesGroupingSeparator, grouping)
ORV_SETTING_SETTER(const QString&, setDecimalSeparator, decimalSeparator)
ORV_SETTING_SETTER(const QString&, setGroupingSeparator, groupingSeparator)
ORV_SETTING_SETTER(const QString&, setCurrencyCode, currencyCode)
ORV_SETTING_SETTER(const QString&, setCurrencySymbol, currencySymbol)
ORV_SETTING_SETTER(const QString&, setPositivePrefix, positivePrefix)
ORV_SETTING_SETTER(const QString&, setPositiveSuffix, positiveSuffix)
ORV_SETTING_SETTER(const QString&, setNegativePrefix, negativePrefix)
ORV_SETTING_SETTER(const QString&, setNegativeSuffix, negativeSuffix)
ORV_SETTING_GETTER(std::optional<Decimal>, minimum, minimum)
ORV_SETTING_SETTER(std::optional<Decimal>, setMinimum, minimum)
ORV_SETTING_GETTER(std::optional<Decimal>, maximum, maximum)
ORV_SETTING_SETTER(std::optional<Decimal>, setMaximum, maximum)

#undef ORV_SETTING_GETTER
#undef ORV_SETTING_SETTER

int NumberFormatter::minimumIntegerDigits() const
{
    std::lock_guard lock(d->mutex);
    // Asking the built formatter gives the count in effect, after style and explicit settings have
    // been combined. The stored value or the constant serves only when no formatter could be made.
    // The digit and grouping getters below work the same way.
    const auto* format = d->icuFormat();
    return format ? format->getMinimumIntegerDigits() : d->settings.minimumIntegerDigits.value_or(1);
}

int NumberFormatter::maximumIntegerDigits() const
{
    std::lock_guard lock(d->mutex);
    const auto* format = d->icuFormat();
    return format ? format->getMaximumIntegerDigits() : d->settings.maximumIntegerDigits.value_or(309);
}

int NumberFormatter::minimumFractionDigits() const
{
    std::lock_guard lock(d->mutex);
    const auto* format = d->icuFormat();
    return format ? format->getMinimumFractionDigits() : d->settings.minimumFractionDigits.value_or(0);
}

int NumberFormatter::maximumFractionDigits() const
{
    std::lock_guard lock(d->mutex);
    const auto* format = d->icuFormat();
    return format ? format->getMaximumFractionDigits() : d->settings.maximumFractionDigits.value_or(0);
}

bool NumberFormatter::usesGroupingSeparator() const
{
    std::lock_guard lock(d->mutex);
    const auto* format = d->icuFormat();
    return format ? format->isGroupingUsed() : d->settings.grouping.value_or(false);
}

QString NumberFormatter::decimalSeparator() const
{
    std::lock_guard lock(d->mutex);
    if (!d->settings.decimalSeparator.isEmpty())
        return d->settings.decimalSeparator;
    // Asks the locale and not the formatter, so there is an answer even when no formatter can be
    // built.
    return Locale::decimalSeparator(d->settings.localeId);
}

QString NumberFormatter::groupingSeparator() const
{
    std::lock_guard lock(d->mutex);
    if (!d->settings.groupingSeparator.isEmpty())
        return d->settings.groupingSeparator;
    return Locale::groupingSeparator(d->settings.localeId);
}

QString NumberFormatter::currencyCode() const
{
    std::lock_guard lock(d->mutex);
    if (!d->settings.currencyCode.isEmpty())
        return d->settings.currencyCode;
    // The locale's own currency, which can be empty, for example for a locale without a country.
    return Locale::currencyCode(d->settings.localeId);
}

QString NumberFormatter::currencySymbol() const
{
    std::lock_guard lock(d->mutex);
    if (!d->settings.currencySymbol.isEmpty())
        return d->settings.currencySymbol;
    // The currency code is applied only in the currency style, so the cached formatter of another
    // style may hold the wrong symbol. A throwaway formatter is made from a copy of the settings,
    // leaving the cached one alone; each such call pays for a build.
    NumberSettings currency = d->settings;
    currency.style = Style::Currency;
    const auto format = makeFormat(currency);
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get());
    if (!decimal)
        return {};
    return icutext::fromUnicode(decimal->getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
}

QString NumberFormatter::positivePrefix() const
{
    // With nothing set, the style decides: in en_US the currency style answers "$" here, and the
    // percent style answers "%" as its positive suffix.
    return d->affix(&NumberSettings::positivePrefix, &icu::DecimalFormat::getPositivePrefix);
}

QString NumberFormatter::positiveSuffix() const
{
    return d->affix(&NumberSettings::positiveSuffix, &icu::DecimalFormat::getPositiveSuffix);
}

QString NumberFormatter::negativePrefix() const
{
    return d->affix(&NumberSettings::negativePrefix, &icu::DecimalFormat::getNegativePrefix);
}

QString NumberFormatter::negativeSuffix() const
{
    return d->affix(&NumberSettings::negativeSuffix, &icu::DecimalFormat::getNegativeSuffix);
}

QString NumberFormatter::stringFromNumber(const Decimal& number) const
{
    std::lock_guard lock(d->mutex);
    auto* format = d->icuFormat();
    if (!format)
        return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    if (number.isNaN()) {
        // Not-a-number has no digits to pass on, so it goes to ICU as a double.
        format->format(std::nan(""), text);
        return icutext::fromUnicode(text);
    }
    const QByteArray digits = number.toString().toLatin1();
    // The piece only points into the byte array, which therefore has to stay alive until the
    // formatting is done.
    const icu::StringPiece piece(digits.constData(), int32_t(digits.size()));
    // A decimal format formats the digits through its number formatter, as its own format of a
    // decimal Formattable does, without the Formattable's conversion of the digits to a double.
    if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format)) {
        // The number formatter belongs to the decimal format, so it is not deleted here and is
        // used under the lock.
        if (const icu::number::LocalizedNumberFormatter* formatter = decimal->toNumberFormatter(status)) {
            text = formatter->formatDecimal(piece, status).toString(status);
            return U_SUCCESS(status) ? icutext::fromUnicode(text) : QString();
        }
        // ICU functions do nothing when handed a failed status, so it is cleared before the second
        // way is tried.
        status = U_ZERO_ERROR;
    }
    // The way for the spell-out style, and for a decimal format that gave no number formatter.
    const icu::Formattable value(piece, status);
    if (U_SUCCESS(status))
        format->format(value, text, status);
    return U_SUCCESS(status) ? icutext::fromUnicode(text) : QString();
}

QString NumberFormatter::stringFromNumber(double number) const
{
    std::lock_guard lock(d->mutex);
    auto* format = d->icuFormat();
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(number, text);
    return icutext::fromUnicode(text);
}

QString NumberFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return stringFromNumber(value.value<Decimal>());
    // Floating-point values go to the double overload, so infinities are written by ICU without
    // passing through Decimal.
    if (value.metaType() == QMetaType::fromType<double>() || value.metaType() == QMetaType::fromType<float>())
        return stringFromNumber(value.toDouble());
    // Integers go through Decimal to keep their digits: 9007199254740993 would become
    // 9007199254740992 as a double.
    const auto exact = decimalFromValue(value);
    return exact ? stringFromNumber(*exact) : QString();
}

std::optional<QVariant> NumberFormatter::Impl::parseAt(const QString& text, qsizetype start, qsizetype end, qsizetype* parsedEnd) const
{
    std::lock_guard lock(mutex);
    auto* icu = icuFormat();
    if (!icu)
        return std::nullopt;
    qsizetype first = start;
    // Leading white space is skipped by hand, so parsing begins at the number itself.
    while (first < end && text.at(first).isSpace())
        ++first;
    // The text is cut at the end but not at the start. ICU can't read past the range, and its
    // positions remain valid as indexes into the caller's text.
    const icu::UnicodeString source = icutext::toUnicode(text.left(end));
    icu::Formattable result;
    icu::ParsePosition position{int32_t(first)};
    icu->parse(source, result, position);
    // No progress counts as failure too. For "  12 kg" parsing starts at 2 and stops at 4, so 4 is
    // the end reported to the caller.
    if (position.getErrorIndex() >= 0 || position.getIndex() <= first)
        return std::nullopt;
    *parsedEnd = position.getIndex();
    UErrorCode status = U_ZERO_ERROR;
    if (settings.decimals) {
        // The digits come from ICU as text, so "0.1" becomes exactly 0.1 and not the nearest
        // double.
        const icu::StringPiece digits = result.getDecimalNumber(status);
        if (U_FAILURE(status))
            return std::nullopt;
        const Decimal number = Decimal::fromString(QString::fromLatin1(digits.data(), digits.size()));
        if (number.isNaN()) // "NaN", infinities, magnitudes beyond the decimal range
            return std::nullopt;
        return QVariant::fromValue(number);
    }
    const double number = result.getDouble(status);
    // ICU can read its own signs for infinity and not-a-number; these are refused as values.
    if (U_FAILURE(status) || !std::isfinite(number))
        return std::nullopt;
    return QVariant(number);
}

bool NumberFormatter::parseNumber(QVariant* value, const QString& text, TextRange* range, Error* error) const
{
    // A range that does not fit the text is clamped, not refused. For a text of 5, location 3 and
    // end 10 give 3 to 5; location 9 gives an empty part at 5, which fails as nothing read.
    const qsizetype start = range ? std::clamp<qsizetype>(range->location, 0, text.size()) : 0;
    const qsizetype end = range ? std::clamp<qsizetype>(range->end(), start, text.size()) : text.size();
    qsizetype parsedEnd = start;
    auto parsed = d->parseAt(text, start, end, &parsedEnd);
    // Without a range the number must reach the end, apart from white space: "12 " passes, while
    // "12 kg" stops at 3 of 5 and is dropped.
    if (parsed && !range) {
        qsizetype rest = parsedEnd;
        while (rest < end && text.at(rest).isSpace())
            ++rest;
        if (rest != end)
            parsed.reset();
    }
    if (value)
        *value = parsed.value_or(QVariant());
    if (!parsed) {
        if (error)
            *error = parseError(text.mid(start, end - start));
        return false;
    }
    // The range starts where reading was asked to start, so skipped white space counts as read: "
    // 12 kg" from 0 gives location 0 and length 4.
    if (range)
        *range = TextRange{start, parsedEnd - start};
    return true;
}

bool NumberFormatter::checkLimits(const QVariant& value, Error* error) const
{
    const std::optional<Decimal> exact = decimalFromValue(value);
    // A value with no decimal form can't be compared and passes.
    if (!exact)
        return true;
    // The getters do their own locking, so the mutex is not held here.
    const std::optional<Decimal> lowest = minimum();
    const std::optional<Decimal> highest = maximum();
    // Both limits are inclusive: with a maximum of 100, 100 passes and 100.01 does not.
    if (highest && *exact > *highest) {
        if (error)
            *error = aboveMaximumError(value, QVariant::fromValue(*highest));
        return false;
    }
    if (lowest && *exact < *lowest) {
        if (error)
            *error = belowMinimumError(value, QVariant::fromValue(*lowest));
        return false;
    }
    return true;
}

bool NumberFormatter::getObjectValue(QVariant* value, const QString& text, TextRange* range, Error* error) const
{
    QVariant parsed;
    // Parsing moves a copy of the range. When "150" is read but exceeds a maximum of 100, the
    // caller's range is still as it was.
    TextRange read = range ? *range : TextRange{};
    // The limits are checked only after a successful parse, so the error reported is that of the
    // first step that failed.
    if (!parseNumber(&parsed, text, range ? &read : nullptr, error) || !checkLimits(parsed, error)) {
        if (value)
            *value = QVariant();
        return false;
    }
    if (range)
        *range = read;
    if (value)
        *value = parsed;
    return true;
}

QVariant NumberFormatter::numberFromString(const QString& text) const
{
    QVariant value;
    // Goes through the virtual getObjectValue(), so a subclass that reads differently changes this
    // method too.
    return getObjectValue(&value, text) ? value : QVariant();
}

bool NumberFormatter::isPartialStringValid(const QString&, QString* errorDescription) const
{
    if (errorDescription)
        errorDescription->clear();
    return true;
}

Error NumberFormatter::belowMinimumError(const QVariant& value, const QVariant& minimum)
{
    // Shares its code with the "Invalid number" error; the minimum stored below is what tells the
    // two apart.
    Error error(NSCocoaErrorDomain, FormattingError);
    error.setUserInfoValue(NSLocalizedDescriptionKey, translated("Value is too small."));
    error.setUserInfoValue(InvalidValueKey, value);
    error.setUserInfoValue(MinimumValidValueKey, minimum);
    return error;
}

Error NumberFormatter::aboveMaximumError(const QVariant& value, const QVariant& maximum)
{
    // Unlike the minimum, the maximum has a code of its own, so the code alone identifies this
    // error.
    Error error(NSCocoaErrorDomain, FormattingErrorMaximum);
    error.setUserInfoValue(NSLocalizedDescriptionKey, translated("Value is too large."));
    error.setUserInfoValue(InvalidValueKey, value);
    error.setUserInfoValue(MaximumValidValueKey, maximum);
    return error;
}

// Compares the exact type and does not ask whether the variant could convert, so a string holding
// "12" is not taken as a number.
std::optional<Decimal> NumberFormatter::decimalFromValue(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
        return Decimal::fromDouble(value.toDouble());
    if (type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>() || type == QMetaType::fromType<long>())
        return Decimal(value.toLongLong());
    // Unsigned values are read separately because the upper half of their range, such as
    // 18446744073709551615, does not fit a signed 64-bit integer.
    if (type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<uint>())
        return Decimal(value.toULongLong());
    return std::nullopt;
}

} // namespace orv
