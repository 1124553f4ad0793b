/*
 * Describes fields that hold a collection and writes their values as XML. The type and merge
 * policy are fixed at construction. The item descriptions can still be filled in through a const
 * object, so they are reached only under m_itemLock. Writing looks up the "element" and "key"
 * descriptions and lets them write each item, which may itself be a collection. Merge keys pair up
 * elements of different collections, and all enumeration goes through orvcSyncCollectionElements
 * except when a dictionary is written, since its keys are needed too.
 */
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncDetachedCopy.h"

#include "SyncServices/Records/ORVCSyncSoftCheck.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include "Foundation/XML/ORVFXMLWriter.h"

ORVCSyncCollectionDescription::ORVCSyncCollectionDescription(const QString& name, qint32 type, const ItemDescriptions& contentDescriptions,
                                                             qint32 mergePolicy, const std::optional<QString>& mergeKeyPath, bool inferred)
    : ORVCSyncPropertyDescription(name, inferred), m_type(type), m_mergePolicy(mergePolicy), m_mergeKeyPath(mergeKeyPath),
      m_propertyDescriptions(contentDescriptions)
{
    // Each check is an implication: AtomicMergeElements needs a key path, and Atomic must come
    // without one. MergeElements passes both either way; without a key path its elements are their
    // own keys.
    if (!(mergePolicy != ORVCSyncCollectionMergePolicyAtomicMergeElements || mergeKeyPath))
        orvcSyncSoftCheckFailed("mergePolicy != ORVCSyncCollectionMergePolicyAtomicMergeElements || mergeKeyPath != nil",
                                QStringLiteral("Merge Policy ORVCSyncCollectionMergePolicyAtomicMergeElements requires a mergeKeyPath"));
    if (!(mergePolicy != ORVCSyncCollectionMergePolicyAtomic || !mergeKeyPath))
        orvcSyncSoftCheckFailed("mergePolicy != ORVCSyncCollectionMergePolicyAtomic || mergeKeyPath == nil",
                                QStringLiteral("Merge Policy ORVCSyncCollectionMergePolicyAtomic should not have a mergeKeyPath"));
}

// Delegates with Atomic and no key path, a pair that satisfies both checks above.
ORVCSyncCollectionDescription::ORVCSyncCollectionDescription(const QString& name, qint32 type, const ItemDescriptions& contentDescriptions,
                                                             bool inferred)
    : ORVCSyncCollectionDescription(name, type, contentDescriptions, ORVCSyncCollectionMergePolicyAtomic, std::nullopt, inferred)
{
}

std::shared_ptr<ORVCSyncCollectionDescription> ORVCSyncCollectionDescription::makeWithUnknownCollectionTypeName(const QString& name,
                                                                                                                const QString& typeName)
{
    // Built as inferred with no item descriptions, so the reader can add them as it meets the
    // items. The type name is set before the pointer is handed out, so no other thread sees the
    // description without it.
    auto description = std::make_shared<ORVCSyncCollectionDescription>(name, ORVCSyncCollectionTypeUnknown, ItemDescriptions{}, true);
    description->m_unknownTypeName = typeName;
    return description;
}

const QStringList& ORVCSyncCollectionDescription::collectionTypeNames()
{
    // The order is tied to ORVCSyncCollectionType: a name's position plus one is its enum value.
    // Reordering the list or inserting into it would change what existing type numbers mean.
    static const QStringList names{QStringLiteral("array"), QStringLiteral("set"), QStringLiteral("dictionary")};
    return names;
}

qint32 ORVCSyncCollectionDescription::collectionTypeForCollectionTypeName(const QString& name)
{
    // indexOf answers -1 for a name outside the list, which becomes 0, the unknown type. For
    // example "set" is at position 1 and gives 2. The match is case-sensitive.
    return static_cast<qint32>(collectionTypeNames().indexOf(name) + 1);
}

QString ORVCSyncCollectionDescription::collectionTypeName() const
{
    if (m_type == ORVCSyncCollectionTypeUnknown)
        return m_unknownTypeName;
    // Keeps at() in range, since the type is a plain qint32 that callers may set to anything: 3
    // reads position 2, "dictionary", while 4 answers a null string.
    if (m_type < 1 || m_type > collectionTypeNames().size())
        return {};
    return collectionTypeNames().at(m_type - 1);
}

ORVCSyncCollectionDescription::ItemDescriptions ORVCSyncCollectionDescription::propertyDescriptions() const
{
    std::lock_guard locker(m_itemLock);
    return orvcSyncDetachedCopy(m_propertyDescriptions);
}

ORVCSyncPropertyDescriptionRef ORVCSyncCollectionDescription::propertyDescriptionForItemName(const QString& itemName) const
{
    // The lock is released on return and the caller keeps its own reference. writeValue can
    // therefore write nested items without holding this non-recursive mutex.
    std::lock_guard locker(m_itemLock);
    return m_propertyDescriptions.value(itemName);
}

void ORVCSyncCollectionDescription::setInferedCollectionPropertyDescription(const ORVCSyncPropertyDescriptionRef& description,
                                                                            const QString& itemName) const
{
    std::lock_guard locker(m_itemLock);
    m_propertyDescriptions.insert(itemName, description);
}

QVariant ORVCSyncCollectionDescription::mergeKeyForElement(const QVariant& element) const
{
    if (!m_mergeKeyPath)
        return element;
    return ORVCSyncValue::valueForKeyPath(element, *m_mergeKeyPath);
}

QVariant ORVCSyncCollectionDescription::elementWithMergeKeyValue(const QVariant& key, const QVariant& collection) const
{
    // A linear scan that computes a merge key per element, so looking up every element of a large
    // collection this way is quadratic. In a dictionary the values are searched, not its keys.
    for (const QVariant& element : orvcSyncCollectionElements(collection)) {
        if (orvcIsEqualForSyncMerge(mergeKeyForElement(element), key))
            return element;
    }
    return {};
}

bool ORVCSyncCollectionDescription::writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const
{
    // Attributes have to be written before any child element, so type, name and the null marker
    // come first.
    if (!writer.writeStartElementName(QStringLiteral("collection"), error)
        || !writer.writeAttribue(QStringLiteral("type"), orvcSyncWritableText(collectionTypeName()), error)
        || !writer.writeAttribue(QStringLiteral("name"), orvcSyncWritableText(name()), error))
        return false;
    // An absent value and an explicit null are written alike, as an element marked null without
    // items. An empty collection has no such marker, which keeps the two apart.
    if (!value.isValid() || ORVCSyncValue::isNull(value)) {
        if (!writer.writeAttribue(QStringLiteral("null"), QStringLiteral("null"), error))
            return false;
        return writer.writeEndElementForced(false, error);
    }
    const ORVCSyncPropertyDescriptionRef element = propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
    if (ORVCSyncValue::isDictionary(value)) {
        const ORVCSyncPropertyDescriptionRef key = propertyDescriptionForItemName(ORVCSyncCollectionDescriptionKeyDescriptionName);
        const QList<ORVCSyncDictionary::Entry> entries = value.value<ORVCSyncDictionary>().entries();
        // Item descriptions are required only when there are items to write, so an empty
        // dictionary succeeds without them. This check also guards the dereferences in the loop.
        if (!entries.isEmpty() && (!key || !element))
            return false;
        for (const ORVCSyncDictionary::Entry& entry : entries) {
            // Keys and values alternate as siblings: two entries give key, value, key, value. A
            // reader has to pair them by position.
            if (!key->writeValue(entry.first, writer, error) || !element->writeValue(entry.second, writer, error))
                return false;
        }
    } else if (ORVCSyncValue::isArray(value) || ORVCSyncValue::isSet(value)) {
        const QVariantList elements = orvcSyncCollectionElements(value);
        if (!elements.isEmpty() && !element)
            return false;
        for (const QVariant& item : elements) {
            if (!element->writeValue(item, writer, error))
                return false;
        }
    } else if (m_type != ORVCSyncCollectionTypeUnknown) {
        return false; // not a collection: the document would not read back
    }
    return writer.writeEndElementForced(false, error);
}

QVariantList orvcSyncCollectionElements(const QVariant& collection)
{
    if (ORVCSyncValue::isArray(collection))
        return collection.toList();
    if (ORVCSyncValue::isSet(collection))
        return collection.value<ORVCSyncSet>().members();
    if (ORVCSyncValue::isDictionary(collection)) {
        QVariantList values;
        // Held in a local so that the dictionary lives through the whole loop, even if entries()
        // refers into it.
        const ORVCSyncDictionary dictionary = collection.value<ORVCSyncDictionary>();
        for (const ORVCSyncDictionary::Entry& entry : dictionary.entries())
            values.append(entry.second);
        return values;
    }
    // Anything else, an invalid QVariant included, counts as having no elements, so callers need
    // no check of their own.
    return {};
}
