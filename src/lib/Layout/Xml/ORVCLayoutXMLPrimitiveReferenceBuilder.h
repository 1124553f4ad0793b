#pragma once
// primitiveref: a copy of a keyed primitive, its left inset grown by the written one.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVCLayoutXMLPrimitiveReferenceBuilder : public ORVCLayoutXMLPrimitiveBuilder {
protected:
    void applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes) override;
};
