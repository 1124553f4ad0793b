/*
 * Hands the page's write access a block that inserts or updates the definition, and returns the
 * error that write reports.
 */
#include "ReportEditors/Presenters/ORVSavedReportWrites.h"

#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"

#include <QCoreApplication>

namespace ORVSavedReportWrites {

orv::Error storeDefinition(const ORVPageWriteAccess& access, const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    return access.write(
        [&](ORVCAccountingContext& context, orv::Error* error) {
            // A context without the report extension makes the block return false through the &&
            // before any insert is tried.
            const auto reports = reportContextExtension(context);
            return reports && reports->insertOrUpdateReportWithDefinition(definition, true, error);
        },
        QCoreApplication::translate("text", "Edit Report"));
}

} // namespace ORVSavedReportWrites
