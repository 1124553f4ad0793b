/*
 * Translates a tag spending definition into the terms of the category transaction calculation and
 * of the category details report. Both routes fill a fresh category spending configuration from
 * the shown definition, so the page's sections and the report a section opens start from the same
 * dates, sources, tags and currency. The functions share no state, and each answers with nothing
 * when the definition has no tag spending configuration.
 */
#include "SpendingReports/Presenters/ORVTagSpendingDetailsPageReads.h"

#include "SpendingReports/Presenters/ORVCategoryTransactionReportOperation.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"

#include "Reports/Public/ORVReportCalendar.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <algorithm>

namespace {

using TagConfiguration = ORVCAccountingReportTagSpendingConfiguration;

// Null for a null definition and for one whose configuration is of another kind; callers test the
// result before reading from it.
std::shared_ptr<TagConfiguration> tagDetailsConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<TagConfiguration>(definition ? definition->configuration() : nullptr);
}

// The category spending configuration the calculation reads: the tag report's dates, sources,
// categories, tags and currency.
std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> tagDetailsCalculationConfiguration(const TagConfiguration& shown)
{
    // No bar dates are set here; reportForSection adds its own afterwards.
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setReportDateRange(shown.reportDateRange());
    configuration->setDatePeriodIndexConfiguration(shown.datePeriodIndexConfiguration());
    configuration->setTagConfiguration(shown.tagConfiguration());
    configuration->setSourceAccounts(shown.sourceAccounts());
    configuration->setDestinationAccounts(shown.destinationAccounts());
    configuration->setCurrencyID(shown.currencyID());
    return configuration;
}

} // namespace

namespace ORVTagSpendingDetailsPageReads {

QSet<QString> tagIDs(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = tagDetailsConfiguration(definition);
    const auto tags = configuration ? configuration->tagConfiguration() : nullptr;
    // A selection without a set of included tags gives the same empty answer as no selection at
    // all.
    return tags ? tags->includedTagIDs().value_or(QSet<QString>()) : QSet<QString>();
}

std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                              const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer)
{
    const auto configuration = tagDetailsConfiguration(definition);
    if (!configuration)
        return nullptr;
    // The tags go in twice: as the configuration's tag selection and as the set of ids that limits
    // the line items.
    return ORVCategoryTransactionReportPageReads::makeOperation(tagDetailsCalculationConfiguration(*configuration), context,
                                                                std::move(consumer), tagIDs(definition));
}

std::optional<QString> subtitle(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context)
{
    const QSet<QString> ids = tagIDs(definition);
    if (ids.isEmpty() || !context)
        return std::nullopt;
    QStringList names;
    // The tags are read inside the context's block. The call waits for the block, so the locals
    // captured by reference stay alive and the names are complete when it returns.
    context->performBlockAndWait([&] {
        // An id whose tag is not found adds no name; if none is found there is no subtitle.
        for (const QString& id : ids)
            if (const auto tag = tagForID(*context, id))
                names.append(tag->name());
    });
    if (names.isEmpty())
        return std::nullopt;
    // A QSet has no dependable order, so the sort decides which tag is named and keeps the
    // subtitle the same from call to call. Names that differ only in case fall back to the plain
    // order, which puts "Travel" before "travel".
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        const int ignoringCase = left.compare(right, Qt::CaseInsensitive);
        return ignoringCase != 0 ? ignoringCase < 0 : left < right;
    });
    if (ids.size() == 1)
        return QStringLiteral("#%1").arg(names.first());
    return QStringLiteral("#%1 and %2 more").arg(names.first()).arg(ids.size() - 1);
}

ORVCAccountingReportDefinitionRef reportForSection(const ORVCAccountingReportDefinitionRef& shown,
                                                   const ORVCategoryTransactionReportDestinationAccountSummary& section,
                                                   const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                   const orv::Calendar& calendar)
{
    const auto configuration = tagDetailsConfiguration(shown);
    if (!configuration)
        return nullptr;
    auto details = tagDetailsCalculationConfiguration(*configuration);
    // Narrows the destinations just filled in to the section's own. This must follow the filling,
    // which would otherwise put the whole selection back; it changes the new configuration, not
    // the shown one.
    details->setDestinationAccounts(
        ORVCategoryTransactionReportPageReads::destinationsOfSection(configuration->destinationAccounts(), section));
    // Both dates are needed to judge the length of the period; with either missing the bars are
    // monthly.
    const orv::CalendarUnit unit =
        startDate && endDate ? bestDisplayUnitBetweenStartDate(calendar, *startDate, *endDate) : orv::CalendarUnitMonth;
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(qint64(unit), 1));
    details->setBarDateRange(bars);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(details);
}

} // namespace ORVTagSpendingDetailsPageReads
