// The report's goal nodes: planned contributions in a range and in a currency without a rate,
// expense or not by their sign, the goal envelope's balance from the envelope start and its line
// items between bounds.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportGoal.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// Keeps one budget, one checking account and a second currency without an exchange rate. The tests
// add goals through goal() and look at them through node(), which ties a goal to the budget whose
// envelopes it should use.
class BudgetReportGoalTest : public ::testing::Test {
protected:
    BudgetBook book{QStringLiteral("UTC"), true};
    ORVCAccountingBudgetRef budget;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingCurrencyRef euro;

    void SetUp() override
    {
        // An ASSERT inside the lambda returns from the lambda only, so a failure here is recorded
        // but does not by itself stop SetUp.
        book.perform([&] {
            orv::Error error;
            checking = book.account(ORVCAccountClassChecking, "Checking");
            budget = book.budget("Home");
            euro = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"),
                                                             QString(), book.moc(), &error);
            ASSERT_TRUE(euro) << error.debugDescription().toStdString();
        });
    }

    // A goal on the checking account from 1 January 2026: nothing at first, then monthly.
    ORVCAccountingGoalRef goal(const char* name, const char* monthly)
    {
        // The principal of 0 makes the goal start empty, so the planned amounts in the tests come
        // from the monthly contribution alone: 50 a month gives 100 over two months.
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(amount("0"));
        segment.setContribution(amount(monthly));
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        const auto plan = ORVFAmortizationPlan::initWithStartDate(book.day("2026-01-01"), segment, std::nullopt);
        orv::Error error;
        // The function returns a value, so the result is checked with EXPECT; ASSERT would need a
        // void function.
        auto made = goalContextExtension(*book.context)
                        ->insertNewGoalWithName(QString::fromLatin1(name), false, plan, {checking}, {}, QString(), &error);
        EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        return made;
    }

    // A null goal is allowed, and the tests use it to pin what a node without a goal answers.
    ORVCAccountingBudgetReportGoal node(const ORVCAccountingGoalRef& goal) const { return {book.context, goal, budget}; }
};

TEST_F(BudgetReportGoalTest, PlannedContributionsAndExpense)
{
    book.perform([&] {
        const auto jan = book.day("2026-01-01"), mar = book.day("2026-03-01");
        // The range from 1 January to 1 March covers two contributions, hence 2 × 50 = 100. A
        // contribution of 0 gives a planned "0", not "none", and still counts as expense; only the
        // negative plan does not.
        const struct {
            const char* monthly;
            const char* plannedInDollars;
            bool expense;
        } cases[] = {{"50", "100", true}, {"0", "0", true}, {"-50", "-100", false}};
        for (const auto& row : cases) {
            // The monthly amount serves as the goal's name too. Goals of earlier rows stay in the
            // book, but a node answers for its own goal only, so the rows don't add up.
            const auto goalNode = node(goal(row.monthly, row.monthly));
            EXPECT_EQ(text(goalNode.totalPlannedContributionsFromStartDate(jan, mar, book.usd)), row.plannedInDollars) << row.monthly;
            EXPECT_EQ(goalNode.shouldReportAsExpenseFromStartDate(jan, mar, book.usd), row.expense) << row.monthly;
            // No stored dollar-euro rate: none, never the dollar figure passed off as euros.
            EXPECT_EQ(text(goalNode.totalPlannedContributionsFromStartDate(jan, mar, euro)), "none") << row.monthly;
            // Without a rate there is no amount whose sign could decide, so even the -50 goal
            // counts as expense here.
            EXPECT_TRUE(goalNode.shouldReportAsExpenseFromStartDate(jan, mar, euro)) << row.monthly;
        }
        // A node without a goal plans nothing and counts as expense.
        EXPECT_EQ(text(node(nullptr).totalPlannedContributionsFromStartDate(jan, mar, book.usd)), "none");
        EXPECT_TRUE(node(nullptr).shouldReportAsExpenseFromStartDate(jan, mar, book.usd));
    });
}

TEST_F(BudgetReportGoalTest, EnvelopeBalanceAndLineItems)
{
    book.perform([&] {
        const auto car = goal("Car", "50");
        const auto goalNode = node(car);
        EXPECT_EQ(text(goalNode.cashFlowBalanceByDate(book.day("2026-03-01"), book.usd)), "none") << "no envelope budget yet";
        EXPECT_TRUE(goalNode.cashFlowLineItemsFromStartDate(std::nullopt, std::nullopt).isEmpty());

        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        ASSERT_TRUE(cashFlow);
        // The envelope is found by the goal's id. The node was built before it existed, so the
        // balances below also show that a node picks up envelopes made later.
        const auto envelope = cashFlow->findOrCreateCashFlowGoal(car->uniqueID(), true);
        ASSERT_TRUE(envelope);
        // The earliest of these days, 1 January, acts as the envelope start in the balances below.
        for (const auto& [iso, value] : {std::pair{"2026-01-01", "300"}, {"2026-02-15", "-20"}, {"2026-03-01", "10"}}) {
            const auto item = envelope->findOrCreateCashFlowLineItemOnDate(book.day(iso), true);
            ASSERT_TRUE(item) << iso;
            item->setAmount(amount(value));
        }

        // A balance is what was reserved before the day, less what was planned from the envelope
        // start up to it. On 1 March that is 300 - 20 = 280 reserved, since the 10 dated that very
        // day doesn't count yet, less 2 × 50 planned, which leaves 180.
        const struct {
            const char* day;
            const char* balance;
        } balances[] = {
            {"2025-12-31", "none"}, // before the envelope start
            {"2026-01-01", "0"}, // nothing reserved before the start day, nothing planned yet
            {"2026-02-01", "250"}, // 300 reserved, 50 planned
            {"2026-03-01", "180"}, // 280 reserved, 100 planned
        };
        for (const auto& row : balances)
            EXPECT_EQ(text(goalNode.cashFlowBalanceByDate(book.day(row.day), book.usd)), row.balance) << row.day;
        EXPECT_EQ(text(goalNode.cashFlowBalanceByDate(book.day("2026-03-01"), euro)), "none") << "reserve without a rate";

        // A null pointer leaves that side of the range open. Every amount is followed by a space,
        // so the expected strings end in one and an empty range gives an empty string.
        const auto amounts = [&](const char* from, const char* to) {
            std::string out;
            const auto start = from ? std::optional(book.day(from)) : std::nullopt;
            const auto end = to ? std::optional(book.day(to)) : std::nullopt;
            for (const auto& item : goalNode.cashFlowLineItemsFromStartDate(start, end))
                out += text(item->amount()) + " ";
            return out;
        };
        EXPECT_EQ(amounts(nullptr, nullptr), "300 -20 10 ");
        EXPECT_EQ(amounts("2026-01-01", "2026-03-01"), "300 -20 ") << "start included, end excluded";
        EXPECT_EQ(amounts("2026-02-15", nullptr), "-20 10 ");
        // The end is the day of the first line item, and as the end is excluded nothing is left.
        EXPECT_EQ(amounts(nullptr, "2026-01-01"), "");
    });
}

} // namespace
