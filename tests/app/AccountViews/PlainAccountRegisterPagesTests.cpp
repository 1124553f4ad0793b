#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
#include "AccountViews/Presenters/ORVRegisterPageCache.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using registertest::day;

namespace {

// Rows enough that pages far from the newest end are read through the register's keys.
constexpr int pagesTestRows = int(ORVRegisterPageCache::pageRows * 9 + 7);

// Books the rows with one recomputation of the account's running balances at the end.
void bookInOneEdit(registertest::Book& book, const std::function<void()>& rows)
{
    const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
    checking->beginEditingLineItems();
    rows();
    checking->endEditingLineItems();
}

struct PagesTestBook {
    registertest::Book book;
    PagesTestBook()
    {
        bookInOneEdit(book, [&] {
            for (int n = 0; n < pagesTestRows; ++n)
                book.book(book.checking, book.groceries, "-1", day(1 + n / 8, 1 + n % 8), QStringLiteral("Shop %1").arg(n));
        });
        book.book(book.savings, book.salary, "100", day(2), QStringLiteral("Elsewhere"));
        EXPECT_TRUE(book.save());
    }
    // The whole register of checking, oldest first, as the register fetch reads it.
    ORVLineItemTableLineItems wholeRegister()
    {
        const auto rows = orvcFetchRegisterRows(*book.checking, *book.moc(), {});
        EXPECT_TRUE(rows);
        return rows ? rows->lineItems : ORVLineItemTableLineItems();
    }
};

struct PagedRegister {
    std::shared_ptr<ORVPlainAccountRegisterSource> source;
    std::shared_ptr<ORVLineItemTablePrimitive> table = std::make_shared<ORVLineItemTablePrimitive>();
    explicit PagedRegister(registertest::Book& book)
        : source(std::make_shared<ORVPlainAccountRegisterSource>(book.context, book.checking->uniqueID()))
    {
        EXPECT_TRUE(source->load());
        source->setTable(table);
        table->setDataSource(source);
    }
    ~PagedRegister() { table->setDataSource(nullptr); }
    ORVCAccountingLineItemRef row(qsizetype row) { return table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)}); }
};

} // namespace

// Pages run from the newest end: a place's page is read once and held, a place outside the register
// reads nothing, a page that cannot be read is read again when next asked for, and the least
// recently used page goes when one more than the cache holds is read.
TEST(RegisterPageCache, ReadsPagesFromTheNewestEndAndLetsTheLeastRecentlyUsedGo)
{
    registertest::Book book;
    QList<ORVCAccountingLineItemRef> rows;
    const qsizetype length = ORVRegisterPageCache::pageRows * (ORVRegisterPageCache::heldPages + 1) + 10;
    bookInOneEdit(book, [&] {
        for (qsizetype n = 0; n < length; ++n)
            rows.append(book.book(book.checking, book.groceries, "-1", day(1), QStringLiteral("Row")));
    });
    QList<std::pair<qsizetype, qsizetype>> asked;
    bool failing = false;
    const ORVRegisterPageCache::PageReader read = [&](qsizetype first, qsizetype count) -> std::optional<ORVCAccountingRegisterRows> {
        asked.append({first, count});
        if (failing)
            return std::nullopt;
        ORVCAccountingRegisterRows page;
        page.lineItems = rows.mid(first, count);
        return page;
    };
    ORVRegisterPageCache cache;
    cache.reset(length);
    const qsizetype pageRows = ORVRegisterPageCache::pageRows;

    struct Case {
        const char* name;
        qsizetype place;
        std::optional<std::pair<qsizetype, qsizetype>> read; // the page read, none when held or outside
    };
    const QList<Case> cases{
        {"the newest row", length - 1, std::pair{length - pageRows, pageRows}},
        {"the newest page's first row, held", length - pageRows, std::nullopt},
        {"the next page up", length - pageRows - 1, std::pair{length - 2 * pageRows, pageRows}},
        {"the oldest rows: a short page", 0, std::pair{qsizetype(0), length % pageRows}},
        {"before the register", -1, std::nullopt},
        {"past the register", length, std::nullopt},
    };
    for (const Case& c : cases) {
        asked.clear();
        const auto lineItem = cache.lineItemAt(c.place, read);
        const bool inside = c.place >= 0 && c.place < length;
        EXPECT_EQ(lineItem, inside ? rows.at(c.place) : nullptr) << c.name;
        const QList<std::pair<qsizetype, qsizetype>> expected = c.read ? QList{*c.read} : QList<std::pair<qsizetype, qsizetype>>{};
        EXPECT_EQ(asked, expected) << c.name;
        if (inside) {
            EXPECT_EQ(cache.heldPlaceOf(lineItem), c.place) << c.name;
        }
    }

    failing = true;
    asked.clear();
    EXPECT_EQ(cache.lineItemAt(length - 3 * pageRows, read), nullptr) << "the read failed";
    EXPECT_EQ(cache.lineItemAt(length - 3 * pageRows, read), nullptr);
    EXPECT_EQ(asked.size(), 2) << "a page that failed is not held";
    failing = false;

    // Every page once, the newest last used first: it is the one let go.
    cache.reset(length);
    for (qsizetype place = length - 1; place >= 0; place -= pageRows)
        ASSERT_EQ(cache.lineItemAt(place, read), rows.at(place));
    EXPECT_EQ(cache.heldPageCount(), ORVRegisterPageCache::heldPages);
    EXPECT_FALSE(cache.holds(rows.last())) << "the least recently used page went";
    EXPECT_FALSE(cache.holds(rows.at(length - pageRows - 1))) << "and the one after it";
    EXPECT_TRUE(cache.holds(rows.first()));
    cache.reset(length);
    EXPECT_FALSE(cache.holds(rows.first())) << "a reset lets every page go";
}

// The register opens on the account's length alone and reads only the pages of the rows it is
// asked for: newest first (a new register's sort) and oldest first, each row the one the whole
// register has at that place; a row's place comes from the held pages or the register's keys,
// never from reading every row.
TEST(PlainAccountRegisterPages, RowsComeFromPagesInRegisterOrderEitherWay)
{
    PagesTestBook fixture;
    const ORVLineItemTableLineItems whole = fixture.wholeRegister();
    ASSERT_EQ(whole.size(), pagesTestRows);
    PagedRegister shown(fixture.book);
    EXPECT_EQ(shown.table->numberOfLineItemsInSection(0), pagesTestRows);
    EXPECT_TRUE(shown.source->readsByPages());
    EXPECT_EQ(shown.source->pageReadCount(), 0) << "nothing read before a row is asked for";

    const QList<qsizetype> rows{0, 1, 20, ORVRegisterPageCache::pageRows, pagesTestRows / 2, pagesTestRows - 2, pagesTestRows - 1};
    for (const qsizetype row : rows)
        EXPECT_EQ(shown.row(row), whole.at(pagesTestRows - 1 - row)) << "newest first, row " << row;
    EXPECT_EQ(shown.row(pagesTestRows), nullptr) << "past the end";
    EXPECT_LE(shown.source->pageReadCount(), rows.size());

    // A row on no held page: its place from the register's keys.
    const auto far = whole.at(pagesTestRows / 3);
    const auto path = shown.table->indexPathForRowOfLineItem(far);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->row, quint64(pagesTestRows - 1 - pagesTestRows / 3));
    EXPECT_FALSE(shown.table->indexPathForRowOfLineItem(fixture.book.book(fixture.book.savings, fixture.book.rent, "-2", day(3), "Not here")))
        << "a row of another account has no place";

    shown.table->setSortedColumns({ORVLineItemTableColumnDate}, true);
    for (const qsizetype row : rows)
        EXPECT_EQ(shown.row(row), whole.at(row)) << "oldest first, row " << row;
    EXPECT_EQ(shown.table->indexPathForRowOfLineItem(far), ORVCLayoutOptionalIndexPath(ORVCLayoutRowIndexPath{0, quint64(pagesTestRows / 3)}));
    EXPECT_TRUE(shown.source->readsByPages());
    EXPECT_EQ(shown.source->fetchCount(), 1) << "the whole register was never read";
}

// Another sort, or anything asking for the whole section, reads every row once; the rows are the
// same objects the pages showed, and the register then sorts them itself.
TEST(PlainAccountRegisterPages, AnotherSortReadsTheWholeRegisterOnce)
{
    PagesTestBook fixture;
    PagedRegister shown(fixture.book);
    const auto newest = shown.row(0);
    ASSERT_TRUE(newest);
    shown.table->setSortedColumns({ORVLineItemTableColumnTitle}, true);
    EXPECT_TRUE(shown.source->readsByPages()) << "nothing read before a row is asked for";
    EXPECT_EQ(shown.row(0), fixture.wholeRegister().first()) << "\"Shop 0\" first";
    EXPECT_FALSE(shown.source->readsByPages());
    EXPECT_EQ(shown.source->fetchCount(), 2);
    EXPECT_EQ(shown.table->numberOfLineItemsInSection(0), pagesTestRows);
    EXPECT_EQ(shown.source->lineItems().size(), pagesTestRows);
    EXPECT_TRUE(shown.source->lineItems().contains(newest)) << "the same objects";
    shown.table->setSortedColumns({ORVLineItemTableColumnDate}, false);
    EXPECT_EQ(shown.row(0), newest);
    EXPECT_EQ(shown.source->fetchCount(), 2) << "read once";
}

// Saved edits and changes of the main context that touch the account drop the pages, so the next
// rows asked for are read again and show the change; changes elsewhere leave the pages alone.
TEST(PlainAccountRegisterPages, ChangesThatTouchTheAccountDropThePages)
{
    PagesTestBook fixture;
    auto& book = fixture.book;
    PagedRegister shown(book);
    const auto oldest = shown.row(pagesTestRows - 1);
    const auto newest = shown.row(0);
    ASSERT_TRUE(oldest && newest);
    const int reads = shown.source->pageReadCount();

    book.moc()->performAndWait([&] { (void)book.book(book.savings, book.salary, "5", day(3), QStringLiteral("Not here")); });
    ASSERT_TRUE(book.save());
    EXPECT_EQ(shown.row(0), newest);
    EXPECT_EQ(shown.source->pageReadCount(), reads) << "a change elsewhere keeps the pages";

    // The oldest row's transaction moved to the newest date, saved through an edit of the register.
    const auto edit = shown.table->beginEditingLineItems({oldest});
    ASSERT_TRUE(edit);
    edit->managedObjectContext()->performAndWait([&] {
        const auto editable = lineItemForId(*edit, oldest->uniqueID());
        ASSERT_TRUE(editable);
        orv::Error error;
        ASSERT_TRUE(editable->transaction()->setDate(day(200), &error)) << error.debugDescription().toStdString();
    });
    std::optional<bool> saved;
    shown.table->endEditingLineItems({oldest}, edit, true, [&](bool success) { saved = success; });
    ASSERT_EQ(saved, true);
    EXPECT_EQ(shown.row(0), oldest) << "the moved row stands first";
    EXPECT_EQ(shown.row(1), newest);
    EXPECT_GT(shown.source->pageReadCount(), reads) << "read again";

    // A row moved to another account leaves, a new one arrives, and the count follows.
    book.moc()->performAndWait([&] { newest->setAccount(book.savings); });
    ASSERT_TRUE(book.save());
    EXPECT_EQ(shown.table->numberOfLineItemsInSection(0), pagesTestRows - 1);
    EXPECT_FALSE(shown.table->indexPathForRowOfLineItem(newest));
    ORVCAccountingLineItemRef added;
    book.moc()->performAndWait([&] { added = book.book(book.checking, book.dining, "-3", day(300), QStringLiteral("Added")); });
    EXPECT_EQ(shown.table->numberOfLineItemsInSection(0), pagesTestRows) << "unsaved, and counted";
    EXPECT_EQ(shown.row(0), added);
    EXPECT_EQ(shown.row(1), oldest);

    // A row on no held page moved away: known by the account it was saved with.
    const auto far = fixture.wholeRegister().at(100);
    book.moc()->performAndWait([&] { far->setAccount(book.savings); });
    EXPECT_EQ(shown.table->numberOfLineItemsInSection(0), pagesTestRows - 1);
    EXPECT_FALSE(shown.table->indexPathForRowOfLineItem(far));
    EXPECT_TRUE(shown.source->readsByPages());
}
