/*
 * Connects saved reports to an accounting context: the extension gives its base class a
 * registration function and a factory for the context service, and that service finds, lists,
 * saves and deletes reports. Each service call first asks for the managed object context and then
 * leaves the work to ORVCAccountingReport, so without a context the lookups give null or an empty
 * list. Saving picks update or insert by the definition's unique id. Deleting wraps the removal in
 * notices to the other context extensions.
 */
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "platform/store/ManagedObjectContext.h"

#include <mutex>

namespace {

void reportExtensionRegisterEntityClasses()
{
    // The flag is shared by the whole process, so several extension objects still register the
    // classes once, and a thread arriving meanwhile waits until that is done.
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingReport>(ORVCAccountingReportGroupingType);
        orvcRegisterGroupableClass(ORVCAccountingReportGroupingType);
    });
}

} // namespace

ORVCAccountingReportExtension::ORVCAccountingReportExtension()
    : ORVCAccountingModelExtension(ORVCAccountingReportExtensionID, &reportExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingReportContextExtension>)
{
}

ORVCAccountingReportContextExtensionRef reportContextExtension(const ORVCAccountingContext& context)
{
    // The cast also gives null when the extension found under this id is of another type.
    return std::dynamic_pointer_cast<ORVCAccountingReportContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingReportExtensionID));
}

orv::ManagedObjectRef ORVCAccountingReportContextExtension::reportForID(const QString& uniqueID)
{
    return reportWithID(uniqueID);
}

ORVCAccountingReportRef ORVCAccountingReportContextExtension::reportWithID(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingReport::reportForID(uniqueID, *context) : nullptr;
}

QList<ORVCAccountingReportRef> ORVCAccountingReportContextExtension::orderedReports() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingReport::orderedReportsInManagedObjectContext(*context) : QList<ORVCAccountingReportRef>();
}

QList<ORVCAccountingReportRef> ORVCAccountingReportContextExtension::orderedReportsWithTypes(const QStringList& types) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingReport::orderedReportsWithTypes(types, *context) : QList<ORVCAccountingReportRef>();
}

ORVCAccountingReportRef
ORVCAccountingReportContextExtension::insertOrUpdateReportWithDefinition(const ORVCAccountingReportDefinitionRef& definition,
                                                                         bool fixUpName, orv::Error* error)
{
    const auto context = managedObjectContext();
    if (!definition || !context)
        return nullptr;
    const QString uniqueID = definition->reportUniqueID();
    // An empty id skips the lookup and goes straight to the insert. The update path never writes
    // to error.
    if (const auto report = uniqueID.isEmpty() ? nullptr : ORVCAccountingReport::reportForID(uniqueID, *context)) {
        QString name = definition->reportName();
        if (!report->validateName(name))
            name = ORVCAccountingReport::findValidName(name, report.get(), *context);
        // The order matters: the name is set only after the configuration was accepted, so a
        // refused definition leaves the old name too. A null name skips both.
        if (!name.isNull() && report->configureWithReportDefinition(definition))
            report->setName(name);
        return report;
    }
    return ORVCAccountingReport::insertNewReportWithName(definition->reportName(), fixUpName, definition->reportType(),
                                                         definition->configuration(), uniqueID, context, error);
}

bool ORVCAccountingReportContextExtension::deleteReport(const ORVCAccountingReportRef& report, orv::Error*)
{
    const auto context = managedObjectContext();
    // Nothing to delete counts as success, and no notice goes out.
    if (!report || !context)
        return true;
    // Copied before the deletion, because the notice sent afterwards still needs the id.
    const QString id = report->uniqueID();
    const auto owner = accountingContext();
    // One walk over the extensions serves both notices, chosen by member pointer. Without an
    // owning context nobody is told, but the report is still deleted.
    const auto notify = [&](void (ORVCAccountingReportDeletionObserver::*notice)(const QString&)) {
        if (owner)
            owner->contextExtensionsPreformSelector(
                [notice](ORVCAccountingContextExtension& extension, const QString& uniqueID) {
                    if (auto* observer = dynamic_cast<ORVCAccountingReportDeletionObserver*>(&extension))
                        (observer->*notice)(uniqueID);
                },
                id);
    };
    // The group service belongs to the model core, which knows nothing of this observer
    // interface; it is told directly.
    if (const auto groups = owner ? orvcGroupContextExtension(*owner) : nullptr)
        groups->willDeleteReportWithId(id);
    notify(&ORVCAccountingReportDeletionObserver::willDeleteReportWithId);
    context->deleteObject(report);
    notify(&ORVCAccountingReportDeletionObserver::didDeleteReportWithId);
    return true;
}
