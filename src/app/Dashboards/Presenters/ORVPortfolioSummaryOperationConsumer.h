#pragma once
// What the portfolio calculation hands on, figure by figure, on the calculation thread and
// synchronously: the consumer moves work to the main thread itself. Messages with many values
// travel as small structs whose fields keep the messages' names and order.
//
// Order of one run: the currency once; per account its begin, for each holding the security's
// begin followed at once by its figures, the account's totals and its end; then one IRR per
// security, per security type and per risk type across accounts (each series in no particular
// order); the portfolio's IRR; and last the finishing call, whose flag is false when the run was
// cancelled (a cancelled run sends no portfolio IRR).
//
// Amounts are in the report currency and keep the lot engine's signs (a cost basis is negative).
// An account whose currency has no stored rate into the report currency reports its amounts as
// none and names the pair ("GBP → USD"); every IRR pooled across accounts that would include its
// flows is then none. Rates are fractions; an IRR outside [minIRR, maxIRR] is none.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVPortfolioSummaryOperation;

struct ORVPortfolioSummarySecurityBegin {
    QString name;
    QString symbol;
    QString securityID;
    qint64 type = 0;
    qint64 risk = 0;
    QString accountID;
    orv::Date date;
};

struct ORVPortfolioSummarySecurityFigures {
    QString securityID;
    // Display form; none unless the price history holds a price of the selected day.
    std::optional<orv::Decimal> currentPrice;
    // Display form of the latest earlier close; none when there is a price of the day.
    std::optional<orv::Decimal> historicalPrice;
    std::optional<orv::Decimal> priceChange;
    orv::Decimal shares;
    std::optional<orv::Decimal> costBasis;
    std::optional<orv::Decimal> shortGain;
    std::optional<orv::Decimal> longGain;
    std::optional<orv::Decimal> value;
    std::optional<orv::Decimal> previousValue;
    std::optional<orv::Decimal> irr;
    QString accountID;
    // The pairs without a rate ("GBP → USD"); the five amounts are none when not empty.
    QStringList missingCurrencyPairs;
};

struct ORVPortfolioSummaryAccountTotals {
    QString accountID;
    std::optional<orv::Decimal> costBasis;
    std::optional<orv::Decimal> shortGain;
    std::optional<orv::Decimal> longGain;
    std::optional<orv::Decimal> value;
    std::optional<orv::Decimal> previousValue;
    std::optional<orv::Decimal> irr;
    QStringList missingCurrencyPairs;
};

// In the order a run first calls them.
class ORVPortfolioSummaryOperationConsumer {
public:
    virtual ~ORVPortfolioSummaryOperationConsumer();
    virtual void didBeginWithCurrencyInfo(ORVPortfolioSummaryOperation* operation,
                                          const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    virtual void beginProcessingAccount(ORVPortfolioSummaryOperation* operation, const QString& name, const QString& accountID,
                                        const orv::Date& date) = 0;
    virtual void beginProcessingSecurity(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummarySecurityBegin& security) = 0;
    virtual void processingSecurity(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummarySecurityFigures& figures) = 0;
    virtual void processAccount(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummaryAccountTotals& totals) = 0;
    virtual void endProcessingAccount(ORVPortfolioSummaryOperation* operation, const QString& accountID) = 0;
    virtual void finalIRR(ORVPortfolioSummaryOperation* operation, const std::optional<orv::Decimal>& irr, const QString& securityID) = 0;
    virtual void processSecuritiesWithType(ORVPortfolioSummaryOperation* operation, qint64 type,
                                           const std::optional<orv::Decimal>& irr) = 0;
    virtual void processSecuritiesWithRisk(ORVPortfolioSummaryOperation* operation, qint64 risk,
                                           const std::optional<orv::Decimal>& irr) = 0;
    virtual void processTotalIRR(ORVPortfolioSummaryOperation* operation, const std::optional<orv::Decimal>& irr) = 0;
    virtual void didFinishProcessing(ORVPortfolioSummaryOperation* operation, bool finished) = 0;
};
