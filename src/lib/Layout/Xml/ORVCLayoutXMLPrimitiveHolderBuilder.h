#pragma once
// template, separator, header and footer: keep one primitive and hand it on.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLPrimitiveHolderBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    enum class Part {
        Template,
        Separator,
        Header,
        Footer
    };
    explicit ORVCLayoutXMLPrimitiveHolderBuilder(Part part) : m_part(part) {}
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void builtObjectFinishedForElement(const QString& element) override;

private:
    Part m_part;
    ORVCLayoutPrimitivePtr m_primitive;
};
