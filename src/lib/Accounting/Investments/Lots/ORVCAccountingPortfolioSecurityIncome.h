#pragma once
// One income event of a security in an account (a dividend, interest, a capital gain
// distribution): its date, type, how it was paid out and its amount. Rebuilt on every load.

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <QString>

#include <memory>

class ORVCAccountingLineItem;
class ORVCAccountingPortfolioSecurityItem;

class ORVCAccountingPortfolioSecurityIncome {
public:
    ORVCAccountingPortfolioSecurityIncome(orv::Date incomeDate, const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item)
        : m_incomeDate(incomeDate), m_securityItem(item)
    {
    }

    orv::Date incomeDate() const { return m_incomeDate; }
    std::shared_ptr<ORVCAccountingPortfolioSecurityItem> securityItem() const { return m_securityItem.lock(); }
    const std::shared_ptr<ORVCAccountingLineItem>& lineItem() const { return m_lineItem; }
    void setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) { m_lineItem = lineItem; }
    // The line item's unique ID (empty for an income made without one), read with its trade.
    const QString& lineItemKey() const { return m_lineItemKey; }
    void setLineItemKey(const QString& key) { m_lineItemKey = key; }
    qint32 incomeType() const { return m_incomeType; }
    void setIncomeType(qint32 type) { m_incomeType = type; }
    qint64 distributionType() const { return m_distributionType; }
    void setDistributionType(qint64 type) { m_distributionType = type; }
    const ORVFAmount& incomeAmount() const { return m_incomeAmount; }
    void setIncomeAmount(const ORVFAmount& amount) { m_incomeAmount = amount; }

private:
    orv::Date m_incomeDate;
    std::weak_ptr<ORVCAccountingPortfolioSecurityItem> m_securityItem;
    std::shared_ptr<ORVCAccountingLineItem> m_lineItem;
    QString m_lineItemKey;
    qint32 m_incomeType = 0;
    qint64 m_distributionType = 0;
    ORVFAmount m_incomeAmount;
};

using ORVCAccountingPortfolioSecurityIncomeRef = std::shared_ptr<ORVCAccountingPortfolioSecurityIncome>;
