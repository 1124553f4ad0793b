#pragma once
// The summary of a bank-type or card account on its page: the totals and the scheduled
// transactions ahead (bound to the totals model), the month chart and the charts of the top
// spending categories and tags. Every refresh cancels the run in progress and starts a new one on
// the window's calculation queue with a collector of its own; totals reach the page as soon as
// the run has them, the charts and the scheduled transactions when it finishes. Results are taken
// on the main thread, and only from the current run: a cancelled run never reaches the page.
// The periods (spending and tags up to today, scheduled transactions from tomorrow on) and the
// categories left out of the spending are the account's, restored from the document's report
// settings at every refresh (one month each when none are stored). The period buttons open a
// picker; the spending button a popover of categories and period, stored when it closes. Each
// change is written through a new writable context, then the page refreshes, interrupting the
// run in progress.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryAccountData.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include "Reports/Public/ORVReportChartViews.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QPointer>

#include <memory>

class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}
class ORVReportItemsPickerViewController;
class ORVSpendingSummaryConfigurationViewController;

class ORVPrimaryAccountViewControllerCashSummaryAspect : public ORVPrimaryAccountViewControllerSummaryAspect, public ORVMPopoverDelegate {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerCashSummaryAspect(ORVPrimaryAccountCashSummaryChartKind kind, QObject* parent = nullptr);
    ~ORVPrimaryAccountViewControllerCashSummaryAspect() override;

    // "ORVPrimaryAccountBankSummarySection" or "ORVPrimaryAccountCreditCardSummarySection".
    static QString aspectPrimitiveFileName(ORVPrimaryAccountCashSummaryChartKind kind);
    // The named colour of the tag chart, registered with the application's colours by the module.
    static void registerColors();

    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    std::shared_ptr<ORVCLayoutPrimitive> aspectPrimitive() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QStringList snapshotLines() override;

    ORVPrimaryAccountCashSummaryChartKind kind() const { return m_answers.kind(); }
    const ORVPrimaryAccountCashSummaryChartAnswers& answers() const { return m_answers; }
    const std::shared_ptr<ORVPrimaryAccountCashSummaryAccountData>& accountData() const { return m_accountData; }
    const ORVPrimaryAccountSummaryPeriods& periods() const { return m_periods; }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    ORVHorizontalBarChartView* horizontalBarChartView() const { return m_horizontalBarChartView; }
    ORVHorizontalBarChartView* tagSpendingHorizontalBarChartView() const { return m_tagSpendingHorizontalBarChartView; }
    // Runs whose results the page took (tests).
    int finishedRuns() const { return m_finishedRuns; }

    // ---- Drill-downs: each opens a report in the workspace ----
    // A click on a month bar: the categories of that month.
    void openMonthReport(qint64 group);
    // A click on a row of a spending chart: that category's or tag's details.
    void openSpendingDetails(ORVPrimaryAccountSpendingChart chart, qint64 bar);
    // The detail buttons ("showCategorySpendingDetails:", "showTagSpendingDetails:").
    void showCategorySpendingDetails();
    void showTagSpendingDetails();
    // ---- Settings popovers ("configureUpcomingReminders:", "configureTagSpending:",
    // "configureSpending:"), shown next to the anchor (the clicked button) ----
    void configureUpcomingReminders(QWidget* anchor);
    void configureTagSpending(QWidget* anchor);
    void configureSpending(QWidget* anchor);
    // The popovers while they are referenced: a period popover until a choice closes it, the
    // spending popover until the next one replaces it.
    ORVMPopover* remindersPopover() const { return m_remindersPopover; }
    ORVMPopover* tagsConfigurationPopover() const { return m_tagsConfigurationPopover; }
    ORVMPopover* spendingConfigurationPopover() const { return m_spendingConfigurationPopover; }
    ORVReportItemsPickerViewController* periodPicker(ORVMPopover* popover) const;
    ORVSpendingSummaryConfigurationViewController* spendingConfigurationController() const;
    // Stores the spending popover's choices when it closes; it always may close.
    bool popoverShouldClose(ORVMPopover* popover) override;
    // The button of the layout with the identifier (tests, anchors).
    QWidget* buttonWidget(const QString& identifier) const;

    // The report opened last (none before the first).
    const ORVCAccountingReportDefinitionRef& lastOpenedReport() const { return m_lastOpenedReport; }

private:
    class ChartSources;

    void takeResults(quint64 run, bool finished, const ORVPrimaryAccountCashSummaryResults& results);
    // Whether the run is the one in progress (each refresh numbers its run).
    bool isCurrent(quint64 run) const { return run == m_runNumber; }
    void redrawCharts();
    void openReport(const ORVCAccountingReportDefinitionRef& definition);
    void showPeriodPopover(ORVPrimaryAccountSummaryPeriods::Period period, QWidget* anchor);
    void periodChosen(ORVPrimaryAccountSummaryPeriods::Period period, qint64 index);
    // Writes the periods of the page through a new writable context (a failure is shown), then
    // refreshes the page, interrupting its run.
    void saveSettingsAndRefresh();
    void closePopovers();

    ORVPrimaryAccountCashSummaryChartAnswers m_answers;
    std::shared_ptr<ORVPrimaryAccountCashSummaryAccountData> m_accountData;
    ORVPrimaryAccountSummaryPeriods m_periods;
    std::shared_ptr<ChartSources> m_sources;
    // The collector of the current run (the operation holds it weakly).
    std::shared_ptr<ORVPrimaryAccountCashSummaryRun> m_currentRun;
    bool m_primitiveLoaded = false;
    QPointer<ORVBarChartView> m_barChartView;
    QPointer<ORVHorizontalBarChartView> m_horizontalBarChartView;
    QPointer<ORVHorizontalBarChartView> m_tagSpendingHorizontalBarChartView;
    int m_finishedRuns = 0;
    quint64 m_runNumber = 0;
    QString m_accountName;
    QPointer<ORVMPopover> m_remindersPopover;
    QPointer<ORVMPopover> m_tagsConfigurationPopover;
    QPointer<ORVMPopover> m_spendingConfigurationPopover;
    ORVCAccountingReportDefinitionRef m_lastOpenedReport;
};
