#pragma once
// orv::Predicate: a condition on objects, parsed from the format language or built in code.
//
// A predicate is an immutable value: TRUEPREDICATE/FALSEPREDICATE, a comparison of two
// expressions, or an AND/OR/NOT compound. It evaluates in memory against any value that takes
// part in key-value coding (see KeyValueCoding.h) and compiles to SQL for store fetches
// (PredicateSqlCompiler.h).

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/predicate/Expression.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace orv {

inline const QString ORVPredicateErrorDomain = QStringLiteral("ORVPredicateErrorDomain");
enum : qint64 {
    ORVPredicateParseError = 1, // the format string is not valid
    ORVPredicateArgumentError = 2, // an argument is missing or of the wrong kind
    ORVPredicateSubstitutionError = 3, // a $VARIABLE has no value
    ORVPredicateUnknownKeyError = 4, // a key path does not exist in the model
    ORVPredicateUnsupportedError = 5, // a part that cannot be compiled to SQL
};
// User-information key of a parse error: the character offset in the format string.
inline const QString ORVPredicateErrorPositionKey = QStringLiteral("ORVPredicateErrorPosition");

enum class PredicateType {
    True,
    False,
    Comparison,
    And,
    Or,
    Not
};

enum class PredicateOperatorType {
    LessThan,
    LessThanOrEqualTo,
    GreaterThan,
    GreaterThanOrEqualTo,
    EqualTo,
    NotEqualTo,
    Matches,
    Like,
    BeginsWith,
    EndsWith,
    In,
    Contains,
    Between,
};

enum class ComparisonPredicateModifier {
    Direct,
    Any,
    All,
    None
};

// Folding options of string comparisons ([c], [d], [cd]).
enum ComparisonPredicateOption : unsigned {
    CaseInsensitivePredicateOption = 1,
    DiacriticInsensitivePredicateOption = 2,
};

class ORV_PLATFORM_EXPORT Predicate {
public:
    // TRUEPREDICATE.
    Predicate();

    // Parses a format string, taking %@ %K %d %i %ld %f %s arguments in order.
    // A syntax error or a missing argument gives nullopt and an error with the position.
    [[nodiscard]] static std::optional<Predicate> predicateWithFormat(const QString& format, const QVariantList& arguments = {},
                                                                      Error* error = nullptr);
    static Predicate predicateWithValue(bool value);
    static Predicate comparisonPredicate(const Expression& left, const Expression& right, PredicateOperatorType operatorType,
                                         ComparisonPredicateModifier modifier = ComparisonPredicateModifier::Direct, unsigned options = 0);
    // An empty AND is true; an empty OR is false.
    static Predicate andPredicateWithSubpredicates(const QList<Predicate>& subpredicates);
    static Predicate orPredicateWithSubpredicates(const QList<Predicate>& subpredicates);
    static Predicate notPredicateWithSubpredicate(const Predicate& subpredicate);

    PredicateType predicateType() const;
    // Comparison parts.
    const Expression& leftExpression() const;
    const Expression& rightExpression() const;
    PredicateOperatorType predicateOperatorType() const;
    ComparisonPredicateModifier comparisonPredicateModifier() const;
    unsigned options() const;
    // Compound parts (one for NOT).
    const QList<Predicate>& subpredicates() const;

    // A copy with every free $VARIABLE replaced by its value; variables that a SUBQUERY binds
    // stay. A free variable without a value fails with ORVPredicateSubstitutionError.
    [[nodiscard]] std::optional<Predicate> predicateWithSubstitutionVariables(const QVariantMap& variables, Error* error = nullptr) const;

    bool evaluateWithObject(const QVariant& object) const;
    bool evaluateWithObject(const QVariant& object, const QVariantMap& substitutionVariables) const;
    // The elements of a list that the predicate accepts, in order.
    QVariantList filteredList(const QVariantList& list) const;

    // The predicate written in the format language; parsing it gives an equal predicate.
    QString predicateFormat() const;
    // The same text with every constant written as %@ and appended to `constants` in the order
    // written: parsing the shape with the constants as arguments gives an equal predicate, so
    // predicates of one shape differ in their values alone (what a cache of compiled forms keys
    // on).
    QString predicateShape(QVariantList* constants) const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

} // namespace orv
