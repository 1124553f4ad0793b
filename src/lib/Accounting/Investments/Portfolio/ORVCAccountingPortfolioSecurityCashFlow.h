#pragma once
// One dated flow of money into or out of a security in an account: a lot's cost, a sale's net
// proceeds or an income. The input of rate-of-return calculations.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingLineItem;
class ORVCAccountingPortfolioSecurityItem;
class ORVCAccountingPortfolioSecurityLot;
class ORVCAccountingPortfolioSecurityLotItem;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingPortfolioSecurityCashFlow {
public:
    // Both amounts added when present, else the one present, else nothing.
    ORVFAmount totalCashFlow() const;
    QString description() const;

    orv::Date date() const { return m_date; }
    void setDate(orv::Date date) { m_date = date; }
    // Signed as cash: a purchase's cost is negative.
    const ORVFAmount& amountInvested() const { return m_amountInvested; }
    void setAmountInvested(const ORVFAmount& amount) { m_amountInvested = amount; }
    // Sale proceeds and income, positive.
    const ORVFAmount& amountReturned() const { return m_amountReturned; }
    void setAmountReturned(const ORVFAmount& amount) { m_amountReturned = amount; }
    const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& secuirtyItem() const { return m_securityItem; }
    void setSecuirtyItem(const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item) { m_securityItem = item; }
    const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& securityLot() const { return m_lot; }
    void setSecurityLot(const std::shared_ptr<ORVCAccountingPortfolioSecurityLot>& lot) { m_lot = lot; }
    const std::shared_ptr<ORVCAccountingPortfolioSecurityLotItem>& securityLotItem() const { return m_lotItem; }
    void setSecurityLotItem(const std::shared_ptr<ORVCAccountingPortfolioSecurityLotItem>& item) { m_lotItem = item; }
    const std::shared_ptr<ORVCAccountingLineItem>& lineItem() const { return m_lineItem; }
    void setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) { m_lineItem = lineItem; }

    // The internal rate of return of the flows, per year, with the project's calculator: each
    // flow's time is its distance in years from the first flow. Absent without a sign change.
    static ORVFAmount internalRateOfReturn(const QList<std::shared_ptr<ORVCAccountingPortfolioSecurityCashFlow>>& flows);

private:
    orv::Date m_date;
    ORVFAmount m_amountInvested;
    ORVFAmount m_amountReturned;
    std::shared_ptr<ORVCAccountingPortfolioSecurityItem> m_securityItem;
    std::shared_ptr<ORVCAccountingPortfolioSecurityLot> m_lot;
    std::shared_ptr<ORVCAccountingPortfolioSecurityLotItem> m_lotItem;
    std::shared_ptr<ORVCAccountingLineItem> m_lineItem;
};

using ORVCAccountingPortfolioSecurityCashFlowRef = std::shared_ptr<ORVCAccountingPortfolioSecurityCashFlow>;
