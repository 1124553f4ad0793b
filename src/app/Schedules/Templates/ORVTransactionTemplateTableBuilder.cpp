#include "Schedules/Templates/ORVTransactionTemplateTableBuilder.h"

#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

QVariant ORVTransactionTemplateTableBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVTransactionTemplateTablePrimitive>());
}
