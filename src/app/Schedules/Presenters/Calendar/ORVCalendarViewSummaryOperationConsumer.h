#pragma once
// What the calendar's calculation hands on, on the calculation thread, in this order: the start;
// every day's transactions (posted, security and scheduled, day by day); the end of the
// transactions; then for each day its change in investment value (on the last day of a week row),
// its total balance and its end; the end. The two closing calls come exactly once per run, also
// after a cancellation (then with false); a cancelled run sends no further day.
//
// Amounts are in the report currency: a positive amount is the sum of the inflows, a negative one
// of the outflows (zero or less). An amount that needed an exchange rate the document does not
// hold is none, and so is every total it takes part in, with the missing pairs named.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingScheduledEvent;
class ORVCalendarViewSummaryOperation;

// A day's total: the amount, or none with the currency pairs ("EUR → USD") that had no rate.
struct ORVCalendarTotal {
    std::optional<orv::Decimal> amount;
    QStringList missingCurrencyPairs;

    // "No exchange rate from EUR to USD", one line a pair; empty when the amount is there.
    QString unavailableReason() const;
    // Unavailable when either is, with both pairs.
    ORVCalendarTotal adding(const ORVCalendarTotal& other) const;
    bool operator==(const ORVCalendarTotal& other) const = default;
};

struct ORVCalendarViewSummarySecurityTransaction {
    QString securityName;
    qint64 transactionType = 0;
    QString transactionTypeName;
    std::optional<orv::Decimal> positiveAmount;
    std::optional<orv::Decimal> negativeAmount;
    std::optional<orv::Decimal> numberOfShares;
    QString lineItemIdentifier;
    orv::Date forDate;
};

struct ORVCalendarViewSummaryLineItem {
    QString title;
    QString categoryDescription;
    std::optional<orv::Decimal> positiveAmount;
    std::optional<orv::Decimal> negativeAmount;
    QString lineItemIdentifier;
    orv::Date forDate;
};

struct ORVCalendarViewSummaryRecurringTransaction {
    QString title;
    QString categoryDescription;
    std::optional<orv::Decimal> positiveAmount;
    std::optional<orv::Decimal> negativeAmount;
    // The template currency's description.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    std::shared_ptr<ORVCAccountingScheduledEvent> scheduledEvent;
    bool includeInReminders = false;
    orv::Date forDate;
    // "EUR → USD" pairs without a rate when the amounts are none.
    QStringList missingCurrencyPairs;
};

class ORVCalendarViewSummaryOperationConsumer {
public:
    virtual ~ORVCalendarViewSummaryOperationConsumer();
    virtual void calendarViewSummaryOperationWillBeginProcessing(ORVCalendarViewSummaryOperation* operation) = 0;
    // The fraction is none when the week began at a value of zero.
    virtual void investmentValueChange(ORVCalendarViewSummaryOperation* operation, const orv::Decimal& change,
                                       const std::optional<orv::Decimal>& percentChange, const orv::Date& forDate) = 0;
    virtual void totalBalance(ORVCalendarViewSummaryOperation* operation, const ORVCalendarTotal& total, const orv::Date& forDate) = 0;
    virtual void processSecurityTransaction(ORVCalendarViewSummaryOperation* operation,
                                            const ORVCalendarViewSummarySecurityTransaction& transaction) = 0;
    virtual void processLineItem(ORVCalendarViewSummaryOperation* operation, const ORVCalendarViewSummaryLineItem& lineItem) = 0;
    virtual void processRecurringTransaction(ORVCalendarViewSummaryOperation* operation,
                                             const ORVCalendarViewSummaryRecurringTransaction& transaction) = 0;
    virtual void didFinishProcessingTransactions(ORVCalendarViewSummaryOperation* operation, bool finished) = 0;
    virtual void didFinishProcessingDataFrom(ORVCalendarViewSummaryOperation* operation, const orv::Date& from, const orv::Date& to) = 0;
    virtual void didFinishProcessing(ORVCalendarViewSummaryOperation* operation, bool finished) = 0;
};
