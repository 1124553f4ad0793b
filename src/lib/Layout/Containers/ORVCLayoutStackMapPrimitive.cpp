#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"

void ORVCLayoutStackMapPrimitive::primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    ORVCLayoutStackPrimitive::primitivesRemoved(removed);
    ORVCLayoutArrangedObjects::clearRepresentedObjects(removed);
}

QVariant ORVCLayoutStackMapPrimitive::representedObjectForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (primitive && primitive == templatePrimitive().get())
        return QVariant();
    return ORVCLayoutStackPrimitive::representedObjectForPrimitive(primitive);
}

QVariant ORVCLayoutStackMapPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("arrangedObjects"))
        return arrangedObjects();
    return ORVCLayoutStackPrimitive::valueForKey(key);
}

bool ORVCLayoutStackMapPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("arrangedObjects")) {
        setArrangedObjects(value.toList());
        return true;
    }
    return ORVCLayoutStackPrimitive::setValueForKey(value, key, error);
}

void ORVCLayoutStackMapPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutStackPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutStackMapPrimitive&>(copy);
    target.setPrimitives({});
    target.setTemplatePrimitive(templatePrimitive());
}
