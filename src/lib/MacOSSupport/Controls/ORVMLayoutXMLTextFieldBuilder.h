#pragma once
// Builds "textfield" elements: "placeholder", "length", "secure", "editable", "enabled",
// "updatesContinuously", "border" (plain, square, rounded) and "textAlignment" (left, center,
// right); the trimmed element text is the value. The style's font is the field's font.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVMLayoutXMLTextFieldBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
