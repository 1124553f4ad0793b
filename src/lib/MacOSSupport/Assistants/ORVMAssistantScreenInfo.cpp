/*
 * Copies screen descriptions and looks up the objects retained with them; a copy gets a body tree
 * of its own, and so does each primitive lookup, while a style lookup hands out the retained
 * object itself.
 */
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"

ORVMAssistantScreenInfoPtr ORVMAssistantScreenInfo::copy() const
{
    auto made = std::make_shared<ORVMAssistantScreenInfo>();
    made->suppressDefaultButton = suppressDefaultButton;
    made->style = style;
    made->title = title;
    made->screenNibName = screenNibName;
    made->bodyPrimitive = bodyPrimitive ? bodyPrimitive->copy() : nullptr;
    made->navigationButtonInfos = navigationButtonInfos;
    made->suplementalText = suplementalText;
    made->properties = properties;
    // Only the table is copied; no object in it is asked for a copy.
    made->retainedObjects = retainedObjects;
    return made;
}

ORVCLayoutXMLStylePtr ORVMAssistantScreenInfo::styleWithIdentifier(const QString& identifier) const
{
    return std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(retainedObjects.value(identifier)));
}

ORVCLayoutPrimitivePtr ORVMAssistantScreenInfo::primitiveWithIdentifier(const QString& identifier) const
{
    const auto primitive = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(retainedObjects.value(identifier)));
    // An object of another kind fails the cast above and gives null.
    return primitive ? primitive->copy() : nullptr;
}
