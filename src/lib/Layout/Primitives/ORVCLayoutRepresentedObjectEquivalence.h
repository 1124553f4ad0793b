#pragma once
// What a represented object may answer so that the layout keeps its row when a new arranged object
// stands for the same thing (a scheduled event, a tag) although it is another object: the map
// primitives ask the object a row shows, after identity, whether the new object is equivalent to
// it; objects that do not implement this are matched by identity.
#include "Layout/ORVLayoutExport.h"

#include <QVariant>

class ORV_LAYOUT_EXPORT ORVCLayoutRepresentedObjectEquivalence {
public:
    virtual ~ORVCLayoutRepresentedObjectEquivalence();
    virtual bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const = 0;
};
