// The goal entity: planned balances over time, the asset side while debts remain, holding accounts'
// shares when goals share accounts, series arithmetic, the stored configuration and bookkeeping.

#include "lib/Accounting/Planning/Goals/GoalStoreTestSupport.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalAccountPortfolioValuation.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"

#include <QPoint>

using goalstoretest::GoalBook;
using goalstoretest::textsOf;
using Strings = std::vector<std::string>;

namespace {

// Builds a series from texts, where a null pointer becomes an entry without a value. Such an entry
// is not the same as a missing series: textsOf shows the first as "absent" and the second as "no
// series".
ORVCAccountingGoalBalanceSeries plannedBalanceSeries(std::initializer_list<const char*> texts)
{
    ORVCAccountingGoalBalances series;
    for (const char* entry : texts)
        series.append(goaltest::amount(entry));
    return series;
}

// Values the investments side would give for an account's holdings.
class PlannedBalanceFakePortfolio : public ORVCAccountingGoalPortfolioValuation {
public:
    // Answers with the same value for each date asked, or with no list at all while value is
    // unset. The account is noted before that check, so asked also records requests that got no
    // answer.
    std::optional<QList<orv::Decimal>> portfolioValuesForDates(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                               const QList<orv::Date>& dates) override
    {
        asked.append(account->uniqueId());
        if (!value)
            return std::nullopt;
        return QList<orv::Decimal>(dates.size(), *value);
    }
    std::optional<orv::Decimal> value;
    QStringList asked;
};

// Gives each test a new book with two accounts that can hold a goal's money and one credit card
// that can be its debt. The tests work on the book inside perform. An ASSERT that fails there
// leaves only the lambda, so code placed after perform would still run.
class PlannedBalanceFixture : public ::testing::Test {
protected:
    GoalBook book;
    ORVCAccountingAccountBaseRef first, second, card;

    void SetUp() override
    {
        book.perform([&] {
            first = book.account(ORVCAccountClassSavings, "First");
            second = book.account(ORVCAccountClassChecking, "Second");
            card = book.account(ORVCAccountClassCreditCard, "Card");
        });
    }
    // A goal holding a constant balance from 2020 on.
    ORVCAccountingGoalRef flatGoal(const QString& name, const char* balance, const QList<ORVCAccountingAccountBaseRef>& holding,
                                   const QList<ORVCAccountingAccountBaseRef>& liability = {})
    {
        // The last plan argument is the monthly contribution. With "0" the balance never moves, so
        // a changed result in these tests comes from the accounts or from other goals and not from
        // the passing of time.
        return book.goalWithPlan(name, book.plan("2020-01-01", balance, "0"), holding, liability);
    }
};

} // namespace

TEST_F(PlannedBalanceFixture, PlannedBalancesOverTime)
{
    book.perform([&] {
        // 1,000 on 1 January 2024, then 100 on the first of every month.
        const auto goal = book.goalWithPlan(QStringLiteral("Savings"), book.plan("2024-01-01", "1000", "100"), {first});
        struct Row {
            const char* date;
            const char* balance;
        };
        // The starting amount counts from the day after the start, while a contribution counts on
        // its own day. By 30 June five contributions have been made, 1,000 + 5 x 100 = 1,500, and
        // 1 July adds the sixth. By 15 January 2025 there are twelve, which gives 2,200.
        const QList<Row> rows{
            {"2023-12-31", "absent"}, // before the plan
            {"2024-01-01", "absent"}, // the plan's start itself is not included
            {"2024-01-02", "1000"},   {"2024-02-01", "1100"}, {"2024-06-30", "1500"}, {"2024-07-01", "1600"}, {"2025-01-15", "2200"},
        };
        QList<orv::Date> dates;
        Strings expected;
        for (const Row& row : rows) {
            dates.append(book.day(row.date));
            expected.push_back(row.balance);
        }
        // Dates out of order come back in the order asked.
        dates.move(6, 0);
        // Rotating through reverse iterators by one moves the last entry to the front, the same
        // change that dates.move(6, 0) makes. Both lists must be moved alike, or the expected
        // texts no longer line up with their dates.
        std::rotate(expected.rbegin(), expected.rbegin() + 1, expected.rend());
        EXPECT_EQ(textsOf(goal->plannedGoalBalancesOnDates(dates)), expected);
        EXPECT_EQ(textsOf(goal->plannedAssetBalancesOnDates(dates)), expected) << "no debts: the asset side holds the plan";
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(first, dates)), expected) << "the only holding account carries the plan";
        // A goal without liabilities has no liability series at all, which differs from a series
        // whose entries are absent.
        EXPECT_EQ(textsOf(goal->plannedLibilityBalancesOnDates(dates)), Strings{"no series"});
        // The single-date call must agree with the list call for every row, including the two
        // dates that have no balance.
        for (const Row& row : rows)
            EXPECT_EQ(goaltest::text(goal->plannedGoalBalanceOnDate(book.day(row.date))), row.balance) << row.date;
        // A missing date gives a missing amount and is not replaced by some default day.
        EXPECT_FALSE(goal->plannedGoalBalanceOnDate(std::nullopt));
        EXPECT_FALSE(goal->plannedAssetBalanceOnDate(book.day("2024-01-01"))) << "a date without a value has no amount";
        EXPECT_FALSE(goal->plannedBalanceForAccount(first, book.day("2023-01-01")));
        // The contributions of 1 February, March, April and May.
        EXPECT_EQ(goaltest::text(goal->totalPlannedGoalContributionsFromStartDate(book.day("2024-02-01"), book.day("2024-05-01"), false)),
                  "400");
        EXPECT_EQ(goal->startDate(), book.day("2024-01-01"));
        EXPECT_FALSE(goal->endDate()) << "an open plan has no end";
        // The start date is derived from the stored plan. Key-value access must return the same
        // date, and the dependency on pAmortizationPlan is what lets observers of startDate hear
        // about a replaced plan.
        EXPECT_EQ(goal->valueForKey(QStringLiteral("startDate")).value<orv::Date>(), book.day("2024-01-01"));
        EXPECT_TRUE(goal->keyPathsForValuesAffectingValueForKey(QStringLiteral("startDate")).contains(QStringLiteral("pAmortizationPlan")));
    });
}

TEST_F(PlannedBalanceFixture, TheAssetSideHoldsThePlanPlusWhatIsStillOwed)
{
    book.perform([&] {
        // The debt appears between the two dates asked, so one series shows the asset side both
        // without and with something owed.
        book.deposit(card, "2024-06-01", "-2000");
        const QList<orv::Date> dates{book.day("2024-05-01"), book.day("2025-01-01")};
        struct Case {
            const char* plan;
            Strings asset;
        };
        // For the plan of -3,000 the sums are -3,000 + 0 in May and -3,000 + 2,000 = -1,000 later.
        // Both are negative, so both read as zero.
        const QList<Case> cases{
            {"1000", {"1000", "3000"}}, // nothing owed yet in May; 1,000 + 2,000 owed later
            {"-3000", {"0", "0"}}, // a negative remainder is floored at zero
        };
        for (const Case& c : cases) {
            const auto goal = flatGoal(QStringLiteral("Payoff"), c.plan, {first}, {card});
            EXPECT_EQ(textsOf(goal->plannedAssetBalancesOnDates(dates)), c.asset) << c.plan;
            EXPECT_EQ(textsOf(goal->plannedLibilityBalancesOnDates(dates)), (Strings{c.plan, c.plan})) << c.plan;
            EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(card, dates)), (Strings{c.plan, c.plan})) << "the liability carries the plan";
            // An account outside the goal gets no series, so a caller can tell it from an account
            // of the goal that has no value on a date.
            EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(second, dates)), Strings{"no series"}) << "not an account of the goal";
            EXPECT_EQ(goaltest::text(goal->plannedLibilityBalanceOnDate(book.day("2025-01-01"))), c.plan);
            EXPECT_EQ(goaltest::text(goal->plannedAssetBalanceOnDate(book.day("2025-01-01"))), c.asset.back());
            const auto shared = flatGoal(QStringLiteral("Shared payoff"), c.plan, {first, second}, {card});
            EXPECT_EQ(textsOf(shared->plannedBalancesForAccount(card, dates)), (Strings{c.plan, c.plan}))
                << "with several holding accounts the liability still carries the plan";
        }
    });
}

TEST_F(PlannedBalanceFixture, HoldingAccountsShareThePlanAfterEarlierGoalsClaims)
{
    struct Case {
        const char* name;
        const char* earlierClaim; // a goal before this one on the first account only; null for none
        const char* plan;
        Strings shares; // first, second
    };
    // The accounts hold 6,000 and 4,000. Alone, 5,000 splits 6 to 4 into 3,000 and 2,000. After a
    // claim of 5,000 on the first account, 1,000 and 4,000 are left, which just covers a plan of
    // 5,000. A plan of 8,000 exceeds those 5,000, so the full balances decide again: 4,800 and
    // 3,200. A claim of 7,000 leaves zero on the first account, not -1,000; the 4,000 left on the
    // second then covers the whole plan.
    const QList<Case> cases{
        {"the only goal: split by balances", nullptr, "5000", {"3000", "2000"}},
        {"an earlier claim: split by what is left", "5000", "5000", {"1000", "4000"}},
        {"what is left falls short: split by balances", "5000", "8000", {"4800", "3200"}},
        {"a claim above the balance leaves nothing there", "7000", "4000", {"0", "4000"}},
    };
    for (const Case& c : cases) {
        // A new book for each case, because a goal left over from the previous case would add its
        // own claim on the same kind of accounts.
        GoalBook fresh;
        fresh.perform([&] {
            const auto one = fresh.account(ORVCAccountClassSavings, "One");
            const auto two = fresh.account(ORVCAccountClassSavings, "Two");
            fresh.deposit(one, "2024-01-01", "6000");
            fresh.deposit(two, "2024-01-01", "4000");
            if (c.earlierClaim) {
                const auto earlier = fresh.goalWithPlan(QStringLiteral("A earlier"), fresh.plan("2020-01-01", c.earlierClaim, "0"), {one});
                orv::Error error;
                // The lower rank places this goal ahead of the one under test, so its claim is
                // taken from the first account before the plan is shared.
                ASSERT_TRUE(earlier->setRank(-1, &error)) << error.debugDescription().toStdString();
            }
            const auto goal = fresh.goalWithPlan(QStringLiteral("B goal"), fresh.plan("2020-01-01", c.plan, "0"), {one, two});
            // The second date lies before the plan's start on 1 January 2020, so there is no
            // planned balance to share and both accounts read as absent.
            const QList<orv::Date> dates{fresh.day("2025-01-01"), fresh.day("2019-06-01")};
            EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(one, dates)), (Strings{c.shares[0], "absent"})) << c.name;
            EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(two, dates)), (Strings{c.shares[1], "absent"})) << c.name;
            EXPECT_EQ(goaltest::text(goal->plannedBalanceForAccount(two, fresh.day("2025-01-01"))), c.shares[1]) << c.name;
        });
    }
}

TEST_F(PlannedBalanceFixture, SharesWithoutAnyBalanceHaveNoValue)
{
    book.perform([&] {
        // Neither account has a deposit, so the weights are 0 and 0 and their sum cannot serve as
        // a divisor.
        const auto goal = flatGoal(QStringLiteral("Goal"), "1000", {first, second});
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(first, {book.day("2025-01-01")})), Strings{"absent"})
            << "nothing available on either account: no share instead of a division by zero";
    });
}

TEST_F(PlannedBalanceFixture, GoalsThatComeFirstOnEachOthersAccountsDoNotRecurseForever)
{
    book.perform([&] {
        book.deposit(first, "2024-01-01", "1000");
        book.deposit(second, "2024-01-01", "1000");
        // Same rank and name: each is first on one account and asks the other for its claim.
        const auto a = flatGoal(QStringLiteral("Twin"), "500", {first, second});
        const auto b = flatGoal(QStringLiteral("Twin"), "500", {second, first});
        const auto shares = a->plannedBalancesForAccount(first, {book.day("2025-01-01")});
        ASSERT_TRUE(shares);
        EXPECT_TRUE(shares->first().has_value());
        EXPECT_TRUE(b->plannedBalancesForAccount(second, {book.day("2025-01-01")}));
    });
}

TEST_F(PlannedBalanceFixture, InvestmentAccountsCountTheirHoldingsThroughThePortfolioValuation)
{
    book.perform([&] {
        const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage");
        ASSERT_TRUE(brokerage->supportsSecurityLineItems());
        book.deposit(brokerage, "2024-01-01", "1000");
        book.deposit(second, "2024-01-01", "4000");
        // The cash is 1,000 and 4,000, together exactly the plan of 5,000, so with cash alone each
        // account's share equals its own balance. Any value added for holdings shifts the split
        // visibly.
        const auto goal = flatGoal(QStringLiteral("Goal"), "5000", {brokerage, second});
        const QList<orv::Date> dates{book.day("2025-01-01")};
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingGoalAccountPortfolioValuation>(book.goals().portfolioValuation()))
            << "goals value holdings through the account's portfolio";
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(brokerage, dates)), Strings{"1000"}) << "cash only while nothing is held";
        book.goals().setPortfolioValuation(nullptr);
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(brokerage, dates)), Strings{"1000"}) << "cash only without a valuation";

        auto portfolio = std::make_shared<PlannedBalanceFakePortfolio>();
        // Holdings of 5,000 lift the brokerage account to 6,000 against 4,000 on the other. The
        // plan of 5,000 then splits into 3,000 and 2,000.
        portfolio->value = orv::Decimal::fromString(u"5000");
        book.goals().setPortfolioValuation(portfolio);
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(brokerage, dates)), Strings{"3000"}) << "6,000 of 10,000";
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(second, dates)), Strings{"2000"});
        EXPECT_FALSE(portfolio->asked.contains(second->uniqueId())) << "only accounts with securities are valued";

        // From here the fake returns no list, unlike the missing valuation tested above. Both must
        // fall back to cash only instead of making the whole share absent.
        portfolio->value.reset();
        EXPECT_EQ(textsOf(goal->plannedBalancesForAccount(brokerage, dates)), Strings{"1000"})
            << "holdings that cannot be valued add nothing";
    });
}

// Checks the arithmetic on whole series entry by entry. The last argument of adding and
// subtracting decides what a one-sided gap does: with false it counts as nothing, with true it
// makes the result absent.
TEST(GoalSeries, FlooringAddingAndSubtracting)
{
    // The four positions cover each pairing: both present, only the second, only the first, and
    // neither.
    const auto a = plannedBalanceSeries({"5", nullptr, "-2", nullptr});
    const auto b = plannedBalanceSeries({"1.005", "3", nullptr, nullptr});
    ORVFDecimalNumberHandler cents(0, 2, 1, 1, 1, 1);
    struct Case {
        const char* name;
        ORVCAccountingGoalBalanceSeries result;
        Strings expected;
    };
    // Flooring lifts -2 to 0 but does not fill gaps. Subtracting keeps the sign when only the
    // second value exists, so nothing less 3 is -3. The handler rounds 6.005 up to 6.01. A missing
    // series is not treated as a series of gaps: even when nulls are preserved, subtracting it
    // returns the first series unchanged.
    const QList<Case> cases{
        {"floor at zero", ORVCAccountingGoal::decimalArrayByFlooringArray(a, orv::Decimal()), {"5", "absent", "0", "absent"}},
        {"floor without a value", ORVCAccountingGoal::decimalArrayByFlooringArray(a, std::nullopt), {"5", "absent", "-2", "absent"}},
        {"floor of no series", ORVCAccountingGoal::decimalArrayByFlooringArray(std::nullopt, orv::Decimal()), {"no series"}},
        {"add keeping values",
         ORVCAccountingGoal::decimalArrayFromArrayByAddingArray(a, b, nullptr, false),
         {"6.005", "3", "-2", "absent"}},
        {"add preserving nulls",
         ORVCAccountingGoal::decimalArrayFromArrayByAddingArray(a, b, nullptr, true),
         {"6.005", "absent", "absent", "absent"}},
        {"add rounding", ORVCAccountingGoal::decimalArrayFromArrayByAddingArray(a, b, &cents, false), {"6.01", "3", "-2", "absent"}},
        {"add to no series",
         ORVCAccountingGoal::decimalArrayFromArrayByAddingArray(std::nullopt, b, nullptr, false),
         {"1.005", "3", "absent", "absent"}},
        {"subtract keeping values",
         ORVCAccountingGoal::decimalArrayFromArrayBySubtractingArray(a, b, nullptr, false),
         {"3.995", "-3", "-2", "absent"}},
        {"subtract preserving nulls",
         ORVCAccountingGoal::decimalArrayFromArrayBySubtractingArray(a, b, nullptr, true),
         {"3.995", "absent", "absent", "absent"}},
        {"subtract no series",
         ORVCAccountingGoal::decimalArrayFromArrayBySubtractingArray(a, std::nullopt, nullptr, true),
         {"5", "absent", "-2", "absent"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textsOf(c.result), c.expected) << c.name;
}

TEST_F(PlannedBalanceFixture, StoredConfigurationTypeAndBookkeeping)
{
    book.perform([&] {
        const auto goal = flatGoal(QStringLiteral("Goal"), "100", {first});
        orv::Error error;
        EXPECT_FALSE(goal->configurationPropertyList().isValid()) << "a goal made from a plan has no configuration";
        EXPECT_FALSE(goal->copyConfiguration());
        EXPECT_EQ(goal->goalType(), 0u);

        struct TypeCase {
            qint64 stored;
            unsigned reads;
        };
        // The value is written straight to the stored key, and the write succeeds for each number
        // here. The limit applies on reading, where 6 and -1 come back as 0.
        for (const TypeCase& c : QList<TypeCase>{{1, 1}, {5, 5}, {6, 0}, {-1, 0}}) {
            ASSERT_TRUE(goal->setValueForKey(c.stored, QStringLiteral("pGoalType"), &error));
            EXPECT_EQ(goal->goalType(), c.reads) << c.stored;
        }

        // A configuration given by the caller keeps its own terms; the goal adds the context's calendar.
        auto debt = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
        debt->setTotalPayoffAmount(goaltest::amount("600"));
        debt->setFirstPaymentDate(book.day("2025-01-01"));
        debt->setExtraPaymentAmount(goaltest::amount("200"));
        debt->setExtraPaymentCount(3);
        // Taken before configuring so the two stamps can be compared. The check below allows
        // equality, because both may fall on the same clock reading.
        const auto stamped = goal->modificationDate();
        ASSERT_TRUE(goal->configureWithConfiguration(debt.get(), &error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(debt->calendar()) << "the caller's configuration is not changed";
        EXPECT_GE(*goal->modificationDate(), *stamped);
        // The plan starts at -600 on 1 January. By 15 February one payment of 200 has been
        // counted, which leaves -400.
        EXPECT_EQ(goaltest::text(goal->plannedGoalBalanceOnDate(book.day("2025-02-15"))), "-400");
        // The copy is decoded from what the goal stored. Its calendar and rounding are therefore
        // supplied by the goal and cannot come from the caller's object, which still has no
        // calendar.
        const auto copy = std::dynamic_pointer_cast<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(goal->copyConfiguration());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->extraPaymentCount(), 3);
        EXPECT_TRUE(copy->calendar());
        ASSERT_TRUE(copy->currencyBehavior()) << "the goal currency rounds the decoded configuration";
        EXPECT_EQ(copy->currencyBehavior()->scale(), 2);
        EXPECT_EQ(goal->configurationPropertyList().toMap().value(QStringLiteral(".type")).toString(),
                  QStringLiteral("GoalRevolvingDebitPayoffConfiguration"));

        // A list without a property-list form is refused and the stored one stays.
        orv::Error refusal;
        // A QPoint has no property-list equivalent, so encoding fails. The encoding has to succeed
        // before anything is replaced, or the refusal would cost the goal its earlier
        // configuration.
        EXPECT_FALSE(goal->setConfigurationPropertyList(QVariantMap{{QStringLiteral("point"), QPoint(1, 2)}}, &refusal));
        EXPECT_FALSE(refusal.domain().isEmpty()) << "the refusal says why";
        EXPECT_TRUE(goal->copyConfiguration()) << "the previous configuration is kept";

        // A damaged stored configuration reads as none; clearing it stores none.
        ASSERT_TRUE(goal->setValueForKey(QByteArray("not a property list"), QStringLiteral("pConfiguration"), &error));
        EXPECT_FALSE(goal->configurationPropertyList().isValid());
        EXPECT_FALSE(goal->copyConfiguration());
        ASSERT_TRUE(goal->setConfigurationPropertyList(QVariant(), &error));
        EXPECT_FALSE(goal->configurationPropertyList().isValid());

        // A plan given later replaces the stored one, but not its type; a null plan changes nothing.
        ASSERT_TRUE(goal->configureWithAmortizationPlan(book.plan("2026-01-01", "10", "0"), &error));
        EXPECT_EQ(goal->startDate(), book.day("2026-01-01"));
        EXPECT_FALSE(goal->configureWithAmortizationPlan(nullptr, &error));
        EXPECT_EQ(goal->startDate(), book.day("2026-01-01"));
        const auto planCopy = goal->copyAmortizationPlan();
        // Changing the copy must not reach the goal, whose plan remains open-ended.
        planCopy->setEndDate(book.day("2027-01-01"));
        EXPECT_FALSE(goal->endDate()) << "the copy belongs to the caller";

        // Names: a null name is ignored.
        ASSERT_TRUE(goal->setName(QString(), &error));
        EXPECT_EQ(goal->name(), QStringLiteral("Goal"));
    });
}

TEST_F(PlannedBalanceFixture, DatesAreFlooredAndCreationKeepsItsID)
{
    book.perform([&] {
        const auto goal = flatGoal(QStringLiteral("Goal"), "100", {first});
        const QString id = goal->uniqueID();
        const orv::Date created = *goal->creationTime();
        // The goal already has its ID and creation time, so marking it again must replace neither.
        goal->markAsCreated();
        EXPECT_EQ(goal->uniqueID(), id);
        EXPECT_EQ(*goal->creationTime(), created);
        EXPECT_FALSE(goal->floorModifiedDateTo(std::nullopt));
        // The goal was made a moment ago, so one hour after its creation also lies after its
        // modification date. The result tells whether a date was lowered, and here none is.
        EXPECT_FALSE(goal->floorModifiedDateTo(created.addingTimeInterval(3600))) << "a later date lowers nothing";
        // An earlier date lowers both stamps, creation and modification alike.
        EXPECT_TRUE(goal->floorModifiedDateTo(book.day("2001-01-01")));
        EXPECT_EQ(*goal->creationTime(), book.day("2001-01-01"));
        EXPECT_EQ(*goal->modificationDate(), book.day("2001-01-01"));
        // The floor is a one-time change and no lasting limit: the next modification moves the
        // date forward again.
        goal->markAsModified();
        EXPECT_GT(*goal->modificationDate(), book.day("2001-01-01"));
    });
}
