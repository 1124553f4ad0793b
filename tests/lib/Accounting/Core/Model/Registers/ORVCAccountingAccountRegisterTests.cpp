#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "platform/UndoManager.h"

using namespace registertest;

namespace {

struct AccountRegisterFixture : ::testing::Test {
    Book book;
    // A check of the amount on the day with the number.
    ORVCAccountingLineItemRef check(int n, qint64 number, const char* amount = "-1")
    {
        const auto item = registertest::book(book, book.a.checking, day(n), amount);
        orv::Error error;
        EXPECT_TRUE(item->transaction()->setCheckNumber(number, &error)) << error.debugDescription().toStdString();
        return item;
    }
    QStringList amounts(const ORVCAccountingLineItemRefs& items) const
    {
        QStringList texts;
        for (const auto& item : items)
            texts.append(item->accountAmount().toString());
        return texts;
    }
    // Six rows over three days, four of them on the second day: one without an intra-day index
    // and three whose indexes run against their booking order. Register order: 5, 1, 4, 2, 3, 6.
    void bookOneDaysTies()
    {
        orv::Error error;
        registertest::book(book, book.a.checking, day(2), "1");
        const auto second = registertest::book(book, book.a.checking, day(2), "2");
        const auto indexed = registertest::book(book, book.a.checking, day(2), "3");
        const auto first = registertest::book(book, book.a.checking, day(2), "4");
        registertest::book(book, book.a.checking, day(1), "5");
        registertest::book(book, book.a.checking, day(3), "6");
        EXPECT_TRUE(indexed->setIntraDaySortIndex(2, &error));
        EXPECT_TRUE(second->setIntraDaySortIndex(1, &error));
        EXPECT_TRUE(first->setIntraDaySortIndex(0, &error));
    }
};

} // namespace

TEST_F(AccountRegisterFixture, CheckNumbers)
{
    struct Case {
        const char* name;
        QList<std::pair<int, qint64>> checks; // day, number
        std::optional<qint64> after;
        std::optional<qint64> next;
        std::optional<qint64> last;
    };
    const QList<Case> cases{
        {"no checks", {}, std::nullopt, 1, std::nullopt},
        {"after the newest", {{1, 100}, {2, 101}, {3, 103}}, std::nullopt, 104, 103},
        {"first gap after a number", {{1, 100}, {2, 101}, {3, 103}}, 100, 102, 103},
        {"newest is not the largest", {{1, 100}, {2, 103}, {3, 101}}, std::nullopt, 102, 101},
        {"a number used twice", {{1, 4}, {2, 5}, {3, 5}, {4, 6}}, 4, 7, 6},
        {"no number after the largest",
         {{1, std::numeric_limits<qint64>::max()}},
         std::nullopt,
         std::nullopt,
         std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        Book fresh;
        fresh.perform([&] {
            for (const auto& [n, number] : c.checks) {
                const auto item = registertest::book(fresh, fresh.a.checking, day(n), "-1");
                orv::Error error;
                EXPECT_TRUE(item->transaction()->setCheckNumber(number, &error)) << error.debugDescription().toStdString();
            }
            registertest::book(fresh, fresh.a.checking, day(9), "-1"); // no number: ignored
            EXPECT_EQ(nextTransactionNumberAvailableAfter(*fresh.a.checking, c.after), c.next) << c.name;
            EXPECT_EQ(lastTransactionNumber(*fresh.a.checking), c.last) << c.name;
        });
    }
}

TEST_F(AccountRegisterFixture, LinesForACheckNumber)
{
    book.perform([&] {
        check(1, 7, "-3");
        check(2, 8, "-4");
        check(3, 7, "-5");
        EXPECT_EQ(amounts(orderedLineItemsForTransactionNumber(*book.a.checking, 7)), (QStringList{"-3", "-5"}));
    });
}

TEST_F(AccountRegisterFixture, BalanceByDateBoundaries)
{
    book.perform([&] {
        registertest::book(book, book.a.checking, day(2), "10");
        registertest::book(book, book.a.checking, day(4), "5");
        registertest::book(book, book.a.savings, day(1), "99"); // another account
        EXPECT_TRUE(balanceByDate(*book.a.checking, day(1)).isZero());
        EXPECT_TRUE(balanceByDate(*book.a.checking, day(2)).isZero()) << "the instant of a transaction excludes it";
        EXPECT_EQ(balanceByDate(*book.a.checking, day(2, 12.001)), dec("10"));
        EXPECT_EQ(balanceByDate(*book.a.checking, day(4)), dec("10"));
        EXPECT_EQ(balanceByDate(*book.a.checking, day(30)), dec("15"));

        EXPECT_EQ(balanceByDates(*book.a.checking, {day(1), day(3), day(5)}), (QList<orv::Decimal>{dec("0"), dec("10"), dec("15")}));
        EXPECT_EQ(balanceByDates(*book.a.checking, {day(2), day(4), day(4, 13)}), (QList<orv::Decimal>{dec("0"), dec("10"), dec("15")}));
        EXPECT_TRUE(balanceByDates(*book.a.checking, {}).isEmpty());
        EXPECT_EQ(balanceByDates(*book.a.checking, {day(3)}), (QList<orv::Decimal>{dec("10")}));
    });
}

// The batched read answers what balanceByDate answers, account by account, at every instant:
// accounts with and without line items, several on one day, postdated ones, other currencies, an
// investment account, a category; with unsaved changes (sorted in memory) and after a save (sorted
// by the store).
TEST_F(AccountRegisterFixture, BalancesOfAccountsByDateAnswerAsBalanceByDate)
{
    ORVCAccountingAccountBaseRef brokerage;
    book.perform([&] { brokerage = book.accountIn(ORVCAccountClassInvestment, "Brokerage", book.a.usd); });
    ASSERT_TRUE(brokerage);
    const QList<orv::Date> instants{day(1), day(2), day(2, 12.001), day(4), day(6), day(6, 13), day(40), orv::Date::distantFuture()};
    const QList<ORVCAccountingAccountBaseRef> accounts{book.a.checking,     book.a.savings, book.a.euroAccount, nullptr,
                                                       book.a.poundAccount, brokerage,      book.a.groceries,   book.a.checking};
    const auto compare = [&](const char* state) {
        book.perform([&] {
            for (const orv::Date& instant : instants) {
                orv::Error error;
                const auto balances = balancesOfAccountsByDate(accounts, instant, &error);
                ASSERT_TRUE(balances) << state << error.debugDescription().toStdString();
                ASSERT_EQ(balances->size(), accounts.size());
                for (qsizetype index = 0; index < accounts.size(); ++index) {
                    const orv::Decimal expected = accounts[index] ? balanceByDate(*accounts[index], instant) : orv::Decimal();
                    EXPECT_EQ(balances->at(index), expected)
                        << state << ", account " << index << " at " << instant.toQDateTime().toString(Qt::ISODate).toStdString();
                }
            }
        });
    };
    book.perform([&] {
        registertest::book(book, book.a.checking, day(2), "10");
        registertest::book(book, book.a.checking, day(4), "5");
        registertest::book(book, book.a.checking, day(6), "1"); // two on one day: the later in register order counts
        registertest::book(book, book.a.checking, day(6), "2");
        registertest::book(book, book.a.checking, day(30), "100"); // postdated
        registertest::book(book, book.a.euroAccount, day(3), "7.5");
        registertest::book(book, book.a.euroAccount, day(5), "-2.25");
        registertest::book(book, book.a.poundAccount, day(6, 12), "3");
        registertest::book(book, brokerage, day(1, 13), "250");
        registertest::book(book, brokerage, day(6, 11), "-50");
        EXPECT_EQ(balanceByDate(*book.a.checking, day(6, 13)), dec("18")) << "the fixture's own expectation";
    });
    compare("unsaved");
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.moc()->hasChanges());
    });
    compare("saved");
    // The same day's order changed by hand: the batched read follows the register order.
    book.perform([&] {
        const auto items = orderedLineItemsBetweenStartDate(*book.a.checking, day(6, 0), day(7, 0), std::nullopt, false);
        ASSERT_EQ(items.size(), 2);
        moveLineItem(*book.a.checking, items.last(), items.first(), true);
    });
    compare("reordered, unsaved");
    // The stored balances answer only without unsaved changes, and then as the line items do.
    const auto storedAnswers = [&] {
        bool answered = false;
        book.perform([&] {
            ORVCAccountingRegisterQuery query;
            query.endDate = orv::Date::distantFuture();
            const auto stored = orvcFetchStoredLastRunningBalances(accounts, *book.moc(), query);
            const auto read = orvcFetchLastRegisterLineItems(accounts, *book.moc(), query);
            ASSERT_TRUE(read);
            answered = stored.has_value();
            for (qsizetype index = 0; stored && index < accounts.size(); ++index) {
                const auto& last = read->at(index);
                EXPECT_EQ(stored->at(index), last ? last->runningBalance().value_or(orv::Decimal()) : orv::Decimal())
                    << "account " << index;
            }
        });
        return answered;
    };
    EXPECT_FALSE(storedAnswers());
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    EXPECT_TRUE(storedAnswers());
    compare("reordered, saved");
    book.perform([&] { EXPECT_TRUE(balancesOfAccountsByDate({}, day(1)).value_or(QList<orv::Decimal>{dec("1")}).isEmpty()); });
}

// The stored balances read for many accounts at once (one statement, no line items made) answer
// what the register shows before each instant: the stored balance of its last row there, zero
// without one. Same-instant rows told apart by the intra-day index and then by creation order
// (their stored balances set apart by hand so that only the right row gives the right figure),
// an account without line items, a last row whose balance was cleared, a cleared balance earlier
// on, other currencies, an investment account, a category, an account listed twice. With unsaved
// edits the store cannot answer and the line items are read instead.
TEST_F(AccountRegisterFixture, StoredLastBalancesAnswerWhatTheRegisterShows)
{
    ORVCAccountingAccountBaseRef brokerage;
    ORVCAccountingAccountBaseRef cleared;
    book.perform([&] {
        brokerage = book.accountIn(ORVCAccountClassInvestment, "Brokerage", book.a.usd);
        cleared = book.accountIn(ORVCAccountClassChecking, "Cleared", book.a.usd);
    });
    ASSERT_TRUE(brokerage && cleared);
    const QList<ORVCAccountingAccountBaseRef> accounts{
        book.a.checking, book.a.savings, book.a.euroAccount, book.a.poundAccount, brokerage, book.a.groceries,
        cleared,         nullptr,        book.a.checking};
    const QList<orv::Date> instants{day(1), day(4), day(6), day(6, 12.5), day(8), day(40), orv::Date::distantFuture()};
    // The register's own figure: its last row before the instant, and its balance by date.
    const auto registerShows = [](const ORVCAccountingAccountBase& account, const orv::Date& instant) {
        const auto rows = orderedLineItemsBetweenStartDate(account, std::nullopt, instant, std::nullopt, false);
        const orv::Decimal shown = rows.isEmpty() ? orv::Decimal() : rows.last()->runningBalance().value_or(orv::Decimal());
        EXPECT_EQ(shown, balanceByDate(account, instant));
        return shown;
    };
    // Whether the stored read answered; both reads are checked against the register either way.
    const auto compare = [&](const char* state) {
        bool answered = false;
        book.perform([&] {
            for (const orv::Date& instant : instants) {
                const std::string at = std::string(state) + " at " + instant.toQDateTime().toString(Qt::ISODate).toStdString();
                ORVCAccountingRegisterQuery query;
                query.endDate = instant;
                const auto stored = orvcFetchStoredLastRunningBalances(accounts, *book.moc(), query);
                answered = stored.has_value();
                orv::Error error;
                const auto balances = balancesOfAccountsByDate(accounts, instant, &error);
                ASSERT_TRUE(balances) << at << error.debugDescription().toStdString();
                ASSERT_EQ(balances->size(), accounts.size()) << at;
                ASSERT_EQ(stored.value_or(*balances).size(), accounts.size()) << at;
                for (qsizetype index = 0; index < accounts.size(); ++index) {
                    const orv::Decimal expected = accounts[index] ? registerShows(*accounts[index], instant) : orv::Decimal();
                    EXPECT_EQ(balances->at(index), expected) << at << ", account " << index;
                    if (stored) {
                        EXPECT_EQ(stored->at(index), expected) << at << ", account " << index << " (stored)";
                    }
                }
            }
        });
        return answered;
    };

    book.perform([&] {
        orv::Error error;
        registertest::book(book, book.a.checking, day(2), "10");
        registertest::book(book, book.a.checking, day(4), "5");
        // Three at one instant: b has the lowest intra-day index; a and c tie on index and
        // creation time, so the store's key decides, as in the register's own read.
        const auto a = registertest::book(book, book.a.checking, day(6), "1");
        const auto b = registertest::book(book, book.a.checking, day(6), "2");
        const auto c = registertest::book(book, book.a.checking, day(6), "4");
        ASSERT_TRUE(a->setIntraDaySortIndex(1, &error) && b->setIntraDaySortIndex(0, &error) && c->setIntraDaySortIndex(1, &error));
        a->setValueForKey(c->valueForKey(QStringLiteral("pCreationTime")), QStringLiteral("pCreationTime"));
        registertest::book(book, book.a.checking, day(30), "100"); // postdated
        // Balances no recomputation would give, one per row, so a wrong row shows.
        ASSERT_TRUE(a->setRunningBalance(dec("101"), &error) && b->setRunningBalance(dec("102"), &error)
                    && c->setRunningBalance(dec("103"), &error));
        registertest::book(book, book.a.euroAccount, day(3), "7.5");
        registertest::book(book, book.a.euroAccount, day(5), "-2.25");
        const auto poundFirst = registertest::book(book, book.a.poundAccount, day(3), "3");
        registertest::book(book, book.a.poundAccount, day(5), "4");
        ASSERT_TRUE(poundFirst->setRunningBalance(std::nullopt, &error)); // a cleared balance before the last row
        registertest::book(book, brokerage, day(1, 13), "250");
        registertest::book(book, brokerage, day(6, 11), "-50");
        registertest::book(book, book.a.groceries, day(5), "12");
        registertest::book(book, cleared, day(3), "5");
        const auto clearedLast = registertest::book(book, cleared, day(5), "6");
        ASSERT_TRUE(clearedLast->setRunningBalance(std::nullopt, &error)); // the last row has none
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        // The fixture's own expectations: c is the register's last row of the day.
        EXPECT_EQ(balanceByDate(*book.a.checking, day(6, 12.5)), dec("103"));
        EXPECT_EQ(balanceByDate(*book.a.poundAccount, day(4)), dec("0"));
        EXPECT_EQ(balanceByDate(*cleared, day(4)), dec("5"));
        EXPECT_EQ(balanceByDate(*cleared, day(40)), dec("0"));
    });
    EXPECT_TRUE(compare("saved"));

    // Unsaved edits: a new row, a changed balance; the store's balances are not the register's.
    book.perform([&] {
        orv::Error error;
        registertest::book(book, book.a.savings, day(7), "70");
        const auto rows = orderedLineItems(*book.a.euroAccount);
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_TRUE(rows.last()->setRunningBalance(dec("999"), &error));
        EXPECT_EQ(balanceByDate(*book.a.savings, day(8)), dec("70"));
    });
    EXPECT_FALSE(compare("unsaved"));
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    EXPECT_TRUE(compare("saved again"));
}

// The stored read of every account's last balance answers what each register shows in its last
// row before the instant, case by case:
// the stored balance of that row, whatever it is, zero without one. With unsaved changes the store
// declines and the line items answer.
TEST_F(AccountRegisterFixture, StoredLastBalancesAnswerAsTheRegister)
{
    struct Case {
        const char* name;
        std::function<void(const ORVCAccountingAccountBaseRef&, orv::Error&)> make;
    };
    // Balances no recomputation would give, so that only the right row gives the right figure.
    const auto stamp = [](const QList<ORVCAccountingLineItemRef>& items, int first, orv::Error& error) {
        for (const auto& item : items)
            ASSERT_TRUE(item->setRunningBalance(orv::Decimal(first++), &error));
    };
    const QList<Case> cases{
        {"no line items", [](const ORVCAccountingAccountBaseRef&, orv::Error&) {}},
        {"one line item",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error&) { registertest::book(book, account, day(2), "10"); }},
        {"one day, the intra-day index decides",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             const auto a = registertest::book(book, account, day(3), "1");
             const auto b = registertest::book(book, account, day(3), "2");
             ASSERT_TRUE(a->setIntraDaySortIndex(1, &error) && b->setIntraDaySortIndex(0, &error));
             stamp({a, b}, 101, error);
         }},
        {"one day and index, the creation time decides",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             const auto a = registertest::book(book, account, day(3), "1");
             const auto b = registertest::book(book, account, day(3), "2");
             ASSERT_TRUE(a->setIntraDaySortIndex(0, &error) && b->setIntraDaySortIndex(0, &error));
             const auto created = b->creationTime();
             ASSERT_TRUE(created);
             a->setValueForKey(QVariant::fromValue(created->addingTimeInterval(1)), QStringLiteral("pCreationTime"));
             stamp({a, b}, 201, error);
         }},
        {"one day, index and creation time, the row key decides",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             const auto a = registertest::book(book, account, day(3), "1");
             const auto b = registertest::book(book, account, day(3), "2");
             const auto c = registertest::book(book, account, day(3), "4");
             for (const auto& item : {a, b, c}) {
                 ASSERT_TRUE(item->setIntraDaySortIndex(0, &error));
                 item->setValueForKey(a->valueForKey(QStringLiteral("pCreationTime")), QStringLiteral("pCreationTime"));
             }
             stamp({a, b, c}, 301, error);
         }},
        {"a stale balance on the last row",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             registertest::book(book, account, day(2), "5");
             ASSERT_TRUE(registertest::book(book, account, day(4), "6")->setRunningBalance(dec("999"), &error));
         }},
        {"no balance on the last row",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             registertest::book(book, account, day(2), "5");
             ASSERT_TRUE(registertest::book(book, account, day(4), "6")->setRunningBalance(std::nullopt, &error));
         }},
        {"a postdated row",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error&) {
             registertest::book(book, account, day(2), "5");
             registertest::book(book, account, day(40), "7");
         }},
        {"the first row moved after the others",
         [&](const ORVCAccountingAccountBaseRef& account, orv::Error& error) {
             const auto moved = registertest::book(book, account, day(1), "5");
             registertest::book(book, account, day(2), "6");
             registertest::book(book, account, day(3), "7");
             ASSERT_TRUE(moved->transaction()->setDate(day(5), &error));
         }},
    };
    QList<ORVCAccountingAccountBaseRef> accounts;
    book.perform([&] {
        orv::Error error;
        for (const Case& c : cases) {
            accounts.append(book.accountIn(ORVCAccountClassChecking, c.name, book.a.usd));
            c.make(accounts.last(), error);
        }
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    ASSERT_EQ(accounts.size(), cases.size());
    // Whether the stored read answered; what it and the batched read answer is the register's.
    const auto compare = [&](const char* state) {
        bool answered = true;
        book.perform([&] {
            for (const orv::Date& instant : {day(3, 13), orv::Date::distantFuture()}) {
                ORVCAccountingRegisterQuery query;
                query.endDate = instant;
                const auto stored = orvcFetchStoredLastRunningBalances(accounts, *book.moc(), query);
                answered = answered && stored.has_value();
                const auto batched = balancesOfAccountsByDate(accounts, instant);
                ASSERT_TRUE(batched) << state;
                for (qsizetype index = 0; index < accounts.size(); ++index) {
                    const auto rows = orderedLineItemsBetweenStartDate(*accounts[index], std::nullopt, instant, std::nullopt, false);
                    const orv::Decimal shown = rows.isEmpty() ? orv::Decimal() : rows.last()->runningBalance().value_or(orv::Decimal());
                    const std::string at =
                        std::string(state) + ", " + cases[index].name + " at " + instant.toQDateTime().toString(Qt::ISODate).toStdString();
                    EXPECT_EQ(batched->at(index), shown) << at;
                    if (stored) {
                        EXPECT_EQ(stored->at(index), shown) << at << " (stored)";
                    }
                }
            }
        });
        return answered;
    };
    // The fixture's own expectations: the intended row is the register's last.
    book.perform([&] {
        EXPECT_EQ(balanceByDate(*accounts[2], orv::Date::distantFuture()), dec("101"));
        EXPECT_EQ(balanceByDate(*accounts[3], orv::Date::distantFuture()), dec("201"));
        EXPECT_EQ(balanceByDate(*accounts[5], orv::Date::distantFuture()), dec("999"));
        EXPECT_EQ(balanceByDate(*accounts[8], orv::Date::distantFuture()), dec("18"));
    });
    EXPECT_TRUE(compare("saved"));
    book.perform([&] {
        orv::Error error;
        registertest::book(book, accounts[1], day(6), "1"); // unsaved
        ASSERT_TRUE(orderedLineItems(*accounts[5]).last()->setRunningBalance(dec("5"), &error));
    });
    EXPECT_FALSE(compare("unsaved"));
}

// The stored read starts from the newest line items and stops once that no longer pays: behind
// 300 newer bookings of one account, the other accounts are read from their own line items. Every
// balance is the register's, before, within and after the busy stretch.
TEST_F(AccountRegisterFixture, StoredLastBalancesBehindALongRunOfNewerLineItems)
{
    book.perform([&] {
        orv::Error error;
        registertest::book(book, book.a.checking, day(1), "10");
        registertest::book(book, book.a.checking, day(2), "5");
        registertest::book(book, book.a.euroAccount, day(2), "7");
        for (int booking = 0; booking < 300; ++booking)
            registertest::book(book, book.a.savings, day(3 + booking / 10, 1 + booking % 10), "1");
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const QList<ORVCAccountingAccountBaseRef> accounts{book.a.checking, book.a.savings, book.a.euroAccount, book.a.groceries};
    book.perform([&] {
        // The fixture's own expectations.
        EXPECT_EQ(balanceByDate(*book.a.checking, orv::Date::distantFuture()), dec("15"));
        EXPECT_EQ(balanceByDate(*book.a.savings, orv::Date::distantFuture()), dec("300"));
        for (const orv::Date& instant : {day(2, 13), day(20), orv::Date::distantFuture()}) {
            const std::string at = instant.toQDateTime().toString(Qt::ISODate).toStdString();
            ORVCAccountingRegisterQuery query;
            query.endDate = instant;
            const auto stored = orvcFetchStoredLastRunningBalances(accounts, *book.moc(), query);
            ASSERT_TRUE(stored) << at;
            ASSERT_EQ(stored->size(), accounts.size()) << at;
            for (qsizetype index = 0; index < accounts.size(); ++index)
                EXPECT_EQ(stored->at(index), balanceByDate(*accounts[index], instant)) << at << ", account " << index;
        }
    });
}

TEST_F(AccountRegisterFixture, DateRangesAndStates)
{
    book.perform([&] {
        const auto first = registertest::book(book, book.a.checking, day(1), "1");
        const auto cleared = registertest::book(book, book.a.checking, day(2), "2");
        const auto reconciled = registertest::book(book, book.a.checking, day(3), "3");
        const auto adjustment = registertest::book(book, book.a.checking, day(4), "4");
        orv::Error error;
        ASSERT_TRUE(cleared->setCleared(true, &error));
        ASSERT_TRUE(reconciled->setCleared(true, &error));
        const auto statement = insertNewStatementWithStartDate(*book.a.checking, day(1), day(3), QString(), &error);
        ASSERT_TRUE(statement) << error.debugDescription().toStdString();
        ASSERT_TRUE(reconciled->setStatement(statement, &error));
        ASSERT_TRUE(adjustment->transaction()->setAdjustment(true, &error));
        (void)first;

        const auto& a = *book.a.checking;
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, day(2), day(4), std::nullopt, false)), (QStringList{"2", "3"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, day(2), std::nullopt, false)), (QStringList{"1"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, day(3), std::nullopt, std::nullopt, false)), (QStringList{"3", "4"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, std::nullopt, 0, false)), (QStringList{"1", "4"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, std::nullopt, 1, false)), (QStringList{"2"}))
            << "a reconciled line item is never listed as cleared";
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, std::nullopt, 2, false)), (QStringList{"3"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, std::nullopt, 7, false)), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(amounts(orderedLineItemsBetweenStartDate(a, std::nullopt, std::nullopt, std::nullopt, true)),
                  (QStringList{"1", "2", "3"}));
        EXPECT_EQ(amounts(orderedUnreconciledLineItems(a)), (QStringList{"1", "2", "4"}));

        EXPECT_EQ(oldestTransactionDate(a), day(1));
        EXPECT_EQ(newestTransactionDate(a), day(4));
        EXPECT_EQ(transactionDateForDate(a, true, day(3), true), day(3));
        EXPECT_EQ(transactionDateForDate(a, true, day(3), false), day(2));
        EXPECT_EQ(transactionDateForDate(a, false, day(3), true), day(3));
        EXPECT_EQ(transactionDateForDate(a, false, day(3), false), day(4));
        EXPECT_EQ(transactionDateForDate(a, false, day(4), false), std::nullopt);
        EXPECT_EQ(orderedStatements(a), (QList<ORVCAccountingStatementRef>{statement}));
    });
}

TEST_F(AccountRegisterFixture, StatementsOnlyForPrimaryAccounts)
{
    book.perform([&] {
        orv::Error error;
        EXPECT_FALSE(insertNewStatementWithStartDate(*book.a.groceries, day(1), day(2), QString(), &error));
        EXPECT_EQ(error.code(), 1036);
        const auto later = insertNewStatementWithStartDate(*book.a.checking, day(10), day(20), QStringLiteral("S2"), &error);
        const auto earlier = insertNewStatementWithStartDate(*book.a.checking, day(1), day(9), QString(), &error);
        ASSERT_TRUE(later && earlier);
        EXPECT_EQ(later->uniqueID(), QStringLiteral("S2"));
        EXPECT_FALSE(earlier->uniqueID().isEmpty());
        EXPECT_EQ(orderedStatements(*book.a.checking), (QList<ORVCAccountingStatementRef>{earlier, later}));
    });
}

// The day's line items in register order, by amount.
TEST_F(AccountRegisterFixture, IntraDayMovesAndTheirUndo)
{
    auto undo = std::make_shared<orv::UndoManager>();
    QList<ORVCAccountingLineItemRef> items;
    book.perform([&] {
        registertest::book(book, book.a.checking, day(1), "100");
        items.append(registertest::book(book, book.a.checking, day(2, 9), "1"));
        items.append(registertest::book(book, book.a.checking, day(2, 10), "2"));
        items.append(registertest::book(book, book.a.checking, day(2, 11), "3"));
        registertest::book(book, book.a.checking, day(3), "1000");
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        book.moc()->setUndoManager(undo);
    });
    book.perform([&] {
        // The last of the day before the first of the day.
        moveLineItem(*book.a.checking, items[2], items[0], true);
    });
    book.perform([&] {
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), (QStringList{"100", "3", "1", "2", "1000"}));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"100", "103", "104", "106", "1106"}));
        EXPECT_EQ(items[2]->intraDaySortIndex(), 0);
        EXPECT_EQ(items[0]->intraDaySortIndex(), 1);
        EXPECT_EQ(items[1]->intraDaySortIndex(), 2);
        for (const auto& item : items)
            EXPECT_EQ(item->transaction()->date(), book.context->contextCalendar().startOfDay(day(2)));
    });
    book.perform([&] { book.moc()->undo(); });
    book.perform([&] {
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), (QStringList{"100", "1", "2", "3", "1000"}));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"100", "101", "103", "106", "1106"}));
        EXPECT_EQ(items[0]->transaction()->date(), day(2, 9));
    });
    book.perform([&] { book.moc()->redo(); });
    book.perform([&] {
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), (QStringList{"100", "3", "1", "2", "1000"}));
        book.moc()->setUndoManager(nullptr);
    });
}

TEST_F(AccountRegisterFixture, MovesOntoAnotherDay)
{
    book.perform([&] {
        const auto moved = registertest::book(book, book.a.checking, day(2, 9), "1");
        const auto sameDay = registertest::book(book, book.a.checking, day(2, 10), "2");
        const auto otherDay = registertest::book(book, book.a.checking, day(5), "3");

        moveLineItem(*book.a.checking, moved, otherDay, true); // nothing reordered
        EXPECT_EQ(moved->transaction()->date(), day(2, 9));
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), (QStringList{"1", "2", "3"}));

        moveLineItem(*book.a.checking, moved, otherDay, false); // alone at the start of its own day
        EXPECT_EQ(moved->intraDaySortIndex(), 0);
        EXPECT_EQ(moved->transaction()->date(), book.context->contextCalendar().startOfDay(day(2)));
        EXPECT_EQ(sameDay->transaction()->date(), day(2, 10));

        moveLineItem(*book.a.checking, sameDay, moved, true);
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), (QStringList{"2", "1", "3"}));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"2", "3", "6"}));
    });
}

// The register order is the same whether the store sorts (nothing unsaved) or the rows are sorted
// over their loaded transactions (unsaved changes): date, then intra-day index (none first), then
// creation time.
TEST_F(AccountRegisterFixture, OrderIsTheSameSavedAndUnsaved)
{
    book.perform([&] {
        orv::Error error;
        bookOneDaysTies();
        const QStringList expected{"5", "1", "4", "2", "3", "6"};
        ASSERT_TRUE(book.moc()->hasChanges());
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), expected) << "unsaved";
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        ASSERT_FALSE(book.moc()->hasChanges());
        EXPECT_EQ(amounts(orderedLineItems(*book.a.checking)), expected) << "saved";

        ORVCAccountingRegisterQuery screen;
        screen.newestFirst = true;
        screen.fetchLimit = 2;
        const auto saved = orderedRegisterRows(*book.a.checking, screen);
        ASSERT_TRUE(saved);
        EXPECT_EQ(amounts(saved->lineItems), (QStringList{"6", "3"}));
        registertest::book(book, book.a.checking, day(4), "7");
        const auto unsaved = orderedRegisterRows(*book.a.checking, screen);
        ASSERT_TRUE(unsaved);
        EXPECT_EQ(amounts(unsaved->lineItems), (QStringList{"7", "6"}));
        EXPECT_FALSE(unsaved->currencies.isEmpty()) << "the account's currency is held with the rows";
    });
}

// A child context of a saved book (its store never sorts through the parent) reads the same
// order, ties of one day included, and its rows hold their transactions loaded.
TEST_F(AccountRegisterFixture, OrderIsTheSameInAChildContextOfASavedBook)
{
    const QStringList expected{"5", "1", "4", "2", "3", "6"};
    book.perform([&] {
        orv::Error error;
        bookOneDaysTies();
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        ASSERT_FALSE(book.moc()->hasChanges());
    });
    orv::Error error;
    const auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
    ASSERT_TRUE(child) << error.debugDescription().toStdString();
    child->performBlockAndWait([&] {
        auto& context = *child->managedObjectContext();
        const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(context.objectWithID(book.a.checking->objectID()));
        ASSERT_TRUE(account);
        EXPECT_EQ(amounts(orderedLineItems(*account)), expected);
        const auto rows = orderedRegisterRows(*account, {});
        ASSERT_TRUE(rows);
        EXPECT_EQ(amounts(rows->lineItems), expected);
        ASSERT_EQ(rows->transactions.size(), expected.size());
        for (const auto& transaction : rows->transactions)
            EXPECT_FALSE(transaction->isFault());
    });
}

namespace {

// Checking: a transaction without a date (7, first in the register), 10 on day 2, 5 on day 4,
// 1 and 2 on day 6 (in that register order), -3 on day 8, 50 postdated on day 40; savings: 99 on
// day 1. Everything booked at noon.
struct StoredBalanceFixture : AccountRegisterFixture {
    void bookEntries()
    {
        book.perform([&] {
            const auto undated = registertest::book(book, book.a.checking, day(5), "7");
            orv::Error error;
            ASSERT_TRUE(undated->transaction()->setDate(std::nullopt, &error)) << error.debugDescription().toStdString();
            registertest::book(book, book.a.checking, day(2), "10");
            registertest::book(book, book.a.checking, day(4), "5");
            registertest::book(book, book.a.checking, day(6), "1");
            registertest::book(book, book.a.checking, day(6), "2");
            registertest::book(book, book.a.checking, day(8), "-3");
            registertest::book(book, book.a.checking, day(40), "50");
            registertest::book(book, book.a.savings, day(1), "99");
        });
    }
    void save()
    {
        book.perform([&] {
            orv::Error error;
            ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
            ASSERT_FALSE(book.moc()->hasChanges());
        });
    }
};

QStringList balanceTexts(const QList<orv::Decimal>& balances)
{
    QStringList texts;
    for (const orv::Decimal& balance : balances)
        texts.append(balance.toString());
    return texts;
}

} // namespace

// The stored values read gives the dates and running balances of the rows the objects give, in
// the same order, for ranges with and without bounds, on and between entries, with none.
TEST_F(StoredBalanceFixture, StoredRegisterBalancesMatchTheObjectRows)
{
    bookEntries();
    save();
    struct Case {
        const char* name;
        std::optional<orv::Date> start;
        std::optional<orv::Date> end;
        bool newestFirst = false;
        int limit = 0;
    };
    const QList<Case> cases{
        {"whole register", std::nullopt, std::nullopt},         {"from a boundary on an entry", day(4), std::nullopt},
        {"until a boundary on an entry", std::nullopt, day(6)}, {"a day with two entries", day(6, 0), day(7, 0)},
        {"between entries, nothing", day(9), day(39)},          {"newest first, limited", std::nullopt, std::nullopt, true, 3},
    };
    book.perform([&] {
        for (const Case& c : cases) {
            ORVCAccountingRegisterQuery query;
            query.startDate = c.start;
            query.endDate = c.end;
            query.newestFirst = c.newestFirst;
            query.fetchLimit = c.limit;
            const auto stored = orvcFetchStoredRegisterBalances(*book.a.checking, *book.moc(), query);
            ASSERT_TRUE(stored) << c.name << ": a saved context is read from the store";
            const auto objects = orvcFetchRegisterRows(*book.a.checking, *book.moc(), query);
            ASSERT_TRUE(objects) << c.name;
            ASSERT_EQ(stored->size(), objects->lineItems.size()) << c.name;
            for (qsizetype row = 0; row < stored->size(); ++row) {
                const auto& lineItem = objects->lineItems[row];
                EXPECT_EQ(stored->at(row).date, lineItem->transaction() ? lineItem->transaction()->date() : std::nullopt)
                    << c.name << " row " << row;
                EXPECT_EQ(stored->at(row).runningBalance, lineItem->runningBalance()) << c.name << " row " << row;
            }
        }
    });
}

// Balances at dates from the stored values (saved) and from the objects (an unrelated unsaved
// change), both as worked out by hand and as balanceByDate answers date by date. The undated
// transaction counts in every running balance after it, but a date before the first dated entry
// finds no entry before it and reads zero, as balanceByDate does.
TEST_F(StoredBalanceFixture, BalanceByDatesFromStoredValuesAndObjects)
{
    bookEntries();
    save();
    struct Case {
        const char* name;
        ORVCAccountingAccountBaseRef account;
        QList<orv::Date> dates;
        QStringList expected;
    };
    const QList<Case> cases{
        {"before the first entry", book.a.checking, {day(0), day(1)}, {"0", "0"}},
        {"on an entry: before it", book.a.checking, {day(2)}, {"0"}},
        {"just after an entry", book.a.checking, {day(2, 13)}, {"17"}},
        {"between and on entries", book.a.checking, {day(3), day(4), day(5)}, {"17", "17", "22"}},
        {"same-day entries", book.a.checking, {day(6), day(6, 13)}, {"22", "25"}},
        {"after the last but the postdated", book.a.checking, {day(7), day(9), day(39)}, {"25", "22", "22"}},
        {"spanning everything", book.a.checking, {day(1), day(5), day(41)}, {"0", "22", "72"}},
        {"one date, far out", book.a.checking, {day(100)}, {"72"}},
        {"repeated date", book.a.checking, {day(3), day(3)}, {"17", "17"}},
        {"another account", book.a.savings, {day(0), day(2)}, {"0", "99"}},
        {"no entries", book.a.euroAccount, {day(1), day(50)}, {"0", "0"}},
    };
    const auto check = [&](const char* state) {
        book.perform([&] {
            for (const Case& c : cases) {
                const QList<orv::Decimal> balances = balanceByDates(*c.account, c.dates);
                EXPECT_EQ(balanceTexts(balances), c.expected) << state << ": " << c.name;
                QList<orv::Decimal> oneByOne;
                for (const orv::Date& date : c.dates)
                    oneByOne.append(balanceByDate(*c.account, date));
                EXPECT_EQ(balances, oneByOne) << state << ": " << c.name;
            }
        });
    };
    check("saved");
    book.perform([&] {
        orv::Error error;
        ASSERT_TRUE(book.a.poundAccount->setName(QStringLiteral("Renamed"), &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(book.moc()->hasChanges());
        EXPECT_FALSE(orvcFetchStoredRegisterBalances(*book.a.checking, *book.moc(), {})) << "unsaved changes are read as objects";
    });
    check("unsaved change elsewhere");
}

// Unsaved line items and transactions count: the read goes through the objects.
TEST_F(StoredBalanceFixture, UnsavedChangesStillCount)
{
    bookEntries();
    save();
    book.perform([&] {
        EXPECT_EQ(balanceTexts(balanceByDates(*book.a.checking, {day(3), day(7)})), (QStringList{"17", "25"}));
        registertest::book(book, book.a.checking, day(2, 14), "100");
        EXPECT_EQ(balanceTexts(balanceByDates(*book.a.checking, {day(3), day(7)})), (QStringList{"117", "125"}));
    });
    save();
    book.perform([&] {
        EXPECT_EQ(balanceTexts(balanceByDates(*book.a.checking, {day(3), day(7)})), (QStringList{"117", "125"})) << "saved";
        const auto items = orderedLineItemsBetweenStartDate(*book.a.checking, day(8, 0), day(9, 0), std::nullopt, false);
        ASSERT_EQ(items.size(), 1);
        orv::Error error;
        ASSERT_TRUE(items.first()->transaction()->setDate(day(1), &error)) << error.debugDescription().toStdString();
        // The -3 moved from day 8 to day 1: every later balance is 3 less.
        EXPECT_EQ(balanceTexts(balanceByDates(*book.a.checking, {day(3), day(7), day(9)})), (QStringList{"114", "122", "122"}));
    });
}

namespace {

// The dates of the account's register as its objects give it, which sees every unsaved change.
QList<orv::Date> registerDatesOfObjects(const ORVCAccountingAccountBase& account)
{
    QList<orv::Date> dates;
    for (const auto& lineItem : orderedLineItemsBetweenStartDate(account, std::nullopt, std::nullopt, std::nullopt, false))
        if (const auto transaction = lineItem->transaction(); transaction && transaction->date())
            dates.append(*transaction->date());
    return dates;
}

// The latest of the dates before (or the earliest after) the reference.
std::optional<orv::Date> edgeDateOf(const QList<orv::Date>& dates, bool before, const orv::Date& reference, bool inclusive)
{
    std::optional<orv::Date> nearest;
    for (const orv::Date& date : dates) {
        const bool admitted =
            before ? (inclusive ? date <= reference : date < reference) : (inclusive ? date >= reference : date > reference);
        if (admitted && (!nearest || (before ? *nearest < date : date < *nearest)))
            nearest = date;
    }
    return nearest;
}

ORVCAccountingLineItemRef onlyLineItemOn(const ORVCAccountingAccountBase& account, int n)
{
    const auto items = orderedLineItemsBetweenStartDate(account, day(n, 0), day(n + 1, 0), std::nullopt, false);
    EXPECT_EQ(items.size(), 1) << "day " << n;
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// The nearest transaction date to a reference, read from the store with the context's own
// unsaved changes laid over it, answers as the register's objects do: for each change that can
// bring a row nearer, take the nearest one away or move it, on every day around the entries and
// in both directions. The rows from a date on, read through the date index with the changes
// laid over them, are the register's.
TEST_F(StoredBalanceFixture, NearestDatesAndRecentRowsSeeUnsavedChanges)
{
    bookEntries();
    // A savings account used rarely: its one row lies behind 300 newer line items, so the
    // store's walk from the reference stops paying and the account's own rows are searched.
    book.perform([&] {
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking);
        checking->beginEditingLineItems();
        for (int i = 0; i < 150; ++i)
            registertest::book(book, book.a.checking, orv::Date(day(10, 0).timeIntervalSinceReferenceDate() + 60.0 * i), "1");
        checking->endEditingLineItems();
    });
    save();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    orv::Error error;
    const auto require = [&](bool done) { ASSERT_TRUE(done) << error.debugDescription().toStdString(); };
    const QList<Case> cases{
        {"saved", [] {}},
        {"an unrelated change", [&] { require(book.a.poundAccount->setName(QStringLiteral("Renamed"), &error)); }},
        {"a new row between entries", [&] { registertest::book(book, book.a.checking, day(3), "4"); }},
        {"a new row in the rarely used account", [&] { registertest::book(book, book.a.savings, day(30), "4"); }},
        {"the edge row deleted", [&] { book.moc()->deleteObject(onlyLineItemOn(*book.a.checking, 4)->transaction()); }},
        {"the edge row's line item deleted", [&] { book.moc()->deleteObject(onlyLineItemOn(*book.a.checking, 8)); }},
        {"the edge row redated later", [&] { require(onlyLineItemOn(*book.a.checking, 4)->transaction()->setDate(day(7), &error)); }},
        {"a row redated earlier", [&] { require(onlyLineItemOn(*book.a.checking, 40)->transaction()->setDate(day(3), &error)); }},
        {"the edge row moved to another account", [&] { onlyLineItemOn(*book.a.checking, 2)->setAccount(book.a.savings); }},
        {"a row moved into the account", [&] { onlyLineItemOn(*book.a.savings, 1)->setAccount(book.a.checking); }},
        {"a balance rewritten", [&] { require(onlyLineItemOn(*book.a.checking, 4)->setRunningBalance(dec("1000"), &error)); }},
    };
    for (const Case& c : cases) {
        book.perform([&] {
            c.change();
            for (const auto& account : {book.a.checking, book.a.savings}) {
                const QList<orv::Date> dates = registerDatesOfObjects(*account);
                // Noon is the entries' own time (inclusive or not matters there); the run of 150
                // rows lies on day 10 from midnight, the postdated entry on day 40.
                for (const int n : {0, 2, 3, 4, 6, 7, 8, 10, 30, 41})
                    for (const double hours : {1.0, 12.0})
                        for (const bool before : {true, false})
                            for (const bool inclusive : {true, false})
                                EXPECT_EQ(transactionDateForDate(*account, before, day(n, hours), inclusive),
                                          edgeDateOf(dates, before, day(n, hours), inclusive))
                                    << c.name << ": " << account->name().toStdString() << " day " << n << " " << hours << "h"
                                    << (before ? " before" : " after") << (inclusive ? " inclusive" : "");
                // The rows from a date on read through the date index are the register's own.
                for (const int n : {0, 3, 4, 8, 10, 40}) {
                    ORVCAccountingRegisterQuery query;
                    query.startDate = day(n);
                    const auto recent = orderedRegisterRowsFromRecentDate(*account, day(n));
                    const auto rows = orderedRegisterRows(*account, query);
                    ASSERT_TRUE(recent && rows) << c.name << ": fewer than 500 rows from day " << n;
                    EXPECT_EQ(recent->lineItems, rows->lineItems) << c.name << ": " << account->name().toStdString() << " from day " << n;
                }
            }
            book.moc()->rollback();
        });
    }
    book.perform([&] {
        registertest::book(book, book.a.checking, day(3), "4");
        const auto edge = orvcFetchStoredRegisterEdge(*book.a.checking, *book.moc(), true, day(5), false);
        ASSERT_TRUE(edge) << "the store answers over the context's own unsaved changes";
        EXPECT_EQ(edge->date, day(4));
        EXPECT_FALSE(edge->lineItem.isNull());
        book.moc()->rollback();
    });
}
