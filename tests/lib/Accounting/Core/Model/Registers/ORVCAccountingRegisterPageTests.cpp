#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"

using namespace registertest;

namespace {

constexpr int pageTestDailyRows = 400;
constexpr int pageTestTiedRows = 120;
constexpr int pageTestTailRows = 10;
constexpr int pageTestSavingsRows = 80;
// Every checking row: one undated, the daily ones, the tied ones and the tail.
constexpr qsizetype pageTestCheckingRows = 1 + pageTestDailyRows + pageTestTiedRows + pageTestTailRows;

// Checking holds most of the book's line items: an undated transaction (first in the register),
// one row a day, then a block of rows at one instant whose order falls to the intra-day index
// (some without one), then to the creation time (shared by pairs) and then to the row key, and a
// few rows after it. Savings holds a few rows between them, at other hours.
struct RegisterPageFixture : ::testing::Test {
    Book book;

    void bookRows()
    {
        book.perform([&] {
            orv::Error error;
            // One recomputation of the balances at the end rather than one a row.
            const QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> edited{
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking),
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings)};
            for (const auto& account : edited)
                account->beginEditingLineItems();
            const auto undated = registertest::book(book, book.a.checking, day(5), "7");
            ASSERT_TRUE(undated->transaction()->setDate(std::nullopt, &error)) << error.debugDescription().toStdString();
            for (int n = 1; n <= pageTestDailyRows; ++n) {
                registertest::book(book, book.a.checking, day(n), "1");
                if (n % (pageTestDailyRows / pageTestSavingsRows) == 0)
                    registertest::book(book, book.a.savings, day(n, 9), "2");
            }
            QVariant sharedCreation;
            for (int i = 0; i < pageTestTiedRows; ++i) {
                const auto tied =
                    registertest::book(book, book.a.checking, day(pageTestDailyRows + 20), QByteArray::number(i + 1).constData());
                if (i % 3 != 0) {
                    ASSERT_TRUE(tied->setIntraDaySortIndex(i % 4, &error)) << error.debugDescription().toStdString();
                }
                if (i % 2 == 0)
                    sharedCreation = tied->valueForKey(QStringLiteral("pCreationTime"));
                else
                    tied->setValueForKey(sharedCreation, QStringLiteral("pCreationTime"));
            }
            for (int n = 1; n <= pageTestTailRows; ++n)
                registertest::book(book, book.a.checking, day(pageTestDailyRows + 20 + n), "3");
            for (const auto& account : edited)
                account->endEditingLineItems();
            ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
            ASSERT_FALSE(book.moc()->hasChanges());
        });
    }

    // The whole register as the register reads it.
    QList<std::shared_ptr<ORVCAccountingLineItem>> wholeRegister(const ORVCAccountingAccountBaseRef& account, bool newestFirst = false)
    {
        ORVCAccountingRegisterQuery query;
        query.newestFirst = newestFirst;
        const auto rows = orvcFetchRegisterRows(*account, *book.moc(), query);
        EXPECT_TRUE(rows);
        return rows ? rows->lineItems : QList<std::shared_ptr<ORVCAccountingLineItem>>{};
    }

    // Every page of the table against the same rows of the whole register, and its transactions held.
    void expectPagesAsTheWholeRegister(const ORVCAccountingAccountBaseRef& account, const char* state)
    {
        const auto whole = wholeRegister(account);
        const qsizetype size = whole.size();
        const auto counted = orvcCountRegisterRows(*account, *book.moc());
        ASSERT_TRUE(counted) << state;
        ASSERT_EQ(*counted, size) << state;
        struct Page {
            const char* name;
            qsizetype first;
            qsizetype count;
        };
        const QList<Page> pages{
            {"the start, with the undated row", 0, 40},
            {"the middle", size / 2 - 20, 40},
            {"the end", size - 10, 10},
            {"the last row", size - 1, 1},
            {"the end of the tied rows", size - pageTestTailRows - 10, 10},
            {"across the end of the tied rows", size - pageTestTailRows - 5, 15},
            {"inside the tied rows", size - pageTestTailRows - pageTestTiedRows / 2, 20},
            {"running past the end", size - 3, 10},
            {"past the end", size + 5, 10},
            {"no rows", 10, 0},
            {"everything", 0, size},
        };
        for (const Page& page : pages) {
            const std::string name = std::string(state) + ", " + page.name;
            const auto rows = orvcFetchRegisterPage(*account, *book.moc(), page.first, page.count);
            ASSERT_TRUE(rows) << name;
            const auto expected = whole.mid(std::min(page.first, size), page.count);
            ASSERT_EQ(rows->lineItems.size(), expected.size()) << name;
            for (qsizetype row = 0; row < expected.size(); ++row) {
                EXPECT_EQ(rows->lineItems[row], expected[row]) << name << ", row " << row;
                EXPECT_TRUE(rows->transactions.contains(rows->lineItems[row]->objectForKey(QStringLiteral("pTransaction"))))
                    << name << ", row " << row << ": its transaction is held";
            }
            if (!expected.isEmpty()) {
                EXPECT_FALSE(rows->currencies.isEmpty()) << name << ": the account's currency is held";
            }
            const auto counted = orvcFetchRegisterPageOfLength(*account, *book.moc(), size, page.first, page.count);
            ASSERT_TRUE(counted) << name;
            EXPECT_EQ(counted->lineItems, expected) << name << ", the length given";
        }
    }
};

} // namespace

// A page is the same rows in the same order as the whole register read, at its start (the undated
// row first), middle and end, inside and across rows of one instant, saved (walked from the newest
// end where the page is near it, the account's rows sorted elsewhere) and with unsaved changes
// (the whole register read and cut).
TEST_F(RegisterPageFixture, PagesAreTheRowsOfTheWholeRegister)
{
    bookRows();
    book.perform([&] {
        ASSERT_EQ(wholeRegister(book.a.checking).size(), pageTestCheckingRows);
        expectPagesAsTheWholeRegister(book.a.checking, "saved checking");
        expectPagesAsTheWholeRegister(book.a.savings, "saved savings");
        expectPagesAsTheWholeRegister(book.a.euroAccount, "saved, an empty register");
    });
    book.perform([&] {
        orv::Error error;
        // A new row among the tied ones and one in the middle, and a tied row moved to the front.
        registertest::book(book, book.a.checking, day(pageTestDailyRows + 20), "500");
        registertest::book(book, book.a.checking, day(pageTestDailyRows / 2, 18), "501");
        const auto whole = wholeRegister(book.a.checking);
        ASSERT_TRUE(whole[whole.size() - pageTestTailRows - 1]->setIntraDaySortIndex(-1, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(book.moc()->hasChanges());
        ASSERT_EQ(wholeRegister(book.a.checking).size(), pageTestCheckingRows + 2);
        expectPagesAsTheWholeRegister(book.a.checking, "unsaved checking");
    });
}

// The walk from the newest end answers for an account holding most line items, with the keys of
// the whole register's last rows (every row from the bound's date on, so at least those asked
// for), in register order and newest first; it declines for a short register, when more rows are
// asked for than walking costs less for, and with unsaved changes.
TEST_F(RegisterPageFixture, TheWalkFromTheNewestEndAnswersWhereTheAccountHoldsMostRows)
{
    bookRows();
    const auto keysOf = [](const QList<std::shared_ptr<ORVCAccountingLineItem>>& rows) {
        QList<orv::ManagedObjectID> keys;
        for (const auto& row : rows)
            keys.append(row->objectID());
        return keys;
    };
    using Outcome = ORVCAccountingNewestRegisterKeys::Outcome;
    struct Case {
        const char* name;
        ORVCAccountingAccountBaseRef account;
        qsizetype needed;
        bool counted;
        bool newestFirst;
        Outcome outcome;
    };
    const QList<Case> cases{
        {"a page at the end", book.a.checking, 10, true, false, Outcome::Walked},
        {"a screen newest first, uncounted", book.a.checking, 20, false, true, Outcome::Walked},
        {"one row, uncounted", book.a.checking, 1, false, false, Outcome::Walked},
        {"the middle: sorting is cheaper", book.a.checking, pageTestCheckingRows / 2, true, false, Outcome::Declined},
        {"a short register", book.a.savings, 10, true, false, Outcome::Declined},
        {"a short register, uncounted", book.a.savings, 10, false, true, Outcome::Declined},
        {"no rows", book.a.euroAccount, 5, false, false, Outcome::Declined},
    };
    book.perform([&] {
        for (const Case& c : cases) {
            const auto whole = keysOf(wholeRegister(c.account, c.newestFirst));
            const std::optional<qsizetype> rows = c.counted ? std::optional(whole.size()) : std::nullopt;
            const auto walked = orvcWalkNewestRegisterKeys(*c.account, *book.moc(), c.needed, rows, c.newestFirst);
            EXPECT_EQ(walked.outcome, c.outcome) << c.name;
            if (walked.outcome != Outcome::Walked)
                continue;
            ASSERT_GE(walked.keys.size(), c.needed) << c.name;
            ASSERT_LE(walked.keys.size(), whole.size()) << c.name;
            const auto expected = c.newestFirst ? whole.mid(0, walked.keys.size()) : whole.mid(whole.size() - walked.keys.size());
            EXPECT_EQ(walked.keys, expected) << c.name;
        }
    });
    book.perform([&] {
        registertest::book(book, book.a.salary, day(2), "1");
        EXPECT_EQ(orvcWalkNewestRegisterKeys(*book.a.checking, *book.moc(), 10, pageTestCheckingRows, false).outcome, Outcome::Declined)
            << "unsaved changes";
    });
}

// The newest rows with a limit (a first screen) are the whole register's first rows newest first,
// ties of one instant included, walked (saved) or sorted (unsaved).
TEST_F(RegisterPageFixture, NewestRowsAreTheStartOfTheRegisterNewestFirst)
{
    bookRows();
    const auto check = [&](const char* state) {
        const auto whole = wholeRegister(book.a.checking, true);
        for (const int limit : {1, 5, pageTestTailRows, pageTestTailRows + 7, 40}) {
            ORVCAccountingRegisterQuery screen;
            screen.newestFirst = true;
            screen.fetchLimit = limit;
            const auto rows = orvcFetchRegisterRows(*book.a.checking, *book.moc(), screen);
            ASSERT_TRUE(rows) << state << ", limit " << limit;
            EXPECT_EQ(rows->lineItems, whole.mid(0, limit)) << state << ", limit " << limit;
            EXPECT_EQ(rows->transactions.size(), limit) << state << ", limit " << limit;
            EXPECT_FALSE(rows->currencies.isEmpty()) << state << ", limit " << limit;
        }
    };
    book.perform([&] { check("saved"); });
    book.perform([&] {
        registertest::book(book, book.a.checking, day(pageTestDailyRows + 20), "500");
        ASSERT_TRUE(book.moc()->hasChanges());
        check("unsaved");
    });
}

// A child context sees its parent's unsaved rows, which the store does not hold: there the walk
// declines and the pages are those of the whole register the child reads, the parent's new row
// among them.
TEST_F(RegisterPageFixture, AChildOfAContextWithUnsavedChangesReadsItsPagesWhole)
{
    bookRows();
    book.perform([&] { registertest::book(book, book.a.checking, day(pageTestDailyRows + 20 + pageTestTailRows + 1), "600"); });
    QList<orv::ManagedObjectID> parentOrder; // the register as the parent reads it, its change in it
    book.perform([&] {
        const auto rows = orvcFetchRegisterRows(*book.a.checking, *book.moc(), {});
        ASSERT_TRUE(rows);
        for (const auto& lineItem : rows->lineItems)
            parentOrder.append(lineItem->objectID());
    });
    orv::Error error;
    const auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
    ASSERT_TRUE(child) << error.debugDescription().toStdString();
    child->performBlockAndWait([&] {
        auto& context = *child->managedObjectContext();
        const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(context.objectWithID(book.a.checking->objectID()));
        ASSERT_TRUE(account);
        ASSERT_FALSE(context.hasChanges());
        EXPECT_EQ(orvcWalkNewestRegisterKeys(*account, context, 10, std::nullopt, false).outcome,
                  ORVCAccountingNewestRegisterKeys::Outcome::Declined);
        const auto whole = orvcFetchRegisterRows(*account, context, {});
        ASSERT_TRUE(whole);
        ASSERT_EQ(whole->lineItems.size(), pageTestCheckingRows + 1);
        EXPECT_EQ(whole->lineItems.last()->accountAmount(), dec("600")) << "the parent's unsaved row ends the register";
        QList<orv::ManagedObjectID> childOrder;
        for (const auto& lineItem : whole->lineItems)
            childOrder.append(lineItem->objectID());
        EXPECT_EQ(childOrder, parentOrder) << "the child's rows in the parent's register order";
        EXPECT_EQ(orvcCountRegisterRows(*account, context), whole->lineItems.size());
        const auto last = orvcFetchRegisterPage(*account, context, whole->lineItems.size() - 10, 10);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->lineItems, whole->lineItems.mid(whole->lineItems.size() - 10));
        ORVCAccountingRegisterQuery screen;
        screen.newestFirst = true;
        screen.fetchLimit = 10;
        const auto newest = orvcFetchRegisterRows(*account, context, screen);
        ASSERT_TRUE(newest);
        ASSERT_FALSE(newest->lineItems.isEmpty());
        EXPECT_EQ(newest->lineItems.first(), whole->lineItems.last());
    });
}

// The register's keys are those of the whole register in its order, read from the store alone
// (none with unsaved changes), and the rows of any run of them are that run of the register.
TEST_F(RegisterPageFixture, TheRegistersKeysAndTheRowsOfARunOfThem)
{
    bookRows();
    book.perform([&] {
        for (const auto& account : {book.a.checking, book.a.savings, book.a.euroAccount}) {
            const auto whole = wholeRegister(account);
            const auto keys = orvcFetchStoredRegisterKeys(*account, *book.moc());
            ASSERT_TRUE(keys);
            ASSERT_EQ(keys->size(), whole.size());
            for (qsizetype place = 0; place < whole.size(); ++place)
                ASSERT_EQ(keys->at(place), whole[place]->objectID()) << "place " << place;
            for (const auto& [first, count] :
                 QList<std::pair<qsizetype, qsizetype>>{{0, 40}, {whole.size() / 2, 700}, {whole.size() - 5, 5}}) {
                const auto rows = orvcFetchRegisterRowsOfKeys(*account, *book.moc(), keys->mid(first, count));
                ASSERT_TRUE(rows);
                EXPECT_EQ(rows->lineItems, whole.mid(first, count)) << "from " << first;
                EXPECT_EQ(rows->transactions.size(), rows->lineItems.size()) << "from " << first;
            }
        }
    });
    book.perform([&] {
        registertest::book(book, book.a.checking, day(3), "9");
        orv::Error error;
        EXPECT_FALSE(orvcFetchStoredRegisterKeys(*book.a.checking, *book.moc(), &error)) << "unsaved changes";
        EXPECT_FALSE(error) << "not a failure";
    });
}
