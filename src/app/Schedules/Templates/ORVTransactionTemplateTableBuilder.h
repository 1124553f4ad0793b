#pragma once
// The layout element "transaction-template-table": a template table (a stack, taking the stack's
// attributes). Its "header" and "footer" children become the section header and footer, "floats"
// their floating.
#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"

class ORVTransactionTemplateTablePrimitive;

class ORVTransactionTemplateTableBuilder : public ORVCLayoutXMLContainerElementBuilder {
public:
    ORVTransactionTemplateTableBuilder() : ORVCLayoutXMLContainerElementBuilder(Kind::Stack) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void setValueForKey(const QVariant& value, const QString& key) override;

private:
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> builtTable() const;
};
