/*
 * Reads a keyed archive back into values and objects, starting from "$top" and following UIDs into
 * "$objects". An archive must be loaded before objects are decoded; loading also clears what an
 * earlier one left behind. Each reference goes through decodeReference, which answers plain
 * entries directly and hands records to decodeRecord. That method checks the class, the cache,
 * cycles and depth, then makes the record current and runs a registered decoder or the built-in
 * one, and either may come back in for nested references. Failures are kept in m_error, which
 * makes further object decoding answer nothing, and decodeRootObject passes the error on.
 */
#include "platform/KeyedUnarchiver.h"

#include "platform/Decimal.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace orv {

namespace {

// Names accepted without registration. Each one needs a branch in decodeBuiltIn, and a
// registration under the same name takes precedence over it.
const QStringList kBuiltInClasses{
    QStringLiteral("NSArray"),         QStringLiteral("NSMutableArray"),  QStringLiteral("NSSet"),
    QStringLiteral("NSMutableSet"),    QStringLiteral("NSDictionary"),    QStringLiteral("NSMutableDictionary"),
    QStringLiteral("NSDate"),          QStringLiteral("NSDecimalNumber"), QStringLiteral("NSString"),
    QStringLiteral("NSMutableString"), QStringLiteral("NSData"),          QStringLiteral("NSMutableData"),
    QStringLiteral("NSURL"),           QStringLiteral("NSUUID"),
};

bool isUid(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<PropertyListUid>();
}

// The platform class of a value stored as it is in "$objects".
QString plainClassName(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("NSString");
    case QMetaType::QByteArray:
        return QStringLiteral("NSData");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        // Booleans count as numbers here, so accepting NSNumber accepts both.
        return QStringLiteral("NSNumber");
    default:
        return {};
    }
}

bool isAccepted(const QStringList* classes, const QStringList& hierarchy)
{
    // A null pointer means no limit, while an empty list accepts nothing. A record passes when its
    // class or one of its bases is listed. A plain string has the single name NSString, so listing
    // NSObject does not admit it.
    if (!classes)
        return true;
    for (const QString& name : hierarchy) {
        if (classes->contains(name))
            return true;
    }
    return false;
}

QString describe(const QStringList* classes)
{
    return classes ? classes->join(QStringLiteral(", ")) : QString();
}

} // namespace

void KeyedUnarchiver::registerClass(const QString& className, Decoder decoder)
{
    // Replaces an earlier registration of the name. The empty make and readFields mark this as the
    // one-step kind, which decodeRegistered recognises by its decoder.
    m_classes.insert(className, {std::move(decoder), {}, {}});
}

void KeyedUnarchiver::registerClass(const QString& className, Maker make, FieldReader readFields)
{
    m_classes.insert(className, {{}, std::move(make), std::move(readFields)});
}

bool KeyedUnarchiver::loadData(const QByteArray& bytes, Error* error)
{
    Error readError;
    const QVariant archive = PropertyList::fromData(bytes, nullptr, &readError);
    // The property-list error travels along as the underlying cause.
    if (!archive.isValid())
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSCoderReadCorruptError,
                                    QStringLiteral("The archive couldn\u2019t be read because it isn\u2019t "
                                                   "in the correct format."),
                                    {}, readError));
    return loadPropertyList(archive, error);
}

bool KeyedUnarchiver::loadPropertyList(const QVariant& archive, Error* error)
{
    const QVariantMap map = archive.toMap();
    const QVariant version = map.value(QStringLiteral("$version"));
    // The stored types are checked as well as the values, because toList and toMap would quietly
    // turn a wrong type into an empty container.
    const bool wellFormed = archive.typeId() == QMetaType::QVariantMap
        && map.value(QStringLiteral("$archiver")) == QVariant(QStringLiteral("NSKeyedArchiver")) && version.typeId() == QMetaType::LongLong
        && version.toLongLong() == kKeyedArchiveVersion && map.value(QStringLiteral("$objects")).typeId() == QMetaType::QVariantList
        && map.value(QStringLiteral("$top")).typeId() == QMetaType::QVariantMap;
    if (!wellFormed)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSCoderReadCorruptError, QStringLiteral("The data isn\u2019t a keyed archive.")));
    // Nothing is changed before this point, so a refused archive leaves the one loaded earlier in
    // place. From here all reading state is reset, since cache keys and open records are indexes
    // into the old "$objects". Registered classes stay.
    m_objects = map.value(QStringLiteral("$objects")).toList();
    m_top = map.value(QStringLiteral("$top")).toMap();
    m_record = nullptr;
    m_decoded.clear();
    m_inProgress.clear();
    m_acceptsUnfinished = false;
    m_depth = 0;
    m_error.reset();
    m_loaded = true;
    return true;
}

QVariant KeyedUnarchiver::currentValue(const QString& key) const
{
    // A missing key gives an invalid value, which the decode methods turn into nil, false or 0
    // without an error.
    return (m_record ? *m_record : m_top).value(key);
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return (m_record ? *m_record : m_top).contains(key);
}

void KeyedUnarchiver::failWithError(const QString& reason)
{
    // The first reason is the most exact one: callers further out add their own more general
    // failure as the calls unwind.
    if (!m_error)
        m_error =
            Error::make(NSCocoaErrorDomain, NSCoderReadCorruptError, QStringLiteral("The archive couldn\u2019t be read: %1.").arg(reason));
}

QVariant KeyedUnarchiver::failed(const QString& reason)
{
    failWithError(reason);
    return {};
}

QVariant KeyedUnarchiver::decodeObject(const QString& key)
{
    return decodeObjectForKey(key, nullptr);
}

QVariant KeyedUnarchiver::decodeObjectOfClasses(const QString& key, const QStringList& classes)
{
    return decodeObjectForKey(key, &classes);
}

QVariant KeyedUnarchiver::decodeWeakObjectOfClasses(const QString& key, const QStringList& classes)
{
    // Holds while the elements of built-in containers are read too; decodeRecord turns it off for
    // the fields of a registered object. The outer setting is put back for nested calls.
    const bool outer = std::exchange(m_acceptsUnfinished, true);
    const QVariant value = decodeObjectForKey(key, &classes);
    m_acceptsUnfinished = outer;
    return value;
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString& key, const QStringList* classes)
{
    if (!m_loaded)
        return failed(QStringLiteral("no archive is loaded"));
    if (m_error)
        return {};
    const QVariant reference = currentValue(key);
    // A missing key and a null reference both give nil; containsValueForKey tells them apart.
    if (!reference.isValid())
        return {};
    if (!isUid(reference))
        return failed(QStringLiteral("the value for \"%1\" is no object").arg(key));
    return decodeReference(reference, classes);
}

bool KeyedUnarchiver::decodeBool(const QString& key)
{
    const QVariant value = currentValue(key);
    // After a failure the scalars answer their defaults, so a decoder can run to its end without
    // checking after each field.
    if (m_error || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::LongLong)
        return value.toLongLong() != 0;
    failWithError(QStringLiteral("the value for \"%1\" is no boolean").arg(key));
    return false;
}

qint64 KeyedUnarchiver::decodeInteger(const QString& key)
{
    const QVariant value = currentValue(key);
    if (m_error || !value.isValid())
        return 0;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool)
        return value.toLongLong();
    failWithError(QStringLiteral("the value for \"%1\" is no integer").arg(key));
    return 0;
}

qint32 KeyedUnarchiver::decodeInt32(const QString& key)
{
    const qint64 value = decodeInteger(key);
    // 2147483647 passes and 2147483648 fails, where a bare cast would wrap it to a negative
    // number. A failed decodeInteger answers 0, which passes here and leaves its own error
    // standing.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        failWithError(QStringLiteral("the value for \"%1\" does not fit 32 bits").arg(key));
        return 0;
    }
    return qint32(value);
}

double KeyedUnarchiver::decodeDouble(const QString& key)
{
    const QVariant value = currentValue(key);
    if (m_error || !value.isValid())
        return 0;
    // Whole numbers stored as integers are taken too.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
        return value.toDouble();
    failWithError(QStringLiteral("the value for \"%1\" is no number").arg(key));
    return 0;
}

QVariant KeyedUnarchiver::decodeRootObject(const QByteArray& bytes, const QStringList& classes, Error* error)
{
    if (!loadData(bytes, error))
        return {};
    // An empty list means no limit in this call. Passed on as it is, it would reject every object.
    const QVariant root = classes.isEmpty() ? decodeObject(KeyedArchiver::RootKey) : decodeObjectOfClasses(KeyedArchiver::RootKey, classes);
    // A nil root is a valid result, so only m_error can tell a failure from it.
    if (m_error) {
        setError(error, *m_error);
        return {};
    }
    return root;
}

bool KeyedUnarchiver::classRecord(const QVariant& reference, QStringList* hierarchy)
{
    if (!isUid(reference))
        return false;
    const quint64 index = reference.value<PropertyListUid>().value;
    // Index 0 is the null entry and cannot be a class. An entry of another type becomes an empty
    // map below and fails the name check.
    if (index == 0 || index >= quint64(m_objects.size()))
        return false;
    const QVariantMap record = m_objects.at(qsizetype(index)).toMap();
    const QVariant name = record.value(QStringLiteral("$classname"));
    if (name.typeId() != QMetaType::QString)
        return false;
    *hierarchy = QStringList{name.toString()};
    // The class's own name was put first, because decodeRecord takes the first entry as the class
    // to make. "$classes" normally repeats it, so names already present are skipped:
    // NSMutableArray with NSMutableArray, NSArray, NSObject gives just those three.
    for (const QVariant& base : record.value(QStringLiteral("$classes")).toList()) {
        if (base.typeId() != QMetaType::QString)
            return false;
        if (!hierarchy->contains(base.toString()))
            hierarchy->append(base.toString());
    }
    return true;
}

QVariant KeyedUnarchiver::decodeReference(const QVariant& reference, const QStringList* classes)
{
    if (m_error)
        return {};
    if (!isUid(reference))
        return failed(QStringLiteral("an object reference is missing"));
    const quint64 index = reference.value<PropertyListUid>().value;
    if (index == 0)
        return {};
    // Must come before the access below, since the index is read from the archive.
    if (index >= quint64(m_objects.size()))
        return failed(QStringLiteral("a reference points outside the archive"));
    const QVariant& entry = m_objects.at(qsizetype(index));
    if (entry.typeId() == QMetaType::QVariantMap) {
        // This copy has to live through the call: decodeRecord points m_record at it while the
        // fields are read.
        const QVariantMap record = entry.toMap();
        return decodeRecord(index, record, classes);
    }
    if (entry == QVariant(QStringLiteral("$null")))
        return {};
    const QString plainClass = plainClassName(entry);
    if (plainClass.isEmpty())
        return failed(QStringLiteral("an archived object has no readable form"));
    // Plain entries have no class record, so their name is derived from the stored type and
    // checked against the same limits.
    if (!isAccepted(classes, {plainClass}))
        return failed(QStringLiteral("found %1 where %2 was expected").arg(plainClass, describe(classes)));
    return entry;
}

QVariant KeyedUnarchiver::decodeRecord(quint64 index, const QVariantMap& record, const QStringList* classes)
{
    QStringList hierarchy;
    if (!classRecord(record.value(QStringLiteral("$class")), &hierarchy))
        return failed(QStringLiteral("an archived object has no class record"));
    const QString& className = hierarchy.first();
    const bool registered = m_classes.contains(className);
    // The archive only names a class; nothing is made unless that name is registered or built in.
    if (!registered && !kBuiltInClasses.contains(className))
        return failed(QStringLiteral("objects of the class \"%1\" are not accepted").arg(className));
    // Checked before the cache is asked. The key of a registered object leaves out the accepted
    // classes, so a cached object would otherwise slip past the limits of this call.
    if (!isAccepted(classes, hierarchy))
        return failed(QStringLiteral("found %1 where %2 was expected").arg(className, describe(classes)));
    // A registered object is read once, so shared references stay shared. A platform value
    // record is kept per accepted classes: a list read again under other limits is checked again,
    // and a list read weakly (which may hold unfinished objects) is read again when read strongly.
    const QString cacheKey = registered
        ? QString::number(index)
        : QString::number(index) + QLatin1Char('|') + (classes ? classes->join(QLatin1Char(',')) : QStringLiteral("*"))
            + (m_acceptsUnfinished ? QStringLiteral("|weak") : QString());
    // For entry 7 the key is "7" when registered; for a built-in record it is "7|NSArray,NSString"
    // under those limits, "7|*" without limits and "7|*|weak" when also read weakly.
    const auto cached = m_decoded.constFind(cacheKey);
    if (m_inProgress.contains(index)) {
        // Only a weak reference may answer an object whose fields are still being read: a
        // strong one would close a cycle of shared pointers that is never freed.
        if (cached != m_decoded.constEnd() && m_acceptsUnfinished)
            return *cached;
        return failed(QStringLiteral("an archived %1 contains itself").arg(className));
    }
    // A nil result is found here as well, so a decoder that answered nil is not run again.
    if (cached != m_decoded.constEnd())
        return *cached;
    // Comes after the cache, since a finished object needs no further recursion however deep the
    // reference to it is.
    if (m_depth >= kKeyedArchiveMaximumNesting)
        return failed(QStringLiteral("archived objects nest too deeply"));

    m_inProgress.insert(index);
    ++m_depth;
    const QVariantMap* outer = std::exchange(m_record, &record);
    // The fields of an object are read as its decoder asks; the elements of a list or map are
    // references of the call that reads the list.
    const bool acceptedUnfinished = std::exchange(m_acceptsUnfinished, registered ? false : m_acceptsUnfinished);
    const QVariant value = registered ? decodeRegistered(className, cacheKey) : decodeBuiltIn(className, classes);
    // Failures are returned as values with m_error set, so these lines run in that case too and
    // the outer record is current again.
    m_acceptsUnfinished = acceptedUnfinished;
    m_record = outer;
    --m_depth;
    m_inProgress.remove(index);
    // Keeps a partly read value out of the cache and out of the caller's hands.
    if (m_error)
        return {};
    m_decoded.insert(cacheKey, value);
    return value;
}

QVariant KeyedUnarchiver::decodeRegistered(const QString& className, const QString& cacheKey)
{
    const Registration& registration = *m_classes.constFind(className);
    // Builds the object in one step from its fields.
    if (registration.decode)
        return registration.decode(*this);
    const QVariant object = registration.make();
    if (!object.isValid())
        return failed(QStringLiteral("no %1 could be made").arg(className));
    // Known before its fields are read, so that references back to it find it.
    m_decoded.insert(cacheKey, object);
    // When a field has already failed, that first reason is kept and this general one is dropped.
    if (!registration.readFields(*this, object))
        return failed(QStringLiteral("the fields of an archived %1 are unusable").arg(className));
    return object;
}

QVariant KeyedUnarchiver::decodeElements(const QString& field, const QStringList* classes)
{
    const QVariant references = currentValue(field);
    // A missing field counts as an empty list; a field of another type is damage.
    if (references.isValid() && references.typeId() != QMetaType::QVariantList)
        return failed(QStringLiteral("\"%1\" is no list").arg(field));
    QVariantList elements;
    for (const QVariant& reference : references.toList()) {
        // Null references stay in the list as invalid values, so the positions of the other
        // elements do not shift.
        elements.append(decodeReference(reference, classes));
        if (m_error)
            return {};
    }
    return elements;
}

QVariant KeyedUnarchiver::decodeBuiltIn(const QString& className, const QStringList* classes)
{
    if (className == QLatin1String("NSArray") || className == QLatin1String("NSMutableArray"))
        return decodeElements(QStringLiteral("NS.objects"), classes);
    if (className == QLatin1String("NSSet") || className == QLatin1String("NSMutableSet")) {
        QVariantList members;
        for (const QVariant& member : decodeElements(QStringLiteral("NS.objects"), classes).toList()) {
            // Keeps the first of equal members in the order read: 3, 1, 3 becomes 3, 1.
            if (!members.contains(member))
                members.append(member);
        }
        // A failed decodeElements turns into an empty list above, so without this check the
        // failure would look like an empty set.
        return m_error ? QVariant() : QVariant(members);
    }
    if (className == QLatin1String("NSDictionary") || className == QLatin1String("NSMutableDictionary")) {
        const QVariantList keys = currentValue(QStringLiteral("NS.keys")).toList();
        const QVariantList objects = currentValue(QStringLiteral("NS.objects")).toList();
        // Keys and values are paired by position, so unequal lengths cannot be matched. A missing
        // field counts as an empty list.
        if (keys.size() != objects.size())
            return failed(QStringLiteral("a dictionary has %1 keys for %2 values").arg(keys.size()).arg(objects.size()));
        // The caller's classes limit the values; keys must be strings whatever those classes are.
        const QStringList keyClasses{QStringLiteral("NSString")};
        QVariantMap map;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QVariant key = decodeReference(keys[i], &keyClasses);
            const QVariant value = decodeReference(objects[i], classes);
            if (m_error)
                return {};
            // A null reference passes the class check as nil, so it has to be caught here. Of two
            // equal keys the later value stays.
            if (key.typeId() != QMetaType::QString)
                return failed(QStringLiteral("a dictionary key is no string"));
            map.insert(key.toString(), value);
        }
        return map;
    }
    if (className == QLatin1String("NSDate")) {
        const double seconds = decodeDouble(QStringLiteral("NS.time"));
        // The limit keeps the rounding below in range: 1e14 seconds are 1e17 milliseconds, well
        // within 64 bits. Infinities and not-a-number have no rounded value.
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e14)
            return failed(QStringLiteral("a date is out of range"));
        // 1.5 becomes 978307200000 + 1500 milliseconds. A failed decodeDouble answers 0, which
        // would read as the reference date, hence the error check.
        return m_error
            ? QVariant()
            : QVariant(QDateTime::fromMSecsSinceEpoch(kKeyedArchiveReferenceDateMSecs + qint64(std::llround(seconds * 1000)), Qt::UTC));
    }
    if (className == QLatin1String("NSDecimalNumber")) {
        const qint64 exponent = decodeInteger(QStringLiteral("NS.exponent"));
        const qint64 length = decodeInteger(QStringLiteral("NS.length"));
        const bool negative = decodeBool(QStringLiteral("NS.negative"));
        const QVariant mantissa = currentValue(QStringLiteral("NS.mantissa"));
        const bool littleEndianWords = decodeInteger(QStringLiteral("NS.mantissa.bo")) != 0;
        // One check covers all the reads above, as each answers a default after a failure.
        if (m_error)
            return {};
        // The length counts 16-bit words, so 8 of them fill the 16 bytes of the mantissa.
        if (exponent < -128 || exponent > 127 || length < 0 || length > 8
            || (mantissa.isValid() && (mantissa.typeId() != QMetaType::QByteArray || mantissa.toByteArray().size() > 16)))
            return failed(QStringLiteral("a decimal number is damaged"));
        // Without mantissa words the negative mark decides between not-a-number and zero, as the
        // archiver writes them. The exponent is not used.
        if (length == 0)
            return QVariant::fromValue(negative ? Decimal::notANumber() : Decimal());
        // Padding to 16 bytes makes the swaps and the two 64-bit reads below stay inside the
        // array, even when the field is short or missing.
        QByteArray bytes = mantissa.toByteArray().leftJustified(16, '\0');
        if (!littleEndianWords) {
            for (int word = 0; word < 8; ++word)
                std::swap(bytes[2 * word], bytes[2 * word + 1]);
        }
        // Clears what lies beyond the stated length, after the swap so that whole words are cut.
        // Length 1 with the bytes 0F 00 gives the mantissa 15, and exponent -1 makes that 1.5.
        bytes = bytes.left(int(length) * 2).leftJustified(16, '\0');
        // The high half lies in the last eight bytes and is passed first.
        return QVariant::fromValue(Decimal::fromParts(negative, qFromLittleEndian<quint64>(bytes.constData() + 8),
                                                      qFromLittleEndian<quint64>(bytes.constData()), int(exponent)));
    }
    if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString")) {
        const QVariant text = currentValue(QStringLiteral("NS.string"));
        // KeyedArchiver stores strings as plain entries; this branch reads archives that wrap them
        // in a record, with ready text preferred over UTF-8 bytes.
        if (text.typeId() == QMetaType::QString)
            return text;
        const QVariant bytes = currentValue(QStringLiteral("NS.bytes"));
        if (bytes.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(bytes.toByteArray());
        return failed(QStringLiteral("a string record holds no text"));
    }
    if (className == QLatin1String("NSData") || className == QLatin1String("NSMutableData")) {
        const QVariant bytes = currentValue(QStringLiteral("NS.data"));
        if (bytes.typeId() == QMetaType::QByteArray)
            return bytes;
        return failed(QStringLiteral("a data record holds no bytes"));
    }
    if (className == QLatin1String("NSURL")) {
        const QStringList urlClasses{QStringLiteral("NSURL")};
        const QStringList textClasses{QStringLiteral("NSString")};
        // The base is a record of its own, so it may have a base in turn, under the same cycle and
        // depth checks. Both fields must be present: an absent base has to be written as a null
        // reference.
        const QVariant base = decodeReference(currentValue(QStringLiteral("NS.base")), &urlClasses);
        const QVariant relative = decodeReference(currentValue(QStringLiteral("NS.relative")), &textClasses);
        if (m_error)
            return {};
        const QUrl url(relative.toString());
        // A relative "b" on a base with the path "/a/" gives "/a/b". Without a base the text is
        // taken as the whole URL.
        return base.isValid() ? QVariant(base.toUrl().resolved(url)) : QVariant(url);
    }
    if (className == QLatin1String("NSUUID")) {
        const QVariant bytes = currentValue(QStringLiteral("NS.uuidbytes"));
        // QUuid::fromRfc4122 answers a null UUID for any other length, which would hide the
        // damage.
        if (bytes.typeId() != QMetaType::QByteArray || bytes.toByteArray().size() != 16)
            return failed(QStringLiteral("a UUID record is damaged"));
        return QUuid::fromRfc4122(bytes.toByteArray());
    }
    // Reached when a name stands in kBuiltInClasses without a branch above.
    return failed(QStringLiteral("objects of the class \"%1\" are not accepted").arg(className));
}

} // namespace orv
