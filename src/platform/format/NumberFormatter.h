#pragma once
// orv::NumberFormatter: numbers to text and back in a locale's conventions, over ICU.
//
// A formatter is a value: its settings are plain fields and the ICU formatter behind them is
// made when first needed and remade after a change. One formatter may be used from several
// threads; it serialises its own calls.
//
// Parsed values come as a QVariant holding an orv::Decimal when `generatesDecimalNumbers` is
// on (read exactly from the digits of the text, never through a double) and a double otherwise.

#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/format/TextRange.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT NumberFormatter {
public:
    // The stored style numbers of number formatters.
    enum class Style {
        None = 0,
        Decimal = 1,
        Currency = 2,
        Percent = 3,
        Scientific = 4,
        SpellOut = 5
    };
    // Rounding of the last shown digit, with the stored numbers of formatters.
    enum class RoundingMode {
        Ceiling = 0,
        Floor = 1,
        Down = 2,
        Up = 3,
        HalfEven = 4,
        HalfDown = 5,
        HalfUp = 6
    };

    // Codes of the Cocoa domain for a value that is not a number or lies below the minimum, and
    // for a value above the maximum.
    static constexpr qint64 FormattingError = 2048;
    static constexpr qint64 FormattingErrorMaximum = 2559;
    // User-information keys of the range errors.
    static const QString InvalidValueKey; // "NSInvalidValue"
    static const QString MinimumValidValueKey; // "NSMinimumValidValue"
    static const QString MaximumValidValueKey; // "NSMaximumValidValue"

    NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    virtual ~NumberFormatter();

    Style numberStyle() const;
    // Changing the style keeps every explicit setting below; they apply on top of any style.
    void setNumberStyle(Style style);
    // Empty: the current locale.
    QString localeId() const;
    void setLocaleId(const QString& localeId);

    bool generatesDecimalNumbers() const;
    void setGeneratesDecimalNumbers(bool decimals);
    // Lenient parsing accepts missing or extra grouping, a missing currency or percent sign and
    // the like.
    bool isLenient() const;
    void setLenient(bool lenient);
    // Set on formatters made from an interface file whose format follows the user's locale.
    bool localizesFormat() const;
    void setLocalizesFormat(bool localizes);

    // Digit counts; the getters answer the style's own value until one is set.
    int minimumIntegerDigits() const;
    void setMinimumIntegerDigits(int digits);
    int maximumIntegerDigits() const;
    void setMaximumIntegerDigits(int digits);
    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);

    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);

    // Symbols; the getters answer the locale's until one is set; setting an empty text goes
    // back to the locale's.
    QString decimalSeparator() const;
    void setDecimalSeparator(const QString& separator);
    QString groupingSeparator() const;
    void setGroupingSeparator(const QString& separator);
    QString currencyCode() const;
    void setCurrencyCode(const QString& code);
    QString currencySymbol() const;
    void setCurrencySymbol(const QString& symbol);

    // Affixes around the digits; the getters answer the style's until one is set.
    QString positivePrefix() const;
    void setPositivePrefix(const QString& prefix);
    QString positiveSuffix() const;
    void setPositiveSuffix(const QString& suffix);
    QString negativePrefix() const;
    void setNegativePrefix(const QString& prefix);
    QString negativeSuffix() const;
    void setNegativeSuffix(const QString& suffix);

    // Limits of parsed values; absent means no limit.
    std::optional<Decimal> minimum() const;
    void setMinimum(std::optional<Decimal> minimum);
    std::optional<Decimal> maximum() const;
    void setMaximum(std::optional<Decimal> maximum);

    // Writing. Not-a-number gives "NaN".
    QString stringFromNumber(const Decimal& number) const;
    QString stringFromNumber(double number) const;
    // A Decimal, a double or an integer in the variant; anything else gives a null text.
    QString stringForObjectValue(const QVariant& value) const;

    // Reading. Without a range the whole text must be a number (white space around it allowed);
    // with one, the number may end early and the range becomes the part read, starting at the
    // range's location. Failure (nothing read, not-a-number or infinity, a value outside the
    // limits) answers false with a null value, leaves the range unchanged and fills the error.
    [[nodiscard]] virtual bool getObjectValue(QVariant* value, const QString& text, TextRange* range = nullptr,
                                              Error* error = nullptr) const;
    // The same reading without the minimum and maximum.
    [[nodiscard]] bool parseNumber(QVariant* value, const QString& text, TextRange* range = nullptr, Error* error = nullptr) const;
    // Checks a parsed value against the minimum and maximum; false with the range error when it
    // lies outside (the maximum is tested first).
    [[nodiscard]] bool checkLimits(const QVariant& value, Error* error = nullptr) const;
    // The whole text as a number; an invalid variant when it is none.
    QVariant numberFromString(const QString& text) const;
    // The check while the user types. Typing is never refused: a field that holds an unfinished
    // number, an expression or words is checked when it is read.
    virtual bool isPartialStringValid(const QString& partialString, QString* errorDescription = nullptr) const;

    // The range errors (Cocoa domain): below the minimum 2048, above the maximum 2559, with the
    // value and the limit in the user information.
    static Error belowMinimumError(const QVariant& value, const QVariant& minimum);
    static Error aboveMaximumError(const QVariant& value, const QVariant& maximum);

    // A parsed value as a decimal: the Decimal itself, a double through its shortest text, an
    // integer exactly. Absent for other variants.
    static std::optional<Decimal> decimalFromValue(const QVariant& value);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
