#pragma once
// Pieces the unmapped record handlers share: the local ids of the objects of one entity created
// or modified after a date, and deleting objects through the owner that keeps their lists.

#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The line items of the transactions with their sources and tags, loaded in one read per
// relationship rather than one per transaction: the records of a batch read them all. Hold the
// answer while they are used, as the context keeps its objects only weakly.
template <typename Transaction>
QList<orv::ManagedObjectRef> orvcSyncHandlerPrefetchLineItems(orv::ManagedObjectContext& context,
                                                              const QHash<QString, std::shared_ptr<Transaction>>& transactions)
{
    QList<orv::ManagedObjectRef> objects;
    objects.reserve(transactions.size());
    for (const auto& transaction : transactions)
        if (transaction)
            objects.append(transaction);
    return context.prefetchRelationships(objects, {QStringLiteral("lineItems.pSources"), QStringLiteral("lineItems.pTags")});
}

// The unique ids of those of the objects that are of the type.
template <typename Object>
QStringList orvcSyncHandlerUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto found = std::dynamic_pointer_cast<Object>(object))
            ids.append(found->uniqueID());
    return ids;
}

// The ids of the type's objects (of its entity) the document's context made after the date; none
// without a document.
template <typename Object>
QStringList orvcSyncHandlerIDsAddedAfterDate(const std::shared_ptr<ORVCAccountingSyncedDocument>& document,
                                             const std::optional<orv::Date>& date)
{
    return document ? orvcSyncHandlerUniqueIDs<Object>(document->createdAfter(Object::EntityName, date)) : QStringList();
}

// The ids of the type's objects the document's context changed after the date; none without a
// document.
template <typename Object>
QStringList orvcSyncHandlerIDsModifiedAfterDate(const std::shared_ptr<ORVCAccountingSyncedDocument>& document,
                                                const std::optional<orv::Date>& date)
{
    return document ? orvcSyncHandlerUniqueIDs<Object>(document->modifiedAfter(Object::EntityName, date)) : QStringList();
}

// Deletes the object of each id that `lookup` finds. `deleteThroughOwner` deletes it through its
// owner and says whether the owner agreed, or gives no answer when the object has no owner, which
// deletes it straight from the context. The ids whose owner refused go to rejectedIDs.
template <typename Lookup, typename DeleteThroughOwner>
void orvcSyncHandlerDeleteOwnedObjects(const QStringList& ids, Lookup&& lookup, DeleteThroughOwner&& deleteThroughOwner,
                                       orv::ManagedObjectContext& context, QStringList* rejectedIDs)
{
    for (const QString& id : ids) {
        const auto object = lookup(id);
        if (!object)
            continue;
        const std::optional<bool> agreed = deleteThroughOwner(object);
        if (!agreed)
            context.deleteObject(object);
        if (agreed && !*agreed && rejectedIDs)
            rejectedIDs->append(id);
    }
}
