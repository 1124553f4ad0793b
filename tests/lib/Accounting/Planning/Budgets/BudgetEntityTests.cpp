// Budgets: names and insertion, the effective account sets, setting items from a date (with and
// without an until date), pricing an account across its items, merging categories, and the
// context extension's currency veto and category clean-up.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// Gives each test its own book with one budget named Home. Items are filed under an account id,
// and food is simply such an id. The helpers touch the budget directly, so they are called from
// inside a perform block.
class BudgetEntity : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    const QString food = QStringLiteral("food");

    void SetUp() override
    {
        book.perform([&] { budget = book.budget("Home"); });
    }

    // Sets one amount a month from a day on; without an until date the plan is open-ended. The
    // item returned is the one that now applies, which can be an existing item when the plan does
    // not change.
    ORVCAccountingBudgetItemRef setMonthly(const char* value, const char* from, const char* until = nullptr)
    {
        orv::Error error;
        auto item = budget->setBudgetItemWithAccountID(food, amount(value), std::nullopt, ORVCAccountingBudgetIntervalMonth, book.day(from),
                                                       until ? std::optional(book.day(until)) : std::nullopt, &error);
        EXPECT_TRUE(item) << error.debugDescription().toStdString();
        return item;
    }

    // "day:amount" per item of the account, in order.
    std::string history(const QString& account) const
    {
        // The text has the month in two digits, the day unpadded, and a space after each item, as
        // in "01/1:-100 ". The year is not shown, so the tests keep their dates within one year.
        std::string out;
        for (const auto& item : budget->budgetItemsWithAccountID(account, std::nullopt, std::nullopt)) {
            out += book.calendar->component(orv::CalendarUnitMonth, item->effectiveDate()) < 10 ? "0" : "";
            out += std::to_string(book.calendar->component(orv::CalendarUnitMonth, item->effectiveDate())) + "/"
                + std::to_string(book.calendar->component(orv::CalendarUnitDay, item->effectiveDate())) + ":";
            // An irregular item has a list of amounts; the first one stands for it here.
            out += item->isIrregular() ? "irregular " + text(item->irregularAmounts()->first()) : text(item->amount());
            out += " ";
        }
        return out;
    }
};

TEST_F(BudgetEntity, NamesAreUniqueWithoutRegardToCaseAndFixedUpWithACounter)
{
    book.perform([&] {
        orv::Error error;
        // The flag after the name decides what happens when the name is taken: false refuses with
        // an error, true adds a counter. The counter goes on the name as asked for, so "home"
        // becomes "home 1" although the existing budget is "Home".
        EXPECT_FALSE(ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("HOME"), false, book.usd, std::nullopt, QString(),
                                                                   book.moc(), &error));
        EXPECT_EQ(error.code(), 1021);
        const auto second = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("home"), true, book.usd, std::nullopt, QString(),
                                                                          book.moc(), &error);
        const auto third = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("home"), true, book.usd, std::nullopt, QString(),
                                                                         book.moc(), &error);
        ASSERT_TRUE(second && third) << error.debugDescription().toStdString();
        EXPECT_EQ(second->name(), QStringLiteral("home 1"));
        EXPECT_EQ(third->name(), QStringLiteral("home 2"));
        EXPECT_FALSE(
            ORVCAccountingBudget::insertNewBudgetWithName(QString(), false, book.usd, std::nullopt, QString(), book.moc(), &error));
        EXPECT_EQ(error.code(), 1022);
        // The name Other is free, so the refusals here come from the missing currency and, in the
        // next call, from the id already in use.
        EXPECT_FALSE(ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Other"), false, nullptr, std::nullopt, QString(),
                                                                   book.moc(), &error));
        EXPECT_EQ(error.code(), 1020);
        EXPECT_FALSE(ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Other"), false, book.usd, std::nullopt,
                                                                   budget->uniqueID(), book.moc(), &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorUniqueIdInUse);
        // Renaming a budget to its own name is fine; to another's is not.
        EXPECT_TRUE(budget->validateName(QStringLiteral("HOME"), &error));
        EXPECT_FALSE(budget->validateName(QStringLiteral("Home 1"), &error));
        // An empty name through the context extension becomes "Budget", then "Budget 1".
        const auto plain = book.budgets().insertNewBudgetWithName(QString(), book.usd->uniqueId(), std::nullopt);
        const auto plainAgain = book.budgets().insertNewBudgetWithName(QString(), book.usd->uniqueId(), std::nullopt);
        ASSERT_TRUE(plain && plainAgain);
        EXPECT_EQ(plain->name(), QStringLiteral("Budget"));
        EXPECT_EQ(plainAgain->name(), QStringLiteral("Budget 1"));
        EXPECT_EQ(book.budgets().budgetWithId(plain->uniqueID()), plain);
        // Home, home 1, home 2, Budget and Budget 1 make five: the refused insertions have left
        // nothing behind.
        EXPECT_EQ(book.budgets().orderedBudgets().size(), 5);
        EXPECT_TRUE(budget->includeUncategorizedLineItems());
        EXPECT_EQ(budget->currency(), book.usd);
    });
}

// Exclusion wins over inclusion, and the sources win over the destinations. The card is both
// included and excluded, so checking is the one source left. Of the destinations, rent is excluded
// and checking is dropped as a source, which leaves food.
TEST_F(BudgetEntity, EffectiveDestinationsNeverIncludeSources)
{
    book.perform([&] {
        budget->setIncludedSourceAccountIDs({QStringLiteral("checking"), QStringLiteral("card")});
        budget->setExcludedSourceAccountIDs({QStringLiteral("card")});
        budget->setIncludedDestinationAccountIDs({QStringLiteral("food"), QStringLiteral("rent"), QStringLiteral("checking")});
        budget->setExcludedDestinationAccountIDs({QStringLiteral("rent")});
        EXPECT_EQ(budget->sourceAccountIDs(), QStringList{QStringLiteral("checking")});
        EXPECT_EQ(budget->destinationAccountIDs(), QStringList{QStringLiteral("food")});
        // The month comes before the day: 4 and 6 mean 6 April.
        budget->setFiscalBoundary(ORVCAccountingFiscalBoundary(4, 6));
        ASSERT_TRUE(budget->fiscalBoundary());
        EXPECT_EQ(budget->fiscalBoundary()->month(), 4u);
        EXPECT_EQ(budget->fiscalBoundary()->day(), 6u);
    });
}

TEST_F(BudgetEntity, SettingItemsFromADate)
{
    book.perform([&] {
        const auto first = setMonthly("-100", "2026-01-01");
        EXPECT_EQ(history(food), "01/1:-100 ");
        // The same plan from a later date already applies: no new item.
        EXPECT_EQ(setMonthly("-100", "2026-03-01"), first);
        EXPECT_EQ(history(food), "01/1:-100 ");
        setMonthly("-150", "2026-03-01");
        setMonthly("-200", "2026-06-01");
        setMonthly("-300", "2026-09-01");
        EXPECT_EQ(history(food), "01/1:-100 03/1:-150 06/1:-200 09/1:-300 ");
        // Changing the day an item starts on updates that item.
        setMonthly("-175", "2026-03-01");
        EXPECT_EQ(history(food), "01/1:-100 03/1:-175 06/1:-200 09/1:-300 ");
        // With an until date the items starting inside the range go; the one in force stays.
        setMonthly("-50", "2026-04-01", "2026-10-01");
        EXPECT_EQ(history(food), "01/1:-100 03/1:-175 04/1:-50 ");
        // Irregular amounts.
        orv::Error error;
        // One amount for each of the 12 months, passed in place of the single amount.
        QList<orv::Decimal> months(12, amount("-10"));
        const auto irregular = budget->setBudgetItemWithAccountID(food, std::nullopt, months, ORVCAccountingBudgetIntervalMonth,
                                                                  book.day("2026-05-01"), std::nullopt, &error);
        ASSERT_TRUE(irregular);
        EXPECT_TRUE(irregular->isIrregular());
        // Nothing to set: no change, no item.
        EXPECT_FALSE(budget->setBudgetItemWithAccountID(food, std::nullopt, std::nullopt, 8, book.day("2026-05-01"), std::nullopt, &error));
        EXPECT_FALSE(
            budget->setBudgetItemWithAccountID(QString(), amount("1"), std::nullopt, 8, book.day("2026-05-01"), std::nullopt, &error));
        EXPECT_EQ(history(food), "01/1:-100 03/1:-175 04/1:-50 05/1:irregular -10 ");
    });
}

TEST_F(BudgetEntity, PricesAnAccountPieceByPiece)
{
    book.perform([&] {
        setMonthly("100", "2026-03-01");
        setMonthly("200", "2026-05-01");
        // January and February before the first item are priced with it; then March and April at
        // 100 and May and June at 200.
        EXPECT_EQ(text(budget->budgetedAmountForAccountID(food, book.day("2026-01-01"), book.day("2026-07-01"))), "800");
        // Half-way pieces: 15 April to 15 May is 16/30 of April at 100 and 14/31 of May at 200.
        EXPECT_EQ(text(budget->budgetedAmountForAccountID(food, book.day("2026-04-15"), book.day("2026-05-15"))), "143.66");
        // An account without items has no amount at all, which is kept apart from an amount of
        // zero.
        EXPECT_EQ(text(budget->budgetedAmountForAccountID(QStringLiteral("rent"), book.day("2026-01-01"), book.day("2026-07-01"))), "none");
    });
}

TEST_F(BudgetEntity, MergingCategoriesWritesToTheSurvivingCategory)
{
    book.perform([&] {
        orv::Error error;
        const QString dining = QStringLiteral("dining");
        setMonthly("-100", "2026-01-01");
        // The yearly interval makes the merge convert: -120 a year is -10 a month, the unit of the
        // surviving category's plan.
        ASSERT_TRUE(budget->setBudgetItemWithAccountID(dining, amount("-120"), std::nullopt, ORVCAccountingBudgetIntervalYear,
                                                       book.day("2026-01-01"), std::nullopt, &error));
        ASSERT_TRUE(budget->setBudgetItemWithAccountID(dining, amount("-20"), std::nullopt, ORVCAccountingBudgetIntervalMonth,
                                                       book.day("2026-07-01"), std::nullopt, &error));
        EXPECT_TRUE(budget->mergeBudgetItemsForAccounts({dining, food}, food, &error));
        // 1 January: -100 a month plus -120 a year as months (-10). 1 July: dining's own plan.
        EXPECT_EQ(history(food), "01/1:-110 07/1:-20 ");
        // The merged category's items are left for its deletion to remove.
        EXPECT_EQ(history(dining), "01/1:-120 07/1:-20 ");
    });
}

TEST_F(BudgetEntity, ContextExtensionVetoesUsedCurrenciesAndDropsDeletedCategories)
{
    book.perform([&] {
        setMonthly("-100", "2026-01-01");
        orv::Error error;
        // Home uses this currency, so the veto must refuse and set an error. An id that no budget
        // uses passes.
        EXPECT_FALSE(book.budgets().shouldDeleteCurrencyWithId(book.usd->uniqueId(), &error));
        EXPECT_EQ(error.code(), 1020);
        EXPECT_TRUE(book.budgets().shouldDeleteCurrencyWithId(QStringLiteral("other"), &error));
        // Deleting a category takes its items out of the budget but leaves the budget itself, as
        // the count of 1 shows.
        book.budgets().didDeleteCategoryAccountWithId(food);
        EXPECT_EQ(history(food), "");
        EXPECT_EQ(book.budgets().orderedBudgets().size(), 1);
        EXPECT_EQ(book.budgets().budgetForId(budget->uniqueID()), budget);
        EXPECT_TRUE(book.budgets().deleteBudget(budget, &error));
        EXPECT_TRUE(book.budgets().orderedBudgets().isEmpty());
    });
}

TEST_F(BudgetEntity, BudgetsAndItemsSurviveASave)
{
    // Declared outside the block and filled before the reset, since the budget object must not be
    // relied on once the context has let go of it.
    QString id;
    book.perform([&] {
        // An amount with a fraction and a day inside the month would show up any rounding to whole
        // units or shift to the first of the month.
        setMonthly("-42.5", "2026-02-14");
        id = budget->uniqueID();
        book.save();
        // Without the reset, the lookup could answer the object still in memory, and the test
        // would say nothing about what was saved.
        book.moc()->reset();
        const auto reread = book.budgets().budgetWithId(id);
        ASSERT_TRUE(reread);
        const auto item = reread->budgetItemWithAccount(food, book.day("2026-02-14"), true);
        ASSERT_TRUE(item);
        EXPECT_EQ(text(item->amount()), "-42.5");
        EXPECT_EQ(item->effectiveDate(), book.day("2026-02-14"));
    });
}

} // namespace
