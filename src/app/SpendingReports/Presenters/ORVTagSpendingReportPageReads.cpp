/*
 * Reads a tag spending definition through its configuration and turns it into an operation, a
 * yes-or-no answer or a narrower report. Each public function first goes through
 * tagSpendingConfiguration, so a null definition or one of another kind ends in null or false.
 * makeOperation only builds the operation, and starting it is left to the caller. reportForTags
 * edits copies, not the shown report's configuration.
 */
#include "SpendingReports/Presenters/ORVTagSpendingReportPageReads.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "SpendingReports/Presenters/ORVTagSpendingReportOperation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace {

// The cast yields null both for a missing definition and for a configuration of another type, so
// callers need a single check.
std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration> tagSpendingConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(definition ? definition->configuration() : nullptr);
}

} // namespace

namespace ORVTagSpendingReportPageReads {

std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                              const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVTagSpendingReportOperationConsumer> consumer)
{
    const auto configuration = tagSpendingConfiguration(definition);
    if (!configuration)
        return nullptr;
    const QString currencyID = ORVReportCurrencyConversion::reportCurrencyID(configuration->currencyID(), context);
    const auto periods = configuration->datePeriodIndexConfiguration();
    // Without a period configuration both period indexes fall back to 0. The consumer is passed on
    // as a weak pointer, so this call does not keep it alive.
    auto operation = std::make_shared<ORVTagSpendingReportOperation>(configuration, periods ? periods->periodIndex() : 0, currencyID,
                                                                     std::move(consumer));
    // The comparison pass runs at the offset whether or not the report compares.
    operation->setComparisonPeriodIndex(periods ? periods->comparisonPeriodIndex() : 0);
    return operation;
}

bool comparesPeriods(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = tagSpendingConfiguration(definition);
    const auto periods = configuration ? configuration->datePeriodIndexConfiguration() : nullptr;
    return periods && periods->hasComparisonPeriod();
}

ORVCAccountingReportDefinitionRef reportForTags(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs)
{
    const auto configuration = tagSpendingConfiguration(shown);
    if (!configuration)
        return nullptr;
    auto narrower = orvcCopyReportConfiguration(configuration);
    // The tag part gets its own copy before it is changed, so that setting the tags does not reach
    // the one the copied configuration held; a report without one starts from a default.
    auto tags = narrower->tagConfiguration() ? orvcCopyReportConfiguration(narrower->tagConfiguration())
                                             : std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(tagIDs);
    narrower->setTagConfiguration(tags);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(narrower);
}

} // namespace ORVTagSpendingReportPageReads
