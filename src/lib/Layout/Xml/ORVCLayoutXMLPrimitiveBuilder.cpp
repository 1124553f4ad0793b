#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

void ORVCLayoutXMLPrimitiveBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                 ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    applyCommonAttributes(attributes);
}

std::optional<ORVCLayoutInsetMetrics> ORVCLayoutXMLPrimitiveBuilder::readInset(const ORVCLayoutXMLAttributes& attributes)
{
    const QStringList parts = attributes.value(QStringLiteral("inset")).split(QLatin1Char(':'));
    if (!attributes.contains(QStringLiteral("inset")) || parts.size() != 4)
        return std::nullopt;
    ORVCLayoutInsetMetrics insets;
    insets.leftOffset = leadingNumber(parts[0]);
    insets.topOffset = leadingNumber(parts[1]);
    insets.rightOffset = leadingNumber(parts[2]);
    insets.bottomOffset = leadingNumber(parts[3]);
    return insets;
}

void ORVCLayoutXMLPrimitiveBuilder::applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes)
{
    m_helpIdentifier = attributes.value(QStringLiteral("help-id"));
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (!primitive)
        return;
    if (attributes.contains(QStringLiteral("id")))
        primitive->setIdentifier(attributes.value(QStringLiteral("id")));
    if (const auto insets = readInset(attributes))
        primitive->setInsetMetrics(*insets);
    if (const qint32 h = horizontalAlignmentForName(attributes.value(QStringLiteral("halign"))))
        primitive->setHorizontalAligment(h);
    if (const qint32 v = verticalAlignmentForName(attributes.value(QStringLiteral("valign"))))
        primitive->setVerticalAligment(v);
}

void ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(const QString&)
{
    if (const ORVCLayoutPrimitivePtr primitive = builtPrimitive())
        if (parent())
            (void)parent()->addLayoutPrimitive(primitive); // a parent that does not take primitives drops it
}

void ORVCLayoutXMLPrimitiveBuilder::elementDidEnd()
{
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (m_helpIdentifier.isEmpty() || !primitive || !builder())
        return;
    if (primitive->identifier().isEmpty())
        primitive->setIdentifier(m_helpIdentifier);
    builder()->helpManager().setHelpItemIDForPrimitiveID(m_helpIdentifier, primitive->identifier());
    m_helpIdentifier.clear();
}

bool ORVCLayoutXMLPrimitiveBuilder::bindObjectValue(const QString& field, const QString& keyPath, const QString& transformer)
{
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (!primitive)
        return false;
    primitive->bindLayoutProperty(field, keyPath,
                                  transformer.isEmpty() ? nullptr : ORVCLayoutValueTransformer::transformerNamed(transformer));
    return true;
}
