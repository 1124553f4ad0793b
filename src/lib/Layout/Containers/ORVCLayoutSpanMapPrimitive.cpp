#include "Layout/Containers/ORVCLayoutSpanMapPrimitive.h"

void ORVCLayoutSpanMapPrimitive::primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    ORVCLayoutSpanPrimitive::primitivesRemoved(removed);
    ORVCLayoutArrangedObjects::clearRepresentedObjects(removed);
}

QVariant ORVCLayoutSpanMapPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("arrangedObjects"))
        return arrangedObjects();
    return ORVCLayoutSpanPrimitive::valueForKey(key);
}

bool ORVCLayoutSpanMapPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("arrangedObjects")) {
        setArrangedObjects(value.toList());
        return true;
    }
    return ORVCLayoutSpanPrimitive::setValueForKey(value, key, error);
}

void ORVCLayoutSpanMapPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutSpanPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutSpanMapPrimitive&>(copy);
    target.setPrimitives({});
    target.setPrimitivePositions({});
    target.setTemplatePrimitive(templatePrimitive());
}
