#pragma once
// Builds "menu-button" elements: "buttonAction", "type" ("rounded-momentary" or
// "recessed-pushonpushoff"; anything else is the rounded momentary button), "image-name",
// "preferredLength" and "multiple-selection"; the trimmed element text is the title. The menu
// comes from a binding of "menu" or "items", or from code.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVMLayoutXMLMenuButtonBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
