#pragma once
// column: a fixed, percent or fit column of a column group.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLColumnBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
