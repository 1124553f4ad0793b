// The advisor's tests against small documents: spending accounts, the days since an account saw
// activity, uncategorized transactions of the last 30 days, the budget tests and their flags.
#include "app/Dashboards/AdvisorTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

namespace advisortest {
namespace {

using Keys = QStringList;

// Each test builds a small document, runs a single condition with run() and reads the priority and
// properties of its result. A priority of -1 means that the condition does not apply, 0 that there
// is nothing to recommend, and a higher number ranks a recommendation further up.
class AdvisorConditionTests : public Book {};

TEST_F(AdvisorConditionTests, WithoutSpendingAccountsOnlyAddingOneApplies)
{
    account(ORVCAccountClassCash, "Cash");
    account(ORVCAccountClassMoneyMarket, "Money Market");
    save();
    // Cash and Money Market are not spending accounts, so the document still counts as having
    // none.
    EXPECT_EQ(run(recommendation(ORVAdvisorCondition::AddSpendingAccounts))->priority, 5);
    for (const ORVAdvisorCondition condition :
         {ORVAdvisorCondition::AddNewTransaction, ORVAdvisorCondition::CategorizeTransactions, ORVAdvisorCondition::ReviewSpending}) {
        const auto result = run(recommendation(condition));
        // A condition that does not apply still answers with a result, here one of priority -1 and
        // no accounts. The check guards the dereferences that follow.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->priority, -1) << int(condition);
        EXPECT_TRUE(result->spendingAccountIDs().isEmpty());
    }

    // A credit card is a spending account: adding it turns AddSpendingAccounts from 5 to 0 and
    // ReviewSpending from -1 to 3.
    const AccountRef card = account(ORVCAccountClassCreditCard, "Card");
    save();
    EXPECT_EQ(run(recommendation(ORVAdvisorCondition::AddSpendingAccounts))->priority, 0);
    const auto review = run(recommendation(ORVAdvisorCondition::ReviewSpending));
    EXPECT_EQ(review->priority, 3);
    EXPECT_EQ(review->spendingAccountIDs(), ids({card}));
    EXPECT_EQ(review->recommendation->identifier, "r");
}

// One row of the table below: the age of the newest transaction and the priority expected for it.
// A negative age is a date ahead of now.
struct ActivityCase {
    std::optional<double> daysOld; // none: no transaction
    qint64 priority;
};

TEST_F(AdvisorConditionTests, TheDaysSinceTheNewestTransactionGiveThePriority)
{
    const AccountRef checking = account(ORVCAccountClassChecking, "Checking");
    account(ORVCAccountClassCash, "Cash");
    // The rows sit on both sides of each limit: up to 7 days gives 0, 8 to 14 gives 2, 15 to 21
    // gives 3, 22 to 30 gives 4, and 31 gives 5. No transaction at all, or one dated tomorrow
    // (-1), also gives 5.
    const QList<ActivityCase> cases = {{std::nullopt, 5}, {31, 5}, {30, 4}, {22, 4}, {21, 3}, {15, 3},
                                       {14, 2},           {8, 2},  {7, 0},  {0, 0},  {-1, 5}};
    const auto tested = recommendation(ORVAdvisorCondition::AddNewTransaction);
    // Stays null through the first row, which therefore tests an account without transactions.
    // That row must remain first, since later rows move the transaction but never remove it.
    std::shared_ptr<ORVCAccountingTransaction> previous;
    for (const ActivityCase& item : cases) {
        if (item.daysOld) {
            // Each case moves the one transaction to its day.
            if (!previous)
                previous = book(ORVCAccountingBaseTypeWithdrawal, now, {{checking, "-10"}, {food, "10"}});
            // The age is subtracted from now: 31 becomes the day 31 days back, and -1 becomes
            // tomorrow.
            perform([&] { EXPECT_TRUE(previous->setDate(now.addingTimeInterval(-*item.daysOld * day))); });
            save();
        }
        const auto result = run(tested);
        // The -999 appears only in a failure message, where it marks the row without a
        // transaction.
        EXPECT_EQ(result->priority, item.priority) << (item.daysOld ? *item.daysOld : -999);
        // Cash has no activity either, but it is not listed because it is not a spending account.
        EXPECT_EQ(result->spendingAccountIDs(), ids({checking}));
    }
}

// A paycheck posted early (dated ahead) is not activity yet: an account used three days ago is up
// to date whatever it holds for next week, and one whose only transactions lie ahead has seen none.
TEST_F(AdvisorConditionTests, TransactionsDatedAheadAreNotActivityYet)
{
    const AccountRef checking = account(ORVCAccountClassChecking, "Checking");
    const auto tested = recommendation(ORVAdvisorCondition::AddNewTransaction);
    book(ORVCAccountingBaseTypeDeposit, now.addingTimeInterval(8 * day), {{checking, "1600"}, {salary, "-1600"}});
    book(ORVCAccountingBaseTypeDeposit, now.addingTimeInterval(15 * day), {{checking, "1600"}, {salary, "-1600"}});
    EXPECT_EQ(run(tested)->priority, 5) << "nothing has happened in the account yet";
    // The two deposits ahead stay in the document, so the 0 below shows that they are passed over
    // in favour of the newest transaction not later than now.
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-3 * day), {{checking, "-42"}, {food, "42"}});
    EXPECT_EQ(run(tested)->priority, 0) << "used three days ago";
    perform([&] {
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
        // A failed assertion inside the lambda leaves only the lambda; the test itself goes on
        // after perform().
        ASSERT_TRUE(account);
        EXPECT_EQ(ORVAdvisorRecommendation::lastActivityDate(*context, *account, now), now.addingTimeInterval(-3 * day));
    });
    lastImported(checking, now.addingTimeInterval(-day));
    EXPECT_EQ(run(tested)->priority, 0) << "a later import counts as before";
}

TEST_F(AdvisorConditionTests, ALaterImportCountsAndTheLeastRecentlyUsedAccountDecides)
{
    const AccountRef checking = account(ORVCAccountClassChecking, "Checking");
    // Taken alone, 40 days without activity would give 5. The import of yesterday is the later of
    // the two dates and brings the priority down to 0.
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-40 * day), {{checking, "-10"}, {food, "10"}});
    lastImported(checking, now.addingTimeInterval(-day));
    const auto tested = recommendation(ORVAdvisorCondition::AddNewTransaction);
    EXPECT_EQ(run(tested)->priority, 0);

    const AccountRef savings = account(ORVCAccountClassSavings, "Savings");
    book(ORVCAccountingBaseTypeDeposit, now.addingTimeInterval(-10 * day), {{savings, "10"}, {salary, "-10"}});
    const auto result = run(tested);
    // Checking was active 1 day ago and Savings 10 days ago. The older one decides, and 10 days
    // falls in the band of 8 to 14, hence 2. Both accounts are reported, not just the one that
    // decided.
    EXPECT_EQ(result->priority, 2);
    EXPECT_EQ(result->spendingAccountIDs(), ids({checking, savings}));
}

TEST_F(AdvisorConditionTests, OnlyRecentUncategorizedTransactionsOfSpendingAccountsAreCounted)
{
    const AccountRef checking = account(ORVCAccountClassChecking, "Checking");
    const AccountRef cash = account(ORVCAccountClassCash, "Cash");
    const auto tested = recommendation(ORVAdvisorCondition::CategorizeTransactions);
    // None of the next four transactions counts. The first is a day too old, the second belongs to
    // a cash account, the third is booked with the final flag set, and the fourth has a category.
    // A null account in a leg stands for the missing category.
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-31 * day), {{checking, "-10"}, {nullptr, "10"}});
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-5 * day), {{cash, "-10"}, {nullptr, "10"}});
    book(ORVCAccountingBaseTypeDeposit, now.addingTimeInterval(-5 * day), {{checking, "10"}, {nullptr, "-10"}}, true);
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-5 * day), {{checking, "-10"}, {food, "10"}});
    const auto none = run(tested);
    EXPECT_EQ(none->priority, -1);
    // With nothing found the count is left out altogether, so a reader of the properties must not
    // expect a 0.
    EXPECT_TRUE(none->properties.isEmpty());

    // Differs from the first transaction above in its age, 10 days instead of 31, and is the one
    // that makes the count 1.
    book(ORVCAccountingBaseTypeWithdrawal, now.addingTimeInterval(-10 * day), {{checking, "-25"}, {nullptr, "25"}});
    const auto found = run(tested);
    EXPECT_EQ(found->priority, 5);
    EXPECT_EQ(found->properties.value(ORVAdvisorResultKeys::uncategorizedTransactionCount).toLongLong(), 1);
    EXPECT_EQ(found->spendingAccountIDs(), ids({checking}));
}

// Fixture for the budget tests that depend on whole months. It pins the clock to the first day of
// a month, so the month before is complete and its figures do not change with the day the tests
// run.
class AdvisorBudgetConditionTests : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        // Today is 1 March: the previous month is February, the three previous months December
        // to February.
        now = local(2024, 3, 1, 10);
        checking = account(ORVCAccountClassChecking, "Checking");
        save();
    }
    // What the budget plans for Food in February (the budget engine spreads a month by its days).
    orv::Decimal februaryPlan(const QString& budgetID)
    {
        // Not-a-number marks a plan that could not be read, either because the report has no node
        // for Food or because the node gives no amount. Zero would look like a real plan, so the
        // caller tests for isNaN() before using the value.
        orv::Decimal plan = orv::Decimal::notANumber();
        perform([&] {
            ORVCAccountingBudgetReport report(budgetContextExtension(*context)->budgetWithId(budgetID));
            // The report is loaded for the same range that is queried below; the end is the first
            // day of the following month.
            report.loadBudgetDataFromDate(local(2024, 2, 1), local(2024, 3, 1));
            const auto node = report.nodeForAccountID(food->uniqueID());
            if (node)
                plan = node->totalExpectedAmountFromStartDate(local(2024, 2, 1), local(2024, 3, 1), usd).value_or(plan);
        });
        return plan;
    }
    void spend(const AccountRef& category, const char* amount, const orv::Date& date)
    {
        // The two legs must cancel out: "50" leaves Checking as "-50" and enters the category as
        // "50". The negated text is a named variable because book() gets a pointer into it.
        const QByteArray negated = QByteArray("-").append(amount);
        book(ORVCAccountingBaseTypeWithdrawal, date, {{checking, negated.constData()}, {category, amount}});
    }
    AccountRef checking;
};

TEST_F(AdvisorBudgetConditionTests, AddingABudgetWeighsSpendingAgainstIncome)
{
    const auto tested = recommendation(ORVAdvisorCondition::AddBudget);
    spend(food, "1000", local(2024, 2, 10, 12));
    book(ORVCAccountingBaseTypeDeposit, local(2024, 2, 12, 12), {{checking, "800"}, {salary, "-800"}});
    // Spending of 1000 against income of 800 gives 3. The second deposit raises income to 1200,
    // more than was spent, and the priority falls to 1.
    EXPECT_EQ(run(tested)->priority, 3);
    book(ORVCAccountingBaseTypeDeposit, local(2024, 2, 13, 12), {{checking, "400"}, {salary, "-400"}});
    EXPECT_EQ(run(tested)->priority, 1);
    // The document is the one that just gave 1, so the -1 comes from the second argument alone.
    EXPECT_EQ(run(tested, true)->priority, -1);

    // Once a budget exists there is none to add, and the weighing of income against spending no
    // longer matters.
    budget("Household", checking, {{food, "100"}});
    EXPECT_EQ(run(tested)->priority, 0);
}

TEST_F(AdvisorConditionTests, AddingABudgetWithoutAccountsDoesNotApply)
{
    // Without accounts there is nothing to weigh, which is reported as -1 and not as the 0 of a
    // document that already has a budget.
    EXPECT_EQ(run(recommendation(ORVAdvisorCondition::AddBudget))->priority, -1);
}

TEST_F(AdvisorBudgetConditionTests, ReviewingTheBudgetFlagsWhatWentOver)
{
    const auto tested = recommendation(ORVAdvisorCondition::ReviewBudget);
    // The data source names no budget yet, so there is nothing to review.
    const auto noBudget = run(tested);
    EXPECT_EQ(noBudget->priority, -1);
    EXPECT_TRUE(noBudget->properties.isEmpty());

    // Food gets a planned amount, while Rent is passed apart, without one. As nothing has been
    // spent, no flag is set.
    dataSource->budgetID = budget("Household", checking, {{food, "100"}}, {rent});
    const auto quiet = run(tested);
    EXPECT_EQ(quiet->priority, 0);
    EXPECT_TRUE(quiet->properties.isEmpty()) << quiet->properties.keys().join(',').toStdString();

    // Exactly twice February's plan is not over twice the plan; a cent more is.
    const orv::Decimal plan = februaryPlan(dataSource->budgetID);
    // Both checks stop the test early: with an unreadable or zero plan, the doubled amount spent
    // below would prove nothing.
    ASSERT_FALSE(plan.isNaN());
    ASSERT_TRUE(plan > orv::Decimal(qint64(0))) << plan.toString().toStdString();
    // Doubled from the engine's own figure and not written as 200, so the comparison sits exactly
    // on the limit. Were the plan 100, spending 200 would not set the flag and 200.01 would.
    const QByteArray twicePlan = plan.multiplying(orv::Decimal(qint64(2))).toString().toLatin1();
    spend(food, twicePlan.constData(), local(2024, 2, 10, 12));
    const auto twice = run(tested);
    EXPECT_EQ(twice->priority, 3);
    EXPECT_FALSE(twice->properties.contains(ORVAdvisorResultKeys::spendingCategories2XOverBudget)) << twicePlan.constData();
    // The total is held to the plan itself and not to its double, so it is already over here and
    // accounts for the priority of 3.
    EXPECT_TRUE(twice->properties.value(ORVAdvisorResultKeys::totalSpendingOverBudget).toBool());

    spend(food, "0.01", local(2024, 2, 11, 12));
    const auto over = run(tested);
    EXPECT_TRUE(over->properties.value(ORVAdvisorResultKeys::spendingCategories2XOverBudget).toBool());
    // A flag is accompanied by its range, stored under the flag's own key with "StartDate" and
    // "EndDate" appended. For February the end is 1 March, the first moment after the month.
    EXPECT_EQ(
        orv::Date::fromQDateTime(over->properties.value(ORVAdvisorResultKeys::spendingCategories2XOverBudget + "StartDate").toDateTime()),
        local(2024, 2, 1));
    EXPECT_EQ(
        orv::Date::fromQDateTime(over->properties.value(ORVAdvisorResultKeys::spendingCategories2XOverBudget + "EndDate").toDateTime()),
        local(2024, 3, 1));
    EXPECT_EQ(run(tested, true)->priority, -1);
    EXPECT_TRUE(run(tested, true)->properties.isEmpty());
}

TEST_F(AdvisorBudgetConditionTests, AnUnbudgetedCategoryOfTheThreePreviousMonthsIsOverBudget)
{
    dataSource->budgetID = budget("Household", checking, {{food, "100"}}, {rent});
    // Dated in January, so it lies outside the previous month and can only be found by the check
    // over the three months before March.
    spend(rent, "50", local(2024, 1, 10, 12));
    const auto result = run(recommendation(ORVAdvisorCondition::ReviewBudget));
    EXPECT_EQ(result->priority, 3);
    const QString flag = ORVAdvisorResultKeys::spendingCategoriesOverBudget;
    EXPECT_TRUE(result->properties.value(flag).toBool());
    EXPECT_EQ(orv::Date::fromQDateTime(result->properties.value(flag + "StartDate").toDateTime()), local(2023, 12, 1));
    EXPECT_EQ(orv::Date::fromQDateTime(result->properties.value(flag + "EndDate").toDateTime()), local(2024, 3, 1));
    // The check for twice the plan starts on 1 February in this setting, so January's rent does
    // not reach it.
    EXPECT_FALSE(result->properties.contains(ORVAdvisorResultKeys::spendingCategories2XOverBudget));
    EXPECT_FALSE(result->properties.contains(ORVAdvisorResultKeys::totalIncomeUnderBudget));
}

// A budget made today for this month (items from 1 December) plans nothing before December: last
// month's income is not under it and November's spending not unbudgeted, though the budget engine
// prices the time before a first item at its amount. December's own figures still count.
TEST_F(AdvisorConditionTests, TheBudgetReviewLooksOnlyAtTheTimeTheBudgetPlans)
{
    // On the last day of December the previous months are September to November, all before the
    // budget's first item, while December itself is nearly complete.
    now = local(2026, 12, 31, 10);
    const AccountRef checking = account(ORVCAccountClassChecking, "Checking");
    const AccountRef clothing = account(ORVCAccountClassExpenseCategory, "Clothing");
    save();
    perform([&] {
        orv::Error error;
        const auto made =
            ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("December"), false, usd, std::nullopt, QString(), moc(), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        made->setIncludedSourceAccountIDs({checking->uniqueID()});
        // Clothing is included in the budget but gets no item below, which makes it an unbudgeted
        // category.
        made->setIncludedDestinationAccountIDs({food->uniqueID(), salary->uniqueID(), clothing->uniqueID()});
        // Budget amounts carry the opposite sign to the transaction legs: Food is planned at -400
        // but booked at 182.09, and Salary is planned at 6400 but booked at -1600.
        for (const auto& [category, amount] : QList<std::pair<AccountRef, const char*>>{{food, "-400"}, {salary, "6400"}}) {
            const auto item = made->insertNewBudgetItemForAccount(category->uniqueID(), local(2026, 12, 1), QString(), &error);
            ASSERT_TRUE(item) << error.debugDescription().toStdString();
            item->setAmountAndInterval(orv::Decimal::fromString(QString::fromLatin1(amount)), ORVCAccountingBudgetIntervalMonth);
        }
        // Kept as an identifier, because the budget object is used only inside perform() while the
        // data source is asked later, during run().
        dataSource->budgetID = made->uniqueID();
    });
    save();
    // December's income of 1600 is far below the planned 6400 and still sets no flag. Food at
    // 182.09 is within its 400.
    book(ORVCAccountingBaseTypeDeposit, local(2026, 12, 25, 12), {{checking, "1600"}, {salary, "-1600"}});
    book(ORVCAccountingBaseTypeWithdrawal, local(2026, 12, 20, 12), {{checking, "-182.09"}, {food, "182.09"}});
    const auto tested = recommendation(ORVAdvisorCondition::ReviewBudget);
    const auto quiet = run(tested);
    EXPECT_EQ(quiet->priority, 0) << quiet->properties.keys().join(',').toStdString();
    EXPECT_TRUE(quiet->properties.isEmpty());

    // Clothing, without a budget, spent in December; Food went over twice its plan.
    book(ORVCAccountingBaseTypeWithdrawal, local(2026, 12, 21, 12), {{checking, "-241.39"}, {clothing, "241.39"}});
    // Together with the earlier purchase Food reaches 182.09 + 650 = 832.09, above twice the plan,
    // 800. The 650 alone would not be enough.
    book(ORVCAccountingBaseTypeWithdrawal, local(2026, 12, 22, 12), {{checking, "-650"}, {food, "650"}});
    const auto over = run(tested);
    EXPECT_EQ(over->priority, 3);
    const QString flag = ORVAdvisorResultKeys::spendingCategories2XOverBudget;
    EXPECT_TRUE(over->properties.value(flag).toBool()) << over->properties.keys().join(',').toStdString();
    // In the March tests this range began with the previous month. Here that would be 1 November,
    // but the start is held to the budget's first item.
    EXPECT_EQ(orv::Date::fromQDateTime(over->properties.value(flag + "StartDate").toDateTime()), local(2026, 12, 1))
        << "the range starts where the budget does";
    EXPECT_FALSE(over->properties.contains(ORVAdvisorResultKeys::totalIncomeUnderBudget));
    EXPECT_FALSE(over->properties.contains(ORVAdvisorResultKeys::spendingCategoriesOverBudget)) << "December is not a previous month";
}

TEST_F(AdvisorConditionTests, ReviewingExpensesNeverApplies)
{
    const auto result = run(recommendation(ORVAdvisorCondition::ReviewExpenses));
    // The answer is 0 and not -1. A track can still show this recommendation by making it its
    // default, since a default is listed at 0 too.
    EXPECT_EQ(result->priority, 0);
    EXPECT_TRUE(result->properties.isEmpty());
    // None stands for no test at all, so there is no result object, unlike a condition that does
    // not apply.
    EXPECT_FALSE(run(recommendation(ORVAdvisorCondition::None)));
}

} // namespace
} // namespace advisortest
