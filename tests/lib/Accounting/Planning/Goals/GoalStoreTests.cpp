// The goal store: the extension's identity, inserting goals with their accounts (with and without
// a given id), lookups by account, deletion, and a document that keeps its goals.

#include "lib/Accounting/Planning/Goals/GoalStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"

using goalstoretest::GoalBook;
using goalstoretest::namesOf;

namespace {

// Counts the stored records of an entity through a fetch, so it also finds records that no goal
// refers to any more. A failed count gives -1, which cannot match a real number of records, so the
// caller's comparison fails as well.
qint64 goalStoreCount(GoalBook& book, const QString& entity)
{
    orv::Error error;
    const auto count = book.moc()->countForFetchRequest(orv::FetchRequest(entity), &error);
    EXPECT_TRUE(count) << error.debugDescription().toStdString();
    return count.value_or(-1);
}

// A complete configuration: four payments of 250 cover the debt of 1000. It is returned as a
// changeable object so that a test can take one value away and see the insert refused.
std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration> goalStoreDebtPayoff(const GoalBook& book)
{
    auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    debt->setTotalPayoffAmount(goaltest::amount("1000"));
    debt->setFirstPaymentDate(book.day("2025-01-15"));
    debt->setExtraPaymentAmount(goaltest::amount("250"));
    debt->setExtraPaymentCount(4);
    return debt;
}

// Records what a context extension hears of goal deletions.
class GoalStoreDeletionListener : public ORVCAccountingContextExtension, public ORVCAccountingGoalDeletionObserver {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;
    // The prefix and the id go into one list, so a single comparison checks which goal was
    // announced, how often, and that "will" came before "did".
    void willDeleteGoalWithID(const QString& uniqueID) override { heard.append(QStringLiteral("will ") + uniqueID); }
    void didDeleteGoalWithID(const QString& uniqueID) override { heard.append(QStringLiteral("did ") + uniqueID); }
    QStringList heard;
};

// Gives each test its own book with two accounts for holdings and one credit card for the
// liability side. The accounts are made in SetUp, so they are null until it has run.
class GoalStoreFixture : public ::testing::Test {
protected:
    GoalBook book;
    ORVCAccountingAccountBaseRef checking, savings, card;

    void SetUp() override
    {
        // Work on the book's objects goes through perform, as it does in the tests below.
        book.perform([&] {
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            card = book.account(ORVCAccountClassCreditCard, "Card");
        });
    }
};

} // namespace

// The names and the version are written out as literals, so a change to the extension's own values
// shows up here instead of passing unnoticed.
TEST(GoalExtension, IdentityAndContextExtension)
{
    ORVCAccountingGoalExtension extension;
    EXPECT_EQ(extension.extensionIdentifier(), QStringLiteral("ORVCAccountingGoalExtensionID"));
    EXPECT_EQ(extension.extensionVersion(), 1);
    EXPECT_EQ(ORVCAccountingGoalExtensionVersion, 1);
    EXPECT_EQ(extension.modelFileName(), QStringLiteral("ORVCAccountingGoalDataModel"));
    EXPECT_EQ(extension.storeFileName(), QStringLiteral("goal.sql"));
    EXPECT_EQ(extension.configurationName(), QStringLiteral("goal"));
    EXPECT_EQ(extension.storeType(), orv::NSSQLiteStoreType);

    GoalBook book;
    // Looking the extension up by context must give the very object the book holds, and that
    // object must lead back to the same context.
    EXPECT_EQ(goalContextExtension(*book.context), book.extension);
    EXPECT_EQ(book.extension->accountingContext(), book.context);
}

TEST_F(GoalStoreFixture, InsertFromAConfigurationMakesGoalAccountsWithRolesAndRanks)
{
    // An ASSERT inside this block returns from the block, not from the test, so code placed after
    // perform would still run. This is why the whole test sits inside it.
    book.perform([&] {
        const auto debt = goalStoreDebtPayoff(book);
        orv::Error error;
        // The configuration is passed as a plain pointer; the local shared pointer keeps it alive
        // during the call.
        const auto goal = book.goals().insertNewGoalWithName(QStringLiteral("Card payoff"), true, debt.get(), {checking, savings}, {card},
                                                             QString(), &error);
        ASSERT_TRUE(goal) << error.debugDescription().toStdString();
        EXPECT_EQ(goal->name(), QStringLiteral("Card payoff"));
        // The type number comes from the kind of configuration passed in. The document test at the
        // end expects the same 4 after a reopen.
        EXPECT_EQ(goal->goalType(), 4u);
        EXPECT_EQ(goal->goalVersion(), 1u);
        EXPECT_FALSE(goal->uniqueID().isEmpty());
        EXPECT_TRUE(goal->creationTime() && goal->modificationDate());
        // A debt counts as a negative balance: the 1000 owed less one payment of 250 is -750.
        EXPECT_EQ(goaltest::text(goal->plannedGoalBalanceOnDate(book.day("2025-03-01"))), "-750");

        const auto records = goal->goalAccounts();
        ASSERT_EQ(records.size(), 3);
        // Collected by account id because the order of records with equal rank follows the ids,
        // which the test does not know beforehand. Holding accounts have role 0 and liabilities
        // role 1.
        QMap<QString, unsigned> roles;
        for (const auto& record : records) {
            roles.insert(record->accountID(), record->role());
            EXPECT_EQ(record->rank(), 0u);
            EXPECT_EQ(record->goal(), goal);
        }
        EXPECT_EQ(roles, (QMap<QString, unsigned>{{checking->uniqueId(), 0}, {savings->uniqueId(), 0}, {card->uniqueId(), 1}}));
        // Records of one rank come by account id, the same on every read.
        QStringList holding{checking->uniqueId(), savings->uniqueId()};
        // Brings the expected ids into the order that the goal uses when ranks are equal.
        holding.sort();
        EXPECT_EQ(goal->orederedHoldingAccountIDs(), holding);
        EXPECT_EQ(goal->orederedHoldingAccountIDs(), holding);
        EXPECT_EQ(goal->orederedLiabilityAccountIDs(), QStringList{card->uniqueId()});
        EXPECT_EQ(goal->goalCurrency(), book.usd);
        EXPECT_EQ(book.goals().goalForID(goal->uniqueID()), goal);

        // Role and rank read by key as well, and announce through their stored keys.
        const auto record = records.first();
        // The other two records still have rank 0, so rank 3 moves this one from first to last
        // place.
        ASSERT_TRUE(record->setRank(3, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(record->valueForKey(QStringLiteral("rank")).toUInt(), 3u);
        EXPECT_EQ(goal->goalAccounts().last(), record) << "a higher rank comes later";
        EXPECT_EQ(record->valueForKey(QStringLiteral("role")).toUInt(), record->role());
        EXPECT_TRUE(record->keyPathsForValuesAffectingValueForKey(QStringLiteral("rank")).contains(QStringLiteral("pRank")));
    });
}

// An empty id asks for a new one, and a given id is taken as it is. The name plays no part in
// identity, so equal names are allowed while an id that is already in use is refused.
TEST_F(GoalStoreFixture, InsertWithAndWithoutAGivenID)
{
    book.perform([&] {
        orv::Error error;
        // One plan serves all the inserts of this test.
        const auto plan = book.plan("2025-01-01", "0", "100");
        const auto first = book.goals().insertNewGoalWithName(QStringLiteral("Trip"), false, plan, {checking}, {}, QString(), &error);
        const auto second = book.goals().insertNewGoalWithName(QStringLiteral("Trip"), false, plan, {checking}, {}, QString(), &error);
        ASSERT_TRUE(first && second) << error.debugDescription().toStdString();
        EXPECT_NE(first->uniqueID(), second->uniqueID()) << "the same name twice makes two goals";

        const auto given =
            book.goals().insertNewGoalWithName(QStringLiteral("Car"), false, plan, {savings}, {}, QStringLiteral("goal-7"), &error);
        ASSERT_TRUE(given) << error.debugDescription().toStdString();
        EXPECT_EQ(given->uniqueID(), QStringLiteral("goal-7")) << "sync recreates a goal under its id";
        EXPECT_EQ(book.goals().goalForID(QStringLiteral("goal-7")), given);

        // Goals and account records are counted apart, because a refused insert could leave either
        // kind behind.
        const qint64 goalsBefore = goalStoreCount(book, ORVCAccountingGoal::EntityName);
        const qint64 recordsBefore = goalStoreCount(book, ORVCAccountingGoalAccount::EntityName);
        // A separate error object, so that what is checked below can come from the refused insert
        // alone.
        orv::Error duplicate;
        EXPECT_FALSE(book.goals().insertNewGoalWithName(QStringLiteral("Car again"), false, plan, {savings}, {}, QStringLiteral("goal-7"),
                                                        &duplicate));
        EXPECT_TRUE(duplicate.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse))
            << duplicate.debugDescription().toStdString();
        EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoal::EntityName), goalsBefore);
        EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoalAccount::EntityName), recordsBefore);
        // The goal that already has the id must keep its name; a refused insert does not rename or
        // replace it.
        EXPECT_EQ(book.goals().goalForID(QStringLiteral("goal-7"))->name(), QStringLiteral("Car"));
    });
}

// Each case must return no goal, report its own code and leave neither a goal nor an account
// record. The codes separate a source that gives no plan from one that could give a plan but lacks
// a value.
TEST_F(GoalStoreFixture, AnInsertThatCannotBeConfiguredLeavesNothingAndSaysWhy)
{
    book.perform([&] {
        // The reserve amount is filled in, so this case fails because such a configuration gives
        // no plan, not because a value is missing.
        auto reserve = std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
        reserve->setReserveBalanceAmount(goaltest::amount("5000"));
        const auto education = std::make_shared<ORVCAccountingGoalFundEducationConfiguration>();
        auto incomplete = goalStoreDebtPayoff(book);
        // The debt configuration can make a plan when it is complete. With the payment amount
        // taken out the code is therefore the one for a missing value.
        incomplete->setExtraPaymentAmount(std::nullopt);
        // The insert is held as a function so that it runs inside the loop, with a new error
        // object and with the counts taken straight after it.
        struct Case {
            const char* name;
            std::function<ORVCAccountingGoalRef(orv::Error*)> insert;
            qint64 code;
        };
        // The functions capture the configurations and accounts by reference. They run before this
        // block ends, while those objects are still alive.
        const QList<Case> cases{
            {"a configuration without a plan",
             [&](orv::Error* error) {
                 return book.goals().insertNewGoalWithName(QStringLiteral("Reserve"), false, reserve.get(), {checking}, {card}, QString(),
                                                           error);
             },
             ORVCAccountingGoalErrorNoPlan},
            {"an education configuration",
             [&](orv::Error* error) {
                 return book.goals().insertNewGoalWithName(QStringLiteral("College"), false, education.get(), {savings}, {}, QString(),
                                                           error);
             },
             ORVCAccountingGoalErrorNoPlan},
            {"a configuration missing a value",
             [&](orv::Error* error) {
                 return book.goals().insertNewGoalWithName(QStringLiteral("Debt"), false, incomplete.get(), {checking}, {}, QString(),
                                                           error);
             },
             ORVCAccountingGoalErrorMissingValue},
            {"no configuration",
             [&](orv::Error* error) {
                 // The cast picks the overload that takes a configuration. The next case hands an
                 // empty pointer to the one that takes a plan, so both entrances are tried with
                 // nothing.
                 return book.goals().insertNewGoalWithName(QStringLiteral("None"), false,
                                                           static_cast<const ORVCAccountingGoalConfigurationRoot*>(nullptr), {checking}, {},
                                                           QString(), error);
             },
             ORVCAccountingGoalErrorNoPlan},
            {"no plan",
             [&](orv::Error* error) {
                 // A free id does not help: without a plan the insert is still refused.
                 return book.goals().insertNewGoalWithName(QStringLiteral("None"), false, std::shared_ptr<ORVFAmortizationPlan>(),
                                                           {checking}, {}, QStringLiteral("unused-id"), error);
             },
             ORVCAccountingGoalErrorNoPlan},
        };
        for (const Case& c : cases) {
            orv::Error error;
            EXPECT_FALSE(c.insert(&error)) << c.name;
            EXPECT_TRUE(error.is(ORVCAccountingGoalErrorDomain, c.code)) << c.name << ": " << error.debugDescription().toStdString();
            // The cases share one book, so the count must be back at zero after each of them; a
            // leftover record would also upset the cases that follow.
            EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoal::EntityName), 0) << c.name;
            EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoalAccount::EntityName), 0) << c.name;
        }
    });
}

// Goals are listed by rank and then by name, and an account finds a goal whether it is a holding
// or a liability there. The names and the order of insertion are chosen so that neither alone
// would give the expected lists.
TEST_F(GoalStoreFixture, LookupsByAccountAndOrder)
{
    book.perform([&] {
        const auto plan = book.plan("2025-01-01", "0", "100");
        const auto zoo = book.goalWithPlan(QStringLiteral("Zoo"), plan, {checking});
        const auto boat = book.goalWithPlan(QStringLiteral("Boat"), plan, {savings}, {card});
        const auto car = book.goalWithPlan(QStringLiteral("Car"), plan, {savings, checking});
        // A goal without accounts is allowed. It appears among all goals and is found by its id,
        // but no account leads to it.
        const auto lone = book.goalWithPlan(QStringLiteral("Alone"), plan, {});
        orv::Error error;
        // Zoo comes last by name. A rank of -1, below the 0 of the others, puts it first and shows
        // that rank goes before name and may be negative.
        ASSERT_TRUE(zoo->setRank(-1, &error)) << error.debugDescription().toStdString();

        const QStringList all{"Zoo", "Alone", "Boat", "Car"};
        EXPECT_EQ(namesOf(book.goals().orderedAllGoals()), all) << "by rank, then name";
        // The plans start in 2025, so a date in 1990 would drop every goal if the date were used
        // as a filter.
        EXPECT_EQ(namesOf(book.goals().orderedActiveGoalsOnDate(book.day("1990-01-01"))), all) << "the date narrows nothing";
        EXPECT_EQ(namesOf(book.goals().orderedActiveGoalsOnDate(std::nullopt)), all);

        struct Case {
            ORVCAccountingAccountBaseRef account;
            QStringList goals;
        };
        // Savings and checking are both holdings of Car, so Car appears under each of them. The
        // card is a liability of Boat and still finds it.
        const QList<Case> cases{{checking, {"Zoo", "Car"}}, {savings, {"Boat", "Car"}}, {card, {"Boat"}}};
        for (const Case& c : cases)
            EXPECT_EQ(namesOf(book.goals().orderedGoalsForAccount(c.account)), c.goals) << c.account->name().toStdString();
        // A null account, an unknown id and an empty id are ordinary questions with an empty
        // answer; none of them counts as an error.
        EXPECT_TRUE(book.goals().orderedGoalsForAccount(nullptr).isEmpty());
        EXPECT_EQ(namesOf(ORVCAccountingGoal::orderedGoalsForAccountID(QStringLiteral("no such account"), *book.moc())), QStringList());
        EXPECT_FALSE(book.goals().goalForID(QStringLiteral("no such goal")));
        EXPECT_FALSE(book.goals().goalForID(QString()));
        EXPECT_EQ(book.goals().goalForID(lone->uniqueID()), lone);
        // The account lookup also finds goals whose accounts are already stored.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(namesOf(book.goals().orderedGoalsForAccount(card)), QStringList{"Boat"});
    });
}

// Deleting has two stages. deleteGoal announces the deletion to the context's other extensions and
// marks the goal, and the commit that follows makes the removal final.
TEST_F(GoalStoreFixture, DeleteTellsTheOtherExtensionsAndTakesTheGoalAccounts)
{
    // The listener needs an extension to belong to, so it gets a goal extension of its own. It is
    // added to the context before the deletion; otherwise it would not hear of it.
    auto listener = std::make_shared<GoalStoreDeletionListener>(std::make_shared<ORVCAccountingGoalExtension>());
    book.context->addContextExtension(listener);
    book.perform([&] {
        const auto plan = book.plan("2025-01-01", "0", "100");
        const auto goal = book.goalWithPlan(QStringLiteral("Trip"), plan, {checking, savings}, {card});
        // A second goal on the same checking account shows that the deletion takes the records of
        // one goal and not those of the account.
        const auto kept = book.goalWithPlan(QStringLiteral("Kept"), plan, {checking});
        orv::Error error;
        // Commits first, so that the deletion below works on goals that are already stored.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        // Taken before the deletion, because the id is still needed once the goal is gone.
        const QString id = goal->uniqueID();
        EXPECT_TRUE(book.goals().deleteGoal(goal, &error));
        // Both messages have arrived by the time deleteGoal returns, before the commit.
        EXPECT_EQ(listener->heard, (QStringList{"will " + id, "did " + id}));
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.goals().goalForID(id));
        // Trip had three account records and Kept has one, so one of the four remains.
        EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoalAccount::EntityName), 1) << "the deleted goal's accounts go with it";
        EXPECT_EQ(namesOf(book.goals().orderedGoalsForAccount(checking)), QStringList{"Kept"});
        EXPECT_TRUE(book.goals().deleteGoal(nullptr, &error)) << "nothing to delete is no failure";
    });
}

// Each case starts from the records that the case before left behind. The number of records goes
// from 3 to 1, up to 5, back to 1 and down to 0, which makes the goal both add records and remove
// them.
TEST_F(GoalStoreFixture, ReconfiguringAccountsReusesInsertsAndDeletesRecords)
{
    book.perform([&] {
        const auto goal = book.goalWithPlan(QStringLiteral("Trip"), book.plan("2025-01-01", "0", "100"), {checking, savings}, {card});
        orv::Error error;
        // Gives one record a rank of its own, so the first case does not start from records that
        // are all alike.
        ASSERT_TRUE(goal->goalAccounts().first()->setRank(2, &error));
        struct Case {
            QStringList holding;
            QStringList liability;
        };
        // The third case keeps a single liability after five records of both roles, so a record
        // that is reused must also take on the role asked for. The last case clears a goal
        // completely, which is allowed.
        const QList<Case> cases{
            {{"a"}, {}},
            {{"a", "b", "c"}, {"d", "e"}},
            {{}, {"f"}},
            {{}, {}},
        };
        for (const Case& c : cases) {
            // The goal takes the ids as plain text. None of these letters belongs to an account of
            // the book, and the call still succeeds.
            ASSERT_TRUE(goal->congifureWithHoldingAccountIDs(c.holding, c.liability, &error)) << error.debugDescription().toStdString();
            QStringList holding = goal->orederedHoldingAccountIDs(), liability = goal->orederedLiabilityAccountIDs();
            // Sorted because the test checks which ids are present in each role, not the order in
            // which the goal returns them.
            holding.sort();
            liability.sort();
            EXPECT_EQ(holding, c.holding);
            EXPECT_EQ(liability, c.liability);
            // The count comes from the store's entity and not from the goal, so a record that was
            // merely cut off from its goal would still be noticed. No commit is needed for the
            // count to follow the change.
            EXPECT_EQ(goalStoreCount(book, ORVCAccountingGoalAccount::EntityName), c.holding.size() + c.liability.size())
                << "surplus records are deleted";
        }
    });
}

namespace {

// Opens (or creates) the package with the core and goal extensions, runs the block in a root
// accounting context, commits and saves.
void goalStoreOpen(const QString& package, const QString& working, const std::function<void(ORVCAccountingContext&)>& block, bool create)
{
    // The steps depend on each other: the extension is added, then the store is configured,
    // unlocked and opened, and only then is a context made. Each ASSERT leaves the function at the
    // first failure, so no later step runs on a store that is not ready.
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingGoalExtension>());
    orv::Error error;
    // An empty URL starts a new document, while a reopened one is read from the package. The
    // working folder is given in both cases.
    ASSERT_TRUE(store->configureWithURL(create ? QUrl() : QUrl::fromLocalFile(package), QUrl::fromLocalFile(working), {}, &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    // Built from the model of the configured store, so this comes after the extension was added
    // and the store configured.
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    // A private-queue context may be used just on its own queue, which is why the work below goes
    // through performBlockAndWait. That call waits for the block, so the locals captured by
    // reference stay valid.
    auto objects = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    objects->setPersistentStoreCoordinator(coordinator);
    const auto context = makeNewAccountingContextForManagedObjectContext(store, objects, &error);
    ASSERT_TRUE(context) << error.debugDescription().toStdString();
    context->performBlockAndWait([&] {
        // Set before the caller's block runs, because the plans and the decoded configurations use
        // the context's calendar and the tests build their dates in UTC.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        block(*context);
        // An ASSERT that fails in the caller's block returns from that block alone, so the commit
        // still runs after it.
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The commit brings the changes into the open store, and saving then writes the package. A new
    // document has no package yet and must be told where to go, while a reopened one saves to the
    // place it came from.
    EXPECT_TRUE(create ? store->saveAsURL(QUrl::fromLocalFile(package), &error) : store->save(&error))
        << error.debugDescription().toStdString();
    // Closes the session, so that the next call has to load the document from its package.
    store->discardConfiguration();
}

} // namespace

// Two sessions share nothing but the saved package and a few plain values. The first makes the
// accounts and a goal, and the second finds the goal by id and compares its accounts, plan and
// configuration with what the first one noted down.
TEST(GoalDocument, KeepsGoalsTheirAccountsPlansAndConfigurationsThroughSaveAndReopen)
{
    // Holds the package and both working folders and removes them when the test ends, so it has to
    // outlive both sessions.
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Book.tallora"));
    const orv::Calendar utc(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const orv::Date firstPayment = orvtest::dateFromFields(utc, 2025, 1, 15);
    // Only text is carried over from the first session. The goal and account objects belong to its
    // context and must not be used in the second one.
    QString goalID, checkingID, cardID;
    std::string plannedInMarch;
    goalStoreOpen(
        package, folder.filePath(QStringLiteral("w1")),
        [&](ORVCAccountingContext& context) {
            orv::Error error;
            const auto checking = context.insertNewPrimaryAccountOfClass(ORVCAccountClassChecking, QStringLiteral("Checking"), nullptr,
                                                                         false, QString(), &error);
            const auto card = context.insertNewPrimaryAccountOfClass(ORVCAccountClassCreditCard, QStringLiteral("Card"), nullptr, false,
                                                                     QString(), &error);
            ASSERT_TRUE(checking && card) << error.debugDescription().toStdString();
            checkingID = checking->uniqueId();
            cardID = card->uniqueId();
            auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
            debt->setTotalPayoffAmount(goaltest::amount("1000"));
            debt->setFirstPaymentDate(firstPayment);
            debt->setExtraPaymentAmount(goaltest::amount("250"));
            debt->setExtraPaymentCount(4);
            const auto goal = goalContextExtension(context)->insertNewGoalWithName(QStringLiteral("Card payoff"), false, debt.get(),
                                                                                   {checking}, {card}, QStringLiteral("goal-1"), &error);
            ASSERT_TRUE(goal) << error.debugDescription().toStdString();
            goalID = goal->uniqueID();
            // Noted while the goal is still in the session that made it. The second session
            // compares it with the reopened goal and also with the literal -750, so two results
            // that are equal but wrong would not pass.
            plannedInMarch = goaltest::text(goal->plannedGoalBalanceOnDate(orvtest::dateFromFields(utc, 2025, 3, 1)));
        },
        true);

    // A different working folder, so that files left in the first one cannot stand in for data
    // missing from the package.
    goalStoreOpen(
        package, folder.filePath(QStringLiteral("w2")),
        [&](ORVCAccountingContext& context) {
            const auto goals = goalContextExtension(context);
            ASSERT_TRUE(goals);
            // The ASSERT after this lookup matters: the checks below dereference the goal, so a
            // goal that was not saved has to end the block here.
            const auto goal = goals->goalForID(goalID);
            ASSERT_TRUE(goal);
            EXPECT_EQ(goal->name(), QStringLiteral("Card payoff"));
            EXPECT_EQ(goal->goalType(), 4u);
            EXPECT_EQ(goal->orederedHoldingAccountIDs(), QStringList{checkingID});
            EXPECT_EQ(goal->orederedLiabilityAccountIDs(), QStringList{cardID});
            EXPECT_EQ(goaltest::text(goal->plannedGoalBalanceOnDate(orvtest::dateFromFields(utc, 2025, 3, 1))), plannedInMarch);
            EXPECT_EQ(plannedInMarch, "-750");
            // The plan starts on the day of the first payment, and that date must come back
            // exactly as it was.
            EXPECT_EQ(goal->startDate(), firstPayment);
            // copyConfiguration returns a general type. The cast gives null if the stored data was
            // decoded as some other kind of configuration, so the check below covers the kind as
            // well as the presence.
            const auto configuration =
                std::dynamic_pointer_cast<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(goal->copyConfiguration());
            ASSERT_TRUE(configuration);
            EXPECT_EQ(goaltest::text(configuration->totalPayoffAmount()), "1000");
            EXPECT_EQ(configuration->firstPaymentDate(), firstPayment);
            EXPECT_EQ(configuration->extraPaymentCount(), 4);
            EXPECT_TRUE(configuration->calendar()) << "a decoded configuration gets the context's calendar";
            // The card is looked up by id in the new context, which shows that the account was
            // saved too and that the goal's record still leads to it.
            EXPECT_EQ(namesOf(goals->orderedGoalsForAccount(context.accountBaseForId(cardID))), QStringList{"Card payoff"});
        },
        false);
}
