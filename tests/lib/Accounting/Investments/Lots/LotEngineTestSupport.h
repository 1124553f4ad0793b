#pragma once
// Trades for the lot engine made without a model: days count from the reference date, amounts
// are decimal text, and a lot is named by the key of the line item that opened it.

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"

#include <QStringList>

namespace lotenginetest {

inline orv::Date day(double number)
{
    return orv::Date(number * 86400.0);
}

inline ORVFAmount amount(const char* text)
{
    if (!text)
        return std::nullopt;
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

struct TradeSpec {
    double day = 0;
    qint64 baseType = 100;
    const char* shares = nullptr;
    const char* amount = nullptr;
    const char* key = "";
    qint64 method = 1;
    const char* income = nullptr;
    qint64 distribution = 1;
    QList<ORVCAccountingPortfolioLotChoice> lots = {};
};

inline ORVCAccountingPortfolioTrade trade(const TradeSpec& spec)
{
    ORVCAccountingPortfolioTrade made;
    made.date = day(spec.day);
    made.baseType = spec.baseType;
    made.shares = amount(spec.shares);
    made.amount = amount(spec.amount);
    made.income = amount(spec.income);
    made.distributionType = spec.distribution;
    made.costBasisMethod = spec.method;
    made.lineItemKey = QString::fromUtf8(spec.key);
    made.openingLots = spec.lots;
    return made;
}

// A portfolio (the item holds it weakly) and its one item, fed the trades in order; `infer`
// treats sell overages as bought for nothing.
struct Replay {
    ORVCAccountingAccountPortfolioRef portfolio;
    ORVCAccountingPortfolioSecurityItemRef item;
};

inline Replay replay(const QList<TradeSpec>& trades, bool infer = false)
{
    Replay made{ORVCAccountingAccountPortfolio::makeWithAccount(nullptr), nullptr};
    made.portfolio->setInferBuysFromSellOverages(infer);
    made.item = made.portfolio->securityItemForSecurity(nullptr, true);
    for (const auto& spec : trades)
        made.item->processTrade(trade(spec));
    return made;
}

// "<day>:<shares now>/<cost basis now>[<sold>><proceeds>]..." for each lot in lot order.
inline QString summary(const ORVCAccountingPortfolioSecurityItem& item)
{
    QStringList lots;
    for (const auto& lot : item.lots()) {
        QString text =
            QStringLiteral("%1:%2/%3")
                .arg(qint64(lot->purchaseDate().timeIntervalSinceReferenceDate() / 86400.0))
                .arg(lot->numberOfSharesOnDate(std::nullopt, false).toString(), lot->costBasisOnDate(std::nullopt, false).toString());
        for (const auto& item : lot->sales()) {
            const auto& sale = static_cast<const ORVCAccountingPortfolioSecurityLotSale&>(*item);
            text += QStringLiteral("[%1>%2]").arg(sale.numberOfSoldShares()->toString(), sale.netProceeds().toString());
        }
        lots.append(text);
    }
    return lots.join(QLatin1Char(' '));
}

} // namespace lotenginetest
