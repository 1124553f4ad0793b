/*
 * Turns a report definition into what the interval spending page needs: a ready calculation, a
 * formatter, a name, and the definitions of the detail reports it opens. The functions keep no
 * state and work from their arguments. Those that need spending settings first narrow the
 * definition to a category spending configuration, and answer null or false when it is of another
 * kind.
 */
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingPageReads.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingOperation.h"
#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

using SpendingConfiguration = ORVCAccountingReportCategorySpendingConfiguration;

// The cast gives null both for a missing definition and for a configuration of another type, so
// callers need a single check.
std::shared_ptr<SpendingConfiguration> categoryIntervalConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<SpendingConfiguration>(definition ? definition->configuration() : nullptr);
}

} // namespace

namespace ORVCategoryIntervalSpendingPageReads {

std::shared_ptr<orv::Operation> makeRun(const ORVCAccountingReportDefinitionRef& definition,
                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                        std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> consumer)
{
    const auto configuration = categoryIntervalConfiguration(definition);
    // The caller must be ready for null, in which case no operation exists and the consumer hears
    // nothing, not even a finish.
    if (!configuration || !context)
        return nullptr;
    // The configured currency id is resolved against the context here, so the operation is built
    // with the id to report in.
    const QString currencyID = ORVReportCurrencyConversion::reportCurrencyID(configuration->currencyID(), context);
    return std::make_shared<ORVCategoryIntervalSpendingOperation>(configuration->sourceAccounts(), configuration->destinationAccounts(),
                                                                  configuration->tagConfiguration(), configuration.get(),
                                                                  configuration->barDateRange(), currencyID, std::move(consumer));
}

std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

QString reportName(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? definition->reportName() : QString();
}

bool hasComparisonPeriod(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = categoryIntervalConfiguration(definition);
    // A spending configuration may lack a period index configuration; that counts as having no
    // comparison period.
    const auto periods = configuration ? configuration->datePeriodIndexConfiguration() : nullptr;
    return periods && periods->hasComparisonPeriod();
}

ORVCAccountingReportDefinitionRef detailsReportForCategories(const ORVCAccountingReportDefinitionRef& shown,
                                                             const QSet<QString>& categoryIDs, bool includeUncategorizedIncome,
                                                             bool includeUncategorizedExpense,
                                                             const std::optional<orv::Date>& intervalStart,
                                                             const std::optional<orv::Date>& intervalEnd, const orv::Calendar& calendar)
{
    const auto configuration = categoryIntervalConfiguration(shown);
    if (!configuration)
        return nullptr;
    // The details are built on a new configuration, with the shown report's settings carried over
    // one by one. A setting added to the configuration later has to be carried over here as well,
    // or the details report will not have it.
    auto details = std::make_shared<SpendingConfiguration>();
    details->setSourceAccounts(configuration->sourceAccounts());
    // An empty set (not none): only the uncategorised sides asked for.
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // The ids are taken as given and no descendants are looked up. A category whose subcategories
    // should count must come with their ids.
    destinations->setIncludedAccountIDs(categoryIDs);
    destinations->setIncludeUncategorizedIncome(includeUncategorizedIncome);
    destinations->setIncludeUncategorizedExpense(includeUncategorizedExpense);
    details->setDestinationAccounts(destinations);
    // Both ends are needed. With just one of them the interval is ignored and the details cover
    // the shown report's full dates, as for a row name or a total.
    if (intervalStart && intervalEnd) {
        const auto shownBars = configuration->barDateRange();
        // The rule pointer is null when the shown report has no bars or its bars have no
        // recurrence rule. For a quarter such as [1 January, 1 April) shown with quarterly bars,
        // the details get monthly bars.
        const auto dates = orvSpendingReportDrillDownDatesForBar(
            *intervalStart, *intervalEnd, shownBars && shownBars->recurrenceRule() ? &*shownBars->recurrenceRule() : nullptr, calendar);
        // No dates means the interval holds no day, so no report is opened instead of one over
        // another period.
        if (!dates)
            return nullptr;
        // The three date settings come from one result and belong together: the period index of
        // the shown report would be counted against a different date range here.
        details->setReportDateRange(dates->reportDateRange);
        details->setBarDateRange(dates->barDateRange);
        details->setDatePeriodIndexConfiguration(dates->datePeriodIndexConfiguration);
    } else {
        details->setReportDateRange(configuration->reportDateRange());
        details->setBarDateRange(configuration->barDateRange());
        details->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    }
    details->setTagConfiguration(configuration->tagConfiguration());
    details->setCurrencyID(configuration->currencyID());
    // The finished configuration is wrapped in a definition only now, after all its settings are
    // in place.
    return SpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(details);
}

} // namespace ORVCategoryIntervalSpendingPageReads
