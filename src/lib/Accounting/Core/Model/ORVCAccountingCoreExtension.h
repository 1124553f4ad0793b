#pragma once
// The data-store extension of the core model ("ORVCAccountingCoreModel", version 7, store file
// "core.sql"): accounts, categories, currencies, transactions, line items and the other core
// entities. Every document holds it first. It adds no context extension; its post-migration
// fix-ups come with the model's migrations.

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/store/StoreConstants.h"

inline const QString ORVCAccountingCoreExtensionId = QStringLiteral("ORVCAccountingCoreExtensionId");
inline constexpr qint64 ORVCAccountingCoreExtensionVersion = 7;

class ORV_ACCOUNTING_EXPORT ORVCAccountingCoreExtension : public ORVCAccountingModelExtension {
public:
    // Its entity classes are on the list every model load checks; it adds no context extension.
    ORVCAccountingCoreExtension() : ORVCAccountingModelExtension(ORVCAccountingCoreExtensionId, nullptr, nullptr) {}

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingCoreExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingCoreModel"); }
    QString storeFileName() const override { return QStringLiteral("core.sql"); }
    QString configurationName() const override { return QStringLiteral("core"); }
    // The library's Qt resources.
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Core/Model"); }
    // Every core entity is on the list of entity classes.
    bool listsEveryEntityClass() const override { return true; }

    // ---- Migrations (ORVCAccountingCoreExtensionMigrations.cpp) ----
    // The seven fix-ups below in order; the first that fails ends them.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
    // Line-item sources from versions up to 3 and accounts and categories from versions up to 5
    // take the policy of that version; the account and category policies are registered here.
    QString entityMigrationPolicyClassNameForSourceEntityName(const QString& entityName, qint64 version) const override;

    using ContextRef = std::shared_ptr<orv::ManagedObjectContext>;
    [[nodiscard]] virtual bool updateTransactionTypesAfterMigration(const ContextRef& context, orv::Error* error);
    [[nodiscard]] virtual bool updateTransactionTypeNamesAfterMigration(const ContextRef& context, orv::Error* error);
    [[nodiscard]] virtual bool updateSecuritiesAfterMigration(const ContextRef& context, orv::Error* error);
    // Stores of version 3 and earlier kept statement end dates one day early.
    [[nodiscard]] virtual bool updateStatementsAfterMigrationFromVersion(std::optional<qint64> version, const ContextRef& context,
                                                                         orv::Error* error);
    [[nodiscard]] virtual bool updateLineItemSourcesAfterMigrationFromVersion(std::optional<qint64> version, const ContextRef& context,
                                                                              orv::Error* error);
    [[nodiscard]] virtual bool updateLineItemAdjustmentSourcesAfterMigrationFromVersion(std::optional<qint64> version,
                                                                                        const ContextRef& context, orv::Error* error);
    [[nodiscard]] virtual bool updateSecurityLineItemsAfterMigrationFrom(std::optional<qint64> version, const ContextRef& context,
                                                                         orv::Error* error);
};
