#pragma once
// The value of a property mapping: where a destination attribute or relationship gets its
// value from. Either a key path of the source object (relationships: the source objects it
// leads to, each replaced by what the migration made of it), a constant, or a function in code.
// An empty expression sets nothing, so the destination keeps its default.

#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObject.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace orv {

class EntityMapping;
class MigrationManager;

// What a function expression is evaluated with.
struct ValueExpressionContext {
    MigrationManager* manager = nullptr;
    ManagedObjectRef source;
    const EntityMapping* entityMapping = nullptr;
};

class ORV_PLATFORM_TESTS_EXPORT ValueExpression {
public:
    enum class Kind {
        None,
        SourceKeyPath,
        Constant,
        Function
    };
    using Function = std::function<QVariant(const ValueExpressionContext&)>;

    ValueExpression() = default;
    // For relationships the entity mapping may be named: then only destination objects that
    // mapping made are taken (empty: whatever the migration made of each source object).
    static ValueExpression sourceKeyPath(const QString& keyPath, const QString& entityMappingName = {});
    static ValueExpression constant(const QVariant& value);
    static ValueExpression function(Function function);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    const QString& keyPath() const { return m_keyPath; }
    const QString& entityMappingName() const { return m_entityMappingName; }
    const QVariant& constantValue() const { return m_constant; }

    // Key paths: the source object's value there; constants: the constant; functions: their answer.
    QVariant evaluate(const ValueExpressionContext& context) const;

private:
    Kind m_kind = Kind::None;
    QString m_keyPath;
    QString m_entityMappingName;
    QVariant m_constant;
    Function m_function;
};

} // namespace orv
