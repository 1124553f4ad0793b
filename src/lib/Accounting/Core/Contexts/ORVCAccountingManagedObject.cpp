#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

bool ORVCAccountingManagedObject::automaticallyNotifiesObserversForKeyOfClass(const QString&)
{
    return false;
}

bool ORVCAccountingManagedObject::automaticallyNotifiesObserversForKey(const QString& key) const
{
    return automaticallyNotifiesObserversForKeyOfClass(key);
}

orv::ManagedObjectRef ORVCAccountingManagedObject::insertNewObjectForEntityForName(
    const QString& entityName, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    orv::ManagedObjectRef object = context->insertNewObject(entityName, error);
    if (!object)
        return nullptr;
    const auto accountingContext = ::accountingContext(*context);
    const bool writable = !accountingContext || !accountingContext->readonly();
    if (writable && !orvcDeferObtainingPermanentIDs(*context)) {
        orv::Error failure;
        if (!context->obtainPermanentIDsForObjects({object}, &failure))
            ORVFLog("obtainPermanentIDsForObjects error: %1", failure.debugDescription());
    }
    return object;
}
