#pragma once
// The watch list's calculation: every holding of the configuration's investment accounts on one
// day (its shares at the end of the day, the price in effect and its daily change, cost basis,
// short- and long-term unrealized gains, value, the value at the previous close, and its IRR from
// all its lots, sales and incomes), each account's totals and IRR, and the IRRs across accounts of
// each security, security type and risk type and of the whole portfolio. It runs in a read-only
// child context on the window's calculation queue and reports to its consumer (held weakly) as
// each figure is known; see ORVPortfolioSummaryOperationConsumer.h for the order and the signs.
//
// A holding's and an account's own IRR are worked out from their flows as booked (in the
// account's currency), which gives the same rate in any report currency; the pooled IRRs convert
// each account's flows into the report currency at that account's rate before they join.
//
// The result is true when the run ended without being cancelled; it never sets an error.
#include "Dashboards/Presenters/ORVPortfolioSummaryOperationConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "platform/Calendar.h"

#include <QHash>
#include <QList>

class ORVCAccountingAccountBase;
class ORVCAccountingPortfolioSecurityItem;
class ORVCAccountingReportPortfolioConfiguration;

// One dated cash flow of an IRR data set: money put in (the lot engine's negative cost) or taken
// out or still held (sale proceeds, income, the closing value).
struct ORVPortfolioIRRCalcItem {
    orv::Date date;
    std::optional<orv::Decimal> investedAmount;
    std::optional<orv::Decimal> returnAmount;
};

// The flows of one group (a security, a security type or a risk type) in every account, and the
// start of its time axis.
struct ORVPortfolioIRRGroupRecord {
    orv::Date openPositionDate;
    std::optional<QList<ORVPortfolioIRRCalcItem>> irrs;
    // False once flows of an account without a rate into the report currency belong here.
    bool convertible = true;
};

class ORVPortfolioSummaryOperation : public ORVCAccountingOperation {
public:
    using ConfigurationRef = std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>;

    // The configuration's currency is the report currency; `currencyID` is not kept.
    ORVPortfolioSummaryOperation(const ConfigurationRef& configuration, const orv::Date& date, const QString& currencyID,
                                 std::weak_ptr<ORVPortfolioSummaryOperationConsumer> consumer);
    ~ORVPortfolioSummaryOperation() override;

    static double maxIRR() { return 10.0; }
    static double minIRR() { return -10.0; }
    // The rate when it lies in the closed range [minIRR, maxIRR], none otherwise.
    static std::optional<orv::Decimal> boundedIRR(const std::optional<orv::Decimal>& rate);
    // The rate at which the flows' present value is zero, years counted from `origin`
    // (annualIntervalFromDate), bounded; none when the solver finds none.
    static std::optional<orv::Decimal> solveIRR(const QList<ORVPortfolioIRRCalcItem>& items, const std::optional<orv::Date>& origin,
                                                const orv::Calendar& calendar);

    const ConfigurationRef& configuration() const { return m_configuration; }
    const orv::Date& date() const { return m_date; }

    // The group records of this run, made on first use with "now" as their open position date.
    ORVPortfolioIRRGroupRecord& acrossAccountsSecurityIRRCacheForSecurityID(const QString& securityID);
    ORVPortfolioIRRGroupRecord& acrossAccountsSecurityIRRCacheForSecurityType(qint64 type);
    ORVPortfolioIRRGroupRecord& acrossAccountsSecurityIRRCacheForSecurityRiskType(qint64 risk);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Run;
    struct AccountPass;
    std::shared_ptr<ORVPortfolioSummaryOperationConsumer> consumer() const { return m_consumer.lock(); }
    // False when the run was cancelled during the account.
    bool processAccount(Run& run, const std::shared_ptr<ORVCAccountingAccountBase>& account);
    void processHolding(Run& run, AccountPass& pass, const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item);
    // False when cancelled.
    bool reportAcrossAccounts(Run& run);

    ConfigurationRef m_configuration;
    orv::Date m_date;
    std::weak_ptr<ORVPortfolioSummaryOperationConsumer> m_consumer;
    QHash<QString, ORVPortfolioIRRGroupRecord> m_securityIRRsAcrossAccounts;
    QHash<qint64, ORVPortfolioIRRGroupRecord> m_securityTypeIRRsAcrossAccounts;
    QHash<qint64, ORVPortfolioIRRGroupRecord> m_securityRiskIRRsAcrossAccounts;
};
