/*
 * Finds the accounting context registered for a managed-object context; an object is first
 * resolved to its own context, and one without a context gives null.
 */
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

std::shared_ptr<ORVCAccountingContext> accountingContext(const orv::ManagedObjectContext& context)
{
    return ORVCAccountingContext::accountingContextForManagedObjectContext(context);
}

std::shared_ptr<ORVCAccountingContext> accountingContext(const orv::ManagedObject& object)
{
    const auto context = object.managedObjectContext();
    return context ? accountingContext(*context) : nullptr;
}
