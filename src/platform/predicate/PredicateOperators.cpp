/*
 * Applies one comparison operator to two resolved values, and one collection operator to a list of
 * values. Tests that need an order or two strings answer false when the operands do not provide
 * them, so a type mismatch is an ordinary "no match" and not an error. Equality, ordering and
 * folding come from the value and string helpers; the LIKE matcher and the arithmetic are here.
 */
#include "platform/predicate/PredicateOperators.h"

#include "platform/predicate/PredicateValues.h"
#include "platform/predicate/RegularExpressionMatcher.h"
#include "platform/predicate/StringFolding.h"

namespace orv {

namespace {
bool bothStrings(const QVariant& left, const QVariant& right)
{
    return isStringValue(left) && isStringValue(right);
}

bool stringTest(PredicateOperatorType type, const QString& text, const QString& operand, unsigned options)
{
    // MATCHES and LIKE get the strings unfolded along with the options; the LIKE matcher does its
    // own folding.
    if (type == PredicateOperatorType::Matches)
        return RegularExpressionMatcher::matches(operand, text, options);
    if (type == PredicateOperatorType::Like)
        return matchesLikePattern(text, operand, options);
    const QString folded = foldedString(text, options);
    const QString foldedOperand = foldedString(operand, options);
    switch (type) {
    case PredicateOperatorType::BeginsWith:
        return folded.startsWith(foldedOperand);
    case PredicateOperatorType::EndsWith:
        return folded.endsWith(foldedOperand);
    case PredicateOperatorType::Contains:
        return folded.contains(foldedOperand);
    default:
        return false;
    }
}

bool containsElement(const QVariantList& elements, const QVariant& value, unsigned options)
{
    for (const QVariant& element : elements) {
        if (valuesEqual(element, value, options))
            return true;
    }
    return false;
}
} // namespace

bool applyPredicateOperator(PredicateOperatorType type, const QVariant& left, const QVariant& right, unsigned options)
{
    switch (type) {
    case PredicateOperatorType::EqualTo:
        return valuesEqual(left, right, options);
    case PredicateOperatorType::NotEqualTo:
        // The exact opposite of EqualTo, so it is true wherever equality fails, including for
        // values that cannot be ordered.
        return !valuesEqual(left, right, options);
    case PredicateOperatorType::LessThan:
    case PredicateOperatorType::LessThanOrEqualTo:
    case PredicateOperatorType::GreaterThan:
    case PredicateOperatorType::GreaterThanOrEqualTo: {
        // Without an order all four tests are false, so NOT (a < b) is not the same as a >= b.
        const auto order = compareValues(left, right, options);
        if (!order)
            return false;
        if (type == PredicateOperatorType::LessThan)
            return *order < 0;
        if (type == PredicateOperatorType::LessThanOrEqualTo)
            return *order <= 0;
        if (type == PredicateOperatorType::GreaterThan)
            return *order > 0;
        return *order >= 0;
    }
    case PredicateOperatorType::Between: {
        const auto bounds = collectionElements(right);
        // Takes exactly two bounds, both inclusive and low first: 5 lies in {1, 5}, but nothing
        // lies in {5, 1}, as it would have to be at least 5 and at most 1.
        if (!bounds || bounds->size() != 2)
            return false;
        const auto low = compareValues(left, bounds->at(0), options);
        const auto high = compareValues(left, bounds->at(1), options);
        return low && high && *low >= 0 && *high <= 0;
    }
    case PredicateOperatorType::In:
        if (const auto elements = collectionElements(right))
            return containsElement(*elements, left, options);
        // The sides swap because IN names the part first: "ell" IN "hello" asks whether "hello"
        // contains "ell".
        return bothStrings(left, right) && stringTest(PredicateOperatorType::Contains, right.toString(), left.toString(), options);
    case PredicateOperatorType::Contains:
        // The mirror of IN: here the collection or the longer text is on the left.
        if (const auto elements = collectionElements(left))
            return containsElement(*elements, right, options);
        return bothStrings(left, right) && stringTest(type, left.toString(), right.toString(), options);
    case PredicateOperatorType::BeginsWith:
    case PredicateOperatorType::EndsWith:
    case PredicateOperatorType::Like:
    case PredicateOperatorType::Matches:
        return bothStrings(left, right) && stringTest(type, left.toString(), right.toString(), options);
    }
    return false;
}

bool matchesLikePattern(const QString& rawText, const QString& rawPattern, unsigned options)
{
    const QString text = foldedString(rawText, options);
    const QString pattern = foldedString(rawPattern, options);
    // Greedy matching with one backtrack point: the last "*" seen.
    qsizetype t = 0, p = 0, starPattern = -1, starText = 0;
    while (t < text.size()) {
        // A backslash makes the next pattern character literal, so "\*" matches a star in the text
        // and consumes two pattern characters for one text character.
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('\\') && p + 1 < pattern.size() && pattern.at(p + 1) == text.at(t)) {
            p += 2;
            ++t;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            // The star first takes nothing; its place and the current text position are kept to
            // come back to.
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size()
                   && (pattern.at(p) == QLatin1Char('?') || (pattern.at(p) == text.at(t) && pattern.at(p) != QLatin1Char('\\')))) {
            ++p;
            ++t;
        } else if (starPattern >= 0) {
            // On a mismatch the last star takes one more character and the rest of the pattern
            // starts over. For "*bc" on "abcbc" the first "bc" leaves text over, so the star grows
            // until it covers "abc" and the final "bc" matches. Earlier stars need no second try,
            // as the last one can take up any surplus.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern may only be stars, which match nothing:
    // "a*" matches "a".
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QVariant applyCollectionOperator(const QString& name, const QVariantList& values)
{
    // Counts each slot, nil ones included, unlike the operators below.
    if (name == QLatin1String("@count"))
        return qlonglong(values.size());
    if (name == QLatin1String("@min") || name == QLatin1String("@max")) {
        const bool wantMax = name == QLatin1String("@max");
        QVariant best;
        for (const QVariant& value : values) {
            if (!value.isValid())
                continue;
            // The 0 only fills in until there is a first value, so nothing is compared with an
            // invalid `best`. Later values that cannot be ordered against `best` are passed over,
            // and of equal values the first stays.
            const auto order = best.isValid() ? compareValues(value, best) : std::optional<int>(0);
            if (!best.isValid() || (order && (wantMax ? *order > 0 : *order < 0)))
                best = value;
        }
        return best;
    }
    if (name == QLatin1String("@sum") || name == QLatin1String("@avg")) {
        // Decimals add exactly; with none among the values, integers add as integers and
        // doubles as doubles.
        bool anyDecimal = false;
        bool anyReal = false;
        QList<QVariant> numbers;
        for (const QVariant& value : values) {
            // Values that are not numbers are left out of the divisor too: the average of 2, "x"
            // and 4 is 6 / 2 = 3.
            if (!isNumericValue(value))
                continue;
            numbers.append(value);
            anyDecimal = anyDecimal || value.metaType() == QMetaType::fromType<Decimal>();
            anyReal = anyReal || value.metaType() == QMetaType::fromType<double>() || value.metaType() == QMetaType::fromType<float>();
        }
        const bool average = name == QLatin1String("@avg");
        // An average of no numbers is nil, which also avoids dividing by zero; a sum of none falls
        // through to the integer 0.
        if (average && numbers.isEmpty())
            return {};
        if (anyDecimal) {
            Decimal sum;
            // A number without a decimal value enters as not-a-number instead of being dropped
            // silently.
            for (const QVariant& number : numbers)
                sum = sum + decimalValue(number).value_or(Decimal::notANumber());
            return QVariant::fromValue(average ? sum / Decimal(numbers.size()) : sum);
        }
        // An average takes this way even for integers, so 1 and 2 give 1.5.
        if (anyReal || average) {
            double sum = 0;
            for (const QVariant& number : numbers)
                sum += number.toDouble();
            return average ? sum / double(numbers.size()) : sum;
        }
        qlonglong sum = 0;
        for (const QVariant& number : numbers)
            sum += number.toLongLong();
        return sum;
    }
    // An unknown operator name gives nil, and the key path that used it becomes nil as well.
    return {};
}

} // namespace orv
