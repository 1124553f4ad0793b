#pragma once
// Builds "textfield" elements: "placeholder", "length", "secure", "editable", "enabled",
// "updatesContinuously", "border" (plain, square, rounded) and "textAlignment" (left, center,
// right); the trimmed element text is the value. The style's font is the field's font. A secure
// field refuses a "value" binding: the file fails to read, naming the field.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVMLayoutXMLTextFieldBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    bool bindObjectValue(const QString& field, const QString& keyPath, const QString& transformer) override;
};
