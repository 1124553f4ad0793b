/*
 * Builds a small book of investments with known trades, prices and an exchange rate, and the
 * report configurations that read it. The constructor first creates accounts, securities and the
 * rate in one block on the book, then adds deposits, trades and prices through helpers that each
 * enter the book themselves, and saves at the end. Ids are copied out as strings, so
 * configurations can be made without touching the book's objects. Expected figures in the tests
 * follow from these entries, so a changed amount or date here changes them.
 */
#include "app/Investments/InvestmentReportBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace investmenttest {

// Gives noon UTC of a day; tests that need midnight take twelve hours off the result.
orv::Date noon(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

InvestmentReportBook::InvestmentReportBook()
{
    auto& b = book;
    // The helpers for accounts and securities do not enter the book themselves, so they are called
    // inside this block. Trades and prices do, and so come after it.
    b.perform([&] {
        brokerage = investmentAccount("Brokerage", b.usd);
        const auto organization =
            ORVCAccountingOrganization::insertNewOrganization(QStringLiteral("Example Securities"), std::nullopt, b.moc());
        // The organization is set through the primary account type, hence the cast; the chained
        // check turns a null into a failed expectation instead of a crash.
        const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(brokerage);
        EXPECT_TRUE(organization && primary && primary->setOrganization(organization));
        retirement = investmentAccount("Retirement", b.usd);
        euroBrokerage = investmentAccount("Euro Brokerage", b.eur);
        acme = security("Acme", "ACME", b.usd, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::GrowthRisk);
        brio = security("Brio Fund", "BRIO", b.eur, ORVCAccountingSecurity::MutualFundType, ORVCAccountingSecurity::IncomeRisk);
        const auto rates = orvcExchangeRateContextExtension(*b.context);
        // Dated before the first entry of May 2024, so the rate is already there for every later
        // date in the book.
        EXPECT_TRUE(rates && rates->setExchangeRate(reporttest::dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, noon(2024, 1, 1)));
        brokerageID = brokerage->uniqueID();
        retirementID = retirement->uniqueID();
        euroBrokerageID = euroBrokerage->uniqueID();
        acmeID = acme->uniqueID();
        brioID = brio->uniqueID();
    });
    // Brokerage ends with 1112 in cash: 1000 − 100 − 200 + 250 + 150 + 12.
    b.book(brokerage, {nullptr}, {"1000"}, noon(2024, 5, 1), QStringLiteral("Deposit"), b.deposit);
    trade(brokerage, acme, ORVCAccountingBaseTypeBuy, noon(2024, 6, 1), "10", "10");
    trade(brokerage, acme, ORVCAccountingBaseTypeBuy, noon(2026, 1, 10), "10", "20");
    // Sales carry a negative share count. After both of them 10 + 10 − 10 − 5 = 5 shares of Acme
    // are left, worth 200 at the closing price of 40.
    trade(brokerage, acme, ORVCAccountingBaseTypeSell, noon(2026, 3, 1), "-10", "25");
    trade(brokerage, acme, ORVCAccountingBaseTypeSell, noon(2026, 6, 1), "-5", "30");
    // A dividend has an income but neither shares nor a price. It is entered after the June sale
    // although it is dated in April, so entry order and date order differ.
    trade(brokerage, acme, ORVCAccountingBaseTypeDividend, noon(2026, 4, 1), nullptr, nullptr, "12");
    b.book(retirement, {nullptr}, {"100"}, noon(2026, 6, 15), QStringLiteral("Deposit"), b.deposit);
    trade(retirement, acme, ORVCAccountingBaseTypeBuy, noon(2026, 7, 1), "2", "30");
    b.book(euroBrokerage, {nullptr}, {"1000"}, noon(2026, 2, 1), QStringLiteral("Deposit"), b.deposit);
    // The purchase takes 100 × 10 = 1000, the whole deposit, so this account holds no cash beside
    // its shares.
    trade(euroBrokerage, brio, ORVCAccountingBaseTypeBuy, noon(2026, 2, 2), "100", "10");
    // Money in an account that is no investment account; the default configuration below leaves it
    // out.
    b.book(b.checking, {nullptr}, {"500"}, noon(2026, 1, 2), QStringLiteral("Deposit"), b.deposit);
    // The last price before 2026 values the ten shares held at the start of that year at 150.
    price(acme, noon(2025, 12, 31), "15");
    price(acme, noon(2026, 12, 30), "38");
    // The previous close of 38 goes in with the close of 40, which gives the daily change of 2
    // that the holding tests expect.
    price(acme, noon(2026, 12, 31), "40", "38");
    price(brio, noon(2026, 12, 31), "12");
    EXPECT_TRUE(b.save());
}

// The references are let go in the body, which runs before any member is destroyed, so the book is
// still alive at that point whatever the order of the members.
InvestmentReportBook::~InvestmentReportBook()
{
    brokerage.reset();
    retirement.reset();
    euroBrokerage.reset();
    acme.reset();
    brio.reset();
}

// Has to be called inside the book's perform. The check is an EXPECT because a fatal gtest
// assertion cannot be used in a function that returns a value; a failure therefore hands null to
// the caller.
ORVCAccountingAccountBaseRef InvestmentReportBook::investmentAccount(const char* name, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QString::fromUtf8(name), false,
                                                                   currency, QString(), book.moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingSecurityRef InvestmentReportBook::security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency,
                                                         qint64 type, qint64 risk)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency, false,
                                                          QString(), book.moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    // Tests the pointer first, so a failed insert is reported here without being dereferenced.
    EXPECT_TRUE(made && made->setSecurityType(type, &error) && made->setSecurityRiskType(risk, &error));
    return made;
}

// Adds one day's price to the security's history, which is created with the first price and found
// again by the security's id for later ones.
void InvestmentReportBook::price(const ORVCAccountingSecurityRef& security, const orv::Date& date, const char* close,
                                 const char* previousClose)
{
    book.perform([&] {
        auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(security->uniqueID(), *book.moc());
        if (!history)
            history = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(security->uniqueID(), book.moc());
        // Leaves only the lambda when it fails, so the caller goes on after the recorded failure.
        ASSERT_TRUE(history);
        const auto value = [](const char* text) {
            return text ? ORVCAccountingPriceValue(ORVFAmount(reporttest::dec(text))) : ORVCAccountingPriceValue(std::nullopt);
        };
        history->setSecurityPrice(0, std::nullopt, value(close), previousClose ? value(previousClose) : std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, date);
    });
}

// Books one transaction with a single security line and answers with the id of that line. The id
// stays empty when a fatal check leaves the lambda early.
QString InvestmentReportBook::trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                                    const orv::Date& date, const char* shares, const char* price, const char* income,
                                    const char* commission)
{
    QString lineItemID;
    book.perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        ASSERT_TRUE(transaction);
        orv::Error error;
        transaction->beginEditing();
        // The currency comes from the account, so a trade in Euro Brokerage is booked in euros.
        EXPECT_TRUE(transaction->setCurrency(account->currency(), &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*book.context, baseType), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        lineItem->findSecurityLineItemCreate(true);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        data->setSecurity(security);
        // A null text becomes no amount, which is different from zero.
        const auto amount = [](const char* text) -> ORVFAmount { return text ? ORVFAmount(reporttest::dec(text)) : std::nullopt; };
        if (income)
            data->setIncome(amount(income));
        // One of the two is enough to enter this step, and the other then goes in without a value.
        // With neither, as for the dividend, the line's shares are not touched.
        if (shares || price)
            data->setShares(amount(shares), amount(price), ORVFAmount(security->perSharePriceMultipler()), amount(commission),
                            std::nullopt);
        EXPECT_TRUE(transaction->endEditing());
        // Comes after the edit has ended, in the same order as any other change to the security
        // part would need: settings first, end of the edit, then the update.
        data->updateFromTransaction();
        lineItemID = lineItem->uniqueID();
    });
    return lineItemID;
}

// A rule of one year counted from midnight UTC on 1 January 2026, so the periods begin with
// calendar years and not at the noon used for the entries.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> InvestmentReportBook::yearly2026()
{
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    years->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    return years;
}

std::shared_ptr<ORVCAccountingReportPortfolioConfiguration> InvestmentReportBook::configuration(QStringList accountIDs) const
{
    // An empty list stands for the three investment accounts, so a caller cannot ask for a report
    // on no account at all.
    if (accountIDs.isEmpty())
        accountIDs = {brokerageID, retirementID, euroBrokerageID};
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // The set drops repeated ids and the order in which they were given.
    sources->setIncludedAccountIDs(QSet<QString>(accountIDs.cbegin(), accountIDs.cend()));
    configuration->setSourceAccounts(sources);
    // A portfolio report covers every date unless told otherwise.
    configuration->setReportAcrossEntireDateRange(false);
    configuration->setReportDateRange(yearly2026());
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration->setSecurityConfiguration(nullptr);
    // The report is in dollars while one account and one security are in euros, which is where the
    // constructor's exchange rate is needed.
    configuration->setCurrencyID(book.usdID);
    return configuration;
}

} // namespace investmenttest
