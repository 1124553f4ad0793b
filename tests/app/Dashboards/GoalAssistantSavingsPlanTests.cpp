// The goal assistant's savings step on a report book with a yen account added: the balance change
// and the default contribution, the contributions that reach the target, the plan written on
// continue (one segment that lands on the target, or a smaller last contribution that does),
// clearing a typed contribution, the defaults an existing plan gives when saving up and when
// spending down, Continue refused with its reason, the goal's currency, and the step class as
// the assistant makes it by name, read and set through its screen's keys.
#include "Dashboards/Controllers/ORVGoalAssistantMultipurposeConfigurationStep.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantSavingsPlan.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "app/Reports/ReportTestBook.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

using reporttest::dec;
using reporttest::monthStart;

// A mid-month clock, so that the start of the next month, March 1, differs clearly from both today
// and the start of this month.
const orv::Date savingsNow = reporttest::day(2, 15);

// Turns a table's text into an amount. Null gives an empty one, which clears a field when it is
// passed to a setter.
ORVFAmount savingsAmount(const char* text)
{
    return text ? ORVFAmount(dec(text)) : std::nullopt;
}

// The figures under test read the shared configuration when they load and replace its plan when
// they write, so a test that needs an existing plan or another holding account has to set it
// before calling loaded().
class GoalAssistantSavingsPlanTest : public ::testing::Test {
protected:
    // The configuration has to exist before a goal type can be chosen on it. No plan is set, so a
    // test starts as a new goal unless it adds one.
    void SetUp() override
    {
        configuration = ORVGoalAssistantConfiguration::make(book.context);
        book.perform([&] {
            calendar = book.context->contextCalendar();
            ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, ORVCAccountingGoalTypeSimplePurchase));
        });
    }
    // The direction is fixed when the figures are made: saving up by default, spending down when
    // true. The figures share the configuration, so two sets loaded one after the other see the
    // same plan.
    std::unique_ptr<ORVGoalAssistantSavingsPlan> loaded(bool spendDown = false)
    {
        auto figures = std::make_unique<ORVGoalAssistantSavingsPlan>(configuration, spendDown, [] { return savingsNow; });
        book.perform([&] { figures->load(); });
        return figures;
    }
    // A plan saving `monthly` a month on `principal` from January to the next January.
    std::shared_ptr<ORVFAmortizationPlan> savingPlan(const char* principal, const char* monthly) const
    {
        // No rate of return is set, so the balance grows by the contributions alone: 500 with 200
        // a month reaches 2,900 after twelve months.
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(savingsAmount(principal));
        segment.setContribution(savingsAmount(monthly));
        // One contribution every single month, which is what makes a number of months equal a
        // number of contributions in these tests.
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        return ORVFAmortizationPlan::initWithStartDate(monthStart(1), segment, nextJanuary());
    }
    // Depends on the calendar read in SetUp(), so it cannot be a constant like the clock above.
    orv::Date nextJanuary() const { return monthsAfter(monthStart(1), 12); }
    orv::Date monthsAfter(orv::Date date, int months) const
    {
        return calendar.dateByAddingUnit(orv::CalendarUnitMonth, months, date).value();
    }
    // Looks up the configuration's plan at the moment of the call, so it follows a plan that
    // continue has just replaced. Without a plan it gives no amount, and a comparison with an
    // expected balance fails instead of crashing.
    ORVFAmount plannedOn(orv::Date date) const
    {
        return configuration->goalPlan ? configuration->goalPlan->plannedBalanceOnDate(date, true, calendar, nullptr) : std::nullopt;
    }

    reporttest::Book book;
    orv::Calendar calendar;
    std::shared_ptr<ORVGoalAssistantConfiguration> configuration;
};

TEST_F(GoalAssistantSavingsPlanTest, TheChangeGivesTheDefaultContributionAndTheCountThatReachesTheTarget)
{
    // The default contribution fits the change spread over 24 months in whole hundreds, at least
    // 100: 12,000 gives 500, and 3,000 gives 125 and so 100. The count is the change divided by
    // it, 30 for 3,000. With no change, or a change downwards, adding 100 a month has no count to
    // give.
    const struct {
        const char* starting;
        const char* target;
        const char* change;
        const char* contribution;
        // Empty where no number of contributions leads to the target.
        std::optional<qint64> count;
    } cases[] = {
        {"1000", "4000", "3000", "100", 30},          {"1000", "13000", "12000", "500", 24},
        {nullptr, "2400", "2400", "100", 24}, // no starting balance counts from nothing
        {nullptr, nullptr, "0", "100", std::nullopt}, {"5000", "1000", "-4000", "100", std::nullopt}, // saving never comes down to it
    };
    for (const auto& c : cases) {
        // New figures for each row, so nothing typed carries over. This test never writes, so the
        // configuration needs no clearing between rows.
        const auto figures = loaded();
        book.perform([&] {
            figures->setUserEnteredStartingBalance(savingsAmount(c.starting));
            figures->setUserEnteredTargetBalance(savingsAmount(c.target));
            EXPECT_EQ(figures->balanceChange(), dec(c.change)) << c.target;
            EXPECT_EQ(figures->defaultContributionAmount(), savingsAmount(c.contribution)) << c.target;
            EXPECT_EQ(figures->defaultNumberOfContributions(), c.count) << c.target;
            // With no typed count, the count in force has to be the default one, including when
            // there is none.
            EXPECT_EQ(figures->numberOfContributions(), c.count) << "no count typed";
        });
    }
}

TEST_F(GoalAssistantSavingsPlanTest, ContinueWritesAPlanThatLandsOnTheTarget)
{
    // The last contribution is the usual one less the amount by which the plan passes the target.
    // Four of 300 make 1,200, so for 1,000 the last is 300 - 200 = 100. Six make 1,800, so the
    // last is 300 - 800 = -500: a withdrawal, because the typed count is kept.
    const struct {
        const char* name;
        const char* target;
        const char* contribution;
        const char* rate;
        std::optional<qint64> typedCount;
        qint64 months;
        const char* lastContribution; // none: one segment, marked the plan's last
    } cases[] = {
        {"four of 300 make 1,200", "1200", "300", nullptr, std::nullopt, 4, nullptr},
        {"four of 300 pass 1,000 by 200", "1000", "300", nullptr, std::nullopt, 4, "100"},
        {"a typed count of six passes 1,000 by 800", "1000", "300", nullptr, 6, 6, "-500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plan left by the previous row would supply its own start date and defaults, and the
        // new-goal date checked below would no longer hold.
        configuration->goalPlan = nullptr;
        const auto figures = loaded();
        book.perform([&] {
            figures->setUserEnteredStartingBalance(dec("0"));
            figures->setUserEnteredTargetBalance(savingsAmount(c.target));
            figures->setUserEnteredContributionAmount(savingsAmount(c.contribution));
            // Empty in these rows, so the sums come out exactly. Growth has its own test below.
            figures->setUserEnteredAnualRateOfReturn(savingsAmount(c.rate));
            figures->setUserEnteredNumberOfContributions(c.typedCount);
            ASSERT_TRUE(figures->continueRefusal().isEmpty()) << figures->continueRefusal().toStdString();
            // Read before writing, because the plan about to be written may change what the
            // figures count from.
            const orv::Date first = *figures->nextContributionDate();
            EXPECT_EQ(first, monthStart(3)) << "a new plan starts at the start of next month";
            orv::Error error;
            ASSERT_TRUE(figures->writeConfiguration(&error)) << error.debugDescription().toStdString();
            const auto plan = configuration->goalPlan;
            ASSERT_TRUE(plan);
            // One month after the last contribution's date. Four contributions from March 1 end
            // the plan on July 1, and only then is the fourth one counted.
            const orv::Date end = monthsAfter(first, int(c.months));
            EXPECT_EQ(plan->endDate(), end) << "the last segment ends the plan";
            // Holds for the typed count too: the number of months is the user's, but the balance
            // at the end is still the target.
            EXPECT_EQ(plannedOn(end), savingsAmount(c.target));
            ASSERT_FALSE(plan->segments().isEmpty());
            EXPECT_EQ(plan->segments().first()->contribution(), savingsAmount(c.contribution));
            if (c.lastContribution) {
                // The size is asserted before the last segment is read, since with one segment
                // first and last would be the same. The corrected segment covers a single month,
                // for four contributions the one from June 1 to July 1.
                ASSERT_EQ(plan->segments().size(), 2);
                EXPECT_EQ(plan->segments().last()->startDate(), monthsAfter(first, int(c.months) - 1)) << "the last contribution's date";
                EXPECT_EQ(plan->segments().last()->contribution(), savingsAmount(c.lastContribution));
            } else {
                EXPECT_EQ(plan->segments().size(), 1);
            }
        });
    }
}

TEST_F(GoalAssistantSavingsPlanTest, WithGrowthTheLastContributionIsCorrectedTowardsTheTarget)
{
    // Even without growth these amounts do not come out even: 4,000 at 450 takes nine
    // contributions, which make 4,050. A return on top means the last contribution cannot be found
    // by plain division.
    const auto figures = loaded();
    book.perform([&] {
        figures->setUserEnteredStartingBalance(dec("1000"));
        figures->setUserEnteredTargetBalance(dec("5000"));
        figures->setUserEnteredContributionAmount(dec("450"));
        // The rate is a fraction here, so this is six percent a year. Only the screen's text key
        // takes percent.
        figures->setUserEnteredAnualRateOfReturn(dec("0.06"));
        // The count is taken from the figures and not written down as a number, since it depends
        // on how the growth is reckoned.
        const auto count = figures->numberOfContributions();
        ASSERT_TRUE(count);
        orv::Error error;
        ASSERT_TRUE(figures->writeConfiguration(&error)) << error.debugDescription().toStdString();
        const orv::Date end = monthsAfter(*figures->nextContributionDate(), int(*count));
        const auto plan = configuration->goalPlan;
        ASSERT_EQ(plan->segments().size(), 2) << "the contributions pass the target";
        EXPECT_LT(*plan->segments().last()->contribution(), dec("450"));
        // A missing balance becomes zero, which is 5,000 away from the target and fails the next
        // check.
        const orv::Decimal reached = plannedOn(end).value_or(orv::Decimal());
        // A tolerance of 1 is allowed, because with growth the correction is only expected to come
        // close to the target.
        EXPECT_LE(reached.subtracting(dec("5000")).absolute(), dec("1")) << reached.toString().toStdString();
        // Without the correction the plan would pass the target by most of a contribution.
        const ORVFAmount uncorrected =
            plan->segments().first()->plannedPrincipalOnDate(end, dec("1000"), *figures->nextContributionDate(), calendar, nullptr);
        // Shows that the correction matters: the first segment alone, carried on to the same end
        // date, passes the target by more than 10.
        EXPECT_GT(uncorrected.value_or(orv::Decimal()).subtracting(dec("5000")), dec("10"));
    });
}

TEST_F(GoalAssistantSavingsPlanTest, ClearingTheTypedContributionClearsTheTypedCount)
{
    const auto figures = loaded();
    book.perform([&] {
        figures->setUserEnteredTargetBalance(dec("1000"));
        figures->setUserEnteredContributionAmount(dec("300"));
        // Nine is more than the four that 1,000 at 300 needs, so a result of 9 can only be the
        // typed count.
        figures->setUserEnteredNumberOfContributions(9);
        EXPECT_EQ(figures->numberOfContributions(), 9);
        figures->setUserEnteredStartingBalance(dec("100"));
        EXPECT_EQ(figures->userEnteredNumberOfContributions(), 9) << "kept while a contribution is typed";
        // The typed count belongs to the typed contribution and goes with it. The default then
        // happens to be 9 as well, since 1,000 less 100 leaves 900 at 100 a month, so the check
        // that the typed count is empty is what tells the two apart.
        figures->setUserEnteredContributionAmount(std::nullopt);
        EXPECT_FALSE(figures->userEnteredNumberOfContributions());
        EXPECT_EQ(figures->numberOfContributions(), 9) << "900 at 100 a month";
        EXPECT_EQ(figures->placeholderNumberOfContributionsString(), QStringLiteral("9"));
    });
}

TEST_F(GoalAssistantSavingsPlanTest, AnExistingPlanGivesTheDefaultsSavingUpAndSpendingDown)
{
    // The plan goes in before either set of figures is loaded, because load() is where the
    // defaults are taken from it.
    configuration->goalPlan = savingPlan("500", "200");
    const auto saving = loaded(false);
    book.perform([&] {
        EXPECT_EQ(saving->defaultNextContributionDate(), monthStart(1)) << "where the saving segment starts";
        EXPECT_EQ(saving->defaultStartingBalance(), savingsAmount("500"));
        EXPECT_EQ(saving->defaultContributionAmount(), savingsAmount("200"));
        EXPECT_EQ(saving->defaultTargetBalance(), savingsAmount("2900")) << "the plan's peak: 500 and twelve of 200";
        // From 500 up to the peak of 2,900 is 2,400, twelve times the plan's own 200.
        EXPECT_EQ(saving->defaultNumberOfContributions(), 12);
        EXPECT_FALSE(saving->placeholderTargetBalanceString().isEmpty());
    });

    // The same plan read in the other direction. Spending starts where saving ends, so the peak of
    // 2,900 that was the target is now the starting balance, and the target is 0.
    const auto spending = loaded(true);
    book.perform([&] {
        EXPECT_EQ(spending->defaultNextContributionDate(), nextJanuary()) << "from the peak at the plan's end";
        EXPECT_EQ(spending->defaultStartingBalance(), savingsAmount("2900"));
        EXPECT_EQ(spending->defaultTargetBalance(), savingsAmount("0"));
        // Contributions keep their sign in both directions, and money spent is negative. This
        // default is positive and would move the balance away from 0, so continue is refused until
        // a negative amount is typed.
        EXPECT_EQ(spending->defaultContributionAmount(), savingsAmount("100")) << "nothing spent by default";
        EXPECT_FALSE(spending->continueRefusal().isEmpty()) << "a contribution that spends nothing";
        orv::Error refused;
        EXPECT_FALSE(spending->writeConfiguration(&refused));
        EXPECT_EQ(refused.localizedDescription(), spending->continueRefusal());
        EXPECT_EQ(configuration->goalPlan->endDate(), nextJanuary()) << "the plan is left as it was";

        // 2,900 spent at 500 a month: five payments and a last one of 400 leave nothing.
        spending->setUserEnteredContributionAmount(dec("-500"));
        // 2,900 divided by 500 is 5.8, rounded up to 6.
        EXPECT_EQ(spending->numberOfContributions(), 6);
        ASSERT_TRUE(spending->continueRefusal().isEmpty()) << spending->continueRefusal().toStdString();
        orv::Error error;
        // Writing must add the spending after the existing saving and not replace it, which the
        // January balance and the number of segments below confirm.
        ASSERT_TRUE(spending->writeConfiguration(&error)) << error.debugDescription().toStdString();
        // Spending starts next January, so six payments end on July 1 of that year.
        const orv::Date end = monthsAfter(nextJanuary(), 6);
        EXPECT_EQ(configuration->goalPlan->endDate(), end);
        EXPECT_EQ(plannedOn(end), savingsAmount("0")) << "spent down to the target, never below";
        EXPECT_EQ(plannedOn(nextJanuary()), savingsAmount("2900")) << "the saving before it stays";
        ASSERT_GE(configuration->goalPlan->segments().size(), 2) << "the saving and the spending down after it";
        // Five payments of 500 take 2,500 of the 2,900, which leaves 400 for the sixth.
        EXPECT_EQ(configuration->goalPlan->segments().last()->contribution(), savingsAmount("-400"));
    });
}

TEST_F(GoalAssistantSavingsPlanTest, ContinueIsRefusedWithItsReasonWhileNoCountReachesTheTarget)
{
    const auto figures = loaded();
    book.perform([&] {
        // The target lies below the starting balance, while the default contribution of 100 only
        // adds to it.
        figures->setUserEnteredStartingBalance(dec("5000"));
        figures->setUserEnteredTargetBalance(dec("1000"));
        EXPECT_FALSE(figures->numberOfContributions());
        EXPECT_FALSE(figures->continueRefusal().isEmpty());
        orv::Error refused;
        EXPECT_FALSE(figures->writeConfiguration(&refused));
        EXPECT_FALSE(configuration->goalPlan) << "nothing written";
        // Four times -1,000 is exactly the change of -4,000. Both values are typed, so the refusal
        // goes away even though these figures were made for saving up.
        figures->setUserEnteredContributionAmount(dec("-1000"));
        figures->setUserEnteredNumberOfContributions(4);
        EXPECT_TRUE(figures->continueRefusal().isEmpty()) << "a typed count stands";
    });
}

TEST_F(GoalAssistantSavingsPlanTest, AGoalHeldInYenCountsAndShowsYen)
{
    ORVGoalAssistantConfiguration::AccountRef yenAccount;
    book.perform([&] {
        orv::Error error;
        const auto yen = book.context->currencyForCurrencyCode(QStringLiteral("JPY"), true);
        yenAccount = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("Yen Savings"),
                                                                        false, yen, QString(), book.moc(), &error);
        ASSERT_TRUE(yenAccount) << error.debugDescription().toStdString();
        // The goal takes its currency from the holding account, so the account has to be set
        // before the figures are loaded.
        configuration->setHoldingAccounts({yenAccount});
    });
    const auto inYen = loaded();
    book.perform([&] {
        ASSERT_TRUE(inYen->currency());
        EXPECT_EQ(inYen->currency()->code(), QStringLiteral("JPY"));
        // Yen have no smaller unit, so 1,000.4 counts as 1,000 and the change is 3,000, not
        // 2,999.6.
        inYen->setUserEnteredStartingBalance(dec("1000.4"));
        inYen->setUserEnteredTargetBalance(dec("4000"));
        EXPECT_EQ(inYen->balanceChange(), dec("3000")) << "whole yen";
        // How yen are shown depends on the locale, so the narrow sign, the wide sign and the
        // currency code are each accepted.
        const QString shown = inYen->placeholderContributionAmountString();
        EXPECT_TRUE(shown.contains(QStringLiteral("\u00A5")) || shown.contains(QStringLiteral("\uFFE5"))
                    || shown.contains(QStringLiteral("JPY")))
            << inYen->placeholderContributionAmountString().toStdString();
        // Back to a dollar account with the same typed amounts. New figures are loaded for it, and
        // the fraction that yen dropped must now survive.
        configuration->setHoldingAccounts({book.checking});
    });
    const auto inDollars = loaded();
    book.perform([&] {
        inDollars->setUserEnteredStartingBalance(dec("1000.4"));
        inDollars->setUserEnteredTargetBalance(dec("4000"));
        EXPECT_EQ(inDollars->balanceChange(), dec("2999.6"));
    });
}

TEST_F(GoalAssistantSavingsPlanTest, TheStepIsMadeByNameWithItsDirectionAndReadsAndSetsItsScreensKeys)
{
    ORVApplicationEnvironment environment;
    ORVDashboardsModule::registerModule(environment);
    // The direction comes from the properties given to makeStep(). The same class made with none,
    // further down, has to save up.
    const auto spending = std::dynamic_pointer_cast<ORVGoalAssistantMultipurposeConfigurationStep>(ORVMAssistantStep::makeStep(
        QStringLiteral("ORVGoalAssistantMultipurposeConfigurationStep"), {{QStringLiteral("spendDown"), true}}));
    ASSERT_TRUE(spending);
    EXPECT_TRUE(spending->spendDown());
    const auto step = std::dynamic_pointer_cast<ORVGoalAssistantMultipurposeConfigurationStep>(
        ORVMAssistantStep::makeStep(QStringLiteral("ORVGoalAssistantMultipurposeConfigurationStep"), {}));
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->spendDown());
    const auto session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    ORVGoalAssistantSessionData::setGoalConfiguration(*session, configuration);
    step->setSession(session);
    EXPECT_FALSE(step->valueForKey(QStringLiteral("canContinue")).toBool()) << "not loaded yet";

    book.perform([&] {
        // Loads the step's figures from the session's configuration; until then the step cannot
        // continue.
        step->willBuildScreenWithInfo(nullptr);
        orv::Error error;
        // The text keys take what a user types. A grouping comma is accepted, but the value reads
        // back as plain "1000".
        ASSERT_TRUE(step->setValueForKey(QStringLiteral("1,000"), QStringLiteral("userEnteredStartingBalanceText"), &error));
        ASSERT_TRUE(step->setValueForKey(QStringLiteral("4000"), QStringLiteral("userEnteredTargetBalanceText"), &error));
        EXPECT_EQ(step->valueForKey(QStringLiteral("balanceChange")).value<orv::Decimal>(), dec("3000"));
        EXPECT_EQ(step->valueForKey(QStringLiteral("userEnteredStartingBalanceText")).toString(), QStringLiteral("1000"));
        // The change of 3,000 at the default 100 a month.
        EXPECT_EQ(step->valueForKey(QStringLiteral("placehoderNumberOfContributionsString")).toString(), QStringLiteral("30"));
        ASSERT_TRUE(step->setValueForKey(QStringLiteral("6"), QStringLiteral("userEnteredAnualRateOfReturnText"), &error));
        EXPECT_EQ(step->valueForKey(QStringLiteral("anualRateOfReturn")).value<orv::Decimal>(), dec("0.06")) << "typed in percent";
        // The refused text leaves the contribution untyped, so the step still uses its default and
        // can continue at the end.
        EXPECT_FALSE(step->setValueForKey(QStringLiteral("lots"), QStringLiteral("userEnteredContributionAmountText"), &error));
        ASSERT_EQ(step->valueForKey(QStringLiteral("holdingAccountTitles")).toStringList().size(), 4);
        EXPECT_EQ(step->valueForKey(QStringLiteral("holdingAccountTitles")).toStringList().first(), QStringLiteral("Checking"));
        EXPECT_EQ(step->valueForKey(QStringLiteral("holdingAccountIndex")).toLongLong(), 0);
        // The index counts from zero in the list of titles, so 3 is the last of the four.
        ASSERT_TRUE(step->setValueForKey(qint64(3), QStringLiteral("holdingAccountIndex"), &error));
        // Choosing the holding account changes the configuration at once, before continue. The
        // debt payoff figures differ here: they keep their accounts to themselves until they
        // write.
        EXPECT_EQ(configuration->holdingAccounts().value(0), book.savings);
        EXPECT_TRUE(step->valueForKey(QStringLiteral("canContinue")).toBool());
        // Returns true only after the plan is written, so the configuration must hold one straight
        // afterwards.
        EXPECT_TRUE(step->updateConfigurationAndContinue());
        EXPECT_TRUE(configuration->goalPlan);
    });
}

} // namespace
