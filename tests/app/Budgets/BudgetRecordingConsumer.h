/*
 * Lets a test hand one object to the calculation for several roles, run it, and then read the
 * public fields. Since all the interfaces end in the same object, calls holds a single sequence
 * across them, which separate recorders could not show. The figures of one category arrive in
 * several callbacks and are merged into one RecordedCategory, while line items, intervals and
 * goals are kept as lists in the order they came. Nothing is ever cleared, so a second run with
 * the same object adds to the record of the first.
 */
#pragma once
// A consumer of all four interfaces of the budgeted-categories calculation that writes every call
// down in order (one line a call, categories by name) and keeps each category's figures, so tests
// compare both the order of the calls and the figures worked out from the book.
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace budgettest {

// All that was reported about one category. An optional without a value means that the figure was
// not reported, or was reported as absent, which is not the same as zero. The children figures are
// stored as the calculation passes them; nothing is added up here.
struct RecordedCategory {
    QString accountID;
    QString name;
    bool expense = false;
    // Null for a top-level category, and also until the scheduled call for this category has come.
    QString parentName;
    std::optional<orv::Decimal> scheduled, childrenScheduled, unmatched, childrenUnmatched;
    ORVBudgetScheduledEvents events, childrenEvents;
    std::optional<orv::Decimal> unscheduled, childrenUnscheduled, actual, childrenActual;
    std::optional<orv::Decimal> upcoming, childrenUpcoming;
    // May be absent as a whole, whereas the children's list below is always a list and at most
    // empty.
    std::optional<ORVBudgetScheduledEvents> upcomingEvents;
    ORVBudgetScheduledEvents childrenUpcomingEvents;
    std::optional<orv::Date> upcomingDate, childrenUpcomingDate;
    // One entry for each balance call, at the same index as its date in balanceDates.
    QList<std::optional<orv::Decimal>> balances, childrenBalances;
    QList<orv::Date> balanceDates;
    QStringList fundsSources;
    std::optional<orv::Decimal> target, childrenTarget;
};

// One reported transaction line. Date, amount and check number may each be missing, so a test can
// tell a missing check number from zero.
struct RecordedLineItem {
    QString title;
    std::optional<orv::Date> date;
    std::optional<orv::Decimal> amount;
    std::optional<qint64> checkNumber;
    QString lineItemID;
    QString accountID;
    QString mainAccountName;
};

// Expected against actual for one stretch of time. The expected amount is always given, the actual
// one may be absent.
struct RecordedInterval {
    orv::Decimal expected;
    std::optional<orv::Decimal> actual;
    orv::Date from, to;
};

// Filled by position in processGoalID, so the order of the fields matters: planned, required, then
// received.
struct RecordedGoal {
    QString goalID, name;
    std::optional<orv::Decimal> planned, required;
    orv::Decimal received;
};

class RecordingConsumer : public ORVBudgetedCategoriesOperationConsumer,
                          public ORVBudgetedCategoriesCashFlowOperationConsumer,
                          public ORVBudgetedCategoriesIncrementalOperationConsumer,
                          public ORVBudgetedCategoriesLineItemConsumer {
public:
    // Called after every call is written down (a test cancels from here).
    std::function<void(ORVBudgetedCategoriesOperation*, const QString& call)> afterCall;

    // Each entry starts with a word for the kind of call, such as "begin", "scheduled" or
    // "finish", followed by names or dates. Amounts are left out and must be checked through the
    // records.
    QStringList calls;
    // Needed beside categories because a QHash has no dependable order. A category that begins
    // twice is listed twice here but has one record.
    QStringList order; // category names in the order they began
    // The key is the full name from the begin call, or the bracketed text for uncategorized
    // amounts; RecordedCategory::name holds the short name.
    QHash<QString, RecordedCategory> categories; // by name
    QList<RecordedLineItem> lineItems;
    QList<RecordedInterval> intervals;
    QList<RecordedGoal> goals;
    // Three states: empty while no finish was reported, then true or false as the calculation
    // reported it.
    std::optional<bool> finished;

    // For reading in tests: unlike indexing categories directly, it reports a missing name as a
    // test failure and adds no entry.
    const RecordedCategory& category(const QString& name) const;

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
    // The name a category began under; uncategorized ones by their side.
    QString nameOf(const QString& accountID, bool expense) const;
    // Finds or creates the record. The reference is good only until the next new category is
    // inserted.
    RecordedCategory& record(const QString& accountID, bool expense);
    // Every override calls this as its last step, after its figures are stored.
    void note(ORVBudgetedCategoriesOperation* operation, const QString& call);

    // Filled only by the begin call and never for a null id, since uncategorized amounts get their
    // names from the expense flag.
    QHash<QString, QString> m_names; // account id → name
};

} // namespace budgettest
