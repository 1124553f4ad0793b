// The accounting context's lookups by unique id and its cache of transaction types.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"

namespace {

const QString TransactionTypeEntityName = QStringLiteral("TransactionType");

bool isGone(const orv::ManagedObjectRef& object)
{
    return !object || object->isDeleted() || !object->managedObjectContext();
}

} // namespace

orv::ManagedObjectRef ORVCAccountingContext::managedObjectForId(const QString& uniqueId, const QString& entityName)
{
    return orvManagedObjectWithID(*m_managedObjectContext, uniqueId, entityName);
}

QHash<QString, orv::ManagedObjectRef> ORVCAccountingContext::managedObjectsForIds(const QStringList& uniqueIds, const QString& entityName)
{
    return orvManagedObjectsWithIDs(*m_managedObjectContext, uniqueIds, entityName);
}

QList<orv::ManagedObjectRef> ORVCAccountingContext::managedObjectsForIdsInOrder(const QStringList& uniqueIds, const QString& entityName,
                                                                                QStringList* unresolvedIds)
{
    // One read for all of them, then in the order asked.
    QStringList wanted;
    for (const QString& uniqueId : uniqueIds)
        if (!uniqueId.isEmpty())
            wanted.append(uniqueId);
    const QHash<QString, orv::ManagedObjectRef> byId = managedObjectsForIds(wanted, entityName);
    QList<orv::ManagedObjectRef> found;
    QStringList unresolved;
    for (const QString& uniqueId : uniqueIds) {
        if (auto object = uniqueId.isEmpty() ? nullptr : byId.value(uniqueId))
            found.append(std::move(object));
        else
            unresolved.append(uniqueId);
    }
    if (unresolvedIds)
        *unresolvedIds = unresolved;
    return found;
}

orv::ManagedObjectRef ORVCAccountingContext::transactionTypeForID(const QString& uniqueId)
{
    {
        std::lock_guard guard(m_mutex);
        const orv::ManagedObjectRef cached = m_transactionTypeCache.value(uniqueId);
        if (!isGone(cached))
            return cached;
    }
    if (uniqueId.isEmpty() || !m_managedObjectContext->entityNamed(TransactionTypeEntityName))
        return nullptr;
    // Type ids match without regard to case or diacritics.
    orv::FetchRequest request(TransactionTypeEntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID ==[cd] %@"), {uniqueId}));
    request.setFetchLimit(1);
    const auto types = orvcExecuteFetchRequest(*m_managedObjectContext, request);
    if (!types || types->isEmpty())
        return nullptr;
    std::lock_guard guard(m_mutex);
    m_transactionTypeCache.insert(uniqueId, types->first());
    return types->first();
}
