/*
 * Answers a comparison graph's questions from a budget page that it only reads: title, two series
 * of points, marker, axis labels and totals. Answers are worked out on call, so they follow the
 * page's current results; only the date formatter for the axis is kept between calls. Points, axis
 * labels and totals come back empty until the page has results. One count of whole units since the
 * period's start decides both where the marker stands and where the actual line ends.
 */
#include "Budgets/Controllers/ORVBudgetSummaryGraphDataSource.h"

#include "Budgets/Presenters/ORVBudgetSummaryPage.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Texts are looked up under the view controller's name, the context that controller uses for its
// own texts.
QString budgetGraphText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetSummaryViewController", text);
}

// The graph sets what the budgeted categories spent against their budget, the figures of the
// Budgeted Expenses section; spending of categories without a budget is not over any budget.
std::optional<orv::Decimal> budgetGraphDifference(const ORVBudgetSummaryPage& page)
{
    const auto budgeted = page.totalBudgetedExpenses();
    const auto actual = page.graphedActualExpenses();
    // A missing figure gives no difference at all rather than counting as zero.
    if (!budgeted || !actual)
        return std::nullopt;
    // Overspending comes out negative: 500 budgeted and 620 spent gives -120.
    return *budgeted - *actual;
}

} // namespace

QString ORVBudgetSummaryGraphDataSource::title(ORVBudgetComparisonLineGraphView*)
{
    if (m_page.periodTitle().isEmpty())
        return {};
    return budgetGraphText("Budget progress for %1").arg(m_page.periodTitle());
}

std::optional<qint64> ORVBudgetSummaryGraphDataSource::unitsSinceStart(bool startMayBeNow) const
{
    const auto& start = m_page.state().startDate;
    const auto& end = m_page.endDate();
    const orv::Date now = m_page.now();
    // The end is exclusive, so a period ending exactly now has no count. At the very start the
    // flag decides: true gives 0 units, false gives none.
    if (!start || !end || !(*end > now) || (startMayBeNow ? *start > now : !(*start < now)))
        return std::nullopt;
    const orv::Calendar& calendar = m_page.calendar();
    const bool monthly = m_page.spendingGraphCalendarUnit() == orv::CalendarUnitMonth;
    // Only one unit is asked for, so the whole span is expressed in it: from 1 March to 15 March
    // is 14 days, from 1 January to 15 March is 2 months.
    const orv::DateComponents components = calendar.components(monthly ? orv::CalendarUnitMonth : orv::CalendarUnitDay, *start, now);
    const qint64 units = monthly ? components.month : components.day;
    return units == orv::DateComponents::Undefined ? 0 : units;
}

// Points are numbered from zero, so n elapsed units need n + 1 points: 14 units draw 15 of 31
// delivered points, but only 10 if just 10 were delivered.
qint64 ORVBudgetSummaryGraphDataSource::actualPointCount() const
{
    if (!m_page.hasResults())
        return 0;
    const qint64 delivered = m_page.actualLineGraphItems().size();
    if (delivered == 0)
        return 0;
    // The line stops at today in the current period; it never reads past the points there are.
    if (const std::optional<qint64> units = unitsSinceStart(false))
        return std::min(delivered, *units + 1);
    return delivered;
}

QList<QPointF> ORVBudgetSummaryGraphDataSource::pointsInSeries(ORVBudgetComparisonLineGraphView*, qint64 series)
{
    if (!m_page.hasResults())
        return {};
    const QList<ORVBudgetComparisonLineGraphItemRef> items = series == 0 ? m_page.expectedLineGraphItems() : m_page.actualLineGraphItems();
    const qint64 count = series == 0 ? items.size() : actualPointCount();
    QList<QPointF> points;
    for (qint64 index = 0; index < count; ++index) {
        const auto& item = items[index];
        // A missing item or amount still takes its place as 0, so later points keep their x
        // position.
        const double amount = item && item->amount ? double(float(item->amount->toDouble())) : 0;
        // Running totals below zero stand on the bottom line.
        points.append(QPointF(double(index), std::max(0.0, amount)));
    }
    return points;
}

std::optional<qint64> ORVBudgetSummaryGraphDataSource::markerLocation(ORVBudgetComparisonLineGraphView*)
{
    return unitsSinceStart(true);
}

qint64 ORVBudgetSummaryGraphDataSource::numberOfXAxisLabels(ORVBudgetComparisonLineGraphView*)
{
    // The expected series sets the axis, since the actual one may stop before the period ends.
    return m_page.hasResults() ? m_page.expectedLineGraphItems().size() : 0;
}

QString ORVBudgetSummaryGraphDataSource::xAxisLabel(ORVBudgetComparisonLineGraphView*, qint64 index, double* xValue)
{
    // The position is written before the bounds check, so the caller gets it even when the label
    // is empty.
    if (xValue)
        *xValue = double(index);
    if (!m_page.hasResults() || index < 0 || index >= m_page.expectedLineGraphItems().size())
        return {};
    const ORVBudgetComparisonLineGraphItemRef item = m_page.expectedLineGraphItems().value(index);
    if (!item || !item->date)
        return {};
    const bool monthly = m_page.spendingGraphCalendarUnit() == orv::CalendarUnitMonth;
    // Building a formatter for each label is avoided; a new one is made only at first use or when
    // the graph changes between months and days.
    if (!m_labelFormatter || m_labelFormatterMonthly != monthly) {
        const orv::Calendar& calendar = m_page.calendar();
        m_labelFormatter = std::make_unique<ORVFDateFormatter>();
        m_labelFormatter->setLocaleId(calendar.localeId());
        m_labelFormatter->setCalendar(calendar);
        m_labelFormatter->setDateFormat(monthly ? QStringLiteral("MMMMM") : QStringLiteral("EEEEE"));
        m_labelFormatterMonthly = monthly;
    }
    return m_labelFormatter->stringFromDate(*item->date);
}

QString ORVBudgetSummaryGraphDataSource::label1ForSeries(ORVBudgetComparisonLineGraphView*, qint64 series)
{
    return series == 0 ? budgetGraphText("BUDGETED") : budgetGraphText("ACTUAL");
}

QString ORVBudgetSummaryGraphDataSource::label2ForSeries(ORVBudgetComparisonLineGraphView*, qint64 series)
{
    if (!m_page.hasResults())
        return {};
    // These are the same two figures that budgetGraphDifference subtracts, so the totals and the
    // summary agree.
    return m_page.totalText(series == 0 ? m_page.totalBudgetedExpenses() : m_page.graphedActualExpenses());
}

QString ORVBudgetSummaryGraphDataSource::summaryLabel1(ORVBudgetComparisonLineGraphView*)
{
    const auto difference = m_page.hasResults() ? budgetGraphDifference(m_page) : std::nullopt;
    // A zero or unknown difference reads as under budget. The zero check keeps a zero with a
    // negative sign from reading as over.
    return difference && difference->isNegative() && !difference->isZero() ? budgetGraphText("OVER BUDGET")
                                                                           : budgetGraphText("UNDER BUDGET");
}

QString ORVBudgetSummaryGraphDataSource::summaryLabel2(ORVBudgetComparisonLineGraphView*)
{
    return m_page.hasResults() ? m_page.totalText(budgetGraphDifference(m_page)) : QString();
}
