/*
 * Turns the definition behind the loan and debt page into work: one function wires up the two
 * calculations of a refresh, the other derives the report a bar opens. Both start from the same
 * cast of the definition's configuration and give nothing when it fails. The operations are only
 * built here, and their results reach the page through the consumers handed in, which are held
 * weakly.
 */
#include "Reports/Presenters/ORVDebtLiabilityReportPageReads.h"

#include "Reports/Presenters/ORVDebtLiabilityReportOperation.h"
#include "Reports/Presenters/ORVDebtLiabilityReportValues.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Public/ORVAccountValueReportOperation.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVDebtLiabilityReportPageReads {

namespace {
// A null definition and a configuration of another type both come out as null, so callers need a
// single test.
std::shared_ptr<ORVCAccountingReportAccountValueConfiguration> debtConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(definition ? definition->configuration() : nullptr);
}
} // namespace

std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           const ORVDebtLiabilityReportAdditionalPayments& typed, const std::optional<orv::Calendar>& pinned,
                           std::weak_ptr<ORVDebtLiabilityReportOperationConsumer> debtsConsumer,
                           std::weak_ptr<ORVAccountValueReportOperationConsumer> valuesConsumer)
{
    const auto configuration = debtConfiguration(definition);
    if (!configuration || !context)
        return std::nullopt;
    const auto currency = ORVReportPageReads::readReportCurrency(context, configuration->currencyID());
    // The period index is optional: without it the debts run for index 0 and no comparison is
    // made.
    const auto period = configuration->datePeriodIndexConfiguration();
    Run run;
    run.currency = currency.info;
    run.fiscalBoundary = currency.fiscalBoundary;
    run.calculateComparisonAmounts = period && period->hasComparisonPeriod();
    auto debts = std::make_shared<ORVDebtLiabilityReportOperation>(configuration->sourceAccounts(), configuration->reportDateRange(), typed,
                                                                   period ? period->periodIndex() : 0, currency.currencyID,
                                                                   std::move(debtsConsumer));
    auto values =
        std::make_shared<ORVAccountValueReportOperation>(configuration->sourceAccounts(), nullptr, configuration.get(),
                                                         configuration->barDateRange(), currency.currencyID, std::move(valuesConsumer));
    // Both calculations need the same "now", or the bars and the rows could describe different
    // days. The clock captures its own copy of the calendar because it can be called after this
    // function has returned and `pinned` is gone.
    if (pinned) {
        debts->setReportCalendar(*pinned);
        const orv::Calendar calendar = *pinned;
        values->setClock([calendar] { return calendar.now(); });
    }
    run.debts = debts;
    run.values = values;
    return run;
}

ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar)
{
    const auto configuration = debtConfiguration(shown);
    // Null also comes back when the bar covers exactly the report already shown, so a null result
    // does not by itself mean a wrong definition.
    const auto narrowed =
        configuration ? ORVDebtLiabilityReportValues::configurationForBar(*configuration, startDate, endDate, calendar) : nullptr;
    return narrowed ? ORVCAccountingReportAccountValueConfiguration::debtLiabilityReportForConfiguration(narrowed) : nullptr;
}

} // namespace ORVDebtLiabilityReportPageReads
