#include "Layout/Xml/ORVCLayoutXMLPrimitiveHolderBuilder.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

void ORVCLayoutXMLPrimitiveHolderBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                       ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    if ((m_part == Part::Header || m_part == Part::Footer) && parent)
        if (const auto floats = readBool(QStringLiteral("floats"), attributes))
            parent->setValueForKey(*floats, m_part == Part::Header ? QStringLiteral("floatHeader") : QStringLiteral("floatFooter"));
}

bool ORVCLayoutXMLPrimitiveHolderBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (m_primitive)
        _ORVFDebugLog(QStringLiteral("Stepping on primitive %1; add a stack inside your template tag in .layout"),
                      m_primitive->identifier());
    m_primitive = primitive;
    return true;
}

void ORVCLayoutXMLPrimitiveHolderBuilder::builtObjectFinishedForElement(const QString&)
{
    if (!m_primitive || !parent())
        return;
    switch (m_part) {
    case Part::Template:
        (void)parent()->addTemplatePrimitive(m_primitive);
        break; // dropped when not taken
    case Part::Separator:
        (void)parent()->addSeparatorPrimitive(m_primitive);
        break;
    case Part::Header:
        (void)parent()->addHeaderPrimitive(m_primitive);
        break;
    case Part::Footer:
        (void)parent()->addFooterPrimitive(m_primitive);
        break;
    }
}
