/*
 * Connects the net worth page's report definition with the calculation and with the drill-down
 * reports. Each entry point first narrows the definition to an account value configuration and
 * gives up with an empty result if that fails. makeRun builds the operation but does not start it.
 * The drill-down functions let ORVAccountValueReportChartData work out the new configuration and
 * wrap the result in a new definition.
 */
#include "Reports/Presenters/ORVAccountValueReportPageReads.h"

#include "Reports/Presenters/ORVAccountValueReportChartData.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Public/ORVAccountValueReportOperation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVAccountValueReportPageReads {

namespace {
// A null definition and a definition of another report kind both come out as null, so callers need
// one check for the two cases.
std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
accountValueConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(definition ? definition->configuration() : nullptr);
}

// Passes null through, which is how a bar that cannot be narrowed further reaches the page as no
// report.
ORVCAccountingReportDefinitionRef
reportForConfiguration(const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration)
{
    return configuration ? ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(configuration) : nullptr;
}
} // namespace

std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           std::weak_ptr<ORVAccountValueReportOperationConsumer> consumer)
{
    const auto configuration = accountValueConfiguration(definition);
    if (!configuration)
        return std::nullopt;
    Run run;
    const auto period = configuration->datePeriodIndexConfiguration();
    run.calculateComparisonAmounts = period && period->hasComparisonPeriod();
    // Starts as the configuration's own currency and is replaced by the one resolved through the
    // context, so the operation is built after this step.
    QString currencyID = configuration->currencyID();
    if (context) {
        const auto currency = ORVReportPageReads::readReportCurrency(context, currencyID);
        run.fiscalBoundary = currency.fiscalBoundary;
        currencyID = currency.currencyID;
    }
    // Also covers a context whose lookup gave no boundary, so a returned run always has one.
    if (!run.fiscalBoundary)
        run.fiscalBoundary = std::make_shared<const ORVCAccountingFiscalBoundary>();
    // The consumer is handed on as a weak pointer, so making a run takes no ownership of it.
    run.operation = std::make_shared<ORVAccountValueReportOperation>(configuration->sourceAccounts(), nullptr, configuration.get(),
                                                                     configuration->barDateRange(), currencyID, std::move(consumer));
    return run;
}

ORVCAccountingReportDefinitionRef reportForBarItem(const ORVCAccountingReportDefinitionRef& shown,
                                                   const ORVAccountValueReportTimelineItem& item)
{
    const auto configuration = accountValueConfiguration(shown);
    return configuration ? reportForConfiguration(ORVAccountValueReportChartData::configurationForBarItem(*configuration, item)) : nullptr;
}

ORVCAccountingReportDefinitionRef reportForSlice(const ORVCAccountingReportDefinitionRef& shown,
                                                 const QList<ORVAccountValueReportPieChartItem>& ring, const QList<int>& indexes)
{
    const auto configuration = accountValueConfiguration(shown);
    // Without indexes the narrowed configuration would get an empty set of accounts, so no report
    // is made.
    if (!configuration || indexes.isEmpty())
        return nullptr;
    return reportForConfiguration(ORVAccountValueReportChartData::configurationForSlice(*configuration, ring, indexes));
}

} // namespace ORVAccountValueReportPageReads
