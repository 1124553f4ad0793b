#pragma once
// One lot of a security in an account: the shares one opening trade bought (or sold short),
// what they cost, and the later sales, splits and returns of capital recorded on it. It answers
// its shares, cost basis and gains on any date; nothing is cached, every question walks the
// lot's items.
//
// Signs follow the account's cash: a long lot has positive shares and a negative cost, a short
// lot negative shares and a positive cost; a sale carries shares of the opposite sign and
// proceeds with the sign of the cash it brought. A realized gain is net proceeds minus the cost
// the sale takes out of the lot.
//
// Counting by date: an event dated E counts on (D, inclusive) when D is absent, E is before D,
// or E equals D and inclusive is set. The lot itself counts by its purchase date.

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

class ORVCAccountingPortfolioSecurityItem;

// The holding-period window [date + after, date + acquiredBefore): each bound absent when its
// offset is (or the calendar cannot add it).
struct ORV_ACCOUNTING_EXPORT ORVCAccountingHoldingPeriodWindow {
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;
    static ORVCAccountingHoldingPeriodWindow around(orv::Date date, const std::optional<orv::DateComponents>& acquiredBefore,
                                                    const std::optional<orv::DateComponents>& after, const orv::Calendar* calendar);
    bool contains(orv::Date date) const;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingPortfolioSecurityLot : public std::enable_shared_from_this<ORVCAccountingPortfolioSecurityLot> {
public:
    using OptionalDate = std::optional<orv::Date>;
    using Offset = std::optional<orv::DateComponents>;

    ORVCAccountingPortfolioSecurityLot(orv::Date purchaseDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item);

    QString description() const;
    // Whether an event dated `eventDate` counts on (date, inclusive).
    static bool eventCounts(orv::Date eventDate, const OptionalDate& date, bool inclusive);

    bool isOpenLotOnDate(const OptionalDate& date, bool inclusive) const;
    // The share cost, zero when absent.
    orv::Decimal costBasis() const;
    orv::Decimal numberOfSharesOnDate(const OptionalDate& date, bool inclusive) const;
    orv::Decimal adjustedPurchasedSharesOnDate(const OptionalDate& date, bool inclusive) const;
    // The cost per share in force just before the sale times its sold shares; zero for a sale
    // this lot does not hold, a lot without cost or shares.
    orv::Decimal costBasisAttributedToSale(const ORVCAccountingPortfolioSecurityLotSale& sale) const;
    orv::Decimal costBasisOnDate(const OptionalDate& date, bool inclusive) const;
    // Zero unless the sale lies in [from, to) and the purchase date in the holding-period window
    // [sale date + after, sale date + acquiredBefore).
    orv::Decimal realizedCapitalGainForSale(const ORVCAccountingPortfolioSecurityLotSale& sale, const OptionalDate& from,
                                            const OptionalDate& to, const Offset& acquiredBefore, const Offset& after,
                                            const orv::Calendar* calendar) const;
    // The same inside a holding-period window worked out once for every lot sold on that day.
    orv::Decimal realizedCapitalGainForSale(const ORVCAccountingPortfolioSecurityLotSale& sale, const OptionalDate& from,
                                            const OptionalDate& to, const ORVCAccountingHoldingPeriodWindow& window) const;
    orv::Decimal realizedCapitalGainsFromDate(const OptionalDate& from, const OptionalDate& to, const Offset& acquiredBefore,
                                              const Offset& after, const orv::Calendar* calendar) const;
    // Market value at the price (times the security's price multiplier) plus the cost basis on
    // (date, inclusive); zero outside the holding-period window, absent without a price.
    ORVFAmount unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price, const Offset& acquiredBefore, const Offset& after,
                                            const orv::Calendar* calendar) const;
    // The same inside a holding-period window around the date, worked out once for many lots.
    ORVFAmount unrealizedCapitalGainsOnDate(orv::Date date, const ORVFAmount& price, const ORVCAccountingHoldingPeriodWindow& window) const;
    // The same with the shares and cost basis held just before the date (its own events left
    // out), as the value at a period's end reads them: the gain is that value plus that cost.
    ORVFAmount unrealizedCapitalGainsBeforeDate(orv::Date date, const ORVFAmount& price,
                                                const ORVCAccountingHoldingPeriodWindow& window) const;

    // Inserts after the last item dated on or before the new one.
    void addItem(const ORVCAccountingPortfolioSecurityLotItemRef& item);
    void addSale(const ORVCAccountingPortfolioSecurityLotItemRef& sale) { addItem(sale); }
    void addSplit(const ORVCAccountingPortfolioSecurityLotItemRef& split) { addItem(split); }
    void addReturnOfCapital(const ORVCAccountingPortfolioSecurityLotItemRef& item) { addItem(item); }
    QList<ORVCAccountingPortfolioSecurityLotItemRef> itemsOfType(qint32 type) const;
    QList<ORVCAccountingPortfolioSecurityLotItemRef> sales() const { return itemsOfType(ORVCAccountingPortfolioSecurityLotItem::SaleType); }
    QList<ORVCAccountingPortfolioSecurityLotItemRef> splits() const
    {
        return itemsOfType(ORVCAccountingPortfolioSecurityLotItem::SplitType);
    }
    QList<ORVCAccountingPortfolioSecurityLotItemRef> returnOfCapitalItems() const
    {
        return itemsOfType(ORVCAccountingPortfolioSecurityLotItem::ReturnOfCapitalType);
    }

    orv::Date purchaseDate() const { return m_purchaseDate; }
    const ORVFAmount& shareCost() const { return m_shareCost; }
    void setShareCost(const ORVFAmount& cost) { m_shareCost = cost; }
    const ORVFAmount& numberOfPurchasedShares() const { return m_purchasedShares; }
    void setNumberOfPurchasedShares(const ORVFAmount& shares) { m_purchasedShares = shares; }
    std::shared_ptr<ORVCAccountingPortfolioSecurityItem> secuirtyItem() const { return m_securityItem.lock(); }
    const std::shared_ptr<ORVCAccountingLineItem>& lineItem() const { return m_lineItem; }
    void setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) { m_lineItem = lineItem; }
    // The opening trade's price per share, as its security line item answers it (none for a lot
    // without a trade of its own), so that readers need not go back to the line item.
    const ORVFAmount& pricePerShare() const { return m_pricePerShare; }
    void setPricePerShare(const ORVFAmount& price) { m_pricePerShare = price; }
    // The opening line item's unique ID; empty for a lot inferred without a trade of its own.
    const QString& lineItemKey() const { return m_lineItemKey; }
    void setLineItemKey(const QString& key) { m_lineItemKey = key; }
    const QList<ORVCAccountingPortfolioSecurityLotItemRef>& lotItems() const { return m_lotItems; }

private:
    ORVFAmount unrealizedCapitalGains(orv::Date date, bool includingDate, const ORVFAmount& price,
                                      const ORVCAccountingHoldingPeriodWindow& window) const;
    orv::Date m_purchaseDate;
    ORVFAmount m_shareCost;
    ORVFAmount m_purchasedShares;
    std::weak_ptr<ORVCAccountingPortfolioSecurityItem> m_securityItem;
    std::shared_ptr<ORVCAccountingLineItem> m_lineItem;
    ORVFAmount m_pricePerShare;
    QString m_lineItemKey;
    QList<ORVCAccountingPortfolioSecurityLotItemRef> m_lotItems;
};

using ORVCAccountingPortfolioSecurityLotRef = std::shared_ptr<ORVCAccountingPortfolioSecurityLot>;
