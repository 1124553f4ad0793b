/*
 * Builds one small book in memory order that matters: accounts and tags first, then their ids as
 * plain strings, then the transactions, and a save at the end. The constructor books through the
 * shared report test book and tags lines with tag(); configuration() later turns the stored ids
 * into a report over the quarter, and definition() wraps that for the summary page. The ids let
 * tests name accounts and tags without touching the managed objects. Report edges lie at midnight
 * and bookings at noon, so no booking falls on an edge.
 */
#include "app/SpendingReports/SpendingTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace spendingtest {

orv::Date noon(int year, int month, int dayOfMonth)
{
    // Noon UTC lies well inside the day, twelve hours from either edge of a report period. Tests
    // also find a transaction by comparing with this exact instant, so bookings and lookups must
    // both use this helper.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

orv::Date midnight(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

ORVCAccountingAccountBaseRef SpendingBook::category(ORVCAccountClass accountClass, const char* name,
                                                    const ORVCAccountingAccountBaseRef& parent)
{
    orv::Error error;
    // A null parent makes a top-level category. Categories are given no currency, unlike the Visa
    // account in the constructor.
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, nullptr, QString(),
                                                                   book.moc(), &error);
    // EXPECT and not ASSERT, because the latter returns without a value and can't be used in a
    // method that returns one. After a failure the caller gets a null reference.
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

void SpendingBook::tag(const ORVCAccountingLineItemRef& own, const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
{
    QList<orv::ManagedObjectRef> objects(tags.begin(), tags.end());
    book.perform([&] {
        orv::Error error;
        for (const auto& line : own->transaction()->lineItems()) {
            // `own` is the side on the paying account, so skipping it leaves the category sides. A
            // transaction with several categories would have each of them tagged alike.
            if (line != own) {
                EXPECT_TRUE(line->setTags(objects, &error));
            }
        }
    });
}

SpendingBook::SpendingBook()
{
    auto& b = book;
    b.perform([&] {
        orv::Error error;
        visa = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false, b.usd,
                                                                  QString(), b.moc(), &error);
        // ASSERT works here because the lambda returns nothing; it leaves the lambda and not the
        // constructor.
        ASSERT_TRUE(visa) << error.debugDescription().toStdString();
        home = category(ORVCAccountClassExpenseCategory, "Home", nullptr);
        utilities = category(ORVCAccountClassExpenseCategory, "Utilities", home);
        // Each parent has to exist before its child: Home, then Utilities, then Water.
        water = category(ORVCAccountClassExpenseCategory, "Water", utilities);
        food = category(ORVCAccountClassExpenseCategory, "Food", nullptr);
        // Groceries comes with the underlying book and is moved under Food, which is why reports
        // name it "Food:Groceries".
        EXPECT_TRUE(b.groceries->setParentAccount(food, &error));
        interest = category(ORVCAccountClassIncomeCategory, "Interest", nullptr);
        // The pairs hold the addresses of the two members, so the loop fills travel and work in
        // place.
        for (auto [tag, name] : {std::pair{&travel, "Travel"}, std::pair{&work, "Work"}}) {
            *tag = std::dynamic_pointer_cast<ORVCAccountingTag>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, b.moc()));
            EXPECT_TRUE(*tag && (*tag)->setName(QString::fromUtf8(name), &error));
        }
        visaID = visa->uniqueID();
        homeID = home->uniqueID();
        utilitiesID = utilities->uniqueID();
        waterID = water->uniqueID();
        foodID = food->uniqueID();
        interestID = interest->uniqueID();
        travelID = travel->uniqueID();
        workID = work->uniqueID();
    });
    for (int month = 1; month <= 3; ++month)
        b.book(b.checking, b.salary, "1000", noon(2026, month, 5), QStringLiteral("Pay"));
    b.book(b.checking, utilities, "-20", noon(2026, 1, 12), QStringLiteral("City Water"));
    b.book(b.checking, water, "-30", noon(2026, 2, 14), QStringLiteral("City Water"));
    // The null category makes this the uncategorised expense, which a report finds through the
    // uncategorised flags and not through an account id.
    b.book(b.checking, {nullptr}, {"-25"}, noon(2026, 2, 16), QStringLiteral("Unfiled"));
    b.book(b.checking, home, "-10", noon(2026, 3, 3), QStringLiteral("Paint"));
    tag(b.book(visa, b.groceries, "-40", noon(2026, 1, 10), QStringLiteral("Corner Market")), {travel});
    // The one purchase with two tags: its 60 counts under Travel (40 + 60 = 100) and under Work as
    // well.
    tag(b.book(visa, b.groceries, "-60", noon(2026, 3, 20), QStringLiteral("CORNER MARKET.")), {travel, work});
    // From here on the bookings fall in the last quarter of 2025, so they show up just as
    // comparison figures.
    b.book(b.checking, b.salary, "1000", noon(2025, 10, 5), QStringLiteral("Pay"));
    b.book(b.checking, b.salary, "1000", noon(2025, 11, 5), QStringLiteral("Pay"));
    b.book(b.checking, b.salary, "900", noon(2025, 12, 5), QStringLiteral("Pay"));
    b.book(b.checking, interest, "15", noon(2025, 11, 15), QStringLiteral("Interest"));
    tag(b.book(visa, b.groceries, "-80", noon(2025, 12, 20), QStringLiteral("Corner Market")), {travel});
    EXPECT_TRUE(b.save());
}

SpendingBook::~SpendingBook()
{
    // The references are dropped in the destructor's body, while the book they came from is still
    // whole.
    visa.reset();
    home.reset();
    utilities.reset();
    water.reset();
    food.reset();
    interest.reset();
    travel.reset();
    work.reset();
}

std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> SpendingBook::configuration(bool comparison) const
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{book.checkingID, visaID});
    configuration->setSourceAccounts(sources);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Parents and children are both listed by id, so the report does not depend on a parent
    // standing for its children.
    destinations->setIncludedAccountIDs(QSet<QString>{homeID, utilitiesID, waterID, foodID, book.groceriesID, book.salaryID, interestID});
    destinations->setIncludeUncategorizedExpense(true);
    destinations->setIncludeUncategorizedIncome(true);
    configuration->setDestinationAccounts(destinations);
    auto quarters = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    quarters->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    quarters->setReferenceDate(midnight(2026, 1, 1));
    configuration->setReportDateRange(quarters);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(bars);
    auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    periods->setHasComparisonPeriod(comparison);
    // The index is relative to the shown period: with period 0 starting on 1 January 2026, -1 is
    // the quarter from 1 October 2025. It is set even when the comparison is off.
    periods->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(periods);
    configuration->setCurrencyID(book.usdID);
    return configuration;
}

ORVCAccountingReportDefinitionRef SpendingBook::definition(bool comparison) const
{
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration(comparison));
}

} // namespace spendingtest
