/*
 * Groups objects by a hashable key taken from a value, so that a search for a few values need not
 * look at every object. Values whose equality no key can express go to a separate unkeyed list,
 * which each lookup includes. Results are therefore candidates: being returned does not prove that
 * an object's value equals one of the keys. Filing under a new key leaves the earlier entry in
 * place, so an object that went from 1 to 2 is found under both.
 */
#include "platform/store/ChangedValueIndex.h"

#include "platform/KeyValueCoding.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/store/ManagedObject.h"

#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>

namespace orv {

namespace {

// Bool counts as signed, which gives true the same key as the number 1.
bool changedValueIsSigned(QMetaType type)
{
    return type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<long>()
        || type == QMetaType::fromType<short>() || type == QMetaType::fromType<signed char>() || type == QMetaType::fromType<bool>();
}

bool changedValueIsUnsigned(QMetaType type)
{
    return type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>() || type == QMetaType::fromType<ulong>()
        || type == QMetaType::fromType<ushort>() || type == QMetaType::fromType<uchar>();
}

// Keeps the exact bit pattern, so zeros of different sign would differ; callers settle that case
// before they get here.
qint64 changedValueBits(double real)
{
    qint64 bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

ChangedValueKey changedValueNumber(ChangedValueKey::Kind kind, qint64 number)
{
    ChangedValueKey key;
    key.kind = kind;
    key.number = number;
    return key;
}

} // namespace

// Hashes the kind with the one field that kind uses. A new kind that keeps its value outside
// number needs its own case, or all its keys would hash alike.
size_t qHash(const ChangedValueKey& key, size_t seed) noexcept
{
    switch (key.kind) {
    case ChangedValueKey::Kind::Text:
        return qHashMulti(seed, int(key.kind), key.text);
    case ChangedValueKey::Kind::Record:
        return qHashMulti(seed, int(key.kind), key.record);
    default:
        return qHashMulti(seed, int(key.kind), key.number);
    }
}

// Mirrors predicate equality (valuesEqual, with the store's record identity): numbers by value
// across integer and floating-point types (an integral double is the integer it equals), strings
// exactly, dates by their seconds, an object, its id and its copy elsewhere by the id.
std::optional<ChangedValueKey> changedValueKey(const QVariant& value)
{
    // Nil gets a key of its own and can be looked up, unlike nullopt, which means that no key
    // exists.
    if (!value.isValid())
        return ChangedValueKey();
    const QMetaType type = value.metaType();
    if (changedValueIsSigned(type))
        return changedValueNumber(ChangedValueKey::Kind::Integer, value.toLongLong());
    if (changedValueIsUnsigned(type)) {
        const qulonglong number = value.toULongLong();
        // Values above 2^63 - 1 do not fit the key's number and would wrap to negative ones.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return changedValueNumber(ChangedValueKey::Kind::Integer, qint64(number));
    }
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>()) {
        const double real = value.toDouble();
        if (std::isnan(real))
            return std::nullopt; // equals nothing, itself included
        // 3.0 takes the integer key 3, and -0.0 the key 0. The upper bound is exclusive because
        // 2^63 is a double but not a qint64; such values and infinities are keyed by their bits.
        if (std::isfinite(real) && std::trunc(real) == real && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
            return changedValueNumber(ChangedValueKey::Kind::Integer, qint64(real));
        return changedValueNumber(ChangedValueKey::Kind::Real, changedValueBits(real));
    }
    if (isNumericValue(value))
        return std::nullopt; // decimals compare through their own order
    if (isStringValue(value)) {
        ChangedValueKey key;
        key.kind = ChangedValueKey::Kind::Text;
        key.text = value.toString();
        return key;
    }
    if (const auto seconds = secondsSinceReferenceDate(value)) {
        if (std::isnan(*seconds))
            return std::nullopt;
        // -0.0 equals 0.0 but has other bits, so both are keyed as 0.0.
        return changedValueNumber(ChangedValueKey::Kind::Date, changedValueBits(*seconds == 0 ? 0.0 : *seconds));
    }
    ManagedObjectID id;
    if (type == QMetaType::fromType<ManagedObjectID>())
        id = value.value<ManagedObjectID>();
    else if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value)))
        id = object->objectID();
    else
        return std::nullopt;
    if (id.isNull())
        return std::nullopt;
    ChangedValueKey key;
    key.kind = ChangedValueKey::Kind::Record;
    key.record = id;
    return key;
}

void ChangedValueIndex::file(const ManagedObjectRef& object, const QVariant& value)
{
    const std::optional<ChangedValueKey> key = changedValueKey(value);
    // Comparing the optionals also catches an object filed as unkeyed twice in a row, which would
    // otherwise be listed again.
    const auto filed = m_filedAs.constFind(object.get());
    if (filed != m_filedAs.cend() && *filed == key)
        return;
    m_filedAs.insert(object.get(), key);
    if (key)
        m_byValue[*key].append(object);
    else
        m_unkeyed.append(object);
}

// An upper bound, as repeated keys are counted again: with 2 unkeyed objects and 3 under a key
// given twice, this returns 8 while objects() returns 5.
qsizetype ChangedValueIndex::entries(const QList<ChangedValueKey>& keys) const
{
    qsizetype count = m_unkeyed.size();
    for (const ChangedValueKey& key : keys) {
        const auto found = m_byValue.constFind(key);
        if (found != m_byValue.cend())
            count += found->size();
    }
    return count;
}

QList<ManagedObjectRef> ChangedValueIndex::objects(const QList<ChangedValueKey>& keys) const
{
    QList<ManagedObjectRef> objects = m_unkeyed;
    // Guards against repeated keys only; an object filed under two of the keys still appears
    // twice.
    QSet<ChangedValueKey> seen;
    for (const ChangedValueKey& key : keys) {
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const auto found = m_byValue.constFind(key);
        if (found != m_byValue.cend())
            objects += *found;
    }
    return objects;
}

} // namespace orv
