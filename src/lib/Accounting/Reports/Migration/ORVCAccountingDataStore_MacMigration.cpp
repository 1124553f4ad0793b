/*
 * Picks the models needed to migrate an older store, based on the version identifiers in its
 * metadata. One function derives the version, "5.5" or "5.0", and the others use it to choose the
 * source data model and the list of mapping models. An unrecognised version gives an empty string,
 * which leads to a null source model and an empty mapping list. Files are looked up directly in
 * the bundle path given by the caller.
 */
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/StoreConstants.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString macMigrationResource(const QString& bundlePath, const QString& name, const char* extension)
{
    return QDir(bundlePath).filePath(name + QLatin1Char('.') + QLatin1String(extension));
}

// A missing file gives null without a log entry, while a file that exists but cannot be read is
// logged.
orv::ManagedObjectModelRef macMigrationLoadModel(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    orv::Error failure;
    auto model = orv::ManagedObjectModel::fromFile(path, &failure);
    if (!model)
        ORVFLog("The source model %1 could not be read: %2", path, failure.debugDescription());
    return model;
}

} // namespace

QString orvcMacMigrationVersionForPersistentStoreMetadata(const QVariantMap& metadata)
{
    const QVariantList identifiers = metadata.value(orv::NSStoreModelVersionIdentifiersKey).toList();
    // The outer loop runs over the versions, so 5.5 wins whatever the order of the identifiers: a
    // store listing "5.0" and then "5.5" is taken as 5.5. Metadata without the key gives an empty
    // list and so no version.
    for (const char* version : {"5.5", "5.0"})
        for (const QVariant& identifier : identifiers)
            if (identifier.toString() == QLatin1String(version))
                return QLatin1String(version);
    return {};
}

orv::ManagedObjectModelRef sourceMigrationManagedObjectModelForPersistentStoreMetadata(const QVariantMap& metadata,
                                                                                       const QString& bundlePath)
{
    const QString version = orvcMacMigrationVersionForPersistentStoreMetadata(metadata);
    if (version.isEmpty())
        return nullptr;
    // Only two versions can get this far, so anything other than 5.5 is 5.0.
    const QString dataModel =
        version == QLatin1String("5.5") ? QStringLiteral("ORVCTallora55DataModel") : QStringLiteral("ORVCTallora50DataModel");
    const auto index = macMigrationLoadModel(macMigrationResource(bundlePath, QStringLiteral("ORVCBankServicesIndexDataModel"), "mom"));
    const auto data = macMigrationLoadModel(macMigrationResource(bundlePath, dataModel, "mom"));
    // Both models are required; one alone is not returned as a partial source model.
    if (!index || !data)
        return nullptr;
    orv::Error failure;
    auto merged = orv::ManagedObjectModel::merged({index, data}, &failure);
    if (!merged)
        ORVFLog("The source models of version %1 could not be merged: %2", version, failure.debugDescription());
    return merged;
}

// The order of the names carries over to the loaded models. The 5.5 list has eleven entries and
// the 5.0 list nine, without the template and sync models.
QStringList orderedMappingModelFilenamesForStoreMetadata(const QVariantMap& metadata)
{
    const QString version = orvcMacMigrationVersionForPersistentStoreMetadata(metadata);
    if (version == QLatin1String("5.5"))
        return {QStringLiteral("ORVCTallora55AccountingMappingModel"),
                QStringLiteral("ORVCTallora55ReportingMappingModel"),
                QStringLiteral("ORVCTallora55BudgetMappingModel"),
                QStringLiteral("ORVCTallora55LoanMappingModel"),
                QStringLiteral("ORVCTallora55TemplateMappingModel"),
                QStringLiteral("ORVCTallora55SecurityPriceMappingModel"),
                QStringLiteral("ORVCTallora55ImportMappingModel"),
                QStringLiteral("ORVCTallora55SyncMappingModel"),
                QStringLiteral("ORVCTallora55PaymentMappingModel"),
                QStringLiteral("ORVCTallora55ExchangeRateMappingModel"),
                QStringLiteral("ORVCTallora55DocumentAttributesMappingModel")};
    if (version == QLatin1String("5.0"))
        return {QStringLiteral("ORVCTallora50AccountingMappingModel"),
                QStringLiteral("ORVCTallora50ReportingMappingModel"),
                QStringLiteral("ORVCTallora50BudgetMappingModel"),
                QStringLiteral("ORVCTallora50LoanMappingModel"),
                QStringLiteral("ORVCTallora50SecurityPriceMappingModel"),
                QStringLiteral("ORVCTallora50ImportMappingModel"),
                QStringLiteral("ORVCTallora50PaymentMappingModel"),
                QStringLiteral("ORVCTallora50ExchangeRateMappingModel"),
                QStringLiteral("ORVCTallora50DocumentAttributesMappingModel")};
    return {};
}

QList<orv::MappingModelRef> mappingModelsForStoreMetadata(const QVariantMap& metadata, const orv::ManagedObjectModelRef&,
                                                          const QString& bundlePath)
{
    // Registration comes before the first mapping model is loaded, and runs on every call, even
    // when the version is not recognised.
    orvcRegisterTallora55MigrationPolicies();
    QList<orv::MappingModelRef> models;
    for (const QString& name : orderedMappingModelFilenamesForStoreMetadata(metadata)) {
        const QString path = macMigrationResource(bundlePath, name, "cdm");
        // Missing or unreadable files are left out and the rest keep their order, so a position in
        // the result need not match the position in the name list.
        if (!QFileInfo::exists(path))
            continue;
        if (auto model = orv::MappingModel::fromFile(path))
            models.append(model);
    }
    return models;
}
