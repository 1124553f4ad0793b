#pragma once
// Builds "popup" elements: "buttonAction", "preferredLength", "titleKeyPath" and "enabled"; the
// items come from a "bind" child (or from code), the element's text is not used. The style's
// font is the primitive's font.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVMLayoutXMLPopUpButtonBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};
