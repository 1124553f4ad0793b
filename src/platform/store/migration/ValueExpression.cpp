/*
 * Builds expressions through three factories that each set a kind and only the fields it uses,
 * which evaluate() then switches on to pick its answer.
 */
#include "platform/store/migration/ValueExpression.h"

namespace orv {

ValueExpression ValueExpression::sourceKeyPath(const QString& keyPath, const QString& entityMappingName)
{
    ValueExpression expression;
    expression.m_kind = Kind::SourceKeyPath;
    expression.m_keyPath = keyPath;
    // evaluate() never reads this name; it is only handed out through entityMappingName().
    expression.m_entityMappingName = entityMappingName;
    return expression;
}

ValueExpression ValueExpression::constant(const QVariant& value)
{
    ValueExpression expression;
    expression.m_kind = Kind::Constant;
    expression.m_constant = value;
    return expression;
}

ValueExpression ValueExpression::function(Function function)
{
    ValueExpression expression;
    // An empty function becomes None, so evaluate() never calls an empty std::function, which
    // would throw. The test must precede the move below.
    expression.m_kind = function ? Kind::Function : Kind::None;
    expression.m_function = std::move(function);
    return expression;
}

QVariant ValueExpression::evaluate(const ValueExpressionContext& context) const
{
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::SourceKeyPath:
        // Without a source object the answer is an invalid QVariant, the same as for None.
        return context.source ? context.source->valueForKeyPath(m_keyPath) : QVariant();
    case Kind::Constant:
        return m_constant;
    case Kind::Function:
        return m_function(context);
    }
    return {};
}

} // namespace orv
