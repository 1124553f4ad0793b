/*
 * Builds the template table for a layout element and passes on what the element holds.
 * makeBuiltObjectForElement() makes the table, and the later calls reach it through builtTable(),
 * which gives null when the built object is missing or of another class. Header and footer
 * children then report false.
 */
#include "Schedules/Templates/ORVTransactionTemplateTableBuilder.h"

#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

QVariant ORVTransactionTemplateTableBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVTransactionTemplateTablePrimitive>());
}

std::shared_ptr<ORVTransactionTemplateTablePrimitive> ORVTransactionTemplateTableBuilder::builtTable() const
{
    return std::dynamic_pointer_cast<ORVTransactionTemplateTablePrimitive>(builtPrimitive());
}

bool ORVTransactionTemplateTableBuilder::addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = builtTable();
    if (!table)
        return false;
    table->setSectionHeaderPrimitive(primitive);
    return true;
}

bool ORVTransactionTemplateTableBuilder::addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = builtTable();
    if (!table)
        return false;
    table->setSectionFooterPrimitive(primitive);
    return true;
}

void ORVTransactionTemplateTableBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    const auto table = builtTable();
    // The two floating keys are taken here when a table exists; without one they go on to the base
    // class with the other keys.
    if (table && key == QLatin1String("floatHeader"))
        table->setFloatSectionHeader(value.toBool());
    else if (table && key == QLatin1String("floatFooter"))
        table->setFloatSectionFooter(value.toBool());
    else
        ORVCLayoutXMLContainerElementBuilder::setValueForKey(value, key);
}
