#pragma once
// What a set of accounts is worth over time, for the net worth report and every report that values
// accounts: each source account at the end of the report period (and of the comparison period),
// in the report currency, as a cash balance and the market value of its holdings; and, for each
// bar period the bar date range cuts the period into, five totals: cash assets, real estate
// assets, cash liabilities, security assets and security liabilities.
//
// The operation keeps no tables: every value goes to its consumer the moment it is computed, on
// the operation's thread (a consumer that needs the main thread hands the values over itself), in
// this order: begin (main), one account call per account (main), begin (comparison), one account
// call per account (comparison), accounts done, one bar call per main bar period, one per
// comparison bar period (oldest first), finish.
//
// Every period is converted at today's stored rate. The date configuration is copied when the
// operation is made: the report editor writes into the live configuration on the main thread
// while a run reads its copy on the calculation queue.
#include "Reports/Public/ORVAccountValueReportConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
class ORVReportSharedPortfolios;

class ORVAccountValueReportOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;
    // An investment account's holdings values, one per bar date (none when they cannot be valued).
    using PortfolioValues = QHash<QString, std::optional<QList<orv::Decimal>>>;

    // Copies every configuration; the consumer is held weakly (when it is gone the values go
    // nowhere). A missing or unknown currency id falls back to the document's last active currency.
    ORVAccountValueReportOperation(const ORVCAccountingReportAccountConfigurationRef& sourceAccounts,
                                   const ORVCAccountingReportSecurityConfigurationRef& securityConfiguration,
                                   const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                   const ORVCAccountingReportDateRangeConfigurationRef& barDateRange, const QString& currencyID,
                                   std::weak_ptr<ORVAccountValueReportOperationConsumer> consumer);

    const ORVCAccountingReportAccountConfigurationRef& sourceAccounts() const { return m_sourceAccounts; }
    const ORVCAccountingReportSecurityConfigurationRef& securityConfiguration() const { return m_securityConfiguration; }
    // The date configuration as it was when the operation was made.
    const ORVCAccountingReportDateRangeConfigurationRef& reportDateRange() const { return m_reportDateRange; }
    const ORVCAccountingReportDatePeriodIndexConfigurationRef& datePeriodIndexConfiguration() const { return m_periodIndex; }
    const ORVCAccountingReportDateRangeConfigurationRef& barDateRange() const { return m_barDateRange; }
    const QString& currencyID() const { return m_currencyID; }
    // "Now" for a report over all dates (the calendar's now without a clock).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The refresh's shared portfolios: the run takes its turn in their context and values the
    // portfolios loaded there (set before the operation is queued; none: its own context and loads).
    void setSharedPortfolios(std::shared_ptr<ORVReportSharedPortfolios> shared) { m_sharedPortfolios = std::move(shared); }

    // Sums one list of bar dates into bar periods and reports each (nothing for fewer than two
    // dates). Balances are read once per account for all dates.
    void processBarGraphDataForDates(const QList<orv::Date>& dates, const ORVCAccountingReportAccountList& accounts,
                                     const PortfolioValues& portfolioValues, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                     bool comparison);

protected:
    void main() override;
    // Runs the whole calculation: true when it ran to its end, none when it was cancelled. Never
    // sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Period;
    std::shared_ptr<ORVAccountValueReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    Period reportPeriod(ORVCAccountingContext& context, const ORVCAccountingReportAccountList& accounts);
    void processAccounts(const ORVCAccountingReportAccountList& accounts, const std::optional<orv::Date>& endDate,
                         const PortfolioValues& portfolioValues, const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison);

    ORVCAccountingReportAccountConfigurationRef m_sourceAccounts;
    ORVCAccountingReportSecurityConfigurationRef m_securityConfiguration;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef m_periodIndex;
    ORVCAccountingReportDateRangeConfigurationRef m_barDateRange;
    QString m_currencyID;
    std::weak_ptr<ORVAccountValueReportOperationConsumer> m_consumer;
    Clock m_clock;
    std::shared_ptr<ORVReportSharedPortfolios> m_sharedPortfolios;
    // The context of the run in progress (bar periods read their rates in it).
    ORVCAccountingContext* m_runContext = nullptr;
    // The accounts of the run in progress whose holdings have no value for want of a rate from a
    // security's currency into the account's, with the pairs.
    QHash<QString, QStringList> m_unpricedHoldings;
};
