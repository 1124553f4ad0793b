/*
 * Resolves unique ids to objects by fetching on whichever id key the entity has, and decides
 * whether an id may be given to a new object. A scope looks up a batch of ids in one fetch and
 * lists itself for its thread while it lives. The uniqueness check asks those scopes first and
 * fetches for itself when none of them yields the id.
 */
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// An entity the context does not know also falls back to the stored attribute's name.
QString uniqueIDKey(const orv::ManagedObjectContext& context, const QString& entityName)
{
    const orv::EntityDescription* entity = context.entityNamed(entityName);
    return entity && entity->slotNamed(QStringLiteral("uniqueID")) ? QStringLiteral("uniqueID") : QStringLiteral("pUniqueID");
}

// Unique id → object for the ids found, in one fetch; none when the fetch fails.
std::optional<QHash<QString, orv::ManagedObjectRef>> objectsWithIDs(orv::ManagedObjectContext& context, const QStringList& uniqueIDs,
                                                                    const QString& entityName)
{
    const QString key = uniqueIDKey(context, entityName);
    orv::FetchRequest request(entityName);
    QVariantList ids;
    ids.reserve(uniqueIDs.size());
    for (const QString& id : uniqueIDs)
        ids.append(id);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("%K IN %@"), {key, QVariant(ids)}));
    orv::Error error;
    const auto objects = orvcExecuteFetchRequest(context, request, &error);
    // A failure is kept apart from an empty result, because the scope must not take unanswered ids
    // for free ones.
    if (!objects) {
        ORVFLog("fetch error, error was %1", error.localizedDescription());
        return std::nullopt;
    }
    QHash<QString, orv::ManagedObjectRef> found;
    found.reserve(objects->size());
    // If two objects share an id, the one later in the fetch result replaces the earlier in the
    // hash.
    for (const orv::ManagedObjectRef& object : *objects)
        found.insert(object->valueForKey(key).toString(), object);
    return found;
}

// The scopes open on this thread, innermost last.
thread_local QList<ORVCFreeUniqueIDsScope*> freeUniqueIDsScopes;

} // namespace

orv::ManagedObjectRef orvManagedObjectWithID(orv::ManagedObjectContext& context, const QString& uniqueID, const QString& entityName)
{
    // An empty id is answered without a fetch, so objects stored with an empty id are not found
    // this way.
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
    if (entityName.isEmpty() || uniqueIDs.isEmpty())
        return {};
    // A failed lookup is logged and gives an empty hash here; callers who must tell failure from
    // no match use the scope and its lookedUp().
    return objectsWithIDs(context, uniqueIDs, entityName).value_or(QHash<QString, orv::ManagedObjectRef>());
}

bool verifyUniqueManagedObjectIDOrNil(orv::ManagedObjectContext& context, const QString& uniqueID, const QString& entityName,
                                      orv::Error* error)
{
    // The order matters: taking the id from a scope uses it up and saves the fetch. For a batch
    // listing A twice with A free, the first check takes A from the scope; the second finds it
    // gone, fetches, and meets the object just inserted.
    if (uniqueID.isNull() || ORVCFreeUniqueIDsScope::takeFreeID(context, entityName, uniqueID)
        || !orvManagedObjectWithID(context, uniqueID, entityName))
        return true;
    return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
}

ORVCFreeUniqueIDsScope::ORVCFreeUniqueIDsScope(orv::ManagedObjectContext& context, const QString& entityName, const QStringList& uniqueIDs)
    : m_context(&context), m_entityName(entityName)
{
    QStringList wanted;
    QSet<QString> listed;
    // Empty and repeated ids are dropped, so the query names an id once.
    for (const QString& id : uniqueIDs)
        if (!id.isEmpty() && !listed.contains(id)) {
            listed.insert(id);
            wanted.append(id);
        }
    if (!entityName.isEmpty() && !wanted.isEmpty()) {
        if (auto found = objectsWithIDs(context, wanted, entityName)) {
            m_found = std::move(*found);
            // Set just when the fetch answered. After a failure m_free stays empty, and each id
            // goes through its own fetch.
            m_lookedUp = true;
            for (const QString& id : std::as_const(wanted))
                if (!m_found.contains(id))
                    m_free.insert(id);
        }
    } else {
        // With an entity but no usable ids there was nothing to ask, which counts as answered.
        m_lookedUp = !entityName.isEmpty();
    }
    freeUniqueIDsScopes.append(this);
}

ORVCFreeUniqueIDsScope::~ORVCFreeUniqueIDsScope()
{
    // Removed by address, so scopes may end in any order; the list is per thread, so a scope must
    // end on the thread that made it.
    freeUniqueIDsScopes.removeOne(this);
}

bool ORVCFreeUniqueIDsScope::takeFreeID(const orv::ManagedObjectContext& context, const QString& entityName, const QString& uniqueID)
{
    for (auto it = freeUniqueIDsScopes.crbegin(); it != freeUniqueIDsScopes.crend(); ++it) {
        ORVCFreeUniqueIDsScope& scope = **it;
        // The removal stands last in the condition, so a scope over another context or entity
        // keeps its ids. A scope that matches but does not hold the id lets the search go on to
        // the outer ones.
        if (scope.m_context == &context && scope.m_entityName == entityName && scope.m_free.remove(uniqueID))
            return true;
    }
    return false;
}
