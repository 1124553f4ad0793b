#pragma once
// Helpers of the register tests over the transaction tests' book: booking an amount into an
// account on a day, and the running balances a recompute from scratch would give.

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

#include <QStringList>

namespace registertest {

using transactiontest::Book;
using transactiontest::dec;

// Day n at noon UTC of a fixed month (day 1 is 2026-03-01).
orv::Date day(int n, double hours = 12);

// A two-line transaction of the amount into the account on the date (other side uncategorized);
// the account's line item.
ORVCAccountingLineItemRef book(Book& book, const ORVCAccountingAccountBaseRef& account, const orv::Date& date, const char* amount);

// The running balances of the register, in order ("-" for none).
QStringList runningBalances(const ORVCAccountingAccountBase& account);
// What a recompute from the first line item would store.
QStringList recomputedBalances(const ORVCAccountingAccountBase& account);

} // namespace registertest
