#pragma once
// A small book for the register's tests: a document store in a temporary folder with a main-queue
// accounting context (registers run on the main thread), dollar and euro accounts, a credit card,
// categories, the built-in transaction types, and helpers that book transactions on given days.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/Decimal.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

namespace registertest {

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Day n of March 2026 at noon UTC.
orv::Date day(int n, double hours = 12);

class Book {
public:
    // With `securities`, the document also keeps securities and their prices.
    explicit Book(bool securities = false);
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency);

    // A transaction in the account's currency (or the given one) with the account's line item first and
    // one line per other account; the amounts are the account's side, the others take the rest
    // (negated), in order. Answers the account's line item.
    ORVCAccountingLineItemRef book(const ORVCAccountingAccountBaseRef& account, const QList<ORVCAccountingAccountBaseRef>& others,
                                   const QList<const char*>& otherAmounts, const orv::Date& date, const QString& title,
                                   const ORVCAccountingTransactionTypeRef& type = nullptr,
                                   const ORVCAccountingCurrencyRef& currency = nullptr);
    // A plain two-line transaction of `amount` (the account's side) against the other account.
    ORVCAccountingLineItemRef book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other,
                                   const char* amount, const orv::Date& date, const QString& title);
    // Ten shares bought at 1 in an investment account (a buy with security data, no security).
    ORVCAccountingLineItemRef bookShares(const ORVCAccountingAccountBaseRef& account, const orv::Date& date, const QString& title);
    bool save();

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingCurrencyRef eur;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef euroAccount;
    ORVCAccountingAccountBaseRef card;
    ORVCAccountingAccountBaseRef groceries;
    ORVCAccountingAccountBaseRef rent;
    ORVCAccountingAccountBaseRef salary;
    ORVCAccountingAccountBaseRef dining;
    ORVCAccountingTransactionTypeRef deposit;
    ORVCAccountingTransactionTypeRef withdrawal;
    ORVCAccountingTransactionTypeRef transfer;
    ORVCAccountingTransactionTypeRef buy;
};

} // namespace registertest
