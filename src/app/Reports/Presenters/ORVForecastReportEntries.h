#pragma once
// What the forecast's calculation reports (ORVForecastReportOperation): its entries, the scheduled
// part of an account's day, and the consumer that hears the projection on the calculation thread:
// begin, then per account its opening balance and its days, then finish.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ORVForecastReportOperation;

// One entry of the forecast: a scheduled occurrence, the principal of a loan payment or a recorded
// line item. An entry with a line item id is posted; one without is forecast only.
struct ORVForecastOperationTransactionSummary {
    orv::Date date;
    // The effect on the account in the report currency; positive raises the balance.
    std::optional<orv::Decimal> amount;
    // Filled by the page, not by the operation.
    std::optional<orv::Decimal> runningBalance;
    QString title;
    // The schedule's unique id for a scheduled occurrence; empty otherwise.
    QString scheduleID;
    // The line item's unique id for a recorded line item; empty otherwise.
    QString lineItemID;
    bool isPosted() const { return !lineItemID.isEmpty(); }
};

// The scheduled part of one account's day [startDate, endDate).
struct ORVForecastOperationAccountOnDateSummary {
    // The day's scheduled amounts and loan principal in the report currency.
    std::optional<orv::Decimal> scheduledSelectorsAmountTotals = orv::Decimal();
    orv::Date startDate;
    orv::Date endDate;
    // Scheduled entries, loan principal, then (added by the reporting pass) recorded line items.
    QList<ORVForecastOperationTransactionSummary> scheduledTransactionSummaries;
};

class ORVForecastReportOperationConsumer {
public:
    virtual ~ORVForecastReportOperationConsumer();
    // Once, first: the period's first date and its end boundary.
    virtual void forecastReportOperationBeginProcessing(ORVForecastReportOperation* operation, orv::Date startDate, orv::Date endDate) = 0;
    // Once per account with a reported day, before its days; the opening balance in the report
    // currency (none when it cannot be computed).
    virtual void forecastReportOperationBeginProcessingAccount(ORVForecastReportOperation* operation, const QString& name,
                                                               const QString& accountID,
                                                               const std::optional<orv::Decimal>& openingBalance) = 0;
    // Once per reported day of the account, in day order.
    virtual void forecastReportOperationProcessBalanceChange(ORVForecastReportOperation* operation,
                                                             const std::optional<orv::Decimal>& change, orv::Date startDate,
                                                             orv::Date endDate,
                                                             const QList<ORVForecastOperationTransactionSummary>& entries,
                                                             const QString& accountID) = 0;
    // Right after the account's opening balance, when some of its amounts found no exchange rate
    // into the report currency: the pairs ("EUR → USD"), sorted. Those amounts are none (never
    // counted at a rate of 1), and so is whatever they would have joined.
    virtual void forecastReportOperationMissingExchangeRates(ORVForecastReportOperation*, const QString& /*accountID*/,
                                                             const QStringList& /*pairs*/)
    {
    }
    // Once, last: true unless the operation was cancelled.
    virtual void forecastReportOperationDidFinishProcessing(ORVForecastReportOperation* operation, bool finished) = 0;
};
