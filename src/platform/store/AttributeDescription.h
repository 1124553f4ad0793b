#pragma once
// One stored attribute of an entity: its name, type, optionality, default and, for
// transformable values, the name of the value transformer that turns them into bytes.

#include "platform/ORVPlatformExport.h"

#include <QString>
#include <QVariant>

namespace orv {

enum class AttributeType {
    Integer16,
    Integer32,
    Integer64,
    Double,
    Boolean,
    String,
    Decimal,
    Date,
    Binary,
    Transformable,
};

// The type's name in model files ("string", "integer64", ...), and back; unknown names give nullopt.
ORV_PLATFORM_TESTS_EXPORT QString attributeTypeName(AttributeType type);
std::optional<AttributeType> attributeTypeFromName(const QString& name);

class AttributeDescription {
public:
    AttributeDescription() = default;
    AttributeDescription(QString name, AttributeType type) : m_name(std::move(name)), m_type(type) {}

    const QString& name() const { return m_name; }
    AttributeType type() const { return m_type; }

    bool isOptional() const { return m_optional; }
    void setOptional(bool optional) { m_optional = optional; }

    const QVariant& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant& value) { m_defaultValue = value; }

    // Indexed attributes get an SQLite index; unique-id attributes are indexed whatever this says.
    bool isIndexed() const { return m_indexed; }
    // Unique-id attributes are the ones named pUniqueID, uniqueID or pUniqueId.
    bool isUniqueID() const;
    void setIndexed(bool indexed) { m_indexed = indexed; }

    // A string attribute whose value the store also keeps folded by case and diacritics, in an
    // indexed column, so that [cd] comparisons on it can use an index. Changes the store's
    // layout, so it is part of the version hash.
    bool isFoldedIndexed() const { return m_foldedIndexed; }
    void setFoldedIndexed(bool foldedIndexed) { m_foldedIndexed = foldedIndexed; }

    const QString& valueTransformerName() const { return m_valueTransformerName; }
    void setValueTransformerName(const QString& name) { m_valueTransformerName = name; }

    // The attribute's earlier name, when it was renamed; migration matches by it.
    const QString& renamingIdentifier() const { return m_renamingIdentifier; }
    void setRenamingIdentifier(const QString& identifier) { m_renamingIdentifier = identifier; }

    // The text the entity's version hash is made from.
    QString versionHashText() const;

private:
    QString m_name;
    AttributeType m_type = AttributeType::String;
    bool m_optional = true;
    bool m_indexed = false;
    bool m_foldedIndexed = false;
    QVariant m_defaultValue;
    QString m_valueTransformerName;
    QString m_renamingIdentifier;
};

} // namespace orv
