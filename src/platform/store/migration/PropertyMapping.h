#pragma once
// One destination property of an entity mapping (attribute or relationship, by name) and the
// expression that gives its value.

#include "platform/store/migration/ValueExpression.h"

#include <QVariantMap>

namespace orv {

class PropertyMapping {
public:
    PropertyMapping() = default;
    PropertyMapping(QString name, ValueExpression expression) : m_name(std::move(name)), m_expression(std::move(expression)) {}

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    const ValueExpression& valueExpression() const { return m_expression; }
    void setValueExpression(const ValueExpression& expression) { m_expression = expression; }

    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& userInfo) { m_userInfo = userInfo; }

private:
    QString m_name;
    ValueExpression m_expression;
    QVariantMap m_userInfo;
};

} // namespace orv
