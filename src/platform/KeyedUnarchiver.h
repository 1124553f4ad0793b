#pragma once
// KeyedUnarchiver: reads keyed archives written by KeyedArchiver or by other clients.
//
// Decoding is strict. Only the platform's value records (NSArray, NSDictionary, NSSet, NSDate,
// NSDecimalNumber, NSURL, NSUUID, NSData, NSString and their mutable forms) and the classes
// registered with this unarchiver are read; the class an archive names is never looked up
// anywhere else. A call may narrow the accepted classes further (decodeObjectOfClasses); the
// narrowing also applies to the elements of lists, maps and sets it reads. Anything else - an
// unknown or unexpected class, a value of the wrong kind, a broken reference, an object that
// contains itself through a one-step decoder, nesting deeper than 256 - fails with
// NSCoderReadCorruptError: the decode call answers nil, hasFailed() turns true and every later
// call answers nil or zero.
//
// Cycles (a <-> b, an object referring to itself, children referring to their parent) read back
// when the classes on them are registered in two steps, a maker and a field reader: the object
// is made before its fields are read, and a back reference read with decodeWeakObjectOfClasses
// resolves to it; hold what that answers in a std::weak_ptr. The other decode calls never answer
// an object whose fields are still being read (that reference would close a cycle of shared
// pointers, never freed, whatever the archive says), and neither call answers a one-step
// decoder's object before it is whole: such references fail as "contains itself".
//
// Values come back as written: strings, qint64, double, bool, QByteArray, QVariantList (lists
// and sets), QVariantMap, QDateTime (UTC), orv::Decimal, QUrl, QUuid, and for registered
// classes whatever their decoder answers. Missing scalar keys read as 0 or false, missing object
// keys as nil, as on the platform.

#include "platform/Error.h"
#include "platform/KeyedArchiver.h"
#include "platform/ORVPlatformExport.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT KeyedUnarchiver {
public:
    // Reads the fields of the current record through the coder and answers the object (nil
    // after coder.failWithError).
    using Decoder = std::function<QVariant(KeyedUnarchiver& coder)>;

    KeyedUnarchiver() = default;

    // Answers a new, empty object of a class (as CodingRef or ObjectRef); its fields come next.
    using Maker = std::function<QVariant()>;
    // Reads the fields of the current record into `object`; false (or coder.failWithError) when
    // they are unusable.
    using FieldReader = std::function<bool(KeyedUnarchiver& coder, const QVariant& object)>;

    // Allows a class and says how to read it.
    void registerClass(const QString& className, Decoder decoder);
    // Allows a class whose objects may be reached again while their fields are read (cycles).
    void registerClass(const QString& className, Maker make, FieldReader readFields);

    // Loads an archive; false and NSCoderReadCorruptError when it is no keyed archive.
    [[nodiscard]] bool loadData(const QByteArray& bytes, Error* error = nullptr);
    [[nodiscard]] bool loadPropertyList(const QVariant& archive, Error* error = nullptr);

    // ---- Reading the current record (the top level, or the object a decoder is reading) ----
    bool containsValueForKey(const QString& key) const;
    // Any accepted class.
    QVariant decodeObject(const QString& key);
    // Only these classes (the platform's class names, "NSString", "NSNumber" and "NSData" for
    // plain values, or registered names); a subclass record is accepted when a class it names
    // among its bases is.
    QVariant decodeObjectOfClasses(const QString& key, const QStringList& classes);
    // For a reference the caller holds weakly (a back reference): may also answer an object of a
    // two-step class whose fields are still being read. Applies to the elements of a list too.
    QVariant decodeWeakObjectOfClasses(const QString& key, const QStringList& classes);
    bool decodeBool(const QString& key);
    qint64 decodeInteger(const QString& key);
    qint32 decodeInt32(const QString& key);
    double decodeDouble(const QString& key);

    // For decoders: stops the decoding with an error (the first one is kept).
    void failWithError(const QString& reason);
    bool hasFailed() const { return m_error.has_value(); }
    Error error() const { return m_error.value_or(Error()); }

    // Loads `bytes` and decodes the object under KeyedArchiver::RootKey limited to `classes`
    // (any accepted class when empty).
    [[nodiscard]] QVariant decodeRootObject(const QByteArray& bytes, const QStringList& classes = {}, Error* error = nullptr);

private:
    // Decodes the object a key refers to, narrowed to `classes` when given.
    QVariant decodeObjectForKey(const QString& key, const QStringList* classes);
    QVariant decodeReference(const QVariant& reference, const QStringList* classes);
    QVariant decodeRecord(quint64 index, const QVariantMap& record, const QStringList* classes);
    QVariant decodeBuiltIn(const QString& className, const QStringList* classes);
    QVariant decodeElements(const QString& field, const QStringList* classes);
    QVariant currentValue(const QString& key) const;
    bool classRecord(const QVariant& reference, QStringList* hierarchy);
    QVariant failed(const QString& reason);
    QVariant decodeRegistered(const QString& className, const QString& cacheKey);

    // One of the two ways a registered class is read.
    struct Registration {
        Decoder decode;
        Maker make;
        FieldReader readFields;
    };
    QHash<QString, Registration> m_classes;
    QVariantList m_objects;
    QVariantMap m_top;
    const QVariantMap* m_record = nullptr; // the record being read; the top when null
    QHash<QString, QVariant> m_decoded; // "index|accepted classes" -> value
    QSet<quint64> m_inProgress;
    bool m_acceptsUnfinished = false; // inside decodeWeakObjectOfClasses
    int m_depth = 0;
    bool m_loaded = false;
    std::optional<Error> m_error;
};

} // namespace orv
