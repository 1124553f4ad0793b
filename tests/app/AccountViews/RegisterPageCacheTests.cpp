// The register page cache over a long account: pages read from the newest end, held and let go.
#include "AccountViews/Presenters/ORVRegisterPageCache.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitiveDataSource.h"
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
