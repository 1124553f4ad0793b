// The budget report over a small document: account nodes nested under their ancestor categories,
// actual and budgeted amounts per node and deep, sub-ranges of a loaded range, and the report's
// income and expense totals — one table of the report's numbers.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

class BudgetReportTest : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingAccountBaseRef checking, savings;
    std::shared_ptr<ORVCAccountingAccountBase> food, produce, salary, rent;

    void SetUp() override
    {
        book.perform([&] {
            orv::Error error;
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.context->insertNewCategoryWithName(QStringLiteral("Food"), true, nullptr, false, QString(), &error);
            produce = book.context->insertNewCategoryWithName(QStringLiteral("Produce"), true, food, false, QString(), &error);
            salary = book.context->insertNewCategoryWithName(QStringLiteral("Salary"), false, nullptr, false, QString(), &error);
            rent = book.context->insertNewCategoryWithName(QStringLiteral("Rent"), true, nullptr, false, QString(), &error);
            ASSERT_TRUE(food && produce && salary && rent) << error.debugDescription().toStdString();
            budget = book.budget("Home");
            budget->setIncludedSourceAccountIDs({checking->uniqueId()});
            budget->setIncludedDestinationAccountIDs({food->uniqueId(), produce->uniqueId(), salary->uniqueId()});
            plan(food, "-300", "2026-01-01");
            plan(food, "-400", "2026-03-01");
            plan(produce, "-50", "2026-01-01");
            plan(salary, "4000", "2026-01-01");
            plan(rent, "-1000", "2026-01-01");
            spend(checking, food, "2026-01-05", "-120");
            spend(checking, food, "2026-02-01", "-80");
            spend(checking, produce, "2026-01-20", "-30");
            spend(checking, salary, "2026-01-31", "4100");
            spend(checking, rent, "2026-01-02", "-1000");
            // Not from a source account: left out.
            spend(savings, food, "2026-01-10", "-999");
        });
    }

    void plan(const std::shared_ptr<ORVCAccountingAccountBase>& account, const char* monthly, const char* from)
    {
        orv::Error error;
        EXPECT_TRUE(budget->setBudgetItemWithAccountID(account->uniqueId(), amount(monthly), std::nullopt,
                                                       ORVCAccountingBudgetIntervalMonth, book.day(from), std::nullopt, &error));
    }

    void spend(const ORVCAccountingAccountBaseRef& from, const std::shared_ptr<ORVCAccountingAccountBase>& category, const char* iso,
               const char* value)
    {
        const auto type = transactionTypeForBaseType(
            *book.context, amount(value).isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit);
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, from, book.day(iso).addingTimeInterval(12 * 3600),
                                                                                  amount(value), book.moc());
        ASSERT_TRUE(lineItem) << iso;
        for (const auto& other : lineItem->transaction()->lineItems())
            if (other != lineItem)
                other->setAccount(category);
    }
};

TEST_F(BudgetReportTest, AccountNodesNestAndAnswerActualAndBudgetedAmounts)
{
    book.perform([&] {
        ORVCAccountingBudgetReport report(budget);
        // Three accounts and, as the budget includes uncategorized line items, both sides of those.
        ASSERT_EQ(report.deepDestinationAccountReports().size(), 5);
        ASSERT_EQ(report.destinationAccountReports().size(), 4);
        ASSERT_TRUE(report.uncategorizedNode(false) && report.uncategorizedNode(true));
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        const auto produceNode = report.nodeForAccountID(produce->uniqueId());
        const auto salaryNode = report.nodeForAccountID(salary->uniqueId());
        ASSERT_TRUE(foodNode && produceNode && salaryNode);
        EXPECT_EQ(produceNode->parentReportDestinationAccount(), foodNode.get());
        EXPECT_TRUE(foodNode->isAncestorOfAccountWithID(produce->uniqueId()));
        EXPECT_FALSE(report.nodeForAccountID(rent->uniqueId())) << "rent is not a destination of this budget";

        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01"),
                        apr = book.day("2026-04-01");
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
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01");
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "600");
        // A new version after loading is not seen until the next load.
        plan(food, "-10", "2026-02-01");
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "600");
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, mar, book.usd)), "310");
        plan(food, "0", "2026-01-01");
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd)), "none") << "zero reads as none";
        EXPECT_EQ(text(report.totalExpectedUnscheduledExpensesFromStartDate(book.day("2030-01-01"), book.day("2030-01-02"), book.usd)),
                  "12.9")
            << "food at its March plan (1/31 of 400); the nested produce node is left out";
    });
}

} // namespace
