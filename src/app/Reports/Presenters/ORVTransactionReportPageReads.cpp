/*
 * Turns a report definition into a line-item operation that the caller has yet to start: it
 * settles on a transaction configuration, resolves the report currency, and passes both on with
 * the period index.
 */
#include "Reports/Presenters/ORVTransactionReportPageReads.h"

#include "Reports/Presenters/ORVLineItemReportOperation.h"
#include "Reports/Presenters/ORVReportPageReads.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVTransactionReportPageReads {

std::shared_ptr<orv::Operation> makeRun(const ORVCAccountingReportDefinitionRef& definition,
                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                        std::weak_ptr<ORVLineItemReportOperationConsumer> consumer)
{
    const auto shown = std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(definition ? definition->configuration() : nullptr);
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(shown);
    // A report of another type is asked for a transaction configuration over its own rows. Null
    // stays null on the way here, so the check below covers a missing definition as well as a
    // configuration that offers none.
    if (!configuration && shown)
        configuration = shown->transactionConfigurationOverSameRows();
    if (!configuration || !context)
        return nullptr;
    const QString currencyID = ORVReportPageReads::readReportCurrency(context, configuration->currencyID()).currencyID;
    const auto period = configuration->datePeriodIndexConfiguration();
    // Without a period configuration the run takes index 0.
    return std::make_shared<ORVLineItemReportOperation>(configuration, period ? period->periodIndex() : 0, currencyID, std::move(consumer));
}

} // namespace ORVTransactionReportPageReads
