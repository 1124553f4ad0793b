// The goal assistant's shared state on a report book (checking, savings, a euro and a pound
// account) with a brokerage, two retirement accounts and two cards added: what each choice offers
// (banking, a separator, investment; never an account another choice holds), tidying, adding and
// setting choices, the type choice of every type, where each type's setup starts, and storing a
// new goal, an edited one and one deleted meanwhile.
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"

#include <gtest/gtest.h>

namespace {

using AccountRef = ORVGoalAssistantConfiguration::AccountRef;

// Each test gets a configuration made after the extra accounts were saved. Tests that need a clean
// start make further ones from the same context.
class GoalAssistantConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.perform([&] {
            brokerage = account(ORVCAccountClassInvestment, "Brokerage");
            ira = account(ORVCAccountClassIndividualRetirementAccount, "Roth IRA");
            work = account(ORVCAccountClass401K, "Work Plan");
            visa = account(ORVCAccountClassCreditCard, "Visa");
            amex = account(ORVCAccountClassCreditCard, "Amex");
        });
        // The accounts are inserted inside the block and saved after it, before the configuration
        // that will offer them is made.
        ASSERT_TRUE(book.save());
        configuration = ORVGoalAssistantConfiguration::make(book.context);
    }
    // Works on the managed object context directly, so it has to be called inside the book's
    // perform block, as SetUp does.
    AccountRef account(ORVCAccountClass accountClass, const char* name)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromLatin1(name), false, book.usd,
                                                                       QString(), book.moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }
    static QStringList names(const QList<AccountRef>& accounts)
    {
        QStringList names;
        // The separator in a list of offered accounts is a null entry, shown here as a dash. Code
        // that walks such a list must expect the null.
        for (const auto& account : accounts)
            names << (account ? account->name() : QStringLiteral("—"));
        return names;
    }
    // A plan from the first month to the twelfth that starts at nothing and adds the given amount
    // each month, so its balance on a date depends on that amount alone.
    std::shared_ptr<ORVFAmortizationPlan> plan(const char* monthly)
    {
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(ORVFAmount(reporttest::dec("0")));
        segment.setContribution(ORVFAmount(reporttest::dec(monthly)));
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        return ORVFAmortizationPlan::initWithStartDate(reporttest::monthStart(1), segment, reporttest::monthStart(12));
    }

    // Declared first and so destroyed last, after the accounts and the configuration that were
    // made from it.
    reporttest::Book book;
    AccountRef brokerage, ira, work, visa, amex;
    std::shared_ptr<ORVGoalAssistantConfiguration> configuration;
};

TEST_F(GoalAssistantConfigurationTest, AHoldingChoiceOffersBankingASeparatorAndInvestmentsNeverTwice)
{
    book.perform([&] {
        const auto first = configuration->addAccountSelection(false);
        // Each group is in the order of its names, not of insertion, and the separator stands
        // between the two groups. Cards and categories don't appear, because false asks for a
        // holding choice.
        EXPECT_EQ(names(first->possibleAccounts()),
                  (QStringList{QStringLiteral("Checking"), QStringLiteral("Euro Account"), QStringLiteral("Pound Account"),
                               QStringLiteral("savings"), QStringLiteral("—"), QStringLiteral("Brokerage"), QStringLiteral("Roth IRA"),
                               QStringLiteral("Work Plan")}));
        EXPECT_EQ(first->account(), book.checking) << "the first offered account";
        const auto second = configuration->addAccountSelection(false);
        // Checking is held by the first choice, so the new one takes the next account on offer.
        EXPECT_EQ(second->account(), book.euros);
        EXPECT_FALSE(second->possibleAccounts().contains(book.checking)) << "held by the first choice";
        EXPECT_FALSE(first->possibleAccounts().contains(book.euros)) << "every choice offers anew";
        EXPECT_TRUE(first->possibleAccounts().contains(book.checking)) << "a choice offers its own account";
        // Moving the second choice to Brokerage lets go of the euro account, which the first
        // choice then offers again.
        second->setAccount(brokerage);
        EXPECT_TRUE(first->possibleAccounts().contains(book.euros));
        EXPECT_EQ(names(configuration->holdingAccounts()), (QStringList{QStringLiteral("Checking"), QStringLiteral("Brokerage")}));

        // True asks for a liability choice. It offers only the cards, again by name: Amex comes
        // first although Visa was inserted before it.
        const auto debt = configuration->addAccountSelection(true);
        EXPECT_EQ(names(debt->possibleAccounts()), (QStringList{QStringLiteral("Amex"), QStringLiteral("Visa")}));

        // Every account taken: the next choice has none.
        for (int more = 0; more < 5; ++more)
            configuration->addAccountSelection(false);
        const auto last = configuration->addAccountSelection(false);
        EXPECT_FALSE(last->account());
        // There are eight holding choices by now but seven accounts, since a choice without an
        // account adds nothing to this list. The card held by the liability choice isn't counted
        // either.
        ASSERT_EQ(configuration->holdingAccounts().size(), 7) << "four banking and three investment accounts";
        ASSERT_GE(configuration->holdingAccountSelections().size(), 1) << "the selections just added";
        // The first holding choice is the one with Checking. Removing it must reach the offers of
        // the choice that was left empty.
        configuration->removeAccountSelection(configuration->holdingAccountSelections().first());
        EXPECT_TRUE(last->possibleAccounts().contains(book.checking)) << "a removed choice's account is offered again";
    });
}

TEST_F(GoalAssistantConfigurationTest, SettingAccountsDropsWhatNoChoiceOffersAndTidyingKeepsTheFirst)
{
    book.perform([&] {
        // Of five entries two remain, in the order given: Visa is a liability, groceries a
        // category, and the second savings is already held by the first.
        configuration->setHoldingAccounts({book.savings, visa, book.groceries, brokerage, book.savings});
        EXPECT_EQ(names(configuration->holdingAccounts()), (QStringList{QStringLiteral("savings"), QStringLiteral("Brokerage")}))
            << "a card, a category and a repeat are not offered to a holding choice";
        // The first flag picks the holding side and the second says whether several choices are
        // allowed. With several not allowed, Brokerage goes and savings, the first, stays.
        configuration->updateAccountSelections(false, false);
        EXPECT_EQ(names(configuration->holdingAccounts()), QStringList{QStringLiteral("savings")});
        EXPECT_FALSE(configuration->supportsMultipleHoldingAccounts());
        // Clearing leaves the side with no choice at all. A new one appears only with the next
        // update.
        configuration->clearAccountSelections(false);
        EXPECT_TRUE(configuration->holdingAccountSelections().isEmpty());
        configuration->updateAccountSelections(false, true);
        EXPECT_EQ(names(configuration->holdingAccounts()), QStringList{QStringLiteral("Checking")}) << "none kept: one new choice";
        EXPECT_TRUE(configuration->supportsMultipleHoldingAccounts());
    });
}

TEST_F(GoalAssistantConfigurationTest, EachTypeStartsWithItsNameAccountsAndSetup)
{
    // One row gives the type, the holding accounts chosen before it, and what must stand
    // afterwards: the goal's name, the accounts on both sides and the step its setup starts with.
    struct Case {
        unsigned type;
        QList<AccountRef> chosenBefore;
        QString name;
        QStringList holding;
        QStringList liability;
        QString setup;
    };
    // Types 1 and 3 show what happens to earlier choices. Type 1 keeps savings when it was the
    // only one, but starts over with Checking when savings and Brokerage were chosen. Type 3 keeps
    // both. With nothing chosen before, types 2, 4 and 5 take the first offered account, and type
    // 6 takes both retirement accounts.
    const QList<Case> cases{
        {1,
         {book.savings, brokerage},
         QStringLiteral("Emergency Fund"),
         {QStringLiteral("Checking")},
         {},
         QStringLiteral("maintain-balance")},
        {1, {book.savings}, QStringLiteral("Emergency Fund"), {QStringLiteral("savings")}, {}, QStringLiteral("maintain-balance")},
        {2, {}, QStringLiteral("Save For Purchase"), {QStringLiteral("Checking")}, {}, QStringLiteral("save-purchase")},
        {3,
         {book.savings, brokerage},
         QStringLiteral("Save For Purchase"),
         {QStringLiteral("savings"), QStringLiteral("Brokerage")},
         {},
         QStringLiteral("user-select")},
        {4, {}, QStringLiteral("Save For Purchase"), {QStringLiteral("Checking")}, {QStringLiteral("Amex")}, QStringLiteral("debt-payoff")},
        {5, {}, QStringLiteral("Save For Education"), {QStringLiteral("Checking")}, {}, QStringLiteral("save-education")},
        {6,
         {},
         QStringLiteral("Retirement"),
         {QStringLiteral("Roth IRA"), QStringLiteral("Work Plan")},
         {},
         QStringLiteral("save-retirement")},
    };
    for (const Case& c : cases) {
        // A new configuration for each row, because an earlier row's name and accounts would
        // otherwise be kept by the next type.
        const auto run = ORVGoalAssistantConfiguration::make(book.context);
        book.perform([&] {
            run->setHoldingAccounts(c.chosenBefore);
            // A liability choice is added in each row before the type is chosen. The rows that
            // expect no liability accounts therefore show that the type removes it, and type 4
            // that it keeps one, on Amex.
            run->addAccountSelection(true);
            // A failed ASSERT leaves only this row's block, so the loop goes on to the other
            // types.
            ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*run, c.type)) << c.type;
            EXPECT_EQ(run->goalType(), c.type);
            EXPECT_EQ(run->goalName, c.name) << c.type;
            EXPECT_EQ(names(run->holdingAccounts()), c.holding) << c.type;
            EXPECT_EQ(names(run->liabilityAccounts()), c.liability) << c.type;
            EXPECT_EQ(ORVGoalAssistantGoalTypes::specificGoalSetupTransition(run.get()), c.setup) << c.type;
            ASSERT_TRUE(run->goalConfiguration());
            EXPECT_TRUE(run->goalConfiguration()->currencyBehavior()) << "the holding account's rounding";
        });
    }
    book.perform([&] {
        configuration->goalName = QStringLiteral("Boat");
        // 7 is not a known type: the call answers false and the type stays 0, as it was before any
        // choice.
        EXPECT_FALSE(ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, 7));
        EXPECT_EQ(configuration->goalType(), 0u);
        // The same configuration takes a valid type after the refusal, so the failed call left
        // nothing behind that stands in its way.
        EXPECT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, 2));
        EXPECT_EQ(configuration->goalName, QStringLiteral("Boat")) << "a name given stays";
    });
    // A missing configuration gets the same step as type 3, so the caller needs no check for null.
    EXPECT_EQ(ORVGoalAssistantGoalTypes::specificGoalSetupTransition(nullptr), QStringLiteral("user-select"));
}

TEST_F(GoalAssistantConfigurationTest, StoringInsertsUpdatesAndBringsBackAGoalDeletedMeanwhile)
{
    // The whole sequence runs in one block, since each stage goes on with the goal the one before
    // it left.
    book.perform([&] {
        // Asked before the first goal is stored, while no goal in this test has taken an account
        // yet.
        EXPECT_TRUE(ORVGoalAssistantGoalTypes::hasUnusedDebitAccounts(*book.context));
        // A new reserve goal: its configuration has no plan of its own; the steps' plan is stored.
        ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, 1));
        configuration->goalPlan = plan("100");
        orv::Error error;
        const auto stored = ORVGoalAssistantGoalTypes::storeGoal(*configuration, &error);
        ASSERT_TRUE(stored) << error.debugDescription().toStdString();
        EXPECT_EQ(stored->name(), QStringLiteral("Emergency Fund"));
        EXPECT_EQ(stored->goalType(), 1u);
        ASSERT_TRUE(stored->copyConfiguration()) << "the configuration is stored beside the plan";
        // No account was set by hand: choosing the type added a choice, which took Checking as the
        // first on offer.
        EXPECT_EQ(stored->orederedHoldingAccountIDs(), QStringList{book.checkingID});

        // Edited: the new plan, configuration, accounts and name are written back.
        const auto editing = ORVGoalAssistantConfiguration::make(book.context);
        // The id is what turns storing into an update. The first configuration had none and made a
        // new goal.
        editing->goalID = stored->uniqueID();
        editing->goalName = QStringLiteral("Rainy Days");
        editing->goalPlan = plan("250");
        editing->setHoldingAccounts({book.savings});
        // Chosen after the name and the account are set, as choosing a type fills in only what is
        // absent. "Rainy Days" and savings therefore stay.
        ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*editing, 2));
        const auto updated = ORVGoalAssistantGoalTypes::storeGoal(*editing, &error);
        ASSERT_TRUE(updated) << error.debugDescription().toStdString();
        // The same object comes back, so the goal was changed in place and no second one was made.
        EXPECT_EQ(updated, stored);
        EXPECT_EQ(updated->name(), QStringLiteral("Rainy Days"));
        EXPECT_EQ(updated->goalType(), 2u) << "the configuration is written back";
        EXPECT_EQ(updated->orederedHoldingAccountIDs(), QStringList{book.savingsID});
        // Five months at the first plan's 100 make 500, which isn't above the bar, while five at
        // 250 make 1250. A goal with no balance counts as zero and fails too.
        EXPECT_GT(updated->plannedGoalBalanceOnDate(reporttest::monthStart(6)).value_or(orv::Decimal()), reporttest::dec("500"))
            << "the new plan";

        // Deleted meanwhile: stored again under its id.
        const QString id = updated->uniqueID();
        const auto goals = goalContextExtension(*book.context);
        ASSERT_TRUE(goals->deleteGoal(updated));
        // The configuration still carries the id of the deleted goal. Storing finds no goal to
        // update and inserts one, and keeping the id means that whatever refers to the goal by it
        // still finds it.
        const auto again = ORVGoalAssistantGoalTypes::storeGoal(*editing, &error);
        ASSERT_TRUE(again) << error.debugDescription().toStdString();
        EXPECT_EQ(again->uniqueID(), id);

        // Without a plan and with a configuration that gives none, the model's reason.
        const auto planless = ORVGoalAssistantConfiguration::make(book.context);
        ASSERT_TRUE(ORVGoalAssistantGoalTypes::chooseGoalType(*planless, 5));
        // A fresh error object, so the text checked below can only come from this refusal and not
        // from an earlier call.
        orv::Error refused;
        EXPECT_FALSE(ORVGoalAssistantGoalTypes::storeGoal(*planless, &refused));
        EXPECT_FALSE(refused.localizedDescription().isEmpty());
    });
}

} // namespace
