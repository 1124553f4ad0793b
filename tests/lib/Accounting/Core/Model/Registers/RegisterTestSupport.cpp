#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"

namespace registertest {

orv::Date day(int n, double hours)
{
    // 2026-03-01T00:00:00Z is 794016000 s after the reference date.
    return orv::Date(794016000.0 + (n - 1) * 86400.0 + hours * 3600.0);
}

ORVCAccountingLineItemRef book(Book& book, const ORVCAccountingAccountBaseRef& account, const orv::Date& date, const char* amount)
{
    auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(book.a.withdrawal, account, date, dec(amount), book.moc());
    EXPECT_TRUE(lineItem);
    return lineItem;
}

QStringList runningBalances(const ORVCAccountingAccountBase& account)
{
    QStringList balances;
    for (const auto& lineItem : orderedLineItems(account)) {
        const auto balance = lineItem->runningBalance();
        balances.append(balance ? balance->toString() : QStringLiteral("-"));
    }
    return balances;
}

QStringList recomputedBalances(const ORVCAccountingAccountBase& account)
{
    QStringList balances;
    orv::Decimal balance;
    orv::Error error;
    for (const auto& lineItem : orderedLineItems(account)) {
        balance = balance.adding(lineItem->accountAmount(), orvcRoundingBehavior(account.currency()).get(), &error);
        balances.append(balance.toString());
    }
    return balances;
}

} // namespace registertest
