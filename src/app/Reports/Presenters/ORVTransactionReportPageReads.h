#pragma once
// What the transaction report page reads of its report definition: the run a refresh starts.
// Main thread.
#include "Reports/Presenters/ORVLineItemReportConsumer.h"

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVTransactionReportPageReads {

// The line-item report over the definition's period and rows, in the report currency, reporting
// to `consumer`. A report whose own page the program lacks is run as the transaction report of
// its rows. Null when the definition has no rows to report or there is no context.
std::shared_ptr<orv::Operation> makeRun(const ORVCAccountingReportDefinitionRef& definition,
                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                        std::weak_ptr<ORVLineItemReportOperationConsumer> consumer);

} // namespace ORVTransactionReportPageReads
