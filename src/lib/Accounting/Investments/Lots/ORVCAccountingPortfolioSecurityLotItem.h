#pragma once
// The events recorded on a lot after it opened: sales from it, share splits and returns of
// capital. Each keeps its date (its transaction's), the line item that caused it and a weak
// reference to its lot. Nothing here is stored; the lot engine rebuilds them on every load.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"
#include "platform/DateComponents.h"

#include <QString>

#include <memory>
#include <optional>

namespace orv {
class Calendar;
}
class ORVCAccountingLineItem;
class ORVCAccountingPortfolioSecurityLot;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingPortfolioSecurityLotItem {
public:
    enum Type : qint32 {
        SaleType = 0,
        SplitType = 1,
        ReturnOfCapitalType = 2
    };

    ORVCAccountingPortfolioSecurityLotItem(orv::Date itemDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot);
    virtual ~ORVCAccountingPortfolioSecurityLotItem() = default;

    virtual qint32 securityLotItemType() const { return SaleType; }
    orv::Date itemDate() const { return m_itemDate; }
    std::shared_ptr<ORVCAccountingPortfolioSecurityLot> securityLot() const { return m_lot.lock(); }
    const std::shared_ptr<ORVCAccountingLineItem>& lineItem() const { return m_lineItem; }
    void setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) { m_lineItem = lineItem; }
    // The line item's unique ID (empty for an item made without one), read with its trade so that
    // readers need not load the line item.
    const QString& lineItemKey() const { return m_lineItemKey; }
    void setLineItemKey(const QString& key) { m_lineItemKey = key; }

private:
    orv::Date m_itemDate;
    std::weak_ptr<ORVCAccountingPortfolioSecurityLot> m_lot;
    std::shared_ptr<ORVCAccountingLineItem> m_lineItem;
    QString m_lineItemKey;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingPortfolioSecurityLotSale : public ORVCAccountingPortfolioSecurityLotItem {
public:
    ORVCAccountingPortfolioSecurityLotSale(orv::Date saleDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot)
        : ORVCAccountingPortfolioSecurityLotItem(saleDate, lot)
    {
    }
    qint32 securityLotItemType() const override { return SaleType; }
    // Gross proceeds (zero when absent) plus the commission when there is one.
    orv::Decimal netProceeds() const;
    // The part of the lot's cost this sale takes with it (zero for a sale its lot does not know).
    orv::Decimal costBasis() const;
    orv::Decimal realizedCapitalGainsFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                              const std::optional<orv::DateComponents>& acquiredBefore,
                                              const std::optional<orv::DateComponents>& after, const orv::Calendar* calendar) const;
    orv::Date saleDate() const { return itemDate(); }
    const ORVFAmount& grossProceeds() const { return m_grossProceeds; }
    void setGrossProceeds(const ORVFAmount& value) { m_grossProceeds = value; }
    const ORVFAmount& commission() const { return m_commission; }
    void setCommission(const ORVFAmount& value) { m_commission = value; }
    const ORVFAmount& numberOfSoldShares() const { return m_soldShares; }
    void setNumberOfSoldShares(const ORVFAmount& value) { m_soldShares = value; }
    // The selling trade's price per share, as its security line item answers it.
    const ORVFAmount& pricePerShare() const { return m_pricePerShare; }
    void setPricePerShare(const ORVFAmount& value) { m_pricePerShare = value; }

private:
    ORVFAmount m_grossProceeds;
    ORVFAmount m_commission;
    ORVFAmount m_soldShares;
    ORVFAmount m_pricePerShare;
};

class ORVCAccountingPortfolioSecurityLotSplit : public ORVCAccountingPortfolioSecurityLotItem {
public:
    ORVCAccountingPortfolioSecurityLotSplit(orv::Date splitDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot)
        : ORVCAccountingPortfolioSecurityLotItem(splitDate, lot)
    {
    }
    qint32 securityLotItemType() const override { return SplitType; }
    orv::Date splitDate() const { return itemDate(); }
    const ORVFAmount& shareAdjustment() const { return m_shareAdjustment; }
    void setShareAdjustment(const ORVFAmount& value) { m_shareAdjustment = value; }

private:
    ORVFAmount m_shareAdjustment;
};

class ORVCAccountingPortfolioSecurityLotReturnOfCapital : public ORVCAccountingPortfolioSecurityLotItem {
public:
    ORVCAccountingPortfolioSecurityLotReturnOfCapital(orv::Date date, const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot)
        : ORVCAccountingPortfolioSecurityLotItem(date, lot)
    {
    }
    qint32 securityLotItemType() const override { return ReturnOfCapitalType; }
    orv::Date returnOfCapitalDate() const { return itemDate(); }
    const ORVFAmount& capitalReturned() const { return m_capitalReturned; }
    void setCapitalReturned(const ORVFAmount& value) { m_capitalReturned = value; }

private:
    ORVFAmount m_capitalReturned;
};

using ORVCAccountingPortfolioSecurityLotItemRef = std::shared_ptr<ORVCAccountingPortfolioSecurityLotItem>;
using ORVCAccountingPortfolioSecurityLotSaleRef = std::shared_ptr<ORVCAccountingPortfolioSecurityLotSale>;
