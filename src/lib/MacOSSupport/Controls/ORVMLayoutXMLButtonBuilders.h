#pragma once
// Builders of "button", "radio" and "activity" elements.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

// "buttonAction", "response", "image-name", "borderStyle", "textAlignment", "image-position" and
// "min-size" (width:height); the trimmed element text is the title.
class ORVMLayoutXMLButtonBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};

// "buttonAction" and "enabled"; the trimmed text is the title template, "bind-text" children fill
// it. "value" and "selectedValue" come from "bind" children or the owner.
class ORVMLayoutXMLRadioButtonBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    bool bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath) override;
};

class ORVMLayoutXMLActivityBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};
