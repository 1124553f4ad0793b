#pragma once
// A new document with the core extension, an accounting context on it, and the accounts the
// transaction tests book to: US-dollar checking and savings accounts, a euro and a pound
// account, an expense and an income category, and the built-in transaction types.

#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace transactiontest {

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// The book's accounts; made inside the context's queue.
struct Accounts {
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingCurrencyRef eur;
    ORVCAccountingCurrencyRef gbp;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef euroAccount;
    ORVCAccountingAccountBaseRef poundAccount;
    ORVCAccountingAccountBaseRef groceries;
    ORVCAccountingAccountBaseRef salary;
    ORVCAccountingTransactionTypeRef deposit;
    ORVCAccountingTransactionTypeRef withdrawal;
    ORVCAccountingTransactionTypeRef transfer;
    ORVCAccountingTransactionTypeRef check;
    ORVCAccountingTransactionTypeRef buy;
};

class Book : public booktest::Book {
public:
    Book();
    ~Book();

    // A transaction in the currency with one line item per account and the given transaction
    // amounts, made in one editing session (the amounts must sum to zero).
    ORVCAccountingTransactionRef transaction(const ORVCAccountingCurrencyRef& currency, const QList<ORVCAccountingAccountBaseRef>& accounts,
                                             const QList<orv::Decimal>& amounts, const ORVCAccountingTransactionTypeRef& type = nullptr);

    Accounts a;
};

// "amount@rate" of every line item in creation order, e.g. {"-100@1", "100@1"}.
QStringList amountsOf(const ORVCAccountingTransaction& transaction);

} // namespace transactiontest
