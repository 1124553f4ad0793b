#pragma once
// Key-value coding: objects that expose their values by key, and key paths that walk them.
//
// Values travel as QVariant. An object that takes part (a managed object, an editor, a plain
// model object) derives from KeyValueCoding and travels inside a QVariant as an `orv::ObjectRef`.
// Dictionaries (QVariantMap) answer their entries by key; lists answer, for a key, the list of
// their elements' values for it.

#include "platform/Error.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace orv {

class KeyValueCoding;
using ObjectRef = std::shared_ptr<KeyValueCoding>;

class KeyValueCoding : public std::enable_shared_from_this<KeyValueCoding> {
public:
    virtual ~KeyValueCoding() = default;

    // The value for a key; an invalid QVariant for nil. Unknown keys answer valueForUndefinedKey.
    virtual QVariant valueForKey(const QString& key) const;
    // Sets the value for a key; unknown keys fail through setValueForUndefinedKey.
    virtual bool setValueForKey(const QVariant& value, const QString& key, Error* error = nullptr);

    // What an unknown key answers: nil, after a soft log. Subclasses may do better.
    virtual QVariant valueForUndefinedKey(const QString& key) const;
    virtual bool setValueForUndefinedKey(const QVariant& value, const QString& key, Error* error);

    // Walks a dotted key path from this object.
    QVariant valueForKeyPath(const QString& keyPath) const;

    // The class name the object reports (for logs and registries).
    virtual QString className() const { return QStringLiteral("NSObject"); }
};

// Wraps an object for a QVariant; a null pointer gives an invalid (nil) QVariant.
QVariant variantFromObject(const ObjectRef& object);
// The object inside a QVariant, or null when it holds none.
ObjectRef objectFromVariant(const QVariant& value);

// The value of `key` for any value that takes part: an object, a QVariantMap (its entry),
// or a list (the list of its elements' values for the key). Anything else answers nil.
QVariant valueForKey(const QVariant& target, const QString& key);
// Walks a dotted key path from any value that takes part.
QVariant valueForKeyPath(const QVariant& target, const QString& keyPath);

// Error domain and code of an unknown key on set.
inline const QString ORVKeyValueCodingErrorDomain = QStringLiteral("ORVKeyValueCodingErrorDomain");
inline constexpr qint64 ORVUndefinedKeyError = 1;

} // namespace orv

Q_DECLARE_METATYPE(orv::ObjectRef)
