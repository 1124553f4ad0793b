#include "TransactionEntry/Presenters/ORVLineItemExport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

namespace ORVLineItemExport {

std::optional<orv::Decimal> foreignWidthdrawAmount(const ORVCAccountingLineItem& lineItem)
{
    if (!lineItem.canVaryExchangeRate())
        return std::nullopt;
    const auto amount = lineItem.transactionAmount();
    if (!amount || amount->sign() >= 0)
        return std::nullopt;
    return amount->negated();
}

std::optional<orv::Decimal> foreignDepositAmount(const ORVCAccountingLineItem& lineItem)
{
    if (!lineItem.canVaryExchangeRate())
        return std::nullopt;
    const auto amount = lineItem.transactionAmount();
    if (!amount || amount->sign() <= 0)
        return std::nullopt;
    return amount;
}

orv::SortDescriptor sortDescriptorForForeignWidthdrawAmountAscending(bool ascending)
{
    return orv::SortDescriptor(foreignWidthdrawAmountKey, ascending);
}

orv::SortDescriptor sortDescriptorForForeignDepositAmountAscending(bool ascending)
{
    return orv::SortDescriptor(foreignDepositAmountKey, ascending);
}

QVariant sortValueForKey(const ORVCAccountingLineItem& lineItem, const QString& key)
{
    std::optional<orv::Decimal> foreign;
    if (key == foreignWidthdrawAmountKey)
        foreign = foreignWidthdrawAmount(lineItem);
    else if (key == foreignDepositAmountKey)
        foreign = foreignDepositAmount(lineItem);
    else
        return lineItem.valueForKeyPath(key);
    return foreign ? QVariant::fromValue(*foreign) : QVariant();
}

bool isPrimaryAccount(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == 1;
}

} // namespace ORVLineItemExport
