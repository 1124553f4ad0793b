#pragma once
// One refresh of the overview: the consumer of one calculation, which the operation reaches
// weakly. The collecting messages fill this run's own containers on the calculation thread; every
// publication (the finishing copies and the scalar values) is handed to the main thread and taken
// there only while the run is the page's current one, so a cancelled run that still reports never
// reaches the containers of the next refresh or the values shown.
#include "Dashboards/Presenters/ORVOverviewSummaryOperationConsumer.h"
#include "Dashboards/Presenters/ORVOverviewSummaryRows.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>

namespace orv {
class NumberFormatter;
}

// What the page takes from a run, on the main thread.
class ORVOverviewSummaryPublisher {
public:
    virtual ~ORVOverviewSummaryPublisher();
    virtual void publishSavingsRates(const ORVOverviewSummarySavingsRates& rates) = 0;
    // Only when the totals are complete.
    virtual void publishBalanceSheetTotals(const ORVOverviewSummaryBalanceSheetTotals& totals) = 0;
    virtual void publishBarItems(const QList<ORVOverviewSummaryNetWorthReportTimelineItemRef>& items) = 0;
    virtual void publishReminderSummaries(const QList<ORVOverviewSummaryUpcomingReminderSummaryRef>& reminders) = 0;
    // The most spent first.
    virtual void publishTagSpendingSummaries(const QList<ORVOverviewTagSpendingSummaryRef>& rows) = 0;
    virtual void publishIncomeExpenseBarChartItems(const QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef>& items) = 0;
    virtual void publishBudget(const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& actual,
                               const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& expected,
                               const ORVOverviewSummaryBudgetTotals& totals) = 0;
    virtual void publishInvestmentChange(const ORVOverviewSummaryInvestmentChange& change) = 0;
};

// The containers a run fills while it calculates.
struct ORVOverviewSummaryInProgress {
    QList<ORVOverviewSummaryNetWorthReportTimelineItemRef> inProgressBarItems;
    QList<ORVOverviewSummaryUpcomingReminderSummaryRef> inProgressUpcomingReminderSummaries;
    QHash<QString, ORVOverviewTagSpendingSummaryRef> inProgressTagSpendingSummaries;
    QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef> inProgressIncomeExpenseBarChartItems;
    QList<ORVOverviewBudgetComparisonLineGraphItemRef> inProgressActualLineGraphItems;
    QList<ORVOverviewBudgetComparisonLineGraphItemRef> inProgressExpectedLineGraphItems;
};

class ORVOverviewSummaryRun : public ORVReportRunCollector<ORVOverviewSummaryInProgress>, public ORVOverviewSummaryOperationConsumer {
public:
    // Main thread, before the run starts: where it publishes (the page retires its run before it
    // goes) and the formatter of the amounts' texts (the display currency's).
    void setPublisher(ORVOverviewSummaryPublisher* publisher) { m_publisher = publisher; }
    void setAmountFormatter(std::shared_ptr<orv::NumberFormatter> formatter) { m_amountFormatter = std::move(formatter); }
    // The text of an amount in the run's format ("" for none).
    QString amountText(const std::optional<orv::Decimal>& amount) const;

    void processSavingsRates(ORVOverviewSummaryOperation* operation, const ORVOverviewSummarySavingsRates& rates) override;
    void processBalanceSheetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBalanceSheetTotals& totals) override;
    void processNetWorthPeriod(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryNetWorthPeriod& period) override;
    void processUpcomingReminder(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryUpcomingReminder& reminder) override;
    void finishedProcessingReminders(ORVOverviewSummaryOperation* operation, bool finished) override;
    void processSpending(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryTagSpending& spending) override;
    void finishedProcessingSpending(ORVOverviewSummaryOperation* operation, bool finished) override;
    void processIncomeExpense(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryMonthIncomeExpense& month) override;
    void finishedProcessingIterativeIncomeAndExpenses(ORVOverviewSummaryOperation* operation, bool finished) override;
    void processBudgetDay(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetDay& day) override;
    void processBudgetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetTotals& totals) override;
    void processInvestmentChange(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryInvestmentChange& change) override;
    void didFinish(ORVOverviewSummaryOperation* operation, bool finished) override;

private:
    // Runs the block with the publisher on the main thread while the run is current.
    void toPage(std::function<void(ORVOverviewSummaryPublisher&)> block);

    ORVOverviewSummaryPublisher* m_publisher = nullptr;
    std::shared_ptr<orv::NumberFormatter> m_amountFormatter;
    // The order tags first arrived in, to break ties of equal amounts the same way every time.
    QStringList m_tagOrder;
};
