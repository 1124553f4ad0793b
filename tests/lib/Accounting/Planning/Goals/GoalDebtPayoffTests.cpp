#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include "GoalTestSupport.h"

using goaltest::amount;
using goaltest::text;

namespace {

struct GoalDebtPayoffCase {
    const char* name;
    const char* debt;
    const char* payment;
    std::optional<qint64> count;
    // Each segment as "start contribution principal".
    std::vector<std::string> segments;
    // The planned balance on dates: a payment counts once its month has passed.
    std::vector<std::pair<const char*, const char*>> balances;
};

void PrintTo(const GoalDebtPayoffCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoalDebtPayoff : public goaltest::GoalTest, public ::testing::WithParamInterface<GoalDebtPayoffCase> {
protected:
    std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration> configuration(const char* debt, const char* payment,
                                                                                       std::optional<qint64> count)
    {
        auto configuration = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
        configuration->setCalendar(calendar);
        configuration->setCurrencyBehavior(cents);
        configuration->setTotalPayoffAmount(amount(debt));
        configuration->setFirstPaymentDate(day("2024-03-15"));
        configuration->setExtraPaymentAmount(amount(payment));
        configuration->setExtraPaymentCount(count);
        return configuration;
    }

    std::vector<std::string> layout(const ORVFAmortizationPlan& plan) const
    {
        std::vector<std::string> list;
        for (const auto& segment : plan.segments())
            list.push_back(iso(segment->startDate()) + " " + text(segment->contribution()) + " " + text(segment->currentPrincipal()));
        return list;
    }
};

TEST_P(GoalDebtPayoff, PlanSegmentsAndBalances)
{
    const GoalDebtPayoffCase& c = GetParam();
    orv::Error error;
    const auto plan = configuration(c.debt, c.payment, c.count)->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    EXPECT_EQ(layout(*plan), c.segments);
    EXPECT_FALSE(plan->planEndDate()) << "the plan stays open after the payoff";
    for (const auto& [date, balance] : c.balances)
        EXPECT_EQ(text(plan->plannedBalanceOnDate(day(date), true, *calendar, cents.get())), balance) << date;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalDebtPayoff,
    ::testing::Values(
        // A debt of 1,000 in 4 payments of 250 from 15 March: paid off on 15 July.
        GoalDebtPayoffCase{
            "ExactPayoff",
            "1000",
            "250",
            4,
            {"2024-03-15 250 -1000", "2024-07-15 0 absent"},
            {{"2024-03-15", "-1000"}, {"2024-04-20", "-750"}, {"2024-06-15", "-250"}, {"2024-07-15", "0"}, {"2025-03-01", "0"}}},
        // Three payments of 250 leave 250 of the debt; the plan keeps it.
        GoalDebtPayoffCase{"DebtLeft",
                           "1000",
                           "250",
                           3,
                           {"2024-03-15 250 -1000", "2024-06-15 0 absent"},
                           {{"2024-05-15", "-500"}, {"2024-08-01", "-250"}}},
        // Four payments of 300 would pay 1,200: the last one is the 100 that is left.
        GoalDebtPayoffCase{"LastPaymentReduced",
                           "1000",
                           "300",
                           4,
                           {"2024-03-15 300 -1000", "2024-06-15 100 absent", "2024-07-15 0 absent"},
                           {{"2024-05-15", "-400"}, {"2024-06-15", "-100"}, {"2024-07-15", "0"}, {"2024-09-01", "0"}}},
        GoalDebtPayoffCase{"SinglePaymentAboveDebt",
                           "1000",
                           "1500",
                           1,
                           {"2024-03-15 1000 -1000", "2024-04-15 0 absent"},
                           {{"2024-03-15", "-1000"}, {"2024-04-15", "0"}, {"2024-05-01", "0"}}},
        // Without a count nothing is paid: the debt stands.
        GoalDebtPayoffCase{"NoCount", "1000", "250", std::nullopt, {"2024-03-15 0 -1000"}, {{"2024-06-01", "-1000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoalDebtPayoff, MissingTermsAreAnErrorNotAPlan)
{
    struct Missing {
        const char* what;
        std::function<void(ORVCAccountingGoalRevolvingDebitPayoffConfiguration&)> change;
    };
    const std::vector<Missing> cases{
        {"debt", [](auto& c) { c.setTotalPayoffAmount(std::nullopt); }},
        {"payment", [](auto& c) { c.setExtraPaymentAmount(std::nullopt); }},
        {"first date", [](auto& c) { c.setFirstPaymentDate(std::nullopt); }},
        {"calendar", [](auto& c) { c.setCalendar(nullptr); }},
        {"negative count", [](auto& c) { c.setExtraPaymentCount(-2); }},
    };
    for (const Missing& missing : cases) {
        auto debt = configuration("1000", "250", 4);
        missing.change(*debt);
        orv::Error error;
        EXPECT_FALSE(debt->amortizationPlan(&error)) << missing.what;
        EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMissingValue)) << missing.what;
    }
}

TEST_F(GoalDebtPayoff, CopyKeepsTermsAndSharesCalendarAndRounding)
{
    const auto original = configuration("1000", "250", 4);
    const auto copy = original->copy();
    EXPECT_EQ(text(copy->totalPayoffAmount()), "1000");
    EXPECT_EQ(iso(copy->firstPaymentDate()), "2024-03-15");
    EXPECT_EQ(text(copy->extraPaymentAmount()), "250");
    EXPECT_EQ(copy->extraPaymentCount(), 4);
    EXPECT_EQ(copy->calendar(), original->calendar());
    EXPECT_EQ(copy->currencyBehavior(), original->currencyBehavior());
    copy->setExtraPaymentAmount(amount("100"));
    EXPECT_EQ(text(original->extraPaymentAmount()), "250");
    EXPECT_EQ(copy->goalType(), 4u);
    EXPECT_EQ(copy->version(), 1u);
}

} // namespace
