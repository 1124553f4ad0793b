#pragma once
// The values a sync object stores, and the value rules every part of the record layer shares.
//
// A field of a sync object is absent (no key: no information) or holds a value. The explicitly
// empty value is the null marker, a QVariant of its own type (ORVCSyncNull), never an invalid
// QVariant: an invalid QVariant always means "none" (absent, or a conversion that failed).
//
// Stored values: QString, bool and the integer types, double, orv::Decimal, orv::Date, QUrl,
// ORVCSyncEntityReference, QByteArray, property-list trees (QVariantMap, QVariantList, ...),
// nested records (ORVCSyncObjectRef), arrays (QVariantList), sets (ORVCSyncSet) and
// dictionaries (ORVCSyncDictionary) of such values.

#include "SyncServices/ORVSyncServicesExport.h"

#include <QList>
#include <QMetaType>
#include <QMultiHash>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

class ORVCSyncObject;
using ORVCSyncObjectRef = std::shared_ptr<ORVCSyncObject>;

// The null marker's type.
struct ORVCSyncNull {
    friend bool operator==(const ORVCSyncNull&, const ORVCSyncNull&) { return true; }
};

// An unordered collection without two equal members (equality of orvcIsEqualForSyncMerge);
// members keep the order in which they were first inserted, which is the enumeration order.
class ORV_SYNC_SERVICES_EXPORT ORVCSyncSet {
public:
    ORVCSyncSet() = default;
    explicit ORVCSyncSet(const QVariantList& values);
    // False when an equal member is already there.
    bool insert(const QVariant& value);
    bool contains(const QVariant& value) const;
    const QVariantList& members() const { return m_members; }
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    // Same size and every member of one is in the other.
    friend ORV_SYNC_SERVICES_EXPORT bool operator==(const ORVCSyncSet& a, const ORVCSyncSet& b);

private:
    qsizetype indexOf(const QVariant& value, size_t hash) const;

    QVariantList m_members;
    QMultiHash<size_t, qsizetype> m_index; // member hash → position
};

// Key and value pairs; keys are unique under orvcIsEqualForSyncMerge and keep their first
// insertion order.
class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncDictionary {
public:
    using Entry = std::pair<QVariant, QVariant>;
    // Replaces the value of an equal key.
    void insert(const QVariant& key, const QVariant& value);
    std::optional<QVariant> value(const QVariant& key) const;
    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    friend ORV_SYNC_SERVICES_EXPORT bool operator==(const ORVCSyncDictionary& a, const ORVCSyncDictionary& b);

private:
    qsizetype indexOf(const QVariant& key) const;

    QList<Entry> m_entries;
    QMultiHash<size_t, qsizetype> m_index; // key hash → position
};

Q_DECLARE_METATYPE(ORVCSyncNull)
Q_DECLARE_METATYPE(ORVCSyncSet)
Q_DECLARE_METATYPE(ORVCSyncDictionary)
Q_DECLARE_METATYPE(ORVCSyncObjectRef)

namespace ORVCSyncValue {
// The null marker.
ORV_SYNC_SERVICES_TESTS_EXPORT QVariant null();
ORV_SYNC_SERVICES_EXPORT bool isNull(const QVariant& value);
// Absent or invalid.
inline bool isNone(const QVariant& value)
{
    return !value.isValid();
}

bool isObject(const QVariant& value);
// The sync object a value holds, or null.
ORV_SYNC_SERVICES_EXPORT ORVCSyncObjectRef object(const QVariant& value);
ORV_SYNC_SERVICES_EXPORT QVariant fromObject(const ORVCSyncObjectRef& object);

ORV_SYNC_SERVICES_TESTS_EXPORT bool isArray(const QVariant& value);
ORV_SYNC_SERVICES_TESTS_EXPORT bool isSet(const QVariant& value);
bool isDictionary(const QVariant& value);
// A bool, an integer type or a floating-point type.
bool isNumber(const QVariant& value);

// The copy a sync object's copy makes of a stored value: a nested sync object is copied in
// depth; an array, set or dictionary is copied as a container whose elements are shared (a
// sync object element is the same object in both); every other value is a value already.
QVariant copy(const QVariant& value);

// The value at a dotted key path: a sync object answers its data value (none for null), a
// QVariantMap its entry; anything else, or a missing step, answers none.
ORV_SYNC_SERVICES_TESTS_EXPORT QVariant valueForKeyPath(const QVariant& value, const QString& keyPath);
} // namespace ORVCSyncValue

// Value equality: strings by characters, numbers and decimal numbers by value whatever their
// width, dates by instant, containers element by element (sets and dictionaries ignoring order),
// sync objects by class and data, the null marker equal to itself. None equals nothing, not even
// none.
ORV_SYNC_SERVICES_TESTS_EXPORT bool orvcIsEqualForSyncMerge(const QVariant& a, const QVariant& b);
// A hash consistent with orvcIsEqualForSyncMerge.
ORV_SYNC_SERVICES_TESTS_EXPORT size_t orvcSyncHashForMerge(const QVariant& value);
