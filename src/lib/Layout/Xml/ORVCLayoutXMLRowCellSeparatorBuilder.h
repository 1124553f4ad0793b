#pragma once
// cell-separator: a line between two cells of a row.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLRowCellSeparatorBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
