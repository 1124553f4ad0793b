#pragma once
// The synonym database of category descriptors, kept with the document's data store: a
// descriptor is a lower-case word or phrase naming a category ("fuel"); a group lists descriptors
// that mean the same thing, its key first ("gas" → gas, fuel, petrol). The application hands the
// database over when it opens the document.

#include "Accounting/ORVAccountingExport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ORVCAccountingDataStore;

// The key the lookup is attached to the data store under.
inline const QString kCategoryDescriptorDatabaseKey = QStringLiteral("kCategoryDescriptorDatabaseKey");

// Builds the lookup: every descriptor of a group maps to its group with itself moved to the front.
// A descriptor in several groups takes the group of the last key in sorted order. A group that
// is empty or does not start with its key is logged and entered all the same.
ORV_ACCOUNTING_EXPORT void setCategoryDescriptorDatabase(ORVCAccountingDataStore& dataStore, const QVariantMap& database);
// The descriptor's group, itself first; just the descriptor when it has none (or no database was set).
ORV_ACCOUNTING_TESTS_EXPORT QStringList matchStringsForCategoryDescriptor(const ORVCAccountingDataStore& dataStore,
                                                                          const QString& descriptor);
