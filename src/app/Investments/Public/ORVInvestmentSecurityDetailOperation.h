#pragma once
// The calculation behind the investment reports: for a set of investment accounts, a set of
// securities and one report period (or the whole history) it walks every holding lot by lot over
// the accounts' portfolios (the lot engine) and hands what it finds to a consumer, call by call,
// on the operation's thread: the period and currency, each security with its current price, each
// account, each holding with its lots and their sales, splits and returns of capital, its income,
// its beginning position and its end value. Amounts are converted into the report currency
// (shares and share prices are not) and keep the lot engine's signs: money paid is negative,
// money received positive. Sales split their realised gain into a short-term part (shares
// acquired within a year before the sale) and a long-term part, as the lot engine does.
//
// Performance: every holding keeps a series of dated cash flows (each lot's opening, its sales and
// returns of capital, the income, the value held at the end), in the account's own currency; its
// return on investment and internal rate of return go with its end value. The same figures across
// accounts per security, and per security type, risk type and account, go to consumers that take
// them. The operation keeps no result.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVInvestmentSecurityDetailOperation;

using ORVInvestmentAmount = std::optional<orv::Decimal>;

// One dated cash flow of a performance series: money put in (negative for money paid) or money
// that came back (or the value still held at the end); one of the two is set.
struct ORVInvestmentSecurityDetailIRRCalcItem {
    orv::Date date;
    ORVInvestmentAmount investedAmount;
    ORVInvestmentAmount returnAmount;
};
using ORVInvestmentCashFlows = QList<ORVInvestmentSecurityDetailIRRCalcItem>;

class ORVInvestmentSecurityDetailOperationConsumer {
public:
    using Operation = ORVInvestmentSecurityDetailOperation;
    using Amount = ORVInvestmentAmount;
    virtual ~ORVInvestmentSecurityDetailOperationConsumer();

    // First: the period (no start across the whole history; the end excluded) and the currency.
    virtual void securityDetailOperationDidBegin(Operation* operation, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // Once per security: its current price, and the change when the price is of the last day.
    virtual void securityDetailOperationBeginSecurity(Operation* operation, const QString& name, const QString& symbol, const QString& securityID,
                                                      const Amount& currentPrice, const Amount& priceChange, const orv::Date& priceDate) = 0;
    // Once per security and investment account, whether or not the account holds it.
    virtual void securityDetailOperationBeginAccount(Operation* operation, const QString& name, const QString& organizationName,
                                                     const QString& accountID, const QString& securityID, const orv::Date& date) = 0;
    // Once per holding of the security in the account.
    virtual void securityDetailOperationBeginHolding(Operation* operation, const QString& name, const QString& symbol, const QString& securityID,
                                                     qint64 type, qint64 risk, const QString& accountID) = 0;
    // Once per lot; a lot bought before the period (or on its end or later) comes with the period
    // start as adjusted purchase date, the shares it held then and no share price.
    virtual void securityDetailOperationProcessOpenLot(Operation* operation, const QString& securityID, const QString& accountID,
                                                       const QString& lineItemID, const orv::Date& purchaseDate,
                                                       const orv::Date& adjustedPurchaseDate, const Amount& purchasedShares,
                                                       const Amount& adjustedShares, const Amount& sharePrice, const Amount& invested,
                                                       bool outsideDateRange) = 0;
    // Each sale of the lot in the period, sold shares negative.
    virtual void securityDetailOperationProcessSale(Operation* operation, const QString& securityID, const QString& accountID,
                                                    const QString& lineItemID, const orv::Date& saleDate, const Amount& soldShares,
                                                    const Amount& sharePrice, const Amount& costBasis, const Amount& proceeds,
                                                    const Amount& shortGain, const Amount& longGain) = 0;
    virtual void securityDetailOperationProcessSplit(Operation* operation, const QString& securityID, const QString& accountID,
                                                     const QString& lineItemID, const orv::Date& splitDate, const Amount& shares) = 0;
    virtual void securityDetailOperationProcessReturnOfCapital(Operation* operation, const QString& securityID, const QString& accountID,
                                                               const QString& lineItemID, const orv::Date& date, const Amount& shares,
                                                               const Amount& amount) = 0;
    // After a lot's activity: what is left of it at the period end (dated the period's last day).
    virtual void securityDetailOperationProcessEndLot(Operation* operation, const QString& securityID, const QString& accountID,
                                                      const orv::Date& date, const Amount& remainingShares, const Amount& costBasis,
                                                      const Amount& unrealizedShortGain, const Amount& unrealizedLongGain) = 0;
    // Each income payment of the holding in the period.
    virtual void securityDetailOperationProcessIncome(Operation* operation, const QString& securityID, const QString& accountID,
                                                      const QString& lineItemID, const orv::Date& incomeDate, const Amount& incomeAmount,
                                                      qint32 incomeType, qint64 distribution) = 0;
    // A holding with lots from before the period: its position at the period start.
    virtual void securityDetailOperationProcessBeginningMarketPosition(Operation* operation, const QString& securityID, const QString& accountID,
                                                                       const orv::Date& date, const Amount& invested, const Amount& shares,
                                                                       const Amount& value) = 0;
    // Last for each holding; the realised gains are the account's running totals for the security.
    virtual void securityDetailOperationProcessEndMarketValue(Operation* operation, const QString& securityID, const QString& accountID,
                                                              const orv::Date& date, const Amount& marketValue, const Amount& costBasis,
                                                              const Amount& realizedShortGain, const Amount& realizedLongGain,
                                                              const Amount& unrealizedShortGain, const Amount& unrealizedLongGain,
                                                              const Amount& roi, const Amount& irr) = 0;
    // Whether the consumer takes the performance figures across accounts and per group (the
    // four calls below); asked before each of them.
    virtual bool securityDetailOperationTakesPerformanceMetrics() const { return false; }
    virtual void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& /*securityID*/, const Amount& /*roi*/,
                                                                               const Amount& /*irr*/)
    {
    }
    virtual void securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64 /*type*/, const Amount& /*roi*/,
                                                                                const Amount& /*irr*/)
    {
    }
    virtual void securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64 /*risk*/, const Amount& /*roi*/,
                                                                                const Amount& /*irr*/)
    {
    }
    virtual void securityDetailOperationProcessPerformanceMetricsForAccount(Operation*, const QString& /*accountID*/, const Amount& /*roi*/,
                                                                           const Amount& /*irr*/)
    {
    }
    // Declared for consumers; this operation never sends it.
    virtual void securityDetailOperationEndAccount(Operation* operation, const QString& accountID) = 0;
    // Last: false when the operation was cancelled.
    virtual void securityDetailOperationDidFinishProcessing(Operation* operation, bool finished) = 0;
};

class ORVInvestmentSecurityDetailOperation : public ORVCAccountingOperation {
public:
    using AccountConfiguration = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;
    using SecurityConfiguration = std::shared_ptr<ORVCAccountingReportSecurityConfiguration>;

    // Copies the configurations and the date configuration's range and period index (none, or no
    // range: the whole history; no security configuration: every security). The consumer is held
    // weakly.
    ORVInvestmentSecurityDetailOperation(const AccountConfiguration& sourceAccounts, const SecurityConfiguration& securityConfiguration,
                                         const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration, QString currencyID,
                                         std::weak_ptr<ORVInvestmentSecurityDetailOperationConsumer> consumer);

    const AccountConfiguration& sourceAccounts() const { return m_sourceAccounts; }
    const SecurityConfiguration& securityConfiguration() const { return m_securityConfiguration; }
    const QString& currencyID() const { return m_currencyID; }

    // The lot engine's holding-period rule: a sale's shares are long-term when they were acquired
    // before the sale date shifted back by one year.
    static bool isLongTermHolding(const orv::Date& purchaseDate, const orv::Date& saleDate, const orv::Calendar& calendar);

    // ---- Performance ----
    static double maxIRR() { return 10.0; }
    static double minIRR() { return -10.0; }
    // (returned + invested) / -invested over the items (a missing amount counts as zero); zero
    // when nothing was invested.
    static orv::Decimal roiForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items);
    // The annual rate at which the items' values discounted from the reference date add up to
    // zero (time in whole days over 365.2625); none when the calculator finds none. With
    // `zeroWithoutAmounts`, a series without a non-zero amount answers zero.
    static ORVInvestmentAmount irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items, const orv::Date& referenceDate,
                                                                         const orv::Calendar& calendar, bool zeroWithoutAmounts);
    // A rate above maxIRR or below minIRR becomes zero; the bounds themselves pass.
    static ORVInvestmentAmount boundedIRR(const ORVInvestmentAmount& irr);

protected:
    // Runs the walk; answers true when it ran to its end, false when it was cancelled. Never sets
    // an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer> consumer() const { return m_consumer.lock(); }

    AccountConfiguration m_sourceAccounts;
    SecurityConfiguration m_securityConfiguration;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef m_datePeriodIndex;
    QString m_currencyID;
    std::weak_ptr<ORVInvestmentSecurityDetailOperationConsumer> m_consumer;
};
