/*
 * Builds a small set of accounts, nested categories, tags and securities, then books spending and
 * trades in them whose tax figures can be checked by hand. The constructor creates the objects
 * first and copies their ids into strings, books the cash transactions and then the trades, and
 * saves at the end. The report configuration refers to accounts through those ids, so it needs a
 * constructed book but touches no managed object itself. Sales keep the id of their line item
 * under a short name so that a test can find the matching report row.
 */
#include "app/Reports/TaxTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace taxtest {

// Midday UTC leaves twelve hours on either side, so a moderate time zone offset does not move the
// date to a neighbouring day.
orv::Date noon(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

TaxBook::TaxBook()
{
    auto& b = book;
    // The ids and references assigned in this block are used right after it, so the code relies on
    // perform having run the block by the time it returns.
    b.perform([&] {
        orv::Error error;
        EXPECT_TRUE(b.checking->setTaxable(true, &error));
        brokerage = account(ORVCAccountClassInvestment, "Brokerage", nullptr, b.usd);
        EXPECT_TRUE(brokerage && brokerage->setTaxable(true, &error));
        // Retirement gets no setTaxable call, unlike Checking and Brokerage. It books the same
        // spending as Checking below, which gives a test a taxable and a non-taxable account to
        // compare.
        retirement = account(ORVCAccountClassInvestment, "Retirement", nullptr, b.usd);
        home = account(ORVCAccountClassExpenseCategory, "Home", nullptr, nullptr);
        // The parent is passed as an object, so the chain has to be made from the top down: Home,
        // then Utilities, then Water.
        utilities = account(ORVCAccountClassExpenseCategory, "Utilities", home, nullptr);
        water = account(ORVCAccountClassExpenseCategory, "Water", utilities, nullptr);
        work = std::dynamic_pointer_cast<ORVCAccountingTag>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, b.moc()));
        EXPECT_TRUE(work && work->setName(QStringLiteral("Work"), &error));
        acme = security("Acme", "ACME");
        bolt = security("Bolt", "BOLT");
        cobalt = security("Cobalt", "COBALT");
        brokerageID = brokerage->uniqueID();
        retirementID = retirement->uniqueID();
        homeID = home->uniqueID();
        utilitiesID = utilities->uniqueID();
        waterID = water->uniqueID();
        acmeID = acme->uniqueID();
        boltID = bolt->uniqueID();
        cobaltID = cobalt->uniqueID();
        workID = work->uniqueID();
    });
    // Takes the line that book() returned and tags the other lines of its transaction, so the tags
    // sit on the category side and not on the spending account's own line.
    const auto tag = [&](const ORVCAccountingLineItemRef& own, QList<orv::ManagedObjectRef> tags) {
        b.perform([&] {
            orv::Error error;
            for (const auto& line : own->transaction()->lineItems()) {
                if (line != own) {
                    EXPECT_TRUE(line->setTags(tags, &error));
                }
            }
        });
    };
    // Both accounts book 30 + 20 + 10 = 60 under Home, 120 together.
    for (const auto& spender : {b.checking, retirement}) {
        tag(b.book(spender, water, "-30", noon(2026, 3, 3), QStringLiteral("Water bill")), {b.trip, work});
        const auto power = b.book(spender, utilities, "-20", noon(2026, 3, 4), QStringLiteral("Power bill"));
        // Retirement's power bill stays untagged, so the tag totals differ: Trip covers 30 + 20 +
        // 30 = 80 over both accounts, Work 30 + 30 = 60.
        if (spender == b.checking)
            tag(power, {b.trip});
        b.book(spender, home, "-10", noon(2026, 3, 5), QStringLiteral("Paint"));
    }
    b.book(b.checking, b.salary, "100", noon(2026, 3, 6), QStringLiteral("Pay"));
    // A null category leaves the other side of the transaction uncategorised; the sign makes this
    // one spending and the next one income.
    b.book(b.checking, {nullptr}, {"-5"}, noon(2026, 3, 7), QStringLiteral("Unfiled spend"));
    b.book(b.checking, {nullptr}, {"7"}, noon(2026, 3, 8), QStringLiteral("Unfiled income"), b.deposit);
    // Falls one day before the reference date of the report, and Groceries is not among the
    // destinations in configuration() either. The amount is large enough to stand out in any total
    // it reaches.
    b.book(b.checking, b.groceries, "-1000", noon(2025, 12, 31), QStringLiteral("Last year"));

    // Each security's purchases are booked before its sales. ACME ends with 10 + 10 - 10 - 5 = 5
    // shares open, while BOLT and COBALT end at zero.
    trade(brokerage, acme, ORVCAccountingBaseTypeBuy, noon(2024, 6, 1), "10", "10");
    trade(brokerage, acme, ORVCAccountingBaseTypeBuy, noon(2026, 1, 10), "10", "20");
    saleLineItemIDs.insert(QStringLiteral("acme long"), trade(brokerage, acme, ORVCAccountingBaseTypeSell, noon(2026, 3, 1), "-10", "25"));
    saleLineItemIDs.insert(QStringLiteral("acme short"), trade(brokerage, acme, ORVCAccountingBaseTypeSell, noon(2026, 6, 1), "-5", "30"));
    // With no shares and no price, trade() skips setShares and records just the income.
    trade(brokerage, acme, ORVCAccountingBaseTypeDividend, noon(2026, 4, 1), nullptr, nullptr, "12");
    trade(retirement, bolt, ORVCAccountingBaseTypeBuy, noon(2025, 9, 1), "4", "50");
    saleLineItemIDs.insert(QStringLiteral("bolt"), trade(retirement, bolt, ORVCAccountingBaseTypeSell, noon(2026, 2, 1), "-4", "50"));
    trade(retirement, cobalt, ORVCAccountingBaseTypeBuy, noon(2024, 1, 5), "2", "100");
    // Price in equals price out, so the gain is zero and cannot show the term; the holding time of
    // 847 days has to decide it.
    saleLineItemIDs.insert(QStringLiteral("cobalt"), trade(retirement, cobalt, ORVCAccountingBaseTypeSell, noon(2026, 5, 1), "-2", "100"));
    trade(retirement, bolt, ORVCAccountingBaseTypeDividend, noon(2026, 7, 1), nullptr, nullptr, "8");
    EXPECT_TRUE(b.save());
}

// A destructor body runs before the members are destroyed, so these references are released while
// book still exists.
TaxBook::~TaxBook()
{
    brokerage.reset();
    retirement.reset();
    home.reset();
    utilities.reset();
    water.reset();
    acme.reset();
    bolt.reset();
    cobalt.reset();
    work.reset();
}

// Does not call perform itself; the constructor calls it from inside its own block. A null parent
// is passed for a top-level account, a null currency for categories. A failed insert is reported
// with the account's name, and the null result is still returned.
ORVCAccountingAccountBaseRef TaxBook::account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingAccountBaseRef& parent,
                                              const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, currency,
                                                                   QString(), book.moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingSecurityRef TaxBook::security(const char* name, const char* symbol)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), book.usd, false,
                                                          QString(), book.moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

// Opens its own perform block, so the constructor calls it outside one. A failed ASSERT leaves
// just the lambda: the test is marked as failed and the returned id stays empty.
QString TaxBook::trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                       const orv::Date& date, const char* shares, const char* price, const char* income)
{
    QString lineItemID;
    book.perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        ASSERT_TRUE(transaction);
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(book.usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*book.context, baseType), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        // Asks for the security part to be created, because securityLineItem() is read on the next
        // line and must not be null.
        lineItem->findSecurityLineItemCreate(true);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        data->setSecurity(security);
        // Missing text becomes an absent amount, which is not the same as zero.
        const auto amount = [](const char* text) -> ORVFAmount { return text ? ORVFAmount(reporttest::dec(text)) : std::nullopt; };
        if (income)
            data->setIncome(amount(income));
        // Sales pass negative shares with a positive price, such as -10 at 25.
        if (shares || price)
            data->setShares(amount(shares), amount(price), ORVFAmount(security->perSharePriceMultipler()), std::nullopt, std::nullopt);
        EXPECT_TRUE(transaction->endEditing());
        // Runs after endEditing(), when currency, date, type and amounts have all been set.
        data->updateFromTransaction();
        lineItemID = lineItem->uniqueID();
    });
    return lineItemID;
}

// Builds new objects on each call, so a test can change one configuration without affecting the
// next.
std::shared_ptr<ORVCAccountingReportTaxConfiguration> TaxBook::configuration() const
{
    auto configuration = std::make_shared<ORVCAccountingReportTaxConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{book.checkingID, brokerageID, retirementID});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludedAccountIDs(QSet<QString>{homeID, utilitiesID, waterID, book.salaryID});
    configuration->setDestinationAccounts(destinations);
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    // Midnight starts the period, while transactions are dated at noon: 31 December 2025 falls
    // twelve hours before it.
    years->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    configuration->setReportDateRange(years);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration->setTagConfiguration(nullptr);
    configuration->setSecurityConfiguration(nullptr);
    configuration->setCurrencyID(book.usdID);
    return configuration;
}

ORVCAccountingReportDefinitionRef TaxBook::definition() const
{
    return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Taxes 2026"), ORVCAccountingTaxUSSummaryReportType,
                                                            configuration());
}

} // namespace taxtest
