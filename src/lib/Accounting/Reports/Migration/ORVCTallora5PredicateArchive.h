#pragma once
// The keyed-archive form in which version-5 documents are taken to keep their predicates (smart
// accounts, report account and category rules). Our own vocabulary, shaped after the predicate
// model: a comparison record "ORVCTallora5ComparisonPredicate" ("leftExpression",
// "rightExpression", "operatorType", "modifier", "options"), a compound record
// "ORVCTallora5CompoundPredicate" ("compoundType": 0 not, 1 and, 2 or; "subpredicates") and an
// expression record "ORVCTallora5Expression" ("expressionType": 0 constant, 2 variable, 3 key path;
// "constantValue", "variable", "keyPath"). Operator codes: 0 <, 1 <=, 2 >, 3 >=, 4 ==, 5 !=,
// 6 MATCHES, 7 LIKE, 8 BEGINSWITH, 9 ENDSWITH, 10 IN, 99 CONTAINS, 100 BETWEEN.
// Reading is strict (only these classes and plain values); true and false predicates, and
// expressions of other kinds, have no archived form.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/predicate/Predicate.h"

#include <QByteArray>
#include <QStringList>

namespace orv {
class KeyedUnarchiver;
}

inline const QString ORVCTallora5ComparisonPredicateClassName = QStringLiteral("ORVCTallora5ComparisonPredicate");
inline const QString ORVCTallora5CompoundPredicateClassName = QStringLiteral("ORVCTallora5CompoundPredicate");
inline const QString ORVCTallora5ExpressionClassName = QStringLiteral("ORVCTallora5Expression");

// Empty (with an error) for a predicate or expression that has no archived form.
ORV_ACCOUNTING_TESTS_EXPORT QByteArray orvcTallora5ArchivedPredicate(const orv::Predicate& predicate, orv::Error* error = nullptr);
// Registers the three record classes with an unarchiver; their objects decode to predicates.
ORV_ACCOUNTING_TESTS_EXPORT void orvcTallora5RegisterPredicateClasses(orv::KeyedUnarchiver& unarchiver);
// The two predicate record classes, for a root-class list.
ORV_ACCOUNTING_TESTS_EXPORT QStringList orvcTallora5PredicateRootClasses();
// The predicate a decoded root object holds; nullopt for anything else.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Predicate> orvcTallora5PredicateFromDecodedObject(const QVariant& object);
// Platform operator code of an operator, and back.
qint64 orvcTallora5OperatorCode(orv::PredicateOperatorType type);
std::optional<orv::PredicateOperatorType> orvcTallora5OperatorType(qint64 code);
