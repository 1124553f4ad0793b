#pragma once
// The summary of an investment account (and of any account whose subtype has no summary of its
// own) on its page: the market value, cash, rate of return, deposits of the year and uncleared
// cash, the holdings, and the month chart of cash and security values over the last 25 months.
// Every refresh cancels the run in progress and starts a new one with a collector of its own;
// results are taken on the main thread and only from the current run.
#include "AccountViews/Controllers/ORVPrimaryAccountSummaryAccountData.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentHoldingRow.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryFindings.h"

#include "Reports/Public/ORVReportChartViews.h"

#include "platform/KeyValueCoding.h"

#include <QPointer>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}
class ORVCLayoutTablePrimitive;

// What the investment summary's layout binds: marketValue (the holdings' value and the cash),
// investmentsValue, cashBalance, irr, deposits, uncleared, cleared, the available balance beyond
// the threshold and the goal reserve with their titles (empty when neither is set) and holdings
// (one line per holding, in the portfolio's order, with its gain); the holdings table shows
// `securityItems`, one row per holding.
class ORVPrimaryAccountInvestmentSummaryAccountData : public ORVPrimaryAccountSummaryAccountData {
public:
    QString className() const override { return QStringLiteral("ORVPrimaryAccountInvestmentSummaryAccountData"); }
    QVariant valueForKey(const QString& key) const override;

    // None before the first run's totals.
    std::optional<orv::Decimal> investmentsValue() const;
    std::optional<orv::Decimal> cashValue() const;
    std::optional<orv::Decimal> marketValue() const;
    // The market value less the threshold and the goal reserve, each when it is set.
    std::optional<orv::Decimal> availableBalance() const;
    bool hasThresholdBalance() const;
    bool hasGoalReserve() const;
    bool showAvailableBalance() const { return hasThresholdBalance() || hasGoalReserve(); }

    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    std::optional<ORVPrimaryAccountInvestmentTotals> totals;
    std::optional<orv::Decimal> yearToDateDeposits;
    QList<ORVPrimaryAccountInvestmentHolding> holdings;
    // The holdings table's rows, made from `holdings` when a run finishes.
    QList<std::shared_ptr<ORVPrimaryAccountAspectSecurityItemSummary>> securityItems;
    // The bars and the group rows (cash last) of the last finished run, as the charts see them.
    ORVPrimaryAccountInvestmentSummaryChartAnswers chart;

protected:
    const QStringList& summaryKeys() const override;
};

class ORVPrimaryAccountViewControllerInvestmentSummaryAspect : public ORVPrimaryAccountViewControllerSummaryAspect {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerInvestmentSummaryAspect(QObject* parent = nullptr);
    ~ORVPrimaryAccountViewControllerInvestmentSummaryAspect() override;

    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QStringList snapshotLines() override;

    const std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData>& accountData() const { return m_accountData; }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    ORVHorizontalBarChartView* byTypeBarChartView() const { return m_byTypeBarChartView; }
    ORVHorizontalBarChartView* byRiskBarChartView() const { return m_byRiskBarChartView; }
    // A click on a group row: the details of its securities; the cash group beeps (it has no
    // securities to report on).
    void groupRowClicked(bool byType, qint64 row);
    // A click on a month bar: the investment summary of that month.
    void openMonthReport(qint64 group);
    // The "showInvestmentSummaryReport:" button: the investment summary of the whole range.
    void showInvestmentSummaryReport();
    // "showSecurityDetails:" of a holdings row: the details of that row's security.
    void showSecurityDetails(const ORVPrimaryAccountAspectSecurityItemSummary& row);
    // The holdings table of the layout (none before it is loaded).
    ORVCLayoutTablePrimitive* holdingsTable() const;
    // The report opened last (none before the first).
    const ORVCAccountingReportDefinitionRef& lastOpenedReport() const { return m_lastOpenedReport; }
    int finishedRuns() const { return m_finishedRuns; }

private:
    class Run;
    class ChartSource;
    class HoldingsSource;
    struct Delivery {
        std::optional<ORVPrimaryAccountInvestmentTotals> totals;
        std::optional<orv::Decimal> deposits;
        QList<ORVPrimaryAccountInvestmentHolding> holdings;
        QList<ORVPrimaryAccountInvestmentBarItem> bars;
    };
    void take(quint64 run, bool finished, const Delivery& delivery);
    void openReport(const ORVCAccountingReportDefinitionRef& definition);

    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> m_accountData;
    std::shared_ptr<ChartSource> m_source;
    std::shared_ptr<HoldingsSource> m_holdingsSource;
    std::shared_ptr<Run> m_currentRun;
    bool m_primitiveLoaded = false;
    QPointer<ORVBarChartView> m_barChartView;
    QPointer<ORVHorizontalBarChartView> m_byTypeBarChartView;
    QPointer<ORVHorizontalBarChartView> m_byRiskBarChartView;
    quint64 m_runNumber = 0;
    int m_finishedRuns = 0;
    ORVCAccountingReportDefinitionRef m_lastOpenedReport;
};
