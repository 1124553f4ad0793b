#pragma once
// What one run of the budgeted-categories calculation gives the budget page: a collector that is
// the run's consumer (each run has its own, so late calls of a cancelled run never reach the next
// one's rows) and, once the run finished without being cancelled, the page's sections, totals,
// bills, goals, envelope history and graph points, ready to be handed to the main thread whole.
//
// Rows are keyed by account id ("•:_NIL_EXPENSE" and "•:_NIL_INCOME" for the uncategorized rows);
// income rows take their budgeted, scheduled and actual amounts negated, so income reads positive.
// A sub-category reported before its parent gets a placeholder parent carrying only the id. In
// details mode (a focused category) only that category counts toward the totals and its bills and
// line items make the history; every top-level row still fills the envelope lists.
#include "Budgets/Presenters/ORVBudgetGoalSummary.h"
#include "Budgets/Presenters/ORVBudgetRows.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperationConsumers.h"

#include <QHash>

#include <functional>

struct ORVBudgetSummaryPublished {
    using Rows = QList<ORVBudgetDestinationAccountSummaryRef>;
    // Every row (placeholders included), by name regardless of case.
    Rows allRows;
    // The four sections' top-level rows (what counts toward the totals), by name.
    Rows budgetedExpenses, unbudgetedExpenses, budgetedIncome, unbudgetedIncome;
    // The rows offered as envelopes, also those that do not count.
    Rows availableEnvelopeExpenses, availableEnvelopeUnbudgetedExpenses, availableEnvelopeIncome, availableEnvelopeUnbudgetedIncome;
    QList<ORVBudgetBillInfoRef> billInfos; // details mode: the shown category's bills
    QList<ORVBudgetCashFlowDetailsSummaryRef> cashFlowDetailsSummaries;
    QList<ORVBudgetGoalSummaryRef> goalSummaries;
    QList<ORVBudgetComparisonLineGraphItemRef> actualLineGraphItems, expectedLineGraphItems;
    // Section sums; none as soon as one term is none (an amount that could not be converted).
    std::optional<orv::Decimal> totalBudgetedExpenses, totalActualExpenses, totalUnbudgetedExpenses;
    std::optional<orv::Decimal> totalBudgetedIncome, totalActualIncome, totalUnbudgetedIncome;
    std::optional<orv::Decimal> totalEnvelopeAmountForExpenses, totalEnvelopeAmountForIncome;
    // The envelopes of unbudgeted income rows, added to the income envelopes for distribution.
    std::optional<orv::Decimal> extraIncomeEnvelopeAmount;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

class ORVBudgetSummaryResults : public ORVBudgetedCategoriesOperationConsumer,
                                public ORVBudgetedCategoriesCashFlowOperationConsumer,
                                public ORVBudgetedCategoriesIncrementalOperationConsumer,
                                public ORVBudgetedCategoriesLineItemConsumer {
public:
    // Where a date falls in the shown period (0 at its start, 1 on its last day), for the bills.
    using PeriodFraction = std::function<double(const orv::Date&)>;

    // `focusedAccountID` null: the whole budget; else details mode for that category.
    ORVBudgetSummaryResults(orv::Date startDate, orv::Date endDate, QString focusedAccountID, PeriodFraction fraction);

    // Set once the run finished without being cancelled; none before (and after a cancelled run).
    const std::optional<ORVBudgetSummaryPublished>& published() const { return m_published; }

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

    // The key a row is filed under.
    static QString rowKey(const QString& accountID, bool expense);

private:
    ORVBudgetDestinationAccountSummaryRef rowFor(const QString& accountID, bool expense) const;
    void linkToParent(const ORVBudgetDestinationAccountSummaryRef& row, const QString& parentAccountID);
    QList<ORVBudgetBillInfoRef> bills(const ORVBudgetScheduledEvents& events, bool own, bool withOverBudget, bool expense) const;
    void appendGraphPoint(QList<ORVBudgetComparisonLineGraphItemRef>& points, const orv::Decimal& amount, orv::Date date);
    QList<ORVBudgetCashFlowDetailsSummaryRef> historyWithRunningBalances() const;
    void fillSections(ORVBudgetSummaryPublished& published) const;

    orv::Date m_startDate;
    orv::Date m_endDate;
    QString m_focusedAccountID;
    PeriodFraction m_fraction;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    QHash<QString, ORVBudgetDestinationAccountSummaryRef> m_rows;
    QList<ORVBudgetCashFlowDetailsSummaryRef> m_history;
    QHash<QString, ORVBudgetGoalSummaryRef> m_goals;
    QList<ORVBudgetComparisonLineGraphItemRef> m_actualPoints, m_expectedPoints;
    std::optional<ORVBudgetSummaryPublished> m_published;
};

// Whether a bill's payment went over it: more than a tenth over the expected amount (or, for an
// expected amount that is not positive, more than its nine tenths), compared exactly.
bool orvBudgetBillIsOverBudget(const orv::Decimal& expected, const std::optional<orv::Decimal>& actual);

// The rows as a section shows them: sorted by name, each at its depth, followed by its children
// (flattened the same way) when it is expanded or when forced.
QList<ORVBudgetDestinationAccountSummaryRef> orvBudgetFlattenedRows(const QList<ORVBudgetDestinationAccountSummaryRef>& rows, quint64 depth,
                                                                    bool forceShowChildren);
// Whether a section shows its total line: not for a single row without children.
bool orvBudgetSectionShowsTotal(const QList<ORVBudgetDestinationAccountSummaryRef>& visibleRows);
