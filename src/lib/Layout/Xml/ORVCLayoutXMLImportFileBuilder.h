#pragma once
// import: reads another of the application's layouts into the keyed objects.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

class ORVCLayoutXMLImportFileBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
};
