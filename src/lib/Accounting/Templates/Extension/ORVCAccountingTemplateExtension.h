#pragma once
// The data-store extension of the template model ("ORVCAccountingTemplateDataModel", version 4,
// store file "template.sql"): transaction templates, line-item templates, the three template
// selectors and recurring transactions. It gives every accounting context a template context
// extension and, after a migration, repairs template data written by earlier model versions.

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/store/StoreConstants.h"

inline const QString ORVCAccountingTemplateExtensionId = QStringLiteral("ORVCAccountingTemplateExtensionId");
inline constexpr qint64 ORVCAccountingTemplateExtensionVersion = 4;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateExtension : public ORVCAccountingModelExtension {
public:
    // Registers the template entity classes, so that the model binds them when it loads.
    ORVCAccountingTemplateExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingTemplateExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingTemplateDataModel"); }
    QString storeFileName() const override { return QStringLiteral("template.sql"); }
    QString configurationName() const override { return QStringLiteral("template"); }
    // The library's Qt resources.
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Templates/Model"); }

    // After a migration: balances every template, turns the signs of stores written before
    // version 3, and gives line-item templates without an amount zero. A missing previous version
    // counts as 0. Schedules without a recurring transaction are left for the schedules' fix-up.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
};
