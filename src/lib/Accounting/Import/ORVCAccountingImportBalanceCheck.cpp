/*
 * Compares a statement's balance with the sum of the account's line items up to the end of the
 * statement's day. The sum is worked out afresh from the line items on each call, so the
 * statement's transactions must already be in the account. Nothing is changed; a mismatch comes
 * back as a value that carries both amounts and their display texts.
 */
#include "Accounting/Import/ORVCAccountingImportBalanceCheck.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

orv::Decimal orvcImportAccountBalanceAtEndOfDay(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account,
                                                const std::optional<orv::Date>& date)
{
    std::optional<orv::Date> nextDay;
    if (date) {
        // Adding a calendar day and taking its start stays right on days that are not 24 hours
        // long. For a balance dated 5 March 14:00 the limit is 6 March 00:00: a transaction at
        // 23:30 on the 5th counts, one at the limit does not.
        const orv::Calendar calendar = context.contextCalendar();
        const std::optional<orv::Date> later = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *date);
        nextDay = calendar.startOfDay(later.value_or(*date));
    }
    const auto rounding = orvcRoundingBehavior(account.currency());
    orv::Decimal balance;
    for (const auto& object : account.lineItems()) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // Objects that are not line items, and line items without a transaction, add nothing.
        if (!transaction)
            continue;
        if (nextDay) {
            const std::optional<orv::Date> dated = transaction->date();
            // An undated transaction cannot be placed before the limit and is left out; without a
            // statement date it is counted.
            if (!dated || !(*dated < *nextDay))
                continue;
        }
        balance = balance.adding(lineItem->accountAmount(), rounding.get());
    }
    return balance;
}

std::optional<ORVCAccountingImportBalanceDifference> orvcImportBalanceDifference(ORVCAccountingContext& context,
                                                                                 const ORVCAccountingPrimaryAccount& account,
                                                                                 const orv::Decimal& statementBalance,
                                                                                 const std::optional<orv::Date>& date)
{
    // A statement balance that is not a number cannot be compared, so no difference is reported.
    if (statementBalance.isNaN())
        return std::nullopt;
    const orv::Decimal balance = orvcImportAccountBalanceAtEndOfDay(context, account, date);
    // There is no tolerance: a difference of 0.01 is reported.
    if (balance == statementBalance)
        return std::nullopt;
    const auto currency = account.currency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const std::shared_ptr<ORVFNumberFormatter> formatter = info ? info->formatter() : nullptr;
    // Falls back to plain decimal text when the currency, its information or its formatter is
    // absent.
    const auto text = [&formatter](const orv::Decimal& amount) {
        return formatter ? formatter->stringFromNumber(amount) : amount.toString();
    };
    ORVCAccountingImportBalanceDifference difference;
    difference.accountID = account.uniqueId();
    difference.accountName = account.name();
    difference.date = date;
    difference.statementBalance = statementBalance;
    difference.accountBalance = balance;
    difference.statementBalanceText = text(statementBalance);
    difference.accountBalanceText = text(balance);
    return difference;
}
