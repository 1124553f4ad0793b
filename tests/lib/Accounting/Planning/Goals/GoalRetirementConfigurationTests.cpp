/*
 * Checks a retirement goal's arithmetic with GoogleTest: household income and need, the date
 * withdrawals begin, the assets available and needed at retirement, the estimated retirement date
 * and the resulting amortization plan. The fixture holds one household, and its helpers load a
 * saver with hand-checkable figures, add a pension and flatten a plan into strings. The same saver
 * runs through the estimate, the savings figures and the plan, so their expected values have to
 * agree: 100,000 leads to 1 November 2037 and 266,000 in all three. Optional results that cannot
 * be computed are expected to be absent, and calls that take an error pointer to report a specific
 * code.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include "GoalTestSupport.h"

using goaltest::amount;
using goaltest::text;

namespace {

// Money that neither grows nor inflates keeps the arithmetic checkable by hand: a balance grows by
// the contributions, a need costs the sum of its payments.
class GoalRetirementConfiguration : public goaltest::GoalTest {
protected:
    // GoogleTest builds a new fixture object for each test, so a test may change the household
    // freely without affecting the next one.
    ORVCAccountingGoalRetirementRef household = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);

    // Reads the person from the household on each call, so tests change the person the household
    // really calculates with.
    ORVCAccountingGoalRetirementPersonRef person() const { return household->person(); }

    // Born 1 January 1970, expected to live to 90 (1 January 2060); 1,000 a month needed in
    // retirement, 1,000 a month saved; the balance on 1 January 2024; no growth or inflation.
    void setUpSaver(const char* balance)
    {
        // The date of death follows from birth date plus life expectancy, so these two lines fix
        // the end of the withdrawals. The retirement date stays unset; a test that needs one sets
        // it or has it estimated.
        person()->setDateOfBirth(day("1970-01-01"));
        person()->setLifeExpectancy(90);
        // A new configuration derives the need from a fraction of income. Turning that off makes
        // the fixed monthly amount count, so the need does not depend on anybody's earnings.
        household->setUsePrecentNeedEstimation(false);
        household->setMonthlyIncomeNeed(amount("1000"));
        household->setMonthlyIncomeToSave(amount("1000"));
        household->setRetirementCurrentBalance(amount(balance));
        // Contributions count from this date. The estimate and the plan both fail with a missing
        // value error when it is absent.
        household->setRetirementCurrentBalanceDate(day("2024-01-01"));
        household->setInflationRate(amount("0"));
        household->setPreRetirementGrowthRate(amount("0"));
        household->setPostRetirementGrowthRate(amount("0"));
    }

    void givePension(const ORVCAccountingGoalRetirementPersonRef& who, const char* from, const char* monthly)
    {
        // The flag has to come first: the next lines rely on the benefit being there with at least
        // one scale.
        who->setHasPrivatePensionBenefit(true);
        // Changes the first scale instead of adding another, so a later call for the same person
        // replaces the earlier pension. Several tests depend on this to try one pension after
        // another.
        who->privatePensionBenefit()->scales().first()->setEffectiveDate(day(from));
        who->privatePensionBenefit()->scales().first()->setMonthlyAmount(amount(monthly));
    }

    std::vector<std::string> layout(const ORVFAmortizationPlan& plan) const
    {
        // Gives one "date contribution" string per segment, in the plan's own order, so a
        // comparison checks order and count as well as values. Positive contributions are savings,
        // negative ones withdrawals.
        std::vector<std::string> list;
        for (const auto& segment : plan.segments())
            list.push_back(iso(segment->startDate()) + " " + text(segment->contribution()));
        return list;
    }
};

TEST_F(GoalRetirementConfiguration, NewConfigurationDefaultsAndSpouse)
{
    ASSERT_TRUE(person());
    EXPECT_EQ(person()->configuration(), household);
    EXPECT_FALSE(household->hasSpouse());
    EXPECT_TRUE(household->usePrecentNeedEstimation());
    EXPECT_FALSE(household->usePrecentToSave());
    EXPECT_EQ(household->goalType(), 6u);

    // Turning the flag on is enough to create a spouse who is linked to the configuration and to
    // the person in both directions. Turning it off has to clear the person's link as well as the
    // household's.
    household->setHasSpouse(true);
    ASSERT_TRUE(household->spouse());
    EXPECT_EQ(household->spouse()->configuration(), household);
    EXPECT_EQ(person()->spouse(), household->spouse());
    EXPECT_EQ(household->spouse()->spouse(), person());
    household->setHasSpouse(false);
    EXPECT_FALSE(household->spouse());
    EXPECT_FALSE(person()->spouse());

    // Assigning stores a copy bound to this configuration.
    const auto other = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);
    other->person()->setName(QStringLiteral("Lee"));
    household->setSpouse(other->person());
    // The references must differ while the name matches, which shows a copy was stored. The source
    // person has to stay bound to its own configuration, as the last check confirms.
    EXPECT_NE(household->spouse(), other->person());
    EXPECT_EQ(household->spouse()->name(), QStringLiteral("Lee"));
    EXPECT_EQ(household->spouse()->configuration(), household);
    EXPECT_EQ(other->person()->configuration(), other);
}

TEST_F(GoalRetirementConfiguration, CopyKeepsFlagsValuesAndBindsCopiedPersons)
{
    // Both flags are set to the opposite of their defaults, so a copy that merely started out
    // fresh would fail here.
    household->setUsePrecentNeedEstimation(false);
    household->setUsePrecentToSave(true);
    household->setInflationRate(amount("0.03"));
    household->setHasSpouse(true);
    household->spouse()->setName(QStringLiteral("Kim"));
    const auto copy = household->copy();
    EXPECT_FALSE(copy->usePrecentNeedEstimation());
    EXPECT_TRUE(copy->usePrecentToSave());
    EXPECT_EQ(text(copy->inflationRate()), "0.03");
    EXPECT_EQ(copy->calendar(), household->calendar());
    // The persons are duplicated, not shared, and their links must point inside the copy. A link
    // back to the source would let edits of one household leak into the calculations of the other.
    EXPECT_NE(copy->spouse(), household->spouse());
    EXPECT_EQ(copy->spouse()->configuration(), copy);
    EXPECT_EQ(copy->person()->spouse(), copy->spouse());
    EXPECT_EQ(copy->spouse()->name(), QStringLiteral("Kim"));
}

TEST_F(GoalRetirementConfiguration, IncomeNeedAndSavingsFigures)
{
    // The income total is a plain value that starts at zero, whereas need and savings are optional
    // and stay absent until the figure selected by their flag is set.
    EXPECT_EQ(household->yearlyPreTaxIncome().toString(), QStringLiteral("0")) << "present even without incomes";
    EXPECT_FALSE(household->yearlyPreTaxIncomeNeed()) << "the fraction is not set";
    EXPECT_FALSE(household->monthlyRetirementSavings()) << "the monthly amount is not set";

    person()->setAnualPreTaxIncome(amount("90000"));
    household->setHasSpouse(true);
    household->spouse()->setAnualPreTaxIncome(amount("40000"));
    household->setPrecentIncomeNeed(amount("0.8"));
    household->setMonthlyIncomeToSave(amount("500"));
    EXPECT_EQ(household->yearlyPreTaxIncome().toString(), QStringLiteral("130000"));
    // Monthly figures are the yearly ones divided by twelve and rounded to cents: 130,000 / 12 =
    // 10,833.33. The need is 0.8 x 130,000 = 104,000 a year, or 8,666.67 a month.
    EXPECT_EQ(household->monthlyPreTaxIncome().toString(), QStringLiteral("10833.33"));
    EXPECT_EQ(text(household->yearlyPreTaxIncomeNeed()), "104000");
    EXPECT_EQ(text(household->monthlyPreTaxIncomeNeed()), "8666.67");
    EXPECT_EQ(text(household->yearlyRetirementSavings()), "6000");
    EXPECT_EQ(text(household->monthlyRetirementSavings()), "500");

    // Switching the flag changes which input is read, with no fallback to the other one: the
    // fraction of 0.8 is still set, yet the need becomes absent.
    household->setUsePrecentNeedEstimation(false);
    EXPECT_FALSE(household->yearlyPreTaxIncomeNeed()) << "now the monthly amount counts, and it is not set";
    household->setMonthlyIncomeNeed(amount("5000"));
    EXPECT_EQ(text(household->yearlyPreTaxIncomeNeed()), "60000");
    household->setUsePrecentToSave(true);
    household->setPrecentIncomeToSave(amount("0.1"));
    // A tenth of the 130,000 household income is 13,000 a year, or 1,083.33 a month; the 500 set
    // earlier no longer counts.
    EXPECT_EQ(text(household->monthlyRetirementSavings()), "1083.33");
}

TEST_F(GoalRetirementConfiguration, FirstDistributionDate)
{
    household->setHasSpouse(true);
    household->setUsePrecentNeedEstimation(false);
    household->setMonthlyIncomeNeed(amount("5000")); // 60,000 a year
    const orv::Date early = day("2030-01-01");
    const orv::Date late = day("2033-01-01");
    // The working income belongs to whoever retires later. Withdrawals wait for the later date
    // only if that income reaches the yearly need of 60,000; otherwise they begin at the earlier
    // date.
    struct Case {
        const char* what;
        const char* workingIncome;
        ORVFOptionalDate personDate;
        ORVFOptionalDate spouseDate;
        const char* first;
    };
    const std::vector<Case> cases{
        {"spouse works on earning exactly the need", "60000", early, late, "2033-01-01"},
        {"spouse earns a cent less", "59999.99", early, late, "2030-01-01"},
        {"person works on earning the need", "60000", late, early, "2033-01-01"},
        {"person earns less", "100", late, early, "2030-01-01"},
        {"same day", "60000", late, late, "2033-01-01"},
        {"only the spouse's date", "60000", std::nullopt, late, "2033-01-01"},
        {"no date", "60000", std::nullopt, std::nullopt, "absent"},
    };
    for (const Case& c : cases) {
        // Both dates must be present before they are compared, since dereferencing an empty
        // optional is undefined. With equal or missing dates the person receives the income.
        const bool personRetiresFirst = c.personDate && c.spouseDate && *c.personDate < *c.spouseDate;
        (personRetiresFirst ? household->spouse() : person())->setAnualPreTaxIncome(amount(c.workingIncome));
        (personRetiresFirst ? person() : household->spouse())->setAnualPreTaxIncome(std::nullopt);
        EXPECT_EQ(iso(household->firstDistributionDateForRetirementDate(c.personDate, c.spouseDate)), c.first) << c.what;
    }
}

TEST_F(GoalRetirementConfiguration, MonthlyIncomeAndNeedOnADate)
{
    household->setUsePrecentNeedEstimation(false);
    household->setMonthlyIncomeNeed(amount("3000"));
    person()->setAnualPreTaxIncome(amount("24000"));
    household->setHasSpouse(true);
    household->spouse()->setAnualPreTaxIncome(amount("12000"));
    givePension(person(), "2031-01-01", "1500");
    const orv::Date personRetires = day("2030-01-01");
    const orv::Date spouseRetires = day("2032-01-01");

    // Earnings are 24,000 / 12 = 2,000 for the person plus 12,000 / 12 = 1,000 for the spouse.
    EXPECT_EQ(text(household->monthlyIncomeForDate(day("2029-06-01"), personRetires, spouseRetires)), "3000");
    // The retirement date itself already counts as retired, so only the spouse's 1,000 is left on
    // that day.
    EXPECT_EQ(text(household->monthlyIncomeForDate(day("2030-01-01"), personRetires, spouseRetires)), "1000");
    // With nobody earning the result is absent rather than zero. The pension running since 2031 is
    // not included, because this figure covers earnings only; the need below subtracts benefits
    // separately.
    EXPECT_EQ(text(household->monthlyIncomeForDate(day("2032-01-01"), personRetires, spouseRetires)), "absent");
    EXPECT_EQ(text(household->monthlyIncomeForDate(std::nullopt, personRetires, spouseRetires)), "absent");

    // Payouts start with the person's retirement (the spouse does not earn the need).
    const std::vector<std::pair<const char*, const char*>> needs{
        {"2029-12-31", "absent"}, // before the first distribution
        {"2030-01-01", "2000"}, // 3,000 less the spouse's 1,000 of earnings
        {"2031-01-01", "500"}, // and the 1,500 pension
        {"2032-01-01", "1500"}, // nobody earns any more
    };
    for (const auto& [date, need] : needs)
        EXPECT_EQ(text(household->monthlyRetirementIncomeNeedForDate(day(date), personRetires, spouseRetires)), need) << date;
    // The need would be 3,000 - 1,000 of earnings - 5,000 of pension = -3,000, which is cut off at
    // zero.
    givePension(person(), "2031-01-01", "5000");
    EXPECT_EQ(text(household->monthlyRetirementIncomeNeedForDate(day("2031-06-01"), personRetires, spouseRetires)), "0")
        << "never negative";
}

TEST_F(GoalRetirementConfiguration, AssetsAvailableAtRetirement)
{
    household->setHasSpouse(true);
    household->setUsePrecentNeedEstimation(false);
    household->setMonthlyIncomeNeed(amount("1000"));
    person()->setAnualPreTaxIncome(amount("36000"));
    // Incomes are 36,000 and 12,000, so the spouse's share is 12,000 / 48,000. The spouse's income
    // also equals the yearly need of 12 x 1,000 exactly, which is just enough to postpone
    // withdrawals.
    household->spouse()->setAnualPreTaxIncome(amount("12000")); // a quarter of the household's income
    const auto available = [&](const char* personDate, const char* spouseDate, const char* growth) {
        return text(household->retirementAssetsAvalibleOnRetirementDate(day(personDate), day(spouseDate), amount("10000"),
                                                                        day("2024-01-01"), amount("1000"), amount(growth), amount("0")));
    };
    // Both retire together: the balance and twelve contributions.
    EXPECT_EQ(available("2025-01-01", "2025-01-01", "0"), "22000");
    // The spouse works on a year and earns the need: a quarter of the savings goes on.
    EXPECT_EQ(available("2025-01-01", "2026-01-01", "0"), "25000");
    // The person works on: three quarters.
    EXPECT_EQ(available("2026-01-01", "2025-01-01", "0"), "31000");
    // With growth the balance grows in the second phase too.
    const ORVFAmount growing = amount(available("2025-01-01", "2026-01-01", "0.06").c_str());
    // Stops the test if no amount came back, since the next line dereferences the optional.
    ASSERT_TRUE(growing);
    EXPECT_GT(*growing, *amount("25000"));
    EXPECT_EQ(text(household->retirementAssetsAvalibleOnRetirementDate(day("2025-01-01"), std::nullopt, std::nullopt, day("2024-01-01"),
                                                                       amount("1000"), amount("0"), amount("0"))),
              "absent")
        << "no starting assets";
}

TEST_F(GoalRetirementConfiguration, AssetsNeededToGenerateIncome)
{
    setUpSaver("0");
    // 1970 plus 61 years leaves exactly twelve months after a retirement on 1 January 2030.
    person()->setLifeExpectancy(61); // dies 1 January 2031
    const auto needed = [&](const char* retirement) {
        orv::Error error;
        const ORVFAmount value =
            household->retirementAssetesNeededToGenerateIncome(amount("3000"), day(retirement), std::nullopt, amount("0"), amount("0"),
                                                               person()->dateOfDeath(), std::nullopt, day("2024-01-01"), &error);
        EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
        return text(value);
    };
    EXPECT_EQ(needed("2030-01-01"), "36000") << "twelve months of 3,000";
    givePension(person(), "2030-07-01", "1000");
    // The period is split where the pension starts, so each part is costed with its own need: 6 x
    // 3,000 + 6 x 2,000 = 30,000.
    EXPECT_EQ(needed("2030-01-01"), "30000") << "six months of 3,000 and six of 2,000";
    givePension(person(), "2030-07-01", "5000");
    // The 2,000 a month by which the pension exceeds the need is not credited to the first half: 6
    // x 3,000 + 6 x 0 = 18,000.
    EXPECT_EQ(needed("2030-01-01"), "18000") << "a stretch the benefits cover costs nothing";
    EXPECT_EQ(needed("2031-06-01"), "0") << "retiring after death";

    // Without a spouse, a spouse's dates passed in change nothing.
    orv::Error error;
    // The household has no spouse, so the passed death in 2040 must not extend the withdrawals
    // beyond the person's in 2031. The 5,000 pension from above still applies, hence 18,000 again.
    EXPECT_EQ(text(household->retirementAssetesNeededToGenerateIncome(amount("3000"), day("2030-01-01"), day("2029-01-01"), amount("0"),
                                                                      amount("0"), person()->dateOfDeath(), day("2040-01-01"),
                                                                      day("2024-01-01"), &error)),
              "18000");
    // No date of death: the withdrawals never end.
    EXPECT_FALSE(household->retirementAssetesNeededToGenerateIncome(amount("3000"), day("2030-01-01"), std::nullopt, amount("0.05"),
                                                                    amount("0.02"), std::nullopt, std::nullopt, day("2024-01-01"), &error));
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorUnboundedRetirement));
}

TEST_F(GoalRetirementConfiguration, AssetsNeededGrowAndShrinkWithTheRates)
{
    setUpSaver("0");
    const auto needed = [&](const char* growth, const char* inflation) {
        const ORVFAmount value =
            household->retirementAssetesNeededToGenerateIncome(amount("1000"), day("2035-01-01"), std::nullopt, amount(growth),
                                                               amount(inflation), person()->dateOfDeath(), std::nullopt, day("2024-01-01"));
        EXPECT_TRUE(value) << growth << " " << inflation;
        // The failed expectation above does not end the test, so a zero stands in to let the
        // comparisons run on.
        return value.value_or(orv::Decimal());
    };
    // The flat case is the baseline of 300 x 1,000. The rates are then varied one at a time, so
    // each comparison shows the direction of a single effect.
    const orv::Decimal flat = needed("0", "0");
    EXPECT_EQ(flat.toString(), QStringLiteral("300000")) << "25 years of 1,000 a month";
    EXPECT_LT(needed("0.05", "0"), flat) << "growth after retirement pays part of the need";
    EXPECT_GT(needed("0", "0.03"), flat) << "inflation raises the need";
}

// One row for the estimate: the starting balance and the expected outcome. The date is read only
// when a result is found, the error code only when none is.
struct GoalRetirementEstimateCase {
    const char* balance;
    bool found;
    const char* personDate;
    qint64 errorCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes failure output show the balance instead of raw bytes.
void PrintTo(const GoalRetirementEstimateCase& c, std::ostream* out)
{
    *out << "balance " << c.balance;
}

// Adds only the parameter interface, because the fixture already brings in the test base class;
// TestWithParam would add a second one.
class GoalRetirementEstimate : public GoalRetirementConfiguration, public ::testing::WithParamInterface<GoalRetirementEstimateCase> {};

// Saving 1,000 a month from 1 January 2024 (648 months after birth) and needing 1,000 a month until
// 1 January 2060 (1080 months), retiring at m months is covered when
// balance / 1000 + (m - 648) >= 1080 - m.
TEST_P(GoalRetirementEstimate, EarliestCoveredAge)
{
    const GoalRetirementEstimateCase& c = GetParam();
    setUpSaver(c.balance);
    // Both dates begin with a value the estimate would not produce, so the checks can tell apart a
    // date that was written, one that was cleared and one left untouched.
    ORVFOptionalDate personDate = day("1999-01-01");
    ORVFOptionalDate spouseDate = day("1999-01-01");
    orv::Error error;
    EXPECT_EQ(household->estimateRetirementDate(&personDate, &spouseDate, &error), c.found);
    if (c.found) {
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(iso(personDate), c.personDate);
        // Success overwrites both outputs: without a spouse the second date is cleared, not left
        // at its starting value.
        EXPECT_FALSE(spouseDate) << "no spouse";
    } else {
        EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, c.errorCode)) << error.debugDescription().toStdString();
        EXPECT_EQ(iso(personDate), "1999-01-01") << "left alone";
    }
}

// For 100,000 the rule gives 100 + m - 648 >= 1080 - m, so m = 814, or 67 years and 10 months.
// With 500,000 it would hold from 614 months, but the result is age 55, the earliest the search
// returns. With nothing saved it would take 864 months, age 72, and the expected failure shows
// that the search ends before that.
INSTANTIATE_TEST_SUITE_P(Balances, GoalRetirementEstimate,
                         ::testing::Values(GoalRetirementEstimateCase{"100000", true, "2037-11-01", 0}, // 814 months
                                           GoalRetirementEstimateCase{"280000", true, "2030-05-01", 0}, // 724 months
                                           GoalRetirementEstimateCase{"500000", true, "2025-01-01", 0}, // every age: 55
                                           GoalRetirementEstimateCase{"0", false, "", ORVCAccountingGoalErrorRetirementNotCovered}));

TEST_F(GoalRetirementConfiguration, EstimateNeedsBirthDeathAndFigures)
{
    setUpSaver("100000");
    orv::Error error;
    person()->setLifeExpectancy(std::nullopt);
    // Null is accepted for both date outputs when only success and the error matter.
    EXPECT_FALSE(household->estimateRetirementDate(nullptr, nullptr, &error));
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorUnboundedRetirement));
    person()->setLifeExpectancy(90);
    person()->setDateOfBirth(std::nullopt);
    EXPECT_FALSE(household->estimateRetirementDate(nullptr, nullptr, &error));
    // Without a birth date the death cannot be derived either, yet the missing birth date is what
    // gets reported.
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMissingDateOfBirth));
    // A candidate whose figures cannot be computed is not covered.
    person()->setDateOfBirth(day("1970-01-01"));
    household->setRetirementCurrentBalanceDate(std::nullopt);
    EXPECT_FALSE(household->estimateRetirementDate(nullptr, nullptr, &error));
    // The error names the missing input instead of claiming that the retirement is not covered.
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMissingValue));
}

TEST_F(GoalRetirementConfiguration, SavingsAvailableUseTheEstimateWithoutStoringIt)
{
    setUpSaver("100000");
    // 1 January 2024 to 1 November 2037 is 166 months: 100,000 + 166 x 1,000 = 266,000.
    EXPECT_EQ(text(household->savingsAvalibleAtRetirement()), "266000") << "at the estimated 1 November 2037";
    EXPECT_FALSE(person()->dateOfRetirement()) << "reading changes nothing";

    orv::Error error;
    // Unlike the read above, this call stores the estimated date on the person.
    ASSERT_TRUE(household->applyEstimatedRetirementDates(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(iso(person()->dateOfRetirement()), "2037-11-01");
    EXPECT_EQ(text(household->savingsNeededForRetirement()), "266000") << "266 months of 1,000";
    person()->setDateOfRetirement(day("2040-01-01"));
    // A stored date takes precedence over the estimate. 192 months of saving give 100,000 +
    // 192,000 = 292,000, and the 240 months left until 2060 need 240,000.
    EXPECT_EQ(text(household->savingsAvalibleAtRetirement()), "292000");
    EXPECT_EQ(text(household->savingsNeededForRetirement()), "240000");

    // An earner without a retirement date would never stop earning.
    person()->setAnualPreTaxIncome(amount("50000"));
    person()->setDateOfRetirement(std::nullopt);
    EXPECT_FALSE(household->savingsNeededForRetirement());
}

TEST_F(GoalRetirementConfiguration, LastDateOfRetirement)
{
    person()->setDateOfBirth(day("1970-01-01"));
    EXPECT_FALSE(household->lastDateOfRetirement());
    person()->setLifeExpectancy(85);
    // The result is the date of death: 1970 plus 85 years.
    EXPECT_EQ(iso(household->lastDateOfRetirement()), "2055-01-01");
    household->setHasSpouse(true);
    household->spouse()->setDateOfBirth(day("1975-06-01"));
    EXPECT_FALSE(household->lastDateOfRetirement()) << "the spouse's date of death is unknown";
    household->spouse()->setLifeExpectancy(85);
    // With two partners the later death counts, here the spouse's, and it is known only once both
    // life expectancies are set.
    EXPECT_EQ(iso(household->lastDateOfRetirement()), "2060-06-01");
}

TEST_F(GoalRetirementConfiguration, PlanSavesThenWithdrawsPerBenefitDate)
{
    setUpSaver("100000");
    person()->setDateOfRetirement(day("2037-11-01"));
    orv::Error error;
    auto plan = household->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 1000", "2037-11-01 -1000"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2060-01-01");
    EXPECT_EQ(text(plan->plannedBalanceOnDate(day("2037-11-01"), true, *calendar, cents.get())), "266000");
    // 265 withdrawals have been made by then: 266,000 - 265,000 = 1,000. The balance on the
    // retirement date is still whole, so the first withdrawal falls a month later and the last on
    // the plan's end date.
    EXPECT_EQ(text(plan->plannedBalanceOnDate(day("2059-12-31"), true, *calendar, cents.get())), "1000");

    // A pension from 2045 lowers the withdrawals from then on; one from before retirement adds no
    // segment of its own.
    givePension(person(), "2045-01-01", "400");
    plan = household->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    // The new segment starts with the pension and withdraws 1,000 - 400 = 600.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 1000", "2037-11-01 -1000", "2045-01-01 -600"}));
    givePension(person(), "2030-01-01", "400");
    plan = household->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    // The pension already runs at retirement, so the first withdrawal segment starts at 600 and
    // nothing changes during the saving phase.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 1000", "2037-11-01 -600"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2060-01-01");

    // A benefit that would start after the last death does not carry the plan past it.
    givePension(person(), "2065-01-01", "400");
    plan = household->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 1000", "2037-11-01 -1000"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2060-01-01");
}

TEST_F(GoalRetirementConfiguration, PlanKeepsSavingWhileThePartnerWorksAndInflatesWithdrawals)
{
    setUpSaver("0");
    household->setInflationRate(amount("0.12"));
    household->setHasSpouse(true);
    const auto spouse = household->spouse();
    spouse->setDateOfBirth(day("1972-01-01"));
    spouse->setLifeExpectancy(80);
    // The person has no income, so the spouse's share is the whole and saving goes on at the full
    // 1,000. Income at or above the yearly need is also what delays the withdrawals to 2025.
    spouse->setAnualPreTaxIncome(amount("50000")); // earns the 12,000 needed a year
    person()->setDateOfRetirement(day("2024-07-01"));
    spouse->setDateOfRetirement(day("2025-01-01"));
    orv::Error error;
    const auto plan = household->amortizationPlan(&error);
    ASSERT_TRUE(plan) << error.debugDescription().toStdString();
    // Saving to the person's retirement, saving on while the spouse works, then withdrawing the need
    // grown by a year of 1 % a month (1,000 x 1.01^12).
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 1000", "2024-07-01 1000", "2025-01-01 -1126.83"}));
    // The spouse dies on 1 January 2052, so the plan runs on to the person's death, the later of
    // the two.
    EXPECT_EQ(iso(plan->planEndDate()), "2060-01-01");
}

TEST_F(GoalRetirementConfiguration, PlanNeedsBalanceDateRetirementAndCalendar)
{
    setUpSaver("100000");
    orv::Error error;
    EXPECT_FALSE(household->amortizationPlan(&error)) << "no retirement date";
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMissingValue));
    person()->setDateOfRetirement(day("2037-11-01"));
    household->setRetirementCurrentBalanceDate(std::nullopt);
    EXPECT_FALSE(household->amortizationPlan(&error));
    // The balance date is restored first, so the missing calendar is the only cause left for the
    // next failure.
    household->setRetirementCurrentBalanceDate(day("2024-01-01"));
    household->setCalendar(nullptr);
    EXPECT_FALSE(household->amortizationPlan(&error));
    EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorMissingValue));
}

} // namespace
