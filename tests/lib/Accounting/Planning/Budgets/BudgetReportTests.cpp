// The budget report over a small document: account nodes nested under their ancestor categories,
// actual and budgeted amounts per node and deep, sub-ranges of a loaded range, and the report's
// income and expense totals — one table of the report's numbers. Loading from the stored values
// answers what loading the line items as objects answers.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"
#include "platform/store/ManagedObjectContext.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// Every test starts from the same small book, built in SetUp. GoogleTest makes a new fixture
// object for each test, so plans or spending that a test adds cannot reach the others. Tests add
// data with plan and spend and then read it through a report. Signs turn over on the way: a
// category's plan or spending is entered negative for an expense and positive for income, while
// the report answers expenses positive and income negative, so -120 spent on food reads as 120.
class BudgetReportTest : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingAccountBaseRef checking, savings;
    std::shared_ptr<ORVCAccountingAccountBase> food, produce, salary, rent;

    void SetUp() override
    {
        // The ASSERT macros return from the enclosing function only, which here is the lambda. A
        // failed assertion in SetUp therefore skips the rest of the setup, and GoogleTest then
        // does not run the test body, so no test works with a null category or budget.
        book.perform([&] {
            orv::Error error;
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.context->insertNewCategoryWithName(QStringLiteral("Food"), true, nullptr, false, QString(), &error);
            // Produce is made under food, which is what the deep amounts and the nesting checks
            // rely on.
            produce = book.context->insertNewCategoryWithName(QStringLiteral("Produce"), true, food, false, QString(), &error);
            salary = book.context->insertNewCategoryWithName(QStringLiteral("Salary"), false, nullptr, false, QString(), &error);
            rent = book.context->insertNewCategoryWithName(QStringLiteral("Rent"), true, nullptr, false, QString(), &error);
            ASSERT_TRUE(food && produce && salary && rent) << error.debugDescription().toStdString();
            budget = book.budget("Home");
            budget->setIncludedSourceAccountIDs({checking->uniqueId()});
            // Rent is left out on purpose although it gets both a plan and a payment below. If the
            // report picked up accounts outside this list, its 1000 would show in the January
            // expense totals.
            budget->setIncludedDestinationAccountIDs({food->uniqueId(), produce->uniqueId(), salary->uniqueId()});
            plan(food, "-300", "2026-01-01");
            // A later plan takes over from its start date and the earlier one holds until then.
            // Food is thus 300 for January, 300 for February and 400 for March, 1000 for the
            // quarter.
            plan(food, "-400", "2026-03-01");
            plan(produce, "-50", "2026-01-01");
            plan(salary, "4000", "2026-01-01");
            plan(rent, "-1000", "2026-01-01");
            spend(checking, food, "2026-01-05", "-120");
            // Falls on the first day of February, so it tests that a payment on the boundary day
            // counts for the range starting there and not for the one ending there.
            spend(checking, food, "2026-02-01", "-80");
            spend(checking, produce, "2026-01-20", "-30");
            spend(checking, salary, "2026-01-31", "4100");
            spend(checking, rent, "2026-01-02", "-1000");
            // Not from a source account: left out.
            spend(savings, food, "2026-01-10", "-999");
        });
    }

    // Sets a monthly amount for the account from the given day on. Calling it again with the same
    // start day replaces the amount for that day, and a zero amount makes the budgeted value read
    // as none; the reload test uses both.
    void plan(const std::shared_ptr<ORVCAccountingAccountBase>& account, const char* monthly, const char* from)
    {
        orv::Error error;
        EXPECT_TRUE(budget->setBudgetItemWithAccountID(account->uniqueId(), amount(monthly), std::nullopt,
                                                       ORVCAccountingBudgetIntervalMonth, book.day(from), std::nullopt, &error));
    }

    // The category line item of the new transaction (null when the transaction is not made).
    std::shared_ptr<ORVCAccountingLineItem> spend(const ORVCAccountingAccountBaseRef& from,
                                                  const std::shared_ptr<ORVCAccountingAccountBase>& category, const char* iso,
                                                  const char* value)
    {
        // The sign of the amount picks the type: "-120" makes a withdrawal and "4100" a deposit.
        // Zero would count as a deposit.
        const auto type = transactionTypeForBaseType(
            *book.context, amount(value).isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit);
        // The twelve hours put the payment at noon of its day, well inside any range whose bounds
        // are day starts.
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, from, book.day(iso).addingTimeInterval(12 * 3600),
                                                                                  amount(value), book.moc());
        EXPECT_TRUE(lineItem) << iso;
        if (!lineItem)
            return nullptr;
        std::shared_ptr<ORVCAccountingLineItem> categoryLineItem;
        // The insert returns the line item on the source account's side, so every other line item
        // of the transaction is the category side. A null category is passed on as it is, which
        // gives a line item without an account.
        for (const auto& other : lineItem->transaction()->lineItems())
            if (other != lineItem) {
                other->setAccount(category);
                categoryLineItem = other;
            }
        return categoryLineItem;
    }
};

TEST_F(BudgetReportTest, AccountNodesNestAndAnswerActualAndBudgetedAmounts)
{
    book.perform([&] {
        ORVCAccountingBudgetReport report(budget);
        // Three accounts and, as the budget includes uncategorized line items, both sides of those.
        ASSERT_EQ(report.deepDestinationAccountReports().size(), 5);
        // One fewer than the deep list, because produce sits under food and is not a top-level
        // node: food, salary and the two uncategorized nodes.
        ASSERT_EQ(report.destinationAccountReports().size(), 4);
        ASSERT_TRUE(report.uncategorizedNode(false) && report.uncategorizedNode(true));
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        const auto produceNode = report.nodeForAccountID(produce->uniqueId());
        const auto salaryNode = report.nodeForAccountID(salary->uniqueId());
        ASSERT_TRUE(foodNode && produceNode && salaryNode);
        EXPECT_EQ(produceNode->parentReportDestinationAccount(), foodNode.get());
        EXPECT_TRUE(foodNode->isAncestorOfAccountWithID(produce->uniqueId()));
        EXPECT_FALSE(report.nodeForAccountID(rent->uniqueId())) << "rent is not a destination of this budget";

        // The whole year is loaded once, and the table then asks for single months and a quarter
        // inside it.
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01"),
                        apr = book.day("2026-04-01");
        // All values are computed while the table is built, before any row is compared. Plain food
        // amounts leave produce out and the deep ones add it: 120 + 30 = 150 actual and 300 + 50 =
        // 350 budgeted for January. The report's totals use the plain amounts of the top-level
        // nodes, hence 120 and not 150.
        const struct {
            const char* what;
            std::optional<orv::Decimal> value;
            const char* expected;
        } table[] = {
            {"food actual Jan", foodNode->totalActualAmountFromStartDate(jan, feb, book.usd), "120"},
            {"food actual Feb (a payment at the range start)", foodNode->totalActualAmountFromStartDate(feb, mar, book.usd), "80"},
            {"food deep actual Jan", foodNode->deepTotalActualAmountFromStartDate(jan, feb, book.usd), "150"},
            {"food budgeted Jan", foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "300"},
            {"food budgeted Jan-Apr", foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, apr, book.usd), "1000"},
            {"food deep budgeted Jan", foodNode->deepTotalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "350"},
            {"salary actual Jan", salaryNode->totalActualAmountFromStartDate(jan, feb, book.usd), "-4100"},
            {"salary budgeted Jan", salaryNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "-4000"},
            {"produce actual Feb", produceNode->totalActualAmountFromStartDate(feb, mar, book.usd), "none"},
            {"report actual expenses Jan", report.totalActualExpensesFromStartDate(jan, feb, book.usd), "120"},
            {"report actual income Jan", report.totalActualIncomeFromStartDate(jan, feb, book.usd), "-4100"},
            {"report budgeted expenses Q1", report.totalExpectedUnscheduledExpensesFromStartDate(jan, apr, book.usd), "1000"},
            {"report budgeted income Q1", report.totalExpectedUnscheduledIncomeFromStartDate(jan, apr, book.usd), "-12000"},
        };
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // label tells which one failed.
        for (const auto& row : table)
            EXPECT_EQ(text(row.value), row.expected) << row.what;
        // Outside the loaded range the node fetches afresh and agrees.
        EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(book.day("2025-12-01"), feb, book.usd)), "120");
        EXPECT_TRUE(foodNode->shouldReportAsExpenseFromStartDate(jan, feb, book.usd));
        EXPECT_FALSE(salaryNode->shouldReportAsExpenseFromStartDate(jan, feb, book.usd));
    });
}

TEST_F(BudgetReportTest, LoadedBudgetItemsStayUntilTheNextLoad)
{
    book.perform([&] {
        ORVCAccountingBudgetReport report(budget);
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        // The same node is kept across the later loads, so a reload has to refresh the nodes
        // already handed out.
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01");
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "600");
        // A new version after loading is not seen until the next load.
        plan(food, "-10", "2026-02-01");
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "600");
        // Now the February plan counts: 300 for January and 10 for February make 310.
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "310");
        // Same start day as food's first plan, so January has a zero plan in place of the 300.
        plan(food, "0", "2026-01-01");
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd)), "none") << "zero reads as none";
        // One day of a 31-day month, far outside the loaded year. The March plan still applies
        // because no later one follows it: 400 / 31 is about 12.90.
        EXPECT_EQ(text(report.totalExpectedUnscheduledExpensesFromStartDate(book.day("2030-01-01"), book.day("2030-01-02"), book.usd)),
                  "12.9")
            << "food at its March plan (1/31 of 400); the nested produce node is left out";
    });
}

// What a loading read holds for one group, as text: each line item's id, date, amount and currency.
std::vector<std::string> loadedGroupText(const ORVCAccountingBudgetReportDestinationAccount::LineItemGroup& group)
{
    std::vector<std::string> rows;
    // The group keeps parallel lists, one entry per line item in each. These are EXPECT checks
    // because ASSERT cannot be used in a function that returns a value; the loop below therefore
    // tests every length itself and stops at the shortest instead of reading past an end.
    EXPECT_EQ(group.dates.size(), group.size());
    EXPECT_EQ(group.amounts.size(), group.size());
    EXPECT_EQ(group.currencies.size(), group.size());
    for (qsizetype i = 0; i < group.size() && i < group.dates.size() && i < group.amounts.size() && i < group.currencies.size(); ++i)
        rows.push_back(group.ids[i].uriRepresentation().toString().toStdString() + " " + std::to_string(group.dates[i]) + " "
                       + group.amounts[i].toString().toStdString() + " "
                       + (group.currencies[i] ? group.currencies[i]->uniqueId().toStdString() : std::string("none")));
    // The rows keep the group's order, so two groups compare equal only if they list the same line
    // items in the same order.
    return rows;
}

TEST_F(BudgetReportTest, StoredValuesLoadWhatTheLineItemsAsObjectsLoad)
{
    book.perform([&] {
        orv::Error error;
        // Beside the fixture's: a source in another currency, line items without an account on
        // both sides, one with a security line item, and an adjustment (left out).
        const auto euro = book.currency("EUR", "Euro", "€");
        const auto cash = book.accountIn(ORVCAccountClassChecking, "Cash", euro);
        ASSERT_TRUE(euro && cash);
        // Cash is a source only in the lists passed explicitly below; the budget itself includes
        // checking alone.
        spend(cash, food, "2026-01-07", "-42.5");
        spend(checking, nullptr, "2026-01-08", "-17");
        spend(checking, nullptr, "2026-01-09", "23");
        const auto withSecurity = spend(checking, food, "2026-01-05", "-12");
        const auto security =
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("SecurityLineItem"), book.moc(), &error);
        ASSERT_TRUE(withSecurity && security) << error.debugDescription().toStdString();
        // The line item with a security attached must still load like the others; its -12 is one
        // of food's four.
        ASSERT_TRUE(withSecurity->setObjectForKey(security, QStringLiteral("pSecurityLineItem"), &error));
        const auto adjusted = spend(checking, food, "2026-01-06", "-500");
        ASSERT_TRUE(adjusted && adjusted->transaction()->setAdjustment(true, &error)) << error.debugDescription().toStdString();

        // These lists go straight to the loading functions and to the reports built below, in
        // place of the accounts chosen in the budget.
        const QList<std::shared_ptr<ORVCAccountingAccountBase>> sources{checking, cash};
        const QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts{food, produce, salary};
        const orv::Date from = book.day("2026-01-01"), to = book.day("2027-01-01");
        auto& moc = *book.moc();
        EXPECT_FALSE(orvcReadBudgetReportStoredLineItems(moc, from, to, sources, accounts, true))
            << "unsaved changes are seen by objects only";
        // Taken before the save, while the stored read above gives no answer, so this load has to
        // come from the objects. It is kept to be compared with the results after the save.
        const auto unsaved = orvcLoadBudgetReportLineItems(moc, from, to, sources, accounts, true);
        // The stored read answers only once nothing is pending in the context, so the save must
        // come before it.
        book.save();

        const auto objects = orvcLoadBudgetReportLineItemObjects(moc, from, to, sources, accounts, true);
        const auto stored = orvcReadBudgetReportStoredLineItems(moc, from, to, sources, accounts, true);
        // The stored result has two layers, and both must hold something before the double
        // dereference below.
        ASSERT_TRUE(unsaved && objects && stored && *stored);
        const auto& values = **stored;
        ASSERT_EQ(objects->byAccount.size(), 3);
        ASSERT_EQ(values.byAccount.size(), 3);
        for (const auto& account : accounts) {
            const auto& read = values.byAccount.value(account.get());
            EXPECT_EQ(loadedGroupText(read), loadedGroupText(objects->byAccount.value(account.get()))) << account->name().toStdString();
            // The ids in this group were collected before the save, so they must also read the
            // same as the stored ones afterwards.
            EXPECT_EQ(loadedGroupText(read), loadedGroupText(unsaved->byAccount.value(account.get()))) << account->name().toStdString();
            EXPECT_TRUE(read.lineItems.isEmpty()) << "no line item is made for the stored values";
        }
        // The four are -120 and -12 on January 5, -42.5 on January 7 and -80 on February 1. The
        // -999 from savings is missing too, since savings is not among the sources.
        EXPECT_EQ(values.byAccount.value(food.get()).size(), 4) << "three in dollars, one in euros; the adjustment is left out";
        EXPECT_EQ(values.withoutAccount.size(), 2);
        EXPECT_EQ(loadedGroupText(values.withoutAccount), loadedGroupText(objects->withoutAccount));

        // The report loaded from the stored values makes a node's line items when asked: a few
        // of them by their ids, most of them from the range read as objects.
        const auto& ids = values.byAccount.value(food.get()).ids;
        ASSERT_EQ(ids.size(), 4);
        // first and count describe the expected slice of ids, which runs in date order. The first
        // range ends at the start of January 6 and so holds the two payments of January 5, entries
        // 0 and 1; January 7 alone is entry 2.
        const struct {
            const char* what;
            orv::Date start;
            orv::Date end;
            qsizetype first;
            qsizetype count;
        } ranges[] = {
            {"the first days of January, made by id", from, book.day("2026-01-06"), 0, 2},
            {"a day on its own, made by id", book.day("2026-01-07"), book.day("2026-01-08"), 2, 1},
            {"the whole range, read as objects", from, to, 0, 4},
        };
        for (const auto& range : ranges) {
            // A new report for each range, so that line items a node made for one range cannot
            // serve the next.
            ORVCAccountingBudgetReport report(book.context, budget, sources, accounts, {}, true, true);
            report.loadBudgetDataFromDate(from, to);
            const auto foodNode = report.nodeForAccountID(food->uniqueId());
            ASSERT_TRUE(foodNode) << range.what;
            const auto lineItems = foodNode->lineItemsFromStartDate(range.start, range.end);
            ASSERT_EQ(lineItems.size(), range.count) << range.what;
            for (qsizetype i = 0; i < lineItems.size(); ++i) {
                // Shifting by first lines the node's results up with the full list, so both the
                // identity and the order of the line items are checked.
                EXPECT_EQ(lineItems[i]->objectID(), ids[range.first + i]) << range.what << " " << i;
                EXPECT_EQ(lineItems[i]->accountAmount().toString(), values.byAccount.value(food.get()).amounts[range.first + i].toString())
                    << range.what << " " << i;
            }
        }
        ORVCAccountingBudgetReport report(book.context, budget, sources, accounts, {}, true, true);
        report.loadBudgetDataFromDate(from, to);
        // The two payments without an account land on separate nodes by sign: -17 on the expense
        // side reads as 17, and the deposit of 23 on the income side reads as -23.
        EXPECT_EQ(text(report.uncategorizedNode(true)->totalActualAmountFromStartDate(from, to, book.usd)), "17");
        EXPECT_EQ(text(report.uncategorizedNode(false)->totalActualAmountFromStartDate(from, to, book.usd)), "-23");
    });
}

} // namespace
