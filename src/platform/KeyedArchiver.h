#pragma once
// KeyedArchiver: writes objects and values into a keyed archive, the platform's property-list
// structure that other clients exchange:
//   { "$archiver" = "NSKeyedArchiver"; "$version" = 100000;
//     "$top" = { key = UID; ... }; "$objects" = ( "$null", ... ) }
// Every object is one entry of "$objects"; objects refer to each other by UID. Class records
// ({ "$classname"; "$classes" }) are shared by the objects of one class. Strings, numbers and
// data are stored as they are; lists, maps, sets, dates (QDateTime or orv::Date), decimals
// (orv::Decimal), URLs and UUIDs as the platform's NSArray, NSDictionary, NSSet, NSDate,
// NSDecimalNumber, NSURL and NSUUID records; our own classes through KeyedCoding. An object encoded twice is stored once.
// Objects may refer to each other in cycles through weak references (encodeWeakObject, for what
// the object holds in a std::weak_ptr); they read back when their classes are registered with a
// maker (KeyedUnarchiver.h). A strong reference (encodeObject) to an object still being encoded
// would read back as a cycle of shared pointers, so it fails the archive as the reader would.
//
// A value that cannot be archived (a type with no archived form, a map with non-string keys,
// objects nested deeper than kKeyedArchiveMaximumNesting, which could not be read back)
// makes the archive fail as a whole: archivePropertyList and encodedData then answer nothing
// and the error names the key.

#include "platform/Error.h"
#include "platform/KeyedCoding.h"
#include "platform/ORVPlatformExport.h"
#include "platform/PropertyList.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace orv {

// Codes of the Cocoa domain for archives.
enum : qint64 {
    NSCoderReadCorruptError = 4864,
    NSCoderValueNotFoundError = 4865,
    NSCoderInvalidValueError = 4866,
};

// Objects (records: our classes, lists, maps, sets, dates...) nest at most this deep in an
// archive: the archiver refuses deeper graphs and the unarchiver deeper archives.
constexpr int kKeyedArchiveMaximumNesting = 256;

class ORV_PLATFORM_EXPORT KeyedArchiver {
public:
    // The key under which archivedData stores its root object.
    static inline const QString RootKey = QStringLiteral("root");

    KeyedArchiver();

    // Object values; nil is stored as the null reference.
    void encodeObject(const QVariant& object, const QString& key);
    // An object value the encoding object holds weakly; it may refer back to an object still
    // being encoded. Written as encodeObject writes (the archive format has one kind of reference).
    void encodeWeakObject(const QVariant& object, const QString& key);
    // Scalars, stored in the encoding object's own record.
    void encodeBool(bool value, const QString& key);
    void encodeInteger(qint64 value, const QString& key);
    void encodeInt32(qint32 value, const QString& key);
    void encodeDouble(double value, const QString& key);

    bool hasFailed() const { return m_error.has_value(); }
    // The finished archive as a property-list tree; invalid and an error after a failure.
    [[nodiscard]] QVariant archivePropertyList(Error* error = nullptr) const;
    // The finished archive serialised; empty and an error after a failure.
    [[nodiscard]] QByteArray encodedData(PropertyListFormat format = PropertyListFormat::Binary, Error* error = nullptr) const;

    // Archives one object under RootKey.
    [[nodiscard]] static QByteArray archivedData(const QVariant& rootObject, PropertyListFormat format = PropertyListFormat::Binary,
                                                 Error* error = nullptr);

private:
    QVariant referenceFor(const QVariant& object, const QString& key);
    QVariant plainReference(const QVariant& value);
    PropertyListUid classReference(const QStringList& hierarchy);
    QVariant encodeRecord(const void* identity, const QStringList& hierarchy, const std::function<void()>& encodeFields);
    QVariant encodeContainer(const QString& className, const QVariantList& elements, const QString& key);
    QVariant encodeMap(const QVariantMap& map, const QString& key);
    QVariant encodeCoding(const CodingRef& object, const void* identity, const QString& key);
    void fail(const QString& reason);
    void setField(const QString& key, const QVariant& value);

    QVariantList m_objects;
    QVariantMap m_top;
    QVariantMap* m_record = nullptr; // the record being filled; the top when null
    int m_depth = 0; // records being filled
    QSet<const void*> m_unfinished; // our objects whose fields are being encoded
    bool m_weak = false; // inside encodeWeakObject
    QHash<QString, quint64> m_stringUids;
    QHash<const void*, quint64> m_objectUids;
    QHash<QString, quint64> m_classUids;
    std::optional<Error> m_error;
};

} // namespace orv
