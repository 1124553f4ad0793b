#pragma once
// The layout element "line-item-table": a register whose style comes from "line-item-style"
// ("register", "statement", "reminder", "reconcile", "search", "report", "asset"; a missing or
// unknown word is logged and reads as "register") and whose modal editing from "edit-modal". Its
// "header" and "footer" children become the section header and footer, "floats" their floating.

#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"

#include <optional>

class ORVLineItemTablePrimitive;

class ORVLineItemTableBuilder : public ORVCLayoutXMLContainerElementBuilder {
public:
    ORVLineItemTableBuilder() : ORVCLayoutXMLContainerElementBuilder(Kind::Stack) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void setValueForKey(const QVariant& value, const QString& key) override;

    // The style of an attribute word (none: the attribute is missing), with the log line it calls for.
    static qint64 lineItemStyleForAttribute(const std::optional<QString>& word, QString* logLine);

private:
    std::shared_ptr<ORVLineItemTablePrimitive> builtTable() const;
};
