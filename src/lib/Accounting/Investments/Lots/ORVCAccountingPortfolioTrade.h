#pragma once
// What the lot engine reads of one security line item of an investment account, taken out of
// the model once so that replaying an account touches each managed object a single time. The
// values are the security line item's effective ones (a field the transaction type does not use
// is absent), signed as the account sees the cash and the position.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingSecurity;
struct ORVCAccountingSecurityEffectiveFields;

// One lot record of a closing trade: the shares it draws (signed like the closing shares) from
// the lot opened by the line item with that key.
struct ORVCAccountingPortfolioLotChoice {
    orv::Decimal shareCount;
    QString openingLineItemKey;
};

struct ORVCAccountingPortfolioTrade {
    orv::Date date;
    qint64 baseType = 0;
    ORVFAmount shares;
    ORVFAmount pricePerShare; // as the security line item answers it: none for a type without one
    ORVFAmount amount;
    ORVFAmount income;
    qint64 distributionType = 1;
    qint64 costBasisMethod = 0;
    QList<ORVCAccountingPortfolioLotChoice> openingLots; // in the security line item's lot order
    // Identity of the line item (its unique ID); specific-lot choices name their lots by it.
    QString lineItemKey;
    std::shared_ptr<ORVCAccountingLineItem> lineItem; // null for trades made without a model
    std::shared_ptr<ORVCAccountingSecurity> security; // the security traded, when known

    // The trade of a line item with security data; empty without a security line item or
    // transaction. Must run on the line item's context.
    static std::optional<ORVCAccountingPortfolioTrade> fromLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    // Shares, price, amount, income, distribution type and cost-basis method as the security line
    // item's fields answer them for the trade's base type.
    void takeEffectiveFields(const ORVCAccountingSecurityEffectiveFields& fields);
};

// The income type of a transaction's base type: 6 other investment income (300), 1 dividend
// (301), 4 short-term (302) and 5 long-term (303) capital gain distributions, 2 interest (304),
// 3 return of capital (310); 0 (no income) for every other base type.
ORV_ACCOUNTING_TESTS_EXPORT qint32 orvcPortfoliSecurityIncomeType(qint64 baseType);
