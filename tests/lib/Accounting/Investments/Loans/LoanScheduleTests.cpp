/*
 * Checks the pure loan arithmetic: how a schedule turns balance, rate, interval and payment into
 * dated payments, with no account or posting involved. Most tests take the fixture's mortgage,
 * 100,000 at 6 % paid with 599.55 on the 15th from March 2026, change a few terms and collect the
 * payments by enumeration. A payment's remainingBalance is the debt before that payment, so the
 * effect of one payment shows in the next one's balance. Interest is rounded first and principal
 * is what the payment leaves, which lets the principal parts add up exactly to the debt.
 */
#include "LoanTestSupport.h"

#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"

#include <cmath>

using namespace loantest;

namespace {

class LoanScheduleTests : public LoanTest {};

// Sum of principal and extra principal over the payments.
ORVFAmount loanScheduleTestsPrincipalPaid(const QList<ORVCAccountingLoanPayment>& payments)
{
    // Starts from zero and not from an absent amount, so an empty list sums to 0.
    ORVFAmount sum = orv::Decimal::zero();
    for (const ORVCAccountingLoanPayment& payment : payments) {
        sum = orvfDecimalNumberByAdding(sum, payment.principalAmount);
        // Extra principal can be absent, as on a balloon payoff, and then adds nothing.
        if (payment.extraPrincipalAmount)
            sum = orvfDecimalNumberByAdding(sum, payment.extraPrincipalAmount);
    }
    return sum;
}

} // namespace

// Follows the balance from one payment to the next: 100,000 less 99.55 is 99,900.45, half a
// percent of that is 499.50 after rounding, and 599.55 less 499.50 leaves 100.05.
TEST_F(LoanScheduleTests, FirstTwoPaymentsSplitIntoInterestAndPrincipal)
{
    const QList<ORVCAccountingLoanPayment> payments = allPayments(mortgage());
    ASSERT_GE(payments.size(), 2);
    EXPECT_EQ(payments[0].paymentNumber, 1u);
    EXPECT_EQ(iso(payments[0].paymentDate), "2026-03-15");
    EXPECT_EQ(text(payments[0].remainingBalance), "100000");
    EXPECT_EQ(payments[0].interestAmount, amount("500.00"));
    EXPECT_EQ(payments[0].principalAmount, amount("99.55"));
    EXPECT_EQ(payments[0].minimumPrincipalAndInterestAmount(), amount("599.55"));
    EXPECT_EQ(payments[1].paymentNumber, 2u);
    EXPECT_EQ(iso(payments[1].paymentDate), "2026-04-15");
    EXPECT_EQ(payments[1].remainingBalance, amount("99900.45"));
    EXPECT_EQ(payments[1].interestAmount, amount("499.50"));
    EXPECT_EQ(payments[1].principalAmount, amount("100.05"));
}

TEST_F(LoanScheduleTests, WholeScheduleRepaysExactlyThePrincipal)
{
    const QList<ORVCAccountingLoanPayment> payments = allPayments(mortgage());
    // 599.55 is the level payment of 360 months rounded down (599.5505...): the cents it lacks
    // leave a small 361st payment.
    ASSERT_EQ(payments.size(), 361);
    // The sum must match to the cent even though interest is rounded in each period, because the
    // last payment takes whatever is still owed.
    EXPECT_EQ(loanScheduleTestsPrincipalPaid(payments), amount("100000"));
    EXPECT_EQ(iso(payments[359].paymentDate), "2056-02-15");
    const ORVCAccountingLoanPayment& last = payments.last();
    // The final principal is cut to the open balance and is not the usual share of 599.55, so the
    // loan cannot be overpaid.
    EXPECT_EQ(last.principalAmount, last.remainingBalance);
    EXPECT_LT(*last.remainingBalance, orv::Decimal(1));
}

// A reference date that falls on a payment day is itself the first payment; any other date moves
// on to the next payment day.
TEST_F(LoanScheduleTests, FirstPaymentIsReferenceDateOnlyWhenItIsAPaymentDate)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    EXPECT_EQ(iso(schedule.firstScheduledPaymentDate()), "2026-03-15");
    EXPECT_EQ(iso(schedule.firstScheduledPayment().paymentDate), "2026-03-15");
    schedule.setReferenceDate(day("2026-03-20"));
    EXPECT_EQ(iso(schedule.firstScheduledPaymentDate()), "2026-04-15");
    const ORVCAccountingLoanPayment first = schedule.firstScheduledPayment();
    // Numbering starts at 1 from the reference date, and the first payment carries a full month's
    // 500 interest although fewer than 30 days lie between March 20 and April 15.
    EXPECT_EQ(first.paymentNumber, 1u);
    EXPECT_EQ(iso(first.paymentDate), "2026-04-15");
    EXPECT_EQ(first.interestAmount, amount("500.00"));
}

// With r the yearly rate, c compounding periods and p payments a year, the rate per payment is (1
// + r/c)^(c/p) - 1. Semi-annual compounding with monthly payments gives 1.03^(1/6) - 1, which is
// 493.86 on 100,000 instead of 500.
TEST_F(LoanScheduleTests, RatePerPeriodFollowsCompoundingAndPaymentFrequencies)
{
    struct LoanScheduleTestsRateCase {
        const char* name;
        ORVFDateRecurrenceRule interval;
        // Absent and zero both mean that interest compounds with the payments, so the rate is
        // simply the yearly rate divided by the payments per year.
        std::optional<qint64> compoundingPerYear;
        double ratePerPeriod;
        const char* interestOn100000;
    };
    const LoanScheduleTestsRateCase cases[] = {
        {"monthly", scheduleForMonthlyPayments(15), std::nullopt, 0.005, "500"},
        {"monthly, compounding zero", scheduleForMonthlyPayments(15), 0, 0.005, "500"},
        {"monthly, semi-annual compounding", scheduleForMonthlyPayments(15), 2, std::pow(1.03, 1.0 / 6) - 1, "493.86"},
        {"monthly, annual compounding", scheduleForMonthlyPayments(15), 1, std::pow(1.06, 1.0 / 12) - 1, "486.76"},
        {"monthly, daily compounding", scheduleForMonthlyPayments(15), 365, std::pow(1 + 0.06 / 365, 365.0 / 12) - 1, "501.21"},
        {"quarterly", scheduleForQuarterlyPayments(), std::nullopt, 0.015, "1500"},
        {"quarterly, monthly compounding", scheduleForQuarterlyPayments(), 12, std::pow(1.005, 3) - 1, "1507.51"},
        {"semi-monthly", scheduleForSemiMonthlyPayments(1, 15), std::nullopt, 0.0025, "250"},
        {"bi-weekly", *scheduleForBiweeklyPayments(6), std::nullopt, 0.06 / 26, "230.77"},
        {"weekly", *scheduleForWeeklyPayments(6), std::nullopt, 0.06 / 52, "115.38"},
        {"annual", scheduleForAnnualPayments(3, 15), std::nullopt, 0.06, "6000"},
    };
    for (const LoanScheduleTestsRateCase& row : cases) {
        SCOPED_TRACE(row.name);
        ORVCAccountingLoanSchedule schedule = mortgage();
        schedule.setPaymentInterval(row.interval);
        schedule.setNumberOfCompoundingPeriodsPerYear(row.compoundingPerYear);
        const ORVCAccountingLoanDisposition disposition(schedule);
        // Fatal on purpose, because the next line dereferences the optional rate.
        ASSERT_TRUE(disposition.interestRatePerPeriod().has_value());
        // The expected rate is computed in double, so it needs a tolerance. The interest below is
        // rounded to cents and can be compared exactly.
        EXPECT_NEAR(disposition.interestRatePerPeriod()->toDouble(), row.ratePerPeriod, 1e-12);
        EXPECT_EQ(disposition.interestAmount(), amount(row.interestOn100000));
    }
}

// The currency sets the number of decimals (USD 2, BHD 3, JPY 0) and the mode sets the direction.
// On 5.0045, mode 0 gives 5.00 in USD and 5.005 in BHD.
TEST_F(LoanScheduleTests, InterestRoundsToTheCurrencyScaleWithTheLoansMode)
{
    struct LoanScheduleTestsRoundingCase {
        const char* code;
        // As the rows show, 0 rounds a half up, 1 cuts off and 2 rounds any remainder up, so
        // 5.0045 becomes 5.01 in USD. Mode 3 takes the tie 5.005 to 5.
        quint64 mode;
        const char* balance;
        const char* interest;
        const char* principal;
    };
    // 6 % a year is 0.5 % a month: 1001 accrues 5.005, 1000.90 accrues 5.0045.
    const LoanScheduleTestsRoundingCase cases[] = {
        {"USD", 0, "1001", "5.01", "94.99"},
        {"USD", 1, "1001", "5", "95"},
        {"USD", 2, "1001", "5.01", "94.99"},
        {"USD", 3, "1001", "5", "95"},
        {"USD", 2, "1000.90", "5.01", "94.99"},
        {"USD", 0, "1000.90", "5", "95"},
        {"BHD", 0, "1000.90", "5.005", "94.995"},
        {"BHD", 1, "1000.90", "5.004", "94.996"},
        {"JPY", 0, "1001", "5", "95"},
        {"JPY", 2, "1000.90", "6", "94"},
    };
    for (const LoanScheduleTestsRoundingCase& row : cases) {
        SCOPED_TRACE(std::string(row.code) + " mode " + std::to_string(row.mode) + " on " + row.balance);
        ORVCAccountingLoanSchedule schedule = mortgage(row.code);
        schedule.setRemainingBalance(amount(row.balance));
        schedule.setPrincipalAndInterestAmount(amount("100"));
        schedule.setInterestRoundingMode(row.mode);
        const ORVCAccountingLoanPayment first = schedule.firstScheduledPayment();
        EXPECT_EQ(first.interestAmount, amount(row.interest)) << text(first.interestAmount);
        // Principal is 100 less the rounded interest and is not rounded on its own, so the two
        // columns add up to 100 in each row.
        EXPECT_EQ(first.principalAmount, amount(row.principal)) << text(first.principalAmount);
    }
}

// Extra principal lowers the balance on top of the regular principal: 99.55 + 400.45 takes 500 off
// the debt in the first month.
TEST_F(LoanScheduleTests, ExtraPrincipalShortensTheLoanAndIsCutAtPayoff)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setExtraPrincipalAmount(amount("400.45"));
    const QList<ORVCAccountingLoanPayment> payments = allPayments(schedule);
    ASSERT_GE(payments.size(), 2);
    EXPECT_EQ(payments[0].extraPrincipalAmount, amount("400.45"));
    EXPECT_EQ(payments[0].totalPaymentAmount(), amount("1000.00"));
    EXPECT_EQ(payments[1].remainingBalance, amount("99500"));
    // 1,000 a month at 0.5 % repays 100,000 in roughly 139 payments, so 160 is a loose bound that
    // still rules out the original 361.
    EXPECT_LT(payments.size(), 160);
    EXPECT_EQ(loanScheduleTestsPrincipalPaid(payments), amount("100000"));
    const ORVCAccountingLoanPayment& last = payments.last();
    EXPECT_EQ(orvfDecimalNumberByAdding(last.principalAmount, last.extraPrincipalAmount), last.remainingBalance);

    // Extra larger than what the minimum principal leaves pays off exactly and ends the schedule.
    ORVCAccountingLoanSchedule small = mortgage();
    // Without interest the whole 100 is principal. That leaves 50 of the 150, and the extra of 500
    // is cut to those 50.
    small.setInterestRate(orv::Decimal::zero());
    small.setRemainingBalance(amount("150"));
    small.setPrincipalAndInterestAmount(amount("100"));
    small.setExtraPrincipalAmount(amount("500"));
    const QList<ORVCAccountingLoanPayment> one = allPayments(small);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].principalAmount, amount("100"));
    EXPECT_EQ(one[0].extraPrincipalAmount, amount("50"));
}

// The rate comes from a plan with two segments, 6 % from January and 12 % from May 1. The payment
// of May 15 uses the new rate for its whole period and is not split at the segment start.
TEST_F(LoanScheduleTests, RateChangesAtTheStartOfTheNextPlanSegment)
{
    ORVFAmortizationPlanSegment fixed;
    fixed.setAnualCompoundingRate(amount("0.06"));
    ORVFAmortizationPlanSegment reset;
    reset.setAnualCompoundingRate(amount("0.12"));
    const std::shared_ptr<ORVFAmortizationPlan> plan = ORVFAmortizationPlan::initWithStartDate(day("2026-01-01"), fixed, std::nullopt);
    plan->setPlanSegment(reset, day("2026-05-01"), std::nullopt, false);

    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setRatePlan(plan);
    // The payment is raised because 599.55 would not cover the interest at 1 % a month, which is
    // 987.97 on the balance in May.
    schedule.setPrincipalAndInterestAmount(amount("1100"));
    const QList<ORVCAccountingLoanPayment> payments = allPayments(schedule);
    ASSERT_GE(payments.size(), 4);
    EXPECT_EQ(payments[0].interestAmount, amount("500"));
    EXPECT_EQ(payments[1].interestAmount, amount("497")); // 99,400 at 0.5 %
    EXPECT_EQ(iso(payments[2].paymentDate), "2026-05-15");
    EXPECT_EQ(payments[2].remainingBalance, amount("98797"));
    EXPECT_EQ(payments[2].interestAmount, amount("987.97")); // 1 % from the new segment on
    EXPECT_EQ(payments[2].principalAmount, amount("112.03"));
    EXPECT_EQ(loanScheduleTestsPrincipalPaid(payments), amount("100000"));
}

TEST_F(LoanScheduleTests, FeesAndEscrowAddToThePaymentButNotToThePrincipal)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    // A fee without a price is accepted and counts as nothing: 10 + 2.50 gives 12.50.
    schedule.setFees({{QStringLiteral("fee-service"), amount("10")},
                      {QStringLiteral("fee-insurance"), amount("2.50")},
                      {QStringLiteral("fee-unpriced"), std::nullopt}});
    schedule.setEscrowAmount(amount("250"));
    schedule.setExtraPrincipalAmount(amount("5"));
    const QList<ORVCAccountingLoanPayment> payments = allPayments(schedule);
    ASSERT_GE(payments.size(), 2);
    EXPECT_EQ(payments[0].feesAmount, amount("12.50"));
    EXPECT_EQ(payments[0].escrowAmount, amount("250"));
    // 599.55 + 12.50 fees + 250 escrow is 862.05. The minimum leaves out extra principal; the
    // total adds the 5.
    EXPECT_EQ(payments[0].minimumPaymentAmount(), amount("862.05"));
    EXPECT_EQ(payments[0].totalPaymentAmount(), amount("867.05"));
    // Only 99.55 and the 5 extra lower the debt; fees and escrow leave it untouched.
    EXPECT_EQ(payments[1].remainingBalance, amount("99895.45"));
    EXPECT_EQ(loanScheduleTestsPrincipalPaid(payments), amount("100000"));

    ORVCAccountingLoanDisposition disposition(schedule);
    // Setting fees on the disposition replaces the list it took from the schedule, so the sum is 1
    // and not 13.50.
    disposition.setFees({{QStringLiteral("fee-service"), amount("1")}});
    EXPECT_EQ(disposition.feesAmount(), amount("1"));
}

// The last of the three payments clears the full balance, 99,900.45 - 100.05 = 99,800.40, whatever
// the regular payment amount is.
TEST_F(LoanScheduleTests, BalloonLoanPaysTheRestWithTheLastPayment)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setBalloonLoan(true);
    schedule.setNumberOfPaymentsForPayoff(3);
    const QList<ORVCAccountingLoanPayment> payments = allPayments(schedule);
    ASSERT_EQ(payments.size(), 3);
    EXPECT_EQ(payments[1].principalAmount, amount("100.05"));
    const ORVCAccountingLoanPayment& payoff = payments[2];
    EXPECT_EQ(payoff.remainingBalance, amount("99800.40"));
    EXPECT_EQ(payoff.principalAmount, payoff.remainingBalance);
    // On the payoff everything but the principal is absent, not zero, and so are the totals built
    // from it. Code that reads these amounts has to check for a value first.
    EXPECT_FALSE(payoff.interestAmount.has_value());
    EXPECT_FALSE(payoff.extraPrincipalAmount.has_value());
    EXPECT_FALSE(payoff.minimumPrincipalAndInterestAmount().has_value());
    EXPECT_FALSE(payoff.minimumPaymentAmount().has_value());
    EXPECT_FALSE(payoff.totalPaymentAmount().has_value());
    EXPECT_EQ(loanScheduleTestsPrincipalPaid(payments), amount("100000"));
}

// Enumeration yields nothing when no payments are left, yet firstScheduledPayment still describes
// the payoff of the whole balance. A caller cannot take its result as proof that the loan has a
// schedule.
TEST_F(LoanScheduleTests, BalloonWithNoPaymentsLeftIsNotAmortizableButHasAPayoffPayment)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setBalloonLoan(true);
    schedule.setNumberOfPaymentsForPayoff(0);
    EXPECT_FALSE(schedule.isLoanScheduleAmortizable());
    EXPECT_TRUE(allPayments(schedule).isEmpty());
    const ORVCAccountingLoanPayment first = schedule.firstScheduledPayment();
    EXPECT_EQ(first.principalAmount, amount("100000"));
    EXPECT_FALSE(first.interestAmount.has_value());
}

TEST_F(LoanScheduleTests, InterestOnlyLoanPaysNoPrincipalUntilPayoff)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setInterestOnlyLoan(true);
    schedule.setNumberOfPaymentsForPayoff(2);
    const QList<ORVCAccountingLoanPayment> payments = allPayments(schedule);
    ASSERT_EQ(payments.size(), 2);
    // Principal is a real zero here, unlike the absent amounts of a payoff. The balance stays at
    // 100,000 and falls due in full with the second payment.
    EXPECT_EQ(payments[0].principalAmount, amount("0"));
    EXPECT_EQ(payments[0].interestAmount, amount("500"));
    EXPECT_EQ(payments[1].principalAmount, amount("100000"));
}

// Full enumeration refuses a loan whose payment is below the interest, but enumeration by index
// still computes it. With 400 paid against 500 interest, the principal is -100 and the debt grows.
TEST_F(LoanScheduleTests, NegativeAmortizationIsRefusedButRequestedPaymentsStillComputed)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setPrincipalAndInterestAmount(amount("400"));
    EXPECT_FALSE(schedule.isLoanScheduleAmortizable());
    EXPECT_TRUE(allPayments(schedule).isEmpty());

    QList<ORVCAccountingLoanPayment> requested;
    schedule.enumerateLoanScheduleAtIndexes(
        {3, 1},
        [&requested](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool&) { requested.append(payment); });
    ASSERT_EQ(requested.size(), 2);
    // Payments arrive in ascending order although the numbers were given as 3 and 1, and they
    // count from 1. Payment 2 is not delivered, but its -100.50 principal is contained in the
    // balance of payment 3.
    EXPECT_EQ(requested[0].paymentNumber, 1u);
    EXPECT_EQ(requested[0].principalAmount, amount("-100"));
    EXPECT_EQ(requested[1].paymentNumber, 3u);
    EXPECT_EQ(iso(requested[1].paymentDate), "2026-05-15");
    EXPECT_EQ(requested[1].remainingBalance, amount("100200.50")); // 100,100 + 100.50
}

// Without an interval there is no period to charge interest for, so interest and principal are
// absent and the payment date falls back to the reference date.
TEST_F(LoanScheduleTests, LoanWithoutIntervalHasNoInterestAndNoPayments)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    schedule.setPaymentInterval(std::nullopt);
    EXPECT_FALSE(schedule.isLoanScheduleAmortizable());
    EXPECT_TRUE(allPayments(schedule).isEmpty());
    const ORVCAccountingLoanPayment first = schedule.firstScheduledPayment();
    EXPECT_EQ(iso(first.paymentDate), "2026-03-15");
    EXPECT_FALSE(first.interestAmount.has_value());
    EXPECT_FALSE(first.principalAmount.has_value());
    EXPECT_EQ(iso(schedule.firstScheduledPaymentDate()), "2026-03-15");
}

TEST_F(LoanScheduleTests, BlockStopEndsTheScheduleAndBalanceIsKeptAbsolute)
{
    ORVCAccountingLoanSchedule schedule = mortgage();
    // Loan accounts carry their debt as a negative balance, so the setter drops the sign and
    // callers may pass either form.
    schedule.setRemainingBalance(amount("-100000"));
    EXPECT_EQ(schedule.remainingBalance(), amount("100000"));
    int calls = 0;
    schedule.enumerateLoanSchedule(
        [&calls](const ORVCAccountingLoanPayment&, const ORVCAccountingLoanDisposition&, bool& stop) { stop = ++calls == 5; });
    EXPECT_EQ(calls, 5);
    int indexCalls = 0;
    schedule.enumerateLoanScheduleAtIndexes(
        {}, [&indexCalls](const ORVCAccountingLoanPayment&, const ORVCAccountingLoanDisposition&, bool&) { ++indexCalls; });
    // An empty set of indexes means no payments at all; it is not read as a request for the whole
    // schedule.
    EXPECT_EQ(indexCalls, 0);
}
