#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

QString uniqueIDKey(const orv::ManagedObjectContext& context, const QString& entityName)
{
    const orv::EntityDescription* entity = context.entityNamed(entityName);
    return entity && entity->slotNamed(QStringLiteral("uniqueID")) ? QStringLiteral("uniqueID") : QStringLiteral("pUniqueID");
}

} // namespace

orv::ManagedObjectRef orvManagedObjectWithID(orv::ManagedObjectContext& context, const QString& uniqueID, const QString& entityName)
{
    if (uniqueID.isEmpty())
        return nullptr;
    const QString key = uniqueIDKey(context, entityName);
    orv::FetchRequest request(entityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("%K == %@"), {key, uniqueID}));
    request.setFetchLimit(1);
    orv::Error error;
    const auto array = orvcExecuteFetchRequest(context, request, &error);
    if (!array) {
        ORVFLog("fetch error, error was %1", error.localizedDescription());
        return nullptr;
    }
    if (!(array->size() <= 1))
        ORVFLogLine(QStringLiteral("Condition Failed: array.count <= 1 ")
                    + ORVFFormat("We should only have one \"%1\" with uniqueID = %2, got %3", entityName, uniqueID, array->size()));
    return array->isEmpty() ? nullptr : array->last();
}

QHash<QString, orv::ManagedObjectRef> orvManagedObjectsWithIDs(orv::ManagedObjectContext& context, const QStringList& uniqueIDs,
                                                               const QString& entityName)
{
    QHash<QString, orv::ManagedObjectRef> found;
    if (entityName.isEmpty() || uniqueIDs.isEmpty())
        return found;
    const QString key = uniqueIDKey(context, entityName);
    orv::FetchRequest request(entityName);
    QVariantList ids;
    for (const QString& id : uniqueIDs)
        ids.append(id);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("%K IN %@"), {key, QVariant(ids)}));
    const auto objects = orvcExecuteFetchRequest(context, request);
    for (const orv::ManagedObjectRef& object : objects.value_or(QList<orv::ManagedObjectRef>{}))
        found.insert(object->valueForKey(key).toString(), object);
    return found;
}

bool verifyUniqueManagedObjectIDOrNil(orv::ManagedObjectContext& context, const QString& uniqueID, const QString& entityName,
                                      orv::Error* error)
{
    if (uniqueID.isNull() || !orvManagedObjectWithID(context, uniqueID, entityName))
        return true;
    return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
}
