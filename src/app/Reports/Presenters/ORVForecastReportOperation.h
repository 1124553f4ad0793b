#pragma once
// The calculation of the forecast report: the day-by-day movement of a set of accounts through a
// report period, made of the line items already recorded, the occurrences of schedules not yet
// entered and, for loan accounts, the principal each scheduled loan payment retires. It runs on a
// window's calculation queue in a read-only context and hands the projection to its consumer on
// that thread: begin, then per account its opening balance and its days, then finish.
//
// "Now" is the report calendar's (pinned in tests and previews), the calendar the report's date
// ranges are cut with.
#include "Reports/Presenters/ORVForecastReportEntries.h"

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
    Events filterScheduledEventsForAccount(const ORVCAccountingAccountBase& account, const Events& events,
                                           ORVCAccountingContext& context) const;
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
