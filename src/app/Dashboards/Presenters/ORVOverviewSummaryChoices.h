#pragma once
// The overview's choices and where its links lead, as values: the five periods the period pickers
// offer and the rules they give, the texts of a period on the choice buttons, the reports the
// page's links open (the year of income and spending by month, a month of spending by day, the
// tag spending over the tags' period and one tag's details), and the reads of the document a link
// needs (the accounts of the figures as stored, a reminder's template, the budget shown).
#include "Dashboards/Presenters/ORVOverviewSummaryChartAnswers.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QStringList>

class ORVCAccountingContext;
class ORVCalculationEnvironment;
class ORVOverviewSummarySettings;

namespace ORVOverviewSummaryChoices {

// "1 Week", "2 Weeks", "Month", "Quarter", "Year" (localised).
QStringList periodTitles();
// A week of interval 1 or 2, a month, a quarter, a year; none for any other index.
std::optional<ORVFDateRecurrenceRule> ruleForPeriodIndex(qint64 index);
// The index of the period a rule is (by its frequency and interval); -1 for another rule or none.
qint64 periodIndexForRule(const std::optional<ORVFDateRecurrenceRule>& rule);
// "1 week", "2 weeks", "1 month", "1 quarter", "1 year"; empty for another frequency or none.
QString intervalDescription(const std::optional<ORVFDateRecurrenceRule>& rule);
// "over the last week", "over the last 2 weeks", "over the last month", ...; empty likewise.
QString tagsIntervalDescription(const std::optional<ORVFDateRecurrenceRule>& rule);

// ---- Reports of the links ----
// A year up to the start of the month after `now` (now itself when it starts a month), bars by
// month, no comparison, over the stored spending accounts and categories.
std::shared_ptr<ORVCAccountingReportDefinition> incomeAndSpendingReport(const orv::Calendar& calendar, const orv::Date& now,
                                                                        const ORVOverviewSummaryReportSources& sources);
// The current month (anchored on its first day) with daily bars and a comparison period.
std::shared_ptr<ORVCAccountingReportDefinition> monthSpendingReport();
// The tag spending over the tags' period, rounded to the next day, over the stored accounts.
std::shared_ptr<ORVCAccountingReportDefinition> tagSpendingReport(const std::optional<ORVFDateRecurrenceRule>& tagsRule,
                                                                  const ORVOverviewSummaryReportSources& sources);
// One tag's details over the tags' period.
std::shared_ptr<ORVCAccountingReportDefinition> tagDetailsReport(const std::optional<ORVFDateRecurrenceRule>& tagsRule,
                                                                 const QString& tagID);

// The three configurations the accounts popover edits: the settings' own, new empty ones where
// they hold none.
ORVOverviewSummaryReportSources configurationsToEdit(const ORVOverviewSummarySettings& settings);

// The writable main-queue context the accounts popover edits in; none without an environment.
std::shared_ptr<ORVCAccountingContext> makeConfigurationContext(ORVCalculationEnvironment* environment);

// ---- Reads (on the context's queue, which these enter) ----
// The overview's settings as the context reads them (a copy of the document's).
std::shared_ptr<ORVOverviewSummarySettings> overviewSettings(ORVCAccountingContext& context);
// The accounts of the figures as the overview's settings hold them.
ORVOverviewSummaryReportSources reportSources(ORVCAccountingContext& context);
// The unique id of the template of the schedule; null when the schedule or its template is gone.
QString templateIDForSchedule(ORVCAccountingContext& context, const QString& scheduleID);
// The item of the budget of that id; a null item when it is gone.
ORVDisplayableItem budgetItem(ORVCAccountingContext& context, const QString& budgetID);

} // namespace ORVOverviewSummaryChoices
