#include "Layout/Xml/ORVCLayoutXMLPrimitiveReferenceBuilder.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

void ORVCLayoutXMLPrimitiveReferenceBuilder::applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLPrimitiveBuilder::applyCommonAttributes(attributes);
    const QString reference = attributes.value(QStringLiteral("refid"));
    const ORVCLayoutPrimitivePtr referenced = builder() && !reference.isEmpty() ? builder()->primitiveForKey(reference) : nullptr;
    if (!referenced)
        return;
    const ORVCLayoutPrimitivePtr copy = referenced->copy();
    if (const auto insets = readInset(attributes)) {
        ORVCLayoutInsetMetrics combined = *insets;
        combined.leftOffset += copy->insetMetrics().leftOffset;
        copy->setInsetMetrics(combined);
    }
    setBuiltObject(orv::variantFromObject(copy));
}
