#include "Layout/Xml/ORVCLayoutXMLNewlineBuilder.h"

void ORVCLayoutXMLNewlineBuilder::endElement(const QString& element)
{
    if (parent())
        parent()->addCharacters(QStringLiteral("\n"));
    ORVCLayoutXMLObjectBuilder::endElement(element);
}
