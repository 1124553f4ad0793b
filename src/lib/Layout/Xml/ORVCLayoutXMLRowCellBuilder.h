#pragma once
// cell: the cell of a row, with its span, alignment, background and one primitive.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLRowCellBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
