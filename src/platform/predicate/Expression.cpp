/*
 * Builds expression trees from immutable shared nodes and writes them back as format text. The
 * factories fill a fresh node and hand it over as const, so copying an expression copies a pointer
 * and subtrees can be shared between trees. Writing recurses through the tree, crossing into
 * Predicate for subqueries, and can collect the constants on the way. Text and collected constants
 * must stay in the same order, since placeholders are matched by position.
 */
#include "platform/predicate/Expression.h"

#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateFormatting.h"

namespace orv {

// One layout serves every expression type; the type decides which fields were filled, and the
// others keep their empty defaults.
struct Expression::Node {
    ExpressionType type = ExpressionType::EvaluatedObject;
    QVariant constant;
    QString variable;
    std::optional<Expression> operand; // KeyPath base, Subquery collection
    QStringList keys;
    std::optional<Predicate> predicate; // Subquery
    QList<Expression> elements; // Aggregate
};

namespace {
std::shared_ptr<Expression::Node> newNode(ExpressionType type)
{
    auto node = std::make_shared<Expression::Node>();
    node->type = type;
    return node;
}

// SELF carries no data, so default-constructed expressions share this one node instead of
// allocating their own.
const std::shared_ptr<const Expression::Node>& selfNode()
{
    static const std::shared_ptr<const Expression::Node> node = newNode(ExpressionType::EvaluatedObject);
    return node;
}
} // namespace

Expression::Expression() : m_node(selfNode()) {}

Expression::Expression(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Expression Expression::expressionForConstantValue(const QVariant& value)
{
    auto node = newNode(ExpressionType::ConstantValue);
    node->constant = value;
    return Expression(std::move(node));
}

Expression Expression::expressionForEvaluatedObject()
{
    return Expression();
}

Expression Expression::expressionForVariable(const QString& name)
{
    auto node = newNode(ExpressionType::Variable);
    node->variable = name;
    return Expression(std::move(node));
}

Expression Expression::expressionForKeyPath(const QString& keyPath)
{
    return expressionForKeyPath(Expression(), keyPath.split(QLatin1Char('.')));
}

// Keeps the rule that the operand of a KeyPath is not itself a KeyPath: adding "c" to "a.b" gives
// operand SELF with keys a, b, c. The recursion therefore goes one level deep at most.
Expression Expression::expressionForKeyPath(const Expression& base, const QStringList& keys)
{
    if (keys.isEmpty())
        return base;
    // Keys walked from a key path extend it, so "a.b" and "a" then "b" are one expression.
    if (base.expressionType() == ExpressionType::KeyPath)
        return expressionForKeyPath(base.operand(), base.keys() + keys);
    auto node = newNode(ExpressionType::KeyPath);
    node->operand = base;
    node->keys = keys;
    return Expression(std::move(node));
}

Expression Expression::expressionForSubquery(const Expression& collection, const QString& variable, const Predicate& predicate)
{
    auto node = newNode(ExpressionType::Subquery);
    node->operand = collection;
    node->variable = variable;
    node->predicate = predicate;
    return Expression(std::move(node));
}

Expression Expression::expressionForAggregate(const QList<Expression>& elements)
{
    auto node = newNode(ExpressionType::Aggregate);
    node->elements = elements;
    return Expression(std::move(node));
}

ExpressionType Expression::expressionType() const
{
    return m_node->type;
}

// Other expression types give an invalid QVariant here, so check expressionType() to tell them
// from a constant that is itself invalid.
const QVariant& Expression::constantValue() const
{
    return m_node->constant;
}

const QString& Expression::variable() const
{
    return m_node->variable;
}

const Expression& Expression::operand() const
{
    // Only KeyPath and Subquery nodes have an operand; callers check the type first, as the
    // assertion is absent from release builds.
    Q_ASSERT(m_node->operand);
    return *m_node->operand;
}

const QStringList& Expression::keys() const
{
    return m_node->keys;
}

// A subquery keeps its collection in the same field that holds a key path's base.
const Expression& Expression::collection() const
{
    Q_ASSERT(m_node->operand);
    return *m_node->operand;
}

const Predicate& Expression::predicate() const
{
    Q_ASSERT(m_node->predicate);
    return *m_node->predicate;
}

const QList<Expression>& Expression::elements() const
{
    return m_node->elements;
}

QString Expression::format() const
{
    return shape(nullptr);
}

QString Expression::shape(QVariantList* constants) const
{
    switch (m_node->type) {
    case ExpressionType::ConstantValue:
        // Each placeholder is paired with one appended value, so the n-th %@ written belongs to
        // the n-th constant added.
        if (constants) {
            constants->append(m_node->constant);
            return QStringLiteral("%@");
        }
        return formatConstant(m_node->constant);
    case ExpressionType::EvaluatedObject:
        return QStringLiteral("SELF");
    case ExpressionType::Variable:
        return QLatin1Char('$') + m_node->variable;
    case ExpressionType::KeyPath: {
        QStringList parts;
        for (const QString& key : m_node->keys)
            parts.append(formatKey(key));
        const QString path = parts.join(QLatin1Char('.'));
        // A path from SELF is written without its base, as "a.b"; from a variable x it becomes
        // "$x.a.b".
        if (m_node->operand->expressionType() == ExpressionType::EvaluatedObject)
            return path;
        return m_node->operand->shape(constants) + QLatin1Char('.') + path;
    }
    case ExpressionType::Subquery: {
        // The collection is written in its own statement before the predicate, because its
        // constants must come first in the list just as they do in the text.
        const QString collection = m_node->operand->shape(constants);
        const QString predicate = constants ? m_node->predicate->predicateShape(constants) : m_node->predicate->predicateFormat();
        // The three texts go into a single arg() call, which replaces the markers in one pass;
        // chained calls would also replace a "%2" occurring inside an inserted text.
        return QStringLiteral("SUBQUERY(%1, $%2, %3)").arg(collection, m_node->variable, predicate);
    }
    case ExpressionType::Aggregate: {
        QStringList parts;
        for (const Expression& element : m_node->elements)
            parts.append(element.shape(constants));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace orv
