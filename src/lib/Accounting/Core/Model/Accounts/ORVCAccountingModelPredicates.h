#pragma once
// Predicates the model's lookups build on every call, made directly rather than parsed from a
// format (parsing was a tenth of a full-name lookup).

#include "platform/KeyValueCoding.h"
#include "platform/predicate/Expression.h"
#include "platform/predicate/Predicate.h"

// "key ==[cd] value".
inline orv::Predicate orvcFoldedEqualsPredicate(const QString& key, const QString& value)
{
    return orv::Predicate::comparisonPredicate(
        orv::Expression::expressionForKeyPath(key), orv::Expression::expressionForConstantValue(value), orv::PredicateOperatorType::EqualTo,
        orv::ComparisonPredicateModifier::Direct, orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption);
}

// "key == object" (nil for a null object).
inline orv::Predicate orvcObjectEqualsPredicate(const QString& key, const orv::ObjectRef& object)
{
    return orv::Predicate::comparisonPredicate(orv::Expression::expressionForKeyPath(key),
                                               orv::Expression::expressionForConstantValue(orv::variantFromObject(object)),
                                               orv::PredicateOperatorType::EqualTo);
}
