/*
 * Defines how stored values are compared, hashed, recognised and copied, and builds the set and
 * the dictionary on top of that. Both containers keep their items in insertion order in a list,
 * beside an index from merge hash to list position. A lookup takes the candidates under a hash and
 * confirms them with orvcIsEqualForSyncMerge. This works only while values that compare equal also
 * hash equal, so the equality and hash functions must be changed together. Equality calls itself
 * for the contents of containers and nested objects.
 */
#include "SyncServices/Records/ORVCSyncValue.h"

#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncObject.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QUrl>

// Goes through insert, so duplicates are dropped and the first of several equal values is kept.
ORVCSyncSet::ORVCSyncSet(const QVariantList& values)
{
    for (const QVariant& value : values)
        insert(value);
}

// Equality is that of the merge, not of the C++ type: after the integer 1, the double 1.0 is
// refused as a duplicate.
bool ORVCSyncSet::insert(const QVariant& value)
{
    const size_t hash = orvcSyncHashForMerge(value);
    if (indexOf(value, hash) >= 0)
        return false;
    // The index entry comes before the append because the size is at that moment the position the
    // new member will take.
    m_index.insert(hash, m_members.size());
    m_members.append(value);
    return true;
}

// Different members can share a hash, so every position stored under it is tried. The hash is a
// parameter so that insert computes it once for both lookup and storing.
qsizetype ORVCSyncSet::indexOf(const QVariant& value, size_t hash) const
{
    for (auto it = m_index.constFind(hash); it != m_index.constEnd() && it.key() == hash; ++it) {
        if (orvcIsEqualForSyncMerge(m_members.at(it.value()), value))
            return it.value();
    }
    return -1;
}

bool ORVCSyncSet::contains(const QVariant& value) const
{
    return indexOf(value, orvcSyncHashForMerge(value)) >= 0;
}

bool operator==(const ORVCSyncSet& a, const ORVCSyncSet& b)
{
    if (a.size() != b.size())
        return false;
    // Checking one direction is enough: the sizes match and neither set holds equal members twice.
    // Order plays no part.
    for (const QVariant& member : a.members()) {
        if (!b.contains(member))
            return false;
    }
    return true;
}

qsizetype ORVCSyncDictionary::indexOf(const QVariant& key) const
{
    const size_t hash = orvcSyncHashForMerge(key);
    for (auto it = m_index.constFind(hash); it != m_index.constEnd() && it.key() == hash; ++it) {
        if (orvcIsEqualForSyncMerge(m_entries.at(it.value()).first, key))
            return it.value();
    }
    return -1;
}

void ORVCSyncDictionary::insert(const QVariant& key, const QVariant& value)
{
    const qsizetype index = indexOf(key);
    if (index >= 0) {
        // An existing entry keeps its original key and its position; only the value changes.
        m_entries[index].second = value;
        return;
    }
    m_index.insert(orvcSyncHashForMerge(key), m_entries.size());
    m_entries.append({key, value});
}

// The empty optional means an absent key, which keeps it apart from a key whose stored value is an
// invalid QVariant.
std::optional<QVariant> ORVCSyncDictionary::value(const QVariant& key) const
{
    const qsizetype index = indexOf(key);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index).second;
}

bool operator==(const ORVCSyncDictionary& a, const ORVCSyncDictionary& b)
{
    if (a.size() != b.size())
        return false;
    for (const ORVCSyncDictionary::Entry& entry : a.entries()) {
        const std::optional<QVariant> other = b.value(entry.first);
        if (!other || !orvcIsEqualForSyncMerge(entry.second, *other))
            return false;
    }
    return true;
}

namespace ORVCSyncValue {

QVariant null()
{
    return QVariant::fromValue(ORVCSyncNull{});
}

bool isNull(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCSyncNull>();
}

// A variant holding a null reference does not count as an object.
bool isObject(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCSyncObjectRef>() && value.value<ORVCSyncObjectRef>();
}

ORVCSyncObjectRef object(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<ORVCSyncObjectRef>())
        return nullptr;
    return value.value<ORVCSyncObjectRef>();
}

// A null reference becomes an invalid variant, so no variant with an empty pointer inside is
// produced.
QVariant fromObject(const ORVCSyncObjectRef& object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

bool isArray(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QVariantList>();
}

bool isSet(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCSyncSet>();
}

bool isDictionary(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCSyncDictionary>();
}

// Booleans count as numbers, so true equals 1 in a merge. orv::Decimal is not covered, and callers
// that accept it test for it separately.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant copy(const QVariant& value)
{
    // Only a value that is itself an object is copied in depth. Copying a list of records gives a
    // list that refers to the same record objects.
    if (const ORVCSyncObjectRef source = object(value))
        return fromObject(source->copy());
    return value; // containers are implicitly shared: a copy of the container, its elements shared
}

// Follows one key per step: "a.b" reads a from the object or map, then b from what was found. A
// missing key, or a step into anything else such as a list, answers an invalid variant.
QVariant valueForKeyPath(const QVariant& value, const QString& keyPath)
{
    QVariant current = value;
    for (const QString& key : keyPath.split(QLatin1Char('.'))) {
        if (const ORVCSyncObjectRef syncObject = object(current))
            current = syncObject->dataValueForKey(key);
        else if (current.metaType() == QMetaType::fromType<QVariantMap>())
            current = current.toMap().value(key);
        else
            return {};
        if (!current.isValid())
            return {};
    }
    return current;
}

} // namespace ORVCSyncValue

namespace {
bool isFloatingSyncNumber(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

bool isUnsignedSyncNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

std::optional<orv::Decimal> syncNumberAsDecimal(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>();
    if (!ORVCSyncValue::isNumber(value))
        return std::nullopt;
    if (isFloatingSyncNumber(value))
        return orv::Decimal::fromDouble(value.toDouble());
    // Goes through text because unsigned values above the qint64 maximum, such as
    // 18446744073709551615, do not fit the signed constructor used below.
    if (isUnsignedSyncNumber(value))
        return orv::Decimal::fromString(QString::number(value.toULongLong()));
    return orv::Decimal(value.toLongLong());
}

bool syncNumbersEqual(const QVariant& a, const QVariant& b)
{
    // One floating operand makes the comparison a double one, with its rounding: the integer
    // 9007199254740993 equals 9007199254740992.0. NaN equals nothing, itself included.
    if (isFloatingSyncNumber(a) || isFloatingSyncNumber(b))
        return a.toDouble() == b.toDouble();
    const bool aUnsigned = isUnsignedSyncNumber(a);
    const bool bUnsigned = isUnsignedSyncNumber(b);
    if (aUnsigned == bUnsigned)
        return aUnsigned ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong();
    const QVariant& signedValue = aUnsigned ? b : a;
    const QVariant& unsignedValue = aUnsigned ? a : b;
    // The sign test must come before the cast: -1 cast to quint64 is 18446744073709551615 and
    // would equal that unsigned number.
    return signedValue.toLongLong() >= 0 && static_cast<quint64>(signedValue.toLongLong()) == unsignedValue.toULongLong();
}

bool syncListsEqual(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index) {
        if (!orvcIsEqualForSyncMerge(a.at(index), b.at(index)))
            return false;
    }
    return true;
}

bool syncMapsEqual(const QVariantMap& a, const QVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    // With equal sizes and unique keys, finding each key of `a` in `b` also proves that `b` has no
    // others.
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || !orvcIsEqualForSyncMerge(it.value(), other.value()))
            return false;
    }
    return true;
}
} // namespace

// The equality behind sets, dictionaries and merging. Number types compare by value across types,
// as do the two date types; otherwise the types must match. An invalid value equals nothing, not
// even another invalid value.
bool orvcIsEqualForSyncMerge(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const bool aNumeric = ORVCSyncValue::isNumber(a) || a.metaType() == QMetaType::fromType<orv::Decimal>();
    const bool bNumeric = ORVCSyncValue::isNumber(b) || b.metaType() == QMetaType::fromType<orv::Decimal>();
    // A number never equals a value that is not one: 1 and the text "1" differ.
    if (aNumeric || bNumeric) {
        if (!aNumeric || !bNumeric)
            return false;
        if (ORVCSyncValue::isNumber(a) && ORVCSyncValue::isNumber(b))
            return syncNumbersEqual(a, b);
        // Reached when at least one side is a decimal; the other is converted so that both compare
        // as decimals.
        const std::optional<orv::Decimal> left = syncNumberAsDecimal(a);
        const std::optional<orv::Decimal> right = syncNumberAsDecimal(b);
        return left && right && !left->isNaN() && *left == *right;
    }
    // Handled before the general comparison at the end, which would compare the shared pointers
    // and call two separate records with the same data different.
    if (ORVCSyncValue::isObject(a) || ORVCSyncValue::isObject(b)) {
        const ORVCSyncObjectRef left = ORVCSyncValue::object(a);
        const ORVCSyncObjectRef right = ORVCSyncValue::object(b);
        return left && right && left->isEqualToSyncObject(right.get());
    }
    if (a.metaType() != b.metaType()) {
        // Dates may come as orv::Date or as QDateTime (property lists).
        const bool aDate = a.metaType() == QMetaType::fromType<orv::Date>() || a.metaType() == QMetaType::fromType<QDateTime>();
        const bool bDate = b.metaType() == QMetaType::fromType<orv::Date>() || b.metaType() == QMetaType::fromType<QDateTime>();
        if (aDate && bDate) {
            auto instant = [](const QVariant& value) {
                return value.metaType() == QMetaType::fromType<orv::Date>() ? value.value<orv::Date>()
                                                                            : orv::Date::fromQDateTime(value.toDateTime());
            };
            return instant(a) == instant(b);
        }
        return false;
    }
    // Lists and maps are compared element by element so that these same rules hold inside them,
    // for instance for records or mixed number types.
    if (ORVCSyncValue::isArray(a))
        return syncListsEqual(a.toList(), b.toList());
    if (a.metaType() == QMetaType::fromType<QVariantMap>())
        return syncMapsEqual(a.toMap(), b.toMap());
    // Both sides have the same type here. Sets and dictionaries reach their own operators above,
    // which come back to this function for their contents.
    return a == b;
}

// Must answer the same hash for any two values that orvcIsEqualForSyncMerge calls equal. Unequal
// values may collide, which costs a further comparison but no wrong result.
size_t orvcSyncHashForMerge(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    if (ORVCSyncValue::isNumber(value) || value.metaType() == QMetaType::fromType<orv::Decimal>()) {
        // Numbers are hashed as doubles whatever their type, because an integer can equal a
        // double. Large integers that round to the same double merely share a hash.
        double number = 0;
        if (value.metaType() == QMetaType::fromType<orv::Decimal>())
            number = value.value<orv::Decimal>().toDouble();
        else if (isUnsignedSyncNumber(value))
            number = static_cast<double>(value.toULongLong());
        else if (isFloatingSyncNumber(value))
            number = value.toDouble();
        else
            number = static_cast<double>(value.toLongLong());
        // Zero has a fixed hash, so 0.0 and -0.0, which compare equal, cannot differ.
        return number == 0 ? 0 : qHash(number);
    }
    if (const ORVCSyncObjectRef object = ORVCSyncValue::object(value))
        return object->hash();
    if (value.metaType() == QMetaType::fromType<QString>())
        return qHash(value.toString());
    if (value.metaType() == QMetaType::fromType<ORVCSyncEntityReference>())
        return value.value<ORVCSyncEntityReference>().hash();
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return qHash(value.toByteArray());
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return qHash(value.value<orv::Date>().timeIntervalSinceReferenceDate());
    // Converted to the same time interval as orv::Date, since the two date types can compare
    // equal.
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return qHash(orv::Date::fromQDateTime(value.toDateTime()).timeIntervalSinceReferenceDate());
    if (ORVCSyncValue::isArray(value)) {
        // Order and length both count: an empty list gives 1, a list holding one 0 gives 31, and
        // one holding two gives 961.
        size_t combined = 1;
        for (const QVariant& element : value.toList())
            combined = combined * 31 + orvcSyncHashForMerge(element);
        return combined;
    }
    // Maps, sets, dictionaries and other types hash by type alone. That is consistent because such
    // values equal only values of their own type, but all maps, for example, share one hash and
    // are told apart by comparison.
    return static_cast<size_t>(value.metaType().id());
}
