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
#include "Dashboards/Presenters/ORVOverviewSummaryRefresh.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include <QSet>

class ORVApplicationEnvironment;

class ORVOverviewSummaryViewController : public ORVLayoutViewController,
                                         public ORVDisplayableItemContentViewController,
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

signals:
    // A run's values were taken (the section's name: "rates", "totals", "bars", "reminders", "tags",
    // "months", "budget", "investment").
    void resultsPublished(const QString& section);

protected:
    void viewWillAppear() override;

private:
    // Tells the layout that the keys changed (with the values derived from them), and renews the
    // lines the window's review snapshot lists for the page (the layout draws its texts itself).
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    QString amountText(const Amount& amount) const;
    void noteMissingPairs(const QString& section, const QStringList& pairs);

    ORVReportCurrentRun<ORVOverviewSummaryRun> m_run;
    ORVOverviewSummaryCalculationInputs m_lastInputs;
    std::shared_ptr<orv::NumberFormatter> m_amountFormatter;
    std::function<orv::Date()> m_clock;
    QHash<QString, QStringList> m_missingPairs;
};
