/*
 * Flattens a graph of values and objects into the "$objects" list of a keyed archive, with UIDs in
 * place of pointers. The encode calls write one field into the record being filled, or into "$top"
 * when there is none. Object values first pass through referenceFor, which chooses the archived
 * form by type and answers the UID to store. Our own classes call back in through encodeWithCoder,
 * so the walk is recursive. The first failure is remembered while encoding goes on with null
 * references, and archivePropertyList then refuses the whole archive.
 */
#include "platform/KeyedArchiver.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

namespace orv {

namespace {

QVariant uid(quint64 value)
{
    return QVariant::fromValue(PropertyListUid{value});
}

QStringList hierarchyOf(const char* className)
{
    const QString name = QString::fromLatin1(className);
    // The bases matter when reading: a reader that accepts NSNumber also takes a decimal, because
    // one accepted name in the hierarchy is enough.
    if (name == QLatin1String("NSDecimalNumber"))
        return {name, QStringLiteral("NSNumber"), QStringLiteral("NSValue"), QStringLiteral("NSObject")};
    return {name, QStringLiteral("NSObject")};
}

bool isPlainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The 128-bit mantissa as eight little-endian 16-bit words, and how many of them are in use.
QByteArray mantissaBytes(const Decimal& value, int* usedWords)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint64>(value.mantissaLow(), bytes.data());
    qToLittleEndian<quint64>(value.mantissaHigh(), bytes.data() + 8);
    *usedWords = 0;
    // Counts up to the highest non-zero word, so zero words below it are included: 65536 has words
    // 0 and 1 and gives 2. A zero mantissa gives 0.
    for (int word = 0; word < 8; ++word) {
        if (bytes[2 * word] != 0 || bytes[2 * word + 1] != 0)
            *usedWords = word + 1;
    }
    return bytes;
}

} // namespace

KeyedArchiver::KeyedArchiver()
{
    // Takes index 0, so that uid(0) can serve as the null reference everywhere else.
    m_objects.append(QStringLiteral("$null"));
}

void KeyedArchiver::encodeObject(const QVariant& object, const QString& key)
{
    setField(key, referenceFor(object, key));
}

void KeyedArchiver::encodeWeakObject(const QVariant& object, const QString& key)
{
    // The flag also covers the elements of a list or map encoded here, until encodeCoding clears
    // it for an object's own fields. The outer value is put back because these calls can nest.
    const bool outer = std::exchange(m_weak, true);
    setField(key, referenceFor(object, key));
    m_weak = outer;
}

void KeyedArchiver::encodeBool(bool value, const QString& key)
{
    setField(key, value);
}

void KeyedArchiver::encodeInteger(qint64 value, const QString& key)
{
    setField(key, value);
}

void KeyedArchiver::encodeInt32(qint32 value, const QString& key)
{
    setField(key, qint64(value));
}

void KeyedArchiver::encodeDouble(double value, const QString& key)
{
    setField(key, value);
}

// A key used twice in one record keeps the later value.
void KeyedArchiver::setField(const QString& key, const QVariant& value)
{
    (m_record ? *m_record : m_top).insert(key, value);
}

void KeyedArchiver::fail(const QString& reason)
{
    // Later failures are often consequences of the first, so the first reason stays.
    if (!m_error)
        m_error = Error::make(NSCocoaErrorDomain, NSCoderInvalidValueError,
                              QStringLiteral("The data couldn\u2019t be archived: %1.").arg(reason));
}

QVariant KeyedArchiver::plainReference(const QVariant& value)
{
    // Equal strings share one entry. Numbers and data get a new entry each time.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        const auto known = m_stringUids.constFind(text);
        if (known != m_stringUids.constEnd())
            return uid(*known);
        // The size before the append is the index the string is about to get: 1 for the first
        // string after "$null".
        m_stringUids.insert(text, quint64(m_objects.size()));
    }
    m_objects.append(value.typeId() == QMetaType::Float ? QVariant(value.toDouble()) : value);
    return uid(quint64(m_objects.size() - 1));
}

PropertyListUid KeyedArchiver::classReference(const QStringList& hierarchy)
{
    // The whole hierarchy is the key, so two classes of the same name with different bases get
    // separate records.
    const QString signature = hierarchy.join(QLatin1Char(','));
    const auto known = m_classUids.constFind(signature);
    if (known != m_classUids.constEnd())
        return {*known};
    const quint64 index = quint64(m_objects.size());
    m_objects.append(QVariantMap{{QStringLiteral("$classname"), hierarchy.first()}, {QStringLiteral("$classes"), hierarchy}});
    m_classUids.insert(signature, index);
    return {index};
}

QVariant KeyedArchiver::encodeRecord(const void* identity, const QStringList& hierarchy, const std::function<void()>& encodeFields)
{
    // Values such as lists and dates come with a null identity and are written anew each time.
    // Objects are known by address alone and are not kept alive here, so they must outlive the
    // encoding.
    if (identity) {
        const auto known = m_objectUids.constFind(identity);
        if (known != m_objectUids.constEnd())
            return uid(*known);
    }
    // Checked after the lookup above, since a reference to a stored object adds no level. With 256
    // records open, a 257th is refused.
    if (m_depth >= kKeyedArchiveMaximumNesting) {
        fail(QStringLiteral("objects nest deeper than %1 levels").arg(kKeyedArchiveMaximumNesting));
        return uid(0);
    }
    // The slot is taken first so that an object met again while it is being encoded refers to it.
    const quint64 index = quint64(m_objects.size());
    m_objects.append(QVariant());
    if (identity)
        m_objectUids.insert(identity, index);

    // Filled apart from m_objects, because nested records append to that list and may move its
    // entries; the index stays valid. A list holding only "a" as the root takes slot 1, "a" slot 2
    // and the class record slot 3.
    QVariantMap record;
    QVariantMap* outer = std::exchange(m_record, &record);
    ++m_depth;
    encodeFields();
    --m_depth;
    m_record = outer;
    // Inserted after the fields, so it wins over a field that was given the key "$class".
    record.insert(QStringLiteral("$class"), QVariant::fromValue(classReference(hierarchy)));
    m_objects[index] = record;
    return uid(index);
}

QVariant KeyedArchiver::encodeContainer(const QString& className, const QVariantList& elements, const QString& key)
{
    return encodeRecord(nullptr, {className, QStringLiteral("NSObject")}, [&] {
        QVariantList references;
        references.reserve(elements.size());
        // Nested records swap m_record and put it back, so the setField after the loop writes to
        // this container again. Elements carry the container's key into error messages.
        for (const QVariant& element : elements)
            references.append(referenceFor(element, key));
        setField(QStringLiteral("NS.objects"), references);
    });
}

QVariant KeyedArchiver::encodeMap(const QVariantMap& map, const QString& key)
{
    return encodeRecord(nullptr, hierarchyOf("NSDictionary"), [&] {
        QVariantList keys;
        QVariantList objects;
        // Keys and values are appended in step, since the reader pairs them by position. An error
        // inside names the path: the value "color" of the map "style" is reported as
        // "style.color".
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            keys.append(plainReference(it.key()));
            objects.append(referenceFor(it.value(), key + QLatin1Char('.') + it.key()));
        }
        setField(QStringLiteral("NS.keys"), keys);
        setField(QStringLiteral("NS.objects"), objects);
    });
}

QVariant KeyedArchiver::encodeCoding(const CodingRef& object, const void* identity, const QString& key)
{
    // A weak reference to an unfinished object passes on to encodeRecord, which finds the slot
    // already taken and answers its UID. A finished object can be referred to either way.
    if (m_unfinished.contains(identity) && !m_weak) {
        fail(QStringLiteral("the %1 under the key \"%2\" is still being archived; a reference back to it must be "
                            "weak (encodeWeakObject)")
                 .arg(object->archivedClassName(), key));
        return uid(0);
    }
    return encodeRecord(identity, object->archivedClassHierarchy(), [&] {
        // Its own fields say for themselves whether they are weak.
        const bool outerWeak = std::exchange(m_weak, false);
        // Marked inside the callback, which does not run when encodeRecord answers a known UID or
        // refuses the depth, so the mark is set and removed exactly around the object's own
        // fields.
        m_unfinished.insert(identity);
        object->encodeWithCoder(*this);
        m_unfinished.remove(identity);
        m_weak = outerWeak;
    });
}

QVariant KeyedArchiver::referenceFor(const QVariant& object, const QString& key)
{
    if (!object.isValid())
        return uid(0);
    if (isPlainValue(object))
        return plainReference(object);
    switch (object.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return encodeContainer(QStringLiteral("NSArray"), object.toList(), key);
    case QMetaType::QVariantMap:
        return encodeMap(object.toMap(), key);
    case QMetaType::QVariantHash: {
        // Copied into a map so that entries are written in key order, not in the arbitrary order
        // of the hash.
        const QVariantHash hash = object.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return encodeMap(map, key);
    }
    case QMetaType::QDateTime: {
        const QDateTime date = object.toDateTime();
        // An invalid date has no instant to store, so it leaves the switch instead of being
        // written as a number.
        if (!date.isValid())
            break;
        return encodeRecord(nullptr, hierarchyOf("NSDate"), [&] {
            // Milliseconds become fractional seconds: 978307201500 is stored as 1.5.
            setField(QStringLiteral("NS.time"), double(date.toMSecsSinceEpoch() - kKeyedArchiveReferenceDateMSecs) / 1000.0);
        });
    }
    case QMetaType::QUrl:
        return encodeRecord(nullptr, hierarchyOf("NSURL"), [&] {
            // The full address goes into NS.relative, so the base is an explicit null reference;
            // the reader fails when the field is absent.
            setField(QStringLiteral("NS.base"), uid(0));
            setField(QStringLiteral("NS.relative"), plainReference(object.toUrl().toString(QUrl::FullyEncoded)));
        });
    case QMetaType::QUuid:
        return encodeRecord(nullptr, hierarchyOf("NSUUID"), [&] { setField(QStringLiteral("NS.uuidbytes"), object.toUuid().toRfc4122()); });
    default:
        break;
    }
    // Types declared outside Qt get their ids at run time, so they are compared here and cannot be
    // cases of the switch.
    if (object.metaType() == QMetaType::fromType<Date>()) {
        return encodeRecord(nullptr, hierarchyOf("NSDate"),
                            [&] { setField(QStringLiteral("NS.time"), object.value<Date>().timeIntervalSinceReferenceDate()); });
    }
    if (object.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal value = object.value<Decimal>();
        return encodeRecord(nullptr, hierarchyOf("NSDecimalNumber"), [&] {
            int usedWords = 0;
            const QByteArray mantissa = mantissaBytes(value, &usedWords);
            // Not-a-number is written as length 0 with the negative mark set, which is how the
            // reader tells it from zero. A mantissa of 15 with exponent -1, which is 1.5, has
            // length 1.
            setField(QStringLiteral("NS.exponent"), qint64(value.isNaN() ? 0 : value.exponent()));
            setField(QStringLiteral("NS.length"), qint64(value.isNaN() ? 0 : usedWords));
            setField(QStringLiteral("NS.negative"), value.isNaN() || value.isNegative());
            setField(QStringLiteral("NS.compact"), true);
            setField(QStringLiteral("NS.mantissa"), mantissa);
            // Says that each word has its low byte first, matching mantissaBytes; with 0 the
            // reader would swap the bytes of each word.
            setField(QStringLiteral("NS.mantissa.bo"), qint64(1));
        });
    }
    // Members are written as given, duplicates included; the reader drops repeated ones.
    if (object.metaType() == QMetaType::fromType<KeyedArchiveSet>())
        return encodeContainer(QStringLiteral("NSSet"), object.value<KeyedArchiveSet>().members, key);
    if (object.metaType() == QMetaType::fromType<CodingRef>()) {
        const CodingRef coding = object.value<CodingRef>();
        if (coding)
            return encodeCoding(coding, coding.get(), key);
        return uid(0);
    }
    if (const ObjectRef kvcObject = objectFromVariant(object)) {
        // Taking part in key-value coding is not enough: the object must also implement
        // KeyedCoding, or the archive fails with its class name.
        if (const auto coding = std::dynamic_pointer_cast<KeyedCoding>(kvcObject))
            return encodeCoding(coding, kvcObject.get(), key);
        fail(QStringLiteral("the %1 under the key \"%2\" cannot be archived").arg(kvcObject->className(), key));
        return uid(0);
    }
    fail(QStringLiteral("a value of type %1 under the key \"%2\" has no archived form").arg(QString::fromLatin1(object.typeName()), key));
    return uid(0);
}

QVariant KeyedArchiver::archivePropertyList(Error* error) const
{
    if (m_error) {
        setError(error, *m_error);
        return {};
    }
    return QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                       {QStringLiteral("$version"), kKeyedArchiveVersion},
                       {QStringLiteral("$top"), m_top},
                       {QStringLiteral("$objects"), m_objects}};
}

QByteArray KeyedArchiver::encodedData(PropertyListFormat format, Error* error) const
{
    const QVariant archive = archivePropertyList(error);
    // The error was already filled in by archivePropertyList.
    if (!archive.isValid())
        return {};
    return PropertyList::toData(archive, format, error);
}

QByteArray KeyedArchiver::archivedData(const QVariant& rootObject, PropertyListFormat format, Error* error)
{
    KeyedArchiver archiver;
    archiver.encodeObject(rootObject, RootKey);
    // Encoding reports nothing itself; a failure in the line above surfaces here.
    return archiver.encodedData(format, error);
}

} // namespace orv
