/*
 * Copies one line item's security data, transaction date and type into a plain trade value, and
 * maps base types to income types. The base type is settled first because the effective fields
 * depend on it, and those fields in turn decide whether lot records are read.
 */
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioTrade.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"

std::optional<ORVCAccountingPortfolioTrade>
ORVCAccountingPortfolioTrade::fromLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    if (!lineItem)
        return std::nullopt;
    // Both the security data and the transaction are required; a line item lacking either gives no
    // trade.
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    const auto transaction = lineItem->transaction();
    if (!data || !transaction)
        return std::nullopt;
    ORVCAccountingPortfolioTrade trade;
    // A transaction without a date gives the trade a default-constructed date, not an empty
    // result.
    trade.date = transaction->date().value_or(orv::Date());
    const auto type = transaction->transactionType();
    trade.baseType = type ? type->baseType() : 0;
    // The type is read once here; each of the data's own accessors would read it again.
    trade.takeEffectiveFields(data->effectiveFieldsForBaseType(trade.baseType));
    trade.lineItem = lineItem;
    trade.security = data->security();
    trade.lineItemKey = lineItem->uniqueID();
    // The method was set by takeEffectiveFields above, so this test has to follow it. For other
    // methods openingLots stays empty.
    if (trade.costBasisMethod == 3) {
        for (const auto& record : data->securityOpeningLots()) {
            const auto opening = record->openSecurityLineItem();
            const auto openingLineItem = opening ? opening->lineItem() : nullptr;
            // A record without a share count draws zero shares, and one whose opening line item
            // can't be reached keeps its place in the list with an empty key.
            trade.openingLots.append(
                {record->shareCount().value_or(orv::Decimal()), openingLineItem ? openingLineItem->uniqueID() : QString()});
        }
    }
    return trade;
}

qint32 orvcPortfoliSecurityIncomeType(qint64 baseType)
{
    switch (baseType) {
    case 300:
        return 6;
    case 301:
        return 1;
    case 302:
        return 4;
    case 303:
        return 5;
    case 304:
        return 2;
    case 310:
        return 3;
    default:
        return 0;
    }
}

void ORVCAccountingPortfolioTrade::takeEffectiveFields(const ORVCAccountingSecurityEffectiveFields& fields)
{
    // Overwrites these six fields only; the date, base type, line item, security and keys are left
    // as they were.
    shares = fields.shares;
    pricePerShare = fields.pricePerShare;
    amount = fields.amount;
    income = fields.income;
    distributionType = fields.distributionType;
    costBasisMethod = fields.costBasisMethod;
}
