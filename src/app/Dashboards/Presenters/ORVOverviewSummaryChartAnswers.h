#pragma once
// What the overview's three charts show, answered from the lists the page published and its clock:
// the net-worth chart (five stacked sections a period, month labels where a fiscal month starts,
// a background section a year, the net line), the income and spending chart (income above the
// axis and spending below it, the month's letter under each bar) and the budget graph (the
// month's budgeted and actual running totals, today's marker, the weekday letters with the weeks'
// first and last days emphasised); the tooltips of the bars and the reports a click on a bar
// opens. Pure functions of their inputs; colours are answered by name, an empty name standing
// for the light grey of a section the chart does not have. Main thread (the formatters are the
// process's own).
#include "Dashboards/Presenters/ORVOverviewSummaryRows.h"

#include "platform/Calendar.h"

#include <QPointF>
#include <QSet>

#include <memory>
#include <optional>

class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportDefinition;

namespace orv {
class NumberFormatter;
}

// The two bar charts, told apart by the identifier of their primitive.
enum class ORVOverviewSummaryBarChart {
    NetWorth,
    IncomeAndSpending
};

inline const QString ORVOverviewSummaryNetWorthChartIdentifier = QStringLiteral("bar-graph");
inline const QString ORVOverviewSummaryIncomeSpendingChartIdentifier = QStringLiteral("income-spending-bar-graph");
inline const QString ORVOverviewSummaryBudgetGraphIdentifier = QStringLiteral("budget-line-graph");

// What the answers read: the page's displayed lists, budget month, calendar, fiscal month start,
// amount formatter and "now".
struct ORVOverviewSummaryChartInputs {
    QList<ORVOverviewSummaryNetWorthReportTimelineItemRef> barItems;
    QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef> incomeExpenseBarChartItems;
    QList<ORVOverviewBudgetComparisonLineGraphItemRef> expectedLineGraphItems;
    QList<ORVOverviewBudgetComparisonLineGraphItemRef> actualLineGraphItems;
    std::optional<orv::Date> budgetStartDate;
    std::optional<orv::Date> budgetEndDate;
    orv::Calendar calendar;
    // The day of the month the document's fiscal months start on.
    qint64 fiscalBoundaryDay = 1;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;
    orv::Date now;
};

// The accounts of the figures as the overview's settings hold them; none where they hold none.
struct ORVOverviewSummaryReportSources {
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> netWorthSourceAccounts;
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> spendingSourceAccounts;
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> spendingDestinationAccounts;
};

namespace ORVOverviewSummaryChartAnswers {

using Inputs = ORVOverviewSummaryChartInputs;
using BarChart = ORVOverviewSummaryBarChart;

// "bar-graph" is the net-worth chart; any other identifier the income and spending chart.
BarChart barChartForIdentifier(const QString& identifier);

// ---- Bar charts (one bar a group, the group index the index into the chart's list) ----
qint64 numberOfBarGroups(const Inputs& inputs, BarChart chart);
qint64 numberOfSections(BarChart chart);
// The section's amount (none counts as 0); 0 for a group or section the chart does not have.
double valueForSection(const Inputs& inputs, BarChart chart, qint64 group, qint64 section);
// The named colour of a section; empty (light grey) for a section the chart does not have.
QString colorNameForSection(BarChart chart, qint64 section);
// The month of the bar's last day: the net-worth chart's short month in upper case for a bar
// starting on the fiscal month's day ("" otherwise), the income chart's very short month letter.
QString xAxisLabelForBarGroup(const Inputs& inputs, BarChart chart, qint64 group);
// The net-worth bar's period and its five totals and net, seven lines; the income bar's period,
// income, expenses and net, four lines. Every section of a bar has its bar's text; empty outside.
QString tooltipForBarGroup(const Inputs& inputs, BarChart chart, qint64 group);
// The net-worth bars whose last day is in January (a year's background section starts at each);
// none for the income chart.
std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(const Inputs& inputs, BarChart chart);
// The year of the bar's end less a second; empty for an index of no bar, and for the income chart.
QString labelForBackgroundSectionIndex(const Inputs& inputs, BarChart chart, qint64 index);
bool displaysNetValueLine(BarChart chart);

// The report a click on a bar opens: the net-worth bar's month of account values with daily bars
// (over the settings' net-worth accounts when stored), the income bar's month of category
// spending with daily bars (over the settings' spending accounts and categories when stored);
// none for a group outside the list.
std::shared_ptr<ORVCAccountingReportDefinition> reportForClickedBarGroup(const Inputs& inputs, BarChart chart, qint64 group,
                                                                         const ORVOverviewSummaryReportSources& sources);

// ---- Budget graph (series 0 the budgeted line, 1 the actual line) ----
// The actual line stops at today while the month runs (its whole days so far plus one, never more
// than its points); otherwise every point.
qint64 budgetPointCount(const Inputs& inputs, qint64 series);
// x the point's index, y its amount (negative drawn at 0).
QList<QPointF> budgetPoints(const Inputs& inputs, qint64 series);
// The whole days from the month's start to now while the month runs; none otherwise.
std::optional<qint64> budgetMarkerLocation(const Inputs& inputs);
// The days of the month (its start to its end, both counted) that are the first or last of their
// week; none without the month's dates.
std::optional<QSet<qint64>> emphasizedBudgetLabelIndexes(const Inputs& inputs);
qint64 numberOfBudgetLabels(const Inputs& inputs);
// The weekday letter of budgeted point `index`, standing at x = index.
QString budgetLabel(const Inputs& inputs, qint64 index, double* xValue);

} // namespace ORVOverviewSummaryChartAnswers
