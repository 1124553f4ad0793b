/*
 * Reads numbers typed in this formatter's own format, as plain decimals or as words, and can also
 * evaluate arithmetic with square brackets as groups. An expression is read left to right onto a
 * stack of values and a stack of operators; an operator is applied once the next one does not bind
 * tighter, when its group closes, or at the end of the text. Single numbers go through the same
 * three-step read in both modes, and the limits are checked on the final result.
 */
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include "platform/format/Locale.h"

namespace {

bool isWhiteSpaceOrNewline(QChar ch)
{
    return ch.isSpace();
}

// ']' is left out because it closes a group instead of waiting on the operator stack;
// getExpressionValue handles it separately.
std::optional<ORVFNumberFormatterOperator> operatorFor(QChar ch)
{
    switch (ch.unicode()) {
    case u'+':
        return ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorAdd);
    case u'-':
        return ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorSubtract);
    case u'/':
        return ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorDivide);
    case u'*':
        return ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorMultiply);
    case u'[':
        return ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorGroup);
    default:
        return std::nullopt;
    }
}

bool isSign(const ORVFNumberFormatterOperator& op)
{
    return op.type() == ORVFNumberFormatterOperatorAdd || op.type() == ORVFNumberFormatterOperatorSubtract;
}

} // namespace

ORVFNumberFormatter::ORVFNumberFormatter()
{
    setLenient(true);
}

// The cached fallback formatters and their mutex are not copied; the copy builds its own pair on
// first use.
ORVFNumberFormatter::ORVFNumberFormatter(const ORVFNumberFormatter& other)
    : orv::NumberFormatter(other), m_allowExpressions(other.m_allowExpressions)
{
}

ORVFNumberFormatter& ORVFNumberFormatter::operator=(const ORVFNumberFormatter& other)
{
    if (this != &other) {
        orv::NumberFormatter::operator=(other);
        m_allowExpressions = other.m_allowExpressions;
        // The lock covers only the cache, which is dropped so that the next read builds it from
        // the assigned settings.
        std::lock_guard lock(m_fallbackMutex);
        m_fallbacks.reset();
    }
    return *this;
}

ORVFNumberFormatter::~ORVFNumberFormatter() = default;

ORVFCharacterSet ORVFNumberFormatter::expressionCharacters() const
{
    return ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral("+-*/[]"));
}

// Changed settings lead to a new pair instead of edits to the old one, so a caller still holding
// the earlier pointer keeps formatters that do not change under it.
std::shared_ptr<const ORVFNumberFormatter::Fallbacks> ORVFNumberFormatter::fallbacks() const
{
    std::lock_guard lock(m_fallbackMutex);
    // Checking the decimal formatter is enough, as both get the same three settings. Another
    // setting carried over below would need its own test here, or a stale pair would stay in use.
    const bool current = m_fallbacks && m_fallbacks->decimal.localeId() == localeId() && m_fallbacks->decimal.isLenient() == isLenient()
        && m_fallbacks->decimal.generatesDecimalNumbers() == generatesDecimalNumbers();
    if (!current) {
        auto made = std::make_shared<Fallbacks>();
        for (auto* formatter : {&made->decimal, &made->spellOut}) {
            formatter->setLocaleId(localeId());
            formatter->setGeneratesDecimalNumbers(generatesDecimalNumbers());
            // As lenient as this formatter: words with soft hyphens ("ein\u00adund\u00adzwanzig")
            // and the like are typed without them.
            formatter->setLenient(isLenient());
        }
        made->decimal.setNumberStyle(Style::Decimal);
        made->spellOut.setNumberStyle(Style::SpellOut);
        m_fallbacks = std::move(made);
    }
    return m_fallbacks;
}

// Returns a copy, so the caller can change it without touching the cached pair.
orv::NumberFormatter ORVFNumberFormatter::simpleFormatter() const
{
    return fallbacks()->decimal;
}

void ORVFNumberFormatter::awakeFromNib()
{
    if (!localizesFormat())
        return;
    // These separators are set on this formatter alone; fallbacks() does not pass them on.
    setDecimalSeparator(orv::Locale::decimalSeparator());
    setGroupingSeparator(orv::Locale::groupingSeparator());
}

bool ORVFNumberFormatter::getObjectValue(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    if (!m_allowExpressions)
        return getObjectValueBase(value, text, range, error);
    QVariant result;
    if (!getExpressionValue(&result, text, range, error))
        return false;
    // The limits apply to the value of the whole expression, not to each operand as it is read.
    if (!checkLimits(result, error)) {
        if (value)
            *value = QVariant();
        return false;
    }
    if (value)
        *value = result;
    return true;
}

bool ORVFNumberFormatter::isPartialStringValid(const QString& partialString, QString* errorDescription) const
{
    return isPartialStringValidBase(partialString, errorDescription);
}

bool ORVFNumberFormatter::isPartialStringValidBase(const QString& partialString, QString* errorDescription) const
{
    if (orv::NumberFormatter::isPartialStringValid(partialString, errorDescription))
        return true;
    // The copy is deliberately of the base type: a copy of this class would call the override
    // again and recurse without end. It keeps this formatter's other base settings and changes
    // only the style.
    orv::NumberFormatter styled(*this);
    styled.setNumberStyle(Style::Decimal);
    if (styled.isPartialStringValid(partialString, errorDescription))
        return true;
    styled.setNumberStyle(Style::SpellOut);
    return styled.isPartialStringValid(partialString, errorDescription);
}

// Tries this formatter's format, then decimal, then spelled-out numbers. If all three fail, the
// error reported is the first one, which concerns the format set on this formatter. The caller's
// range is written only on success.
bool ORVFNumberFormatter::parseOneNumber(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    orv::TextRange attempt = range ? *range : orv::TextRange{0, text.size()};
    orv::TextRange* attemptRange = range ? &attempt : nullptr;
    orv::Error firstError;
    bool ok = parseNumber(value, text, attemptRange, &firstError);
    if (!ok) {
        const auto fallback = fallbacks();
        // Each try starts from the caller's range again, since a failed one may have altered the
        // attempt.
        attempt = range ? *range : orv::TextRange{0, text.size()};
        ok = fallback->decimal.parseNumber(value, text, attemptRange);
        if (!ok) {
            attempt = range ? *range : orv::TextRange{0, text.size()};
            ok = fallback->spellOut.parseNumber(value, text, attemptRange);
        }
    }
    if (!ok) {
        if (error)
            *error = firstError;
        return false;
    }
    if (range)
        *range = attempt;
    return true;
}

// On failure the value is cleared and the range is left as it was, even when the number was read
// but lies outside the limits.
bool ORVFNumberFormatter::getObjectValueBase(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    QVariant result;
    orv::TextRange read = range ? *range : orv::TextRange{};
    if (!parseOneNumber(&result, text, range ? &read : nullptr, error) || !checkLimits(result, error)) {
        if (value)
            *value = QVariant();
        return false;
    }
    if (range)
        *range = read;
    if (value)
        *value = result;
    return true;
}

// haveValue tells whether an operand has just been completed, which decides if a sign is binary or
// a prefix and if another number may follow. Blank text succeeds with an invalid QVariant and a
// consumed length of zero.
bool ORVFNumberFormatter::getExpressionValue(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    // Clamping keeps the indexes inside the text: with five characters, a range at 3 of length 10
    // is cut to length 2.
    const qsizetype start = range ? std::clamp<qsizetype>(range->location, 0, text.size()) : 0;
    const qsizetype length = range ? std::clamp<qsizetype>(range->length, 0, text.size() - start) : text.size();
    const qsizetype end = start + length;
    qsizetype pos = start;
    qsizetype consumed = 0;
    bool haveValue = false;
    bool ok = true;
    Values values;
    values.reserve(10);
    Operators operators;
    operators.reserve(5);

    while (pos < end && ok) {
        qsizetype i = pos;
        while (i < end && isWhiteSpaceOrNewline(text.at(i)))
            ++i;
        if (i == end)
            break;
        const QChar ch = text.at(i);
        // Operators are tested before numbers, so a '-' at the start of a token is taken as an
        // operator and not as part of the number.
        if (const auto op = operatorFor(ch)) {
            consumed = i - start + 1;
            pos = i + 1;
            if (!haveValue && isSign(*op) && !operators.isEmpty()) {
                // A sign right after an operator or '[' belongs to the operand that follows.
                const bool negative = op->type() == ORVFNumberFormatterOperatorSubtract;
                const orv::Decimal sign = negative ? orv::Decimal(-1) : orv::Decimal(1);
                // The sign becomes a value of 1 or -1 with a prefix-sign operator above it,
                // waiting for the operand. A sign at the very start of the text does not come
                // here; it takes the operator's default left operand instead.
                values.append(generatesDecimalNumbers() ? QVariant::fromValue(sign) : QVariant(sign.toDouble()));
                ok = proccessOperator(ORVFNumberFormatterOperator::prefixSign(), values, operators, error);
            } else if (haveValue || pushLeftDefaultOperandForOpperator(*op, values)) {
                // An operator that lacks a left operand and has no default is skipped without an
                // error, though its character still counts as consumed.
                ok = proccessOperator(*op, values, operators, error);
            }
            haveValue = false;
        } else if (ch == u']') {
            ok = proccessEndGroupWithValues(values, operators, error);
            consumed = i + 1 - start;
            pos = start + consumed;
            // A closed group counts as an operand, so the '*' in "[1+2]*3" works on the 3 from the
            // brackets.
            haveValue = true;
        } else {
            if (haveValue) {
                // Two numbers in a row are no expression.
                orv::TextRange whole = range ? *range : orv::TextRange{0, text.size()};
                // The whole range is read again only to choose the error: a failed read supplies
                // its own, and a successful one is replaced by the general formatting error.
                if (parseOneNumber(nullptr, text, &whole, error) && error)
                    *error = orv::Error(orv::NSCocoaErrorDomain, FormattingError);
                return false;
            }
            orv::TextRange numberRange{pos, end - pos};
            QVariant number;
            ok = parseOneNumber(&number, text, &numberRange, error);
            if (ok)
                values.append(number);
            haveValue = ok;
            consumed = (numberRange.location - start) + numberRange.length;
            pos = start + consumed;
        }
    }

    if (!haveValue && !operators.isEmpty()) {
        // A trailing operator is ignored; a trailing sign goes with the operator it followed.
        const bool wasSign = operators.last().isPrefixSign();
        operators.removeLast();
        if (wasSign) {
            // The 1 or -1 pushed with the sign has to go too. For "5*-" this drops the sign, its
            // -1 and then the '*', leaving 5; an open '[' before the sign stays.
            values.removeLast();
            if (!operators.isEmpty() && operators.last().type() != ORVFNumberFormatterOperatorGroup)
                operators.removeLast();
        }
    }
    if (!ok || !proccessOperator(std::nullopt, values, operators, error))
        return false;
    if (value)
        *value = values.isEmpty() ? QVariant() : values.last();
    if (range)
        *range = orv::TextRange{start, consumed};
    return true;
}

// Returns true with nothing pushed when the operator takes fewer than two operands; false means
// that a left operand is needed and no default exists.
bool ORVFNumberFormatter::pushLeftDefaultOperandForOpperator(const ORVFNumberFormatterOperator& op, Values& values) const
{
    if (op.numberOfOpperands() < 2)
        return true;
    const QVariant operand = op.defaultOpperand(generatesDecimalNumbers());
    if (!operand.isValid())
        return false;
    values.append(operand);
    return true;
}

namespace {

// Applies the operator to the last value (and the one before it when it takes two).
bool applyTop(const ORVFNumberFormatterOperator& top, ORVFNumberFormatter::Values& values, orv::Error* error)
{
    // The right operand was pushed last, so it comes off first: "8-3" takes 3, then 8. Callers
    // must make sure that values is not empty.
    const QVariant right = values.takeLast();
    const QVariant left = top.numberOfOpperands() == 2 && !values.isEmpty() ? values.takeLast() : QVariant();
    const QVariant result = top.numberByPerformingOperationLeft(left, right, error);
    if (!result.isValid())
        return false;
    values.append(result);
    return true;
}

} // namespace

// Applies waiting operators before pushing the new one; with no new operator it applies all it has
// values for. Equal precedence is applied at once, so "8-3-2" gives 5-2 and not 8-1. In "2+3*4"
// the '+' waits until the product is done.
bool ORVFNumberFormatter::proccessOperator(const std::optional<ORVFNumberFormatterOperator>& newOperator, Values& values,
                                           Operators& operators, orv::Error* error) const
{
    while (!operators.isEmpty() && !values.isEmpty()) {
        const ORVFNumberFormatterOperator top = operators.last();
        // A '[' on the stack shields the operators below it until its ']' arrives, and a new '['
        // applies nothing, because its contents must be worked out first.
        if (newOperator
            && (top.type() == ORVFNumberFormatterOperatorGroup || newOperator->type() == ORVFNumberFormatterOperatorGroup
                || top.precedence() < newOperator->precedence()))
            break;
        if (!applyTop(top, values, error))
            return false;
        operators.removeLast();
    }
    if (newOperator)
        operators.append(*newOperator);
    return true;
}

// Applies operators back to the nearest '[' and removes it: in "2*[3+4]" the sum becomes 7 and the
// '*' keeps waiting. A ']' without a '[' is accepted and applies everything so far, so "3+4]*2"
// gives 14.
bool ORVFNumberFormatter::proccessEndGroupWithValues(Values& values, Operators& operators, orv::Error* error) const
{
    while (!operators.isEmpty()) {
        const ORVFNumberFormatterOperator top = operators.last();
        if (top.type() == ORVFNumberFormatterOperatorGroup) {
            operators.removeLast();
            return true;
        }
        if (values.isEmpty() || !applyTop(top, values, error))
            return false;
        operators.removeLast();
    }
    return true;
}

orv::Error ORVFNumberFormatter::errorValueIsBelowMinimum(const QVariant& value, const QVariant& minimum)
{
    return belowMinimumError(value, minimum);
}

orv::Error ORVFNumberFormatter::errorValueIsAboveMaximum(const QVariant& value, const QVariant& maximum)
{
    return aboveMaximumError(value, maximum);
}
