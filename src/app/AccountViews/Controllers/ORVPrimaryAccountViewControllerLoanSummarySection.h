#pragma once
// The summary of a loan account on its page: the payment frequency, the interest, fees and
// principal still to pay, the payments grouped by year and the payment chart. Every refresh
// cancels the run in progress and starts a payoff run with a collector of its own; the totals
// arrive as soon as the run has them, the rows and the year groups when it finishes, and only from
// the current run. A finished run without totals (a loan that can no longer be amortized) clears
// them.
#include "AccountViews/Controllers/ORVPrimaryAccountSummaryAccountData.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayments.h"

#include "Reports/Public/ORVReportChartViews.h"

#include "platform/KeyValueCoding.h"

#include <QPointer>

#include <memory>

class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

// What the loan summary's layout binds: paymentDescription, totalInterest, totalPrincipal,
// totalFees (formatted) and yearGroups (one line per year: title, principal, interest, fees).
class ORVPrimaryAccountLoanSummaryAccountData : public ORVPrimaryAccountSummaryAccountData {
public:
    QString className() const override { return QStringLiteral("ORVPrimaryAccountLoanSummaryAccountData"); }
    QVariant valueForKey(const QString& key) const override;
    // The chart's answers hold the rows, the totals, the description, the currency and calendar.
    ORVLoanPaymentChartAnswers chart;
    QList<ORVLoanAmortizationCollectionInfo> amortizationCollectionInfos;

protected:
    const QStringList& summaryKeys() const override;
};

class ORVPrimaryAccountViewControllerLoanSummaryAspect : public ORVPrimaryAccountViewControllerSummaryAspect {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerLoanSummaryAspect(QObject* parent = nullptr);
    ~ORVPrimaryAccountViewControllerLoanSummaryAspect() override;

    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QStringList snapshotLines() override;

    const std::shared_ptr<ORVPrimaryAccountLoanSummaryAccountData>& accountData() const { return m_accountData; }
    ORVLoanPaymentChartView* loanPaymentChartView() const { return m_chartView; }
    int finishedRuns() const { return m_finishedRuns; }
    // The "showLoanReport:" button: the loan and debt report of the account by fiscal year.
    void showLoanReport();
    // The report opened last (none before the first).
    const ORVCAccountingReportDefinitionRef& lastOpenedReport() const { return m_lastOpenedReport; }

private:
    class Run;
    class ChartSource;
    struct Totals {
        orv::Decimal interest;
        orv::Decimal fees;
        std::optional<orv::Decimal> principal;
        std::optional<QString> description;
    };
    void takeTotals(quint64 run, const Totals& totals);
    void takeRows(quint64 run, bool finished, bool deliveredTotals, const QList<ORVLoanPaymentData>& rows);

    std::shared_ptr<ORVPrimaryAccountLoanSummaryAccountData> m_accountData;
    std::shared_ptr<ChartSource> m_source;
    std::shared_ptr<Run> m_currentRun;
    std::optional<orv::Calendar> m_calendar;
    bool m_primitiveLoaded = false;
    QPointer<ORVLoanPaymentChartView> m_chartView;
    quint64 m_runNumber = 0;
    int m_finishedRuns = 0;
    qint64 m_fiscalMonth = 1;
    qint64 m_fiscalDay = 1;
    ORVCAccountingReportDefinitionRef m_lastOpenedReport;
};
