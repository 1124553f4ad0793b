#pragma once
// The income and expense timeline: the bar chart data source of reports that draw income against
// expenses (or assets against liabilities) per period, optionally beside the same periods of a
// comparison range. The owning report feeds it the bar periods its calculation reports; the
// controller labels the periods on the x axis, groups bars into labelled background sections
// (months, years, five-year spans), shades weekend bars and builds the tooltips.
//
// Collection is per run: on the main thread the owner starts a run at each refresh (retiring the
// previous one) and hands it to its calculation, which begins, processes and finishes on its own
// thread. A finished run's periods are published on the main thread, and only while the run is
// still the controller's current one, so the late calls of a cancelled run never reach a newer
// one. Until then the chart keeps the periods published before.
//
// The class function that labels one bar period is also used directly by other report charts.
// Its formatters are made once per calendar (locale and time zone) and shared.
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include "platform/Calendar.h"
#include "platform/CalendarUnit.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDefinition;
class ORVFDateRecurrenceRule;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

// One bar period: from its first instant to the first instant after it, with its income and
// expense as the timeline keeps them (the reported amounts negated; a missing amount stays none).
struct ORVCategorySpendingReportTimelineItem {
    orv::Date startDate;
    orv::Date endDate;
    std::optional<orv::Decimal> income;
    std::optional<orv::Decimal> expense;
    bool operator==(const ORVCategorySpendingReportTimelineItem& other) const = default;
};

// What one run collects: the periods of the main range and of the comparison range.
struct ORVReportTimelineCollected {
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    QList<ORVCategorySpendingReportTimelineItem> timelineData;
    QList<ORVCategorySpendingReportTimelineItem> comparisonTimelineData;
};

class ORVReportTimelineController;

// One run of a report's calculation as the timeline collects it; called on the calculation thread.
class ORVReportTimelineRun : public ORVReportRunCollector<ORVReportTimelineCollected> {
public:
    // The whole range being reported; discards what an unfinished collection of this run holds.
    void beginProcessingTimeline(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    // One bar period; income and expense are negated (a missing amount stays none).
    void processIncome(const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense, const orv::Date& forDate,
                       const orv::Date& toDate, bool comparison);
    // Publishes both ranges' periods on the main thread (while the run is current) and empties the run.
    void finishTimelineProcessing();

private:
    friend class ORVReportTimelineController;
    std::weak_ptr<ORVReportTimelineController> m_controller;
};

class ORVReportTimelineController : public ORVBarChartViewDataSource, public std::enable_shared_from_this<ORVReportTimelineController> {
public:
    ORVReportTimelineController(const ORVCAccountingReportDefinitionRef& reportDefinition,
                                const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                                const ORVCAccountingFiscalBoundary& fiscalBoundary, const orv::Calendar& calendar);

    // ---- Settings (the owner sets them before it attaches the controller to a chart) ----
    bool suppressComparisonData() const { return m_suppressComparisonData; }
    void setSuppressComparisonData(bool suppress) { m_suppressComparisonData = suppress; }
    // Every bar value negated (the chart shows expenses upwards).
    bool displayForExpensesOnly() const { return m_displayForExpensesOnly; }
    void setDisplayForExpensesOnly(bool expensesOnly) { m_displayForExpensesOnly = expensesOnly; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    void setCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) { m_currency = currency; }
    const ORVCAccountingReportDefinitionRef& reportDefinition() const { return m_reportDefinition; }
    void setReportDefinition(const ORVCAccountingReportDefinitionRef& definition) { m_reportDefinition = definition; }
    const orv::Calendar& calendar() const { return m_calendar; }
    const ORVCAccountingFiscalBoundary& fiscalBoundary() const;
    // The tooltip labels of the two lines ("Income" and "Expenses" when none).
    const std::optional<QString>& labelPrefixForIncome() const { return m_labelPrefixForIncome; }
    void setLabelPrefixForIncome(const std::optional<QString>& label) { m_labelPrefixForIncome = label; }
    const std::optional<QString>& labelPrefixForExpenses() const { return m_labelPrefixForExpenses; }
    void setLabelPrefixForExpenses(const std::optional<QString>& label) { m_labelPrefixForExpenses = label; }
    // Told on the main thread after a run's periods were published (the owner redraws its chart).
    void setPublicationHandler(std::function<void()> handler) { m_publicationHandler = std::move(handler); }

    // ---- Collecting ----
    // Main thread: a new run for the next collection; the previous run is retired.
    std::shared_ptr<ORVReportTimelineRun> startRun();
    // Main thread: the current run ends without a successor (its calls go nowhere).
    void retireRun() { m_currentRun.retire(); }
    const std::shared_ptr<ORVReportTimelineRun>& currentRun() const { return m_currentRun.run(); }

    // ---- What is shown (main thread) ----
    const QList<ORVCategorySpendingReportTimelineItem>& timelineData() const { return m_timelineData; }
    const QList<ORVCategorySpendingReportTimelineItem>& comparisonTimelineData() const { return m_comparisonTimelineData; }
    // The period of a clicked bar: while the report compares and has comparison periods, bar 0 of a
    // group is the comparison period's; none outside the published periods.
    std::optional<ORVCategorySpendingReportTimelineItem> itemOfBar(qint64 barGroup, qint64 bar, bool comparing) const;
    // The whole range of the last published run.
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    // The bar frequency: the calendar unit of the definition's bar date range (none without one).
    std::optional<qint64> barFrequency() const;

    // ---- Bar chart data source ----
    qint64 numberOfBarGroups(ORVBarChartView* view) override;
    qint64 numberOfBarsPerBarGroup(ORVBarChartView* view) override;
    qint64 numberOfSectionsForBar(ORVBarChartView* view, qint64 barGroup) override;
    double valueForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) override;
    QColor colorForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) override;
    QString xAxisLabelForBarGroup(ORVBarChartView* view, qint64 barGroup) override;
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    std::optional<QString> labelPrefixForYAxis(ORVBarChartView*) override { return std::nullopt; }
    bool displayNetValueLine(ORVBarChartView*) override { return true; }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView* view) override;
    std::optional<QSet<qint64>> indicesForXLabelsBackgrounds(ORVBarChartView* view) override;
    QString labelForBackgroundSectionIndex(ORVBarChartView* view, qint64 index) override;
    std::optional<QString> tooltipForBarGroup(ORVBarChartView* view, qint64 barGroup, qint64 bar, qint64 section) override;

    // Opacity of the comparison bar.
    static constexpr double comparisonAlpha = 0.25;

    // ---- Class functions ----
    // The x-axis label of one bar period (start inclusive, end exclusive) in the bar unit.
    static QString barChartXAxisLabel(const orv::Date& startDate, const orv::Date& endDate, qint64 calendarUnit,
                                      const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary);
    // The calendar month (1...12) whose calendar quarter is the fiscal quarter of the month.
    static qint64 equivalentMonthForMonth(qint64 month, const ORVCAccountingFiscalBoundary& fiscalBoundary);
    // The bar recurrence rule of a definition whose configuration has bars (none otherwise).
    static std::optional<ORVFDateRecurrenceRule> barRecurrenceRule(const ORVCAccountingReportDefinitionRef& definition);

private:
    friend class ORVReportTimelineRun;
    void takePublication(const ORVReportTimelineCollected& collected);
    bool showsComparison() const;
    // The item of a bar: bar 0 of two is the comparison period's (none past its end).
    const ORVCategorySpendingReportTimelineItem* itemForBar(qint64 barGroup, qint64 bar) const;
    QString sectionText(const ORVCategorySpendingReportTimelineItem& item, qint64 frequency) const;

    bool m_suppressComparisonData = false;
    bool m_displayForExpensesOnly = false;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    orv::Calendar m_calendar;
    ORVCAccountingReportDefinitionRef m_reportDefinition;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary; // never null
    QList<ORVCategorySpendingReportTimelineItem> m_timelineData;
    QList<ORVCategorySpendingReportTimelineItem> m_comparisonTimelineData;
    std::optional<QString> m_labelPrefixForExpenses;
    std::optional<QString> m_labelPrefixForIncome;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    ORVReportCurrentRun<ORVReportTimelineRun> m_currentRun;
    std::function<void()> m_publicationHandler;
};
