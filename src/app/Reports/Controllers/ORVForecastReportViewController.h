#pragma once
// The forecast report: a day-by-day projection of its accounts through the period, shown as the
// balance chart of all accounts together (a day is selected by click, drag or the arrow keys and
// explained in a hover box), a summary of the accounts (opening, low, high and closing balance,
// with a total row when there are several) and the entries of each account with their running
// balances. Each refresh is one run of ORVForecastReportOperation with its own collector; only a
// run that finished and is still the page's current one is published. The layout
// "ORVForecastReport" (root "main") is shown and printed; the printed copy has a chart of its own.
// Export writes the chart's days, the account summary and the entries.
#include "Reports/Charts/ORVForecastBalanceChartView.h"
#include "Reports/Presenters/ORVForecastReportValues.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <QPointer>

class ORVCAccountingCurrencyInfo;
class ORVForecastReportRun;
class ORVForecastReportSources;

class ORVForecastReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    explicit ORVForecastReportViewController(QObject* parent = nullptr);
    ~ORVForecastReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVForecastReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // The calendar of the runs ("now" included); without one each run uses its context's.
    void setReportCalendar(const std::optional<orv::Calendar>& calendar) { m_reportCalendar = calendar; }
    // That calendar, else the document's: the one the axis labels are cut with.
    orv::Calendar labelCalendar();

    // ---- What the report shows (main thread) ----
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    const QList<orv::Date>& graphXAxisLabels() const { return m_graphXAxisLabels; }
    // Where the chart's time axis begins: the first reported day (a period's first day, or all
    // days up to it, are folded into the opening balance), else the period's first date. The
    // axis labels are placed from there, so each falls on its day's point.
    std::optional<orv::Date> chartStartDate() const;
    const ORVForecastReportPublished& published() const { return m_published; }
    const QList<ORVForecastReportAccountSummary>& accountSummaries() const { return m_published.accountSummaries; }
    const ORVForecastReportAccountSummary& compositeForecastSummary() const { return m_published.compositeForecastSummary; }
    bool showTotalRow() const { return m_published.showTotalRow; }
    // A total as the summary shows it: in the report currency, or "Unavailable".
    QString textForTotal(const ORVReportAmount& amount) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVForecastReportViewController>& ownerBindings();

    ORVForecastBalanceChartView* forecastChartView() const { return m_forecastChartView; }
    const std::shared_ptr<ORVCLayoutTablePrimitive>& transactionsTable() const { return m_transactionsTable; }
    // The chart's data source (the page's published values; the tables' too).
    std::shared_ptr<ORVForecastBalanceChartViewDataSource> chartDataSource() const;

    // ---- Drill-downs ----
    // A posted entry opens its account's register with its line item selected; a forecast-only
    // one explains itself in an alert and leaves nothing selected. An entry of no shown account
    // does nothing.
    void showLineItemDetails(const ORVForecastOperationTransactionSummary& entry);
    // The account's register when the report is over exactly that account, else a forecast of it.
    void showAccountDetails(const QString& accountID);

    // ---- Export (CSV and tab-delimited, three sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

    // ---- Layout configuration ----
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

signals:
    // A run's results were published.
    void forecastPublished();
    // A navigation was asked for (also handed to the responder chain).
    void navigationRequested(const ORVDisplayableItem& item);

private:
    friend class ORVForecastReportRun;
    void takeBegin(const orv::Date& startDate, const orv::Date& endDate);
    void takePublished(const ORVForecastReportPublished& published);
    void navigateForwardToItem(const ORVDisplayableItem& item);
    void clearEntrySelection();

    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    std::optional<orv::Calendar> m_reportCalendar;
    QList<orv::Date> m_graphXAxisLabels;
    ORVForecastReportPublished m_published;
    QPointer<ORVForecastBalanceChartView> m_forecastChartView;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_transactionsTable;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_accountsTable;
    std::shared_ptr<ORVForecastReportSources> m_sources;
    ORVReportCurrentRun<ORVForecastReportRun> m_currentRun;
};
