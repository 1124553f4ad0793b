#pragma once
// What the loan and debt page reads of its report definition: the two calculations a refresh
// starts (the debts with their schedule runs, and the account values the bars are drawn from)
// and the report a bar opens. Main thread.
#include "Reports/Presenters/ORVDebtLiabilityReportFindings.h"
#include "Reports/Public/ORVAccountValueReportConsumer.h"

#include "platform/Calendar.h"

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVDebtLiabilityReportPageReads {

// One refresh's run: the two operations to queue (debts first), the report currency, the
// document's fiscal boundary and whether the report compares with an earlier period.
struct Run {
    std::shared_ptr<orv::Operation> debts;
    std::shared_ptr<orv::Operation> values;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary;
    bool calculateComparisonAmounts = false;
};
// The run of a loan and debt definition with the typed what-if amounts; with `pinned` both
// calculations take "now" from that calendar. None without such a definition or a context.
std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           const ORVDebtLiabilityReportAdditionalPayments& typed, const std::optional<orv::Calendar>& pinned,
                           std::weak_ptr<ORVDebtLiabilityReportOperationConsumer> debtsConsumer,
                           std::weak_ptr<ORVAccountValueReportOperationConsumer> valuesConsumer);

// The same report over one bar's period [startDate, endDate), its bars in the unit its length
// suits (unsaved); null without a loan and debt definition or when the period gives none.
ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar);

} // namespace ORVDebtLiabilityReportPageReads
