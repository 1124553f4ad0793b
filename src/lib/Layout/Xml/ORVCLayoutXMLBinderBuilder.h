#pragma once
// bind (a layout property to a key path) and bind-text (a text field to a key path).

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLBinderBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    explicit ORVCLayoutXMLBinderBuilder(bool text) : m_text(text) {}
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;

private:
    bool m_text;
};
