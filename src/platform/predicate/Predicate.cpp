/*
 * Builds immutable predicate trees, substitutes their variables, hands them to the evaluator and
 * writes them back as format text. As with expressions, factories fill a node once and share it as
 * const, so changing a predicate means building a new one. Substitution and writing both recurse
 * through compounds, comparisons and the expressions below them, entering the predicates of
 * subqueries as well. Substitution carries the set of bound names along; writing carries the
 * optional list that collects constants.
 */
#include "platform/predicate/Predicate.h"

#include "platform/predicate/PredicateEvaluator.h"
#include "platform/predicate/PredicateFormatCache.h"
#include "platform/predicate/PredicateFormatting.h"
#include "platform/predicate/PredicateParser.h"

#include <QSet>

namespace orv {

// The type decides which fields count: comparisons use both expressions, operator, modifier and
// options, while compounds use subpredicates alone. Unused expressions stay SELF.
struct Predicate::Node {
    PredicateType type = PredicateType::True;
    Expression left;
    Expression right;
    PredicateOperatorType operatorType = PredicateOperatorType::EqualTo;
    ComparisonPredicateModifier modifier = ComparisonPredicateModifier::Direct;
    unsigned options = 0;
    QList<Predicate> subpredicates;
};

namespace {
std::shared_ptr<Predicate::Node> newNode(PredicateType type)
{
    auto node = std::make_shared<Predicate::Node>();
    node->type = type;
    return node;
}

// TRUEPREDICATE and FALSEPREDICATE hold no data, so one node of each is created on first use and
// shared from then on.
const std::shared_ptr<const Predicate::Node>& constantNode(bool value)
{
    static const std::shared_ptr<const Predicate::Node> yes = newNode(PredicateType::True);
    static const std::shared_ptr<const Predicate::Node> no = newNode(PredicateType::False);
    return value ? yes : no;
}
} // namespace

Predicate::Predicate() : m_node(constantNode(true)) {}

Predicate::Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

std::optional<Predicate> Predicate::predicateWithFormat(const QString& format, const QVariantList& arguments, Error* error)
{
    // The cache is asked first, and a hit skips the parser. In that case error is left untouched,
    // so callers should judge success by the returned optional and not by the error.
    if (auto kept = PredicateFormatCache::predicate(format, arguments))
        return kept;
    return PredicateParser(format, arguments).parse(error);
}

Predicate Predicate::predicateWithValue(bool value)
{
    return Predicate(constantNode(value));
}

Predicate Predicate::comparisonPredicate(const Expression& left, const Expression& right, PredicateOperatorType operatorType,
                                         ComparisonPredicateModifier modifier, unsigned options)
{
    auto node = newNode(PredicateType::Comparison);
    node->left = left;
    node->right = right;
    node->operatorType = operatorType;
    node->modifier = modifier;
    node->options = options;
    return Predicate(std::move(node));
}

// The parts are kept as given: nested ANDs are not merged, and an empty list or a single part
// still makes an And node.
Predicate Predicate::andPredicateWithSubpredicates(const QList<Predicate>& subpredicates)
{
    auto node = newNode(PredicateType::And);
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::orPredicateWithSubpredicates(const QList<Predicate>& subpredicates)
{
    auto node = newNode(PredicateType::Or);
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::notPredicateWithSubpredicate(const Predicate& subpredicate)
{
    auto node = newNode(PredicateType::Not);
    // A Not node holds exactly one subpredicate; substitution and writing take first() without
    // checking and depend on this.
    node->subpredicates = {subpredicate};
    return Predicate(std::move(node));
}

PredicateType Predicate::predicateType() const
{
    return m_node->type;
}

// For types other than Comparison the comparison getters return the node's defaults, such as SELF
// and EqualTo, so check predicateType() first.
const Expression& Predicate::leftExpression() const
{
    return m_node->left;
}

const Expression& Predicate::rightExpression() const
{
    return m_node->right;
}

PredicateOperatorType Predicate::predicateOperatorType() const
{
    return m_node->operatorType;
}

ComparisonPredicateModifier Predicate::comparisonPredicateModifier() const
{
    return m_node->modifier;
}

unsigned Predicate::options() const
{
    return m_node->options;
}

const QList<Predicate>& Predicate::subpredicates() const
{
    return m_node->subpredicates;
}

namespace {

// Replaces free variables; `bound` holds the names that enclosing subqueries bind.
class Substitution {
public:
    // Keeps a reference to the map, which must outlive this object.
    explicit Substitution(const QVariantMap& variables) : m_variables(variables) {}

    // Rebuilds the tree from the leaves up and leaves the source predicate unchanged. The first
    // variable without a value ends the walk, and nullopt is passed up through each level.
    std::optional<Predicate> predicate(const Predicate& p, QSet<QString>& bound)
    {
        switch (p.predicateType()) {
        case PredicateType::True:
        case PredicateType::False:
            return p;
        case PredicateType::Comparison: {
            const auto left = expression(p.leftExpression(), bound);
            // The right side is visited only if the left succeeded, so missing() names the first
            // failing variable in reading order.
            const auto right = left ? expression(p.rightExpression(), bound) : std::nullopt;
            if (!right)
                return std::nullopt;
            return Predicate::comparisonPredicate(*left, *right, p.predicateOperatorType(), p.comparisonPredicateModifier(), p.options());
        }
        case PredicateType::And:
        case PredicateType::Or:
        case PredicateType::Not: {
            QList<Predicate> parts;
            for (const Predicate& sub : p.subpredicates()) {
                const auto replaced = predicate(sub, bound);
                if (!replaced)
                    return std::nullopt;
                parts.append(*replaced);
            }
            if (p.predicateType() == PredicateType::And)
                return Predicate::andPredicateWithSubpredicates(parts);
            if (p.predicateType() == PredicateType::Or)
                return Predicate::orPredicateWithSubpredicates(parts);
            // The loop visited the single subpredicate of Not, so parts has exactly one element
            // here.
            return Predicate::notPredicateWithSubpredicate(parts.first());
        }
        }
        return p;
    }

    std::optional<Expression> expression(const Expression& e, QSet<QString>& bound)
    {
        switch (e.expressionType()) {
        case ExpressionType::ConstantValue:
        case ExpressionType::EvaluatedObject:
            return e;
        case ExpressionType::Variable:
            // Bound names are tested before the map, so a subquery's own variable stays even when
            // the map has a value of that name.
            if (bound.contains(e.variable()))
                return e;
            // Tests for presence and not for a valid value: a variable mapped to a null QVariant
            // is replaced by a null constant and does not count as missing.
            if (!m_variables.contains(e.variable())) {
                m_missing = e.variable();
                return std::nullopt;
            }
            return Expression::expressionForConstantValue(m_variables.value(e.variable()));
        case ExpressionType::KeyPath: {
            const auto base = expression(e.operand(), bound);
            if (!base)
                return std::nullopt;
            // The keys are carried over, not resolved: "$p.name" becomes the key path "name" on a
            // constant, and its value is looked up later.
            return Expression::expressionForKeyPath(*base, e.keys());
        }
        case ExpressionType::Subquery: {
            // The collection lies outside the variable's scope and is replaced before the name is
            // bound. In SUBQUERY($x, $x, $x.n > 1) the first $x is free and needs a value, while
            // the one in the predicate stays.
            const auto collection = expression(e.collection(), bound);
            if (!collection)
                return std::nullopt;
            // A nested subquery may reuse the name of an enclosing one. Removing it afterwards
            // would make the outer variable look free in the rest of the outer predicate, so only
            // the level that added the name removes it.
            const bool wasBound = bound.contains(e.variable());
            bound.insert(e.variable());
            const auto inner = predicate(e.predicate(), bound);
            // Done before the result is checked, so the set is restored on failure too.
            if (!wasBound)
                bound.remove(e.variable());
            if (!inner)
                return std::nullopt;
            return Expression::expressionForSubquery(*collection, e.variable(), *inner);
        }
        case ExpressionType::Aggregate: {
            QList<Expression> elements;
            for (const Expression& element : e.elements()) {
                const auto replaced = expression(element, bound);
                if (!replaced)
                    return std::nullopt;
                elements.append(*replaced);
            }
            return Expression::expressionForAggregate(elements);
        }
        }
        return e;
    }

    const QString& missing() const { return m_missing; }

private:
    const QVariantMap& m_variables;
    // Empty until a lookup fails, and meaningful only after predicate() or expression() has
    // returned nullopt.
    QString m_missing;
};

} // namespace

std::optional<Predicate> Predicate::predicateWithSubstitutionVariables(const QVariantMap& variables, Error* error) const
{
    Substitution substitution(variables);
    // Nothing is bound at the top level; names enter the set only while the walk is inside a
    // subquery's predicate.
    QSet<QString> bound;
    auto result = substitution.predicate(*this, bound);
    if (!result) {
        // The message quotes the predicate as it was before substitution: for name == $n with an
        // empty map it reads: No value for the variable $n in "name == $n".
        setError(error,
                 Error::make(ORVPredicateErrorDomain, ORVPredicateSubstitutionError,
                             QStringLiteral("No value for the variable $%1 in \"%2\".").arg(substitution.missing(), predicateFormat())));
    }
    return result;
}

bool Predicate::evaluateWithObject(const QVariant& object) const
{
    // This evaluator is given no variables; predicates with free ones belong in the overload below
    // or go through predicateWithSubstitutionVariables() first.
    return PredicateEvaluator().evaluate(*this, object);
}

bool Predicate::evaluateWithObject(const QVariant& object, const QVariantMap& substitutionVariables) const
{
    return PredicateEvaluator(substitutionVariables).evaluate(*this, object);
}

QVariantList Predicate::filteredList(const QVariantList& list) const
{
    // One evaluator serves the whole list. Accepted elements are appended as they come, so
    // duplicates stay.
    PredicateEvaluator evaluator;
    QVariantList result;
    for (const QVariant& element : list) {
        if (evaluator.evaluate(*this, element))
            result.append(element);
    }
    return result;
}

namespace {
QString operatorText(PredicateOperatorType type)
{
    switch (type) {
    case PredicateOperatorType::LessThan:
        return QStringLiteral("<");
    case PredicateOperatorType::LessThanOrEqualTo:
        return QStringLiteral("<=");
    case PredicateOperatorType::GreaterThan:
        return QStringLiteral(">");
    case PredicateOperatorType::GreaterThanOrEqualTo:
        return QStringLiteral(">=");
    case PredicateOperatorType::EqualTo:
        return QStringLiteral("==");
    case PredicateOperatorType::NotEqualTo:
        return QStringLiteral("!=");
    case PredicateOperatorType::Matches:
        return QStringLiteral("MATCHES");
    case PredicateOperatorType::Like:
        return QStringLiteral("LIKE");
    case PredicateOperatorType::BeginsWith:
        return QStringLiteral("BEGINSWITH");
    case PredicateOperatorType::EndsWith:
        return QStringLiteral("ENDSWITH");
    case PredicateOperatorType::In:
        return QStringLiteral("IN");
    case PredicateOperatorType::Contains:
        return QStringLiteral("CONTAINS");
    case PredicateOperatorType::Between:
        return QStringLiteral("BETWEEN");
    }
    return {};
}

// The trailing space belongs to the modifier, so Direct can return an empty text without leaving a
// gap before the left expression.
QString modifierText(ComparisonPredicateModifier modifier)
{
    switch (modifier) {
    case ComparisonPredicateModifier::Direct:
        return {};
    case ComparisonPredicateModifier::Any:
        return QStringLiteral("ANY ");
    case ComparisonPredicateModifier::All:
        return QStringLiteral("ALL ");
    case ComparisonPredicateModifier::None:
        return QStringLiteral("NONE ");
    }
    return {};
}

// Options are a bit set: 1 gives "[c]", 2 gives "[d]" and 3 gives "[cd]". Other bits are not
// written. The result follows the operator without a space, as in CONTAINS[cd].
QString optionsText(unsigned options)
{
    QString letters;
    if (options & CaseInsensitivePredicateOption)
        letters += QLatin1Char('c');
    if (options & DiacriticInsensitivePredicateOption)
        letters += QLatin1Char('d');
    return letters.isEmpty() ? QString() : QLatin1Char('[') + letters + QLatin1Char(']');
}

QString writtenPredicate(const Predicate& predicate, QVariantList* constants)
{
    return constants ? predicate.predicateShape(constants) : predicate.predicateFormat();
}

// Nested AND and OR parts get parentheses, even under the same operator, so the written text shows
// the grouping of the tree: an Or inside an And gives "a == 1 AND (b == 2 OR c == 3)".
// Comparisons, constants and NOT stand bare. A single part is written without a joiner.
QString compoundFormat(const QList<Predicate>& parts, const QString& joiner, QVariantList* constants)
{
    QStringList texts;
    for (const Predicate& part : parts) {
        const bool isCompound = part.predicateType() == PredicateType::And || part.predicateType() == PredicateType::Or;
        const QString text = writtenPredicate(part, constants);
        texts.append(isCompound ? QLatin1Char('(') + text + QLatin1Char(')') : text);
    }
    return texts.join(joiner);
}
} // namespace

QString Predicate::predicateFormat() const
{
    return predicateShape(nullptr);
}

// Does the writing for predicateFormat() too, which passes null to have the values written in
// place. The list is only appended to, so entries already in it stay in front.
QString Predicate::predicateShape(QVariantList* constants) const
{
    switch (m_node->type) {
    case PredicateType::True:
        return QStringLiteral("TRUEPREDICATE");
    case PredicateType::False:
        return QStringLiteral("FALSEPREDICATE");
    case PredicateType::Comparison: {
        // The left side gets its own statement because C++ leaves the order in which the operands
        // of + are evaluated open, and both sides append to constants. For price BETWEEN an
        // aggregate of 1 and 5 the text is "price BETWEEN {%@, %@}" and the list gains 1, then 5.
        const QString left = m_node->left.shape(constants);
        return modifierText(m_node->modifier) + left + QLatin1Char(' ') + operatorText(m_node->operatorType) + optionsText(m_node->options)
            + QLatin1Char(' ') + m_node->right.shape(constants);
    }
    case PredicateType::And:
        // Joining no parts would give an empty text, so an empty compound is written as the
        // constant it is equivalent to.
        return m_node->subpredicates.isEmpty() ? QStringLiteral("TRUEPREDICATE")
                                               : compoundFormat(m_node->subpredicates, QStringLiteral(" AND "), constants);
    case PredicateType::Or:
        return m_node->subpredicates.isEmpty() ? QStringLiteral("FALSEPREDICATE")
                                               : compoundFormat(m_node->subpredicates, QStringLiteral(" OR "), constants);
    case PredicateType::Not: {
        // Parentheses only around compounds, so that writing never nests deeper than parsing did.
        const Predicate& inner = m_node->subpredicates.first();
        // An Or inside gives "NOT (a == 1 OR b == 2)"; without the parentheses NOT could be read
        // as covering the first comparison alone. A comparison or another NOT needs none.
        const bool isCompound = inner.predicateType() == PredicateType::And || inner.predicateType() == PredicateType::Or;
        const QString text = writtenPredicate(inner, constants);
        // The QString conversions give both branches one type, also where Qt is set to build
        // concatenations from differing helper types.
        return isCompound ? QString(QStringLiteral("NOT (") + text + QLatin1Char(')')) : QString(QStringLiteral("NOT ") + text);
    }
    }
    return {};
}

} // namespace orv
