#pragma once
// The asset pages' tests' book, on the report tests' book (dollar, euro and pound accounts,
// categories): an automobile bought for 20,000 on 10 May 2025 and written down by 2,000 on
// 10 January 2026, a car loan of 15,000 taken out on 10 May 2025 and paid down by 3,000 on
// 10 February 2026 (secured by the car), a collectible worth 500 without loans, and helpers for
// further accounts, collaterals, exchange rates and addresses. Dates are local (the documents'
// calendar).
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace assetpagetest {

using reporttest::dec;

// A local time of a day.
inline orv::Date local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

struct AssetBook {
    reporttest::Book book;
    ORVCAccountingAccountBaseRef car;
    ORVCAccountingAccountBaseRef carLoan;
    ORVCAccountingAccountBaseRef collectible;
    QString carID, carLoanID, collectibleID;

    AssetBook()
    {
        car = account(ORVCAccountClassAutomobile, "Family Car", book.usd);
        carLoan = account(ORVCAccountClassAutoLoan, "Car Loan", book.usd);
        collectible = account(ORVCAccountClassCollectible, "Stamp Album", book.usd);
        carID = idOf(car);
        carLoanID = idOf(carLoan);
        collectibleID = idOf(collectible);
        transfer(car, book.checking, "20000", local(2025, 5, 10, 12), QStringLiteral("Bought the car"));
        book.book(car, book.groceries, "-2000", local(2026, 1, 10, 12), QStringLiteral("Wear"));
        transfer(carLoan, book.checking, "-15000", local(2025, 5, 10, 12), QStringLiteral("Loan paid out"));
        transfer(carLoan, book.checking, "3000", local(2026, 2, 10, 12), QStringLiteral("Repayment"));
        transfer(collectible, book.checking, "500", local(2025, 8, 1, 12), QStringLiteral("Album"));
        secure(carLoanID, carID);
        EXPECT_TRUE(book.save());
    }

    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
    {
        ORVCAccountingAccountBaseRef made;
        book.perform([&] {
            orv::Error error;
            made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                      QString(), book.moc(), &error);
            EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        });
        return made;
    }
    QString idOf(const ORVCAccountingAccountBaseRef& account)
    {
        QString id;
        book.perform([&] { id = account ? account->uniqueID() : QString(); });
        return id;
    }
    // The account's side of a transfer (the other side gets the opposite amount).
    ORVCAccountingLineItemRef transfer(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other,
                                       const char* amount, const orv::Date& date, const QString& title)
    {
        return book.book(account, QList<ORVCAccountingAccountBaseRef>{other}, QList<const char*>{amount}, date, title, book.transfer);
    }
    // The liability as the next loan secured by the asset (the liability id need not exist).
    void secure(const QString& liabilityID, const QString& assetID)
    {
        book.perform([&] {
            orv::Error error;
            const auto loans = loanContextExtension(*book.context);
            ASSERT_TRUE(loans);
            EXPECT_TRUE(loans->findOrInsertLoanCollateral(liabilityID, assetID, false, &error)) << error.debugDescription().toStdString();
        });
    }
    void setRate(const char* rate, const QString& fromID, const QString& toID)
    {
        book.perform([&] {
            const auto rates = orvcExchangeRateContextExtension(*book.context);
            EXPECT_TRUE(rates && rates->setExchangeRate(dec(rate), fromID, toID, std::nullopt, 0, true, reporttest::day(1, 1)));
        });
    }
    void setAddress(const QString& accountID, const QString& street, const QString& city, const QString& state, const QString& postalCode)
    {
        book.perform([&] {
            const auto imports = importContextExtension(*book.context);
            const auto address = imports ? imports->findRealEstateAddressForAccountID(accountID, true) : nullptr;
            ASSERT_TRUE(address);
            address->setStreet(street);
            address->setCity(city);
            address->setState(state);
            address->setPostalCode(postalCode);
        });
    }
};

} // namespace assetpagetest
