#pragma once
// The data store's class operations for documents of the version-5 model: which version a store
// is (by the model version identifiers of its metadata, "5.5" tested first), the source model it
// is read with (the version's data model merged with the bank-services index model), and the
// mapping models of its passes in order. Resources are read from a bundle folder: the library's
// own resources unless a caller names another folder (tests do).
//
// Only the version-5.5 models are shipped. A 5.0 store is recognised and its nine mapping-model
// names listed, but its data model is not there, so it has no source model and no migration
// starts; a missing mapping model is skipped, the others keep their order.

#include "Accounting/ORVAccountingExport.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/migration/MappingModel.h"

#include <QStringList>
#include <QVariantMap>

inline const QString ORVCAccountingMacMigrationBundlePath = QStringLiteral(":/ORVAccounting/Reports/Migration/Resources");

// "5.5", "5.0" or empty for a store that is not of the version-5 model.
ORV_ACCOUNTING_TESTS_EXPORT QString orvcMacMigrationVersionForPersistentStoreMetadata(const QVariantMap& metadata);
// The merged source model; null for another store or a missing or unreadable resource.
ORV_ACCOUNTING_EXPORT orv::ManagedObjectModelRef
sourceMigrationManagedObjectModelForPersistentStoreMetadata(const QVariantMap& metadata,
                                                            const QString& bundlePath = ORVCAccountingMacMigrationBundlePath);
// The mapping-model resource names in the order of their passes; empty for another store.
ORV_ACCOUNTING_TESTS_EXPORT QStringList orderedMappingModelFilenamesForStoreMetadata(const QVariantMap& metadata);
// The mapping models that load, in order (the source model is not used).
ORV_ACCOUNTING_EXPORT QList<orv::MappingModelRef>
mappingModelsForStoreMetadata(const QVariantMap& metadata, const orv::ManagedObjectModelRef& sourceModel,
                              const QString& bundlePath = ORVCAccountingMacMigrationBundlePath);

// Registers the version-5.5 entity policies and the version policies of this folder (done when
// the library loads; calling again changes nothing).
void orvcRegisterTallora55MigrationPolicies();
