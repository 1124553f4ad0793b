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
#include <QStringList>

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
