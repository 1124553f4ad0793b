/*
 * Checks the loan arithmetic, the annual interval and its cache, and the present value and rate of
 * return functions against closed formulas and numbers worked out by hand. Amounts are built from
 * text so that decimal inputs are exact, while expected values are mostly plain doubles compared
 * within a tolerance. The rate of return tests share one path: pairs of time and amount become a
 * nested QVariantList, and a block handed to the calculator turns each element back into a cash
 * flow point. Missing or unusable input is expected to give an empty amount, or 0 where the result
 * is a plain double. The tests share no state, so they can run in any order.
 */
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFAnnualIntervalCache.h"

#include "platform/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>

using orv::Decimal;

namespace {

// Going through text keeps a value such as 0.12 exact, where a double literal would bring its
// binary rounding error into the decimal. Several tests dereference the result unchecked, so the
// text has to parse.
ORVFAmount amount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// Builds the data set as a list of two-element lists, time first and amount second, the layout
// that pointFromPair reads back by position.
QVariantList pointsOf(std::initializer_list<std::pair<double, double>> points)
{
    QVariantList list;
    // The inner list is wrapped in a QVariant so that it is appended as one element; a bare
    // QVariantList would pick the overload that concatenates and flatten the pairs.
    for (const auto& [x, y] : points)
        list.append(QVariant(QVariantList{x, y}));
    return list;
}

// The points repeated `times` times, in turn (a long series whose flows share their days).
QVariantList repeatedPoints(int times, std::initializer_list<std::pair<double, double>> points)
{
    QVariantList list;
    // Whole rounds are appended one after another, so two points at times 0 and 1 come out as 0,
    // 1, 0, 1 and equal times are not adjacent.
    for (int round = 0; round < times; ++round)
        list += pointsOf(points);
    return list;
}

// The block for the plain cases: it ignores the index and never sets the stop flag, so it lets the
// enumeration run over the whole list. Each element must hold at least two values, because at()
// does not tolerate an index out of range.
ORVFCashFlowPoint pointFromPair(const QVariant& element, qsizetype, bool*)
{
    const QVariantList pair = element.toList();
    return {pair.at(0).toDouble(), pair.at(1).toDouble()};
}

ORVFAmount rateOfReturn(const QVariantList& points, ORVFAmortizationCalculator::EnumerationOptions options = {})
{
    return ORVFAmortizationCalculator::internalRateOfReturnForDataset(points, options, pointFromPair);
}

TEST(AmortizationCalculator, PaymentPeriodRate)
{
    // With as many payments as compounding periods, the rate is simply divided: 0.12 / 12 = 0.01.
    const ORVFAmount monthly = ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.12"), 12, 12);
    ASSERT_TRUE(monthly);
    EXPECT_NEAR(monthly->toDouble(), 0.01, 1e-15);

    // One payment a year spans twelve compounding periods, so the result is the effective annual
    // rate, 1.01^12 - 1, about 0.1268, and not 0.12.
    const ORVFAmount effectiveAnnual = ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.12"), 12, 1);
    ASSERT_TRUE(effectiveAnnual);
    EXPECT_NEAR(effectiveAnnual->toDouble(), std::pow(1.01, 12) - 1, 1e-15);

    // Quarterly compounding, monthly payments: the monthly rate compounds to the quarterly one.
    const ORVFAmount mixed = ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.08"), 4, 12);
    ASSERT_TRUE(mixed);
    // A quarter holds 12 / 4 = 3 payments and earns 0.08 / 4 = 0.02, so three monthly steps must
    // multiply up to 1.02.
    EXPECT_NEAR(std::pow(1 + mixed->toDouble(), 3), 1.02, 1e-14);

    EXPECT_FALSE(ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(std::nullopt, 12, 12));
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.12"), 0, 12));
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.12"), 12, 0));
}

TEST(AmortizationCalculator, LevelPayment)
{
    const ORVFAmount payment = ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("1000"), amount("0.01"), 12);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->rounded(2, orv::RoundingMode::Plain), *amount("88.85"));
    // 1000 × 0.01 × 1.01^12 / (1.01^12 - 1), worked out by hand to ten places.
    EXPECT_NEAR(payment->toDouble(), 88.8487886783, 1e-9);
}

TEST(AmortizationCalculator, ZeroRateLoanRepaysPrincipalInEqualParts)
{
    // At rate 0 the annuity formula becomes 0 / 0, since (1 + 0)^12 - 1 is 0, so this case needs
    // an answer of its own: 1200 / 12 = 100, compared exactly.
    const ORVFAmount payment = ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("1200"), amount("0"), 12);
    ASSERT_TRUE(payment);
    EXPECT_EQ(*payment, *amount("100"));
}

TEST(AmortizationCalculator, PaymentNeedsEveryOperand)
{
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentOnInitialPrincipal(std::nullopt, amount("0.01"), 12));
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("1000"), std::nullopt, 12));
    // A count of periods that is zero or negative gives no payment, just as a missing amount does.
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("1000"), amount("0.01"), 0));
    EXPECT_FALSE(ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("1000"), amount("0.01"), -3));
}

TEST(AmortizationCalculator, InterestIsPrincipalTimesRate)
{
    EXPECT_EQ(*ORVFAmortizationCalculator::interestForCurrentPrincipal(amount("2500"), amount("0.005")), *amount("12.5"));
    EXPECT_FALSE(ORVFAmortizationCalculator::interestForCurrentPrincipal(std::nullopt, amount("0.005")));
    EXPECT_FALSE(ORVFAmortizationCalculator::interestForCurrentPrincipal(amount("2500"), std::nullopt));
}

// A 30-year mortgage: each period's interest, principal and balance, carried in decimals,
// agree to the cent with the closed annuity formulas.
TEST(AmortizationCalculator, ScheduleAgreesWithAnnuityFormulasOver360Periods)
{
    const double principalValue = 250000;
    const double rate = 0.065 / 12;
    const ORVFAmount periodRate = ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(amount("0.065"), 12, 12);
    // The payment is carried on unrounded. An error of half a cent in it would grow to about 5.5
    // over 360 periods, far outside the tolerance on the balance below.
    const ORVFAmount payment = ORVFAmortizationCalculator::paymentOnInitialPrincipal(amount("250000"), periodRate, 360);
    ASSERT_TRUE(payment);
    const double growth360 = std::pow(1 + rate, 360);
    const double annuity = principalValue * rate * growth360 / (growth360 - 1);
    EXPECT_NEAR(payment->toDouble(), annuity, 0.005);
    EXPECT_NEAR(payment->toDouble(), 1580.17, 0.005);

    // Each pass feeds the balance of the one before into the next interest, so rounding errors add
    // up and the later periods are the strictest check. In period 1 the interest is about 1354.17,
    // the principal part 226.00 and the new balance 249774.00.
    ORVFAmount balance = amount("250000");
    for (int k = 1; k <= 360; ++k) {
        const ORVFAmount interest = ORVFAmortizationCalculator::interestForCurrentPrincipal(balance, periodRate);
        const ORVFAmount principalPart = orvfDecimalNumberBySubtracting(payment, interest);
        balance = orvfDecimalNumberBySubtracting(balance, principalPart);
        ASSERT_TRUE(balance);

        // Balance after k - 1 payments in closed form: the principal grown at the period rate,
        // less the grown value of the payments made. It does not use the loop's balance, so an
        // error there cannot cancel out. For k = 1 it is the full principal.
        const double before = principalValue * std::pow(1 + rate, k - 1) - annuity * (std::pow(1 + rate, k - 1) - 1) / rate;
        const double after = principalValue * std::pow(1 + rate, k) - annuity * (std::pow(1 + rate, k) - 1) / rate;
        ASSERT_NEAR(interest->toDouble(), before * rate, 0.005) << "period " << k;
        ASSERT_NEAR(principalPart->toDouble(), annuity - before * rate, 0.005) << "period " << k;
        ASSERT_NEAR(balance->toDouble(), after, 0.005) << "period " << k;
    }
    EXPECT_NEAR(balance->toDouble(), 0, 0.005);
}

TEST(AmortizationCalculator, AnnualInterval)
{
    const orv::Calendar calendar(QStringLiteral("UTC"));
    // 2023-01-01 and 2024-01-01, midnight UTC
    const orv::Date start = orv::Date::fromSecondsSince1970(1672531200);
    const orv::Date end = orv::Date::fromSecondsSince1970(1704067200);
    // The interval is a count of days over 365.2625, so a calendar year of 365 days comes to
    // slightly less than 1, and swapping the dates only changes the sign.
    EXPECT_DOUBLE_EQ(ORVFAmortizationCalculator::annualIntervalFromDate(start, end, &calendar), 365 / 365.2625);
    EXPECT_DOUBLE_EQ(ORVFAmortizationCalculator::annualIntervalFromDate(end, start, &calendar), -365 / 365.2625);
    // A missing date or calendar gives 0, which a caller cannot tell apart from two equal dates.
    EXPECT_EQ(ORVFAmortizationCalculator::annualIntervalFromDate(std::nullopt, end, &calendar), 0);
    EXPECT_EQ(ORVFAmortizationCalculator::annualIntervalFromDate(start, std::nullopt, &calendar), 0);
    EXPECT_EQ(ORVFAmortizationCalculator::annualIntervalFromDate(start, end, nullptr), 0);
}

// The cache answers each pair of dates as the calculator does, whichever pairs were asked before
// (pairs that share a start, an end, or are reversed), in its calendar's time zone.
TEST(AmortizationCalculator, AnnualIntervalCacheAnswersEachPairOnItsOwn)
{
    const orv::Calendar berlin(QStringLiteral("Europe/Berlin"));
    // One cache serves the whole table, so answers kept from earlier rows could show up in later
    // ones; the order of the rows is part of the test.
    ORVFAnnualIntervalCache years(berlin);
    const auto at = [](qint64 seconds) { return orv::Date::fromSecondsSince1970(seconds); };
    const orv::Date newYear = at(1672531200); // 2023-01-01 00:00 UTC
    const orv::Date nextYear = at(1704067200); // 2024-01-01 00:00 UTC
    const orv::Date march = at(1677628800); // 2023-03-01 00:00 UTC
    const orv::Date beforeShift = at(1679742000); // 2023-03-25 11:00 UTC, noon in Berlin
    const orv::Date afterShift = at(1679824800); // 2023-03-26 10:00 UTC, noon in Berlin: 23 hours on
    // The expected days are signed and counted in Berlin time. The first pair comes back as the
    // sixth row, after others that share its start or its end, and the last row has no start date.
    const struct {
        std::optional<orv::Date> from;
        orv::Date to;
        double days;
    } cases[] = {
        {newYear, nextYear, 365}, {newYear, march, 59},     {march, newYear, -59},        {nextYear, newYear, -365},
        {march, nextYear, 306},   {newYear, nextYear, 365}, {beforeShift, afterShift, 1}, {std::nullopt, march, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.days);
        EXPECT_DOUBLE_EQ(years.between(test.from, test.to), test.days / 365.2625);
        // The same pair is asked a second time and must equal the calculator's result exactly,
        // without the tolerance of the line above.
        EXPECT_EQ(years.between(test.from, test.to), ORVFAmortizationCalculator::annualIntervalFromDate(test.from, test.to, &berlin));
    }
    // The same instants are less than a day apart in UTC: the cache counts in its own calendar.
    ORVFAnnualIntervalCache utc{orv::Calendar(QStringLiteral("UTC"))};
    // From 11:00 to 10:00 the next day is 23 hours in UTC, not yet a whole day, so the result is 0
    // where Berlin counts 1.
    EXPECT_EQ(utc.between(beforeShift, afterShift), 0);
}

TEST(AmortizationCalculator, NetPresentValue)
{
    const double times[] = {0, 1, 2};
    const double amounts[] = {-1000, 500, 605};
    // -1000 + 500 / 1.1 + 605 / 1.21 = -1000 + 454.5454... + 500
    EXPECT_NEAR(net_present_value(times, amounts, 3, 0.1), -45.45454545454545, 1e-9);
    // At rate 0 nothing is discounted and the value is the plain sum: -1000 + 500 + 605 = 105.
    EXPECT_DOUBLE_EQ(net_present_value(times, amounts, 3, 0), 105);
    // With a count of 0 the arrays may be null, and the empty sum is 0.
    EXPECT_EQ(net_present_value(nullptr, nullptr, 0, 0.1), 0);
}

TEST(AmortizationCalculator, RateOfReturnExamples)
{
    // The text is the double nearest to 0.1 written with 17 significant digits, so a result that
    // is merely close to the root fails here.
    EXPECT_EQ(rateOfReturn(pointsOf({{0, -1000}, {1, 1100}}))->toString(), QStringLiteral("0.10000000000000001"));
    EXPECT_EQ(rateOfReturn(pointsOf({{0, -1000}, {2, 1210}}))->toString(), QStringLiteral("0.10000000000000001"));
    // Both flows are positive, so the present value stays above zero at every rate over -1 and
    // there is no root to return.
    EXPECT_FALSE(rateOfReturn(pointsOf({{0, 1000}, {1, 100}})));
    EXPECT_FALSE(rateOfReturn({}));
}

// One data set with its known rate as a fraction per unit of time; the name appears in the failure
// message.
struct RootCase {
    const char* name;
    QVariantList points;
    double root; // worked out by hand
};

TEST(AmortizationCalculator, RateOfReturnIsTheRootOfTheNetPresentValue)
{
    const RootCase cases[] = {
        {"loss of a tenth", pointsOf({{0, -1000}, {1, 900}}), -0.1},
        {"tenfold in a year, found after widening", pointsOf({{0, -100}, {1, 1000}}), 9.0},
        // -1000 + 1320 / (1 + r)^2 = 0  →  r = sqrt(1.32) - 1
        {"two years", pointsOf({{0, -1000}, {2, 1320}}), std::sqrt(1.32) - 1},
        // -100 + 60 v + 60 v^2 = 0 with v = 1 / (1 + r)  →  v = (-1 + sqrt(1 + 4 × 100 / 60)) / 2
        {"two payments back", pointsOf({{0, -100}, {1, 60}, {2, 60}}), 2 / (-1 + std::sqrt(1 + 4 * 100.0 / 60)) - 1},
        // half a year at 5 %: (1 + r)^0.5 = 1.05
        {"half a year", pointsOf({{0, -1000}, {0.5, 1050}}), 1.05 * 1.05 - 1},
        // Many flows on few days, in turn: each day's discount is raised once for all its flows.
        {"a year in forty pieces", repeatedPoints(20, {{0, -50}, {1, 55}}), 0.1},
        {"two payments back in pieces", repeatedPoints(10, {{2, 6}, {0, -10}, {1, 6}}), 2 / (-1 + std::sqrt(1 + 4 * 100.0 / 60)) - 1},
    };
    for (const RootCase& c : cases) {
        const ORVFAmount rate = rateOfReturn(c.points);
        // A missing rate ends the whole test here, because the next line dereferences it.
        ASSERT_TRUE(rate) << c.name;
        EXPECT_NEAR(rate->toDouble(), c.root, 1e-9) << c.name;
    }
}

// Forty flows of 400 against one of -5000 give a rate between 7 and 8 percent. The results are
// compared for exact equality, so the order in which flows arrive must not even change the last
// digit of the floating-point sums.
TEST(AmortizationCalculator, RateOfReturnIsTheSameInAnyEnumerationOrder)
{
    QVariantList points = pointsOf({{0, -5000}});
    for (int year = 1; year <= 40; ++year)
        points.append(QVariant(QVariantList{year, 400.0}));
    const ORVFAmount serial = rateOfReturn(points);
    ASSERT_TRUE(serial);
    EXPECT_EQ(*rateOfReturn(points, ORVFAmortizationCalculator::EnumerationOption::Reverse), *serial);

    std::mutex mutex;
    std::set<qsizetype> indexes;
    const ORVFAmount concurrent = ORVFAmortizationCalculator::internalRateOfReturnForDataset(
        points, ORVFAmortizationCalculator::EnumerationOption::Concurrent, [&](const QVariant& element, qsizetype index, bool* stop) {
            // With the concurrent option the block may run on several threads at once, and
            // std::set does not allow unguarded inserts.
            const std::lock_guard lock(mutex);
            indexes.insert(index);
            return pointFromPair(element, index, stop);
        });
    ASSERT_TRUE(concurrent);
    EXPECT_EQ(*concurrent, *serial);
    // The set drops repeats, so this size shows that the block saw as many different indexes as
    // there are points, with none left out.
    EXPECT_EQ(indexes.size(), static_cast<size_t>(points.size()));
}

// The flow returned by the call that sets the stop flag still counts: -1000 and 1100 give 0.1.
// Without it no positive flow would be left and there would be no rate; with the third flow as
// well the rate would be 6100 / 1000 - 1 = 5.1.
TEST(AmortizationCalculator, StoppingLeavesTheRemainingFlowsOut)
{
    const QVariantList points = pointsOf({{0, -1000}, {1, 1100}, {1, 5000}});
    const ORVFAmount rate =
        ORVFAmortizationCalculator::internalRateOfReturnForDataset(points, {}, [](const QVariant& element, qsizetype index, bool* stop) {
            *stop = index == 1;
            return pointFromPair(element, index, stop);
        });
    ASSERT_TRUE(rate);
    EXPECT_NEAR(rate->toDouble(), 0.1, 1e-9);
}

} // namespace
