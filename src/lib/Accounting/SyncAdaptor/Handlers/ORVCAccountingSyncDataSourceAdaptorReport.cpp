// The "ReportV2" handler: saved reports, an unmapped type (the record's id is the report's). The
// record carries the report's name, type and configuration property list. The type is fixed when
// the report is made; a taken name is numbered ("Spending 1") and the record corrected.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

namespace {

const QString& reportType()
{
    return ORVCSyncAccountingReport::EntityTypeName;
}

QStringList reportUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(object))
            ids.append(report->uniqueID());
    return ids;
}

bool reportHasConfiguration(const QVariant& propertyList)
{
    return propertyList.isValid() && !ORVCSyncValue::isNull(propertyList);
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncReportV2EntityIDsAddedAfterDate(const Document& document,
                                                                                                         const OptionalDate& date,
                                                                                                         ORVCAccountingContext&,
                                                                                                         orv::Error*)
{
    return document ? reportUniqueIDs(document->createdAfter(ORVCAccountingReport::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncReportV2EntityIDsModifiedAfterDate(const Document& document,
                                                                                                            const OptionalDate& date,
                                                                                                            ORVCAccountingContext&,
                                                                                                            orv::Error*)
{
    return document ? reportUniqueIDs(document->modifiedAfter(ORVCAccountingReport::EntityName, date)) : QStringList();
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncReportV2EntitiesWithIDs(const QStringList& ids, const Document&,
                                                                      ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    for (const QString& id : ids) {
        const auto report = ORVCAccountingReport::reportForID(id, *context.managedObjectContext());
        if (!report)
            continue;
        const QVariant configuration = report->configurationPropertyList();
        if (!reportHasConfiguration(configuration))
            continue;
        auto record = std::make_shared<ORVCSyncAccountingReport>(id);
        record->setName(report->name());
        record->setType(report->type());
        record->setConfigurationPropertyList(configuration);
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncReportV2Entities(const Entities& entities, const Document&, bool,
                                                                              const orv::Date& effectiveSyncDate,
                                                                              ORVCAccountingContext& context, Entities* updated,
                                                                              QStringList*, orv::Error*)
{
    const auto& moc = context.managedObjectContext();
    Entities corrected;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingReport>(entity);
        if (!record)
            continue;
        const QVariant configuration = record->configurationPropertyList();
        const bool recordHasConfiguration = reportHasConfiguration(configuration);
        auto report = ORVCAccountingReport::reportForID(record->uniqueID(), *moc);
        QString name;
        std::optional<orv::Date> floor;
        if (report) {
            name = ORVCAccountingReport::findValidName(record->name(), report.get(), *moc);
            floor = report->modificationDate();
        } else if (!recordHasConfiguration) {
            ORVFLog("Skipped %1 record %2: a new report needs a configuration", reportType(), record->uniqueID());
            continue;
        } else {
            orv::Error failure;
            report = ORVCAccountingReport::insertNewReportWithConfigurationPropertyList(record->name(), true, record->type(), configuration,
                                                                                        record->uniqueID(), moc, &failure);
            if (!report) {
                ORVFLog("Skipped %1 record %2: the report was not made: %3 %4", reportType(), record->uniqueID(), failure.domain(),
                        QString::number(failure.code()));
                continue;
            }
            name = report->name();
            floor = effectiveSyncDate;
        }
        bool isCorrected = false;
        if (!recordHasConfiguration || !report->setConfigurationPropertyList(configuration)) {
            const QVariant own = report->configurationPropertyList();
            if (reportHasConfiguration(own)) {
                record->setConfigurationPropertyList(own);
                isCorrected = true;
            }
        }
        if (!name.isNull())
            report->setName(name);
        if (record->name() != report->name() && !(record->name().isEmpty() && report->name().isEmpty())) {
            record->setName(report->name());
            isCorrected = true;
        }
        if (record->type() != report->type()) {
            record->setType(report->type());
            isCorrected = true;
        }
        report->floorModifiedDateTo(floor);
        if (isCorrected)
            corrected.append(record);
    }
    if (updated)
        *updated = corrected;
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncReportV2EntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                              ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                              orv::Error*)
{
    const auto reports = reportContextExtension(context);
    for (const QString& id : ids) {
        const auto report = ORVCAccountingReport::reportForID(id, *context.managedObjectContext());
        if (report && !(reports && reports->deleteReport(report)) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::reportEntityReferenceForID(const QString& id,
                                                                                                       const Document&) const
{
    if (id.isNull())
        return std::nullopt;
    return ORVCSyncEntityReference(reportType(), id);
}

QString ORVCAccountingSyncDataSourceAdaptor::reportIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                        const Document&) const
{
    return reference && reference->entityTypeName() == reportType() ? reference->uniqueID() : QString();
}
