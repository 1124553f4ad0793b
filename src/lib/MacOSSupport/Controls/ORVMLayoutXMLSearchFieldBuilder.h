#pragma once
// Builds "searchfield" elements: every attribute and the text of "textfield", then
// "wantsFirstResponder" (YES or NO; anything else keeps it on).

#include "MacOSSupport/Controls/ORVMLayoutXMLTextFieldBuilder.h"

class ORVMLayoutXMLSearchFieldBuilder : public ORVMLayoutXMLTextFieldBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};
