#pragma once
// A transaction of an investment section ("!Type:Invst") of a QIF file: its action ("N"), the
// security ("Y"), price ("I"), shares ("Q"), commission ("O") and the amount moved to or from
// another account ("$", the account named by "L").

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFSecurity.h"
#include "BankServices/QIF/ORVCQIFTransaction.h"

#include <QStringList>

// The actions in file-format order; 0 when the "N" text is not one of them.
enum ORVCQIFInvestmentAction : qint32 {
    ORVCQIFInvestmentActionNone = 0,
    ORVCQIFInvestmentActionBuy = 1,
    ORVCQIFInvestmentActionSell,
    ORVCQIFInvestmentActionShortSell,
    ORVCQIFInvestmentActionCoverShort,
    ORVCQIFInvestmentActionGrant,
    ORVCQIFInvestmentActionVest,
    ORVCQIFInvestmentActionExercise,
    ORVCQIFInvestmentActionExpire,
    ORVCQIFInvestmentActionDividend,
    ORVCQIFInvestmentActionInterestIncome,
    ORVCQIFInvestmentActionCapitalGainLong,
    ORVCQIFInvestmentActionCapitalGainMid,
    ORVCQIFInvestmentActionCapitalGainShort,
    ORVCQIFInvestmentActionMarginInterest,
    ORVCQIFInvestmentActionReturnOfCapital,
    ORVCQIFInvestmentActionSplit = 16,
    ORVCQIFInvestmentActionSharesIn,
    ORVCQIFInvestmentActionSharesOut,
    ORVCQIFInvestmentActionReinvestShort,
    ORVCQIFInvestmentActionReinvestLong,
    ORVCQIFInvestmentActionReinvestDividend,
    ORVCQIFInvestmentActionReinvestInterest,
    ORVCQIFInvestmentActionMiscIncome,
    ORVCQIFInvestmentActionMiscExpense,
    ORVCQIFInvestmentActionTransferIn,
    ORVCQIFInvestmentActionTransferOut,
    ORVCQIFInvestmentActionBuyTransfer = 27,
    ORVCQIFInvestmentActionLast = 37,
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFInvestmentTransaction : public ORVCQIFTransaction {
public:
    qint32 type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }
    ORVCQIFSecurityRef security() const { return m_security; }
    void setSecurity(const ORVCQIFSecurityRef& security) { m_security = security; }
    std::optional<orv::Decimal> shares() const { return m_shares; }
    void setShares(std::optional<orv::Decimal> shares) { m_shares = shares; }
    std::optional<orv::Decimal> price() const { return m_price; }
    void setPrice(std::optional<orv::Decimal> price) { m_price = price; }
    std::optional<orv::Decimal> commission() const { return m_commission; }
    void setCommission(std::optional<orv::Decimal> commission) { m_commission = commission; }
    std::optional<orv::Decimal> transferAmount() const { return m_transferAmount; }
    void setTransferAmount(std::optional<orv::Decimal> amount) { m_transferAmount = amount; }

    // The 37 action names in action order, "Buy" to "MiscExpX".
    static const QStringList& actionStrings();
    // Compared without regard to case; 0 for anything else.
    static qint32 actionForString(const QString& text);

private:
    qint32 m_type = ORVCQIFInvestmentActionNone;
    ORVCQIFSecurityRef m_security;
    std::optional<orv::Decimal> m_shares;
    std::optional<orv::Decimal> m_price;
    std::optional<orv::Decimal> m_commission;
    std::optional<orv::Decimal> m_transferAmount;
};
