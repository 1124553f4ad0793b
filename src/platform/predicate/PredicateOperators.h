#pragma once
// The comparison operators applied to two evaluated values, and the collection operators of
// key paths (@count, @sum, @avg, @min, @max).

#include "platform/predicate/Predicate.h"

#include <QVariantList>

namespace orv {

bool applyPredicateOperator(PredicateOperatorType type, const QVariant& left, const QVariant& right, unsigned options);
// The result of a collection operator over values; nil for an unknown operator.
QVariant applyCollectionOperator(const QString& name, const QVariantList& values);
// Whether a text matches a LIKE pattern (* any run, ? one character) with folding options.
bool matchesLikePattern(const QString& text, const QString& pattern, unsigned options);

} // namespace orv
