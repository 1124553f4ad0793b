#pragma once
// The one description an entity class gives of its stored keys: in slot order, each stored
// attribute or relationship with the kind its typed accessor reads, and the plain key that
// reads it through ("name" for "pName"); beside it the derived keys and what they depend on.
//
// A class numbers its slots in an enum that continues its base class's (see
// ORVCAccountingManagedObject) and lists its keys in a table checked against that enum with
// orvcStoredKeysFollowSlots in a static_assert. The registry binds the keys to the entity's
// property slots when a model is loaded, so accessors index a slot; key-value access by the
// plain or stored name stays for predicates, sorting and bindings.

#include "platform/store/ManagedObjectClassRegistry.h"

#include <QHash>
#include <QStringList>

#include <span>
#include <vector>

struct ORVCAccountingStoredKey {
    int slot; // the class's slot enum value
    const char16_t* storedKey; // the model's name
    orv::BoundKeyKind kind;
    const char16_t* plainKey; // the plain property reading it through, or nullptr
};

struct ORVCAccountingDependentKey {
    const char16_t* key; // a derived property
    const char16_t* keyPath; // a key path whose change changes it
};

// True when the table lists slots firstSlot, firstSlot + 1, … in order: the compiler checks
// every class's table against its enum with it.
constexpr bool orvcStoredKeysFollowSlots(std::span<const ORVCAccountingStoredKey> keys, int firstSlot, int slotCount)
{
    if (int(keys.size()) != slotCount - firstSlot)
        return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].slot != firstSlot + int(i))
            return false;
    return true;
}

class ORVCAccountingEntityKeys {
public:
    ORVCAccountingEntityKeys(const ORVCAccountingEntityKeys* base, std::span<const ORVCAccountingStoredKey> keys,
                             std::span<const ORVCAccountingDependentKey> dependents = {});

    // Every stored key, the base class's first: bound slot i is entry i.
    const std::vector<orv::BoundKey>& boundKeys() const { return m_boundKeys; }
    // The slot a plain key reads through, or -1.
    int slotForPlainKey(const QString& key) const { return m_slotByPlainKey.value(key, -1); }
    // What changes the value of a key: the stored key behind a plain key, and the paths a
    // derived key depends on.
    QStringList keyPathsAffecting(const QString& key) const { return m_affecting.value(key); }

private:
    std::vector<orv::BoundKey> m_boundKeys;
    QHash<QString, int> m_slotByPlainKey;
    QHash<QString, QStringList> m_affecting;
};
