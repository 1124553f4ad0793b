#pragma once
// Key-value coding: objects that expose their values by key, and key paths that walk them.
//
// Values travel as QVariant. An object that takes part (a managed object, an editor, a plain
// model object) derives from KeyValueCoding and travels inside a QVariant as an `orv::ObjectRef`.
// Dictionaries (QVariantMap) answer their entries by key; lists answer, for a key, the list of
// their elements' values for it. Key paths over lists take the collection operators @count,
// @sum, @avg, @min, @max, @unionOfObjects, @distinctUnionOfObjects, @unionOfArrays and
// @distinctUnionOfArrays ("items.@sum.amount", "@count").
//
// Every object can be observed (KeyValueObserving.h): setValueForKeyPath notifies observers
// by itself unless the class turns that off per key; typed setters call willChangeValueForKey
// and didChangeValueForKey around their change.

#include "platform/Error.h"
#include "platform/KeyValueObserving.h"
#include "platform/ORVPlatformExport.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>
#include <memory>

namespace orv {

class KeyValueCoding;
using ObjectRef = std::shared_ptr<KeyValueCoding>;

class ObservationInfo;

class ORV_PLATFORM_EXPORT KeyValueCoding : public std::enable_shared_from_this<KeyValueCoding> {
public:
    KeyValueCoding();
    virtual ~KeyValueCoding();
    // Observers belong to one object: copies start unobserved, assignment keeps the observers.
    KeyValueCoding(const KeyValueCoding&);
    KeyValueCoding& operator=(const KeyValueCoding&);

    // The value for a key; an invalid QVariant for nil. Unknown keys answer valueForUndefinedKey.
    virtual QVariant valueForKey(const QString& key) const;
    // Sets the value for a key; unknown keys fail through setValueForUndefinedKey.
    [[nodiscard]] virtual bool setValueForKey(const QVariant& value, const QString& key, Error* error = nullptr);

    // What an unknown key answers: nil, after a soft log. Subclasses may do better.
    virtual QVariant valueForUndefinedKey(const QString& key) const;
    [[nodiscard]] virtual bool setValueForUndefinedKey(const QVariant& value, const QString& key, Error* error);

    // Walks a dotted key path from this object.
    QVariant valueForKeyPath(const QString& keyPath) const;

    // The class name the object reports (for logs and registries).
    virtual QString className() const { return QStringLiteral("NSObject"); }

    // Sets the value at a key path: the last object on the path gets setValueForKey, inside
    // will/did-change notices when it notifies automatically for that key. A nil object on the
    // way fails with ORVUndefinedKeyError.
    [[nodiscard]] bool setValueForKeyPath(const QVariant& value, const QString& keyPath, Error* error = nullptr);

    // Validation before a value is set (bindings ask first). May replace the value; the
    // default accepts every value.
    [[nodiscard]] virtual bool validateValueForKey(QVariant& value, const QString& key, Error* error);
    [[nodiscard]] bool validateValueForKeyPath(QVariant& value, const QString& keyPath, Error* error = nullptr);

    // Edits of a list-valued key with to-many notices (insertion, removal, replacement at
    // indexes). values[i] goes with indexes[i]. Indexes are positions in the resulting list for
    // insertion and in the current list otherwise; out-of-range or repeated indexes fail with
    // ORVIndexOutOfRangeError and change nothing.
    [[nodiscard]] bool insertValuesAtIndexes(const QVariantList& values, const QList<qsizetype>& indexes, const QString& key,
                                             Error* error = nullptr);
    [[nodiscard]] bool removeValuesAtIndexes(const QList<qsizetype>& indexes, const QString& key, Error* error = nullptr);
    [[nodiscard]] bool replaceValuesAtIndexes(const QList<qsizetype>& indexes, const QVariantList& values, const QString& key,
                                              Error* error = nullptr);

    // ---- Observing ----
    // Starts an observation of a key path (dotted keys through objects).
    void addObserver(KeyValueObserver* observer, const QString& keyPath, KeyValueObservingOptions options = 0, void* context = nullptr);
    // Ends the latest matching observation; false, and nothing else, when there is none.
    bool removeObserver(KeyValueObserver* observer, const QString& keyPath, void* context);
    bool removeObserver(KeyValueObserver* observer, const QString& keyPath);
    // Number of observations registered on this object.
    qsizetype observationCount() const;

    // Change notices of a key, sent around the change by its setter (or by setValueForKeyPath).
    void willChangeValueForKey(const QString& key);
    void didChangeValueForKey(const QString& key);
    // Change notices of a list-valued key for a change of some of its elements.
    void willChange(KeyValueChangeKind kind, const QList<qsizetype>& indexes, const QString& key);
    void didChange(KeyValueChangeKind kind, const QList<qsizetype>& indexes, const QString& key);

    // Whether setValueForKeyPath and the list edits send the notices for this key; a class
    // that notifies by hand answers false.
    virtual bool automaticallyNotifiesObserversForKey(const QString& key) const;
    // The key paths whose changes change the value of `key` (observers of `key` hear them).
    virtual QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const;

private:
    friend class ObservationInfo;
    ObservationInfo& observationInfo();
    std::unique_ptr<ObservationInfo> m_observationInfo;
};

// Wraps an object for a QVariant; a null pointer gives an invalid (nil) QVariant.
ORV_PLATFORM_EXPORT QVariant variantFromObject(const ObjectRef& object);
// The object inside a QVariant, or null when it holds none.
ORV_PLATFORM_EXPORT ObjectRef objectFromVariant(const QVariant& value);
// Each object of a list (any range of object pointers), wrapped in order.
template <class Objects>
QVariantList variantListFromObjects(const Objects& objects)
{
    QVariantList list;
    list.reserve(qsizetype(std::size(objects)));
    for (const auto& object : objects)
        list.append(variantFromObject(object));
    return list;
}

// The value of `key` for any value that takes part: an object, a QVariantMap (its entry),
// or a list (the list of its elements' values for the key). Anything else answers nil.
ORV_PLATFORM_EXPORT QVariant valueForKey(const QVariant& target, const QString& key);
// Walks a dotted key path from any value that takes part.
ORV_PLATFORM_EXPORT QVariant valueForKeyPath(const QVariant& target, const QString& keyPath);

// Sets the value at a key path of an object held in a QVariant (see the member).
[[nodiscard]] ORV_PLATFORM_TESTS_EXPORT bool setValueForKeyPath(const QVariant& target, const QVariant& value, const QString& keyPath,
                                                                Error* error = nullptr);

// Error domain and codes of key-value coding.
inline const QString ORVKeyValueCodingErrorDomain = QStringLiteral("ORVKeyValueCodingErrorDomain");
inline constexpr qint64 ORVUndefinedKeyError = 1;
inline constexpr qint64 ORVIndexOutOfRangeError = 2;
inline constexpr qint64 ORVNotACollectionError = 3;

} // namespace orv

Q_DECLARE_METATYPE(orv::ObjectRef)
