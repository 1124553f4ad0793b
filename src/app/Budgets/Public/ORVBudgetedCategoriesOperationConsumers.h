#pragma once
// What the budgeted-categories calculation hands on, category by category, on its own thread and
// synchronously, in the order ORVBudgetedCategoriesOperation.h gives. Amounts are in the report
// currency; none is distinct from zero (a figure the report has none of, or one that cannot be
// converted at a stored rate). Parent ids are null at the top level. A consumer collects per run
// and must not be read from another thread until didFinshProcessing has arrived.
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVBudgetedCategoriesOperation;
class ORVCAccountingCurrencyInfo;

using ORVBudgetScheduledEvents = QList<ORVCAccountingBudgetReportScheduledEventRef>;

// The per-category figures and the run's start and end.
class ORVBudgetedCategoriesOperationConsumer {
public:
    virtual ~ORVBudgetedCategoriesOperationConsumer();
    virtual void willStartWithDate(ORVBudgetedCategoriesOperation* operation, orv::Date startDate, orv::Date endDate,
                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    virtual void beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation* operation, const QString& accountID, const QString& name,
                                                  const QString& fullName, bool expense) = 0;
    // What the schedules expect of the category in the period, and what of its actual spending no
    // scheduled event took.
    virtual void processDestinationAccountIDTotalExpectedScheduled(
        ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
        const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
        const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
        const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString& parentAccountID, bool expense) = 0;
    // What the budget items expect of the category in the period, and what it actually took.
    virtual void processDestinationAccountIDTotalExpectedUnscheduled(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                                     const std::optional<orv::Decimal>& totalExpectedUnscheduled,
                                                                     const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled,
                                                                     const std::optional<orv::Decimal>& actualAmount,
                                                                     const std::optional<orv::Decimal>& childrenActualAmount,
                                                                     const QString& parentAccountID, bool expense) = 0;
    // The first month after the period in which something is expected (none of the three when no
    // month of the year ahead expects anything).
    virtual void processDestinationAccountIDExpectedFutureUnscheduled(
        ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedFutureUnscheduled,
        const std::optional<ORVBudgetScheduledEvents>& expectedFutureScheduledEvents, const std::optional<orv::Date>& futureDate,
        const std::optional<orv::Decimal>& childrenExpectedFutureUnscheduled, const ORVBudgetScheduledEvents& childrenFutureScheduledEvents,
        const std::optional<orv::Date>& futureDateForChildren, const QString& parentAccountID, bool expense) = 0;
    // The last call of every run: true unless it was cancelled.
    virtual void didFinshProcessing(ORVBudgetedCategoriesOperation* operation, bool finished) = 0;
};

// The envelope figures (for a budget with envelopes) and the goals' figures.
class ORVBudgetedCategoriesCashFlowOperationConsumer {
public:
    virtual ~ORVBudgetedCategoriesCashFlowOperationConsumer();
    // Twice per category: on the start date, then on the end date.
    virtual void processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                            const std::optional<orv::Decimal>& cashFlowBalance,
                                                            const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                            const QString& parentAccountID, orv::Date onDate, bool expense) = 0;
    // One envelope movement of the period, with a line saying where its money came from or went.
    virtual void processCashFlowLineItem(ORVBudgetedCategoriesOperation* operation, const ORVCAccountingCashFlowLineItemRef& lineItem,
                                         const QString& destinationAccountID, const QString& fundsSourceDescription) = 0;
    virtual void
    processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                            const std::optional<orv::Decimal>& expectedCashFlowTargetAmount,
                                                            const std::optional<orv::Decimal>& expectedChildrenCashFlowTargetAmount,
                                                            const QString& parentAccountID, bool expense) = 0;
    // One goal: its planned contributions in the period, its envelope's balance at the end and the
    // sum of what its envelope received in the period. Does nothing unless a consumer wants it.
    virtual void processGoalID(ORVBudgetedCategoriesOperation* operation, const QString& goalID, const QString& goalName,
                               const std::optional<orv::Decimal>& plannedAmount, const std::optional<orv::Decimal>& requiredEnvelopeBalance,
                               const orv::Decimal& actualEnvelopeAmount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
};

// One call per interval of the comparison graph.
class ORVBudgetedCategoriesIncrementalOperationConsumer {
public:
    virtual ~ORVBudgetedCategoriesIncrementalOperationConsumer();
    virtual void expectedAmountActualAmount(ORVBudgetedCategoriesOperation* operation, const orv::Decimal& expectedAmount,
                                            const std::optional<orv::Decimal>& actualAmount, orv::Date from, orv::Date to) = 0;
};

// Every actual line item of every category of the period, as the category is walked.
class ORVBudgetedCategoriesLineItemConsumer {
public:
    virtual ~ORVBudgetedCategoriesLineItemConsumer();
    virtual void processTransactionTitle(ORVBudgetedCategoriesOperation* operation, const QString& title,
                                         const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                         const std::optional<qint64>& checkNumber, const QString& lineItemID,
                                         const QString& lineItemAccountID, const QString& mainLineItemAccountName) = 0;
};
