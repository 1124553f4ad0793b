/*
 * Checks what a retirement goal derives for one person: the full retirement age, life expectancy,
 * the date of death, monthly benefits, the share of household income and the dates on which
 * benefits change. A test sets a date of birth, incomes or benefits on the person or spouse of a
 * household and compares the derived values with worked figures. The Social Security amounts take
 * their dates from the date of birth, so most results hang on that one input. The helpers reach
 * the person through the current household, so a test that replaces the household works on a new
 * person from then on.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"

#include "GoalTestSupport.h"

using Benefit = ORVCAccountingGoalRetirementBenefitConfiguration;
using Person = ORVCAccountingGoalRetirementPersonConfiguration;
using goaltest::amount;
using goaltest::text;

namespace {

// GoogleTest builds a new fixture for each test, so a household changed by one test does not reach
// the next.
class GoalRetirementPerson : public goaltest::GoalTest {
protected:
    ORVCAccountingGoalRetirementRef household = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);

    // Asks the household anew on each call instead of keeping a pointer, so it follows when a test
    // assigns a new household.
    ORVCAccountingGoalRetirementPersonRef person() const { return household->person(); }

    // A pension of the type paying `monthly` from 1 January 2020.
    void givePension(const ORVCAccountingGoalRetirementPersonRef& who, const char* monthly, bool limitsSocialSecurity)
    {
        // Has to come first: switching the benefit on is what gives the next line a benefit to
        // fetch, and that benefit already holds the one scale that is filled in below.
        who->setHasUSFederalOrStateBenefit(true);
        const auto pension = who->USFederalOrStateBenefit();
        pension->setLimitsSocialSecurity(limitsSocialSecurity);
        // The date is set by hand because a date of birth dates the Social Security scales and
        // leaves those of other benefits alone.
        pension->scales().first()->setEffectiveDate(day("2020-01-01"));
        pension->scales().first()->setMonthlyAmount(amount(monthly));
    }

    // Social Security whose three amounts are `early`, `full` and `late`.
    void giveSocialSecurity(const ORVCAccountingGoalRetirementPersonRef& who, const char* early, const char* full, const char* late)
    {
        // Switching the benefit on brings its three scales. Their dates are not touched here; they
        // follow the person's date of birth, whether that is set before or after this call.
        who->setHasSocialSecurityBenefit(true);
        const auto& scales = who->socialSecurityBenefit()->scales();
        // The scales stand in order of age: 62 at index 0, the full retirement age at 1, and 70 at
        // 2.
        scales.at(0)->setMonthlyAmount(amount(early));
        scales.at(1)->setMonthlyAmount(amount(full));
        scales.at(2)->setMonthlyAmount(amount(late));
    }
};

// The full age is reached by adding 62 years and then a number of months that depends on the year
// of birth. A birthday on 1 January counts for the year before. So 1 January 1960 takes the 1959
// figure of 66 years and 10 months and gives 1 November 2026, while a birth one day later gives 67
// years.
TEST_F(GoalRetirementPerson, FullRetirementAgeByDateOfBirth)
{
    // The rows stand on both sides of the steps: 65 years up to 1937, two months more for 1938, 66
    // years for 1950, then 66 years and 2 months for 1955 and 67 years from 1960.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"1960-01-01", "2026-11-01"}, // counts as born in 1959: 62 years and 58 months
        {"1960-01-02", "2027-01-02"}, // 67 years
        {"1937-06-15", "2002-06-15"}, // 65 years
        {"1938-01-01", "2003-01-01"}, // counts as 1937
        {"1938-01-02", "2003-03-02"}, // 65 years and 2 months
        {"1950-03-10", "2016-03-10"}, // 66 years
        {"1955-07-04", "2021-09-04"}, // 66 years and 2 months
        {"1959-12-31", "2026-10-31"}, // 66 years and 10 months
        {"1960-02-29", "2027-02-28"}, // 62 years land on 28 February, then 60 months
    };
    for (const auto& [birth, fullAge] : cases)
        EXPECT_EQ(iso(Benefit::calculateSocialSecurityFullRetirementAgeForDateOfBirth(day(birth), *calendar)), fullAge) << birth;
    // Without a date of birth the result is empty, not some default date.
    EXPECT_FALSE(Benefit::calculateSocialSecurityFullRetirementAgeForDateOfBirth(std::nullopt, *calendar));
}

// The figures come from a table by sex and by the year in which the person turns 65. Years between
// two rows take one of the rows as it stands, with no blending of the two.
TEST_F(GoalRetirementPerson, LifeExpectancyAt65)
{
    struct Row {
        bool male;
        unsigned year;
        double age;
    };
    // 2016 and 2017 part ways: 2016 gives women 86.6, not the 86.8 of the 2020 row, while 2017
    // gives men 84.4, the same figure that 2019 takes from 2020. The year 2090 itself still has
    // 88.2; the 88.5 of the last row starts with 2091.
    const std::vector<Row> rows{
        {true, 2003, 83.2}, {false, 2003, 85.7}, // the 2005 row
        {true, 1930, 77.7}, {false, 1940, 79.7}, // before 1940: the 1940 row
        {true, 2090, 88.2}, {true, 2091, 88.5},  {false, 2200, 90.5}, // after 2090: the 2095 row
        {true, 2017, 84.4}, {false, 2016, 86.6},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(Person::lifeExpectancyForMale(row.male, row.year), row.age) << row.male << " " << row.year;

    // The person's own averages look up the year of birth plus 65 and round up to whole years. For
    // 1938 that is 2003, where 83.2 becomes 84 and 85.7 becomes 86; a figure that is already whole
    // is not raised.
    const std::vector<std::tuple<const char*, qint64, qint64>> averages{
        {"1938-04-01", 84, 86}, // 2003: 83.2 and 85.7, rounded up
        {"1950-04-01", 84, 87}, // 2015: 84.0 stays 84
        {"1954-04-01", 85, 87}, // 2019 uses 2020: 84.4 and 86.8
    };
    for (const auto& [birth, male, female] : averages) {
        // The same person gets one date after another, so the averages must follow the current
        // date and not keep an earlier result.
        person()->setDateOfBirth(day(birth));
        EXPECT_EQ(person()->averageMaleLifeExpectancy(), male) << birth;
        EXPECT_EQ(person()->averageFemaleLifeExpectancy(), female) << birth;
    }
    person()->setDateOfBirth(std::nullopt);
    EXPECT_FALSE(person()->averageMaleLifeExpectancy());
}

// The date of death is the date of birth plus the life expectancy in years: 20 May 1970 plus 85
// years is 20 May 2055. The test supplies the inputs one by one and then takes the calendar away,
// because the date must be absent as soon as one of them is missing.
TEST_F(GoalRetirementPerson, DateOfDeathNeedsBirthLifeExpectancyAndCalendar)
{
    person()->setDateOfBirth(day("1970-05-20"));
    EXPECT_FALSE(person()->dateOfDeath());
    person()->setLifeExpectancy(85);
    EXPECT_EQ(iso(person()->dateOfDeath()), "2055-05-20");
    // The calendar is set on the household, yet the person's date disappears: the person depends
    // on the household's calendar at the time of the call.
    household->setCalendar(nullptr);
    EXPECT_FALSE(person()->dateOfDeath());
}

TEST_F(GoalRetirementPerson, SocialSecurityScalesAreDatedFromTheDateOfBirth)
{
    person()->setHasSocialSecurityBenefit(true);
    // The private pension is here for contrast: it has one scale, and setting the date of birth
    // must not date it.
    person()->setHasPrivatePensionBenefit(true);
    const auto socialSecurity = person()->socialSecurityBenefit();
    ASSERT_EQ(socialSecurity->scales().size(), 3);
    for (const auto& scale : socialSecurity->scales())
        EXPECT_FALSE(scale->effectiveDate()) << "no date of birth yet";
    EXPECT_EQ(person()->privatePensionBenefit()->scales().size(), 1);

    // Dates the scales that already exist: 62, 67 and 70 years after 14 July 1960.
    person()->setDateOfBirth(day("1960-07-14"));
    std::vector<std::string> dates;
    for (const auto& scale : socialSecurity->scales())
        dates.push_back(iso(scale->effectiveDate()));
    EXPECT_EQ(dates, (std::vector<std::string>{"2022-07-14", "2027-07-14", "2030-07-14"}));
    EXPECT_FALSE(person()->privatePensionBenefit()->scales().first()->effectiveDate()) << "other benefits keep their scales";
    // With no receiving date set, the benefit reports the date of its last scale, here the one at
    // 70. A date set by hand takes its place.
    EXPECT_EQ(iso(socialSecurity->receivingDate()), "2030-07-14");
    socialSecurity->setReceivingDate(day("2027-07-14"));
    EXPECT_EQ(iso(socialSecurity->receivingDate()), "2027-07-14");

    // A benefit added after the date of birth is dated at once.
    person()->setHasSocialSecurityBenefit(false);
    EXPECT_FALSE(person()->hasSocialSecurityBenefit());
    person()->setHasSocialSecurityBenefit(true);
    // The benefit is fetched from the person again, because the local socialSecurity still points
    // to the one held before the benefit was switched off.
    EXPECT_EQ(iso(person()->socialSecurityBenefit()->scales().at(1)->effectiveDate()), "2027-07-14");
}

// The rule for 1 January moves the full age alone. Someone born on 1 January 1957 still reaches 62
// and 70 on 1 January 2019 and 2027, counted from the real birthday. A birthday on 29 February
// falls on the 28th in a target year that has no 29th.
TEST_F(GoalRetirementPerson, ClaimingAgesByYearOfBirth)
{
    // The Social Security amounts stand at 62, at the full retirement age and at 70.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> cases{
        {"1937-03-10", "1999-03-10", "2002-03-10", "2007-03-10"}, {"1943-08-31", "2005-08-31", "2009-08-31", "2013-08-31"},
        {"1957-01-01", "2019-01-01", "2023-05-01", "2027-01-01"}, // counts as 1956: 66 years and 4 months
        {"1957-01-02", "2019-01-02", "2023-07-02", "2027-01-02"}, // 66 years and 6 months
        {"1964-02-29", "2026-02-28", "2031-02-28", "2034-02-28"},
    };
    person()->setHasSocialSecurityBenefit(true);
    // Held across the whole loop, so each new date of birth has to replace the dates that the row
    // before left on these same scales.
    const auto socialSecurity = person()->socialSecurityBenefit();
    for (const auto& [birth, at62, full, at70] : cases) {
        person()->setDateOfBirth(day(birth));
        std::vector<std::string> dates;
        for (const auto& scale : socialSecurity->scales())
            dates.push_back(iso(scale->effectiveDate()));
        EXPECT_EQ(dates, (std::vector<std::string>{at62, full, at70})) << birth;
    }
}

// The text gives the age on the scale's date in years and months. Parts that are zero are left
// out, a single year or month is written in the singular, and spare days are dropped.
TEST_F(GoalRetirementPerson, EffectiveAgeOfAScale)
{
    person()->setHasSocialSecurityBenefit(true);
    const auto& scales = person()->socialSecurityBenefit()->scales();
    EXPECT_FALSE(scales.at(0)->effectiveAgeDescription()) << "no dates yet";
    person()->setDateOfBirth(day("1956-03-20"));
    EXPECT_EQ(scales.at(0)->effectiveAgeDescription(), QStringLiteral("62 years"));
    EXPECT_EQ(scales.at(1)->effectiveAgeDescription(), QStringLiteral("66 years, 4 months"));
    EXPECT_EQ(scales.at(2)->effectiveAgeDescription(), QStringLiteral("70 years"));
    // Set by hand to a date before those of the other two scales; the text goes by this scale's
    // own date, whatever its place in the list.
    scales.at(2)->setEffectiveDate(day("1957-04-20"));
    EXPECT_EQ(scales.at(2)->effectiveAgeDescription(), QStringLiteral("1 year, 1 month"));
    // Five months and five days after the birth, which reads as 5 months with no mention of years.
    scales.at(2)->setEffectiveDate(day("1956-08-25"));
    EXPECT_EQ(scales.at(2)->effectiveAgeDescription(), QStringLiteral("5 months"));
}

// The amounts at 62 and at the full age are on record but pay nothing through this call. On 1
// January 2028 both of their dates have passed and the benefit is still 0; the 2500 starts on 14
// July 2030, with that day included.
TEST_F(GoalRetirementPerson, OnlyTheLastScalePaysFromItsDate)
{
    person()->setDateOfBirth(day("1960-07-14"));
    giveSocialSecurity(person(), "1500", "2000", "2500");
    const auto socialSecurity = person()->socialSecurityBenefit();
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2025-01-01", "0"}, {"2028-01-01", "0"}, {"2030-07-13", "0"}, {"2030-07-14", "2500"}, {"2040-01-01", "2500"}};
    for (const auto& [date, monthly] : cases)
        EXPECT_EQ(socialSecurity->monthlyRetirementBenefitForDate(day(date)).toString().toStdString(), monthly) << date;
    // A last amount of zero or less gives zero. The benefit does not fall back to the 2000 of the
    // middle scale, nor does it turn negative.
    for (const char* last : {"0", "-10"}) {
        socialSecurity->scales().last()->setMonthlyAmount(amount(last));
        EXPECT_TRUE(socialSecurity->monthlyRetirementBenefitForDate(day("2040-01-01")).isZero()) << last;
    }
    // Read from the middle scale, so it stays 2000 although the last amount is now -10. A private
    // pension has no such amount and answers 0.
    EXPECT_EQ(text(socialSecurity->fullRetirementBenefit()), "2000");
    person()->setHasPrivatePensionBenefit(true);
    EXPECT_EQ(text(person()->privatePensionBenefit()->fullRetirementBenefit()), "0");
}

// Three rules meet here. A limiting pension takes half its amount off the own Social Security. The
// spousal benefit is half the spouse's full-retirement amount, less two thirds of a limiting
// pension. The larger of the own and the spousal benefit is paid, on top of the pension.
TEST_F(GoalRetirementPerson, MonthlyBenefitWithLimitingPensionsAndSpousalBenefit)
{
    struct Case {
        const char* what;
        const char* pension; // monthly, limiting Social Security; nullptr for none
        const char* ownSocial; // own Social Security at 70; nullptr for none
        const char* spouseFull; // spouse's full-retirement benefit; nullptr for no spouse
        const char* date;
        const char* monthly;
    };
    // Worked through: 800 less 500 leaves 300, and the pension of 1000 makes 1300. Half of 2000
    // less two thirds of 900 leaves 400, and 900 makes 1300. Two thirds of 1500 is 1000, which
    // uses up the spousal benefit and leaves the pension.
    const std::vector<Case> cases{
        {"pension and Social Security", "1000", "800", nullptr, "2035-01-01", "1300"},
        // Half the pension exceeds Social Security: that part is 0, never negative.
        {"Social Security used up", "1000", "400", nullptr, "2035-01-01", "1000"},
        {"spousal benefit from the own full age", nullptr, nullptr, "2000", "2027-01-02", "1000"},
        {"no spousal benefit before it", nullptr, nullptr, "2000", "2027-01-01", "0"},
        {"spousal less two thirds of the pension", "900", nullptr, "2000", "2027-01-02", "1300"},
        {"spousal used up by the pension", "1500", nullptr, "2000", "2027-01-02", "1500"},
        {"own benefit larger than the spousal", nullptr, "1200", "2000", "2035-01-01", "1200"},
        {"own benefit smaller than the spousal", nullptr, "700", "2000", "2035-01-01", "1000"},
    };
    for (const Case& c : cases) {
        // A new household for each case keeps the benefits of one case out of the next. The last
        // one stays in place for the yearly check after the loop, where 1000 a month makes 12000.
        household = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);
        person()->setDateOfBirth(day("1960-01-02")); // full retirement age 2 January 2027, 70 in 2030
        if (c.pension)
            givePension(person(), c.pension, true);
        // Just the amount at 70 is filled in, since that is the one that pays; the case dates in
        // 2035 lie well after it starts in January 2030.
        if (c.ownSocial)
            giveSocialSecurity(person(), "0", "0", c.ownSocial);
        if (c.spouseFull) {
            household->setHasSpouse(true);
            // The spouse turns 70 on 1 March 2028, later than the cases of January 2027, so the
            // spousal benefit does not wait for the spouse's own payments to begin.
            household->spouse()->setDateOfBirth(day("1958-03-01"));
            giveSocialSecurity(household->spouse(), "0", c.spouseFull, "0");
        }
        EXPECT_EQ(person()->monthlyRetirementBenefitForDate(day(c.date)).toString().toStdString(), c.monthly) << c.what;
    }
    // Two thirds of 900 is 600 to the cent, not 599.99 or 600.01.
    EXPECT_EQ(person()->yearlyRetirementBenefitForRetirementDate(day("2035-01-01")).toString(), QStringLiteral("12000"));
}

// The share is a fraction between 0 and 1: 90000 out of 90000 plus 30000 is 0.75. An income that
// was never set gives 0, while incomes set to zero for both give 1, so absent and zero are
// different inputs.
TEST_F(GoalRetirementPerson, ContributionShareOfTheHouseholdIncome)
{
    EXPECT_TRUE(person()->contributionPercent().isZero()) << "no income of their own";
    person()->setAnualPreTaxIncome(amount("90000"));
    EXPECT_EQ(person()->contributionPercent(), orv::Decimal::one()) << "the only earner";
    household->setHasSpouse(true);
    EXPECT_EQ(person()->contributionPercent(), orv::Decimal::one()) << "a spouse without income";
    household->spouse()->setAnualPreTaxIncome(amount("30000"));
    EXPECT_EQ(person()->contributionPercent().toString(), QStringLiteral("0.75"));
    EXPECT_EQ(household->spouse()->contributionPercent().toString(), QStringLiteral("0.25"));
    household->spouse()->setAnualPreTaxIncome(amount("0"));
    person()->setAnualPreTaxIncome(amount("0"));
    EXPECT_EQ(person()->contributionPercent(), orv::Decimal::one()) << "no household income to share";
}

TEST_F(GoalRetirementPerson, BenefitDatesAndScales)
{
    person()->setDateOfBirth(day("1960-01-02"));
    // This pension does not limit Social Security, so the spousal benefit below is paid without a
    // reduction.
    givePension(person(), "700", false);
    // Replaces the date in 2020 that the helper gave the pension.
    person()->USFederalOrStateBenefit()->scales().first()->setEffectiveDate(day("2025-06-01"));
    household->setHasSpouse(true);
    const auto spouse = household->spouse();
    spouse->setDateOfBirth(day("1958-03-01"));
    giveSocialSecurity(spouse, "900", "1600", "2200");

    // The pension's date, and the own full retirement age, from which the spousal benefit opens.
    EXPECT_EQ(person()->benefitInflecionDates(), (QList<orv::Date>{day("2025-06-01"), day("2027-01-02")}));
    // Just the date at 70 counts as a change. The dates at 62 and at the full age are not listed
    // although they have amounts, because nothing is paid from them.
    EXPECT_EQ(spouse->benefitInflecionDates(), QList<orv::Date>{day("2028-03-01")});
    // The household merges the dates of both persons and sorts them.
    EXPECT_EQ(household->benefitInflecionDates(), (QList<orv::Date>{day("2025-06-01"), day("2027-01-02"), day("2028-03-01")}));
    spouse->setHasPrivatePensionBenefit(true);
    spouse->privatePensionBenefit()->setReceivingDate(day("2025-06-01"));
    EXPECT_EQ(household->benefitInflecionDates(), (QList<orv::Date>{day("2025-06-01"), day("2027-01-02"), day("2028-03-01")}))
        << "a date both persons share counts once";

    // Each scale carries the whole monthly benefit from its date on, not the increase: first the
    // pension of 700, then 700 plus half of the spouse's 1600, which is 1500.
    const auto scales = person()->benefitScales();
    ASSERT_EQ(scales.size(), 2);
    EXPECT_EQ(scales.at(0).date, day("2025-06-01"));
    EXPECT_EQ(scales.at(0).amount.toString(), QStringLiteral("700"));
    EXPECT_EQ(scales.at(1).date, day("2027-01-02"));
    EXPECT_EQ(scales.at(1).amount.toString(), QStringLiteral("1500"));
}

// A copy must share no benefit with its source. The links back, from scale to benefit and from
// benefit to person, have to lead to the copied objects, or a change made on the copy would work
// with the source person's data.
TEST_F(GoalRetirementPerson, CopyCopiesBenefitsAndBindsThemToTheCopy)
{
    person()->setName(QStringLiteral("Sam"));
    person()->setDateOfBirth(day("1960-01-02"));
    giveSocialSecurity(person(), "1", "2", "3");
    const auto copy = person()->copy();
    EXPECT_EQ(copy->name(), QStringLiteral("Sam"));
    EXPECT_FALSE(copy->configuration()) << "the holder binds the copy";
    const auto benefit = copy->socialSecurityBenefit();
    ASSERT_TRUE(benefit);
    EXPECT_NE(benefit, person()->socialSecurityBenefit());
    EXPECT_EQ(benefit->person(), copy);
    EXPECT_EQ(benefit->scales().at(2)->benefit(), benefit);
    // Writing to the copy and reading the source shows that the scales were copied too, and not
    // just the benefit that holds them.
    benefit->scales().at(2)->setMonthlyAmount(amount("9"));
    EXPECT_EQ(text(person()->socialSecurityBenefit()->scales().at(2)->monthlyAmount()), "3");

    orv::Error error;
    // A refused change leaves the three scales in place.
    EXPECT_FALSE(benefit->setScales({}, &error)) << "Social Security needs its three amounts";
    EXPECT_EQ(benefit->scales().size(), 3);
}

} // namespace
