/*
 * Reads a report definition for the page and derives other definitions from it. Each function that
 * needs the category spending configuration first casts to it and returns an empty result when the
 * definition is missing or of another kind. The narrower reports for categories and bars start
 * from a fresh copy of the shown configuration, replace the parts that differ and wrap the copy in
 * a new definition, so the shown report stays as it is. Tag reports hand the shown configuration
 * on directly.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"

#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"

#include "Reports/Public/ORVCategorySpendingReportOperation.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Reports/Public/ORVReportDrillDowns.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

using SpendingConfiguration = ORVCAccountingReportCategorySpendingConfiguration;

// Null for a missing definition, one without a configuration and one whose configuration is of
// another type alike; callers test this one result instead of the three cases.
std::shared_ptr<SpendingConfiguration> categorySpendingConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<SpendingConfiguration>(definition ? definition->configuration() : nullptr);
}

// A new configuration with the shown one's sources, categories, dates, bars, tags and currency.
std::shared_ptr<SpendingConfiguration> categorySpendingCopy(const SpendingConfiguration& shown)
{
    // Callers change the copy by setting whole new parts. Editing a part obtained from the copy
    // could reach the shown report, since both may hold the same object.
    auto copy = std::make_shared<SpendingConfiguration>();
    copy->setSourceAccounts(shown.sourceAccounts());
    copy->setDestinationAccounts(shown.destinationAccounts());
    copy->setReportDateRange(shown.reportDateRange());
    copy->setBarDateRange(shown.barDateRange());
    copy->setDatePeriodIndexConfiguration(shown.datePeriodIndexConfiguration());
    copy->setTagConfiguration(shown.tagConfiguration());
    copy->setCurrencyID(shown.currencyID());
    return copy;
}

bool categorySpendingSameRange(const ORVCAccountingReportDateRangeConfigurationRef& left,
                               const ORVCAccountingReportDateRangeConfigurationRef& right)
{
    // Two missing ranges count as equal and one missing range as different; only when both exist
    // are their values compared, not their addresses.
    return (!left && !right) || (left && right && *left == *right);
}

} // namespace

namespace ORVCategorySpendingReportPageReads {

std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           std::weak_ptr<ORVCategorySpendingReportOperationConsumer> consumer)
{
    const auto configuration = categorySpendingConfiguration(definition);
    if (!configuration)
        return std::nullopt;
    // The operation gets the currency resolved from the configuration and the context, not the
    // configured ID as it stands.
    const QString currencyID = ORVReportCurrencyConversion::reportCurrencyID(configuration->currencyID(), context);
    // The consumer is passed on as a weak pointer, which does not keep it alive: the caller has to
    // hold it for as long as it wants results.
    auto operation = std::make_shared<ORVCategorySpendingReportOperation>(
        configuration->sourceAccounts(), configuration->destinationAccounts(), configuration->tagConfiguration(), configuration.get(),
        configuration->barDateRange(), currencyID, std::move(consumer));
    operation->setSummarizeTagData(true);
    Run run;
    run.operation = operation;
    const auto periods = configuration->datePeriodIndexConfiguration();
    // Handed back beside the operation so that the caller can set its consumer up before starting.
    // A definition without a period configuration compares nothing.
    run.calculateComparisonAmounts = periods && periods->hasComparisonPeriod();
    return run;
}

std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!context)
        return std::make_shared<const ORVCAccountingFiscalBoundary>();
    std::shared_ptr<const ORVCAccountingFiscalBoundary> boundary;
    // The context's state is read inside its own block. The call waits for the block to end, which
    // is why the block can fill a local variable by reference and the result can be returned right
    // after.
    context->performBlockAndWait(
        [&] { boundary = std::make_shared<const ORVCAccountingFiscalBoundary>(ORVAccountingContextUIState::fiscalBoundary(*context)); });
    return boundary;
}

QString reportName(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? definition->reportName() : QString();
}

std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

ORVCAccountingReportDefinitionRef reportForCategories(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& categoryIDs,
                                                      bool includeUncategorizedIncome, bool includeUncategorizedExpense, bool detailsReport)
{
    const auto configuration = categorySpendingConfiguration(shown);
    if (!configuration)
        return nullptr;
    // Only the destinations change. They are built as a new object rather than edited in the copy,
    // so the category choice of the shown report is left alone.
    auto narrower = categorySpendingCopy(*configuration);
    // An empty set (not none): only the uncategorised sides asked for.
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludedAccountIDs(categoryIDs);
    destinations->setIncludeUncategorizedIncome(includeUncategorizedIncome);
    destinations->setIncludeUncategorizedExpense(includeUncategorizedExpense);
    narrower->setDestinationAccounts(destinations);
    return detailsReport ? SpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(narrower)
                         : SpendingConfiguration::categorySpendingReportForCashFlowConfiguration(narrower);
}

ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar)
{
    const auto configuration = categorySpendingConfiguration(shown);
    if (!configuration)
        return nullptr;
    const auto shownBars = configuration->barDateRange();
    // The current bar rule goes in as a plain pointer, null when the report has no bar range or
    // the range has no rule.
    const auto dates = orvSpendingReportDrillDownDatesForBar(
        startDate, endDate, shownBars && shownBars->recurrenceRule() ? &*shownBars->recurrenceRule() : nullptr, calendar);
    if (!dates)
        return nullptr;
    // Both ranges must match for the bar to count as leading nowhere. A report of March alone with
    // one monthly bar gives March again, but still opens if the bars come out weekly; with the
    // same bars too, the result is null.
    if (categorySpendingSameRange(dates->reportDateRange, configuration->reportDateRange())
        && categorySpendingSameRange(dates->barDateRange, shownBars))
        return nullptr;
    auto narrower = categorySpendingCopy(*configuration);
    narrower->setReportDateRange(dates->reportDateRange);
    narrower->setBarDateRange(dates->barDateRange);
    // The period configuration is replaced together with the two ranges, because the copied one
    // belongs to the shown report's dates. Sources, categories, tags and currency remain those of
    // the copy.
    narrower->setDatePeriodIndexConfiguration(dates->datePeriodIndexConfiguration);
    return SpendingConfiguration::categorySpendingReportForCashFlowConfiguration(narrower);
}

ORVCAccountingReportDefinitionRef reportForTags(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs)
{
    const auto configuration = categorySpendingConfiguration(shown);
    if (!configuration)
        return nullptr;
    // No copy is made here: the drill-down builder gets the shown configuration itself and the tag
    // IDs.
    return ORVReportDrillDowns::tagDetailsReport(*configuration, tagIDs);
}

} // namespace ORVCategorySpendingReportPageReads
