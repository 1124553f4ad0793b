#pragma once
// The formatter behind the application's amount and integer fields. Besides what the platform's
// number formatter reads, it evaluates small expressions of numbers with + - * / and square
// brackets ("[100-20]/4", "12.50*3"), falls back to the plain decimal style and to numbers
// written out in words, and refuses values outside its minimum and maximum with errors that
// name the limit.
//
// Precedence follows arithmetic: * and / before + and -, left to right within a rank. A sign
// typed right after an operator or an opening bracket belongs to the number after it, so
// "5*-2" is -10. A trailing operator is ignored, an unclosed bracket is closed at the end, and
// a division by zero fails.

#include "Foundation/Formatters/ORVFNumberFormatterOperator.h"
#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "platform/format/NumberFormatter.h"

#include <QList>

#include <memory>
#include <mutex>
#include <optional>

class ORV_FOUNDATION_EXPORT ORVFNumberFormatter : public orv::NumberFormatter {
public:
    using Values = QList<QVariant>;
    using Operators = QList<ORVFNumberFormatterOperator>;

    // Lenient, with expressions allowed.
    ORVFNumberFormatter();
    // Copies the settings and allowExpressions; the fallback formatter is made anew when needed.
    ORVFNumberFormatter(const ORVFNumberFormatter& other);
    ORVFNumberFormatter& operator=(const ORVFNumberFormatter& other);
    ~ORVFNumberFormatter() override;

    bool allowExpressions() const { return m_allowExpressions; }
    void setAllowExpressions(bool allow) { m_allowExpressions = allow; }
    // The six characters "+-*/[]".
    ORVFCharacterSet expressionCharacters() const;
    // The plain decimal-style formatter used when this formatter's own style does not read a
    // text; made on first need with this formatter's locale, leniency and decimal setting (and
    // made again when one of them changes), without limits (the limits are this formatter's to
    // check).
    orv::NumberFormatter simpleFormatter() const;

    // After loading from an interface file: a localised format takes the current locale's
    // decimal and grouping separators.
    void awakeFromNib();

    // The parse of a field: an expression (or one number without expressions), then the limits.
    // Empty text succeeds with no value.
    [[nodiscard]] bool getObjectValue(QVariant* value, const QString& text, orv::TextRange* range = nullptr,
                                      orv::Error* error = nullptr) const override;
    bool isPartialStringValid(const QString& partialString, QString* errorDescription = nullptr) const override;
    // The platform's check, then the same check in the decimal and in the spelled-out style.
    bool isPartialStringValidBase(const QString& partialString, QString* errorDescription = nullptr) const;

    // One number: this formatter's own style, then the decimal style, then words. The range (the
    // whole text when none is given) becomes the part read; on failure the first attempt's error
    // is given and the range is left alone. Applies the limits.
    [[nodiscard]] bool getObjectValueBase(QVariant* value, const QString& text, orv::TextRange* range = nullptr,
                                          orv::Error* error = nullptr) const;
    // An expression, without the limits.
    [[nodiscard]] bool getExpressionValue(QVariant* value, const QString& text, orv::TextRange* range = nullptr,
                                          orv::Error* error = nullptr) const;

    // Steps of the evaluation. proccessOperator applies the pending operators that bind at least
    // as tightly as the new one (all of them when there is none) and then makes the new one
    // pending; proccessEndGroupWithValues closes the innermost open bracket.
    [[nodiscard]] bool proccessOperator(const std::optional<ORVFNumberFormatterOperator>& newOperator, Values& values, Operators& operators,
                                        orv::Error* error = nullptr) const;
    [[nodiscard]] bool proccessEndGroupWithValues(Values& values, Operators& operators, orv::Error* error = nullptr) const;
    bool pushLeftDefaultOperandForOpperator(const ORVFNumberFormatterOperator& op, Values& values) const;

    // The range errors: below the minimum 2048, above the maximum 2559 (Cocoa domain), with
    // "NSInvalidValue" and "NSMinimumValidValue" / "NSMaximumValidValue".
    static orv::Error errorValueIsBelowMinimum(const QVariant& value, const QVariant& minimum);
    static orv::Error errorValueIsAboveMaximum(const QVariant& value, const QVariant& maximum);

private:
    struct Fallbacks {
        orv::NumberFormatter decimal;
        orv::NumberFormatter spellOut;
    };
    std::shared_ptr<const Fallbacks> fallbacks() const;
    [[nodiscard]] bool parseOneNumber(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const;
    static bool isOperatorCharacter(QChar ch);

    bool m_allowExpressions = true;
    mutable std::mutex m_fallbackMutex;
    mutable std::shared_ptr<const Fallbacks> m_fallbacks;
};
