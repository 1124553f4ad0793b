#pragma once
// switch, and if (behaviour 1, children in reverse order unless negated, an empty alternative).

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVCLayoutXMLSwitchBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    explicit ORVCLayoutXMLSwitchBuilder(bool isIf) : m_isIf(isIf) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    bool m_isIf;
    bool m_negateCondition = false;
    bool m_endingBuild = false;
};
