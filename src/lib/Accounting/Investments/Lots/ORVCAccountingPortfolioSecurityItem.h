#pragma once
// The lot engine of one security in one investment account. It replays the account's trades in
// the security, in the account's order, into lots and income records: a purchase opens a lot; a
// sale closes shares out of earlier lots by the trade's cost-basis method (oldest first, newest
// first, or the lots the user picked and then oldest first) and opens a short lot, or infers a
// purchase at no cost, for shares it cannot match; a move out closes lots at their own cost and
// a move in opens one; a split spreads new shares over the lots; a return of capital spreads its
// cash over them; an income adds a record. Then it answers shares, cost basis, gains and income
// on any date, and the holding's value at prices.
//
// Built and read inside one accounting context's perform call; nothing is stored.

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityIncome.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioTrade.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>

class ORVCAccountingAccountBase;
class ORVCAccountingAccountPortfolio;
class ORVCAccountingPortfolioSecurityCashFlow;
class ORVCAccountingSecurity;

class ORV_ACCOUNTING_EXPORT ORVCAccountingPortfolioSecurityItem : public std::enable_shared_from_this<ORVCAccountingPortfolioSecurityItem> {
    struct Token {};

public:
    using ItemRef = std::shared_ptr<ORVCAccountingPortfolioSecurityItem>;
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using OptionalDate = std::optional<orv::Date>;
    using Offset = std::optional<orv::DateComponents>;

    // Cost-basis methods of a closing trade.
    enum CostBasisMethod : qint64 {
        CostBasisNone = 0,
        CostBasisOldestFirst = 1,
        CostBasisNewestFirst = 2,
        CostBasisSpecificLots = 3
    };

    ORVCAccountingPortfolioSecurityItem(Token, const SecurityRef& security,
                                        const std::shared_ptr<ORVCAccountingAccountPortfolio>& portfolio, const AccountRef& account);

    // An empty item of a portfolio (held weakly); the portfolio feeds it line items. Either may
    // be null (an item of trades made without a model).
    static ItemRef makeWithSecurity(const SecurityRef& security, const std::shared_ptr<ORVCAccountingAccountPortfolio>& portfolio);
    // An item without portfolio that at once replays every line item of the account that trades
    // the security, in the account's order. Such an item never infers purchases.
    static ItemRef makeWithSecurity(const SecurityRef& security, const AccountRef& account);

    QString debugDescription() const;
    QList<ORVCAccountingPortfolioSecurityLotRef> lots() const { return m_lots; }
    QList<ORVCAccountingPortfolioSecurityLotRef> openLotsOnDate(const OptionalDate& date, bool inclusive) const;
    QList<ORVCAccountingPortfolioSecurityIncomeRef> incomes() const { return m_incomes; }
    orv::Decimal numberOfSharesOnDate(const OptionalDate& date, bool inclusive) const;
    orv::Decimal costBasisOnDate(const OptionalDate& date, bool inclusive) const;
    orv::Decimal realizedCapitalGainsFromDate(const OptionalDate& from, const OptionalDate& to, const Offset& acquiredBefore,
                                              const Offset& after, const orv::Calendar* calendar) const;
    // Absent when a lot inside the window is asked without a price.
    ORVFAmount unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price, const Offset& acquiredBefore, const Offset& after,
                                            const orv::Calendar* calendar) const;
    // The same inside a holding-period window around the date, worked out once for many holdings.
    ORVFAmount unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price, const ORVCAccountingHoldingPeriodWindow& window) const;
    // The same with the shares and cost basis held just before the date (its own events left out).
    ORVFAmount unrealizedCapitalGainsBeforeDate(orv::Date date, const ORVFAmount& price,
                                                const ORVCAccountingHoldingPeriodWindow& window) const;
    // The income of the records dated in [from, to) of that type and distribution (0 matches
    // any) that have an amount.
    orv::Decimal securityIncomeType(qint32 incomeType, qint64 distributionType, const OptionalDate& from, const OptionalDate& to) const;

    void addLot(const ORVCAccountingPortfolioSecurityLotRef& lot);
    void addIncome(const ORVCAccountingPortfolioSecurityIncomeRef& income);

    // Replay. A line item without security data or transaction changes nothing.
    void processLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    void processTrade(const ORVCAccountingPortfolioTrade& trade);
    void processTradeToOpenSecurityPosition(const ORVCAccountingPortfolioTrade& trade) { openSecurityPosition(trade); }
    void processTradeToCloseSecurityPosition(const ORVCAccountingPortfolioTrade& trade);
    void processTradeAsMoveShares(const ORVCAccountingPortfolioTrade& trade);
    void processTradeAsSplitShares(const ORVCAccountingPortfolioTrade& trade);
    void processTradeAsReturnOfCapital(const ORVCAccountingPortfolioTrade& trade);
    void openSecurityPosition(const ORVCAccountingPortfolioTrade& trade);
    void closeSecurityPosition(const ORVCAccountingPortfolioTrade& trade, bool useLotCostBasis, bool createOpenPositionForShortCovering);
    // The first lot opened by the line item with that key.
    ORVCAccountingPortfolioSecurityLotRef lotForLineItem(const QString& lineItemKey) const;
    // The lots a sale may draw from, in lot order: those that already record a sale of this line
    // item and, with `includeOpenLots`, those open on the day of its transaction (a lot bought that
    // day counts). Each lot is listed once.
    QList<ORVCAccountingPortfolioSecurityLotRef> lotsAllocatedToSale(const std::shared_ptr<ORVCAccountingLineItem>& saleLineItem,
                                                                     bool includeOpenLots) const;
    // Both answer the shares left unplaced (zero when all were placed).
    orv::Decimal allocatSharesBasedOnSpecificLots(orv::Decimal shares, const ORVCAccountingPortfolioTrade& trade, bool useLotCostBasis,
                                                  const orv::Decimal& proceedsPerShare);
    orv::Decimal allocatSharesFromOrderedLots(orv::Decimal shares, const QList<ORVCAccountingPortfolioSecurityLotRef>& lots,
                                              bool useLotCostBasis, const orv::Decimal& proceedsPerShare,
                                              const ORVCAccountingPortfolioTrade& trade);

    // Holding values: the shares held before the date's own events at a price of the security.
    // Absent without a price, zero for a zero price or no shares; rounded by the security's
    // currency.
    ORVFAmount holdingValueWithSecurityPrice(const ORVFAmount& price, orv::Date date) const;
    // One value per date, each at the price of the day before (from the document's price
    // lookup); zeros without prices or without portfolio.
    QList<orv::Decimal> holdingValuesForDates(const QList<orv::Date>& dates) const;
    orv::Decimal holdingValueForDate(orv::Date date) const;
    // Holding values and prices are in the security's currency, while cost bases, proceeds and
    // income are in the account's. These take a value or a price of the security into the
    // account's currency at the rate the portfolio's totals use (the document's stored rate, 1
    // without one); unchanged for the same currency. The value is rounded by the account's
    // currency, the price is not rounded.
    orv::Decimal accountValueOfHoldingValue(const orv::Decimal& value) const;
    ORVFAmount accountPriceOfSecurityPrice(const ORVFAmount& price) const;

    // The money put into and taken out of the security in [from, to), sorted by date.
    QList<std::shared_ptr<ORVCAccountingPortfolioSecurityCashFlow>> securityCashFlowsFromDate(const OptionalDate& from,
                                                                                              const OptionalDate& to) const;

    std::shared_ptr<ORVCAccountingAccountPortfolio> accountPortfolio() const { return m_portfolio.lock(); }
    const AccountRef& account() const { return m_account; }
    const SecurityRef& security() const { return m_security; }
    // The security's per-share price multiplier, read once when the item is made; 1 without one.
    const orv::Decimal& perSharePriceMultiplier() const { return m_priceMultiplier; }
    QString securitySymbol() const;
    QString securityUniqueID() const { return m_securityID; }

private:
    orv::Decimal totalCurrentShares() const;
    void recordSale(const ORVCAccountingPortfolioSecurityLotRef& lot, const orv::Decimal& soldShares, const orv::Decimal& perShare,
                    const ORVCAccountingPortfolioTrade& trade);

    std::weak_ptr<ORVCAccountingAccountPortfolio> m_portfolio;
    AccountRef m_account;
    SecurityRef m_security;
    QString m_securityID;
    orv::Decimal m_priceMultiplier = orv::Decimal(1);
    QList<ORVCAccountingPortfolioSecurityLotRef> m_lots;
    QList<ORVCAccountingPortfolioSecurityIncomeRef> m_incomes;
};

using ORVCAccountingPortfolioSecurityItemRef = std::shared_ptr<ORVCAccountingPortfolioSecurityItem>;
