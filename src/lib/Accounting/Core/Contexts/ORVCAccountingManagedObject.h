#pragma once
// The base of every entity class of the accounting model. Entities store their attributes under
// names that begin with a lower-case p ("pName", "pUniqueID") and wrap them in plain accessors;
// each setter announces its own change, so no key is announced automatically.
//
// Every model object is created through insertNewObjectForEntityForName, which gives it a
// permanent id at once unless its context is read-only or defers obtaining ids to its commit.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <optional>

class ORVCAccountingEntityKeys;

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingManagedObject : public orv::ManagedObject {
public:
    // Entity classes number their stored keys from here on (see ORVCAccountingEntityKeys).
    enum Slot : int {
        SlotCount = 0
    };
    // The class's key description; null for a class without typed keys.
    virtual const ORVCAccountingEntityKeys* entityKeys() const { return nullptr; }

    // Plain keys read through to their stored keys and depend on them.
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    static bool automaticallyNotifiesObserversForKeyOfClass(const QString& key);
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

    // Refuses a value that is not a number before it reaches the store; see orvcCheckNumber.
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

    // The new object, with a permanent id unless that was deferred, not wanted or failed (the
    // failure is logged). Null only when the entity is unknown (the error tells).
    [[nodiscard]] static orv::ManagedObjectRef insertNewObjectForEntityForName(const QString& entityName,
                                                                               const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                               orv::Error* error = nullptr);

protected:
    // Typed access to the class's bound slots. A slot the entity does not bind (only models of
    // older stores lack keys; the current model is checked when it is loaded) reads as nil.
    const orv::PropertySlot* slotAt(int slot) const;
    QVariant storedValueAt(int slot) const;
    QString stringAt(int slot) const;
    std::optional<orv::Date> dateAt(int slot) const;
    std::optional<orv::Decimal> decimalAt(int slot) const;
    bool boolAt(int slot) const;
    std::optional<qint64> integerAt(int slot) const;
    QByteArray dataAt(int slot) const;
    orv::ManagedObjectRef objectAt(int slot) const;
    template <typename T>
    std::shared_ptr<T> objectAt(int slot) const
    {
        return std::dynamic_pointer_cast<T>(objectAt(slot));
    }
    QList<orv::ManagedObjectRef> objectsAt(int slot) const;
    qsizetype countAt(int slot) const;
    // Stores a value (nil: an invalid QVariant) with change notices of the stored key; fails for
    // an unbound slot, a value the attribute cannot take, and a value that is not a number.
    [[nodiscard]] bool setStoredValueAt(int slot, const QVariant& value, orv::Error* error);
    [[nodiscard]] bool setObjectAt(int slot, const orv::ManagedObjectRef& object, orv::Error* error);
};

// No amount, rate, number of shares or price of the model is ever not-a-number or infinite:
// unreadable text parses to not-a-number, and stored it would poison every sum it enters.
// False with ORVAccountModelErrorNotANumber naming the key (its plain form: "pAmount" and "amount"
// both name "amount") for a not-a-number decimal or a non-finite double; true for anything else.
[[nodiscard]] bool orvcCheckNumber(const QVariant& value, const QString& key, orv::Error* error);
[[nodiscard]] bool orvcCheckNumber(const std::optional<orv::Decimal>& value, const QString& key, orv::Error* error);
