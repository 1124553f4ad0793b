#pragma once
// Builds "checkbox" elements: "buttonAction" and "enabled" attributes, the trimmed element text as
// the title, the style's font, and "bind-text" children for the title's placeholders. The state
// comes from a "bind" child on "value" or from the owner.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVMLayoutXMLCheckboxBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    bool bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath) override;
};
