#pragma once
// orv::Expression: one side of a comparison in a predicate.
//
// An expression is an immutable value: a constant, the evaluated object (SELF), a variable
// ($name), a key path walked from another expression, a subquery over a collection, or a
// literal list. Copies share their node.

#include "platform/ORVPlatformExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace orv {

class Predicate;

enum class ExpressionType {
    ConstantValue,
    EvaluatedObject,
    Variable,
    KeyPath,
    Subquery,
    Aggregate,
};

class ORV_PLATFORM_EXPORT Expression {
public:
    // SELF.
    Expression();

    static Expression expressionForConstantValue(const QVariant& value);
    static Expression expressionForEvaluatedObject();
    static Expression expressionForVariable(const QString& name);
    // A dotted key path walked from SELF.
    static Expression expressionForKeyPath(const QString& keyPath);
    // Keys walked from another expression; keys starting with "@" are collection operators.
    static Expression expressionForKeyPath(const Expression& base, const QStringList& keys);
    static Expression expressionForSubquery(const Expression& collection, const QString& variable, const Predicate& predicate);
    static Expression expressionForAggregate(const QList<Expression>& elements);

    ExpressionType expressionType() const;

    // ConstantValue.
    const QVariant& constantValue() const;
    // Variable and Subquery: the variable's name (without "$").
    const QString& variable() const;
    // KeyPath: the expression the keys start from and the keys.
    const Expression& operand() const;
    const QStringList& keys() const;
    QString keyPath() const { return keys().join(QLatin1Char('.')); }
    // Subquery: the collection and the predicate each element is tested with.
    const Expression& collection() const;
    const Predicate& predicate() const;
    // Aggregate.
    const QList<Expression>& elements() const;

    // The expression written in the format language.
    QString format() const;
    // The same with every constant written as %@ and appended to `constants` (see
    // Predicate::predicateShape); null `constants` writes the values, as format() does.
    QString shape(QVariantList* constants) const;

    struct Node;

private:
    explicit Expression(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

} // namespace orv
