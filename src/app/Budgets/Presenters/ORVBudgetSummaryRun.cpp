/*
 * Stands between a budgeted-categories operation and the budget page by forwarding each callback
 * of the operation to the results object of the current run, which does the actual collecting. A
 * call to begin has to come first, because it creates that object and callbacks arriving without
 * one are dropped. The results are reached only through collect, and notices to the page go only
 * through publish. Just the start and an uncancelled finish produce a notice; in between, rows,
 * goals and graph points build up unseen, and the finish hands them over as one copied value.
 */
#include "Budgets/Presenters/ORVBudgetSummaryRun.h"

// Defaulted out of line, so code that destroys a publisher links against this one definition
// instead of generating its own.
ORVBudgetSummaryPublisher::~ORVBudgetSummaryPublisher() = default;

// Must run before the operation makes its first callback. A null focusedAccountID selects the
// whole budget, any other id the details of that category.
void ORVBudgetSummaryRun::begin(orv::Date startDate, orv::Date endDate, const QString& focusedAccountID,
                                ORVBudgetSummaryResults::PeriodFraction fraction)
{
    collect([&](ORVBudgetSummaryInProgress& inProgress) {
        // Replaces whatever results were held, so nothing collected earlier carries over into the
        // new run. The fraction function is moved out of the parameter, which means this step can
        // run only once per call.
        inProgress.results = std::make_shared<ORVBudgetSummaryResults>(startDate, endDate, focusedAccountID, std::move(fraction));
    });
}

// Common path of all the forwarders below. The callers pass lambdas that capture their arguments
// by reference, so the change has to be carried out before this returns and must not be stored for
// later.
void ORVBudgetSummaryRun::toResults(const std::function<void(ORVBudgetSummaryResults&)>& change)
{
    collect([&](ORVBudgetSummaryInProgress& inProgress) {
        // Without a preceding begin there is nothing to collect into, and the change is skipped
        // silently.
        if (inProgress.results)
            change(*inProgress.results);
    });
}

void ORVBudgetSummaryRun::willStartWithDate(ORVBudgetedCategoriesOperation* operation, orv::Date startDate, orv::Date endDate,
                                            const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The results learn of the start before the page is notified, so they are set up by the time
    // the notice is handed to publish.
    toResults([&](ORVBudgetSummaryResults& results) { results.willStartWithDate(operation, startDate, endDate, currencyInfo); });
    // Captures the currency pointer by value, unlike the forwarding lambdas, so the currency info
    // stays alive until the notice has run. The notice goes out even when no results exist.
    publish([this, currencyInfo] {
        // Tested when the notice runs, not when it is created, so a publisher that is unset by
        // then is simply not called.
        if (m_publisher)
            m_publisher->budgetRunWillStart(currencyInfo);
    });
}

void ORVBudgetSummaryRun::beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                           const QString& name, const QString& fullName, bool expense)
{
    toResults(
        [&](ORVBudgetSummaryResults& results) { results.beginProcessDestinationAccountID(operation, accountID, name, fullName, expense); });
}

// Amounts pass through with their sign unchanged, and a missing amount stays missing rather than
// becoming zero, since the section sums depend on telling the two apart.
void ORVBudgetSummaryRun::processDestinationAccountIDTotalExpectedScheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
    const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
    const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString& parentAccountID, bool expense)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processDestinationAccountIDTotalExpectedScheduled(operation, accountID, totalExpectedScheduled,
                                                                  totalChildrenExpectedScheduled, scheduledEvents, childrenScheduledEvents,
                                                                  unmatchedAmount, childrenUnmatchedAmount, parentAccountID, expense);
    });
}

// Four neighbouring parameters share the type optional Decimal, so swapping two of them in the
// call below would still compile and would, for example, file the children's actual amount as the
// category's own.
void ORVBudgetSummaryRun::processDestinationAccountIDTotalExpectedUnscheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedUnscheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled, const std::optional<orv::Decimal>& actualAmount,
    const std::optional<orv::Decimal>& childrenActualAmount, const QString& parentAccountID, bool expense)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processDestinationAccountIDTotalExpectedUnscheduled(operation, accountID, totalExpectedUnscheduled,
                                                                    totalChildrenExpectedUnscheduled, actualAmount, childrenActualAmount,
                                                                    parentAccountID, expense);
    });
}

// The category's own future events are optional while those of its children are a plain
// collection, so "no events given" and "an empty set of events" remain distinct for the former
// only.
void ORVBudgetSummaryRun::processDestinationAccountIDExpectedFutureUnscheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedFutureUnscheduled,
    const std::optional<ORVBudgetScheduledEvents>& expectedFutureScheduledEvents, const std::optional<orv::Date>& futureDate,
    const std::optional<orv::Decimal>& childrenExpectedFutureUnscheduled, const ORVBudgetScheduledEvents& childrenFutureScheduledEvents,
    const std::optional<orv::Date>& futureDateForChildren, const QString& parentAccountID, bool expense)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processDestinationAccountIDExpectedFutureUnscheduled(
            operation, accountID, expectedFutureUnscheduled, expectedFutureScheduledEvents, futureDate, childrenExpectedFutureUnscheduled,
            childrenFutureScheduledEvents, futureDateForChildren, parentAccountID, expense);
    });
}

void ORVBudgetSummaryRun::processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                                     const std::optional<orv::Decimal>& cashFlowBalance,
                                                                     const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                                     const QString& parentAccountID, orv::Date onDate, bool expense)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processDestinationAccountIDCashFlowBalance(operation, accountID, cashFlowBalance, childrenCashFlowBalance, parentAccountID,
                                                           onDate, expense);
    });
}

void ORVBudgetSummaryRun::processCashFlowLineItem(ORVBudgetedCategoriesOperation* operation,
                                                  const ORVCAccountingCashFlowLineItemRef& lineItem, const QString& destinationAccountID,
                                                  const QString& fundsSourceDescription)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processCashFlowLineItem(operation, lineItem, destinationAccountID, fundsSourceDescription);
    });
}

void ORVBudgetSummaryRun::processDestinationAccountIDExpectedCashFlowTargetAmount(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedCashFlowTargetAmount,
    const std::optional<orv::Decimal>& expectedChildrenCashFlowTargetAmount, const QString& parentAccountID, bool expense)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processDestinationAccountIDExpectedCashFlowTargetAmount(operation, accountID, expectedCashFlowTargetAmount,
                                                                        expectedChildrenCashFlowTargetAmount, parentAccountID, expense);
    });
}

void ORVBudgetSummaryRun::processGoalID(ORVBudgetedCategoriesOperation* operation, const QString& goalID, const QString& goalName,
                                        const std::optional<orv::Decimal>& plannedAmount,
                                        const std::optional<orv::Decimal>& requiredEnvelopeBalance,
                                        const orv::Decimal& actualEnvelopeAmount,
                                        const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processGoalID(operation, goalID, goalName, plannedAmount, requiredEnvelopeBalance, actualEnvelopeAmount, currency);
    });
}

// The expected amount is always present, but the actual one may be none; it is forwarded as none
// so the results can decide what that means for the graph.
void ORVBudgetSummaryRun::expectedAmountActualAmount(ORVBudgetedCategoriesOperation* operation, const orv::Decimal& expectedAmount,
                                                     const std::optional<orv::Decimal>& actualAmount, orv::Date from, orv::Date to)
{
    toResults(
        [&](ORVBudgetSummaryResults& results) { results.expectedAmountActualAmount(operation, expectedAmount, actualAmount, from, to); });
}

void ORVBudgetSummaryRun::processTransactionTitle(ORVBudgetedCategoriesOperation* operation, const QString& title,
                                                  const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                  const std::optional<qint64>& checkNumber, const QString& lineItemID,
                                                  const QString& lineItemAccountID, const QString& mainLineItemAccountName)
{
    toResults([&](ORVBudgetSummaryResults& results) {
        results.processTransactionTitle(operation, title, date, amount, checkNumber, lineItemID, lineItemAccountID,
                                        mainLineItemAccountName);
    });
}

// Ends the run in two steps: the results are completed and copied out inside collect, then the
// copy is handed to the page through publish. For a cancelled run (finished is false) the results
// are still told, but the page gets no finish notice, so a publisher can see a start without a
// matching finish.
void ORVBudgetSummaryRun::didFinshProcessing(ORVBudgetedCategoriesOperation* operation, bool finished)
{
    // Lives outside the lambda to carry the outcome out of collect. It stays empty when begin was
    // never called or when the results published nothing.
    std::optional<ORVBudgetSummaryPublished> published;
    toResults([&](ORVBudgetSummaryResults& results) {
        results.didFinshProcessing(operation, finished);
        published = results.published();
    });
    // Both conditions count: with finished true but no results object, published is still empty
    // and dereferencing it below would be undefined behaviour.
    if (!finished || !published)
        return;
    // The closure owns its own copy of the outcome, because the local variable is gone once this
    // method returns. It no longer touches the results object, so a later begin can replace that
    // without affecting this notice.
    publish([this, copy = *published] {
        if (m_publisher)
            m_publisher->budgetRunDidFinish(copy);
    });
}
