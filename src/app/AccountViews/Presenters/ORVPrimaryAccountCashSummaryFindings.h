#pragma once
// What the calculations behind the summaries of bank-type and credit-card accounts
// (ORVPrimaryAccountCashSummaryOperations) find and tell their consumer on the calculation
// thread: the month bars, the totals, the upcoming reminders and the spending rows.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVPrimaryAccountCashSummaryAspectOperationBase;

// Cash-flow types of a scheduled transaction as the summaries list them.
enum ORVPrimaryAccountCashFlowType : qint64 {
    ORVPrimaryAccountCashFlowExpense = 0,
    ORVPrimaryAccountCashFlowIncome = 1,
    ORVPrimaryAccountCashFlowTransfer = 2,
};

// One month bar of a bank-type account: the balance at the end date and the goal reserve planned
// for that date (none when no goal plans one).
struct ORVPrimaryAccountBankAspectBarItem {
    orv::Date startDate;
    orv::Date endDate;
    orv::Decimal balance;
    std::optional<orv::Decimal> goalReserve;
};

// One month bar of a card. Debts are negative: the high balance is the month's largest debt (the
// smaller number), the low balance its smallest.
struct ORVPrimaryAccountCreditCardAspectBarItem {
    orv::Date startDate;
    orv::Date endDate;
    orv::Decimal highBalance;
    orv::Decimal lowBalance;
    std::optional<orv::Decimal> goalBalance;
};

// One row of the spending lists: a category (full name) or a tag, with its unique id.
struct ORVPrimaryAccountBankAspectSpendingSummary {
    QString name;
    orv::Decimal amount;
    QString identifier;
};
using ORVPrimaryAccountCreditCardAspectSpendingSummary = ORVPrimaryAccountBankAspectSpendingSummary;

// The totals of a bank-type account.
struct ORVPrimaryAccountBankSummaryTotals {
    orv::Decimal finalBalance;
    orv::Decimal todaysBalance;
    orv::Decimal goalReserve;
    std::optional<orv::Decimal> thresholdBalance;
    std::optional<orv::Decimal> futureTransactionAmount;
    std::optional<orv::Decimal> clearedBalance;
    std::optional<orv::Decimal> unclearedBalance;
    quint64 numberOfUnclearedLineItems = 0;
};

// The totals of a card: the bank's, its rate, what the bank last reported of the next payment,
// the credit limit (the account's threshold) and the credit left (final balance less the limit;
// none without a limit).
struct ORVPrimaryAccountCreditCardSummaryTotals {
    ORVPrimaryAccountBankSummaryTotals balances;
    std::optional<orv::Decimal> interestRate;
    std::optional<orv::Date> nextPaymentDate;
    std::optional<orv::Decimal> minimumPaymentAmount;
    std::optional<orv::Decimal> creditLimit;
    std::optional<orv::Decimal> availableCredit;
};

// What both summaries hear after their month bars and totals. Called on the calculation thread.
class ORVPrimaryAccountCashSummaryAspectOperationConsumer {
public:
    virtual ~ORVPrimaryAccountCashSummaryAspectOperationConsumer();
    // One scheduled transaction: its template's title and amount (none when it has none), the
    // event's date, the template's currency, the cash-flow type and the schedule's unique id.
    virtual void processUpcomingReminder(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const QString& title,
                                         const orv::Date& date, const std::optional<orv::Decimal>& amount,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, qint64 cashFlowType,
                                         const QString& scheduleID) = 0;
    // The spending of one category (none when it has no line items in the period).
    virtual void processCategorySpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                         const std::optional<orv::Decimal>& amount, const QString& accountName,
                                         const QString& accountID) = 0;
    // One contribution to a tag; the same tag arrives many times and the consumer adds them up.
    virtual void processTagSpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const std::optional<orv::Decimal>& amount,
                                    const QString& tagName, const QString& tagID) = 0;
    virtual void didFinish(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, bool finished) = 0;
};

class ORVPrimaryAccountBankSummaryAspectOperationConsumer : public ORVPrimaryAccountCashSummaryAspectOperationConsumer {
public:
    virtual void processAccountBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                       const ORVPrimaryAccountBankAspectBarItem& bar) = 0;
    virtual void processTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                               const ORVPrimaryAccountBankSummaryTotals& totals) = 0;
};

class ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer : public ORVPrimaryAccountCashSummaryAspectOperationConsumer {
public:
    virtual void processAccountHighBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                           const ORVPrimaryAccountCreditCardAspectBarItem& bar) = 0;
    virtual void processCreditCardTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                         const ORVPrimaryAccountCreditCardSummaryTotals& totals) = 0;
};
