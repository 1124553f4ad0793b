#pragma once
// style: includes laid over one another, then its own properties; keyed immutable.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLStyleBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr&) override {}
    void builtObjectFinishedForElement(const QString& element) override;
};
