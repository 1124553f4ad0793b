// Envelope budgets: envelopes by type, transactions by date, running cash flow and the cash
// reserved by a date, recalculation after amount and date changes and deletions, the start date,
// and deleting a budget with its envelope data.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "platform/store/FetchRequest.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

class CashFlow : public ::testing::Test {
protected:
    BudgetBook book;
    ORVCAccountingBudgetRef budget;
    ORVCAccountingCashFlowBudgetRef cashFlow;
    ORVCAccountingCashFlowEnvelopeRef food;

    void SetUp() override
    {
        book.perform([&] {
            budget = book.budget("Home");
            EXPECT_FALSE(budget->findOrCreateCashFlowBudget(false));
            cashFlow = budget->findOrCreateCashFlowBudget(true);
            ASSERT_TRUE(cashFlow);
            EXPECT_EQ(budget->findOrCreateCashFlowBudget(true), cashFlow);
            food = cashFlow->findOrCreateCashFlowCategory(QStringLiteral("food"), true);
            ASSERT_TRUE(food);
        });
    }

    ORVCAccountingCashFlowLineItemRef put(const ORVCAccountingCashFlowEnvelopeRef& envelope, const char* iso, const char* value)
    {
        const auto item = envelope->findOrCreateCashFlowLineItemOnDate(book.day(iso), true);
        EXPECT_TRUE(item) << iso;
        if (item)
            item->setAmount(value ? std::optional(amount(value)) : std::nullopt);
        return item;
    }

    std::string running(const ORVCAccountingCashFlowEnvelopeRef& envelope) const
    {
        std::string out;
        for (const auto& item : envelope->orderedCashFlowLineItems())
            out += text(item->runningCashFlow()) + " ";
        return out;
    }

    qint64 count(const QString& entity) const
    {
        orv::Error error;
        return book.moc()->countForFetchRequest(orv::FetchRequest(entity), &error).value_or(-1);
    }
};

TEST_F(CashFlow, RunningCashFlowAndCashReservedByDate)
{
    book.perform([&] {
        put(food, "2026-03-01", "100");
        put(food, "2026-04-01", "50");
        const auto middle = put(food, "2026-03-15", "-30");
        EXPECT_EQ(running(food), "100 70 120 ");
        const struct {
            const char* day;
            const char* reserved;
        } cases[] = {{"2026-03-01", "0"}, {"2026-03-02", "100"}, {"2026-04-01", "70"}, {"2026-04-02", "120"}};
        for (const auto& c : cases)
            EXPECT_EQ(text(food->cashReservedByDate(book.day(c.day))), c.reserved) << c.day;
        EXPECT_EQ(text(food->cashReservedByDate(std::nullopt)), "120");
        // A change recalculates from its date on; earlier totals stay.
        middle->setAmount(amount("-40"));
        EXPECT_EQ(running(food), "100 60 110 ");
        // No amount carries the total before it.
        middle->setAmount(std::nullopt);
        EXPECT_EQ(running(food), "100 100 150 ");
        // Moving a transaction earlier reorders and recalculates from the earlier date.
        middle->cashFlowTransaction()->setDate(book.day("2026-02-01"));
        EXPECT_EQ(running(food), "0 100 150 ");
        EXPECT_EQ(food->findOrCreateCashFlowLineItemOnDate(book.day("2026-02-01"), false), middle);
        EXPECT_FALSE(food->findOrCreateCashFlowLineItemOnDate(book.day("2026-02-01").addingTimeInterval(10 * 3600), false));
    });
}

TEST_F(CashFlow, RecalculationPassesOverTotalsThatAreMissing)
{
    book.perform([&] {
        put(food, "2026-03-01", "100");
        const auto second = put(food, "2026-03-10", "10");
        put(food, "2026-03-20", "1");
        second->setRunningCashFlow(std::nullopt);
        food->setNeedsRunningCashFlowRecalcForDate(book.day("2026-03-15"));
        EXPECT_EQ(running(food), "100 110 111 ");
    });
}

TEST_F(CashFlow, EnvelopesByTypeAndTransactionsByDate)
{
    book.perform([&] {
        const auto goal = cashFlow->findOrCreateCashFlowGoal(QStringLiteral("food"), true);
        ASSERT_TRUE(goal);
        EXPECT_NE(goal, food);
        EXPECT_EQ(cashFlow->findOrCreateCashFlowCategory(QStringLiteral("food"), false), food);
        EXPECT_FALSE(cashFlow->findOrCreateCashFlowCategory(QStringLiteral("rent"), false));
        EXPECT_EQ(cashFlow->orderedCashFlowCategories(), QList<ORVCAccountingCashFlowEnvelopeRef>{food});
        EXPECT_EQ(cashFlow->orderedCashFlowGoals(), QList<ORVCAccountingCashFlowEnvelopeRef>{goal});

        EXPECT_FALSE(cashFlow->cashFlowStartDate());
        EXPECT_FALSE(cashFlow->cashFlowTransactionOnDate(book.day("2023-06-01"), false));
        const auto june = cashFlow->cashFlowTransactionOnDate(book.day("2023-06-01"), true);
        const auto may = cashFlow->cashFlowTransactionOnDate(book.day("2023-05-03").addingTimeInterval(10 * 3600 + 15 * 60), true);
        ASSERT_TRUE(june && may);
        EXPECT_EQ(cashFlow->orderedCashFlowTransactions(), (QList<ORVCAccountingCashFlowTransactionRef>{may, june}));
        EXPECT_EQ(cashFlow->cashFlowStartDate(), std::optional(book.day("2023-05-03")));
        // Two line items on one day follow their transactions' creation.
        const auto first = june->insertCashFlowLineItemInCashFlowCategory(food, QString());
        first->setAmount(amount("5"));
        const auto again = june->findCashFlowLineItemForCashFlowCategory(food, true);
        EXPECT_EQ(again, first);
        const auto loose = june->findCashFlowLineItemWithId(QStringLiteral("synced"), true);
        ASSERT_TRUE(loose);
        EXPECT_FALSE(loose->cashFlowCategory());
        food->setFillPriority(3);
        const auto stamped = food->modificationDate();
        food->setFillPriority(3);
        EXPECT_EQ(food->modificationDate(), stamped);
    });
}

TEST_F(CashFlow, DeletionsRecalculateAndDeletingTheBudgetTakesItsEnvelopeData)
{
    book.perform([&] {
        put(food, "2026-03-01", "100");
        const auto middle = put(food, "2026-03-15", "-30");
        put(food, "2026-04-01", "50");
        EXPECT_TRUE(cashFlow->deleteCashFlowTransaction(middle->cashFlowTransaction()));
        EXPECT_EQ(running(food), "100 150 ");
        EXPECT_EQ(count(QStringLiteral("CashFlowLineItem")), 2);
        orv::Error error;
        EXPECT_TRUE(book.budgets().deleteBudget(budget, &error));
        EXPECT_EQ(count(QStringLiteral("CashFlowLineItem")), 0);
        EXPECT_EQ(count(QStringLiteral("CashFlowTransaction")), 0);
        EXPECT_EQ(count(QStringLiteral("CashFlowCategory")), 0);
        EXPECT_EQ(count(QStringLiteral("CashFlowBudget")), 0);
        book.save();
    });
}

} // namespace
