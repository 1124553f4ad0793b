#pragma once
// The loan and debt report: a bar chart of the debt of each bar period (the account value
// calculation's liabilities, through the income and expense timeline as its "Debt" series) beside
// a table of the report's liabilities, one row each with its rate, balance, payment, payoff time
// and total interest, and a what-if field where the user types an additional principal: the row
// then shows the payoff time, interest and interest saved with it, and the amount can be stored as
// the loan's extra principal. Totals for loans, credit cards, other liabilities and all debt. Each
// refresh is one run of both calculations with its own collector; rows change only when a debt
// run finished, the bars when an account value run did. A bar opens the same report over its
// period. The layout "ORVDebtLiabilityReport" (root "main") is shown and printed; the printed copy
// has a chart of its own. Export writes the bars and the account rows.
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Presenters/ORVDebtLiabilityReportValues.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportTimelineController.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <QPointer>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVDebtLiabilityReportRun;
class ORVDebtLiabilityReportSources;

class ORVDebtLiabilityReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    explicit ORVDebtLiabilityReportViewController(QObject* parent = nullptr);
    ~ORVDebtLiabilityReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVDebtLiabilityReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // The calendar of the runs ("now" included); without one each run uses its context's.
    void setReportCalendar(const std::optional<orv::Calendar>& calendar) { m_reportCalendar = calendar; }
    orv::Calendar reportCalendar();
    // The document's fiscal boundary, read at each refresh (none before the first).
    const std::shared_ptr<const ORVCAccountingFiscalBoundary>& fiscalBoundary() const { return m_fiscalBoundary; }

    // ---- What the report shows (main thread) ----
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    const QList<ORVDebtLiabilityReportAccountSummary>& accountSummaries() const { return m_accountSummaries; }
    const ORVDebtLiabilityReportTotals& totals() const { return m_totals; }
    // The bars' data source, made at the first refresh and kept: the debt of each bar period.
    const std::shared_ptr<ORVReportTimelineController>& timelineController() const { return m_timelineController; }
    // Whether the report compares with another period, and that period (from the account value
    // calculation; its bars stand beside the report's).
    bool calculateComparisonAmounts() const { return m_calculateComparisonAmounts; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVDebtLiabilityReportViewController>& ownerBindings();

    // ---- The what-if amount and its use ----
    // The amount typed for the account's row (none clears it), in the report currency; the report
    // computes again with it.
    void setVariableAdditionalPrincipal(const QString& accountID, const std::optional<orv::Decimal>& amount);
    // Stores the typed amount as the loan's extra principal (in the loan's currency); an account
    // without loan information is left unchanged. False when nothing was stored.
    bool applyAdditionalLoanAmount(const QString& accountID);
    // The account's register.
    void showSourceAccount(const QString& accountID);
    // The same report over the bar's period, its bars in the unit its length suits.
    void showBarGroup(qint64 barGroup);

    ORVBarChartView* barChartView() const { return m_barChartView; }
    std::shared_ptr<ORVBarChartViewDataSource> chartDataSource() const { return m_timelineController; }
    std::shared_ptr<ORVBarChartViewDelegate> chartDelegate() const;
    const std::shared_ptr<ORVCLayoutTablePrimitive>& accountsTable() const { return m_accountsTable; }

    // ---- Export (CSV and tab-delimited, two sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

    // ---- Layout configuration ----
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

signals:
    // A debt run's rows were published.
    void rowsPublished();
    // The timeline published an account value run's bars.
    void barsPublished();
    void navigationRequested(const ORVDisplayableItem& item);

private:
    friend class ORVDebtLiabilityReportRun;
    void takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void takeRows(const QList<ORVDebtLiabilityReportAccountSummary>& rows, const ORVDebtLiabilityReportTotals& totals);
    void takeComparisonPeriod(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    void timelinePublished();
    ORVBarChartView* makeChart();
    void navigateForwardToItem(const ORVDisplayableItem& item);

    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    bool m_calculateComparisonAmounts = false;
    std::optional<orv::Calendar> m_reportCalendar;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    QList<ORVDebtLiabilityReportAccountSummary> m_accountSummaries;
    ORVDebtLiabilityReportTotals m_totals;
    std::shared_ptr<ORVReportTimelineController> m_timelineController;
    QPointer<ORVBarChartView> m_barChartView;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_accountsTable;
    std::shared_ptr<ORVDebtLiabilityReportSources> m_sources;
    ORVReportCurrentRun<ORVDebtLiabilityReportRun> m_currentRun;
};
