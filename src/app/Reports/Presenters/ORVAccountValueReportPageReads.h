#pragma once
// What the net worth page reads of its report definition: the run a refresh starts (the account
// value calculation over the definition's accounts, period and bars, in the report currency) and
// the narrower reports a bar or a pie slice opens. Main thread.
#include "Reports/Presenters/ORVAccountValueReportValues.h"
#include "Reports/Public/ORVAccountValueReportConsumer.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVAccountValueReportPageReads {

// One refresh's run: the operation to queue, whether the report compares with an earlier period,
// and the document's fiscal boundary (1 January without a context).
struct Run {
    std::shared_ptr<orv::Operation> operation;
    bool calculateComparisonAmounts = false;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary;
};
// The run of a net worth definition, reporting to `consumer`. Without a context the report's own
// currency is asked for (the calculation falls back to the document's). None without a net worth
// definition.
std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           std::weak_ptr<ORVAccountValueReportOperationConsumer> consumer);

// The report of one bar period with finer bars (unsaved); null when that is the shown report
// already (one daily bar) or the definition is not a net worth report's.
ORVCAccountingReportDefinitionRef reportForBarItem(const ORVCAccountingReportDefinitionRef& shown,
                                                   const ORVAccountValueReportTimelineItem& item);
// The shown report limited to the accounts of the ring's items at the indexes (unsaved); null
// without a net worth definition or indexes.
ORVCAccountingReportDefinitionRef reportForSlice(const ORVCAccountingReportDefinitionRef& shown,
                                                 const QList<ORVAccountValueReportPieChartItem>& ring, const QList<int>& indexes);

} // namespace ORVAccountValueReportPageReads
