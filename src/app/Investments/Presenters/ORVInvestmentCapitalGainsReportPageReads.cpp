/*
 * Turns a report definition into the one calculation a refresh runs, settling its period and
 * currency on the way.
 */
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportPageReads.h"

#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVInvestmentCapitalGainsReportPageReads {

Refresh makeRefreshOperation(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                             const std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer>& consumer)
{
    Refresh refresh;
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition ? definition->configuration() : nullptr);
    // The cast gives null for a missing definition and for a configuration of another class, so
    // one test covers both. The result then has no calculation and keeps its default flag.
    if (!configuration || !context)
        return refresh;
    refresh.reportOnSpecificDateRange = !configuration->reportAcrossEntireDateRange();
    QString currencyID = configuration->currencyID();
    // A currency named by the definition wins. Otherwise the display currency is read inside the
    // context's block; without one the ID stays empty and is passed on so.
    if (currencyID.isEmpty())
        context->performBlockAndWait([&] {
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                currencyID = display->uniqueId();
        });
    // A null period stands for every date.
    refresh.calculation = std::make_shared<ORVInvestmentSecurityDetailOperation>(
        configuration->sourceAccounts(), configuration->securityConfiguration(),
        configuration->reportAcrossEntireDateRange() ? nullptr : configuration.get(), currencyID, consumer);
    return refresh;
}

} // namespace ORVInvestmentCapitalGainsReportPageReads
