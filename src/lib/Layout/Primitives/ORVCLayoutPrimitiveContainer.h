#pragma once
// What holds a primitive: a container primitive, a transient container or the host. A primitive
// talks only to its container chain; requests climb one ancestor at a time.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"

#include "platform/KeyValueCoding.h"

#include <QVariant>

#include <memory>

class ORVCLayoutPrimitive;
class ORVCLayoutContainer;
class ORVCLayoutNativeView;
using ORVCLayoutPrimitivePtr = std::shared_ptr<ORVCLayoutPrimitive>;
using ORVCLayoutContainerPtr = std::shared_ptr<ORVCLayoutContainer>;

class ORV_LAYOUT_EXPORT ORVCLayoutPrimitiveContainer {
public:
    virtual ~ORVCLayoutPrimitiveContainer();

    virtual ORVCLayoutPrimitivePtr rootPrimitive() = 0;
    virtual void removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive) = 0;
    virtual void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) = 0;
    virtual void primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive) = 0;
    virtual void primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) = 0;
    virtual void cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) = 0;
    virtual void primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive) = 0;
    virtual void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) = 0;
    virtual qint32 horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) = 0;
    virtual qint32 verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) = 0;
    virtual void platformViewDidBeginEditing(ORVCLayoutNativeView* view) = 0;
    virtual void platformViewDidEndEditing(ORVCLayoutNativeView* view) = 0;
    virtual QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) = 0;
    virtual orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive* primitive) = 0;
    virtual ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) = 0;
    virtual bool subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive) = 0;
    virtual ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr& page) = 0;
    virtual ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) = 0;
    virtual void scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect) = 0;
};
using ORVCLayoutPrimitiveContainerPtr = std::shared_ptr<ORVCLayoutPrimitiveContainer>;
using ORVCLayoutPrimitiveContainerWeak = std::weak_ptr<ORVCLayoutPrimitiveContainer>;

// What an owner (a view controller, an assistant step) does for primitives that want to be
// configured by it.
class ORV_LAYOUT_EXPORT ORVCLayoutPrimitiveConfiguring {
public:
    virtual ~ORVCLayoutPrimitiveConfiguring();
    virtual void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) = 0;
    virtual void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) = 0;
};

// Marker of primitives that their owner configures.
class ORV_LAYOUT_EXPORT ORVCLayoutConfigurablePrimitive {
public:
    virtual ~ORVCLayoutConfigurablePrimitive();
};
