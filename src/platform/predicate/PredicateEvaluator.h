#pragma once
// Evaluates predicates and expressions in memory against values with key-value access.
//
// Nil: nil equals nil (an absent value matches "== nil"), every ordering
// and string test with a nil side is false, a key path stops at nil. Variables come from the
// substitution values and from the SUBQUERY that binds them.

#include "platform/predicate/Predicate.h"

#include <QVariantMap>

namespace orv {

class PredicateEvaluator {
public:
    explicit PredicateEvaluator(QVariantMap variables = {});

    bool evaluate(const Predicate& predicate, const QVariant& object);
    QVariant value(const Expression& expression, const QVariant& object);

private:
    bool comparison(const Predicate& predicate, const QVariant& object);
    QVariant keyPathValue(const QVariant& start, const QStringList& keys, qsizetype from);
    QVariant subqueryValue(const Expression& expression, const QVariant& object);

    QVariantMap m_variables;
};

} // namespace orv
