/*
 * Walks a predicate tree recursively and reduces it to a bool, resolving the expressions on the
 * way to QVariant values. A comparison resolves both sides through value() and hands them to
 * applyPredicateOperator; a subquery calls back into evaluate(), so the two recursions interleave.
 * The variable map is shared by the whole walk and changes while a subquery runs, so one evaluator
 * must not serve two threads at once.
 */
#include "platform/predicate/PredicateEvaluator.h"

#include "platform/KeyValueCoding.h"
#include "platform/predicate/PredicateOperators.h"
#include "platform/predicate/PredicateValues.h"

namespace orv {

namespace {
// The elements an ANY/ALL/NONE comparison walks: to-many through to-many gives lists of
// lists, which count as their elements.
void appendFlattened(const QVariant& value, QVariantList& out)
{
    // The recursion goes down to any depth: {{1, 2}, {3}} appends 1, 2, 3, and an empty inner list
    // appends nothing.
    if (const auto elements = collectionElements(value)) {
        for (const QVariant& element : *elements)
            appendFlattened(element, out);
    } else {
        out.append(value);
    }
}

QVariant singleKeyValue(const QVariant& value, const QString& key)
{
    if (!value.isValid())
        return {};
    // A key asked of a collection is asked of each element, and the result keeps one slot per
    // element, nil ones included. Nested lists stay nested here; comparison() flattens them when a
    // modifier needs it.
    if (const auto elements = collectionElements(value)) {
        QVariantList values;
        values.reserve(elements->size());
        for (const QVariant& element : *elements)
            values.append(singleKeyValue(element, key));
        return values;
    }
    // Numbers and strings answer this key here, before valueForKey is tried.
    if (key == QLatin1String("stringValue") && (isNumericValue(value) || isStringValue(value)))
        return stringValueOf(value);
    return valueForKey(value, key);
}
} // namespace

PredicateEvaluator::PredicateEvaluator(QVariantMap variables) : m_variables(std::move(variables)) {}

bool PredicateEvaluator::evaluate(const Predicate& predicate, const QVariant& object)
{
    switch (predicate.predicateType()) {
    case PredicateType::True:
        return true;
    case PredicateType::False:
        return false;
    case PredicateType::Comparison:
        return comparison(predicate, object);
    case PredicateType::And:
        // Stops at the first false part. Without parts AND is true, and OR below is false.
        for (const Predicate& sub : predicate.subpredicates()) {
            if (!evaluate(sub, object))
                return false;
        }
        return true;
    case PredicateType::Or:
        for (const Predicate& sub : predicate.subpredicates()) {
            if (evaluate(sub, object))
                return true;
        }
        return false;
    case PredicateType::Not:
        // Needs at least one subpredicate, since first() must not be called on an empty list.
        return !evaluate(predicate.subpredicates().first(), object);
    }
    return false;
}

bool PredicateEvaluator::comparison(const Predicate& predicate, const QVariant& object)
{
    const QVariant left = value(predicate.leftExpression(), object);
    const QVariant right = value(predicate.rightExpression(), object);
    const PredicateOperatorType type = predicate.predicateOperatorType();
    const unsigned options = predicate.options();
    const ComparisonPredicateModifier modifier = predicate.comparisonPredicateModifier();
    // Without a modifier a collection on the left goes to the operator whole.
    if (modifier == ComparisonPredicateModifier::Direct)
        return applyPredicateOperator(type, left, right, options);

    // A nil left side leaves this list empty instead of adding a nil element. For {1, 2, 3} > 2,
    // ANY returns true at 3, ALL returns false at 1 and NONE returns false at 3.
    QVariantList elements;
    if (left.isValid())
        appendFlattened(left, elements);
    for (const QVariant& element : elements) {
        const bool result = applyPredicateOperator(type, element, right, options);
        if (modifier == ComparisonPredicateModifier::Any && result)
            return true;
        if (modifier == ComparisonPredicateModifier::None && result)
            return false;
        if (modifier == ComparisonPredicateModifier::All && !result)
            return false;
    }
    // No element settled the answer, so ALL and NONE hold, also for an empty list, and ANY does
    // not.
    return modifier != ComparisonPredicateModifier::Any;
}

QVariant PredicateEvaluator::value(const Expression& expression, const QVariant& object)
{
    switch (expression.expressionType()) {
    case ExpressionType::ConstantValue:
        return expression.constantValue();
    case ExpressionType::EvaluatedObject:
        return object;
    case ExpressionType::Variable:
        // An unbound name gives an invalid QVariant, which counts as nil.
        return m_variables.value(expression.variable());
    case ExpressionType::KeyPath:
        return keyPathValue(value(expression.operand(), object), expression.keys(), 0);
    case ExpressionType::Subquery:
        return subqueryValue(expression, object);
    case ExpressionType::Aggregate: {
        QVariantList values;
        for (const Expression& element : expression.elements())
            values.append(value(element, object));
        return values;
    }
    }
    return {};
}

QVariant PredicateEvaluator::keyPathValue(const QVariant& start, const QStringList& keys, qsizetype from)
{
    QVariant current = start;
    for (qsizetype i = from; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        // Comes before the operator test, so "@count" on nil is nil, while on an empty collection
        // it is 0.
        if (!current.isValid())
            return {};
        if (key.startsWith(QLatin1Char('@'))) {
            const auto elements = collectionElements(current);
            if (!elements)
                return {};
            QVariantList values;
            values.reserve(elements->size());
            for (const QVariant& element : *elements)
                values.append(keyPathValue(element, keys, i + 1));
            return applyCollectionOperator(key, values);
        }
        current = singleKeyValue(current, key);
    }
    return current;
}

QVariant PredicateEvaluator::subqueryValue(const Expression& expression, const QVariant& object)
{
    QVariantList matching;
    // Resolved before the variable is bound, so the collection expression still sees an outer
    // variable of the same name.
    const QVariant collection = value(expression.collection(), object);
    const auto elements = collectionElements(collection);
    if (!elements)
        return matching;
    const QString& name = expression.variable();
    // Tells an outer variable bound to nil from one not bound at all, so that the map is left
    // exactly as it was found.
    const bool hadOuter = m_variables.contains(name);
    const QVariant outer = m_variables.value(name);
    for (const QVariant& element : *elements) {
        m_variables.insert(name, element);
        if (evaluate(expression.predicate(), object))
            matching.append(element);
    }
    if (hadOuter)
        m_variables.insert(name, outer);
    else
        m_variables.remove(name);
    return matching;
}

} // namespace orv
