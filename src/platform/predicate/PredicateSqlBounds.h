#pragma once
// How a comparison of a column with a constant is bound in SQL so that it answers as memory
// does (PredicateValues.h): numbers keep their own type, and a constant of another numeric type
// than the column becomes an equivalent exact test on the column's type.

#include "platform/ORVPlatformExport.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlSchema.h"

#include <QVariant>

namespace orv {

// What a comparison with a constant becomes for a column: a test against a bound value (its
// operator may differ, e.g. "integer >= 1.5" is "integer >= 2"), or the same answer for every
// value that is not nil.
struct SqlBound {
    enum class Kind {
        Value,
        Always,
        Never
    } kind = Kind::Never;
    PredicateOperatorType type = PredicateOperatorType::EqualTo;
    QVariant value;
    static SqlBound never() { return {}; }
    static SqlBound always() { return {Kind::Always, PredicateOperatorType::EqualTo, {}}; }
    static SqlBound of(PredicateOperatorType type, QVariant value) { return {Kind::Value, type, std::move(value)}; }
};

// A comparison ("==" or an ordering) of a number column (Integer, Boolean, Real, Decimal) with a
// constant; Never for a constant that is no number or not-a-number.
ORV_PLATFORM_TESTS_EXPORT SqlBound numericSqlBound(SqlColumnKind kind, PredicateOperatorType type, const QVariant& constant);

} // namespace orv
