#pragma once
// The layout element "transaction-template-table": a template table (a stack, taking the stack's
// attributes).
#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"

class ORVTransactionTemplateTableBuilder : public ORVCLayoutXMLContainerElementBuilder {
public:
    ORVTransactionTemplateTableBuilder() : ORVCLayoutXMLContainerElementBuilder(Kind::Stack) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};
