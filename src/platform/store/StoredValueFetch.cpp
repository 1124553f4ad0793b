#include "platform/store/StoredValueFetch.h"

#include "platform/store/AttributeDescription.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/RelationshipDescription.h"
#include "platform/store/sqlite/SQLiteStore.h"

namespace orv {

namespace {

// The column of a key path of `entity`: its own attribute, or a to-one destination's attribute.
// `sorted`: the column orders the rows, so a destination's attribute must be of a type whose
// stored form sorts as its values compare (decimals sort by collation on their own table only).
std::optional<StoredValueColumn> storedValueColumn(const EntityDescription* entity, const QString& keyPath, bool sorted)
{
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    if (keys.size() == 1) {
        if (keys[0] == storedValueObjectIDKey)
            return sorted ? std::nullopt : std::optional(StoredValueColumn{keys[0], {}});
        const PropertySlot* slot = entity->slotNamed(keys[0]);
        // A to-one answers its destination's id (read, never sorted on).
        if (!slot || !(slot->attribute || (!sorted && slot->kind == PropertySlot::Kind::ToOne)))
            return std::nullopt;
        return StoredValueColumn{keys[0], {}};
    }
    if (keys.size() != 2)
        return std::nullopt;
    const PropertySlot* toOne = entity->slotNamed(keys[0]);
    if (!toOne || toOne->kind != PropertySlot::Kind::ToOne)
        return std::nullopt;
    const PropertySlot* slot = toOne->relationship->destinationEntity()->slotNamed(keys[1]);
    if (!slot || !(slot->attribute || (!sorted && slot->kind == PropertySlot::Kind::ToOne)))
        return std::nullopt;
    if (sorted) {
        switch (slot->attribute->type()) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean:
        case AttributeType::Double:
        case AttributeType::Date:
        case AttributeType::String:
            break;
        default:
            return std::nullopt;
        }
    }
    return StoredValueColumn{keys[1], keys[0]};
}

// The plan of the request, or nullopt when only objects can answer it.
std::optional<StoredValuePlan> storedValuePlan(const EntityDescription* entity, const FetchRequest& request, const QStringList& keyPaths)
{
    if (request.filter() || request.fetchOffset() > 0)
        return std::nullopt;
    StoredValuePlan plan;
    plan.fetch.entity = entity;
    plan.fetch.includesSubentities = request.includesSubentities();
    plan.fetch.predicate = request.predicate();
    plan.fetch.limit = std::max(0, request.fetchLimit());
    for (const QString& keyPath : keyPaths) {
        const auto column = storedValueColumn(entity, keyPath, false);
        if (!column)
            return std::nullopt;
        plan.columns.append(*column);
    }
    for (const SortDescriptor& descriptor : request.sortDescriptors()) {
        const auto column = descriptor.comparison() == SortDescriptor::Comparison::Natural
            ? storedValueColumn(entity, descriptor.key(), true)
            : std::nullopt;
        if (!column)
            return std::nullopt;
        plan.fetch.sort.append(SortKey{column->attributeName, descriptor.ascending(), column->throughRelationship});
    }
    return plan;
}

// The coordinator whose one store alone decides reads of the context: none where unsaved changes
// here or in a parent would have to be laid over the rows (objects only). A child whose
// ancestors have none sees what the store holds, as the root does. On the context's queue.
// With `ownChanges` left to the caller only the parents' changes decline.
std::shared_ptr<PersistentStoreCoordinator> storedValueCoordinator(ManagedObjectContext& context,
                                                                   OwnUnsavedChanges ownChanges = OwnUnsavedChanges::Decline)
{
    if (ownChanges == OwnUnsavedChanges::Decline && context.hasChanges())
        return nullptr;
    std::shared_ptr<ManagedObjectContext> root;
    for (auto parent = context.parentContext(); parent; parent = parent->parentContext()) {
        if (parent->hasChanges()) // runs on the parent's queue
            return nullptr;
        root = parent;
    }
    return root ? root->persistentStoreCoordinator() : context.persistentStoreCoordinator();
}

// A read on the context's queue where the one store alone answers it; `shape` adds to the plan
// what the read asks beyond its rows and answers false where objects must answer.
StoredValueFetch runStoredValueRead(ManagedObjectContext& context, const FetchRequest& request, const QStringList& keyPaths, Error* error,
                                    const std::function<bool(const EntityDescription&, StoredValuePlan&)>& shape = {},
                                    OwnUnsavedChanges ownChanges = OwnUnsavedChanges::Decline)
{
    StoredValueFetch result;
    context.performAndWait([&] {
        const auto coordinator = storedValueCoordinator(context, ownChanges);
        if (!coordinator)
            return;
        const EntityDescription* entity = context.entityNamed(request.entityName());
        if (!entity)
            return; // the object fetch tells the error
        auto plan = storedValuePlan(entity, request, keyPaths);
        if (plan && (!shape || shape(*entity, *plan)))
            result = coordinator->fetchStoredValues(*plan, error);
    });
    return result;
}

} // namespace

StoredValueFetch fetchStoredValues(ManagedObjectContext& context, const FetchRequest& request, const QStringList& keyPaths, Error* error,
                                   OwnUnsavedChanges ownChanges)
{
    return runStoredValueRead(context, request, keyPaths, error, {}, ownChanges);
}

StoredValueFetch visitStoredValues(ManagedObjectContext& context, const FetchRequest& request, const QStringList& keyPaths,
                                   const StoredValueVisitor& visit, Error* error)
{
    if (!visit)
        return {};
    return runStoredValueRead(context, request, keyPaths, error, [&](const EntityDescription&, StoredValuePlan& plan) {
        plan.visit = visit;
        return true;
    });
}

StoredValueFetch countStoredValues(ManagedObjectContext& context, const FetchRequest& request, Error* error, OwnUnsavedChanges ownChanges)
{
    return runStoredValueRead(
        context, request, {}, error,
        [](const EntityDescription&, StoredValuePlan& plan) {
            plan.fetch.sort.clear();
            plan.fetch.limit = 0;
            plan.countsRows = true;
            return true;
        },
        ownChanges);
}

StoredValueFetch fetchLastStoredValuesOfOwners(ManagedObjectContext& context, const FetchRequest& request, const QString& ownerRelationship,
                                               const QList<ManagedObjectID>& owners, const QStringList& keyPaths, Error* error,
                                               LastRowSearch search, OwnUnsavedChanges ownChanges)
{
    return runStoredValueRead(
        context, request, keyPaths, error,
        [&](const EntityDescription& entity, StoredValuePlan& plan) {
            const PropertySlot* owner = entity.slotNamed(ownerRelationship);
            if (!owner || owner->kind != PropertySlot::Kind::ToOne)
                return false;
            // An owner not saved yet has no rows in the store; its rows are unsaved changes.
            for (const ManagedObjectID& id : owners)
                if (id.isNull() || id.isTemporaryID())
                    return false;
            plan.fetch.limit = 0;
            plan.ownerRelationship = ownerRelationship;
            plan.owners = owners;
            plan.lastRowSearch = search;
            return true;
        },
        ownChanges);
}

StoredValueFetch PersistentStoreCoordinator::fetchStoredValues(const StoredValuePlan& plan, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (stores.size() != 1)
        return {};
    return stores.first()->fetchValues(plan, error);
}

} // namespace orv
