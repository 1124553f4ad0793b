#pragma once
// What the budget page's comparison graph draws, answered from the page's published values:
// series 0 the budgeted (expected) running total, series 1 the actual one, which in the current
// period stops at today; the marker at today's graph unit; the sub-periods as narrow month or
// weekday names; the totals and whether the period is over or under budget. The page holds it;
// the graph views hold it weakly.
#include "Reports/Public/ORVReportChartViews.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <memory>

class ORVBudgetSummaryPage;

class ORVBudgetSummaryGraphDataSource : public ORVBudgetComparisonLineGraphViewDataSource {
public:
    explicit ORVBudgetSummaryGraphDataSource(const ORVBudgetSummaryPage& page) : m_page(page) {}

    QString title(ORVBudgetComparisonLineGraphView* view) override;
    qint64 seriesCount(ORVBudgetComparisonLineGraphView*) override { return 2; }
    QList<QPointF> pointsInSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) override;
    std::optional<qint64> markerLocation(ORVBudgetComparisonLineGraphView* view) override;
    qint64 numberOfXAxisLabels(ORVBudgetComparisonLineGraphView* view) override;
    QString xAxisLabel(ORVBudgetComparisonLineGraphView* view, qint64 index, double* xValue) override;
    QString label1ForSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) override;
    QString label2ForSeries(ORVBudgetComparisonLineGraphView* view, qint64 series) override;
    QString summaryLabel1(ORVBudgetComparisonLineGraphView* view) override;
    QString summaryLabel2(ORVBudgetComparisonLineGraphView* view) override;

    // How many actual points are drawn: up to today in the current period, never more than delivered.
    qint64 actualPointCount() const;

private:
    // Whole graph units from the period's start to now; none outside the current period.
    std::optional<qint64> unitsSinceStart(bool startMayBeNow) const;
    const ORVBudgetSummaryPage& m_page;
    std::unique_ptr<ORVFDateFormatter> m_labelFormatter;
    bool m_labelFormatterMonthly = false;
};
