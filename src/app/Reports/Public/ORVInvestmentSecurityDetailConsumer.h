#pragma once
// What the investment reports' calculation (ORVInvestmentSecurityDetailOperation) hands its
// consumer, call by call, on the operation's thread, and the dated cash flows of a holding's
// performance series. Names no model type, so that a page may consume the calculation without
// including the model; the operation itself is made in a presenter.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    virtual void securityDetailOperationBeginSecurity(Operation* operation, const QString& name, const QString& symbol,
                                                      const QString& securityID, const Amount& currentPrice, const Amount& priceChange,
                                                      const orv::Date& priceDate) = 0;
    // Once per security and investment account, whether or not the account holds it.
    virtual void securityDetailOperationBeginAccount(Operation* operation, const QString& name, const QString& organizationName,
                                                     const QString& accountID, const QString& securityID, const orv::Date& date) = 0;
    // Once per holding of the security in the account.
    virtual void securityDetailOperationBeginHolding(Operation* operation, const QString& name, const QString& symbol,
                                                     const QString& securityID, qint64 type, qint64 risk, const QString& accountID) = 0;
    // After the holding's start, when an amount of it has no rate into the currency it is reported
    // in: the account's currency into the report currency, or the security's into the account's
    // ("EUR → USD"). The amounts that needed the rate then come as none (never converted at 1).
    virtual void securityDetailOperationMissingExchangeRates(Operation*, const QString& /*securityID*/, const QString& /*accountID*/,
                                                             const QStringList& /*missingCurrencyPairs*/)
    {
    }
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
    virtual void securityDetailOperationProcessBeginningMarketPosition(Operation* operation, const QString& securityID,
                                                                       const QString& accountID, const orv::Date& date,
                                                                       const Amount& invested, const Amount& shares,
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
    virtual void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& /*securityID*/,
                                                                                const Amount& /*roi*/, const Amount& /*irr*/)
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
