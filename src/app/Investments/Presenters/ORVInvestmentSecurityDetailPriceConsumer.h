#pragma once
// What the security detail price operation hands on: one call per answered symbol, on the
// operation's thread. The quote service answers the volume only; the other market fields are
// passed absent so that the page keeps one place for each of them.

#include "platform/Decimal.h"

#include <QString>

#include <optional>

class ORVInvestmentSecurityDetailPriceOperation;

class ORVInvestmentSecurityDetailPriceOperationConsumer {
public:
    using MarketValue = std::optional<orv::Decimal>;

    virtual ~ORVInvestmentSecurityDetailPriceOperationConsumer() = default;
    virtual void securityDetailPriceOperationProcessSecuritySymbol(ORVInvestmentSecurityDetailPriceOperation* operation,
                                                                   const QString& symbol, const MarketValue& fiftyTwoWeekHigh,
                                                                   const MarketValue& fiftyTwoWeekLow, const MarketValue& dividendYield,
                                                                   const MarketValue& volume, const MarketValue& marketCap,
                                                                   const MarketValue& priceEarningsRatio) = 0;
};
