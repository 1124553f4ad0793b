#pragma once
// The narrower reports a report page opens from its rows, made from the shown report's
// configuration. Main thread.
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QSet>
#include <QString>

#include <memory>

namespace ORVReportDrillDowns {

// The tag details report of the tags over the shown report's sources, categories, dates and
// periods (the shown configuration is any report type's that has categories).
template <class Configuration>
ORVCAccountingReportDefinitionRef tagDetailsReport(const Configuration& shown, const QSet<QString>& tagIDs)
{
    auto tags = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    tags->setSourceAccounts(shown.sourceAccounts());
    tags->setDestinationAccounts(shown.destinationAccounts());
    tags->setReportDateRange(shown.reportDateRange());
    tags->setDatePeriodIndexConfiguration(shown.datePeriodIndexConfiguration());
    auto selection = std::make_shared<ORVCAccountingReportTagConfiguration>();
    selection->setIncludedTagIDs(tagIDs);
    tags->setTagConfiguration(selection);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(tags);
}

} // namespace ORVReportDrillDowns
