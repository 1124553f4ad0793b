#pragma once
// What the overview's calculation hands on, figure by figure, on the calculation thread. Messages
// with many values travel as small structs whose fields keep the messages' names and order. Every
// section ends with a closing call whose flag is true, or false when the run was cancelled; each
// closing call comes exactly once per run, also after a cancellation.
//
// Amounts are in the report currency. A figure that needs an exchange rate the document does not
// hold is none, and its missing pairs ("EUR → USD") are named beside it; income totals carry the
// sign income has in the categories (negative), expenses are positive, liabilities negative.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVOverviewSummaryOperation;

// Element 0 for the last 30 days, element 1 for the last year.
struct ORVOverviewSummarySavingsRates {
    QList<std::optional<orv::Decimal>> savingsRates;
    QList<std::optional<orv::Decimal>> incomes;
    QList<std::optional<orv::Decimal>> expenses;
    // The first date of each window.
    QList<orv::Date> forDates;
    QStringList missingCurrencyPairs;
};

struct ORVOverviewSummaryBalanceSheetTotals {
    std::optional<orv::Decimal> cash;
    std::optional<orv::Decimal> creditCards;
    std::optional<orv::Decimal> investmentCash;
    std::optional<orv::Decimal> investmentsAtRisk;
    std::optional<orv::Decimal> loans;
    std::optional<orv::Decimal> assets;
    std::optional<orv::Decimal> liabilities;
    bool didFinish = false;
    QStringList missingCurrencyPairs;
};

// One net-worth period; its figures are the balances at its end.
struct ORVOverviewSummaryNetWorthPeriod {
    std::optional<orv::Decimal> cashAsset;
    std::optional<orv::Decimal> realEstateAsset;
    std::optional<orv::Decimal> cashLiability;
    std::optional<orv::Decimal> securityAsset;
    std::optional<orv::Decimal> securityLiability;
    orv::Date forDate;
    orv::Date toDate;
    QStringList missingCurrencyPairs;
};

struct ORVOverviewSummaryUpcomingReminder {
    QString title;
    orv::Date date;
    std::optional<orv::Decimal> amount;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    qint32 cashFlowType = 0;
    QString scheduleID;
};

struct ORVOverviewSummaryTagSpending {
    std::optional<orv::Decimal> spending;
    QString tagName;
    QString tagID;
    QStringList lineItemIDs;
};

struct ORVOverviewSummaryMonthIncomeExpense {
    std::optional<orv::Decimal> expense;
    std::optional<orv::Decimal> income;
    orv::Date from;
    orv::Date to;
};

// One day of the budget period: the day's start and the next day's.
struct ORVOverviewSummaryBudgetDay {
    std::optional<orv::Decimal> expectedAmount;
    std::optional<orv::Decimal> actualAmount;
    orv::Date from;
    orv::Date to;
};

// None for both when there is no budget.
struct ORVOverviewSummaryBudgetTotals {
    std::optional<orv::Decimal> totalBudgetedExpectedExpensesAmount;
    std::optional<orv::Decimal> totalActualExpenses;
    bool finished = false;
};

struct ORVOverviewSummaryInvestmentChange {
    std::optional<orv::Decimal> todayInvestmentAmountChange;
    std::optional<orv::Decimal> todayInvestmentPercentChange;
    std::optional<orv::Decimal> recentAmountChange;
    std::optional<orv::Decimal> recentPercentChange;
    QStringList missingCurrencyPairs;
};

// In the order the run calls them.
class ORVOverviewSummaryOperationConsumer {
public:
    virtual ~ORVOverviewSummaryOperationConsumer();
    virtual void processSavingsRates(ORVOverviewSummaryOperation* operation, const ORVOverviewSummarySavingsRates& rates) = 0;
    virtual void processBalanceSheetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBalanceSheetTotals& totals) = 0;
    virtual void processNetWorthPeriod(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryNetWorthPeriod& period) = 0;
    virtual void processUpcomingReminder(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryUpcomingReminder& reminder) = 0;
    virtual void finishedProcessingReminders(ORVOverviewSummaryOperation* operation, bool finished) = 0;
    virtual void processSpending(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryTagSpending& spending) = 0;
    virtual void finishedProcessingSpending(ORVOverviewSummaryOperation* operation, bool finished) = 0;
    virtual void processIncomeExpense(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryMonthIncomeExpense& month) = 0;
    virtual void finishedProcessingIterativeIncomeAndExpenses(ORVOverviewSummaryOperation* operation, bool finished) = 0;
    virtual void processBudgetDay(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetDay& day) = 0;
    virtual void processBudgetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetTotals& totals) = 0;
    virtual void processInvestmentChange(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryInvestmentChange& change) = 0;
    virtual void didFinish(ORVOverviewSummaryOperation* operation, bool finished) = 0;
};
