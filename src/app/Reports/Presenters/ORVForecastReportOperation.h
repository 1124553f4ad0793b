#pragma once
// The calculation of the forecast report: the day-by-day movement of a set of accounts through a
// report period, made of the line items already recorded, the occurrences of schedules not yet
// entered and, for loan accounts, the principal each scheduled loan payment retires. It runs on a
// window's calculation queue in a read-only context and hands the projection to its consumer on
// that thread: begin, then per account its opening balance and its days, then finish.
//
// "Now" is the report calendar's (pinned in tests and previews), the calendar the report's date
// ranges are cut with.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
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
                                                               const QString& accountID, const std::optional<orv::Decimal>& openingBalance) = 0;
    // Once per reported day of the account, in day order.
    virtual void forecastReportOperationProcessBalanceChange(ORVForecastReportOperation* operation, const std::optional<orv::Decimal>& change,
                                                             orv::Date startDate, orv::Date endDate,
                                                             const QList<ORVForecastOperationTransactionSummary>& entries,
                                                             const QString& accountID) = 0;
    // Right after the account's opening balance, when some of its amounts found no exchange rate
    // into the report currency: the pairs ("EUR → USD"), sorted. Those amounts are none (never
    // counted at a rate of 1), and so is whatever they would have joined.
    virtual void forecastReportOperationMissingExchangeRates(ORVForecastReportOperation*, const QString& /*accountID*/, const QStringList& /*pairs*/) {}
    // Once, last: true unless the operation was cancelled.
    virtual void forecastReportOperationDidFinishProcessing(ORVForecastReportOperation* operation, bool finished) = 0;
};

class ORVForecastReportOperation : public ORVCAccountingOperation {
public:
    using Events = ORVCAccountingScheduledEvents;

    // The configurations are copied; the consumer is held weakly (one that is gone hears nothing).
    ORVForecastReportOperation(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sourceAccounts,
                               const ORVCAccountingReportDatePeriodConfigurationProtocol& dateConfiguration,
                               const ORVCAccountingReportDateRangeConfigurationRef& barDateRange, QString currencyID,
                               std::weak_ptr<ORVForecastReportOperationConsumer> consumer);

    // The calendar of the run, "now" included; without one the context's calendar serves.
    void setReportCalendar(const orv::Calendar& calendar) { m_reportCalendar = calendar; }

    // Account unique id -> the day after the last loan payment projected for it in this run.
    const QHash<QString, orv::Date>& loanPayoffDates() const { return m_loanPayoffDates; }
    void setLoanPayoffDates(const QHash<QString, orv::Date>& dates) { m_loanPayoffDates = dates; }

    // The events that concern the account, in input order.
    Events filterScheduledEventsForAccount(const ORVCAccountingAccountBase& account, const Events& events, ORVCAccountingContext& context) const;
    // One summary per day [dates[k], dates[k + 1]) for the account.
    QList<ORVForecastOperationAccountOnDateSummary> onDateSummariesForAccount(const ORVCAccountingAccountBase& account,
                                                                              const QList<orv::Date>& dates, const Events& accountEvents,
                                                                              const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                              ORVCAccountingContext& context);

protected:
    // Runs the projection; answers whether it ran to its end. Never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVForecastReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    orv::Calendar calendarFor(ORVCAccountingContext& context) const;
    void reportAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account, const QList<orv::Date>& dates, orv::Date periodStart,
                       const QList<ORVForecastOperationAccountOnDateSummary>& summaries,
                       const std::shared_ptr<ORVCAccountingCurrency>& currency, ORVCAccountingContext& context);

    std::shared_ptr<ORVCAccountingReportAccountConfiguration> m_sourceAccounts;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    qint64 m_periodIndex = 0;
    ORVCAccountingReportDateRangeConfigurationRef m_barDateRange;
    QString m_currencyID;
    std::weak_ptr<ORVForecastReportOperationConsumer> m_consumer;
    std::optional<orv::Calendar> m_reportCalendar;
    QHash<QString, orv::Date> m_loanPayoffDates;
    // Account unique id -> the currency pairs its scheduled amounts had no rate for.
    QHash<QString, QStringList> m_missingCurrencyPairs;
};
