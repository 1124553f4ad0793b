#pragma once
// The overview dashboard: net worth with its seven parts, total assets and liabilities, income,
// expenses and savings rates over thirty days and a year, the current month of one budget against
// its plan, today's and the recent investment gain, the scheduled transactions due soon and the
// top ten tags of spending. Its screen is the layout "ORVOverviewSummary" (root "main", the chart
// placeholders "bar-graph", "income-spending-bar-graph" and "budget-line-graph").
//
// Every refresh (appearing, loading the item, every document change) reads the document through
// its presenter, restores the overview's settings, and starts one calculation with a run of its
// own; a refresh retires the previous run, so only the latest run's values are shown. Displayed
// values change only when results arrive. Main thread only.
//
// The three charts are the report charts, made for the placeholders when the layout is loaded
// (the print copy gets charts of its own, never held here) and answered by the chart answers over
// the published lists; a click on a bar opens its month's net worth or spending report. The
// period and budget choices are stored in the overview's settings at once and followed by an
// interrupting refresh; the "Configure" item of the bar opens the accounts popover.
#include "Dashboards/Controllers/ORVOverviewSummaryConfigurationViewController.h"
#include "Dashboards/Presenters/ORVOverviewSummaryChartAnswers.h"
#include "Dashboards/Presenters/ORVOverviewSummaryRefresh.h"
#include "Dashboards/Presenters/ORVOverviewSummarySettingsWriter.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include <QPointer>
#include <QSet>

class ORVApplicationEnvironment;
class ORVDisplayableItemBarItem;
class ORVMLayoutPlaceholderPrimitive;
class ORVMPopover;
class ORVOverviewSummaryChartSource;

class ORVOverviewSummaryViewController : public ORVLayoutViewController,
                                         public ORVDisplayableItemContentViewController,
                                         public ORVDisplayableItemBarItemSource,
                                         public ORVOverviewSummaryConfigurationViewControllerDelegate,
                                         public ORVOverviewSummaryPublisher {
    Q_OBJECT
public:
    using Amount = std::optional<orv::Decimal>;

    explicit ORVOverviewSummaryViewController(QObject* parent = nullptr);
    ~ORVOverviewSummaryViewController() override;

    // The clock of every page made from now on (the environment's, registered by the door).
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    // "Now" of this page's refreshes and calculations.
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }
    orv::Date now() const;

    QString primtiveFileName() const override { return QStringLiteral("ORVOverviewSummary"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Refresh ----
    void refreshDataForView() override;
    // Takes the overview's settings of the snapshot into the page: rules and budget it holds, the
    // excluded accounts, and monthly rules where none is set.
    void restoreFromReportSettings(const ORVOverviewSummaryRefreshSnapshot& snapshot);
    // The run of the latest refresh (none before the first).
    const std::shared_ptr<ORVOverviewSummaryRun>& currentRun() const { return m_run.run(); }
    // The inputs of the latest calculation started.
    const ORVOverviewSummaryCalculationInputs& lastInputs() const { return m_lastInputs; }

    // ---- What the page shows ----
    Amount thirtyDaySavingsRate, thirtyDayIncome, thirtyDayExpenses;
    Amount yearSavingsRate, yearIncome, yearExpenses;
    Amount netWorthCash, netWorthCreditCard, netWorthInvestmentCash, netWorthInvestmentAtRisk, netWorthLoan, netWorthAsset,
        netWorthLiability;
    Amount netWorth, netWorthInvestment;
    Amount todaysInvestmentGain, todaysInvestmentPercentGain;
    bool todaysInvestmentChangeGain = false;
    Amount recentInvestmentGain, recentInvestmentPercentGain;
    bool recentInvestmentChangeGain = false;
    QList<ORVOverviewBudgetComparisonLineGraphItemRef> actualLineGraphItems, expectedLineGraphItems;
    QList<ORVOverviewSummaryNetWorthReportTimelineItemRef> barItems;
    QList<ORVOverviewSummaryUpcomingReminderSummaryRef> reminderSummaries, visibleReminderSummaries;
    QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef> incomeExpenseBarChartItems;
    QList<ORVOverviewTagSpendingSummaryRef> tagSpendingSummaries;
    std::optional<ORVFDateRecurrenceRule> tagsRecurrenceRule, remindersRecurrenceRule, spendingRecurrenceRule, investmentRecurrenceRule;
    bool hasTagSpending = false;
    QString hiddenTagsDescription;
    Amount hiddenTagsAmount;
    Amount totalBudgetedExpenses, totalActualExpenses, totalBudgetDifference;
    bool overBudget = false;
    QString budgetID;
    QString selectedBudgetName;
    orv::Date budgetStartDate, budgetEndDate, today;
    bool hasMultipleBudgets = false;
    QSet<QString> excludedSourceAccountIDs;
    // Why a figure is missing: "No exchange rate from EUR to USD", one line a pair ("" for none).
    QString unavailableRatesDescription;

    // ---- Derived values ----
    bool todaysGainIsNonZero() const { return !todaysInvestmentGain || !todaysInvestmentGain->isZero(); }
    bool recentGainIsNonZero() const { return !recentInvestmentGain || !recentInvestmentGain->isZero(); }
    // None until every part has arrived.
    Amount totalAssets() const;
    Amount totalLiabilities() const;
    bool hasVisibleReminderSummaries() const { return !visibleReminderSummaries.isEmpty(); }

    // ---- Formatters the layout binds ----
    // Percent, at most 3 fraction digits; decimal, at most 4; made once per process.
    static std::shared_ptr<orv::NumberFormatter> percentFormatter();
    static std::shared_ptr<orv::NumberFormatter> sharesPriceFormatter();

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVOverviewSummaryViewController>& ownerBindings();

    // ---- Results (main thread, from the current run) ----
    void publishSavingsRates(const ORVOverviewSummarySavingsRates& rates) override;
    void publishBalanceSheetTotals(const ORVOverviewSummaryBalanceSheetTotals& totals) override;
    void publishBarItems(const QList<ORVOverviewSummaryNetWorthReportTimelineItemRef>& items) override;
    void publishReminderSummaries(const QList<ORVOverviewSummaryUpcomingReminderSummaryRef>& reminders) override;
    void publishTagSpendingSummaries(const QList<ORVOverviewTagSpendingSummaryRef>& rows) override;
    void publishIncomeExpenseBarChartItems(const QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef>& items) override;
    void publishBudget(const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& actual,
                       const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& expected,
                       const ORVOverviewSummaryBudgetTotals& totals) override;
    void publishInvestmentChange(const ORVOverviewSummaryInvestmentChange& change) override;

    // ---- Charts ----
    ORVBarChartView* barChartView() const { return m_barChartView; }
    ORVBarChartView* incomeSpendingChartView() const { return m_incomeSpendingChartView; }
    ORVBudgetComparisonLineGraphView* budgetLineGraphView() const { return m_budgetLineGraphView; }
    // What the charts' answers read now.
    ORVOverviewSummaryChartInputs chartInputs() const;
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    // The chart of a chart placeholder: its view, or a new chart it is given, wired to this page;
    // only the screen's (environment 0) is held. Unwiring clears what is this page's.
    void configureChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment);
    void deconfigureChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment);
    // Opens the report of the bar (none outside the chart's bars).
    void openReportForBar(ORVOverviewSummaryBarChart chart, qint64 group);

    // ---- Choices ----
    // The texts of the period buttons; empty for a rule of another unit.
    QString remindersIntervalDescription() const;
    QString investmentIntervalDescription() const;
    QString tagsIntervalDescription() const;
    using Period = ORVOverviewSummarySettingsWriter::Period;
    // A period picker beside the anchor (the previous one of the kind closed first).
    void showPeriodPicker(Period period, QWidget* anchor);
    // The choice of a period picker: the rule of the index (none outside the five) is taken, the
    // picker closed, the rule stored and a refresh asked for.
    void choosePeriod(Period period, qint64 index);
    // The budget chooser beside the anchor (nothing without a budget).
    void showBudgetChooser(QWidget* anchor);
    void chooseBudgetAtIndex(qint64 index);
    ORVMPopover* periodPopover(Period period) const;
    ORVMPopover* chooseBudgetPopover() const { return m_chooseBudgetPopover; }
    // The budgets the chooser lists, in the document's order.
    const QList<ORVOverviewSummaryBudgetChoice>& budgets() const { return m_budgets; }
    // The accounts popover beside the anchor; nothing while the panes are missing.
    void configureSummary(QWidget* anchor);
    ORVMPopoverViewController* summaryConfigurationPopover() const { return m_summaryConfigurationPopover; }
    void summaryConfigurationViewControllerDidSave(ORVOverviewSummaryConfigurationViewController* controller) override;
    // The bar item of the accounts popover, made once (off while the panes are missing).
    ORVDisplayableItemBarItem* configureSummaryBarItem();
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override;

    // ---- Links ----
    void showIncomeAndSpendingDetails();
    void showMonthSpendingDetails();
    void showTagReportDetails();
    // The row's represented object must be the page's row type; anything else opens what the
    // link opens without a selection (reminders) or nothing (tags).
    void showReminderDetails(const QVariant& representedObject);
    void showTagDetails(const QVariant& representedObject);
    void showPortfolio();
    void showBudget();
    // An error in words on the page's window.
    void presentError(const orv::Error& error);

signals:
    // A run's values were taken (the section's name: "rates", "totals", "bars", "reminders", "tags",
    // "months", "budget", "investment").
    void resultsPublished(const QString& section);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    // Tells the layout that the keys changed (with the values derived from them), and renews the
    // lines the window's review snapshot lists for the page (the layout draws its texts itself).
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    QString amountText(const Amount& amount) const;
    void noteMissingPairs(const QString& section, const QStringList& pairs);
    void addActions();
    void addChartViews(const std::optional<PrimitiveTable>& primitives, qint64 environment);
    void redisplay(QWidget* chart);
    void chartPlaceholdersDo(const std::function<void(ORVMLayoutPlaceholderPrimitive&)>& action);
    QPointer<ORVMPopover>& periodPopoverField(Period period);
    ORVMPopover* showPicker(const QStringList& titles, const QString& title, QWidget* anchor, qint64 currentRow,
                            std::function<void(qint64)> chosen);
    void storeChoice(const std::function<bool(orv::Error*)>& write);
    void navigateTo(const ORVDisplayableItem& item);
    ORVOverviewSummaryReportSources reportSources() const;

    ORVReportCurrentRun<ORVOverviewSummaryRun> m_run;
    ORVOverviewSummaryCalculationInputs m_lastInputs;
    std::shared_ptr<orv::NumberFormatter> m_amountFormatter;
    std::function<orv::Date()> m_clock;
    QHash<QString, QStringList> m_missingPairs;
    // The read-only context of the last refresh, its calendar and fiscal month start, the budgets.
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    orv::Calendar m_calendar;
    qint64 m_fiscalBoundaryDay = 1;
    QList<ORVOverviewSummaryBudgetChoice> m_budgets;
    std::shared_ptr<ORVOverviewSummaryChartSource> m_chartSource;
    QPointer<ORVBarChartView> m_barChartView;
    QPointer<ORVBarChartView> m_incomeSpendingChartView;
    QPointer<ORVBudgetComparisonLineGraphView> m_budgetLineGraphView;
    QPointer<ORVMPopover> m_remindersPopover;
    QPointer<ORVMPopover> m_investmentPopover;
    QPointer<ORVMPopover> m_tagsPopover;
    QPointer<ORVMPopover> m_chooseBudgetPopover;
    QPointer<ORVMPopoverViewController> m_summaryConfigurationPopover;
    QPointer<ORVDisplayableItemBarItem> m_configureSummaryBarItem;
    std::optional<QList<ORVDisplayableItemBarItem*>> m_trailingBarItems;
};
