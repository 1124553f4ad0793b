// Budget items: the day index across zones and daylight-saving changes, pricing over ranges
// (regular and month by month), irregular amounts, the range walk and the lookups by day.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Planning/Budgets/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "support/TestDates.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// ---- day index ----

struct BudgetItemDayCase {
    const char* zone;
    int year, month, day, hour, minute;
    // Whole days from 1970-01-01 to the local calendar date, negative before it.
    qint64 expectedIndex;
};

// Checks both directions for each row: a clock time maps to the index of its local day, and the
// index maps back to local midnight, not to the original time. The March index is 20454 + 31 + 28
// + 7 = 20520. Noon on 1969-12-31 is half a day before zero and must round down to -1; cutting the
// fraction off would give 0.
TEST(BudgetItemDayIndex, CountsLocalDaysWhateverTheClockTime)
{
    // 2026-01-01 is day 20454 since 1970-01-01.
    const BudgetItemDayCase cases[] = {
        {"UTC", 2026, 1, 1, 0, 0, 20454},
        {"UTC", 2026, 1, 1, 23, 59, 20454},
        // 23:30 in New York is already the next day in GMT, but not locally.
        {"America/New_York", 2026, 1, 1, 23, 30, 20454},
        {"Asia/Tokyo", 2026, 1, 1, 0, 30, 20454},
        // Spring forward and fall back days in New York (8 March, 1 November 2026).
        {"America/New_York", 2026, 3, 8, 0, 0, 20520},
        {"America/New_York", 2026, 3, 8, 23, 0, 20520},
        {"America/New_York", 2026, 11, 1, 0, 0, 20758},
        {"America/New_York", 2026, 11, 1, 23, 59, 20758},
        {"UTC", 1969, 12, 31, 12, 0, -1},
    };
    for (const auto& c : cases) {
        const orv::Calendar calendar(QString::fromLatin1(c.zone));
        const orv::Date date = orvtest::dateFromFields(calendar, c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(indexForEffectiveDate(calendar, date), c.expectedIndex) << c.zone << " " << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(effectiveDateForIndex(calendar, c.expectedIndex), orvtest::dateFromFields(calendar, c.year, c.month, c.day))
            << c.zone << " " << c.month << "-" << c.day;
    }
}

// Walks 731 days from 2025-01-01, which covers 2025 and 2026 and ends on 2027-01-01, so both clock
// changes of each zone occur twice.
TEST(BudgetItemDayIndex, EveryDayStartsAtItsFirstLocalInstantAcrossDaylightSavingChanges)
{
    // Zones with changes at 02:00, at midnight (Santiago, Havana skip 00:00) and by half an hour.
    for (const char* zone : {"America/New_York", "Europe/London", "America/Santiago", "America/Havana", "Australia/Lord_Howe"}) {
        const orv::Calendar calendar(QString::fromLatin1(zone));
        const qint64 first = indexForEffectiveDate(calendar, orvtest::dateFromFields(calendar, 2025, 1, 1));
        for (qint64 index = first; index < first + 731; ++index) {
            const orv::Date start = effectiveDateForIndex(calendar, index);
            // The two checks together fix the start of the day exactly. The start must belong to
            // the day itself and the second before it to the previous day. Where midnight is
            // skipped, the day starts at 01:00, and code that adds 24 hours per day would miss it.
            ASSERT_EQ(indexForEffectiveDate(calendar, start), index) << zone << " day " << index;
            ASSERT_EQ(indexForEffectiveDate(calendar, start.addingTimeInterval(-1)), index - 1) << zone << " day " << index;
        }
    }
}

// An item must follow the calendar day and not the instant. Midnight of 8 March in New York is
// 14:00 in Tokyo, so an item that kept its instant would no longer start at midnight after the
// move.
TEST(BudgetItemDayIndex, ItemKeepsItsCalendarDayWhenTheDocumentMovesZones)
{
    BudgetBook book(QStringLiteral("America/New_York"));
    book.perform([&] {
        const auto budget = book.budget("Home");
        orv::Error error;
        const auto item = budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2026-03-08"), QString(), &error);
        ASSERT_TRUE(item) << error.debugDescription().toStdString();
        EXPECT_EQ(item->effectiveDate(), book.day("2026-03-08"));
        // The document moves to Tokyo: the item still starts on 8 March, now at Tokyo midnight.
        const orv::Calendar tokyo(QStringLiteral("Asia/Tokyo"));
        book.context->setContextCalendar(tokyo);
        EXPECT_EQ(item->effectiveDate(), orvtest::dateFromFields(tokyo, 2026, 3, 8));
        // Comparison works on days: 23:59 on the starting day still counts as equal. The exact
        // lookup below likewise finds the item from 06:00.
        EXPECT_EQ(item->compareWithEffectiveDate(orvtest::dateFromFields(tokyo, 2026, 3, 8, 23, 59)), 0);
        EXPECT_EQ(budget->budgetItemWithAccount(QStringLiteral("food"), orvtest::dateFromFields(tokyo, 2026, 3, 8, 6), true), item);
    });
}

// ---- pricing ----

class BudgetItemPricing : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingBudgetItemRef monthly, irregular;

    void SetUp() override
    {
        book.perform([&] {
            budget = book.budget("Home");
            orv::Error error;
            monthly = budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2020-01-01"), QString(), &error);
            irregular = budget->insertNewBudgetItemForAccount(QStringLiteral("fuel"), book.day("2020-01-01"), QString(), &error);
            ASSERT_TRUE(monthly && irregular) << error.debugDescription().toStdString();
            monthly->setAmountAndInterval(amount("100"), ORVCAccountingBudgetIntervalMonth);
            QList<orv::Decimal> months;
            for (int month = 1; month <= 12; ++month)
                months.append(orv::Decimal(month * 100));
            irregular->setIrregularAmounts(months);
        });
    }
};

// One range to price, with the first day included and the last excluded: 2026-01-01 to 2026-03-01
// is January and February.
struct BudgetItemPriceCase {
    bool irregular;
    const char* from;
    const char* to;
    // The amount as text, rounded to two places with trailing zeros dropped, so 122.70 appears as
    // 122.7.
    const char* expected;
};

TEST_F(BudgetItemPricing, PricesRangesInWholeAndPartialUnits)
{
    // A range that is exactly a number of months is priced by whole units, any other by the
    // fractions of the months it touches. 15 January to 15 February therefore costs 100, although
    // the fractions 17/31 + 14/28 would give 104.84. Five days more and the fractions do apply.
    const BudgetItemPriceCase cases[] = {
        {false, "2026-01-15", "2026-02-15", "100"},
        // 17/31 of January plus 19/28 of February: 1.226959 months.
        {false, "2026-01-15", "2026-02-20", "122.7"},
        // 10/31 of a month (0.322581).
        {false, "2026-01-10", "2026-01-20", "32.26"},
        {false, "2026-01-01", "2027-01-01", "1200"},
        // January plus February.
        {true, "2026-01-01", "2026-03-01", "300"},
        // 22/31 of January (0.709677 × 100), February whole, 19/31 of March (0.612903 × 300).
        {true, "2026-01-10", "2026-03-20", "454.84"},
        // 31 January plus one month is 28 February, so this is one whole month and is priced as
        // such: 1/31 of January (100) and 27/28 of February (200).
        {true, "2026-01-31", "2026-02-28", "196.08"},
        // Less than a month (12/31 + 6/28 = 0.601383) is priced entirely at January's amount.
        {true, "2026-01-20", "2026-02-07", "60.14"},
        {true, "2026-12-01", "2027-01-01", "1200"},
    };
    book.perform([&] {
        for (const auto& c : cases) {
            const auto& item = c.irregular ? irregular : monthly;
            // The call leaves out the rounding argument, so the default rounds to cents; the call
            // after the loop passes nullptr to switch that off.
            EXPECT_EQ(text(item->budgetedAmountFromDate(book.day(c.from), book.day(c.to))), c.expected) << c.from << " to " << c.to;
        }
        // Without a rounding behaviour the six-digit unit count shows through.
        EXPECT_EQ(text(monthly->budgetedAmountFromDate(book.day("2026-01-10"), book.day("2026-01-20"), nullptr)), "32.2581");
    });
}

// A new item has no amount until one is set. Its price must stay absent instead of becoming zero,
// so that callers can tell "not planned" from "planned as nothing". The interval still reads as
// monthly.
TEST_F(BudgetItemPricing, AnItemWithoutAnAmountPricesToNone)
{
    book.perform([&] {
        orv::Error error;
        const auto empty = budget->insertNewBudgetItemForAccount(QStringLiteral("rent"), book.day("2026-01-01"), QString(), &error);
        ASSERT_TRUE(empty) << error.debugDescription().toStdString();
        EXPECT_EQ(text(empty->budgetedAmountFromDate(book.day("2026-01-01"), book.day("2026-02-01"))), "none");
        EXPECT_EQ(empty->amountInterval(), ORVCAccountingBudgetIntervalMonth);
        EXPECT_FALSE(empty->isIrregular());
    });
}

// The number of amounts passed in decides how they are kept: one makes a regular yearly amount,
// four a quarterly one, and three or thirteen are fitted to twelve months.
TEST_F(BudgetItemPricing, IrregularAmountsFollowTheirCount)
{
    book.perform([&] {
        // Three amounts are filled up to twelve by repeating the last, so April to December are
        // worth 3.
        irregular->setIrregularAmounts({amount("1"), amount("2"), amount("3")});
        ASSERT_TRUE(irregular->irregularAmounts());
        EXPECT_EQ(irregular->irregularAmounts()->size(), 12);
        EXPECT_EQ(text(irregular->irregularAmounts()->last()), "3");
        EXPECT_EQ(irregular->storedIrregularAmounts()->size(), 12);
        EXPECT_EQ(irregular->amountInterval(), ORVCAccountingBudgetIntervalMonth);
        EXPECT_TRUE(irregular->isIrregular());

        QList<orv::Decimal> thirteen;
        for (int i = 1; i <= 13; ++i)
            thirteen.append(orv::Decimal(i));
        // The thirteenth amount is dropped, and the list ends with 12.
        irregular->setIrregularAmounts(thirteen);
        EXPECT_EQ(irregular->storedIrregularAmounts()->size(), 12);
        EXPECT_EQ(text(irregular->irregularAmounts()->last()), "12");

        // Four amounts turn the item into a regular quarterly one that keeps the first, 10. The
        // others are not kept as irregular amounts, so this call loses information when they
        // differ.
        irregular->setIrregularAmounts({amount("10"), amount("20"), amount("30"), amount("40")});
        EXPECT_EQ(irregular->amountInterval(), ORVCAccountingBudgetIntervalQuarter);
        EXPECT_FALSE(irregular->isIrregular());
        EXPECT_FALSE(irregular->irregularAmounts());
        EXPECT_EQ(text(irregular->amount()), "10");

        irregular->setIrregularAmounts({amount("600")});
        EXPECT_EQ(irregular->amountInterval(), ORVCAccountingBudgetIntervalYear);
        // January to June has 181 of the year's 365 days, and 600 × 0.495890 gives 297.53.
        EXPECT_EQ(text(irregular->budgetedAmountFromDate(book.day("2026-01-01"), book.day("2026-07-01"))), "297.53");

        // A regular amount clears the irregular ones.
        irregular->setAmountAndInterval(amount("5"), ORVCAccountingBudgetIntervalWeek);
        EXPECT_FALSE(irregular->storedIrregularAmounts());
        // 5 to 19 January is 14 days, two whole weeks at 5 each.
        EXPECT_EQ(text(irregular->budgetedAmountFromDate(book.day("2026-01-05"), book.day("2026-01-19"))), "10");
    });
}

// Writes raw values through the keys, past the setters, to check that the getters turn unusual or
// absent stored values into usable ones.
TEST_F(BudgetItemPricing, StoredIntervalCodesReadAsTheyShould)
{
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(monthly->setValueForKey(qint64(256), QStringLiteral("pAmountInterval"), &error))
            << error.debugDescription().toStdString();
        EXPECT_EQ(monthly->amountInterval(), ORVCAccountingBudgetIntervalWeek);
        // A null interval falls back to monthly, the same default an item without an amount shows.
        ASSERT_TRUE(monthly->setValueForKey(QVariant(), QStringLiteral("pAmountInterval"), &error))
            << error.debugDescription().toStdString();
        EXPECT_EQ(monthly->amountInterval(), ORVCAccountingBudgetIntervalMonth);
        const auto fresh = ORVCAccountingBudgetItem::insertNewBudgetItemForBudget(budget, QStringLiteral("gift"), book.day("2026-01-01"),
                                                                                  QString(), book.moc(), &error);
        ASSERT_TRUE(fresh);
        // A null effective date reads as the start of 1970, the day with index 0, so callers get a
        // valid date instead of an error.
        ASSERT_TRUE(fresh->setValueForKey(QVariant(), QStringLiteral("pEffectiveDate"), &error));
        EXPECT_EQ(fresh->effectiveDate(), orv::Date::fromSecondsSince1970(0));
    });
}

// ---- range walk and lookups ----

class BudgetItemRanges : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingBudgetItemRef january, march, june;

    void SetUp() override
    {
        book.perform([&] {
            budget = book.budget("Home");
            orv::Error error;
            january = budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2026-01-01"), QString(), &error);
            march = budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2026-03-01"), QString(), &error);
            june = budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2026-06-01"), QString(), &error);
            ASSERT_TRUE(january && march && june) << error.debugDescription().toStdString();
        });
    }

    // Writes the items in the order received, so a wrong order fails as well as a wrong set. Items
    // are compared by identity, an unexpected one shows as "?", and each name is followed by a
    // space that the expected strings must include.
    std::string names(const QList<ORVCAccountingBudgetItemRef>& items) const
    {
        std::string out;
        for (const auto& item : items)
            out += item == january ? "Jan " : item == march ? "Mar " : item == june ? "Jun " : "? ";
        return out;
    }
};

// A range yields the item already in force at its start, then those starting inside it. From April
// to July this is March, then June. The end is excluded, so a range up to 1 June leaves June out.
// A range before the first item still yields January, which callers must expect when they price
// early periods.
TEST_F(BudgetItemRanges, WalksTheItemsInForceOverARange)
{
    const struct {
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"2026-04-01", "2026-07-01", "Mar Jun "}, {"2026-03-01", "2026-07-01", "Mar Jun "}, {"2026-04-01", "2026-06-01", "Mar "},
        {"2026-08-01", "2026-09-01", "Jun "},     {"2025-11-01", "2025-12-01", "Jan "},
    };
    book.perform([&] {
        for (const auto& c : cases)
            EXPECT_EQ(names(budget->budgetItemsWithAccountID(QStringLiteral("food"), book.day(c.from), book.day(c.to))), c.expected)
                << c.from << " to " << c.to;
        // Without bounds the walk returns the account's whole list, and an account without items
        // gives an empty list, not an error.
        EXPECT_EQ(names(budget->budgetItemsWithAccountID(QStringLiteral("food"), std::nullopt, std::nullopt)), "Jan Mar Jun ");
        EXPECT_EQ(names(budget->budgetItemsWithAccountID(QStringLiteral("rent"), book.day("2026-01-01"), book.day("2026-02-01"))), "");
    });
}

// The last argument selects the kind of lookup. False finds the latest item that has started by
// the day, or the first item when none has; true finds an item starting on that day and returns
// null otherwise. For June 2025 this means January with false and nothing with true.
TEST_F(BudgetItemRanges, FindsTheItemInForceOrOnTheDay)
{
    book.perform([&] {
        const QString food = QStringLiteral("food");
        EXPECT_EQ(budget->budgetItemWithAccount(food, book.day("2026-04-15"), false), march);
        EXPECT_EQ(budget->budgetItemWithAccount(food, book.day("2026-03-01"), false), march);
        EXPECT_EQ(budget->budgetItemWithAccount(food, book.day("2025-06-01"), false), january);
        EXPECT_EQ(budget->budgetItemWithAccount(food, book.day("2025-06-01"), true), nullptr);
        // 20:00 on 1 June is still the same local day, so the exact lookup ignores the clock time.
        EXPECT_EQ(budget->budgetItemWithAccount(food, book.day("2026-06-01").addingTimeInterval(20 * 3600), true), june);
    });
}

// An account can have one item per starting day within a budget, and an item id can be used once.
// Each refusal must report its own code, which callers need to tell a taken day from a taken id.
TEST_F(BudgetItemRanges, InsertionAndMovesRefuseTakenDaysAndIds)
{
    book.perform([&] {
        orv::Error error;
        EXPECT_FALSE(budget->insertNewBudgetItemForAccount(QStringLiteral("food"), book.day("2026-03-01"), QString(), &error));
        EXPECT_EQ(error.code(), 1023);
        // Rent has nothing on 1 March, so the day is free and the refusal comes from January's id
        // alone.
        EXPECT_FALSE(budget->insertNewBudgetItemForAccount(QStringLiteral("rent"), book.day("2026-03-01"), january->uniqueID(), &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorUniqueIdInUse);
        EXPECT_FALSE(ORVCAccountingBudgetItem::insertNewBudgetItemForBudget(budget, QString(), book.day("2026-03-01"), QString(),
                                                                            book.moc(), &error));
        EXPECT_EQ(error.code(), 1023);
        // The item's own place counts as taken: moving March to the account and day it already has
        // is refused like any other collision. Callers should skip a move that changes nothing.
        EXPECT_FALSE(march->moveToBudget(budget, QStringLiteral("food"), book.day("2026-03-01"), &error));
        EXPECT_EQ(error.code(), 1023);
        // A successful move changes the account and the starting day in one step.
        EXPECT_TRUE(march->moveToBudget(budget, QStringLiteral("rent"), book.day("2026-03-02"), &error))
            << error.debugDescription().toStdString();
        EXPECT_EQ(march->accountID(), QStringLiteral("rent"));
        EXPECT_EQ(march->effectiveDate(), book.day("2026-03-02"));
    });
}

// Covers two operations that take the managed object context instead of a budget: collecting the
// accounts in use and deleting by account.
TEST_F(BudgetItemRanges, AccountsUsedAndDeletionByAccount)
{
    book.perform([&] {
        january->setAmountAndInterval(amount("10"), ORVCAccountingBudgetIntervalMonth);
        // The zero in March does not take Food out of the result, because January's 10 is enough
        // to count the account as used.
        march->setAmountAndInterval(amount("0"), ORVCAccountingBudgetIntervalMonth);
        orv::Error error;
        const auto rent = budget->insertNewBudgetItemForAccount(QStringLiteral("rent"), book.day("2026-01-01"), QString(), &error);
        ASSERT_TRUE(rent);
        rent->setIrregularAmounts({amount("1"), amount("2")});
        const auto used = ORVCAccountingBudgetItem::accountIDsUsedByBudgetsInManagedObjectContext(*book.moc());
        ASSERT_TRUE(used);
        // Rent is not in the set although it has an item with a list of amounts, as the last check
        // of this test confirms. Being absent here therefore does not mean that an account has no
        // budget items.
        EXPECT_EQ(*used, QSet<QString>{QStringLiteral("food")});
        // Removes each Food item, the zero one included, and must leave Rent's item alone.
        ORVCAccountingBudgetItem::deleteBudgetItemsUsingAccountID(QStringLiteral("food"), *book.moc());
        EXPECT_EQ(names(budget->budgetItemsWithAccountID(QStringLiteral("food"), std::nullopt, std::nullopt)), "");
        EXPECT_TRUE(budget->hasBudgetItemsForAccountID(QStringLiteral("rent")));
    });
}

} // namespace
