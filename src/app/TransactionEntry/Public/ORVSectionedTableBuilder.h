#pragma once
// The layout element of a table primitive with sections (the register, the template lists): built
// as a stack taking the stack's attributes, with its "header" and "footer" children as the section
// header and footer templates and "floatHeader" / "floatFooter" as their floating. `Table` answers
// `setSectionHeaderPrimitive`, `setSectionFooterPrimitive`, `setFloatSectionHeader` and
// `setFloatSectionFooter`.
#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"

#include <memory>

template <class Table>
class ORVSectionedTableBuilder : public ORVCLayoutXMLContainerElementBuilder {
public:
    ORVSectionedTableBuilder() : ORVCLayoutXMLContainerElementBuilder(Kind::Stack) {}

    QVariant makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&) override
    {
        return orv::variantFromObject(std::make_shared<Table>());
    }
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override
    {
        const auto table = builtTable();
        if (table)
            table->setSectionHeaderPrimitive(primitive);
        return bool(table);
    }
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override
    {
        const auto table = builtTable();
        if (table)
            table->setSectionFooterPrimitive(primitive);
        return bool(table);
    }
    void setValueForKey(const QVariant& value, const QString& key) override
    {
        const auto table = builtTable();
        if (table && key == QLatin1String("floatHeader"))
            table->setFloatSectionHeader(value.toBool());
        else if (table && key == QLatin1String("floatFooter"))
            table->setFloatSectionFooter(value.toBool());
        else
            ORVCLayoutXMLContainerElementBuilder::setValueForKey(value, key);
    }

protected:
    std::shared_ptr<Table> builtTable() const { return std::dynamic_pointer_cast<Table>(builtPrimitive()); }
};
