#pragma once
// Builds "datefield" elements: a "textfield" (same attributes) with a date formatter, plus
// "calendarPosition" (0 below centred, 1 right of the field, other numbers below left-aligned).

#include "MacOSSupport/Controls/ORVMLayoutXMLTextFieldBuilder.h"

class ORVMLayoutXMLDateFieldBuilder : public ORVMLayoutXMLTextFieldBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
};
