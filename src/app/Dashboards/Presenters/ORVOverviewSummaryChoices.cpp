/*
 * Backs the overview's choices and links: it matches recurrence rules to the period menu, builds
 * the report definitions to open, and reads settings, schedules and budgets from an accounting
 * context. The report builders start from a new configuration and set the range, bars, period
 * index and, where given, the accounts; both tag reports share choicesTagConfiguration. Functions
 * that take a context do their reading inside performBlockAndWait and return once the result is
 * filled in. Missing objects give an empty string, a default item or null accounts.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryChoices.h"

#include "Reports/Public/ORVReportPeriodChoices.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QCoreApplication>

namespace {

QString choicesText(const char* text)
{
    return QCoreApplication::translate("ORVOverviewSummaryChoices", text);
}

bool choicesIsWeek(qint64 frequency)
{
    // Three calendar units can stand for a week in a rule; treating them alike gives equal weekly
    // rules the same text and menu entry.
    return frequency == orv::CalendarUnitWeek || frequency == orv::CalendarUnitWeekOfYear || frequency == orv::CalendarUnitWeekOfMonth;
}

std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> choicesPeriodIndex(qint64 index)
{
    auto configuration = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    configuration->setPeriodIndex(index);
    return configuration;
}

std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> choicesRange(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(rule);
    return range;
}

std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration> choicesTagConfiguration(const std::optional<ORVFDateRecurrenceRule>& tagsRule)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    // The new configuration's own range is copied, if it has one, so that settings other than the
    // rule and the rounding are kept.
    auto range = configuration->reportDateRange() ? configuration->reportDateRange()->copy() : choicesRange(std::nullopt);
    range->setRecurrenceRule(tagsRule);
    // Rounding the reference up to the next day and taking index -1 gives the period that ends
    // with today. For a weekly rule on 10 March the reference is 11 March, and the period runs
    // from 4 to 10 March.
    range->setRoundReferenceDateToNextDay(true);
    configuration->setReportDateRange(range);
    configuration->setDatePeriodIndexConfiguration(choicesPeriodIndex(-1));
    return configuration;
}

} // namespace

namespace ORVOverviewSummaryChoices {

QStringList periodTitles()
{
    return ORVReportPeriodChoices::titles();
}

std::optional<ORVFDateRecurrenceRule> ruleForPeriodIndex(qint64 index)
{
    return ORVReportPeriodChoices::ruleForIndex(index);
}

qint64 periodIndexForRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    // Rules are matched by their description, not field by field, so a weekly rule finds its entry
    // whichever week unit it uses. Both sides pass through the same translation, so the translated
    // texts must stay different from one another, or the first entry with the shared text wins. A
    // rule without a description skips the loop and gives -1.
    const QString described = intervalDescription(rule);
    for (qint64 index = 0; !described.isEmpty() && index < periodTitles().size(); ++index)
        if (intervalDescription(ruleForPeriodIndex(index)) == described)
            return index;
    return -1;
}

QString intervalDescription(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    if (!rule)
        return {};
    // Weeks are handled before the switch because several units count as one. Interval 1 reads "1
    // week" and any other "2 weeks"; for the longer units only the unit is read.
    if (choicesIsWeek(rule->frequency()))
        return rule->interval() == 1 ? choicesText("1 week") : choicesText("2 weeks");
    switch (rule->frequency()) {
    case orv::CalendarUnitMonth:
        return choicesText("1 month");
    case orv::CalendarUnitQuarter:
        return choicesText("1 quarter");
    case orv::CalendarUnitYear:
        return choicesText("1 year");
    default:
        return {};
    }
}

QString tagsIntervalDescription(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    if (!rule)
        return {};
    // The cases mirror those of intervalDescription. A period added to one needs adding to the
    // other, or it would have a menu text and no caption, or the reverse.
    if (choicesIsWeek(rule->frequency()))
        return rule->interval() == 1 ? choicesText("over the last week") : choicesText("over the last 2 weeks");
    switch (rule->frequency()) {
    case orv::CalendarUnitMonth:
        return choicesText("over the last month");
    case orv::CalendarUnitQuarter:
        return choicesText("over the last quarter");
    case orv::CalendarUnitYear:
        return choicesText("over the last year");
    default:
        return {};
    }
}

std::shared_ptr<ORVCAccountingReportDefinition> incomeAndSpendingReport(const orv::Calendar& calendar, const orv::Date& now,
                                                                        const ORVOverviewSummaryReportSources& sources)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto range = choicesRange(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    // Rounding up to the month's end keeps the running month in the report. On 10 March 2024 the
    // reference is 1 April 2024, and the year before it, index -1, starts on 1 April 2023: twelve
    // monthly bars, March 2024 the last. If rounding fails, the year ends at "now".
    range->setReferenceDate(orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitMonth).value_or(now));
    configuration->setReportDateRange(range);
    configuration->setBarDateRange(choicesRange(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)));
    auto index = choicesPeriodIndex(-1);
    index->setHasComparisonPeriod(false);
    index->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(index);
    if (sources.spendingSourceAccounts)
        configuration->setSourceAccounts(sources.spendingSourceAccounts);
    if (sources.spendingDestinationAccounts)
        configuration->setDestinationAccounts(sources.spendingDestinationAccounts);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
}

std::shared_ptr<ORVCAccountingReportDefinition> monthSpendingReport()
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // The list holding 1 is the rule's days of the month, so the periods start on the first. No
    // accounts from the settings are applied here, unlike in incomeAndSpendingReport.
    configuration->setReportDateRange(choicesRange(
        ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 1, false, {}, ORVFDateRecurrenceRule::NumberList{1}, {}, {}, {}, {})));
    configuration->setBarDateRange(choicesRange(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1)));
    // The configuration's own period index is kept if it has one, and 0 is used otherwise. Only
    // the comparison is changed: it is switched on, against the period at -1.
    auto index =
        configuration->datePeriodIndexConfiguration() ? configuration->datePeriodIndexConfiguration()->copy() : choicesPeriodIndex(0);
    index->setHasComparisonPeriod(true);
    index->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(index);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
}

std::shared_ptr<ORVCAccountingReportDefinition> tagSpendingReport(const std::optional<ORVFDateRecurrenceRule>& tagsRule,
                                                                  const ORVOverviewSummaryReportSources& sources)
{
    auto configuration = choicesTagConfiguration(tagsRule);
    if (sources.spendingSourceAccounts)
        configuration->setSourceAccounts(sources.spendingSourceAccounts);
    if (sources.spendingDestinationAccounts)
        configuration->setDestinationAccounts(sources.spendingDestinationAccounts);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(configuration);
}

std::shared_ptr<ORVCAccountingReportDefinition> tagDetailsReport(const std::optional<ORVFDateRecurrenceRule>& tagsRule,
                                                                 const QString& tagID)
{
    auto configuration = choicesTagConfiguration(tagsRule);
    // copyConfiguration may return a more general type, hence the cast. The copy keeps the other
    // tag settings and leaves the original unchanged.
    auto tags = configuration->tagConfiguration()
        ? std::dynamic_pointer_cast<ORVCAccountingReportTagConfiguration>(configuration->tagConfiguration()->copyConfiguration())
        : std::make_shared<ORVCAccountingReportTagConfiguration>();
    // The cast gives null if the copy is of another kind; a new tag configuration then takes its
    // place, so the next line can rely on one.
    if (!tags)
        tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    // The set replaces any tags included before, so the report covers this tag alone.
    tags->setIncludedTagIDs(QSet<QString>{tagID});
    configuration->setTagConfiguration(tags);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(configuration);
}

ORVOverviewSummaryReportSources configurationsToEdit(const ORVOverviewSummarySettings& settings)
{
    // An editor needs an object to work on, so a missing configuration becomes a new, empty one.
    // Nothing is stored in the settings here; the caller has to put a new configuration there for
    // it to last.
    const auto orEmpty = [](const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& configuration) {
        return configuration ? configuration : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    };
    return {orEmpty(settings.netWorthSourceAccountConfiguration()), orEmpty(settings.spendingSourceAccountConfiguration()),
            orEmpty(settings.spendingDestinationAccountConfiguration())};
}

std::shared_ptr<ORVCAccountingContext> makeConfigurationContext(ORVCalculationEnvironment* environment)
{
    return environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
}

std::shared_ptr<ORVOverviewSummarySettings> overviewSettings(ORVCAccountingContext& context)
{
    std::shared_ptr<ORVOverviewSummarySettings> settings;
    // The block writes to a local variable by reference, so the call has to wait for it; returning
    // earlier would leave the block with a dangling reference.
    context.performBlockAndWait([&] { settings = ORVAccountingContextUIState::persistedReportSettings(context)->overviewSettings(); });
    return settings;
}

ORVOverviewSummaryReportSources reportSources(ORVCAccountingContext& context)
{
    ORVOverviewSummaryReportSources sources;
    context.performBlockAndWait([&] {
        // All three configurations are read in one block from one settings object, so they belong
        // together. Any of them may be null, which the report builders take as "leave the accounts
        // as they are".
        const auto settings = ORVAccountingContextUIState::persistedReportSettings(context)->overviewSettings();
        sources.netWorthSourceAccounts = settings->netWorthSourceAccountConfiguration();
        sources.spendingSourceAccounts = settings->spendingSourceAccountConfiguration();
        sources.spendingDestinationAccounts = settings->spendingDestinationAccountConfiguration();
    });
    return sources;
}

QString templateIDForSchedule(ORVCAccountingContext& context, const QString& scheduleID)
{
    QString templateID;
    // An empty id is answered without going to the context's queue.
    if (scheduleID.isEmpty())
        return templateID;
    context.performBlockAndWait([&] {
        const auto extension = templateContextExtension(context);
        // Each step of the lookup may find nothing, and the null is passed along the chain; the id
        // then stays empty.
        const auto selector = extension ? extension->scheduledTemplateSelectorForId(scheduleID) : nullptr;
        const auto transactionTemplate = selector ? selector->transactionTemplate() : nullptr;
        if (transactionTemplate)
            templateID = transactionTemplate->uniqueID();
    });
    return templateID;
}

ORVDisplayableItem budgetItem(ORVCAccountingContext& context, const QString& budgetID)
{
    ORVDisplayableItem item;
    if (budgetID.isEmpty())
        return item;
    context.performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(context);
        // The lookup's result is cast to ORVCAccountingBudget, so an object of another kind is
        // treated like a missing one and the default item is returned.
        const auto budget = budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
        if (budget)
            item = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budget.get());
    });
    return item;
}

} // namespace ORVOverviewSummaryChoices
