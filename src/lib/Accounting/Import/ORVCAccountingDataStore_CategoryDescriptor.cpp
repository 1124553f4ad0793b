/*
 * Stores synonym groups as a flat map from each descriptor to its whole group, so a search needs a
 * single exact, case-sensitive lookup. The map is attached to the data store as one value, and
 * setting a database replaces the previous one.
 */
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

void setCategoryDescriptorDatabase(ORVCAccountingDataStore& dataStore, const QVariantMap& database)
{
    // A QVariantMap's keys come in sorted order, so the group that wins a shared descriptor is
    // the same on every run.
    QVariantMap lookup;
    for (auto group = database.cbegin(); group != database.cend(); ++group) {
        const QString& key = group.key();
        const QStringList descriptors = group.value().toStringList();
        ORVFSoftAssert(!descriptors.isEmpty() && descriptors.first() == key, "Unexpected category descriptors for \"%1\"", key);
        for (qsizetype i = 0; i < descriptors.size(); ++i) {
            // For gas, fuel, petrol and i = 2 this gives petrol, gas, fuel; the others keep their
            // order.
            QStringList reordered = descriptors;
            reordered.move(i, 0);
            lookup.insert(descriptors[i], reordered);
        }
    }
    dataStore.setAttachedValue(kCategoryDescriptorDatabaseKey, lookup);
}

QStringList matchStringsForCategoryDescriptor(const ORVCAccountingDataStore& dataStore, const QString& descriptor)
{
    // With no database attached the map is empty, and the lookup gives an invalid value.
    const QVariant group = dataStore.attachedValue(kCategoryDescriptorDatabaseKey).toMap().value(descriptor);
    return group.isValid() ? group.toStringList() : QStringList{descriptor};
}
