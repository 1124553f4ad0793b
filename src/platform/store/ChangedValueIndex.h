#pragma once
// A context's changed objects by the value of one key, for fetches whose predicate asks for
// `key == value` or `key IN {…}`: the fetch judges the changed objects filed under those values
// instead of every changed object. Internal to the context.

#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace orv {

class ManagedObject;
using ManagedObjectRef = std::shared_ptr<ManagedObject>;

// A value as predicate equality sees it: two values with the same key are equal for `==`, and two
// equal values have the same key. Values without a key (decimals, collections, not-a-number, …)
// are filed apart and judged whatever is asked for.
struct ChangedValueKey {
    enum class Kind : quint8 {
        Nil,
        Integer,
        Real,
        Text,
        Date,
        Record
    };
    Kind kind = Kind::Nil;
    qint64 number = 0; // Integer: the value; Real, Date: the bits of the double
    QString text;
    ManagedObjectID record;
    bool operator==(const ChangedValueKey& other) const
    {
        return kind == other.kind && number == other.number && text == other.text && record == other.record;
    }
};

ORV_PLATFORM_EXPORT size_t qHash(const ChangedValueKey& key, size_t seed = 0) noexcept;

// The key of a value (a stored value, an id, a managed object or a predicate's constant), or none
// when equality of such a value cannot be told by a key.
ORV_PLATFORM_TESTS_EXPORT std::optional<ChangedValueKey> changedValueKey(const QVariant& value);

class ChangedValueIndex {
public:
    explicit ChangedValueIndex(bool toOne = false) : m_toOne(toOne) {}
    bool isToOne() const { return m_toOne; }
    // Files the object under the value it holds now. An object filed before under another value
    // stays there too (a stale entry): callers judge every object they get again.
    void file(const ManagedObjectRef& object, const QVariant& value);
    // How many entries `objects` would give for the keys (an upper bound of the objects).
    qsizetype entries(const QList<ChangedValueKey>& keys) const;
    // The objects filed under the keys and those without a key; may repeat, may be stale.
    QList<ManagedObjectRef> objects(const QList<ChangedValueKey>& keys) const;

private:
    bool m_toOne = false;
    QHash<ChangedValueKey, QList<ManagedObjectRef>> m_byValue;
    QList<ManagedObjectRef> m_unkeyed;
    QHash<const ManagedObject*, std::optional<ChangedValueKey>> m_filedAs; // the key each object was last filed under
};

} // namespace orv
