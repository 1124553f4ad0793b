/*
 * Checks the static balance, search and present-value calculations of ORVFAmortizationPlanSegment,
 * then the date, contribution, copy and archive behaviour of segment objects. Expected amounts are
 * literals or are worked out in double arithmetic from the closed compound-interest formula and
 * rounded the way the code under test rounds. The fixture's two helpers fix the arguments that
 * rarely vary, so a test names only the terms it is about. The calendar and the cents rounding
 * come from the shared base fixture, and passing a null rounding pointer is how a test sees the
 * raw result.
 */
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"

#include "AmortizationTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <cmath>

using amortizationtest::amount;
using amortizationtest::text;
using Segment = ORVFAmortizationPlanSegment;

namespace {

using amortizationtest::Monthly;
// An interval of two makes a mistake visible that an interval of one hides, namely using the unit
// alone and ignoring the count: 12 % a year must become 2 % a period here, not 1 %.
const ORVFDateRecurrencePeriod EveryTwoMonths(orv::CalendarUnitMonth, 2);

class AmortizationPlanSegment : public amortizationtest::CalendarTest {
protected:
    // Dates and amounts are given as text, and a null pointer for an amount stands for an absent
    // one. The first contribution defaults to 1 January 2024, so the expected period counts are
    // measured from there unless a test says otherwise.
    ORVFAmount principalOn(const char* date, const char* principal, const char* contribution, const ORVFOptionalRecurrencePeriod& frequency,
                           const char* rate, const char* inflation, const char* firstContribution = "2024-01-01")
    {
        return Segment::plannedPrincipalOnDate(day(date), amount(principal), day(firstContribution), amount(contribution), frequency,
                                               amount(rate), amount(inflation), calendar, &cents);
    }

    // Contributions and compounding are both monthly and there is no inflation, so at the default
    // zero rate the answer is simply the distance to the target divided by the contribution,
    // rounded up to a whole period.
    qint64 periodsToReach(const char* target, const char* principal, const char* contribution, const char* rate = "0")
    {
        return Segment::numberOfContributionPeriodsToReachBalance(amount(target), amount(principal), day("2024-01-01"),
                                                                  amount(contribution), Monthly, amount(rate), Monthly, std::nullopt,
                                                                  calendar, &cents);
    }
};

TEST_F(AmortizationPlanSegment, PlannedPrincipalWithoutRateCountsWholePeriods)
{
    // Three whole months from 1 January to 15 April.
    EXPECT_EQ(text(principalOn("2024-04-15", "1000", "100", Monthly, "0", "0")), "1300");
    // An absent frequency has to give the same 1300 as an explicit monthly one, and absent rates
    // the same as zero rates.
    EXPECT_EQ(text(principalOn("2024-04-15", "1000", "100", std::nullopt, nullptr, nullptr)), "1300");
    // Every two months: one whole period by 15 April.
    EXPECT_EQ(text(principalOn("2024-04-15", "1000", "100", EveryTwoMonths, "0", "0")), "1100");
    // Absent principal and contribution count as zero; nothing is paid before the first date.
    EXPECT_EQ(text(principalOn("2024-04-15", nullptr, "100", Monthly, nullptr, nullptr)), "300");
    EXPECT_EQ(text(principalOn("2024-04-15", "1000", nullptr, Monthly, nullptr, nullptr)), "1000");
    // The date lies before the first contribution, so the period count must stop at zero. A
    // negative count would take contributions away from the 1000.
    EXPECT_EQ(text(principalOn("2023-10-01", "1000", "100", Monthly, nullptr, nullptr)), "1000");
}

TEST_F(AmortizationPlanSegment, PlannedPrincipalWithRateCompoundsEachStartedPeriod)
{
    // F = 1.01^12, contributions paid at the start of each month: 1280.932804 before rounding.
    EXPECT_EQ(text(principalOn("2025-01-01", "0", "100", Monthly, "0.12", nullptr)), "1280.93");
    // The null rounding pointer returns the value before it is cut to cents: (1.01^12 - 1) / 0.01
    // x 100 x 1.01. The last factor is there because a payment made at the start of a month earns
    // that month's interest too.
    const ORVFAmount unrounded = Segment::plannedPrincipalOnDate(day("2025-01-01"), amount("0"), day("2024-01-01"), amount("100"), Monthly,
                                                                 amount("0.12"), std::nullopt, calendar, nullptr);
    // The expected text has six decimals, so this also fixes how finely a result computed in
    // double is turned into a decimal.
    EXPECT_EQ(text(unrounded), "1280.932804");
    // Contributions growing by 2 % a year.
    EXPECT_EQ(text(principalOn("2025-01-01", "0", "100", Monthly, "0.12", "0.02")), "1292.48");
    // The principal alone grows by the effective annual rate.
    EXPECT_EQ(text(principalOn("2025-01-01", "1000", "0", Monthly, "0.12", nullptr)), "1126.83");
    // A started month counts as a whole one: 15 January is one period in.
    EXPECT_EQ(text(principalOn("2024-01-15", "1000", "0", Monthly, "0.12", nullptr)), "1010");
    // Inflation equal to the rate keeps the level-contribution formula.
    EXPECT_EQ(text(principalOn("2025-01-01", "0", "100", Monthly, "0.12", "0.12")), "1280.93");
}

TEST_F(AmortizationPlanSegment, IntervalOfTwoCompoundsEveryContributionPeriod)
{
    // Every two months over a year: six periods at 12 % / 6, for the principal and the contributions.
    const double growth = std::pow(1.02, 6);
    // Sum of six payments with interest: 0.126162 / 0.02 x 100 = 630.81, times 1.02 because
    // payment comes at the start of the period, gives 643.43.
    const double contributions = (growth - 1) / 0.02 * 100 * 1.02;
    // The principal and the contributions are tested apart, each with the other at zero, so a
    // wrong period length in one part cannot be balanced out by the other.
    EXPECT_EQ(text(principalOn("2025-01-01", "1000", "0", EveryTwoMonths, "0.12", nullptr)),
              orvfDecimalNumberWithDouble(1000 * growth).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    EXPECT_EQ(text(principalOn("2025-01-01", "0", "100", EveryTwoMonths, "0.12", nullptr)),
              orvfDecimalNumberWithDouble(contributions).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    // A year of monthly compounding at 12 % and of two-monthly compounding differ by a few cents only.
    const double monthly = principalOn("2025-01-01", "1000", "0", Monthly, "0.12", nullptr)->toDouble();
    const double twoMonthly = principalOn("2025-01-01", "1000", "0", EveryTwoMonths, "0.12", nullptr)->toDouble();
    EXPECT_NEAR(monthly - twoMonthly, 0.66, 0.01);
}

TEST_F(AmortizationPlanSegment, WeeklyAndYearlyContributions)
{
    // Without a rate only whole periods count, so 1 to 29 January is 28 days and gives 4 x 10 =
    // 40.
    const ORVFDateRecurrencePeriod weekly(orv::CalendarUnitWeekOfYear, 1);
    // Worked through for the yearly case: 1000 x 1.1025 = 1102.50 from the principal, plus 100 x
    // 2.05 x 1.05 = 215.25 from two contributions, together 1317.75.
    const ORVFDateRecurrencePeriod yearly(orv::CalendarUnitYear, 1);
    // The annual rate is divided by the number of periods in a year, which depends on the unit.
    // The daily case below uses 0.0366 because 0.0366 / 366 is exactly 0.0001, so a divisor of 365
    // would show up in the cents of a million.
    const ORVFDateRecurrencePeriod quarterly(orv::CalendarUnitQuarter, 1);
    // Four quarters a year at 8 %: 2 % a quarter.
    EXPECT_EQ(text(principalOn("2025-01-01", "1000", "0", quarterly, "0.08", nullptr)),
              orvfDecimalNumberWithDouble(1000 * std::pow(1.02, 4)).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    // Daily in a leap year: 366 periods a year.
    EXPECT_EQ(text(principalOn("2024-01-11", "1000000", "0", ORVFDateRecurrencePeriod(orv::CalendarUnitDay, 1), "0.0366", nullptr)),
              orvfDecimalNumberWithDouble(1000000 * std::pow(1.0001, 10)).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    // Four whole weeks without a rate.
    EXPECT_EQ(text(principalOn("2024-01-29", "0", "10", weekly, nullptr, nullptr)), "40");
    // Two years at 5 % a year, contributions at the start of each year.
    const double expected = 1000 * 1.05 * 1.05 + 100 * (1.05 * 1.05 - 1) / 0.05 * 1.05;
    EXPECT_EQ(text(principalOn("2026-01-01", "1000", "100", yearly, "0.05", nullptr)),
              orvfDecimalNumberWithDouble(expected).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
}

TEST_F(AmortizationPlanSegment, AbsentTermsGiveAbsentAmounts)
{
    // A period of zero months never advances, so neither a number of periods nor a next date can
    // be derived from it.
    const ORVFDateRecurrencePeriod noPeriods(orv::CalendarUnitMonth, 0);
    EXPECT_FALSE(principalOn("2025-01-01", "0", "100", noPeriods, "0.12", nullptr));
    // The date asked for and the first contribution date are left out in turn. Either one missing
    // gives no amount, unlike a missing principal or contribution, which counts as zero.
    EXPECT_FALSE(Segment::plannedPrincipalOnDate(std::nullopt, amount("1"), day("2024-01-01"), amount("1"), Monthly, amount("0.1"),
                                                 std::nullopt, calendar, &cents));
    EXPECT_FALSE(Segment::plannedPrincipalOnDate(day("2024-01-01"), amount("1"), std::nullopt, amount("1"), Monthly, amount("0.1"),
                                                 std::nullopt, calendar, &cents));
    EXPECT_FALSE(Segment::contributionDateAfterCount(3, day("2024-01-01"), noPeriods, calendar));
    // Growth beyond the range of a double gives no amount rather than a number that is none.
    EXPECT_FALSE(principalOn("2124-01-01", "1000", "100", Monthly, "1000000", nullptr));
    // A rate of 120 is a factor of 11 a month, and 11 to the power of 100000 has over a hundred
    // thousand digits, far past what a double holds.
    EXPECT_FALSE(Segment::furureValueForPresentValue(amount("1000"), 100000, Monthly, amount("120"), calendar, &cents));
}

TEST_F(AmortizationPlanSegment, PeriodSearch)
{
    // The search works in both directions: up from 0 to 1000 with deposits, and down from 1000 to
    // 0 with withdrawals.
    EXPECT_EQ(periodsToReach("1000", "0", "100"), 10);
    EXPECT_EQ(periodsToReach("0", "1000", "-100"), 10);
    // After 3 periods the balance is 100, after 4 it is -200.
    EXPECT_EQ(periodsToReach("0", "1000", "-300"), 4);
    // Targets beyond the first hundred periods are found by doubling.
    EXPECT_EQ(periodsToReach("25000", "0", "100"), 250);
    // The target need not be hit exactly. After 250 periods the balance is 25000, still 50 short,
    // so the answer is the first period that reaches or passes it.
    EXPECT_EQ(periodsToReach("25050", "0", "100"), 251);
    // With interest the search agrees with the planned principal around the answer.
    const qint64 withRate = periodsToReach("10000", "0", "100", "0.06");
    // NeverReached compares greater than a count that was found. Stopping here keeps the sentinel
    // from being used as a number of months in the lambda below.
    ASSERT_LT(withRate, Segment::NeverReached);
    // Turns a count back into a date and asks for the balance on it, so the search is checked
    // against the other calculation and not against a copied number. The arrow needs an amount to
    // be present, which holds as the dates and terms are all given.
    const auto balanceAfter = [&](qint64 count) {
        return Segment::plannedPrincipalOnDate(Segment::contributionDateAfterCount(count, day("2024-01-01"), Monthly, calendar),
                                               amount("0"), day("2024-01-01"), amount("100"), Monthly, amount("0.06"), std::nullopt,
                                               calendar, &cents)
            ->toDouble();
    };
    // The pair of checks proves the count is the smallest one. By the start-of-month formula 81
    // months give about 10005.60 and 80 months about 9855.80, so only 81 satisfies both.
    EXPECT_GE(balanceAfter(withRate), 10000);
    EXPECT_LT(balanceAfter(withRate - 1), 10000);
}

TEST_F(AmortizationPlanSegment, PeriodSearchAnswersNever)
{
    // No contributions, a plan moving away from the target, missing terms.
    EXPECT_EQ(periodsToReach("1000", "0", "0"), Segment::NeverReached);
    // The balance starts at 0 and falls by 100 a month, so it moves away from 1000 and a search
    // that only looked at the size of the steps would go wrong.
    EXPECT_EQ(periodsToReach("1000", "0", "-100"), Segment::NeverReached);
    // Here the target is missing; the next check leaves out the contribution frequency. Both
    // answer with the sentinel and not with zero, which would mean the target is already reached.
    EXPECT_EQ(Segment::numberOfContributionPeriodsToReachBalance(std::nullopt, amount("0"), day("2024-01-01"), amount("100"), Monthly,
                                                                 std::nullopt, std::nullopt, std::nullopt, calendar, &cents),
              Segment::NeverReached);
    EXPECT_EQ(Segment::numberOfContributionPeriodsToReachBalance(amount("1000"), amount("0"), day("2024-01-01"), amount("100"),
                                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, calendar, &cents),
              Segment::NeverReached);
    // A target too far away for the bounded search ends with "never" instead of doubling forever.
    EXPECT_EQ(periodsToReach("1000000000", "0", "1"), Segment::NeverReached);
    // Just inside the bound it is still found.
    EXPECT_EQ(periodsToReach("10000000", "0", "100"), 100000);
}

TEST_F(AmortizationPlanSegment, PrincipalForPayments)
{
    // The result is negative because it is the balance that the positive payments bring to zero.
    // The twelve payments are worth 1280.93 after a year, and divided by 1.01^12 that is 1136.76
    // today.
    const ORVFAmount needed =
        Segment::startingPrincipalForRecuringPayment(amount("100"), Monthly, 12, amount("0.12"), Monthly, std::nullopt, calendar, &cents);
    EXPECT_EQ(text(needed), "-1136.76");
    // Every two months: six payments at 2 % per period, paid at the start of each.
    const double sixPayments = (std::pow(1.02, 6) - 1) / 0.02 * 100 * 1.02 / std::pow(1.02, 6);
    // Compounding is passed as monthly although payments come every two months. The expected value
    // uses 2 % per payment period, not 1.01 squared, so the payment interval sets the compounding
    // step: 643.43 / 1.126162 = 571.35.
    const ORVFAmount twoMonthly = Segment::startingPrincipalForRecuringPayment(amount("100"), EveryTwoMonths, 6, amount("0.12"), Monthly,
                                                                               std::nullopt, calendar, &cents);
    EXPECT_EQ(text(twoMonthly), orvfDecimalNumberWithDouble(-sixPayments).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    // At a zero rate the payments themselves are needed; with inflation they grow by it.
    EXPECT_EQ(text(Segment::startingPrincipalForRecuringPayment(amount("100"), Monthly, 12, amount("0"), Monthly, std::nullopt, calendar,
                                                                &cents)),
              "-1200");
    // The first payment is not yet raised; later ones grow by 0.5 % a month. The sum is 100 x
    // 0.0616778 / 0.005 = 1233.56.
    const double growing = 100 * (std::pow(1 + 0.06 / 12, 12) - 1) / (0.06 / 12);
    EXPECT_EQ(text(Segment::startingPrincipalForRecuringPayment(amount("100"), Monthly, 12, amount("0"), Monthly, amount("0.06"), calendar,
                                                                &cents)),
              orvfDecimalNumberWithDouble(-growing).rounded(2, orv::RoundingMode::Plain).toString().toStdString());
    // A negative rate gives no amount, and neither does an absent one in the next check. That
    // differs from plannedPrincipalOnDate, where an absent rate is treated as zero.
    EXPECT_FALSE(
        Segment::startingPrincipalForRecuringPayment(amount("100"), Monthly, 12, amount("-0.01"), Monthly, std::nullopt, calendar, &cents));
    EXPECT_FALSE(
        Segment::startingPrincipalForRecuringPayment(amount("100"), Monthly, 12, std::nullopt, Monthly, std::nullopt, calendar, &cents));
}

TEST_F(AmortizationPlanSegment, PresentAndFutureValue)
{
    // The two rates act differently: interest is discounted by month and inflation compounds by
    // year. 1000 / 1.005^24 = 887.19, and times 1.03^2 = 1.0609 this is 941.22; monthly inflation
    // would give a different amount.
    EXPECT_EQ(text(Segment::presentValueForFurureValue(amount("1000"), 24, Monthly, amount("0.06"), amount("0.03"), calendar, &cents)),
              "941.22");
    EXPECT_EQ(text(Segment::furureValueForPresentValue(amount("1000"), 24, Monthly, amount("0.06"), calendar, &cents)), "1127.16");
    // With neither rate nor inflation there is nothing to discount, so the amount comes back
    // unchanged instead of absent.
    EXPECT_EQ(text(Segment::presentValueForFurureValue(amount("1000"), 24, Monthly, std::nullopt, std::nullopt, calendar, &cents)), "1000");
    // No compounding frequency, or one without periods per year: no answer instead of a division by zero.
    EXPECT_FALSE(Segment::presentValueForFurureValue(amount("1000"), 24, std::nullopt, amount("0.06"), std::nullopt, calendar, &cents));
    EXPECT_FALSE(Segment::furureValueForPresentValue(amount("1000"), 24, ORVFDateRecurrencePeriod(orv::CalendarUnitHour, 1), amount("0.06"),
                                                     calendar, &cents));
}

TEST_F(AmortizationPlanSegment, ContributionDates)
{
    // One segment is used throughout and changed step by step, so the order of the setters matters
    // to the expected dates.
    Segment segment;
    segment.setContributionFrequncy(Monthly);
    // Without a start date: one period after the date.
    EXPECT_EQ(iso(segment.contributionDateAfterDate(day("2024-03-10"), calendar)), "2024-04-10");
    segment.setStartDate(day("2024-01-31"));
    // The answer is strictly later than the date asked about, even when that date is itself a
    // contribution date. Since February has no 31st, its last day is used.
    EXPECT_EQ(iso(segment.contributionDateAfterDate(day("2024-01-31"), calendar)), "2024-02-29");
    // Before the start date the next contribution is the start date itself.
    EXPECT_EQ(iso(segment.contributionDateAfterDate(day("2023-12-01"), calendar)), "2024-01-31");
    // Dates are counted from the start and not from the previous contribution. Stepping on from 29
    // February would settle on the 29th and lose the 31st.
    EXPECT_EQ(iso(segment.contributionDateAfterDate(day("2024-05-01"), calendar)), "2024-05-31");
    segment.setContributionFrequncy(EveryTwoMonths);
    EXPECT_EQ(iso(segment.contributionDateAfterDate(day("2024-02-15"), calendar)), "2024-03-31");
    // Three periods of two months are six months, so the count is multiplied by the interval.
    EXPECT_EQ(iso(Segment::contributionDateAfterCount(3, day("2024-01-15"), EveryTwoMonths, calendar)), "2024-07-15");
}

TEST_F(AmortizationPlanSegment, ContributionsBetweenDates)
{
    Segment segment;
    segment.setStartDate(day("2024-01-01"));
    segment.setContribution(amount("100"));
    segment.setContributionFrequncy(Monthly);
    // Captures the segment by reference, so the change of frequency further down takes effect in
    // later calls.
    const auto between = [&](const char* from, const char* to, bool continuous) {
        return text(segment.plannedContributionsFromStartDate(day(from), day(to), calendar, continuous, &cents));
    };
    // Contribution dates 1 January to 1 July, both included.
    EXPECT_EQ(between("2024-01-01", "2024-07-01", false), "700");
    // From 15 January: 1 February to 1 July.
    EXPECT_EQ(between("2024-01-15", "2024-07-01", false), "600");
    // Up to 30 June: 1 February to 1 June.
    EXPECT_EQ(between("2024-01-15", "2024-06-30", false), "500");
    // Continuous: six months and a half of February.
    EXPECT_EQ(between("2024-01-01", "2024-07-01", true), "600");
    // Continuous counting prorates by days: 1 to 15 February is 14 of 29 days, and 100 x 14 / 29 =
    // 48.28.
    EXPECT_EQ(between("2024-02-01", "2024-02-15", true), "48.28");
    segment.setContributionFrequncy(EveryTwoMonths);
    // The dates 1 January, 1 March, 1 May and 1 July make four payments, with both ends included
    // as before.
    EXPECT_EQ(between("2024-01-01", "2024-07-01", false), "400");
}

TEST_F(AmortizationPlanSegment, CopyKeepsTermsButNotThePlan)
{
    // Every term is given a value, so a term forgotten by copy() would show as absent in the
    // comparisons below.
    Segment segment;
    segment.setStartDate(day("2024-01-01"));
    segment.setCurrentPrincipal(amount("1000"));
    segment.setContribution(amount("100"));
    segment.setContributionFrequncy(Monthly);
    segment.setAnualCompoundingRate(amount("0.05"));
    segment.setCompoundingFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitYear, 1));
    segment.setAnualInflationRate(amount("0.02"));
    const auto plan = ORVFAmortizationPlan::initWithStartDate(day("2024-01-01"), segment, std::nullopt);
    const auto held = plan->firstSegment();
    // Makes sure the held segment really refers to the plan. Without this, the null reference of
    // the copy would prove nothing.
    ASSERT_EQ(held->amortizationPlan(), plan);
    const auto copied = held->copy();
    EXPECT_EQ(copied->amortizationPlan(), nullptr);
    EXPECT_EQ(copied->startDate(), segment.startDate());
    EXPECT_EQ(copied->currentPrincipal(), segment.currentPrincipal());
    EXPECT_EQ(copied->contribution(), segment.contribution());
    EXPECT_EQ(copied->contributionFrequncy(), segment.contributionFrequncy());
    EXPECT_EQ(copied->anualCompoundingRate(), segment.anualCompoundingRate());
    EXPECT_EQ(copied->compoundingFrequncy(), segment.compoundingFrequncy());
    EXPECT_EQ(copied->anualInflationRate(), segment.anualInflationRate());
}

TEST_F(AmortizationPlanSegment, ArchiveRoundTrip)
{
    // The compounding frequency is deliberately not set here, so that one absent term goes through
    // the archive with the present ones.
    auto segment = std::make_shared<Segment>();
    segment->setStartDate(day("2024-03-01"));
    segment->setCurrentPrincipal(amount("1234.56"));
    segment->setContribution(amount("-75.5"));
    segment->setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitWeekOfYear, 2));
    segment->setAnualCompoundingRate(amount("0.0425"));
    segment->setAnualInflationRate(amount("0.019"));

    orv::Error error;
    const QByteArray data = orv::KeyedArchiver::archivedData(orv::variantFromObject(segment), orv::PropertyListFormat::Binary, &error);
    ASSERT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    // The unarchiver builds only classes registered with it. The plan's function also covers the
    // segment class, which is the one read here.
    ORVFAmortizationPlan::registerArchivedClasses(unarchiver);
    // The name list limits which class the root may have. The cast then gives null for anything
    // but a segment, and the following assertion catches that before the pointer is used.
    const auto read = std::dynamic_pointer_cast<Segment>(
        orv::objectFromVariant(unarchiver.decodeRootObject(data, {QStringLiteral("ORVFAmortizationPlanSegment")})));
    ASSERT_TRUE(read) << unarchiver.error().debugDescription().toStdString();
    EXPECT_EQ(read->startDate(), segment->startDate());
    EXPECT_EQ(read->currentPrincipal(), segment->currentPrincipal());
    EXPECT_EQ(read->contribution(), segment->contribution());
    EXPECT_EQ(read->contributionFrequncy(), segment->contributionFrequncy());
    EXPECT_EQ(read->anualCompoundingRate(), segment->anualCompoundingRate());
    // An absent term must come back absent and not as some default period.
    EXPECT_FALSE(read->compoundingFrequncy());
    EXPECT_EQ(read->anualInflationRate(), segment->anualInflationRate());
}

TEST_F(AmortizationPlanSegment, ArchiveWithWrongValuesIsRefused)
{
    auto segment = std::make_shared<Segment>();
    segment->setContribution(amount("5"));
    orv::KeyedArchiver archiver;
    archiver.encodeObject(orv::variantFromObject(segment), orv::KeyedArchiver::RootKey);
    // The property list is taken before serialisation, so single entries can be altered without
    // touching bytes.
    const QVariantMap archive = archiver.archivePropertyList().toMap();

    // Not registered: refused.
    orv::KeyedUnarchiver unregistered;
    ASSERT_TRUE(unregistered.loadPropertyList(archive));
    EXPECT_FALSE(unregistered.decodeObject(orv::KeyedArchiver::RootKey).isValid());
    EXPECT_EQ(unregistered.error().code(), orv::NSCoderReadCorruptError);

    // A text where the contribution's decimal belongs: refused, no half-read segment.
    QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    // Objects in a keyed archive sit in one flat table and refer to each other by index. The top
    // entry holds the index of the root record.
    const quint64 root =
        archive.value(QStringLiteral("$top")).toMap().value(orv::KeyedArchiver::RootKey).value<orv::PropertyListUid>().value;
    const quint64 contribution = objects.at(root).toMap().value(QStringLiteral("contribution")).value<orv::PropertyListUid>().value;
    // Index 0 is the archive's entry for null, and a missing key would also read as 0. A larger
    // index proves that there is a real contribution to damage.
    ASSERT_GT(contribution, 0u);
    // Only the table entry is replaced. The reference to it stays valid, so decoding reaches the
    // wrong type instead of failing on a missing object.
    objects[contribution] = QStringLiteral("five");
    // Qt containers behave as values, so the altered list has to be put back into a map before it
    // has any effect.
    QVariantMap damaged = archive;
    damaged.insert(QStringLiteral("$objects"), objects);
    orv::KeyedUnarchiver unarchiver;
    ORVFAmortizationPlan::registerArchivedClasses(unarchiver);
    // Loading must succeed, because the structure is still well formed. That places the refusal in
    // the decoding of the segment.
    ASSERT_TRUE(unarchiver.loadPropertyList(damaged));
    EXPECT_FALSE(unarchiver.decodeObject(orv::KeyedArchiver::RootKey).isValid());
    EXPECT_EQ(unarchiver.error().code(), orv::NSCoderReadCorruptError);
}

} // namespace
