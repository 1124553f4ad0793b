#pragma once
// The data-store extension of the core model ("ORVCAccountingCoreModel", version 7, store file
// "core.sql"): accounts, categories, currencies, transactions, line items and the other core
// entities. Every document holds it first. It adds no context extension; its post-migration
// fix-ups come with the model's migrations.

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "platform/store/StoreConstants.h"

inline const QString ORVCAccountingCoreExtensionId = QStringLiteral("ORVCAccountingCoreExtensionId");
inline constexpr qint64 ORVCAccountingCoreExtensionVersion = 7;

class ORVCAccountingCoreExtension : public ORVCAccountingDataStoreExtension {
public:
    ORVCAccountingCoreExtension() : ORVCAccountingDataStoreExtension(ORVCAccountingCoreExtensionId) {}

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingCoreExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingCoreModel"); }
    QString storeFileName() const override { return QStringLiteral("core.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return QStringLiteral("core"); }
    // The library's Qt resources.
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Core/Model"); }
    // Every core entity is on the list of entity classes.
    bool listsEveryEntityClass() const override { return true; }
};
