// Loading faults: single objects, the batches of a paged fetch and to-many sets.

#include "platform/store/ManagedObjectContext.h"

#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/EntityDescription.h"

#include <QDebug>

namespace orv {

bool ManagedObjectContext::fireFault(ManagedObject& object) const
{
    if (!object.m_fault)
        return true;
    if (object.m_batch) {
        loadBatch(object.m_batch);
        if (!object.m_fault)
            return true;
    }
    object.m_fault = false; // before reading, so that a failed read does not retry forever
    Error error;
    const auto row = source() ? source()->rowForObjectID(object.m_id, &error) : std::nullopt;
    if (row) {
        object.m_values = row->values;
        object.m_version = row->version;
        object.awakeFromFetch();
        return true;
    }
    if (error)
        qWarning().noquote() << QStringLiteral("The object %1 could not be loaded: %2").arg(object.m_id.uriRepresentation().toString(), error.debugDescription());
    object.m_values.resize(size_t(object.m_entity->valueCount())); // nil values
    if (m_deleteInaccessibleFaults)
        object.m_deleted = true;
    return false;
}

void ManagedObjectContext::loadBatch(std::shared_ptr<FaultBatch> batch) const
{
    QList<ManagedObjectID> wanted;
    for (const ManagedObjectID& id : std::as_const(batch->ids)) {
        const ManagedObjectRef object = m_objects.value(id);
        if (object && object->m_batch == batch) {
            object->m_batch.reset();
            if (object->m_fault)
                wanted.append(id);
        }
    }
    if (wanted.isEmpty() || !source())
        return;
    Error error;
    const auto rows = source()->rowsForObjectIDs(wanted, &error);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("A batch of %1 objects could not be loaded: %2").arg(wanted.size()).arg(error.debugDescription());
        return;
    }
    // Objects whose rows are gone stay faults and are dealt with one by one when used.
    for (const StoreRow& row : *rows) {
        const ManagedObjectRef object = m_objects.value(row.id);
        if (!object || !object->m_fault)
            continue;
        object->m_values = row.values;
        object->m_version = row.version;
        object->m_fault = false;
        object->awakeFromFetch();
    }
}

void ManagedObjectContext::pageResults(const QList<ManagedObjectRef>& objects, int batchSize) const
{
    std::shared_ptr<FaultBatch> first;
    for (qsizetype start = 0; start < objects.size(); start += batchSize) {
        auto batch = std::make_shared<FaultBatch>();
        for (qsizetype i = start; i < std::min<qsizetype>(start + batchSize, objects.size()); ++i) {
            const ManagedObjectRef& object = objects[i];
            if (object->m_fault && !object->m_batch) {
                object->m_batch = batch;
                batch->ids.append(object->m_id);
            }
        }
        if (!first)
            first = batch;
    }
    if (first)
        loadBatch(first);
}

void ManagedObjectContext::loadToMany(ManagedObject& object, const PropertySlot& slot) const
{
    auto& set = object.m_toMany[size_t(slot.toManyIndex)];
    set.emplace();
    if (object.m_inserted || !source())
        return;
    Error error;
    if (const auto ids = source()->relatedObjectIDs(object.m_id, *slot.relationship, &error))
        set->unite(QSet<ManagedObjectID>(ids->begin(), ids->end()));
    else if (error)
        qWarning().noquote() << QStringLiteral("The %1 of %2 could not be loaded: %3").arg(slot.name(), object.m_id.uriRepresentation().toString(), error.debugDescription());
}

} // namespace orv
