// Archiving old envelope history: everything before 1 January two years back folds into one
// archive line item per envelope on that day, and every envelope's balance stays what it was.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

class CashFlowArchive : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingCashFlowBudgetRef cashFlow;
    ORVCAccountingCashFlowEnvelopeRef foodEnvelope, goalEnvelope;
    ORVCAccountingAccountBaseRef checking;
    std::shared_ptr<ORVCAccountingAccountBase> food;

    void SetUp() override
    {
        book.perform([&] {
            orv::Error error;
            checking = book.account(ORVCAccountClassChecking, "Checking");
            food = book.context->insertNewCategoryWithName(QStringLiteral("Food"), true, nullptr, false, QString(), &error);
            ASSERT_TRUE(food) << error.debugDescription().toStdString();
            budget = book.budget("Home");
            budget->setIncludedSourceAccountIDs({checking->uniqueId()});
            budget->setIncludedDestinationAccountIDs({food->uniqueId()});
            cashFlow = budget->findOrCreateCashFlowBudget(true);
            foodEnvelope = cashFlow->findOrCreateCashFlowCategory(food->uniqueId(), true);
            goalEnvelope = cashFlow->findOrCreateCashFlowGoal(QStringLiteral("goal-1"), true);
            ASSERT_TRUE(foodEnvelope && goalEnvelope);
        });
    }

    void allocate(const ORVCAccountingCashFlowEnvelopeRef& envelope, const char* iso, const char* value)
    {
        const auto item = envelope->findOrCreateCashFlowLineItemOnDate(book.day(iso), true);
        ASSERT_TRUE(item);
        item->setAmount(amount(value));
    }

    void spend(const char* iso, const char* value)
    {
        const auto type = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
            type, checking, book.day(iso).addingTimeInterval(12 * 3600), amount(value), book.moc());
        ASSERT_TRUE(lineItem);
        for (const auto& other : lineItem->transaction()->lineItems())
            if (other != lineItem)
                other->setAccount(food);
    }

    std::string foodBalance(const char* iso)
    {
        ORVCAccountingBudgetReport report(budget);
        const auto node = report.nodeForAccountID(food->uniqueId());
        return node ? text(node->cashFlowBalanceByDate(book.day(iso), book.usd)) : "no node";
    }
};

TEST_F(CashFlowArchive, FoldsOldHistoryAndKeepsEveryBalance)
{
    book.perform([&] {
        allocate(foodEnvelope, "2022-03-01", "100");
        allocate(goalEnvelope, "2022-01-10", "25");
        allocate(foodEnvelope, "2023-06-01", "50");
        allocate(foodEnvelope, "2024-01-01", "5"); // already on the cut-off day
        allocate(foodEnvelope, "2025-01-05", "30");
        spend("2022-05-01", "-40");
        spend("2024-02-01", "-20");
        EXPECT_EQ(foodBalance("2026-01-01"), "125");
        EXPECT_EQ(foodBalance("2021-01-01"), "none") << "before envelope budgeting started";

        cashFlow->archiveHistoricalCashFlow(book.day("2026-06-01"));

        EXPECT_EQ(cashFlow->cashFlowStartDate(), std::optional(book.day("2024-01-01")));
        EXPECT_EQ(foodBalance("2026-01-01"), "125");
        EXPECT_EQ(foodBalance("2024-03-01"), "95");
        // 100 + 50 − 40 spent, added to the 5 already there; the goal's 25 carried over.
        EXPECT_EQ(text(foodEnvelope->cashReservedByDate(book.day("2024-01-02"))), "115");
        EXPECT_EQ(text(goalEnvelope->cashReservedByDate(book.day("2024-01-02"))), "25");
        const auto transactions = cashFlow->orderedCashFlowTransactions();
        ASSERT_EQ(transactions.size(), 2);
        EXPECT_EQ(transactions.first()->date(), std::optional(book.day("2024-01-01")));
        EXPECT_EQ(transactions.first()->orderedCashFlowLineItems().size(), 2);
        book.save();
    });
}

TEST_F(CashFlowArchive, NothingToFoldWithoutOldHistory)
{
    book.perform([&] {
        cashFlow->archiveHistoricalCashFlow(book.day("2026-06-01"));
        EXPECT_TRUE(cashFlow->orderedCashFlowTransactions().isEmpty());
        allocate(foodEnvelope, "2024-03-01", "100");
        cashFlow->archiveHistoricalCashFlow(book.day("2026-06-01"));
        ASSERT_EQ(cashFlow->orderedCashFlowTransactions().size(), 1);
        EXPECT_EQ(cashFlow->orderedCashFlowTransactions().first()->date(), std::optional(book.day("2024-03-01")));
    });
}

} // namespace
