/*
 * Builds a fixed set of accounts in code, so that tests of the account value report can run
 * against known figures. The constructor makes two securities, registers their prices and then,
 * unless told otherwise, adds accounts, bookings, share transfers and an exchange rate, and saves.
 * account() notes the ID of what it makes in sourceIDs, and configuration() copies that list, so
 * accounts have to exist before a configuration is asked for. operation() takes its settings from
 * such a configuration, and run() gives the operation a context, starts it and hands back its
 * result.
 */
#pragma once
// The account value tests' book: seven balance-sheet accounts (two checking accounts at 600 and
// 400, a credit card at -300, an investment account with cash 200 and two securities worth 5,000
// together on 31 March 2026, a house at 300,000, a lot at -50 and a euro savings account of 1,000
// at a stored rate of 1.1), with a quarterly report of them by monthly bars.
#include "Reports/Public/ORVAccountValueReportOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace reporttest {

// Noon UTC falls on the same calendar day in time zones from UTC−12 up to just below UTC+12, so a
// booking dated with this keeps its day there when read in local time.
inline orv::Date noon(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

inline orv::Date midnight(int year, int month, int dayOfMonth = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

class AccountValueBook {
public:
    reporttest::Book book;
    QStringList sourceIDs;
    ORVCAccountingAccountBaseRef brokerage;
    ORVCAccountingSecurityRef alpha;
    ORVCAccountingSecurityRef beta;
    QString alphaID, betaID;

    // With withBalances false the constructor stops after the securities and their prices: there
    // are no accounts, bookings or rate, sourceIDs is empty and brokerage is unset.
    AccountValueBook(bool withBalances = true)
    {
        // Alpha costs 200 from 1 January 2026 and 300 from 1 March; beta 100 from 1 January.
        book.perform([&] {
            alpha = security("Alpha", "ALP");
            beta = security("Beta", "BET");
            alphaID = alpha->uniqueID();
            betaID = beta->uniqueID();
        });
        // A local copy lets the lambda capture the ID by value. Naming alphaID inside it would
        // capture this instead, and the registered block would then depend on the test book's
        // lifetime.
        const QString alphaKey = alphaID;
        orvcRegisterSecurityPriceLookupBlock(book.context->dataStore(),
                                             [alphaKey](ORVCAccountingContext&, const QString& securityID, const QList<orv::Date>& dates) {
                                                 QList<ORVFAmount> prices;
                                                 for (const orv::Date& date : dates) {
                                                     // The answer holds one entry per asked date, in the
                                                     // same order. The comparison is strict, so 1 January
                                                     // 00:00 UTC already has a price, while a date in
                                                     // 2025 gets an empty entry whichever security is
                                                     // asked for.
                                                     if (date < midnight(2026, 1))
                                                         prices.append(std::nullopt);
                                                     else if (securityID != alphaKey)
                                                         prices.append(dec("100"));
                                                     else
                                                         prices.append(date < midnight(2026, 3) ? dec("200") : dec("300"));
                                                 }
                                                 return std::optional<QList<ORVFAmount>>(prices);
                                             });
        if (!withBalances)
            return;
        const auto first = account(ORVCAccountClassChecking, "First Checking", book.usd);
        const auto second = account(ORVCAccountClassChecking, "Second Checking", book.usd);
        const auto card = account(ORVCAccountClassCreditCard, "Card", book.usd);
        brokerage = account(ORVCAccountClassInvestment, "Brokerage", book.usd);
        const auto house = account(ORVCAccountClassRealEstate, "House", book.usd);
        const auto lot = account(ORVCAccountClassRealEstate, "Lot", book.usd);
        const auto savings = account(ORVCAccountClassSavings, "Euro Savings", book.eur);
        // First Checking gets 400 before 2026 and 200 in February, so it enters the year at 400
        // and reaches 600 only inside the first quarter.
        book.book(first, book.salary, "400", noon(2025, 11, 10), QStringLiteral("Pay"));
        book.book(first, book.salary, "200", noon(2026, 2, 10), QStringLiteral("Pay"));
        book.book(second, book.salary, "400", noon(2026, 1, 15), QStringLiteral("Pay"));
        book.book(card, book.groceries, "-300", noon(2026, 1, 20), QStringLiteral("Market"));
        book.book(brokerage, book.salary, "200", noon(2026, 1, 5), QStringLiteral("Cash in"));
        book.book(house, book.salary, "300000", noon(2025, 10, 5), QStringLiteral("Valuation"));
        book.book(lot, book.groceries, "-50", noon(2026, 2, 20), QStringLiteral("Fee"));
        book.book(savings, book.salary, "1000", noon(2026, 3, 5), QStringLiteral("Bonus"));
        // 10 alpha and 20 beta are worth 10 × 200 + 20 × 100 = 4,000 in January and February, and
        // 10 × 300 + 20 × 100 = 5,000 from 1 March.
        trade(brokerage, alpha, ORVCAccountingBaseTypeMoveSharesIn, "10", noon(2026, 1, 2));
        trade(brokerage, beta, ORVCAccountingBaseTypeMoveSharesIn, "20", noon(2026, 1, 2));
        book.perform([&] {
            const auto rates = orvcExchangeRateContextExtension(*book.context);
            // The savings account's 1,000 euros come to 1,100 dollars at this rate. Testing rates
            // first turns a missing extension into a failed expectation instead of a call through
            // null.
            EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.1"), book.eurID, book.usdID, std::nullopt, 0, true, noon(2026, 1, 1)));
        });
        EXPECT_TRUE(book.save());
    }

    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
    {
        // Declared outside the lambda so that the result outlives it. If the insert fails, the
        // expectation reports the error, no ID is listed and the caller gets a null reference.
        ORVCAccountingAccountBaseRef made;
        book.perform([&] {
            orv::Error error;
            made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                      QString(), book.moc(), &error);
            EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
            if (made)
                sourceIDs << made->uniqueID();
        });
        return made;
    }

    // Unlike account() and trade(), this does not enter book.perform itself. The constructor calls
    // it from inside such a block, and a new caller has to do the same.
    ORVCAccountingSecurityRef security(const char* name, const char* symbol)
    {
        orv::Error error;
        auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), book.usd,
                                                              false, QString(), book.moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }

    // One security transaction of the base type in the account, with the shares (and price).
    void trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType, const char* shares,
               const orv::Date& date, const char* price = nullptr)
    {
        book.perform([&] {
            auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
            // ASSERT_TRUE returns from the lambda only, so a failure here skips the rest of the
            // transaction, and trade() then returns normally with the test marked as failed.
            ASSERT_TRUE(transaction);
            orv::Error error;
            transaction->beginEditing();
            EXPECT_TRUE(transaction->setCurrency(book.usd, &error));
            EXPECT_TRUE(transaction->setDate(date, &error));
            EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*book.context, baseType), &error));
            const auto lineItem = transaction->insertNewLineItem();
            lineItem->setAccount(account);
            lineItem->findSecurityLineItemCreate(true);
            const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
            ASSERT_TRUE(data);
            data->setSecurity(security);
            data->setShares(dec(shares), price ? ORVFAmount(dec(price)) : std::nullopt, std::nullopt, std::nullopt, std::nullopt);
            EXPECT_TRUE(transaction->endEditing());
            data->updateFromTransaction();
        });
    }

    // A report of the sources by quarters from 1 January 2026 with monthly bars, compared with the
    // quarter before when asked.
    std::shared_ptr<ORVCAccountingReportAccountValueConfiguration> configuration(bool comparison, bool withRange = true)
    {
        auto configuration = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>(sourceIDs.begin(), sourceIDs.end()));
        configuration->setSourceAccounts(sources);
        if (withRange) {
            auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            // Steps of three months from 1 January start periods on 1 January, 1 April, 1 July and
            // 1 October. The bars below share that reference date, so three of them fit a quarter
            // exactly.
            range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
            range->setReferenceDate(midnight(2026, 1));
            configuration->setReportDateRange(range);
        } else {
            configuration->setReportDateRange(nullptr);
        }
        auto index = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        index->setHasComparisonPeriod(comparison);
        index->setComparisonPeriodIndex(-1);
        configuration->setDatePeriodIndexConfiguration(index);
        auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        bars->setReferenceDate(midnight(2026, 1));
        configuration->setBarDateRange(bars);
        return configuration;
    }

    std::shared_ptr<ORVAccountValueReportOperation>
    operation(const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration,
              const std::shared_ptr<ORVAccountValueReportOperationConsumer>& recorder,
              const ORVCAccountingReportSecurityConfigurationRef& securities = nullptr)
    {
        // The configuration goes in as a bare pointer, which shares no ownership: the caller keeps
        // its own shared pointer while the operation is in use.
        auto made = std::make_shared<ORVAccountValueReportOperation>(configuration->sourceAccounts(), securities, configuration.get(),
                                                                     configuration->barDateRange(), book.usdID, recorder);
        // A fixed present, 15 June 2026 in the second quarter, keeps the results the same on
        // whatever day the tests run.
        made->setClock([] { return noon(2026, 6, 15); });
        return made;
    }

    // Runs the operation to its end on this thread in a read-only context of the engine.
    QVariant run(const std::shared_ptr<ORVAccountValueReportOperation>& operation)
    {
        // The context has to be in place before start(). The result is read straight after it,
        // which relies on start() returning only when the work is done.
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
};

} // namespace reporttest
