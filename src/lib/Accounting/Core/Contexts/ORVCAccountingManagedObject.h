#pragma once
// The base of every entity class of the accounting model. Entities store their attributes under
// names that begin with a lower-case p ("pName", "pUniqueID") and wrap them in plain accessors;
// each setter announces its own change, so no key is announced automatically.
//
// Every model object is created through insertNewObjectForEntityForName, which gives it a
// permanent id at once unless its context is read-only or defers obtaining ids to its commit.

#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <memory>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;

class ORVCAccountingManagedObject : public orv::ManagedObject {
public:
    static bool automaticallyNotifiesObserversForKeyOfClass(const QString& key);
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

    // The new object, with a permanent id unless that was deferred, not wanted or failed (the
    // failure is logged). Null only when the entity is unknown (the error tells).
    [[nodiscard]] static orv::ManagedObjectRef insertNewObjectForEntityForName(const QString& entityName,
                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                 orv::Error* error = nullptr);
};
