#pragma once
// One refresh of the budget page: the calculation's consumer of all four interfaces, which the
// operation reaches weakly and the page holds strongly. It collects into its own results under its
// own lock on the calculation thread and hands the start (the currency) and, when the run finished
// without being cancelled, the published results to the main thread, where the page takes them
// only while the run is its current one: a superseded run's late calls reach nothing.
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"

#include "Reports/Public/ORVReportRunCollector.h"

// What the page takes from its current run, on the main thread.
class ORVBudgetSummaryPublisher {
public:
    virtual ~ORVBudgetSummaryPublisher();
    virtual void budgetRunWillStart(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    virtual void budgetRunDidFinish(const ORVBudgetSummaryPublished& published) = 0;
};

struct ORVBudgetSummaryInProgress {
    std::shared_ptr<ORVBudgetSummaryResults> results;
};

class ORVBudgetSummaryRun : public ORVReportRunCollector<ORVBudgetSummaryInProgress>,
                            public ORVBudgetedCategoriesOperationConsumer,
                            public ORVBudgetedCategoriesCashFlowOperationConsumer,
                            public ORVBudgetedCategoriesIncrementalOperationConsumer,
                            public ORVBudgetedCategoriesLineItemConsumer {
public:
    // Main thread, before the run starts: the period (and the focused category in details mode),
    // where a date falls in it, and where the run publishes (the page retires the run before it goes).
    void begin(orv::Date startDate, orv::Date endDate, const QString& focusedAccountID, ORVBudgetSummaryResults::PeriodFraction fraction);
    void setPublisher(ORVBudgetSummaryPublisher* publisher) { m_publisher = publisher; }

    void willStartWithDate(ORVBudgetedCategoriesOperation* operation, orv::Date startDate, orv::Date endDate,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation* operation, const QString& accountID, const QString& name,
                                          const QString& fullName, bool expense) override;
    void processDestinationAccountIDTotalExpectedScheduled(
        ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
        const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
        const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
        const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString& parentAccountID, bool expense) override;
    void processDestinationAccountIDTotalExpectedUnscheduled(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                             const std::optional<orv::Decimal>& totalExpectedUnscheduled,
                                                             const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled,
                                                             const std::optional<orv::Decimal>& actualAmount,
                                                             const std::optional<orv::Decimal>& childrenActualAmount,
                                                             const QString& parentAccountID, bool expense) override;
    void processDestinationAccountIDExpectedFutureUnscheduled(
        ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedFutureUnscheduled,
        const std::optional<ORVBudgetScheduledEvents>& expectedFutureScheduledEvents, const std::optional<orv::Date>& futureDate,
        const std::optional<orv::Decimal>& childrenExpectedFutureUnscheduled, const ORVBudgetScheduledEvents& childrenFutureScheduledEvents,
        const std::optional<orv::Date>& futureDateForChildren, const QString& parentAccountID, bool expense) override;
    void didFinshProcessing(ORVBudgetedCategoriesOperation* operation, bool finished) override;

    void processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                    const std::optional<orv::Decimal>& cashFlowBalance,
                                                    const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                    const QString& parentAccountID, orv::Date onDate, bool expense) override;
    void processCashFlowLineItem(ORVBudgetedCategoriesOperation* operation, const ORVCAccountingCashFlowLineItemRef& lineItem,
                                 const QString& destinationAccountID, const QString& fundsSourceDescription) override;
    void processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                                 const std::optional<orv::Decimal>& expectedCashFlowTargetAmount,
                                                                 const std::optional<orv::Decimal>& expectedChildrenCashFlowTargetAmount,
                                                                 const QString& parentAccountID, bool expense) override;
    void processGoalID(ORVBudgetedCategoriesOperation* operation, const QString& goalID, const QString& goalName,
                       const std::optional<orv::Decimal>& plannedAmount, const std::optional<orv::Decimal>& requiredEnvelopeBalance,
                       const orv::Decimal& actualEnvelopeAmount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) override;
    void expectedAmountActualAmount(ORVBudgetedCategoriesOperation* operation, const orv::Decimal& expectedAmount,
                                    const std::optional<orv::Decimal>& actualAmount, orv::Date from, orv::Date to) override;
    void processTransactionTitle(ORVBudgetedCategoriesOperation* operation, const QString& title, const std::optional<orv::Date>& date,
                                 const std::optional<orv::Decimal>& amount, const std::optional<qint64>& checkNumber,
                                 const QString& lineItemID, const QString& lineItemAccountID,
                                 const QString& mainLineItemAccountName) override;

private:
    // Runs the change on this run's results (none before `begin`).
    void toResults(const std::function<void(ORVBudgetSummaryResults&)>& change);

    ORVBudgetSummaryPublisher* m_publisher = nullptr;
};
