/*
 * Checks that a retirement configuration announces its derived values when the values beneath them
 * change, and that it can be read and written by key path. Each test attaches a recorder to
 * derived keys of the household, a person or a benefit scale, makes a change through a setter or a
 * key path, and compares the key paths that arrived. The recorder keeps adding to one list, so it
 * is emptied between steps whose notices are judged apart. Where whole lists are compared, the
 * order and the number of notices count too.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "platform/KeyValueObserving.h"

#include "GoalTestSupport.h"

using goaltest::amount;
using goaltest::text;

namespace {

// Keeps only the key path of each notice, in order of arrival. A key announced twice therefore
// appears twice, which lets a test tell one notice from a repeated one.
class GoalKeyValueRecorder : public orv::KeyValueObserver {
public:
    QStringList notices;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        notices.append(keyPath);
    }
};

ORVFAmount goalKeyValueAmount(const QVariant& value)
{
    // An invalid QVariant stands for a missing value and must stay missing; value<>() on it would
    // hand back a default Decimal instead.
    return value.isValid() ? ORVFAmount(value.value<orv::Decimal>()) : std::nullopt;
}

// The goal assistant edits a retirement goal through bindings: derived values must announce the
// changes of the values they are computed from, also through the persons.
class GoalKeyValue : public goaltest::GoalTest {
protected:
    // The base fixture supplies cents and calendar and is constructed before this member, so both
    // are ready for this initializer.
    ORVCAccountingGoalRetirementRef household = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(cents, calendar);
    GoalKeyValueRecorder recorder;

    void observe(const QString& keyPath) { household->addObserver(&recorder, keyPath, orv::KeyValueObservingOptionNew); }
};

TEST_F(GoalKeyValue, IncomeFiguresFollowThePersonsIncomes)
{
    observe(QStringLiteral("monthlyPreTaxIncome"));
    observe(QStringLiteral("monthlyPreTaxIncomeNeed"));
    // The percentage enters the need but not the income, so only one of the two observed keys may
    // be announced.
    household->setPrecentIncomeNeed(amount("0.5"));
    EXPECT_EQ(recorder.notices, QStringList{"monthlyPreTaxIncomeNeed"});

    recorder.notices.clear();
    // 60,000 a year is 5,000 a month, and half of that is the need of 2,500.
    household->person()->setAnualPreTaxIncome(amount("60000"));
    EXPECT_EQ(recorder.notices, (QStringList{"monthlyPreTaxIncome", "monthlyPreTaxIncomeNeed"}));
    EXPECT_EQ(text(goalKeyValueAmount(household->valueForKey(QStringLiteral("monthlyPreTaxIncomeNeed")))), "2500");

    recorder.notices.clear();
    household->person()->setAnualPreTaxIncome(amount("60000"));
    EXPECT_TRUE(recorder.notices.isEmpty()) << "an equal value changes nothing";

    // A spouse added later is observed too.
    household->setHasSpouse(true);
    recorder.notices.clear();
    // Both incomes count: (60,000 + 12,000) / 12 = 6,000.
    household->spouse()->setAnualPreTaxIncome(amount("12000"));
    EXPECT_TRUE(recorder.notices.contains("monthlyPreTaxIncome"));
    EXPECT_EQ(text(goalKeyValueAmount(household->valueForKey(QStringLiteral("monthlyPreTaxIncome")))), "6000");
}

TEST_F(GoalKeyValue, SavingsNeededFollowLifeExpectancyAndSpouse)
{
    household->setHasSpouse(true);
    observe(QStringLiteral("savingsNeededForRetirement"));
    household->spouse()->setLifeExpectancy(88);
    EXPECT_EQ(recorder.notices, QStringList{"savingsNeededForRetirement"}) << "through spouse.dateOfDeath";
    recorder.notices.clear();
    household->setHasSpouse(false);
    EXPECT_FALSE(recorder.notices.isEmpty()) << "the spouse went away";
}

TEST_F(GoalKeyValue, BindingsWriteThroughKeyPathsAndRefuseWrongKinds)
{
    observe(QStringLiteral("yearlyPreTaxIncome"));
    orv::Error error;
    // The write crosses from the household to the person, and the notice has to come back up to
    // the household's own derived key.
    ASSERT_TRUE(household->setValueForKeyPath(QVariant::fromValue(orv::Decimal(48000)), QStringLiteral("person.anualPreTaxIncome"), &error))
        << error.debugDescription().toStdString();
    EXPECT_EQ(text(household->person()->anualPreTaxIncome()), "48000");
    EXPECT_EQ(recorder.notices, QStringList{"yearlyPreTaxIncome"}) << "announced once";

    // Text is refused rather than parsed, and the amount written before must survive the refusal.
    EXPECT_FALSE(household->setValueForKeyPath(QStringLiteral("a lot"), QStringLiteral("person.anualPreTaxIncome"), &error));
    EXPECT_EQ(text(household->person()->anualPreTaxIncome()), "48000");
    EXPECT_FALSE(household->setValueForKey(QStringLiteral("yes"), QStringLiteral("usePrecentToSave"), &error));

    ASSERT_TRUE(household->setValueForKey(true, QStringLiteral("hasSpouse"), &error));
    ASSERT_TRUE(household->spouse());
    EXPECT_EQ(household->spouse()->configuration(), household);
    // The scales start at ages 62, 67 and 70, so a birth date of 1 April 1962 gives 2024, 2029 and
    // 2032. The key path below passes through the list of scales and collects one date from each.
    ASSERT_TRUE(household->setValueForKeyPath(QVariant::fromValue(day("1962-04-01")), QStringLiteral("spouse.dateOfBirth"), &error));
    ASSERT_TRUE(household->setValueForKeyPath(true, QStringLiteral("spouse.hasSocialSecurityBenefit"), &error));
    EXPECT_EQ(household->valueForKeyPath(QStringLiteral("spouse.benefits.SocialSecurity.scales.effectiveDate")),
              QVariant(QVariantList{QVariant::fromValue(day("2024-04-01")), QVariant::fromValue(day("2029-04-01")),
                                    QVariant::fromValue(day("2032-04-01"))}))
        << "scales dated from the bound date of birth";
}

TEST_F(GoalKeyValue, PersonDerivedValuesFollowTheirInputs)
{
    GoalKeyValueRecorder personRecorder;
    const auto person = household->person();
    person->addObserver(&personRecorder, QStringLiteral("dateOfDeath"));
    person->addObserver(&personRecorder, QStringLiteral("hasPrivatePensionBenefit"));
    // Birth date and life expectancy each announce dateOfDeath, hence two entries. 1 January 1970
    // plus 80 years is 1 January 2050.
    person->setDateOfBirth(day("1970-01-01"));
    person->setLifeExpectancy(80);
    person->setHasPrivatePensionBenefit(true);
    EXPECT_EQ(personRecorder.notices, (QStringList{"dateOfDeath", "dateOfDeath", "hasPrivatePensionBenefit"}));
    EXPECT_EQ(person->valueForKey(QStringLiteral("dateOfDeath")), QVariant::fromValue(day("2050-01-01")));
    EXPECT_EQ(person->valueForKey(QStringLiteral("hasPrivatePensionBenefit")), QVariant(true));

    // The age shown beside a pension's amount follows the date of birth.
    const auto scale = person->privatePensionBenefit()->scales().first();
    // Set before the recorder is attached, so that only the change of birth date is recorded. From
    // 1 March 1970 to 1 July 2032 is 62 years and 4 months.
    scale->setEffectiveDate(day("2032-07-01"));
    GoalKeyValueRecorder scaleRecorder;
    scale->addObserver(&scaleRecorder, QStringLiteral("effectiveAgeDescription"));
    person->setDateOfBirth(day("1970-03-01"));
    EXPECT_EQ(scaleRecorder.notices, QStringList{"effectiveAgeDescription"});
    EXPECT_EQ(scale->valueForKey(QStringLiteral("effectiveAgeDescription")), QVariant(QStringLiteral("62 years, 4 months")));
}

} // namespace
