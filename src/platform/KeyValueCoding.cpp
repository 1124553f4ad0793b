/*
 * Reads and writes properties by name and by dotted key path, over objects, maps and lists held in
 * QVariant. Member functions resolve keys on one object, while the free functions pick the lookup
 * that fits the kind of value and walk a path key by key. Writes go to the object that owns the
 * last key, which brackets the change with willChange and didChange calls. List edits read the
 * whole list, change a copy and store it through setValueForKey.
 */
#include "platform/KeyValueCoding.h"

#include "platform/KeyValueCollectionOperators.h"
#include "platform/LogCategory.h"

#include <QDebug>

#include <numeric>

namespace orv {

namespace {

Error undefinedPathError(const QString& keyPath)
{
    return Error::make(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError,
                       QStringLiteral("Nothing to set at the key path \"%1\".").arg(keyPath));
}

Error indexError(const QString& key, const QString& reason)
{
    return Error::make(ORVKeyValueCodingErrorDomain, ORVIndexOutOfRangeError,
                       QStringLiteral("Cannot change the list \"%1\": %2.").arg(key, reason));
}

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// Indexes must be ascending-unique once sorted and inside [0, limit).
bool sortedIndexes(QList<qsizetype> indexes, qsizetype limit, QList<qsizetype>* sorted)
{
    // With a limit of 3, {2, 0} becomes {0, 2}, while {1, 1} and {3} are refused. Sorting puts
    // repeats side by side, so comparing neighbours finds them. On failure `sorted` is not
    // written.
    std::sort(indexes.begin(), indexes.end());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (indexes[i] < 0 || indexes[i] >= limit || (i > 0 && indexes[i] == indexes[i - 1]))
            return false;
    }
    *sorted = indexes;
    return true;
}

} // namespace

QVariant KeyValueCoding::valueForKey(const QString& key) const
{
    // The base class knows no keys, so a key that an override passes down ends in the
    // undefined-key handler.
    return valueForUndefinedKey(key);
}

bool KeyValueCoding::setValueForKey(const QVariant& value, const QString& key, Error* error)
{
    return setValueForUndefinedKey(value, key, error);
}

QVariant KeyValueCoding::valueForUndefinedKey(const QString& key) const
{
    // Reading an unknown key is only logged and gives an invalid variant, whereas writing one
    // reports an error.
    qCInfo(orvPlatformLog).noquote() << QStringLiteral("%1: no value for the undefined key \"%2\"").arg(className(), key);
    return {};
}

bool KeyValueCoding::setValueForUndefinedKey(const QVariant&, const QString& key, Error* error)
{
    return setError(
        error,
        Error::make(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError, QStringLiteral("%1 has no key \"%2\".").arg(className(), key)));
}

QVariant KeyValueCoding::valueForKeyPath(const QString& keyPath) const
{
    // const_pointer_cast only to wrap; nothing is changed through it.
    const auto self = std::const_pointer_cast<KeyValueCoding>(weak_from_this().lock());
    // Without a shared owner the object cannot be wrapped in a variant. The first key is then read
    // directly and the rest of the path applied to its value: "owner.address.city" reads "owner"
    // here and passes on "address.city".
    if (!self) {
        const int dot = keyPath.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return valueForKey(keyPath);
        return orv::valueForKeyPath(valueForKey(keyPath.left(dot)), keyPath.mid(dot + 1));
    }
    return orv::valueForKeyPath(variantFromObject(self), keyPath);
}

bool KeyValueCoding::setValueForKeyPath(const QVariant& value, const QString& keyPath, Error* error)
{
    // Splitting at the last dot finds the object that holds the final key: "owner.address.city"
    // reads "owner.address" and sets "city" on the result. The recursive call has no dot left, so
    // the notifications come from that object and not from this one.
    const qsizetype dot = keyPath.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const ObjectRef owner = objectFromVariant(valueForKeyPath(keyPath.left(dot)));
        // The path may lead to nothing, a map or a list; none of these is an object, so the write
        // is refused.
        if (!owner)
            return setError(error, undefinedPathError(keyPath));
        return owner->setValueForKeyPath(value, keyPath.mid(dot + 1), error);
    }
    const bool notify = automaticallyNotifiesObserversForKey(keyPath);
    if (notify)
        willChangeValueForKey(keyPath);
    const bool stored = setValueForKey(value, keyPath, error);
    // Sent even when the setter failed, so that each willChange has its didChange.
    if (notify)
        didChangeValueForKey(keyPath);
    return stored;
}

bool KeyValueCoding::validateValueForKey(QVariant&, const QString&, Error*)
{
    // Accepts every value by default. An override may also replace the value, as it arrives by
    // reference.
    return true;
}

bool KeyValueCoding::validateValueForKeyPath(QVariant& value, const QString& keyPath, Error* error)
{
    const qsizetype dot = keyPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return validateValueForKey(value, keyPath, error);
    const ObjectRef owner = objectFromVariant(valueForKeyPath(keyPath.left(dot)));
    if (!owner)
        return setError(error, undefinedPathError(keyPath));
    return owner->validateValueForKey(value, keyPath.mid(dot + 1), error);
}

bool KeyValueCoding::insertValuesAtIndexes(const QVariantList& values, const QList<qsizetype>& indexes, const QString& key, Error* error)
{
    // A key without a value reads as an empty list, so inserting at index 0 can start one.
    QVariantList list = valueForKey(key).toList();
    QList<qsizetype> sorted;
    if (values.size() != indexes.size())
        return setError(error, indexError(key, QStringLiteral("as many values as indexes are needed")));
    // Indexes are positions in the finished list. With 2 elements and 2 new values the limit is 4,
    // so 2 and 3 append both.
    if (!sortedIndexes(indexes, list.size() + indexes.size(), &sorted))
        return setError(error, indexError(key, QStringLiteral("an index is out of range or repeated")));
    // Values go to their indexes in ascending order of the indexes.
    QList<qsizetype> order(indexes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions and not the indexes, so each value stays with its index. For indexes {3, 2}
    // the order is {1, 0}: the second value goes in at 2, then the first at 3. Ascending order
    // also keeps each insertion within the list as it grows.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return indexes[a] < indexes[b]; });

    const bool notify = automaticallyNotifiesObserversForKey(key);
    if (notify)
        willChange(KeyValueChangeKind::Insertion, sorted, key);
    for (const qsizetype position : order)
        list.insert(indexes[position], values[position]);
    const bool stored = setValueForKey(list, key, error);
    if (notify)
        didChange(KeyValueChangeKind::Insertion, sorted, key);
    return stored;
}

bool KeyValueCoding::removeValuesAtIndexes(const QList<qsizetype>& indexes, const QString& key, Error* error)
{
    QVariantList list = valueForKey(key).toList();
    QList<qsizetype> sorted;
    if (!sortedIndexes(indexes, list.size(), &sorted))
        return setError(error, indexError(key, QStringLiteral("an index is out of range or repeated")));
    const bool notify = automaticallyNotifiesObserversForKey(key);
    if (notify)
        willChange(KeyValueChangeKind::Removal, sorted, key);
    // Removing from the back keeps the remaining indexes valid. For {0, 2}, taking out 0 first
    // would move the element at 2 down to 1.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        list.removeAt(*it);
    const bool stored = setValueForKey(list, key, error);
    if (notify)
        didChange(KeyValueChangeKind::Removal, sorted, key);
    return stored;
}

bool KeyValueCoding::replaceValuesAtIndexes(const QList<qsizetype>& indexes, const QVariantList& values, const QString& key, Error* error)
{
    QVariantList list = valueForKey(key).toList();
    QList<qsizetype> sorted;
    if (values.size() != indexes.size())
        return setError(error, indexError(key, QStringLiteral("as many values as indexes are needed")));
    if (!sortedIndexes(indexes, list.size(), &sorted))
        return setError(error, indexError(key, QStringLiteral("an index is out of range or repeated")));
    const bool notify = automaticallyNotifiesObserversForKey(key);
    if (notify)
        willChange(KeyValueChangeKind::Replacement, sorted, key);
    // The length does not change, so the caller's order works as it is; the sorted copy serves the
    // range check and the notifications.
    for (qsizetype i = 0; i < indexes.size(); ++i)
        list[indexes[i]] = values[i];
    const bool stored = setValueForKey(list, key, error);
    if (notify)
        didChange(KeyValueChangeKind::Replacement, sorted, key);
    return stored;
}

bool KeyValueCoding::automaticallyNotifiesObserversForKey(const QString&) const
{
    // An override that answers false for a key turns off the notifications around
    // setValueForKeyPath and the list edits for it.
    return true;
}

QStringList KeyValueCoding::keyPathsForValuesAffectingValueForKey(const QString&) const
{
    return {};
}

QVariant variantFromObject(const ObjectRef& object)
{
    // A null object becomes an invalid variant, which ends a path walk in valueForKeyPath.
    return object ? QVariant::fromValue(object) : QVariant();
}

ObjectRef objectFromVariant(const QVariant& value)
{
    // The stored type must be exactly ObjectRef; no conversion is tried, and an invalid variant
    // gives null.
    if (value.metaType() != QMetaType::fromType<ObjectRef>())
        return nullptr;
    return value.value<ObjectRef>();
}

QVariant valueForKey(const QVariant& target, const QString& key)
{
    if (const ObjectRef object = objectFromVariant(target))
        return object->valueForKey(key);
    if (target.metaType() == QMetaType::fromType<QVariantMap>())
        return target.toMap().value(key);
    if (isList(target)) {
        // Reached by a direct lookup; in a key path the operator branch of valueForKeyPath handles
        // the same key first.
        if (key == QLatin1String("@count"))
            return qint64(target.toList().size());
        QVariantList values;
        for (const QVariant& element : target.toList()) {
            // The key is read from each element in turn, which recurses into nested lists.
            // Elements without a value add an invalid variant, so results stay aligned with their
            // elements.
            const QVariant value = valueForKey(element, key);
            values.append(value);
        }
        return values;
    }
    return {};
}

QVariant valueForKeyPath(const QVariant& target, const QString& keyPath)
{
    QVariant current = target;
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (!current.isValid())
            return {};
        // An operator consumes the rest of the path, so the walk ends here. For "items.@count" it
        // gets the list, "@count" and an empty remainder. On a value that is no list, such a key
        // is looked up like any other.
        if (keys[i].startsWith(QLatin1Char('@')) && isList(current))
            return KeyValueCollectionOperators::apply(current.toList(), keys[i], keys.mid(i + 1).join(QLatin1Char('.')));
        current = valueForKey(current, keys[i]);
    }
    return current;
}

bool setValueForKeyPath(const QVariant& target, const QVariant& value, const QString& keyPath, Error* error)
{
    const ObjectRef object = objectFromVariant(target);
    // Only objects can be written to; a map or list as target is refused, although valueForKeyPath
    // can read both.
    if (!object)
        return setError(error, undefinedPathError(keyPath));
    return object->setValueForKeyPath(value, keyPath, error);
}

} // namespace orv
