#pragma once
// Reads one record XML document into an entity. Every element gets a builder of its name
// (entity, field, record, collection; long or short names); any other element, an element inside
// a field, an entity that is not the root, and records and collections nested deeper than
// MaximumNestingDepth stop the parse with an error of NSXMLParserErrorDomain.

#include "SyncServices/Records/ORVCSyncEntity.h"

#include "Foundation/XML/ORVFXMLParser.h"

#include <optional>

class ORVCSyncXMLParser : public ORVFXMLParser {
public:
    // Records and collections nest at most this deep inside the entity.
    static constexpr int MaximumNestingDepth = 64;

    const ORVCSyncEntityRef& rootEntity() const { return m_rootEntity; }
    void setRootEntity(const ORVCSyncEntityRef& entity) { m_rootEntity = entity; }

    // The value under the long attribute name, else under the short one (the unique id and the
    // null flag only under their long names).
    static QString propertyTypeNameFromAttributes(const ORVFXMLAttributes& attributes);
    static QString propertyEnumerationTypeNameFromAttributes(const ORVFXMLAttributes& attributes);
    static QString propertyNameFromAttributes(const ORVFXMLAttributes& attributes);
    static QString uniqueIDFromAttributes(const ORVFXMLAttributes& attributes);
    // A non-empty "null" attribute.
    static bool hasNullValueInAttributes(const ORVFXMLAttributes& attributes);

    static QString nullValueAttributeName() { return QStringLiteral("null"); }
    static QString nullValueAttributeValue() { return QStringLiteral("null"); }
    static QString propertyTypeAttributeName() { return QStringLiteral("type"); }
    static QString propertyEnumerationTypeAttributeName() { return QStringLiteral("enum"); }
    static QString propertyNameAttributeName() { return QStringLiteral("name"); }
    static QString uniqueIDAttributeName() { return QStringLiteral("id"); }
    static QString entityElementName() { return QStringLiteral("entity"); }
    static QString fieldElementName() { return QStringLiteral("field"); }
    static QString collectionElementName() { return QStringLiteral("collection"); }
    static QString recordElementName() { return QStringLiteral("record"); }
    static QString enumerationElementName() { return QStringLiteral("enum"); }

    // An error of NSXMLParserErrorDomain (code 86) saying why a record was refused.
    static orv::Error refusedRecordError(const QString& reason);

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& elementName) override;

private:
    ORVCSyncEntityRef m_rootEntity;
};
