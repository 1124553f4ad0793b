#include "Layout/Xml/ORVCLayoutXMLBinderBuilder.h"

void ORVCLayoutXMLBinderBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                              ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    const QString field = attributes.value(QStringLiteral("field"));
    const QString keyPath = attributes.value(QStringLiteral("keypath"));
    if (!parent || field.isEmpty() || keyPath.isEmpty())
        return;
    if (m_text)
        (void)parent->bindTextObjectValue(field, keyPath, attributes.value(QStringLiteral("formatter"))); // text primitives answer it
    else
        (void)parent->bindObjectValue(field, keyPath, attributes.value(QStringLiteral("transformer"))); // primitive builders answer it
}
