#pragma once
// What the forecast page reads of its report definition: the run a refresh starts (the
// projection's operation over the definition's accounts and period, one day a bar, in the report
// currency) and what an account row opens. Main thread.
#include "Reports/Presenters/ORVForecastReportEntries.h"

#include "platform/Calendar.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVForecastReportPageReads {

// One refresh's run: the operation to queue and the currency its amounts are shown in.
struct Run {
    std::shared_ptr<orv::Operation> operation;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
};
// The run of a forecast definition, reporting to `consumer`; with `calendar` the run's "now" and
// cuts are that calendar's. None without a forecast definition or a context.
std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           const std::optional<orv::Calendar>& calendar, std::weak_ptr<ORVForecastReportOperationConsumer> consumer);

// What an account row opens: the account's register when the report is over exactly that
// account, else the forecast of that account alone (`narrowed`, unsaved). None without a
// forecast definition or an account.
struct AccountDetails {
    bool opensRegister = false;
    ORVCAccountingReportDefinitionRef narrowed;
};
std::optional<AccountDetails> accountDetails(const ORVCAccountingReportDefinitionRef& definition, const QString& accountID);

} // namespace ORVForecastReportPageReads
