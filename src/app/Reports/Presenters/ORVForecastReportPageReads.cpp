/*
 * Turns a forecast report definition into the operation a refresh queues and into the target an
 * account row opens. Both entry points start from the same cast to the forecast configuration and
 * return nullopt when it fails. Neither edits the definition: a run passes its settings to a new
 * operation, and an account row narrows copies.
 */
#include "Reports/Presenters/ORVForecastReportPageReads.h"

#include "Reports/Presenters/ORVForecastReportOperation.h"
#include "Reports/Presenters/ORVReportPageReads.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace ORVForecastReportPageReads {

namespace {
std::shared_ptr<ORVCAccountingReportForecastConfiguration> forecastConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<ORVCAccountingReportForecastConfiguration>(definition ? definition->configuration() : nullptr);
}
} // namespace

std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           const std::optional<orv::Calendar>& calendar, std::weak_ptr<ORVForecastReportOperationConsumer> consumer)
{
    const auto configuration = forecastConfiguration(definition);
    if (!configuration || !context)
        return std::nullopt;
    // This one lookup feeds both the operation and the Run, so amounts are computed and shown in
    // the same currency.
    const auto currency = ORVReportPageReads::readReportCurrency(context, configuration->currencyID());
    auto daily = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    daily->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    const auto operation = std::make_shared<ORVForecastReportOperation>(configuration->sourceAccounts(), *configuration, daily,
                                                                        currency.currencyID, std::move(consumer));
    if (calendar)
        operation->setReportCalendar(*calendar);
    return Run{operation, currency.info};
}

std::optional<AccountDetails> accountDetails(const ORVCAccountingReportDefinitionRef& definition, const QString& accountID)
{
    const auto configuration = forecastConfiguration(definition);
    if (!configuration || accountID.isEmpty())
        return std::nullopt;
    const auto copy = configuration->copy();
    const auto sources = copy->sourceAccounts();
    const ORVCAccountingReportIDSet included = sources ? sources->includedAccountIDs() : std::nullopt;
    // Only a set of exactly this one ID opens the register; an absent set does not match. With
    // {A}, row A gives the register; with {A, B}, row A gives a forecast over {A}.
    if (included && included->size() == 1 && included->contains(accountID))
        return AccountDetails{true, nullptr};
    // The selection is copied too, so narrowing it does not touch the object the configuration
    // returned. Without a selection, a fresh one is narrowed.
    auto narrowed = sources ? sources->copy() : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    narrowed->setIncludedAccountIDs(QSet<QString>{accountID});
    copy->setSourceAccounts(narrowed);
    return AccountDetails{false, ORVCAccountingReportForecastConfiguration::forecastReportForConfiguration(copy)};
}

} // namespace ORVForecastReportPageReads
