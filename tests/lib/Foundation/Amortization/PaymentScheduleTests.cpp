/*
 * Checks amortization rules and loan arithmetic against independently stated results. Payment
 * settings or a sample date are turned into recurrence rules, which are compared field by field
 * and then enumerated through the fixture's calendar into payment dates. For the loan tests, the
 * rule also yields the payments per year, from which come the rate per period and the level
 * payment. A schedule is then rolled forward one payment at a time and held against closed-form
 * annuity values. The steps depend on that order, since the rate needs the payment count and the
 * payment needs the rate.
 */
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"

#include "AmortizationTestSupport.h"

#include <cmath>
#include <vector>

using amortizationtest::amount;
using amortizationtest::text;
using orv::Decimal;
using Calculator = ORVFAmortizationCalculator;
using Rule = ORVFDateRecurrenceRule;
using Day = ORVFDateRecurrenceDayOfWeek;

namespace {

constexpr qint64 Year = orv::CalendarUnitYear;
constexpr qint64 Month = orv::CalendarUnitMonth;
constexpr qint64 Quarter = orv::CalendarUnitQuarter;
constexpr qint64 Week = orv::CalendarUnitWeekOfYear;

// Expected contents of a rule, filled by position, so field order matters when reading the tests:
// {Year, 1, false, {}, {10}, {3, 9}, {}} means day 10 of months 3 and 9.
struct RuleShape {
    qint64 frequency;
    qint64 interval;
    bool absolute;
    Rule::DayList days;
    Rule::NumberList daysOfMonth;
    Rule::NumberList months;
    Rule::NumberList daysOfYear;
};

void expectShape(const Rule& rule, const RuleShape& shape)
{
    EXPECT_EQ(rule.frequency(), shape.frequency);
    EXPECT_EQ(rule.interval(), shape.interval);
    EXPECT_EQ(rule.absolute(), shape.absolute);
    // value_or makes an absent list equal to an empty one, so a shape written with {} accepts
    // either form.
    EXPECT_EQ(rule.daysOfTheWeek().value_or(Rule::DayList()), shape.days);
    EXPECT_EQ(rule.daysOfTheMonth().value_or(Rule::NumberList()), shape.daysOfMonth);
    EXPECT_EQ(rule.monthsOfTheYear().value_or(Rule::NumberList()), shape.months);
    EXPECT_EQ(rule.daysOfTheYear().value_or(Rule::NumberList()), shape.daysOfYear);
    // RuleShape has no fields for these two, because no rule checked here is expected to carry
    // them.
    EXPECT_FALSE(rule.weeksOfTheYear());
    EXPECT_FALSE(rule.setPositions());
}

// One row of a loan's payment schedule.
struct Row {
    orv::Date date;
    Decimal interest;
    Decimal principal;
    Decimal balance;
};

// Pays `payment` on each date: interest on the balance at the period rate, the rest repays principal.
std::vector<Row> amortize(const Decimal& loan, const Decimal& periodRate, const Decimal& payment, const QList<orv::Date>& dates)
{
    // Every period counts as equally long: the dates only label the rows, and their number decides
    // how many payments are made. Nothing is rounded on the way, because cent rounding on each row
    // could add up to more than the tolerance allowed on the final balance.
    std::vector<Row> rows;
    Decimal balance = loan;
    for (const orv::Date& date : dates) {
        // Interest has to be taken before the balance is reduced, as it is owed on what was
        // outstanding during the period. The result is dereferenced unchecked, so the inputs must
        // be ones for which the calculator returns a value.
        const Decimal interest = *Calculator::interestForCurrentPrincipal(balance, periodRate);
        const Decimal principal = payment - interest;
        balance = balance - principal;
        rows.push_back({date, interest, principal, balance});
    }
    return rows;
}

// The standard annuity formulas: payment A = P i / (1 - (1 + i)^-n) and balance after k payments
// B_k = P (1 + i)^k - A ((1 + i)^k - 1) / i; the k-th payment holds i B_(k-1) of interest.
struct Annuity {
    // Reference values are computed in long double, apart from the Decimal arithmetic under test,
    // so both sides are unlikely to share an error.
    long double loan;
    long double rate;
    int periods;

    long double payment() const
    {
        // At rate 0 the general formula becomes 0 / 0, so the loan is simply split evenly: 12000
        // over 360 periods gives 33.33 each.
        if (rate == 0)
            return loan / periods;
        return loan * rate / (1 - std::pow(1 + rate, -static_cast<long double>(periods)));
    }
    long double balanceAfter(int k) const
    {
        // The general form divides by the rate, so a zero rate needs the straight-line balance
        // instead.
        if (rate == 0)
            return loan - payment() * k;
        const long double growth = std::pow(1 + rate, static_cast<long double>(k));
        return loan * growth - payment() * (growth - 1) / rate;
    }
    // Valid from k = 1, where balanceAfter(0) is the whole loan.
    long double interestOf(int k) const { return rate * balanceAfter(k - 1); }
};

constexpr double Cent = 0.005; // agreement to the cent: closer than half a cent

void expectScheduleMatchesAnnuity(const std::vector<Row>& rows, const Decimal& payment, const Annuity& annuity)
{
    // A fatal check, because the loop reads one row per period. It leaves only this helper; the
    // calling test carries on.
    ASSERT_EQ(rows.size(), size_t(annuity.periods));
    EXPECT_NEAR(payment.toDouble(), double(annuity.payment()), Cent);
    for (int k = 1; k <= annuity.periods; ++k) {
        const Row& row = rows.at(k - 1);
        // Adds the payment number to any failure message below.
        SCOPED_TRACE(k);
        EXPECT_NEAR(row.interest.toDouble(), double(annuity.interestOf(k)), Cent);
        EXPECT_NEAR(row.principal.toDouble(), double(annuity.payment() - annuity.interestOf(k)), Cent);
        EXPECT_NEAR(row.balance.toDouble(), double(annuity.balanceAfter(k)), Cent);
    }
    // The last payment must clear the loan, which ties the payment amount, the rate and the number
    // of periods together.
    EXPECT_NEAR(rows.back().balance.toDouble(), 0.0, Cent);
}

// Adds date enumeration to the calendar fixture, so that rules are judged by the dates they
// deliver as well as by their fields.
class PaymentSchedule : public amortizationtest::CalendarTest {
protected:
    // The occurrence at or before the date, then the next `count` - 1 occurrences.
    QList<orv::Date> paymentDates(const Rule& rule, orv::Date from, int count)
    {
        // Works in two passes: the first finds the starting occurrence, the second continues from
        // it. Pass a count of at least 2, since the second pass appends a date before it compares
        // the size.
        QList<orv::Date> dates;
        rule.enumerateDatesForCalendar(calendar, from, nullptr, true, [&](orv::Date date, quint64, bool& stop) {
            dates.append(date);
            // Only the first delivered date is wanted, as the anchor for the second pass.
            stop = true;
        });
        // Without an anchor there is nothing to continue from, and front() on an empty list is
        // invalid.
        if (dates.isEmpty())
            return dates;
        // The anchor is already in the list, so this pass must start after it; delivering it again
        // would duplicate the first payment.
        rule.enumerateDatesForCalendar(calendar, dates.front(), nullptr, false, [&](orv::Date date, quint64, bool& stop) {
            dates.append(date);
            stop = dates.size() >= count;
        });
        return dates;
    }

    std::vector<std::string> isoDates(const QList<orv::Date>& dates) const
    {
        std::vector<std::string> list;
        for (const orv::Date& date : dates)
            list.push_back(iso(date));
        return list;
    }
};

TEST_F(PaymentSchedule, RulesFromPaymentDays)
{
    // With no weekday given the rule falls on day 6, which is Friday when Sunday counts as 1.
    // Numbers outside 1 to 7 yield no rule, hence the dereference on valid input and the checks
    // for 0 and 8.
    expectShape(*scheduleForWeeklyPayments(std::nullopt), {Week, 1, false, {Day(6)}, {}, {}, {}});
    expectShape(*scheduleForWeeklyPayments(2), {Week, 1, false, {Day(2)}, {}, {}, {}});
    EXPECT_FALSE(scheduleForWeeklyPayments(0));
    EXPECT_FALSE(scheduleForWeeklyPayments(8));
    // Unlike the weekly rule, this one is absolute: with an interval of 2, it matters which week
    // the counting starts from.
    expectShape(*scheduleForBiweeklyPayments(std::nullopt), {Week, 2, true, {Day(6)}, {}, {}, {}});
    EXPECT_FALSE(scheduleForBiweeklyPayments(-1));

    // A missing second day is expected 14 days after the first while that fits in 31: 15 gives 29
    // and 17 gives 31. From 20 it would be 34, so -1 stands in.
    expectShape(scheduleForSemiMonthlyPayments(std::nullopt, std::nullopt), {Month, 1, false, {}, {1, 15}, {}, {}});
    expectShape(scheduleForSemiMonthlyPayments(15, std::nullopt), {Month, 1, false, {}, {15, 29}, {}, {}});
    expectShape(scheduleForSemiMonthlyPayments(17, std::nullopt), {Month, 1, false, {}, {17, 31}, {}, {}});
    expectShape(scheduleForSemiMonthlyPayments(20, std::nullopt), {Month, 1, false, {}, {20, -1}, {}, {}});
    expectShape(scheduleForSemiMonthlyPayments(5, 25), {Month, 1, false, {}, {5, 25}, {}, {}});
    expectShape(scheduleForMonthlyPayments(std::nullopt), {Month, 1, false, {}, {1}, {}, {}});
    expectShape(scheduleForMonthlyPayments(-1), {Month, 1, false, {}, {-1}, {}, {}});
    expectShape(scheduleForQuarterlyPayments(), {Quarter, 1, false, {}, {}, {}, {}});

    // The same idea over the year with a step of 182 days: 1 gives 183 and 183 gives 365, while
    // 200 would give 382 and becomes -1.
    expectShape(scheduleForSemiAnnualPayments(std::nullopt, std::nullopt), {Year, 1, false, {}, {}, {}, {1, 183}});
    expectShape(scheduleForSemiAnnualPayments(183, std::nullopt), {Year, 1, false, {}, {}, {}, {183, 365}});
    expectShape(scheduleForSemiAnnualPayments(200, std::nullopt), {Year, 1, false, {}, {}, {}, {200, -1}});
    // The second month defaults to six after the first, so 3 gives 9, but it is capped at 12: 8
    // gives 12, not 14.
    expectShape(scheduleForSemiAnnualPaymentsMonth1Month2(10, 3, std::nullopt), {Year, 1, false, {}, {10}, {3, 9}, {}});
    expectShape(scheduleForSemiAnnualPaymentsMonth1Month2(std::nullopt, 8, std::nullopt), {Year, 1, false, {}, {1}, {8, 12}, {}});
    expectShape(scheduleForSemiAnnualPaymentsMonth1Month2(std::nullopt, std::nullopt, std::nullopt), {Year, 1, false, {}, {1}, {1, 7}, {}});
    expectShape(scheduleForAnnualPayments(std::nullopt, std::nullopt), {Year, 1, false, {}, {1}, {1}, {}});
    expectShape(scheduleForAnnualPayments(4, 15), {Year, 1, false, {}, {15}, {4}, {}});
}

TEST_F(PaymentSchedule, RulesIncludingADate)
{
    const orv::Date friday = day("2024-06-14");
    expectShape(absoluteScheduleForWeeklyPaymentsIncludingDate(friday, calendar), {Week, 1, true, {Day(6)}, {}, {}, {}});
    expectShape(absoluteScheduleForBiweeklyPaymentsIncludingDate(friday, calendar), {Week, 2, true, {Day(6)}, {}, {}, {}});
    expectShape(absoluteScheduleForMonthlyPaymentsIncludingDate(friday, calendar), {Month, 1, true, {}, {14}, {}, {}});
    expectShape(absoluteScheduleForSemiMonthlyPaymentsIncludingDate(friday, day("2024-06-28"), calendar),
                {Month, 1, false, {}, {14, 28}, {}, {}});
    // A month number taken modulo 3 or 12 can be 0: the last month of the quarter or of the year.
    expectShape(absoluteScheduleForQuarterlyPaymentsIncludingDate(friday, calendar), {Quarter, 1, false, {}, {14}, {0}, {}});
    // May is month 5, and 5 modulo 3 is 2, the second month of its quarter.
    expectShape(absoluteScheduleForQuarterlyPaymentsIncludingDate(day("2024-05-20"), calendar), {Quarter, 1, false, {}, {20}, {2}, {}});
    expectShape(absoluteScheduleForSemiAnnualPaymentsIncludingDate(friday, std::nullopt, calendar), {Year, 1, false, {}, {14}, {6, 0}, {}});
    expectShape(absoluteScheduleForSemiAnnualPaymentsIncludingDate(day("2024-02-10"), std::nullopt, calendar),
                {Year, 1, false, {}, {10}, {2, 8}, {}});
    // An explicit second date supplies only its month. The day stays 10 from the first date,
    // although the second falls on the 1st.
    expectShape(absoluteScheduleForSemiAnnualPaymentsIncludingDate(day("2024-02-10"), day("2024-09-01"), calendar),
                {Year, 1, false, {}, {10}, {2, 9}, {}});
    expectShape(absoluteScheduleForAnnualPaymentsIncludingDate(friday, calendar), {Year, 1, false, {}, {14}, {6}, {}});
}

TEST_F(PaymentSchedule, RulesIncludingADateDeliverIt)
{
    const orv::Date date = day("2024-06-14");
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForWeeklyPaymentsIncludingDate(date, calendar), date, 3)),
              (std::vector<std::string>{"2024-06-14", "2024-06-21", "2024-06-28"}));
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForMonthlyPaymentsIncludingDate(date, calendar), date, 3)),
              (std::vector<std::string>{"2024-06-14", "2024-07-14", "2024-08-14"}));
    // The stored month is 0 here, so this shows that enumeration reads it as the closing month of
    // each quarter.
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForQuarterlyPaymentsIncludingDate(date, calendar), date, 3)),
              (std::vector<std::string>{"2024-06-14", "2024-09-14", "2024-12-14"}));
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForSemiAnnualPaymentsIncludingDate(date, std::nullopt, calendar), date, 3)),
              (std::vector<std::string>{"2024-06-14", "2024-12-14", "2025-06-14"}));
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForAnnualPaymentsIncludingDate(date, calendar), date, 2)),
              (std::vector<std::string>{"2024-06-14", "2025-06-14"}));
    // Every two weeks on the grid through the date, for either week of a pair.
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForBiweeklyPaymentsIncludingDate(date, calendar), date, 3)),
              (std::vector<std::string>{"2024-06-14", "2024-06-28", "2024-07-12"}));
    // One week later lies between two dates of the previous grid. A rule with a fixed two-week
    // phase would fail one of these two checks.
    const orv::Date nextWeek = day("2024-06-21");
    EXPECT_EQ(isoDates(paymentDates(absoluteScheduleForBiweeklyPaymentsIncludingDate(nextWeek, calendar), nextWeek, 3)),
              (std::vector<std::string>{"2024-06-21", "2024-07-05", "2024-07-19"}));
}

TEST_F(PaymentSchedule, PaymentsPerYear)
{
    // Expected counts divide the units in a year by the interval, as in 365 / 5 = 73, and multiply
    // by the weekdays listed, as in 52 * 2 = 104. In a monthly rule each listed weekday counts
    // once a month, giving 12 * 2 = 24, however often it recurs. An hourly rule and an interval of
    // 0 give 0.
    const struct {
        Rule rule;
        qint64 perYear;
    } cases[] = {
        {*scheduleForWeeklyPayments(std::nullopt), 52},
        {*scheduleForBiweeklyPayments(std::nullopt), 26},
        {scheduleForSemiMonthlyPayments(std::nullopt, std::nullopt), 24},
        {scheduleForMonthlyPayments(std::nullopt), 12},
        {scheduleForQuarterlyPayments(), 4},
        {scheduleForSemiAnnualPayments(std::nullopt, std::nullopt), 2},
        {scheduleForSemiAnnualPaymentsMonth1Month2(std::nullopt, std::nullopt, std::nullopt), 2},
        {scheduleForAnnualPayments(std::nullopt, std::nullopt), 1},
        {Rule(orv::CalendarUnitDay, 1), 365},
        {Rule(orv::CalendarUnitDay, 5), 73},
        {Rule(Month, 3), 4},
        {Rule(Year, 1), 1},
        {Rule(Week, 1, 1, false, {Day(2), Day(5)}, {}, {}, {}, {}, {}), 104},
        {Rule(Month, 1, 1, false, {Day(2), Day(5)}, {}, {}, {}, {}, {}), 24},
        {Rule(orv::CalendarUnitHour, 1), 0},
        {Rule(Month, 0), 0},
    };
    for (const auto& [rule, perYear] : cases)
        EXPECT_EQ(numberOfPaymentPeriodsPerYear(rule), perYear) << rule.frequency() << "/" << rule.interval();
}

TEST_F(PaymentSchedule, MonthlyLoanOver360PeriodsMatchesTheAnnuityFormulas)
{
    const Rule rule = absoluteScheduleForMonthlyPaymentsIncludingDate(day("2024-02-01"), calendar);
    const qint64 perYear = numberOfPaymentPeriodsPerYear(rule);
    // Fatal, because the rate and everything after it are derived from this count.
    ASSERT_EQ(perYear, 12);
    // Compounding and payments are both monthly, so the rate is just 0.065 / 12, about 0.0054167.
    const Decimal rate = *Calculator::paymentPeriodRateForIntervalRate(amount("0.065"), 12, int(perYear));
    const Decimal loan = *amount("250000");
    const Decimal payment = *Calculator::paymentOnInitialPrincipal(loan, rate, 360);
    // Rounded for this comparison only; the schedule below uses the full-precision payment.
    EXPECT_EQ(text(payment.rounded(2, orv::RoundingMode::Plain)), "1580.17");

    const QList<orv::Date> dates = paymentDates(rule, day("2024-02-01"), 360);
    ASSERT_EQ(dates.size(), 360);
    EXPECT_EQ(iso(dates.front()), "2024-02-01");
    // 359 monthly steps after the first payment, which is 29 years and 11 months.
    EXPECT_EQ(iso(dates.back()), "2054-01-01");
    const std::vector<Row> rows = amortize(loan, rate, payment, dates);
    // The reference takes the calculator's own rate, so this call tests the payment and the
    // running balance. The first interest amount below pins the rate: 250000 * 0.065 / 12 =
    // 1354.17.
    expectScheduleMatchesAnnuity(rows, payment, {250000.0L, static_cast<long double>(rate.toDouble()), 360});
    // The first payment is mostly interest, the last mostly principal.
    EXPECT_EQ(text(rows.front().interest.rounded(2, orv::RoundingMode::Plain)), "1354.17");
    // The final payment covers the remaining balance plus one period's interest on it: 1580.17 /
    // (1 + 0.065 / 12) = 1571.66, leaving about 8.51 of interest.
    EXPECT_EQ(text(rows.back().principal.rounded(2, orv::RoundingMode::Plain)), "1571.66");
}

TEST_F(PaymentSchedule, BiweeklyLoanOver360PeriodsMatchesTheAnnuityFormulas)
{
    const Rule rule = absoluteScheduleForBiweeklyPaymentsIncludingDate(day("2024-01-05"), calendar);
    const qint64 perYear = numberOfPaymentPeriodsPerYear(rule);
    ASSERT_EQ(perYear, 26);
    // Monthly compounding, payments every two weeks: the rate per payment compounds to the monthly one.
    const Decimal rate = *Calculator::paymentPeriodRateForIntervalRate(amount("0.065"), 12, int(perYear));
    // There are 26 / 12 payments per compounding month, so the rate is about 0.0024964, slightly
    // below the plain quotient 0.065 / 26 = 0.0025.
    EXPECT_NEAR(std::pow(1 + rate.toDouble(), 26.0 / 12.0), 1 + 0.065 / 12, 1e-15);
    const Decimal loan = *amount("100000");
    const Decimal payment = *Calculator::paymentOnInitialPrincipal(loan, rate, 360);

    const QList<orv::Date> dates = paymentDates(rule, day("2024-01-05"), 360);
    ASSERT_EQ(dates.size(), 360);
    EXPECT_EQ(iso(dates.front()), "2024-01-05");
    // Checks every gap, since a skipped or repeated fortnight could go unnoticed in the amounts,
    // which ignore the dates.
    for (qsizetype k = 1; k < dates.size(); ++k)
        ASSERT_EQ(calendar.components(orv::CalendarUnitDay, dates.at(k - 1), dates.at(k)).day, 14) << k;
    // 360 dates span 359 gaps, so 5026 days or about 13.76 years.
    EXPECT_NEAR(Calculator::annualIntervalFromDate(dates.front(), dates.back(), &calendar), 359 * 14 / 365.2625, 1e-12);

    const std::vector<Row> rows = amortize(loan, rate, payment, dates);
    expectScheduleMatchesAnnuity(rows, payment, {100000.0L, static_cast<long double>(rate.toDouble()), 360});
}

TEST_F(PaymentSchedule, ZeroRateLoanRepaysEvenly)
{
    const Decimal loan = *amount("12000");
    const Decimal rate = *Calculator::paymentPeriodRateForIntervalRate(amount("0"), 12, 12);
    EXPECT_TRUE(rate.isZero());
    const Decimal payment = *Calculator::paymentOnInitialPrincipal(loan, rate, 360);
    // The quotient never terminates, so the text pins how many digits Decimal keeps. The part cut
    // off, even over 360 payments, is far below the cent tolerance.
    EXPECT_EQ(text(payment), "33.333333333333333333333333333333333333");
    const Rule rule = scheduleForMonthlyPayments(1);
    const std::vector<Row> rows = amortize(loan, rate, payment, paymentDates(rule, day("2024-01-01"), 360));
    expectScheduleMatchesAnnuity(rows, payment, {12000.0L, 0.0L, 360});
    // Compared exactly rather than within a tolerance, because a zero rate must leave no interest
    // at all.
    for (const Row& row : rows)
        EXPECT_TRUE(row.interest.isZero());
}

} // namespace
