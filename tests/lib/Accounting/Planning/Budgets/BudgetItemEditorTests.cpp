// The budget-item editor: display signs for expense categories, the until date, unchanged commits,
// irregular edits, moving a plan to another category, and failures that must not zero anything.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// Each test starts with a monthly plan of -250 on Groceries from 2026-01-01, while Dining and
// Salary have no items yet. Expense plans are stored negative; the editor turns the sign for
// display, so the tests compare editor values with positive amounts and stored values with
// negative ones.
class BudgetItemEditorTest : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    std::shared_ptr<ORVCAccountingAccountBase> groceries, dining, salary;

    // An ASSERT inside the lambda leaves only the lambda, but the fatal failure it records in
    // SetUp makes GoogleTest skip the test body, so no test runs with null accounts.
    void SetUp() override
    {
        book.perform([&] {
            budget = book.budget("Home");
            orv::Error error;
            groceries = book.context->insertNewCategoryWithName(QStringLiteral("Groceries"), true, nullptr, false, QString(), &error);
            dining = book.context->insertNewCategoryWithName(QStringLiteral("Dining"), true, nullptr, false, QString(), &error);
            salary = book.context->insertNewCategoryWithName(QStringLiteral("Salary"), false, nullptr, false, QString(), &error);
            ASSERT_TRUE(groceries && dining && salary) << error.debugDescription().toStdString();
            ASSERT_TRUE(budget->setBudgetItemWithAccountID(groceries->uniqueId(), amount("-250"), std::nullopt,
                                                           ORVCAccountingBudgetIntervalMonth, book.day("2026-01-01"), std::nullopt,
                                                           &error));
        });
    }

    // Returns the amount as the budget keeps it, sign included, of the version in force on the
    // day. The final false lets a version that started earlier answer, so 2026-03-15 finds one
    // from 2026-03-01. "none" means no item was found, which is different from a stored zero.
    std::string stored(const std::shared_ptr<ORVCAccountingAccountBase>& account, const char* iso) const
    {
        const auto item = budget->budgetItemWithAccount(account->uniqueId(), book.day(iso), false);
        return item ? text(item->amount()) : "none";
    }
};

TEST_F(BudgetItemEditorTest, ShowsExpenseAmountsPositiveAndWritesThemBackNegative)
{
    book.perform([&] {
        ORVCAccountingBudgetItemEditor editor;
        // The edit starts in March although the version in force dates from January, so the editor
        // has to load its 250 and its interval from that earlier version.
        editor.beginEditingItemForAccountBase(groceries, book.day("2026-03-01"), budget);
        EXPECT_EQ(editor.accountingContext(), book.context);
        EXPECT_TRUE(editor.expense());
        EXPECT_EQ(text(editor.amount()), "250");
        EXPECT_EQ(editor.repeatInterval(), ORVCAccountingBudgetIntervalMonth);
        EXPECT_FALSE(editor.isIrregular());
        // One monthly interval after the edited start: 1 March gives 1 April.
        EXPECT_EQ(editor.effectiveUntilDate(), std::optional(book.day("2026-04-01")));
        orv::Error error;
        // Unchanged: nothing written, no new version.
        EXPECT_TRUE(editor.commitEditing(&error));
        // Still one version. A commit that wrote the unchanged -250 again at 1 March would make it
        // two.
        EXPECT_EQ(budget->budgetItemsWithAccountID(groceries->uniqueId(), std::nullopt, std::nullopt).size(), 1);
        editor.setAmount(amount("300"));
        EXPECT_TRUE(editor.commitEditing(&error)) << error.debugDescription().toStdString();
        // The entered 300 is negated on the way to storage. 15 March lies inside the new version,
        // while 15 February comes before its start and still gets January's -250.
        EXPECT_EQ(stored(groceries, "2026-03-15"), "-300");
        // The version runs until the until date: April falls back on the earlier plan.
        EXPECT_EQ(stored(groceries, "2026-02-15"), "-250");

        // The same editor is used again, so beginning a new edit must replace the account, sign
        // and amount left over from Groceries.
        editor.beginEditingItemForAccountBase(salary, book.day("2026-03-01"), budget);
        EXPECT_FALSE(editor.expense());
        // Salary has no item, so the editor offers 0 instead of failing. It is not an expense
        // category, and 4000 is therefore stored without a change of sign.
        EXPECT_EQ(text(editor.amount()), "0");
        editor.setAmount(amount("4000"));
        EXPECT_TRUE(editor.commitEditing(&error));
        EXPECT_EQ(stored(salary, "2026-03-01"), "4000");
    });
}

TEST_F(BudgetItemEditorTest, IrregularEditsCommitTwelveAmounts)
{
    book.perform([&] {
        ORVCAccountingBudgetItemEditor editor;
        editor.beginEditingItemForAccountBase(dining, book.day("2026-01-01"), budget);
        // The switch to irregular comes before the amount, and the single 40 then fills all twelve
        // months, each stored as -40.
        editor.setIrregular(true);
        editor.setAmount(amount("40"));
        orv::Error error;
        EXPECT_TRUE(editor.commitEditing(&error)) << error.debugDescription().toStdString();
        // With true the lookup accepts only an item starting on this very day, so the commit must
        // have created one at 2026-01-01. The ASSERT after it protects the dereference of the
        // amounts below.
        const auto item = budget->budgetItemWithAccount(dining->uniqueId(), book.day("2026-01-01"), true);
        ASSERT_TRUE(item && item->irregularAmounts());
        EXPECT_TRUE(item->isIrregular());
        EXPECT_EQ(*item->irregularAmounts(), QList<orv::Decimal>(12, amount("-40")));
        // Reading it back shows the display sign.
        editor.beginEditingItemForAccountBase(dining, book.day("2026-01-01"), budget);
        EXPECT_TRUE(editor.isIrregular());
        EXPECT_EQ(editor.irregularAmounts(), QList<orv::Decimal>(12, amount("40")));
    });
}

TEST_F(BudgetItemEditorTest, MovingThePlanZeroesTheInitialAccountOnlyWhenTheWriteSucceeds)
{
    book.perform([&] {
        ORVCAccountingBudgetItemEditor editor;
        editor.beginEditingItemForAccountBase(groceries, book.day("2026-03-01"), budget);
        // Only the account changes, yet the commit must not count as unchanged: the loaded 250
        // goes to Dining as -250, and Groceries gets a version of zero from the same day.
        editor.setAccountBase(dining);
        orv::Error error;
        EXPECT_TRUE(editor.commitEditing(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(stored(dining, "2026-03-01"), "-250");
        EXPECT_EQ(stored(groceries, "2026-03-01"), "0");
        // The zero version stays in force after the period (a version does not restore the one
        // before it); before the period the old plan holds.
        EXPECT_EQ(stored(groceries, "2026-02-15"), "-250");

        // A write that fails (the new account has lost its id) leaves the initial account's plan.
        EXPECT_TRUE(budget->setBudgetItemWithAccountID(groceries->uniqueId(), amount("-250"), std::nullopt,
                                                       ORVCAccountingBudgetIntervalMonth, book.day("2026-06-01"), std::nullopt, &error));
        // The edit begins while Groceries has its fresh June plan, which makes Groceries the
        // initial account that a successful move would set to zero.
        editor.beginEditingItemForAccountBase(groceries, book.day("2026-06-01"), budget);
        const auto broken = book.context->insertNewCategoryWithName(QStringLiteral("Broken"), true, nullptr, false, QString(), &error);
        ASSERT_TRUE(broken);
        // Clearing the id directly through its key leaves a category object that exists but cannot
        // be the target of a budget item, which forces the write to fail.
        ASSERT_TRUE(broken->setValueForKey(QVariant(), QStringLiteral("pUniqueID"), &error));
        editor.setAccountBase(broken);
        editor.setAmount(amount("99"));
        EXPECT_FALSE(editor.commitEditing(&error));
        // If the initial account were zeroed before the write to the new one had succeeded, this
        // would read "0" and the plan would be lost.
        EXPECT_EQ(stored(groceries, "2026-06-01"), "-250");

        // With no account there is nothing to write to, so the commit fails with its own code. The
        // sign mode must survive the loss of the account, or a shown amount would flip its sign.
        editor.setAccountBase(nullptr);
        EXPECT_FALSE(editor.commitEditing(&error));
        EXPECT_EQ(error.code(), 1024);
        EXPECT_TRUE(editor.expense()) << "without an account the stored sign mode counts";
    });
}

} // namespace
