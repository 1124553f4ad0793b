#pragma once
// The net worth page: what the source accounts are worth at the end of the report period, in four
// account tables (cash assets, cash liabilities, security assets, security liabilities) with their
// totals, total assets, liabilities and the net amount, beside the comparison period's values when
// the report has one; a bar chart of the five asset and liability totals per bar period with the
// net line; and a two-ring pie of assets and liabilities by account class.
//
// Each refresh is one run of ORVAccountValueReportOperation with its own collector: the period
// texts arrive as each pass begins, the tables, totals and pie rings once both passes over the
// accounts are over, the bar periods when the run finished; nothing of a run that was replaced.
// The layout "ORVAccountValueReport" (root "main", charts in the placeholders "bar-graph" and
// "pie-graph") is shown and printed; the print copy gets charts of its own. Clicking a bar or a
// slice opens a narrower net worth report; Export writes the pie chart data, the bar chart data
// and the account data.
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVPieChartView.h"
#include "Reports/Presenters/ORVAccountValueReportChartData.h"
#include "Reports/Presenters/ORVAccountValueReportValues.h"
#include "Reports/Public/ORVAccountValueReportConsumer.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QPointer>

class ORVAccountValueReportChartSource;
class ORVCAccountingFiscalBoundary;
class ORVAccountValueReportRun;

class ORVAccountValueReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    // The four account tables.
    enum class Table {
        CashAssets,
        CashLiabilities,
        SecurityAssets,
        SecurityLiabilities
    };

    explicit ORVAccountValueReportViewController(QObject* parent = nullptr);
    ~ORVAccountValueReportViewController() override;

    // The pie palettes' colours (registered once, when missing).
    static void registerColors();

    QString primtiveFileName() const override { return QStringLiteral("ORVAccountValueReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    QString rootPrimtiveIdentifierForPrint() const override { return QStringLiteral("main"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // ---- What the page shows ----
    bool calculateComparisonAmounts() const { return m_calculateComparisonAmounts; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    const ORVAccountValueReportTables& tables() const { return m_tables; }
    const QList<ORVAccountValueReportTimelineItem>& timelineItems() const { return m_timelineItems; }
    const QList<ORVAccountValueReportTimelineItem>& comparisonTimelineItems() const { return m_comparisonTimelineItems; }
    // The document's fiscal boundary, read at each refresh (1 January before the first).
    const std::shared_ptr<const ORVCAccountingFiscalBoundary>& fiscalBoundary() const { return m_fiscalBoundary; }
    // The calendar of the dates shown (the document's, read at each refresh).
    orv::Calendar shownCalendar() const { return m_calendar.value_or(orv::Calendar()); }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    ORVPieChartView* pieChartView() const { return m_pieChartView; }
    // The charts' answers over what is shown.
    const ORVAccountValueReportChartData& chartData() const { return m_chartData; }

    // ---- Texts ----
    QString dateRangeString() override;
    QString shortComparisonDateRangeString() override;
    // The last moment of the period (its end less a minute) as a short date; empty without an end.
    QString displayEndDate();
    QString displayComparisonEndDate();
    // An amount in the report currency; empty for none.
    QString textForAmount(const std::optional<orv::Decimal>& amount) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVAccountValueReportViewController>& ownerBindings();

    // ---- Sorting ----
    const ORVAccountValueReportSorts& sorts() const { return m_sorts; }
    // A click on a column of a table: the same key turns the direction, another sorts ascending.
    void toggleSort(Table table, const QString& key);
    QList<ORVAccountValueReportSourceAccountSummary> accounts(Table table) const;

    // ---- Navigation ----
    // Opens the register of the account of the summary (nothing when it is gone).
    void showSourceAccount(const QString& accountID);
    // The report of one bar period with finer bars; a beep when that is the report shown.
    void navigateToBarChartItem(const ORVAccountValueReportTimelineItem& item);
    // The report of the accounts of the slice's items.
    void navigateToPieSlice(bool innerRing, const QList<int>& itemIndexes);

    // ---- Export ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

signals:
    // The tables, totals and pie rings of a run were published.
    void accountDataPublished();
    // The bar periods of a run were published.
    void barPeriodsPublished();

protected:
    void viewDidLoad() override;

private:
    static void insertTableBindings(ORVCLayoutOwnerBindings<ORVAccountValueReportViewController>& bindings);
    QVariant legendRows(const QList<ORVAccountValueReportPieChartItem>& items) const;
    friend class ORVAccountValueReportRun;
    void takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, bool comparison,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void takeAccountData(const ORVAccountValueReportCollection& collected);
    void takeBarPeriods(const QList<ORVAccountValueReportTimelineItem>& items,
                        const QList<ORVAccountValueReportTimelineItem>& comparisonItems);
    void redisplayCharts();
    void updateChartData();
    void addChartViews(const std::optional<PrimitiveTable>& primitives, bool keep);
    QVariant tableRows(Table table) const;
    QString intervalText(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end, bool compact);
    QString lastMomentText(const std::optional<orv::Date>& end);

    bool m_calculateComparisonAmounts = false;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    ORVAccountValueReportTables m_tables;
    ORVAccountValueReportSorts m_sorts;
    QList<ORVAccountValueReportTimelineItem> m_timelineItems;
    QList<ORVAccountValueReportTimelineItem> m_comparisonTimelineItems;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    // The document's calendar, read at each refresh (the charts ask for it at every paint).
    std::optional<orv::Calendar> m_calendar;
    QPointer<ORVBarChartView> m_barChartView;
    QPointer<ORVPieChartView> m_pieChartView;
    ORVAccountValueReportChartData m_chartData;
    std::shared_ptr<ORVAccountValueReportChartSource> m_chartSource;
    ORVReportCurrentRun<ORVAccountValueReportRun> m_currentRun;
};
