#pragma once
// The investment summary report: for the investment accounts of a portfolio report and one
// period, what each security was worth at the start and the end, the money put in and taken out,
// its change, ROI and IRR, grouped by account, security type or risk type (the grouping button),
// with the cash, securities and grand totals and the realized, unrealized and income totals.
//
// Each refresh is one run (Presenters/ORVInvestmentSummaryReportRun) of three calculations on the
// window's calculation queue: the accounts' values over the bar periods and their cash flows side
// by side, then, once the cash flows finished, the security detail calculation, started only while
// the run that queued it is still the page's current one. The run publishes the bars, the cash
// totals and the figures; the page takes them on the main thread, where it applies what is its own:
// the expanded groups, the grouping shown and the sort. A heading sorts by its key (again to
// reverse; the last five keys are kept, newest first); Alt-clicking a group's disclosure expands or
// collapses every shown group. The chosen grouping is stored in the document, not read back: the
// page always opens by account. Export writes the bars and the shown groups' securities. The layout
// "ORVInvestmentSummaryReport" (root "main") is shown and printed with three charts: the accounts'
// values per bar period as stacked bars (redrawn when the bars are published) and the close values
// by type and by risk as horizontal bars (redrawn with the figures). The screen keeps its charts;
// the printed copy makes its own over the same answers.
//
// Drill-downs (Presenters/ORVInvestmentSummaryReportDrillDowns) open forward in the pane: a value
// bar the summary of its days, a type or risk bar or group the summary of its securities, an account
// group the summary of that account, a security row its Security Details, the realized gains and
// the income the Capital Gains & Income report, the unrealized gains the watch list. One that would
// show what the page shows beeps.
#include "Investments/Presenters/ORVInvestmentSummaryReportRun.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QPointer>
#include <QSet>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVInvestmentSummaryGroupChartSource;
class ORVInvestmentSummaryReportValueChartAnswers;
class ORVInvestmentSummaryValueChartSource;
class ORVInvestmentSummaryReportGroupChartAnswers;
class ORVFNumberFormatter;
class ORVMCommand;
struct ORVMRepresentedObjectCommand;
class ORVMLayoutPlaceholderPrimitive;
class ORVMPopover;

class ORVInvestmentSummaryReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    using GroupList = ORVInvestmentSummaryFigures::GroupList;
    using Amount = ORVInvestmentSummaryAmount;
    using SortDescriptors = ORVInvestmentSummaryReportSort::Descriptors;
    enum GroupingOption : qint64 {
        GroupByAccount = 0,
        GroupByType = 1,
        GroupByRisk = 2
    };

    explicit ORVInvestmentSummaryReportViewController(QObject* parent = nullptr);
    ~ORVInvestmentSummaryReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVInvestmentSummaryReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;
    // Export with the report's title as file name; its error in an alert on the window.
    void exportData(QObject* sender) override;

    // ---- Export (CSV and tab-delimited: the bars and the shown groups' securities) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

    // ---- What the report shows (main thread) ----
    const GroupList& accountContainers() const { return m_figures.accountContainers; }
    const GroupList& typeContainers() const { return m_figures.typeContainers; }
    const GroupList& riskContainers() const { return m_figures.riskContainers; }
    // The groups shown: the chosen grouping's, sorted.
    const GroupList& roiContainers() const { return m_roiContainers; }
    const GroupList& typeContainersForChart() const { return m_figures.typeContainersForChart; }
    const GroupList& riskContainersForChart() const { return m_figures.riskContainersForChart; }
    const QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>& timelineItems() const { return m_timelineItems; }
    const ORVInvestmentSummaryFigures& figures() const { return m_figures; }
    const ORVInvestmentSummaryCashTotals& cashTotals() const { return m_cash; }
    // Cash + securities per column, an absent part left out.
    orv::Decimal grandTotalOpen() const;
    orv::Decimal grandTotalIn() const;
    orv::Decimal grandTotalOut() const;
    orv::Decimal grandTotalClose() const;
    orv::Decimal grandTotalChange() const;
    // "No exchange rate from EUR to USD" under the totals when a cash figure could not be converted.
    QString totalsFootnote() const;
    bool reportOnSpecificDateRange() const { return m_reportOnSpecificDateRange; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVInvestmentSummaryReportViewController>& ownerBindings();
    // The current refresh's run (tests script it); none before the first refresh.
    const std::shared_ptr<ORVInvestmentSummaryReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Value chart (the screen's; the printed page makes its own) ----
    ORVBarChartView* barChartView() const { return m_barChartView; }
    // What the value chart shows, from the published bars (made once per publication, period,
    // currency and refresh; every draw asks it).
    const ORVInvestmentSummaryReportValueChartAnswers& valueChartAnswers() const;

    // ---- Drill-downs (each opens forward or beeps) ----
    // The summary of the bar's whole days.
    void openBarGroup(qint64 barGroup);
    // The summary of the securities of a bar of the chart by type (or by risk).
    void openChartGroup(bool byRisk, qint64 bar);
    void showSecurityDetails(const ORVMRepresentedObjectCommand& command);
    void showContainerDetails(const ORVMRepresentedObjectCommand& command);
    void openSecurityDetailsOfRow(const QVariant& row);
    void openGroup(const QVariant& group);
    // The realized gains and the income: the Capital Gains & Income report on a copy of the
    // report's configuration.
    void openCapitalGains();
    // The unrealized gains: the watch list.
    void openWatchList();

    // ---- Charts by type and by risk (the screen's; the printed page makes its own) ----
    ORVHorizontalBarChartView* byTypeBarChartView() const { return m_byTypeBarChartView; }
    ORVHorizontalBarChartView* byRiskBarChartView() const { return m_byRiskBarChartView; }
    // What the chart of the type groups (or the risk groups) shows, from the published lists.
    ORVInvestmentSummaryReportGroupChartAnswers groupChartAnswers(bool byRisk) const;

    // ---- Grouping ----
    qint64 groupByOption() const { return m_groupByOption; }
    const QString& changeDataSetButtonTitle() const { return m_changeDataSetButtonTitle; }
    // Opens the picker "Account", "Type", "Risk" in a transient popover under the sender.
    void changeGrouping(const ORVMCommand& command);
    void showGroupingPicker(QWidget* anchor);
    ORVMPopover* groupingPopover() const { return m_groupingPopover; }
    // The picker's choice: shows that grouping's groups sorted, retitles the button and stores the
    // option in the document (its error on the window; the grouping stays as chosen).
    void chooseGrouping(qint64 option);

    // ---- Expanding and sorting ----
    // Expands or collapses the group (with Alt, every shown group alike); anything else only makes
    // the set of expanded groups.
    void toggleSecurities(const ORVMRepresentedObjectCommand& command);
    void toggleSecuritiesOfGroup(const QVariant& group, bool allGroups);
    const std::optional<QSet<QString>>& expandedContainerIDs() const { return m_expandedContainerIDs; }
    // Sorts by the key, reversing when it already is the first key.
    void toggleSortSecurities(const ORVMRepresentedObjectCommand& command);
    void toggleSortByKey(const QString& key);
    const SortDescriptors& sortDescriptors() const { return m_sortDescriptors; }

signals:
    void barsPublished();
    void cashPublished();
    void figuresPublished();

protected:
    void viewDidLoad() override;
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    void takeFigures(const ORVInvestmentSummaryFigures& figures);
    void takeCash(const ORVInvestmentSummaryCashTotals& cash);
    void takeBars(const QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>& bars);
    void takeCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void refreshChangeDataSetButtonTitle();
    // The chosen grouping's groups, each group's rows and the groups sorted.
    void showGroupsOfOption();
    void setGroupShowsChildren(ORVInvestmentSummaryReportROIContainer& group, bool show);
    void queueSecurities(const std::shared_ptr<ORVInvestmentSummaryReportRun>& run, const std::shared_ptr<orv::Operation>& securities);
    // The totals by name, and one as the layout reads it (the amount, or its text with "Text").
    static const QHash<QString, std::function<Amount(const ORVInvestmentSummaryReportViewController&)>>& totalGetters();
    QVariant totalValue(const QString& totalKey, bool text) const;
    // A cash total (or the grand total it enters) that is none for want of an exchange rate.
    bool cashFigureUnavailable(const QString& totalKey) const;
    // A securities total, gain or income total (or the total it enters) that is none for want of
    // an exchange rate.
    bool securitiesFigureUnavailable(const QString& totalKey) const;
    void announceFigures();
    // The groups table follows its texts and the page's width: once the texts just published are
    // laid out, or the page was resized, every column fits its widest cell, the gaps between the
    // columns are as wide as the page allows (from 3 up to 8), and below the table's width at the
    // least gaps the page scrolls sideways.
    void fitTableWidthToTexts();
    void updateTableForTextsAndWidth();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void addGroupCharts(const std::optional<PrimitiveTable>& primitives, bool keep);
    void addValueChart(const std::optional<PrimitiveTable>& primitives, bool keep);
    void configureValueChart(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment);
    void deconfigureValueChart(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment);
    // Opens the report forward in the pane; beeps without one.
    void openReportOrBeep(const ORVCAccountingReportDefinitionRef& definition);

    ORVReportCurrentRun<ORVInvestmentSummaryReportRun> m_currentRun;
    ORVInvestmentSummaryFigures m_figures;
    ORVInvestmentSummaryCashTotals m_cash;
    QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref> m_timelineItems;
    GroupList m_roiContainers;
    bool m_reportOnSpecificDateRange = true;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    std::shared_ptr<ORVFNumberFormatter> m_currencyFormatter;
    qint64 m_groupByOption = GroupByAccount;
    QString m_changeDataSetButtonTitle;
    QPointer<ORVMPopover> m_groupingPopover;
    SortDescriptors m_sortDescriptors;
    std::optional<QSet<QString>> m_expandedContainerIDs;
    std::shared_ptr<ORVInvestmentSummaryGroupChartSource> m_groupChartSource;
    QPointer<ORVHorizontalBarChartView> m_byTypeBarChartView;
    QPointer<ORVHorizontalBarChartView> m_byRiskBarChartView;
    std::shared_ptr<ORVInvestmentSummaryValueChartSource> m_valueChartSource;
    QPointer<ORVBarChartView> m_barChartView;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    std::optional<orv::Calendar> m_calendar;
    mutable std::shared_ptr<const ORVInvestmentSummaryReportValueChartAnswers> m_valueChartAnswers;
    bool m_tableWidthUpdateQueued = false;
};
