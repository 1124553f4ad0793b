#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "platform/KeyValueObserving.h"

#include <functional>

using namespace registertest;

namespace {

struct RunningBalancesFixture : ::testing::Test {
    Book book;
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking() const
    {
        return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking);
    }
    // One line item of `amount` on each of the days.
    QList<ORVCAccountingLineItemRef> bookDays(const QList<int>& days, const char* amount = "1")
    {
        QList<ORVCAccountingLineItemRef> items;
        for (const int n : days)
            items.append(registertest::book(book, book.a.checking, day(n), amount));
        return items;
    }
    void corrupt(const ORVCAccountingLineItemRef& lineItem, const std::optional<orv::Decimal>& balance)
    {
        orv::Error error;
        EXPECT_TRUE(lineItem->setRunningBalance(balance, &error)) << error.debugDescription().toStdString();
    }
};

} // namespace

TEST_F(RunningBalancesFixture, SuccessiveDaysThenAnAmountChange)
{
    book.perform([&] {
        registertest::book(book, book.a.checking, day(1), "10");
        const auto second = registertest::book(book, book.a.checking, day(2), "-3");
        registertest::book(book, book.a.checking, day(3), "5");
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"10", "7", "12"}));
        orv::Error error;
        ASSERT_TRUE(second->setAccountAmount(dec("-4"), &error)) << error.debugDescription().toStdString();
        checking()->setNeedsBalanceRecalcForDate(day(2));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"10", "6", "11"}));
    });
}

// Every step changes the middle of a register; afterwards the stored balances equal a recompute
// from scratch. Steps run in order on one register, saved and unsaved.
TEST_F(RunningBalancesFixture, MiddleChangesMatchARecomputeAfterEveryStep)
{
    struct Step {
        const char* name;
        std::function<void(RunningBalancesFixture&, QList<ORVCAccountingLineItemRef>&)> run;
    };
    const auto setDate = [](const ORVCAccountingLineItemRef& item, int n) {
        orv::Error error;
        EXPECT_TRUE(item->transaction()->setDate(day(n), &error)) << error.debugDescription().toStdString();
    };
    const auto setAmount = [](const ORVCAccountingLineItemRef& item, const char* amount) {
        orv::Error error;
        EXPECT_TRUE(item->setAccountAmount(dec(amount), &error)) << error.debugDescription().toStdString();
    };
    const QList<Step> steps{
        {"insert in the middle",
         [](RunningBalancesFixture& f, auto& items) { items.append(registertest::book(f.book, f.book.a.checking, day(4, 9), "7.25")); }},
        {"insert a second line item on a day",
         [](RunningBalancesFixture& f, auto& items) { items.append(registertest::book(f.book, f.book.a.checking, day(4, 18), "-2.5")); }},
        {"amount change in the middle", [&](RunningBalancesFixture&, auto& items) { setAmount(items[3], "-40"); }},
        {"date moved later", [&](RunningBalancesFixture&, auto& items) { setDate(items[1], 7); }},
        {"date moved earlier", [&](RunningBalancesFixture&, auto& items) { setDate(items[6], 2); }},
        {"saved, then an amount change",
         [&](RunningBalancesFixture& f, auto& items) {
             orv::Error error;
             EXPECT_TRUE(f.book.context->commitChanges(&error)) << error.debugDescription().toStdString();
             setAmount(items[2], "13");
         }},
        {"transaction deleted in the middle",
         [](RunningBalancesFixture& f, auto& items) {
             orv::Error error;
             EXPECT_TRUE(deleteTransaction(*f.book.context, items[4]->transaction(), &error)) << error.debugDescription().toStdString();
             items.removeAt(4);
         }},
        {"line item moved to another account",
         [](RunningBalancesFixture& f, auto& items) {
             items[0]->setAccount(f.book.a.savings);
             items.removeAt(0);
             EXPECT_EQ(runningBalances(*f.book.a.savings), recomputedBalances(*f.book.a.savings));
         }},
        {"nested suspension around several changes",
         [&](RunningBalancesFixture& f, auto& items) {
             f.checking()->beginEditingLineItems();
             f.checking()->beginEditingLineItems();
             setAmount(items[1], "100");
             setDate(items.last(), 1);
             items.append(registertest::book(f.book, f.book.a.checking, day(3), "0.5"));
             f.checking()->endEditingLineItems();
             EXPECT_TRUE(f.checking()->isEditingLineItems());
             EXPECT_NE(runningBalances(*f.book.a.checking), recomputedBalances(*f.book.a.checking)) << "recomputed while suspended";
             f.checking()->endEditingLineItems();
             EXPECT_FALSE(f.checking()->isEditingLineItems());
         }},
    };
    book.perform([&] {
        QList<ORVCAccountingLineItemRef> items = bookDays({1, 2, 3, 5, 6, 8}, "10");
        ASSERT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
        for (const Step& step : steps) {
            step.run(*this, items);
            EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking)) << step.name;
        }
    });
}

TEST_F(RunningBalancesFixture, SuspendedCallsRecomputeOnceFromTheEarliestDate)
{
    book.perform([&] {
        const auto items = bookDays({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        corrupt(items[0], dec("50")); // before the anchor: never touched
        corrupt(items[1], dec("100")); // the anchor of a recompute from day 3 is trusted
        for (int i = 2; i < items.size(); ++i)
            corrupt(items[i], dec("0"));
        checking()->beginEditingLineItems();
        checking()->setNeedsBalanceRecalcForDate(day(5));
        checking()->setNeedsBalanceRecalcForDate(day(3));
        checking()->setNeedsBalanceRecalcForDate(day(9));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"50", "100", "0", "0", "0", "0", "0", "0", "0", "0"}));
        checking()->endEditingLineItems();
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"50", "100", "101", "102", "103", "104", "105", "106", "107", "108"}));

        // A call without a date makes the one recompute start at the first line item.
        checking()->beginEditingLineItems();
        checking()->setNeedsBalanceRecalcForDate(day(9));
        checking()->setNeedsBalanceRecalcForDate(std::nullopt);
        checking()->setNeedsBalanceRecalcForDate(day(2));
        checking()->endEditingLineItems();
        EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
    });
}

TEST_F(RunningBalancesFixture, UnbalancedEndAndNestedSuspension)
{
    book.perform([&] {
        const auto items = bookDays({1, 2, 3});
        corrupt(items[2], dec("9"));
        checking()->endEditingLineItems(); // without a begin: nothing
        EXPECT_FALSE(checking()->isEditingLineItems());
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"1", "2", "9"}));

        checking()->beginEditingLineItems();
        checking()->beginEditingLineItems();
        checking()->setNeedsBalanceRecalcForDate(std::nullopt);
        checking()->endEditingLineItems();
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"1", "2", "9"}));
        checking()->endEditingLineItems();
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"1", "2", "3"}));
        checking()->endEditingLineItems(); // one too many: still nothing
        EXPECT_FALSE(checking()->isEditingLineItems());
    });
}

TEST_F(RunningBalancesFixture, DeletedLineItemKeepsItsBalanceAndIsLeftOut)
{
    book.perform([&] {
        const auto items = bookDays({1, 2, 3, 4}, "5");
        book.moc()->deleteObject(items[1]);
        checking()->setNeedsBalanceRecalcForDate(std::nullopt);
        EXPECT_EQ(items[1]->runningBalance(), dec("10"));
        EXPECT_EQ(items[2]->runningBalance(), dec("10"));
        EXPECT_EQ(items[3]->runningBalance(), dec("15"));
    });
}

TEST_F(RunningBalancesFixture, FixupAnswersWhetherTheBalanceWasWrong)
{
    book.perform([&] {
        registertest::book(book, book.a.checking, day(1), "4");
        // Two line items at the same instant: the recompute from day 3 trusts the first of the
        // last transaction date before it and rewrites the second.
        registertest::book(book, book.a.checking, day(2), "1");
        const auto late = registertest::book(book, book.a.checking, day(2), "2");
        registertest::book(book, book.a.checking, day(3), "8");
        EXPECT_FALSE(checking()->fixupBalanceFromDate(day(3, 0)));
        corrupt(late, dec("70"));
        EXPECT_TRUE(checking()->fixupBalanceFromDate(day(3, 0)));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"4", "5", "7", "15"}));
    });
}

// An anchor without a balance: the recompute goes back to the last line item that has one
// (written as restarting at zero, which forgot everything before the anchor).
TEST_F(RunningBalancesFixture, AnchorWithoutBalanceGoesBackToTheLastKnownBalance)
{
    book.perform([&] {
        const auto items = bookDays({1, 2, 3, 4, 5}, "10");
        corrupt(items[1], std::nullopt);
        corrupt(items[2], std::nullopt);
        corrupt(items[3], dec("0"));
        corrupt(items[4], dec("0"));
        checking()->setNeedsBalanceRecalcForDate(day(4));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"10", "20", "30", "40", "50"}));

        for (const auto& item : items)
            corrupt(item, std::nullopt);
        checking()->setNeedsBalanceRecalcForDate(day(3));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"10", "20", "30", "40", "50"}));
    });
}

TEST_F(RunningBalancesFixture, QuickInsertionChoosesTheTypeByAccountClass)
{
    book.perform([&] {
        orv::Error error;
        const orv::Date before = orv::Date::now();
        const auto deposit = insertNewTransactionOfType(*book.a.savings, nullptr, std::nullopt, std::nullopt, &error);
        ASSERT_TRUE(deposit) << error.debugDescription().toStdString();
        EXPECT_EQ(deposit->transaction()->transactionType(), book.a.deposit);
        EXPECT_TRUE(deposit->accountAmount().isZero());
        EXPECT_GE(*deposit->transaction()->date(), before);

        const auto withdrawal = insertNewTransactionOfType(*book.a.checking, nullptr, day(2), dec("-12.5"), &error);
        ASSERT_TRUE(withdrawal) << error.debugDescription().toStdString();
        EXPECT_EQ(withdrawal->transaction()->transactionType(), book.a.withdrawal);
        EXPECT_EQ(withdrawal->runningBalance(), dec("-12.5"));

        EXPECT_FALSE(insertNewTransactionOfType(*book.a.groceries, nullptr, day(2), dec("1"), &error));
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), 1036);
    });
}

namespace {

class RunningBalancesNotices : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        keys.append(keyPath);
    }
    QStringList keys;
};

} // namespace

TEST_F(RunningBalancesFixture, SuspensionAndDateChangesAreAnnounced)
{
    book.perform([&] {
        const auto item = bookDays({1, 2}).first();
        RunningBalancesNotices notices;
        book.a.checking->addObserver(&notices, QStringLiteral("isEditingLineItems"));
        book.a.checking->addObserver(&notices, QStringLiteral("orderedLineItems"));
        checking()->endEditingLineItems();
        EXPECT_TRUE(notices.keys.isEmpty()) << "an unbalanced end announces nothing";
        checking()->beginEditingLineItems();
        checking()->beginEditingLineItems();
        checking()->endEditingLineItems();
        EXPECT_EQ(notices.keys, (QStringList{"isEditingLineItems", "isEditingLineItems", "isEditingLineItems"}));
        notices.keys.clear();
        checking()->endEditingLineItems();
        EXPECT_EQ(notices.keys, (QStringList{"orderedLineItems", "isEditingLineItems"}));
        notices.keys.clear();
        orv::Error error;
        ASSERT_TRUE(item->transaction()->setDate(day(5), &error));
        EXPECT_TRUE(notices.keys.contains(QStringLiteral("orderedLineItems")));
        book.a.checking->removeObserver(&notices, QStringLiteral("isEditingLineItems"));
        book.a.checking->removeObserver(&notices, QStringLiteral("orderedLineItems"));
    });
}

TEST_F(RunningBalancesFixture, VerificationFindsAndFixesWrongBalances)
{
    book.perform([&] {
        const auto items = bookDays({1, 2, 3});
        registertest::book(book, book.a.savings, day(1), "4");
        QStringList wrong;
        orv::Error error;
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, &wrong, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(wrong.isEmpty());

        corrupt(items[1], dec("40"));
        EXPECT_FALSE(verifyRunningBalances(*book.context, false, &wrong, &error));
        EXPECT_EQ(wrong, QStringList{book.a.checking->uniqueId()});
        EXPECT_EQ(items[1]->runningBalance(), dec("40")) << "only a check without fix";
        wrong.clear();
        EXPECT_FALSE(verifyRunningBalances(*book.context, true, &wrong, &error));
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"1", "2", "3"}));
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, nullptr, &error));
    });
}

// Deposits of 10 on day 1 and 20 on day 5, saved; the first moves to day 3 without a save and
// 100 is booked on day 4. The register from day 2 and the balances the save stores count the
// moved deposit on its new day, as they do when the move is saved first.
TEST_F(RunningBalancesFixture, BookingAfterAnUnsavedMoveCountsTheMovedLineItem)
{
    book.perform([&] {
        const auto moved = bookDays({1}, "10").first();
        registertest::book(book, book.a.checking, day(5), "20");
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(moved->transaction()->setDate(day(3), &error)) << error.debugDescription().toStdString();

        ORVCAccountingRegisterQuery fromDayTwo;
        fromDayTwo.startDate = day(2);
        const auto rows = orvcFetchRegisterRows(*book.a.checking, *book.moc(), fromDayTwo, &error);
        ASSERT_TRUE(rows) << error.debugDescription().toStdString();
        EXPECT_EQ(rows->lineItems.size(), 2);

        registertest::book(book, book.a.checking, day(4), "100");
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(runningBalances(*book.a.checking), (QStringList{"10", "110", "130"}));
        EXPECT_TRUE(verifyRunningBalances(*book.context, false, nullptr, &error)) << error.debugDescription().toStdString();
    });
}

// Saves made while the editing is held leave the first line item from where the pass will start
// without a balance; the mark follows the start and is made again when its line item goes.
TEST_F(RunningBalancesFixture, HeldEditingMarksWhereTheSavedBalancesStopBeingRight)
{
    book.perform([&] {
        auto items = bookDays({1, 2, 3, 4, 5, 6}, "10");
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        const auto setAmount = [&](int index, const char* amount) {
            ASSERT_TRUE(items[index]->setAccountAmount(dec(amount), &error)) << error.debugDescription().toStdString();
        };
        struct Step {
            const char* name;
            std::function<void()> change;
            QStringList balances; // as saved
            std::optional<int> unsetFrom;
        };
        const QList<Step> steps{
            {"nothing changed yet", [] {}, {"10", "20", "30", "40", "50", "60"}, std::nullopt},
            {"an amount on day 4", [&] { setAmount(3, "1"); }, {"10", "20", "30", "-", "50", "60"}, 4},
            {"a later amount: the mark stands", [&] { setAmount(4, "2"); }, {"10", "20", "30", "-", "50", "60"}, 4},
            {"the marked transaction deleted",
             [&] {
                 ASSERT_TRUE(deleteTransaction(*book.context, items[3]->transaction(), &error)) << error.debugDescription().toStdString();
                 items.removeAt(3);
             },
             {"10", "20", "30", "-", "60"},
             5},
            {"an amount on day 2", [&] { setAmount(1, "3"); }, {"10", "-", "30", "-", "60"}, 2},
        };
        checking()->beginEditingLineItems();
        for (const Step& step : steps) {
            step.change();
            ASSERT_TRUE(checking()->markPendingBalanceRecalc(&error)) << step.name << error.debugDescription().toStdString();
            ASSERT_TRUE(book.context->commitChanges(&error)) << step.name << error.debugDescription().toStdString();
            EXPECT_EQ(runningBalances(*book.a.checking), step.balances) << step.name;
            const auto unset = firstDateWithoutRunningBalance(*book.a.checking, &error);
            EXPECT_EQ(unset, step.unsetFrom ? std::optional(day(*step.unsetFrom)) : std::nullopt) << step.name;
            EXPECT_EQ(bool(checking()->pendingBalanceMark()), bool(step.unsetFrom)) << step.name;
        }
        checking()->endEditingLineItems();
        EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
        EXPECT_EQ(firstDateWithoutRunningBalance(*book.a.checking), std::nullopt);
        EXPECT_FALSE(checking()->pendingBalanceMark());
        // Outside held editing there is nothing to mark.
        ASSERT_TRUE(checking()->markPendingBalanceRecalc(&error));
        EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
    });
}

namespace {

// A register long enough that the rows after a late date are found through the transactions'
// date index past its first look of a few hundred line items: 700 hourly rows in checking and
// one row every 35 hours in savings, saved. From hour 420 on every account has about 570 line
// items (each transaction has its uncategorized other side), fewer than checking's 700 rows.
struct LongRegisterFixture : RunningBalancesFixture {
    static constexpr int checkingRows = 700;
    static orv::Date hour(double h) { return orv::Date(day(1, 0).timeIntervalSinceReferenceDate() + h * 3600.0); }

    QList<ORVCAccountingLineItemRef> checkingItems;
    QList<ORVCAccountingLineItemRef> savingsItems;

    void SetUp() override
    {
        book.perform([&] {
            checking()->beginEditingLineItems();
            for (int h = 0; h < checkingRows; ++h) {
                checkingItems.append(registertest::book(book, book.a.checking, hour(h), h % 3 == 0 ? "-12.5" : "7.25"));
                if (h % 35 == 17)
                    savingsItems.append(registertest::book(book, book.a.savings, hour(h), "3"));
            }
            checking()->endEditingLineItems();
            orv::Error error;
            ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
            ASSERT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
        });
    }

    // New rows as a statement import makes them, made in one instant: their creation times are
    // lowered to one date, so rows on one day tie on every sort key but the row's own key.
    void import(const QList<double>& hours, const char* amount)
    {
        for (const double h : hours) {
            const auto lineItem = registertest::book(book, book.a.checking, hour(h), amount);
            lineItem->floorModifiedDateTo(day(0));
        }
    }
};

QList<double> hoursFrom(double first, double last, double step)
{
    QList<double> hours;
    for (double h = first; h <= last; h += step)
        hours.append(h);
    return hours;
}

} // namespace

// Bulk writes held over a long register, as an import makes them, leave every account's balances
// as a sum from its first line item gives them: new rows (on the instants of stored rows and of
// each other, and back-dated behind the window), edited amounts, deleted rows, rows redated and
// moved between accounts. The rows from a late date on come through the date index with the
// unsaved changes laid over them, as the account's own read gives them.
TEST_F(LongRegisterFixture, HeldBulkWritesGiveTheBalancesOfASumFromTheFirstRow)
{
    orv::Error error;
    const auto require = [&](bool done) { ASSERT_TRUE(done) << error.debugDescription().toStdString(); };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const QList<Case> cases{
        {"a statement over the last hours, two rows on each stored row's instant",
         [&] {
             import(hoursFrom(430, 699, 1), "-4.1");
             import(hoursFrom(430, 699, 1), "2.5");
         }},
        {"a statement between the stored rows and after the last", [&] { import(hoursFrom(430.5, 760, 1.5), "19.99"); }},
        {"a statement and a row back-dated behind the window",
         [&] {
             import(hoursFrom(450, 699, 3), "-1");
             import({12.25}, "1000");
         }},
        {"new and stored amounts edited",
         [&] {
             import(hoursFrom(440, 699, 2), "5");
             require(checkingItems[500]->setAccountAmount(dec("-333.33"), &error));
             require(checkingItems[698]->setAccountAmount(dec("0.01"), &error));
             const auto fresh = orderedLineItemsBetweenStartDate(*book.a.checking, hour(600), hour(601), std::nullopt, false);
             ASSERT_FALSE(fresh.isEmpty());
             for (const auto& lineItem : fresh)
                 require(lineItem->setAccountAmount(dec("42"), &error));
         }},
        {"stored rows deleted among new ones",
         [&] {
             import(hoursFrom(430, 699, 4), "2");
             require(deleteTransaction(*book.context, checkingItems[450]->transaction(), &error));
             book.moc()->deleteObject(checkingItems[451]);
             require(deleteTransaction(*book.context, checkingItems[699]->transaction(), &error));
         }},
        {"a row redated into the window from far back and one out of it",
         [&] {
             import(hoursFrom(430, 699, 5), "-7");
             require(checkingItems[3]->transaction()->setDate(hour(600), &error));
             require(checkingItems[650]->transaction()->setDate(hour(1.5), &error));
         }},
        {"rows moved between the accounts",
         [&] {
             import(hoursFrom(430, 699, 6), "8");
             checkingItems[520]->setAccount(book.a.savings);
             savingsItems.last()->setAccount(book.a.checking);
             savingsItems.first()->setAccount(book.a.checking);
         }},
        {"a row moved in on the instant of new rows made in the same instant",
         [&] {
             const auto moved = savingsItems[savingsItems.size() - 2];
             moved->floorModifiedDateTo(day(0));
             import({647, 647}, "-60");
             moved->setAccount(book.a.checking);
             import({647}, "0.5");
         }},
        {"one new row after every stored one", [&] { import({705}, "1"); }},
    };
    for (const Case& c : cases) {
        book.perform([&] {
            checking()->beginEditingLineItems();
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings)->beginEditingLineItems();
            c.change();
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings)->endEditingLineItems();
            checking()->endEditingLineItems();
            EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking)) << c.name;
            EXPECT_EQ(runningBalances(*book.a.savings), recomputedBalances(*book.a.savings)) << c.name;
            // Past the first look: checking holds more rows than every account has from there on;
            // savings holds far fewer, and its own rows are read.
            for (const double from : {300.0, 425.0, 560.0, 690.0}) {
                ORVCAccountingRegisterQuery query;
                query.startDate = hour(from);
                const auto rows = orderedRegisterRows(*book.a.checking, query);
                const auto recent = orderedRegisterRowsFromRecentDate(*book.a.checking, hour(from));
                ASSERT_TRUE(rows) << c.name;
                EXPECT_EQ(bool(recent), from > 400) << c.name << ": checking from hour " << from;
                if (recent) {
                    EXPECT_EQ(recent->lineItems, rows->lineItems) << c.name << ": checking from hour " << from;
                }
            }
            EXPECT_FALSE(orderedRegisterRowsFromRecentDate(*book.a.savings, hour(425))) << c.name;
            book.moc()->rollback();
        });
    }
}

// Rows tied on every sort key (one instant, made in one instant) are in the order of their keys
// before a save as after it, whatever order they were changed in: stored rows moved in among new
// ones on their instant, the later row first, keep the balances the held writes gave them once
// the document is saved and the store orders the rows.
TEST_F(LongRegisterFixture, TiedRowsKeepTheirOrderAndBalancesThroughASave)
{
    book.perform([&] {
        const auto savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings);
        checking()->beginEditingLineItems();
        savings->beginEditingLineItems();
        const auto earlier = savingsItems[savingsItems.size() - 2]; // hour 647
        const auto later = savingsItems.last(); // hour 682, a higher key
        ASSERT_LT(earlier->objectID().primaryKey(), later->objectID().primaryKey());
        orv::Error error;
        import({647, 647}, "-60");
        later->floorModifiedDateTo(day(0));
        ASSERT_TRUE(later->transaction()->setDate(hour(647), &error)) << error.debugDescription().toStdString();
        later->setAccount(book.a.checking);
        earlier->floorModifiedDateTo(day(0));
        earlier->setAccount(book.a.checking);
        import({647}, "0.5");
        savings->endEditingLineItems();
        checking()->endEditingLineItems();
        const QStringList held = runningBalances(*book.a.checking);
        EXPECT_EQ(held, recomputedBalances(*book.a.checking));
        const auto tied = orderedLineItemsBetweenStartDate(*book.a.checking, hour(647), hour(648), std::nullopt, false);
        ASSERT_EQ(tied.size(), 6); // the five made at one instant, then the hour's own stored row
        EXPECT_EQ(tied[0], earlier);
        EXPECT_EQ(tied[1], later);
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(orderedLineItemsBetweenStartDate(*book.a.checking, hour(647), hour(648), std::nullopt, false), tied);
        EXPECT_EQ(runningBalances(*book.a.checking), held);
        EXPECT_EQ(runningBalances(*book.a.checking), recomputedBalances(*book.a.checking));
        EXPECT_EQ(runningBalances(*book.a.savings), recomputedBalances(*book.a.savings));
    });
}
