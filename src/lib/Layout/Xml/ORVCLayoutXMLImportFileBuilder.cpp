#include "Layout/Xml/ORVCLayoutXMLImportFileBuilder.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

void ORVCLayoutXMLImportFileBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                  ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    const QString url = attributes.value(QStringLiteral("url"));
    if (!url.isEmpty() && builder())
        builder()->importFile(url);
}
