#pragma once
// <newline>: a line feed in the enclosing text.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLNewlineBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void endElement(const QString& element) override;
};
