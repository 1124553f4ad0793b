#pragma once
// The layout element "transaction-template-table": a template table (a stack, taking the stack's
// attributes). Its "header" and "footer" children become the section header and footer, "floats"
// their floating.
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"
#include "TransactionEntry/Public/ORVSectionedTableBuilder.h"

using ORVTransactionTemplateTableBuilder = ORVSectionedTableBuilder<ORVTransactionTemplateTablePrimitive>;
