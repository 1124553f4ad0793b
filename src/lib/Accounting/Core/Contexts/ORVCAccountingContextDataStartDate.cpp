#include "Accounting/Core/Contexts/ORVCAccountingContextDataStartDate.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

orv::Date orvcEstimatedTransactionDataStartDate(ORVCAccountingContext& context)
{
    if (const auto stored = context.transactionDataStartDate())
        return *stored;
    if (const auto earliest = earliestValidDataStartDate(*context.managedObjectContext()))
        return *earliest;
    return orv::Date::now();
}
