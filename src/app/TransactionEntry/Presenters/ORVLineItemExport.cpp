#include "TransactionEntry/Presenters/ORVLineItemExport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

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

SortKeyReader::SortKeyReader(const QString& key) : m_key(key)
{
    if (key == foreignWidthdrawAmountKey) {
        m_kind = Kind::ForeignWithdrawal;
        return;
    }
    if (key == foreignDepositAmountKey) {
        m_kind = Kind::ForeignDeposit;
        return;
    }
    m_steps = key.split(QLatin1Char('.'));
    for (const QString& step : std::as_const(m_steps))
        if (step.startsWith(QLatin1Char('@')))
            return; // Kind::Path
    m_kind = Kind::Steps;
    m_throughTransaction = m_steps.size() > 1 && m_steps.constFirst() == QLatin1String("pTransaction");
    if (m_throughTransaction)
        m_steps.removeFirst();
}

QVariant SortKeyReader::valueFor(const ORVCAccountingLineItem& lineItem) const
{
    switch (m_kind) {
    case Kind::ForeignWithdrawal:
    case Kind::ForeignDeposit: {
        const std::optional<orv::Decimal> foreign =
            m_kind == Kind::ForeignWithdrawal ? foreignWidthdrawAmount(lineItem) : foreignDepositAmount(lineItem);
        return foreign ? QVariant::fromValue(*foreign) : QVariant();
    }
    case Kind::Path:
        return lineItem.valueForKeyPath(m_key);
    case Kind::Steps:
        break;
    }
    QVariant current;
    qsizetype step = 0;
    if (m_throughTransaction) {
        current = orv::variantFromObject(lineItem.transaction());
    } else {
        current = lineItem.valueForKey(m_steps.constFirst());
        step = 1;
    }
    for (; step < m_steps.size() && current.isValid(); ++step)
        current = orv::valueForKey(current, m_steps[step]);
    return current;
}

bool isPrimaryAccount(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == 1;
}

} // namespace ORVLineItemExport
