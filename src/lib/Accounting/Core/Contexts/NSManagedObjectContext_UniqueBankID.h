#pragma once
// Finding any model object by its unique id, and checking that an id given for a new object is
// still free. Other entities, extensions, reports and sync refer to objects by these ids rather
// than by relationships. Call on the context's queue; nothing is changed.
//
// The id is kept under "uniqueID" when the entity has a property of that name, else under the
// stored attribute "pUniqueID".

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

namespace orv {
class ManagedObjectContext;
}

// The object of the entity (or a sub-entity) with the id; null for an empty id or none found.
ORV_ACCOUNTING_TESTS_EXPORT orv::ManagedObjectRef orvManagedObjectWithID(orv::ManagedObjectContext& context, const QString& uniqueID,
                                                                         const QString& entityName);
// Unique id → object for the ids found, in one fetch. Empty for no ids or an empty entity name.
ORV_ACCOUNTING_TESTS_EXPORT QHash<QString, orv::ManagedObjectRef>
orvManagedObjectsWithIDs(orv::ManagedObjectContext& context, const QStringList& uniqueIDs, const QString& entityName);
// True for a null id or one no object of the entity has; otherwise false with model error 1017.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT bool verifyUniqueManagedObjectIDOrNil(orv::ManagedObjectContext& context, const QString& uniqueID,
                                                                                const QString& entityName, orv::Error* error = nullptr);

// Ids for new objects of one entity, looked up together in one fetch before a batch of inserts:
// while the scope lasts, inserting an object under an id the lookup found free skips the fetch
// of verifyUniqueManagedObjectIDOrNil (one read for a batch instead of one for each new object).
// Each free id is taken by the first check of it: a second object under the same id (a duplicate
// in the batch) is checked by its own fetch, and refused, as before. A lookup that fails leaves
// every id to its own check. Made, used and ended on the context's queue within one block; the
// caller gives no object one of the ids by other means while the scope lasts.
class ORV_ACCOUNTING_TESTS_EXPORT ORVCFreeUniqueIDsScope {
public:
    ORVCFreeUniqueIDsScope(orv::ManagedObjectContext& context, const QString& entityName, const QStringList& uniqueIDs);
    ~ORVCFreeUniqueIDsScope();
    ORVCFreeUniqueIDsScope(const ORVCFreeUniqueIDsScope&) = delete;
    ORVCFreeUniqueIDsScope& operator=(const ORVCFreeUniqueIDsScope&) = delete;

    // Whether the lookup answered; without it no id counts as free.
    bool lookedUp() const { return m_lookedUp; }
    // Unique id → object for the ids some object of the entity has (as orvManagedObjectsWithIDs).
    const QHash<QString, orv::ManagedObjectRef>& found() const { return m_found; }
    // Whether the id is free and not taken yet.
    bool isFree(const QString& uniqueID) const { return m_free.contains(uniqueID); }

    // For verifyUniqueManagedObjectIDOrNil: takes the id from the innermost scope of this thread
    // over the context and entity that holds it as free; false when none does.
    static bool takeFreeID(const orv::ManagedObjectContext& context, const QString& entityName, const QString& uniqueID);

private:
    const orv::ManagedObjectContext* m_context;
    QString m_entityName;
    bool m_lookedUp = false;
    QHash<QString, orv::ManagedObjectRef> m_found;
    QSet<QString> m_free;
};
