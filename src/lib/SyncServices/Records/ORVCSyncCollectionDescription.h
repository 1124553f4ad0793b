#pragma once
// A field holding an array, a set or a dictionary. Its item descriptions say what each element
// ("element") and each dictionary key ("key") is; its merge policy and merge key path steer the
// three-way merge.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncPropertyDescription.h"

#include <QHash>
#include <QStringList>
#include <mutex>

#include <optional>

enum ORVCSyncCollectionType : qint32 {
    ORVCSyncCollectionTypeUnknown = 0,
    ORVCSyncCollectionTypeArray = 1,
    ORVCSyncCollectionTypeSet = 2,
    ORVCSyncCollectionTypeDictionary = 3,
};

enum ORVCSyncCollectionMergePolicy : qint32 {
    // The whole collection is one value.
    ORVCSyncCollectionMergePolicyAtomic = 0,
    // The set of element keys is taken whole from one side; elements of equal keys are merged.
    ORVCSyncCollectionMergePolicyAtomicMergeElements = 1,
    // Elements are added, removed and merged one by one from both sides.
    ORVCSyncCollectionMergePolicyMergeElements = 2,
};

inline const QString ORVCSyncCollectionDescriptionElementDescriptionName = QStringLiteral("element");
inline const QString ORVCSyncCollectionDescriptionKeyDescriptionName = QStringLiteral("key");

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncCollectionDescription : public ORVCSyncPropertyDescription {
public:
    using ItemDescriptions = QHash<QString, ORVCSyncPropertyDescriptionRef>;

    ORVCSyncCollectionDescription(const QString& name, qint32 type, const ItemDescriptions& contentDescriptions, qint32 mergePolicy,
                                  const std::optional<QString>& mergeKeyPath, bool inferred);
    ORVCSyncCollectionDescription(const QString& name, qint32 type, const ItemDescriptions& contentDescriptions, bool inferred);
    // Type 0, inferred, no item descriptions, keeping the type name read.
    static std::shared_ptr<ORVCSyncCollectionDescription> makeWithUnknownCollectionTypeName(const QString& name, const QString& typeName);

    Kind kind() const override { return Kind::Collection; }
    qint32 type() const { return m_type; }
    qint32 mergePolicy() const { return m_mergePolicy; }
    const std::optional<QString>& mergeKeyPath() const { return m_mergeKeyPath; }
    const QString& unknownTypeName() const { return m_unknownTypeName; }
    // The name for the type; the kept name for type 0; null outside the list.
    QString collectionTypeName() const;

    ItemDescriptions propertyDescriptions() const;
    ORVCSyncPropertyDescriptionRef propertyDescriptionForItemName(const QString& itemName) const;
    // Adds or replaces an item description; only while reading XML into an inferred collection.
    void setInferedCollectionPropertyDescription(const ORVCSyncPropertyDescriptionRef& description, const QString& itemName) const;

    // An element's merge key: the value at the key path, or the element itself without one.
    QVariant mergeKeyForElement(const QVariant& element) const;
    // The first element, in enumeration order, whose merge key equals the key; none otherwise.
    QVariant elementWithMergeKeyValue(const QVariant& key, const QVariant& collection) const;

    [[nodiscard]] bool writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const override;

    static const QStringList& collectionTypeNames();
    static qint32 collectionTypeForCollectionTypeName(const QString& name);

private:
    qint32 m_type = ORVCSyncCollectionTypeUnknown;
    qint32 m_mergePolicy = ORVCSyncCollectionMergePolicyAtomic;
    std::optional<QString> m_mergeKeyPath;
    QString m_unknownTypeName;
    mutable std::mutex m_itemLock;
    mutable ItemDescriptions m_propertyDescriptions;
};

// The elements of an array, a set, or the values of a dictionary, in enumeration order.
ORV_SYNC_SERVICES_TESTS_EXPORT QVariantList orvcSyncCollectionElements(const QVariant& collection);
