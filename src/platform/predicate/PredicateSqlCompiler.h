#pragma once
// Compiles predicates to SQL for store fetches.
//
// Key paths are resolved against the schema: to-one keys become LEFT JOINs, ANY/ALL/NONE over
// to-many keys and SUBQUERY(...).@count become EXISTS/COUNT subqueries. Every value is bound
// as a parameter; no text of a predicate or its arguments reaches the SQL.
// Comparisons are plain "col op ?" so that SQLite can search an index; where a NOT would turn a
// NULL (a nil value) into a match, the condition is made two-valued, so NOT and OR agree with
// in-memory evaluation. Numbers are bound in their own type and compared exactly.
// Parts that SQL cannot express (aggregates other than @count, subqueries over arguments,
// to-many key paths without a modifier) are left as a residual predicate, to be evaluated in
// memory on the rows the SQL returns. A key the schema does not know is an error.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlSchema.h"

#include <QHash>

#include <optional>

namespace orv {

struct CompiledPredicate {
    QString from; // the root table aliased t0 and its joins
    QString where; // a condition over t0; "1" when nothing could be compiled
    QVariantList bindings; // the values of the "?" parameters of from, then where, in order
    std::optional<Predicate> residual; // what the rows must still satisfy, evaluated in memory
    QString primaryKey; // t0's primary-key column, quoted
    // The to-one relationships of t0 that `from` joins (LEFT JOIN on the destination's key), by
    // key, with their aliases: a caller that needs the same destination may read it from there.
    QHash<QString, QString> toOneJoins;

    QString selectPrimaryKeysSql() const { return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(primaryKey, from, where); }
};

class ORV_PLATFORM_TESTS_EXPORT PredicateSqlCompiler {
public:
    explicit PredicateSqlCompiler(const PredicateSqlSchema& schema) : m_schema(schema) {}

    // Compiles a predicate over an entity. Fails for unknown entities and keys and for free
    // $VARIABLES (substitute them first).
    [[nodiscard]] std::optional<CompiledPredicate> compile(const Predicate& predicate, const QString& entity, Error* error = nullptr) const;

private:
    const PredicateSqlSchema& m_schema;
};

} // namespace orv
