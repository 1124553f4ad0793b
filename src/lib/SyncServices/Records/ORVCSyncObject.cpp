/*
 * Stores an object's fields as a map from name to value and copies, compares, validates, writes
 * and archives that map. The class object behind m_syncClass supplies the factory, property
 * descriptions and typed accessors. Unset values are stored as a null marker by setDataValue, and
 * dataValueForKey turns the marker back into an invalid variant. Archiving first rewrites the
 * values recursively into forms the keyed archiver takes; unarchiving registers a decoder for each
 * class, which makes an object and fills it through decodeFromCoder.
 */
#include "SyncServices/Records/ORVCSyncObject.h"

#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncRecord.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include "platform/Date.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

#include <algorithm>

namespace {
// The null marker in an archive: the platform's null object.
class SyncObjectArchivedNull : public orv::KeyedCoding {
public:
    // Must match the name registered in registerArchiveClasses, whose decoder turns it back into
    // the null marker. The class name says it all, so nothing is encoded.
    QString archivedClassName() const override { return QStringLiteral("NSNull"); }
    void encodeWithCoder(orv::KeyedArchiver&) const override {}
};

// A stored value in the form the keyed archiver writes.
QVariant syncObjectArchivableValue(const QVariant& value)
{
    if (ORVCSyncValue::isNull(value))
        return QVariant::fromValue(orv::CodingRef(std::make_shared<SyncObjectArchivedNull>()));
    if (const ORVCSyncObjectRef object = ORVCSyncValue::object(value))
        return QVariant::fromValue(orv::CodingRef(object));
    // The archiver takes shared coding objects while the variant holds the reference by value, so
    // a shared copy is made.
    if (value.metaType() == QMetaType::fromType<ORVCSyncEntityReference>())
        return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCSyncEntityReference>(value.value<ORVCSyncEntityReference>())));
    if (ORVCSyncValue::isArray(value)) {
        QVariantList elements;
        for (const QVariant& element : value.toList())
            elements.append(syncObjectArchivableValue(element));
        return elements;
    }
    if (ORVCSyncValue::isSet(value)) {
        orv::KeyedArchiveSet set;
        // Held in a named variable so the members outlive the loop header even if members()
        // returns a reference; the dictionary below is handled the same way.
        const ORVCSyncSet members = value.value<ORVCSyncSet>();
        for (const QVariant& member : members.members())
            set.members.append(syncObjectArchivableValue(member));
        return QVariant::fromValue(set);
    }
    if (ORVCSyncValue::isDictionary(value)) {
        QVariantMap map;
        const ORVCSyncDictionary dictionary = value.value<ORVCSyncDictionary>();
        for (const ORVCSyncDictionary::Entry& entry : dictionary.entries())
            map.insert(entry.first.toString(), syncObjectArchivableValue(entry.second));
        return map;
    }
    return value;
}

// A value read back from an archive, in the stored form its description expects.
QVariant syncObjectUnarchivedValue(const QVariant& value, const ORVCSyncPropertyDescriptionRef& description)
{
    // Archived dates come back as QDateTime, but date fields accept only orv::Date. This runs
    // before the collection test, so dates inside collections are converted too.
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return QVariant::fromValue(orv::Date::fromQDateTime(value.toDateTime()));
    if (!description || description->kind() != ORVCSyncPropertyDescription::Kind::Collection)
        return value;
    const auto* collection = static_cast<const ORVCSyncCollectionDescription*>(description.get());
    // The element description drives the recursion, so a collection within a collection is rebuilt
    // by its own type. Where it is null, items get only the date conversion.
    const ORVCSyncPropertyDescriptionRef element =
        collection->propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
    if (collection->type() == ORVCSyncCollectionTypeDictionary && value.metaType() == QMetaType::fromType<QVariantMap>()) {
        ORVCSyncDictionary dictionary;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            dictionary.insert(it.key(), syncObjectUnarchivedValue(it.value(), element));
        return QVariant::fromValue(dictionary);
    }
    if (!ORVCSyncValue::isArray(value))
        return value;
    QVariantList elements;
    for (const QVariant& item : value.toList())
        elements.append(syncObjectUnarchivedValue(item, element));
    // A list alone does not tell whether a set or an array was meant; the type in the description
    // decides.
    if (collection->type() == ORVCSyncCollectionTypeSet)
        return QVariant::fromValue(ORVCSyncSet(elements));
    return elements;
}

// Finds the objects held in a value, through nested collections, and validates each one's whole
// tree. Values that contain no object pass, and the first failure ends the walk with its error. It
// and validateObjectTreeForSync call each other.
bool validateSyncValueTree(const QVariant& value, orv::Error* error)
{
    if (const ORVCSyncObjectRef object = ORVCSyncValue::object(value))
        return object->validateObjectTreeForSync(error);
    if (ORVCSyncValue::isArray(value) || ORVCSyncValue::isSet(value) || ORVCSyncValue::isDictionary(value)) {
        for (const QVariant& element : orvcSyncCollectionElements(value)) {
            if (!validateSyncValueTree(element, error))
                return false;
        }
    }
    return true;
}
} // namespace

// Keeps only the address of the class object, which must therefore outlive the instance.
ORVCSyncObject::ORVCSyncObject(const ORVCSyncClass& syncClass) : m_syncClass(&syncClass) {}

const ORVCSyncClass& ORVCSyncObject::staticSyncClass()
{
    // One instance for the process, which matters because isEqualToSyncObject compares classes by
    // address.
    static const ORVCSyncClass syncClass(
        {.className = QStringLiteral("ORVCSyncObject"),
         .superclass = nullptr,
         .kind = ORVCSyncClass::Kind::Object,
         .typeName = {},
         .factory = [](const ORVCSyncClass& made, const QString&) -> ORVCSyncObjectRef { return std::make_shared<ORVCSyncObject>(made); },
         .fields = {},
         .mergeHooks = {},
         .subRecordClasses = nullptr});
    return syncClass;
}

ORVCSyncObjectRef ORVCSyncObject::copyEmptyObjectForMerge() const
{
    // Carries over the identity but no field data. The factory may give null, which copy and
    // syncObjectByPruningUndefinedFields check for.
    return m_syncClass->makeObject(identityForCopy());
}

ORVCSyncObjectRef ORVCSyncObject::copy() const
{
    ORVCSyncObjectRef copied = copyEmptyObjectForMerge();
    if (!copied)
        return nullptr;
    // Fills the map directly rather than through setters, so stored values are copied without
    // another conversion.
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it)
        copied->m_data.insert(it.key(), ORVCSyncValue::copy(it.value()));
    return copied;
}

QStringList ORVCSyncObject::orderProperties(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return orvfCaseInsensitiveSortCompare(a, b) < 0; });
    return names;
}

QList<ORVCSyncPropertyDescriptionRef> ORVCSyncObject::allPropertyDescriptions() const
{
    return m_syncClass->allPropertyDescriptions();
}

QStringList ORVCSyncObject::usedPropertyNames() const
{
    // Sorting gives writeFields and description an order that does not depend on how the map
    // stores its keys.
    return orderProperties(m_data.keys());
}

QString ORVCSyncObject::description() const
{
    QStringList fields;
    for (const QString& name : usedPropertyNames()) {
        const QVariant& value = m_data.value(name);
        QString text;
        if (ORVCSyncValue::isNull(value))
            text = QStringLiteral("<null>");
        else if (const ORVCSyncObjectRef object = ORVCSyncValue::object(value))
            text = object->description();
        else if (value.metaType() == QMetaType::fromType<ORVCSyncEntityReference>())
            text = value.value<ORVCSyncEntityReference>().description();
        else
            text = value.toString();
        fields.append(QStringLiteral("%1 = %2").arg(name, text));
    }
    return QStringLiteral("<%1: %2, data: {%3}>")
        .arg(m_syncClass->className(), QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(this), 0, 16),
             fields.join(QStringLiteral("; ")));
}

bool ORVCSyncObject::isEqualToSyncObject(const ORVCSyncObject* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // With equal sizes, finding every key of one map in the other proves the key sets equal, so
    // one pass is enough. A stored null counts as an entry: an object with a null field differs
    // from one that lacks the field.
    if (other->m_syncClass != m_syncClass || other->m_data.size() != m_data.size())
        return false;
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it) {
        const auto found = other->m_data.constFind(it.key());
        if (found == other->m_data.constEnd() || !orvcIsEqualForSyncMerge(it.value(), found.value()))
            return false;
    }
    return true;
}

size_t ORVCSyncObject::hash() const
{
    // Only field names are hashed, and summing makes their order irrelevant. Equal objects have
    // the same names and so the same hash, while values are left out because
    // orvcIsEqualForSyncMerge decides their equality and a hash would have to agree with it.
    size_t combined = static_cast<size_t>(m_data.size());
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it)
        combined += qHash(it.key());
    return combined;
}

bool ORVCSyncObject::validateSelfForSync(orv::Error*)
{
    return true;
}

bool ORVCSyncObject::validateObjectTreeForSync(orv::Error* error)
{
    // The object checks itself before its children, so its own error is reported first. Recursion
    // follows the stored objects, so the data must not contain a cycle.
    if (!validateSelfForSync(error))
        return false;
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it) {
        if (!validateSyncValueTree(it.value(), error))
            return false;
    }
    return true;
}

QVariant ORVCSyncObject::dataValueForKey(const QString& name) const
{
    const auto found = m_data.constFind(name);
    // A field never set and one set to null look the same to the caller; usedPropertyNames still
    // tells them apart.
    if (found == m_data.constEnd() || ORVCSyncValue::isNull(found.value()))
        return {};
    return found.value();
}

void ORVCSyncObject::setDataValue(const QVariant& value, const QString& name)
{
    // An invalid variant is stored as the null marker instead of removing the entry, so the field
    // stays among the used names and is written out as an explicit null.
    m_data.insert(name, value.isValid() ? value : ORVCSyncValue::null());
}

bool ORVCSyncObject::valueForDescribedKey(const QString& name, QVariant* value) const
{
    // The return value says whether the class describes the name, not whether a value is set: a
    // described but unset field gives true and an invalid variant.
    if (!descriptionForProperty(name))
        return false;
    if (value)
        *value = dataValueForKey(name);
    return true;
}

bool ORVCSyncObject::setValueForDescribedKey(const QVariant& value, const QString& name)
{
    if (!descriptionForProperty(name))
        return false;
    setDataValue(value, name);
    return true;
}

ORVCSyncObjectRef ORVCSyncObject::syncObjectByPruningUndefinedFields() const
{
    ORVCSyncObjectRef pruned = copyEmptyObjectForMerge();
    if (!pruned)
        return nullptr;
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it) {
        const ORVCSyncPropertyDescriptionRef description = descriptionForProperty(it.key());
        // Keeps only fields the class really declares; inferred descriptions, such as those for
        // unknown field types, are dropped with their values.
        if (!description || description->inferred())
            continue;
        // An object held directly in a field is pruned in turn; other values, collections
        // included, are copied whole.
        if (const ORVCSyncObjectRef nested = ORVCSyncValue::object(it.value()))
            pruned->m_data.insert(it.key(), ORVCSyncValue::fromObject(nested->syncObjectByPruningUndefinedFields()));
        else
            pruned->m_data.insert(it.key(), ORVCSyncValue::copy(it.value()));
    }
    return pruned;
}

QVariant ORVCSyncObject::fieldValue(const QString& name) const
{
    const ORVCSyncGetterBody getter = m_syncClass->getterForProperty(name);
    // Reads through the class's accessor, so the result is converted: an enumeration field can
    // answer with its number where dataValueForKey gives the stored name. A property without a
    // getter gives an invalid variant.
    return getter ? getter(*this) : QVariant();
}

void ORVCSyncObject::setFieldValue(const QString& name, const QVariant& value)
{
    // A property without a setter is left alone and the call has no effect.
    if (const ORVCSyncSetterBody setter = m_syncClass->setterForProperty(name))
        setter(*this, value);
}

bool ORVCSyncObject::writeFields(ORVFXMLWriter& writer, orv::Error* error) const
{
    for (const QString& name : usedPropertyNames()) {
        const ORVCSyncPropertyDescriptionRef description = descriptionForProperty(name);
        // Every used name needs a description, since that is what knows the element to write. The
        // stored value is passed on with its null marker, and writing stops at the first failure,
        // leaving earlier fields already in the writer.
        if (!description || !description->writeValue(m_data.value(name), writer, error))
            return false;
    }
    return true;
}

QStringList ORVCSyncObject::archivedClassHierarchy() const
{
    QStringList names;
    // Runs from the object's own class up to the root: a plain ORVCSyncObject gives
    // "ORVCSyncObject", "NSObject".
    for (const ORVCSyncClass* current = m_syncClass; current; current = current->superclass())
        names.append(current->className());
    names.append(QStringLiteral("NSObject"));
    return names;
}

void ORVCSyncObject::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    QVariantMap archived;
    for (auto it = m_data.constBegin(); it != m_data.constEnd(); ++it)
        archived.insert(it.key(), syncObjectArchivableValue(it.value()));
    coder.encodeObject(archived, QStringLiteral("data"));
}

bool ORVCSyncObject::decodeFromCoder(orv::KeyedUnarchiver& coder)
{
    // Earlier data is dropped first, so a failed decode leaves the object empty rather than half
    // old.
    m_data.clear();
    // An archive without the key is accepted as an object with no fields; a key holding anything
    // but a map is a failure.
    if (!coder.containsValueForKey(QStringLiteral("data")))
        return true;
    const QVariant archived = coder.decodeObject(QStringLiteral("data"));
    if (coder.hasFailed() || archived.metaType() != QMetaType::fromType<QVariantMap>())
        return false;
    const QVariantMap map = archived.toMap();
    // The description found by name decides how collections are rebuilt; a name without one still
    // keeps its value.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        m_data.insert(it.key(), syncObjectUnarchivedValue(it.value(), descriptionForProperty(it.key())));
    return true;
}

void ORVCSyncObject::registerArchiveClasses(orv::KeyedUnarchiver& unarchiver)
{
    auto decoderFor = [](const ORVCSyncClass* syncClass) {
        // The decoder captures the class pointer, so the class object has to live as long as the
        // unarchiver may call it.
        return [syncClass](orv::KeyedUnarchiver& coder) -> QVariant {
            QString uniqueID;
            // An entity's identity is handed to the factory, so it must be read before the object
            // exists. Other classes pass a null string.
            if (syncClass->isSubclassOf(ORVCSyncEntity::staticSyncClass()))
                uniqueID = coder.decodeObjectOfClasses(QStringLiteral("uniqueID"), {QStringLiteral("NSString")}).toString();
            const ORVCSyncObjectRef object = syncClass->makeObject(uniqueID);
            if (!object || !object->decodeFromCoder(coder))
                return {};
            return ORVCSyncValue::fromObject(object);
        };
    };
    QList<const ORVCSyncClass*> classes{&ORVCSyncObject::staticSyncClass(), &ORVCSyncEntity::staticSyncClass(),
                                        &ORVCSyncRecord::staticSyncClass()};
    // Takes the classes in the type maps at this moment; a type added later is not known to an
    // unarchiver that is already set up.
    classes.append(ORVCSyncEntity::typeNameClassMap().values());
    classes.append(ORVCSyncRecord::typeNameClassMap().values());
    for (const ORVCSyncClass* syncClass : classes)
        unarchiver.registerClass(syncClass->className(), decoderFor(syncClass));
    unarchiver.registerClass(QStringLiteral("ORVCSyncEntityReference"), &ORVCSyncEntityReference::decode);
    unarchiver.registerClass(QStringLiteral("NSNull"), [](orv::KeyedUnarchiver&) { return ORVCSyncValue::null(); });
}

QByteArray ORVCSyncObject::archiveSyncValue(const QVariant& value, orv::Error* error)
{
    // The root value goes through the same conversion as nested ones, so a bare collection,
    // reference or null can be archived as well as an object.
    return orv::KeyedArchiver::archivedData(syncObjectArchivableValue(value), orv::PropertyListFormat::Binary, error);
}

QVariant ORVCSyncObject::unarchiveSyncObject(const QByteArray& archive, orv::Error* error)
{
    // A new unarchiver for each call picks up the record and entity types known at that time.
    orv::KeyedUnarchiver unarchiver;
    registerArchiveClasses(unarchiver);
    return unarchiver.decodeRootObject(archive, {}, error);
}
