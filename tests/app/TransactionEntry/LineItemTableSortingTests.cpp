/*
 * Checks how a register's click-driven sort order is built, stored, turned into sort descriptors
 * and applied to rows. Clicks go through toggled(), which returns a new value holding a column
 * list and one direction; sortDescriptors() turns that pair into key paths, and
 * ORVLineItemTableSortKeys orders the rows by them. The first tests look at the value alone, while
 * later ones book transactions in a registertest::Book and compare the resulting row order. The
 * register-order sort and the prepared key reader are each held to the result of the general route
 * beside them. Each test builds its own values, so none needs another to have run.
 */
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemExport.h"
#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include <gtest/gtest.h>

namespace {

// One click sequence and the state it must end in: columns is the whole list with the leading
// column first, and ascending is the single direction shared by that list.
struct SortingClickCase {
    const char* name;
    QList<qint64> clicks;
    QList<qint64> columns;
    bool ascending;
};

// Rows that share a title look alike in this list, so the tests where the order of equal rows
// matters also compare indexes or the line items themselves.
QStringList SortingTestsTitles(const QList<ORVCAccountingLineItemRef>& lineItems)
{
    QStringList titles;
    for (const auto& lineItem : lineItems)
        titles.append(lineItem->transaction()->title());
    return titles;
}

} // namespace

// A click on the leading column flips the direction. A click on another column moves it to the
// front and keeps the direction, with date (1) staying last as the tie-breaker. A click on date
// drops the other columns. So 8, 2, 8 goes {8, 1}, {2, 8, 1}, {8, 2, 1}, still descending.
TEST(LineItemTableSorting, ClickSequencesBuildTheColumnListByTheToggleRule)
{
    const QList<SortingClickCase> cases = {
        {"a new register", {}, {1}, false},
        {"date once: oldest first", {1}, {1}, true},
        {"date twice: newest first again", {1, 1}, {1}, false},
        {"category then title", {8, 2}, {2, 8, 1}, false},
        {"category again while title leads", {8, 2, 8}, {8, 2, 1}, false},
        {"then title again", {8, 2, 8, 2}, {2, 8, 1}, false},
        {"title twice flips only the direction", {8, 2, 2}, {2, 8, 1}, true},
        {"date while others are listed", {8, 2, 1}, {1}, false},
        {"withdrawal from an ascending date", {1, 7}, {7, 1}, true},
    };
    for (const auto& test : cases) {
        // Every case starts from one click on date, which gives {1} descending, so the listed
        // clicks come on top of that state.
        ORVLineItemTableSorting sorting = ORVLineItemTableSorting().toggled(1);
        for (const qint64 click : test.clicks)
            sorting = sorting.toggled(click);
        EXPECT_EQ(sorting.sortedColumns(), test.columns) << test.name;
        EXPECT_EQ(sorting.sortedAscending(), test.ascending) << test.name;
        EXPECT_EQ(sorting.sortedColumn(), test.columns.first()) << test.name;
    }
}

// A column code can add one descriptor, several or none. Date adds three keys (date, day index,
// creation time) that share a direction, so rows of one day still get a defined order.
TEST(LineItemTableSorting, DescriptorsFollowTheColumnsAndAnEmptyListSortsByDate)
{
    // Writes each descriptor as its key and a sign, so that "accountAmount-" means descending and
    // one list comparison checks keys, order and direction together.
    const auto keys = [](const QList<orv::SortDescriptor>& descriptors) {
        QStringList list;
        for (const auto& descriptor : descriptors)
            list.append(descriptor.key() + (descriptor.ascending() ? QStringLiteral("+") : QStringLiteral("-")));
        return list;
    };
    EXPECT_EQ(
        keys(ORVLineItemTableSorting({2, 8, 1}, true).sortDescriptors()),
        QStringList({"pTransaction.pTitle+", "orderedSiblingLineItems+", "pTransaction.pDate+", "pIntraDaySortIndex+", "pCreationTime+"}));
    EXPECT_EQ(keys(ORVLineItemTableSorting({}, false).sortDescriptors()),
              QStringList({"pTransaction.pDate-", "pIntraDaySortIndex-", "pCreationTime-"}));
    // Columns 6 and 7 sort by the same signed amount. Withdrawals are negative there, so the
    // largest withdrawal is the smallest number and a descending column 7 needs an ascending key.
    // No date keys are appended either: they stand in only when the columns yield no descriptor at
    // all.
    EXPECT_EQ(keys(ORVLineItemTableSorting({7}, false).sortDescriptors()), QStringList({"accountAmount+"}))
        << "withdrawals run against the direction";
    EXPECT_EQ(keys(ORVLineItemTableSorting({6}, false).sortDescriptors()), QStringList({"accountAmount-"}));
    // Unlike column 7, the foreign withdrawal column has a key of its own and follows the
    // direction unchanged.
    EXPECT_EQ(keys(ORVLineItemTableSorting({12, 13}, true).sortDescriptors()),
              QStringList({"foreignWidthdrawAmount+", "foreignDepositAmount+"}));
    // The codes 0 and 19 lie just outside the range 1 to 18. A stored list holding only such codes
    // must behave like an empty one.
    EXPECT_EQ(keys(ORVLineItemTableSorting({0, 19, 99}, true).sortDescriptors()),
              QStringList({"pTransaction.pDate+", "pIntraDaySortIndex+", "pCreationTime+"}))
        << "unknown codes add nothing, so the date order stands in";
}

TEST(LineItemTableSorting, TheStateDictionaryRoundTripsAndADictionaryWithoutColumnsIsIgnored)
{
    const ORVLineItemTableSorting sorting({5}, true);
    const QVariantMap state = sorting.sortingState();
    EXPECT_EQ(state.value(QStringLiteral("SortingStateColumns")).toList(), QVariantList({5}));
    EXPECT_EQ(state.value(QStringLiteral("SortingStateAscending")).toBool(), true);
    EXPECT_EQ(ORVLineItemTableSorting::fromSortingState(state), sorting);
    // The column list is what makes a dictionary usable: a direction alone gives no sorting, while
    // columns without a direction are accepted and read as descending.
    EXPECT_FALSE(ORVLineItemTableSorting::fromSortingState({{QStringLiteral("SortingStateAscending"), true}}));
    EXPECT_FALSE(ORVLineItemTableSorting::fromSortingState({}));
    const auto noDirection = ORVLineItemTableSorting::fromSortingState({{QStringLiteral("SortingStateColumns"), QVariantList{2}}});
    ASSERT_TRUE(noDirection);
    EXPECT_FALSE(noDirection->sortedAscending());
    // An empty list is written out as it is; the date fallback belongs to sortDescriptors() and
    // does not leak into the stored state.
    EXPECT_EQ(ORVLineItemTableSorting({}, false).sortingState().value(QStringLiteral("SortingStateColumns")).toList(), QVariantList());
}

// The mapping from column to command must be reversible for each code from 1 to 18. Two columns
// sharing a command would fail here, because the way back can return only one of them.
TEST(LineItemTableSorting, EveryColumnHasItsToggleCommandAndSortedByKey)
{
    for (qint64 column = 1; column <= 18; ++column) {
        const QString action = ORVLineItemTableSorting::toggleActionForColumn(column);
        EXPECT_FALSE(action.isEmpty()) << column;
        EXPECT_EQ(ORVLineItemTableSorting::columnForToggleAction(action), column);
        EXPECT_TRUE(ORVLineItemTableSorting::sortedByKeyForColumn(column).startsWith(QStringLiteral("sortedBy")));
    }
    EXPECT_EQ(ORVLineItemTableSorting::columnForToggleAction(ORVTransactionEntryActions::toggleSortByForeignWidthdrawAmount), 12);
    // A command that toggles no column answers 0, which is also a code that adds no descriptor.
    EXPECT_EQ(ORVLineItemTableSorting::columnForToggleAction(ORVTransactionEntryActions::toggleSplit), 0);
}

// The signed amounts are -20, 500, -900 and 40, booked out of order so that neither expected
// result equals the input.
TEST(LineItemTableSorting, PreparedKeysSortWithdrawalsAndDepositsLargestFirstWhenDescending)
{
    registertest::Book book;
    QList<ORVCAccountingLineItemRef> rows = {
        book.book(book.checking, book.groceries, "-20", registertest::day(1), QStringLiteral("Small spend")),
        book.book(book.checking, book.salary, "500", registertest::day(2), QStringLiteral("Pay")),
        book.book(book.checking, book.rent, "-900", registertest::day(3), QStringLiteral("Rent")),
        book.book(book.checking, book.salary, "40", registertest::day(4), QStringLiteral("Refund")),
    };
    QList<ORVCAccountingLineItemRef> sorted = rows;
    // Column 7 descending becomes accountAmount ascending: -900, -20, 40, 500. The deposits follow
    // the withdrawals, smallest first.
    ORVLineItemTableSortKeys::sortLineItems(sorted, ORVLineItemTableSorting({7}, false).sortDescriptors());
    EXPECT_EQ(SortingTestsTitles(sorted), QStringList({"Rent", "Small spend", "Refund", "Pay"}));
    sorted = rows;
    // Column 6 keeps the direction, giving 500, 40, -20, -900, the exact reverse.
    ORVLineItemTableSortKeys::sortLineItems(sorted, ORVLineItemTableSorting({6}, false).sortDescriptors());
    EXPECT_EQ(SortingTestsTitles(sorted), QStringList({"Pay", "Refund", "Small spend", "Rent"}));
}

TEST(LineItemTableSorting, EqualTitlesFallBackToCategoryThenDate)
{
    registertest::Book book;
    const QList<ORVCAccountingLineItemRef> rows = {
        book.book(book.checking, book.rent, "-10", registertest::day(5), QStringLiteral("Market")),
        book.book(book.checking, book.groceries, "-11", registertest::day(9), QStringLiteral("market")),
        book.book(book.checking, book.groceries, "-12", registertest::day(2), QStringLiteral("Market")),
        book.book(book.checking, book.dining, "-13", registertest::day(1), QStringLiteral("Bakery")),
    };
    QList<ORVCAccountingLineItemRef> sorted = rows;
    // From date: click category, then title -> [2, 8, 1], newest first.
    const ORVLineItemTableSorting sorting = ORVLineItemTableSorting().toggled(1).toggled(8).toggled(2);
    ASSERT_EQ(sorting.sortedColumns(), QList<qint64>({2, 8, 1}));
    ORVLineItemTableSortKeys::sortLineItems(sorted, sorting.sortDescriptors());
    // Descending title: "market" ties case-insensitively; Rent before Groceries descending; day 9 before day 2.
    QList<ORVCAccountingLineItemRef> expected = {rows[0], rows[1], rows[2], rows[3]};
    EXPECT_EQ(sorted, expected);
    // No two rows tie on title, category and date together, so ascending is the exact mirror of
    // descending. The input here is the descending result, not the booking order.
    ORVLineItemTableSortKeys::sortLineItems(sorted, ORVLineItemTableSorting({2, 8, 1}, true).sortDescriptors());
    expected = {rows[3], rows[2], rows[1], rows[0]};
    EXPECT_EQ(sorted, expected);
}

// Rows that already stand in the order, or against it, come out as a stable sort leaves them:
// equal rows keep their order either way. Mixed rows are sorted.
TEST(LineItemTableSorting, RowsInOrderOrAgainstItKeepTheStableSortsOrderOfEqualRows)
{
    registertest::Book book;
    // Two pairs of titles that compare equal (case folded), and one more.
    const QList<ORVCAccountingLineItemRef> rows = {
        book.book(book.checking, book.groceries, "-1", registertest::day(1), QStringLiteral("Alpha")),
        book.book(book.checking, book.groceries, "-2", registertest::day(2), QStringLiteral("alpha")),
        book.book(book.checking, book.groceries, "-3", registertest::day(3), QStringLiteral("Beta")),
        book.book(book.checking, book.groceries, "-4", registertest::day(4), QStringLiteral("Beta")),
        book.book(book.checking, book.groceries, "-5", registertest::day(5), QStringLiteral("Gamma")),
    };
    struct PresortedCase {
        const char* name;
        // Positions in rows, in the order they are handed to the sort; expected uses the same
        // numbering.
        QList<int> input;
        bool ascending;
        QList<int> expected;
    };
    // Turning presorted rows round is not enough when some are equal. For {4, 3, 2, 1, 0}
    // ascending, a plain reversal gives {0, 1, 2, 3, 4}, but a stable sort keeps 1 before 0 and 3
    // before 2, giving {1, 0, 3, 2, 4}.
    const QList<PresortedCase> cases = {
        {"in order", {0, 1, 2, 3, 4}, true, {0, 1, 2, 3, 4}},
        {"in order, sorted against it", {0, 1, 2, 3, 4}, false, {4, 2, 3, 0, 1}},
        {"against the order", {4, 2, 3, 0, 1}, true, {0, 1, 2, 3, 4}},
        {"equal rows turned round, sorted against the order", {4, 3, 2, 1, 0}, false, {4, 3, 2, 1, 0}},
        {"equal rows turned round, sorted in order", {4, 3, 2, 1, 0}, true, {1, 0, 3, 2, 4}},
        {"mixed", {2, 0, 4, 1, 3}, true, {0, 1, 2, 3, 4}},
        {"mixed, sorted against the order", {2, 0, 4, 1, 3}, false, {4, 2, 3, 0, 1}},
        {"all equal", {3, 2}, false, {3, 2}},
    };
    for (const PresortedCase& test : cases) {
        QList<ORVCAccountingLineItemRef> sorted;
        for (const int index : test.input)
            sorted.append(rows.value(index));
        // The title is the only key, so equal titles are real ties; a date key behind it would
        // settle them and hide whether the sort is stable.
        ORVLineItemTableSortKeys::sortLineItems(
            sorted, {orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pTransaction.pTitle"), test.ascending)});
        QList<int> order;
        // Maps each row back to its position in rows, which tells apart the two rows titled
        // "Beta".
        for (const auto& lineItem : sorted)
            order.append(int(rows.indexOf(lineItem)));
        EXPECT_EQ(order, test.expected) << test.name;
    }
    // The register's own order, newest first: the rows turned round.
    QList<ORVCAccountingLineItemRef> sorted = rows;
    // With the date keys there are no ties, as each row has its own day, so day 2 ("alpha") now
    // comes before day 1 ("Alpha").
    ORVLineItemTableSortKeys::sortLineItems(sorted, ORVLineItemTableSorting({1}, false).sortDescriptors());
    EXPECT_EQ(SortingTestsTitles(sorted), QStringList({"Gamma", "Beta", "Beta", "alpha", "Alpha"}));
}

// Rows standing in register order, as a register fetch gives them, sorted by date either way
// without the sort: the same order as the sort gives, rows of one instant (the same day, day index
// and creation time) kept in their order newest first too.
TEST(LineItemTableSorting, RowsInRegisterOrderComeOutAsTheDateSortOrdersThem)
{
    registertest::Book book;
    const orv::Date created = registertest::day(20);
    // Gives each row the same creation time, so only the day and the day index can separate rows.
    // The checks inside are EXPECT because a gtest ASSERT returns void and cannot be used in a
    // lambda that returns a value.
    const auto stamped = [&](const ORVCAccountingLineItemRef& lineItem, qint64 index) {
        EXPECT_TRUE(lineItem->setIntraDaySortIndex(index));
        EXPECT_TRUE(lineItem->setPrimitiveValueForKey(QVariant::fromValue(created), QStringLiteral("pCreationTime")));
        return lineItem;
    };
    // In register order: day 1; two rows of one instant on day 2; day 3 by its day index.
    const QList<ORVCAccountingLineItemRef> rows = {
        stamped(book.book(book.checking, book.groceries, "-1", registertest::day(1), QStringLiteral("First")), 0),
        stamped(book.book(book.checking, book.groceries, "-2", registertest::day(2), QStringLiteral("Same instant 1")), 0),
        stamped(book.book(book.checking, book.groceries, "-3", registertest::day(2), QStringLiteral("Same instant 2")), 0),
        stamped(book.book(book.checking, book.groceries, "-4", registertest::day(3), QStringLiteral("Index 0")), 0),
        stamped(book.book(book.checking, book.groceries, "-5", registertest::day(3), QStringLiteral("Index 1")), 1),
    };
    // Newest first is not a plain reversal: the two rows of day 2 tie on all three date keys, so
    // "Same instant 1" stays ahead in both directions.
    const struct {
        bool ascending;
        QStringList expected;
    } cases[] = {
        {true, {"First", "Same instant 1", "Same instant 2", "Index 0", "Index 1"}},
        {false, {"Index 1", "Index 0", "Same instant 1", "Same instant 2", "First"}},
    };
    for (const auto& test : cases) {
        const QList<orv::SortDescriptor> descriptors = ORVLineItemTableSorting({1}, test.ascending).sortDescriptors();
        QList<ORVCAccountingLineItemRef> kept = rows;
        // This call relies on its input already standing in register order, oldest first, which is
        // how rows was built.
        ORVLineItemTableSortKeys::sortLineItemsInRegisterOrder(kept, descriptors);
        QList<ORVCAccountingLineItemRef> sorted = rows;
        ORVLineItemTableSortKeys::sortLineItems(sorted, descriptors);
        EXPECT_EQ(SortingTestsTitles(kept), test.expected) << (test.ascending ? "oldest first" : "newest first");
        // Comparing the line items as well as the titles ties the shortcut to the result of the
        // full sort, whatever the expected titles say.
        EXPECT_EQ(kept, sorted) << (test.ascending ? "oldest first" : "newest first");
    }
}

TEST(LineItemTableSorting, TheKeyReaderReadsWhatTheKeyPathReadsForEveryColumn)
{
    registertest::Book book(true);
    // The rows differ in kind so that the key paths meet varied values: a plain spend, a transfer
    // from the euro account, a share booking and a row booked with an empty account reference.
    const QList<ORVCAccountingLineItemRef> rows = {
        book.book(book.checking, book.groceries, "-20", registertest::day(1), QStringLiteral("Market")),
        book.book(book.euroAccount, {book.checking}, {"35"}, registertest::day(2), QStringLiteral("From euros"), book.transfer, book.usd),
        book.bookShares(book.checking, registertest::day(3), QStringLiteral("Shares")),
        book.book(book.checking, ORVCAccountingAccountBaseRef(), "-3", registertest::day(4), QStringLiteral("Uncategorised")),
    };
    QList<qint64> columns;
    for (qint64 column = 1; column <= 18; ++column)
        columns.append(column);
    QStringList keys;
    // Columns can share a key, as 6 and 7 share accountAmount, so each key is kept once.
    for (const qint64 column : columns)
        for (const orv::SortDescriptor& descriptor : ORVLineItemTableSorting({column}, true).sortDescriptors())
            if (!keys.contains(descriptor.key()))
                keys.append(descriptor.key());
    // These paths are added whatever the columns yield. For noSuchKey no particular value is
    // demanded, only that both ways of reading agree.
    keys << QStringLiteral("pTransaction.lineItems.@count") << QStringLiteral("pAccount.pName") << QStringLiteral("noSuchKey.pName");
    // Stops the test if the key list came out short, since the loop below would then pass while
    // checking little.
    ASSERT_GE(keys.size(), 18);
    for (const QString& key : keys) {
        // The reader is built once per key and used for all rows, whereas sortValueForKey takes
        // the key anew for each row.
        const ORVLineItemExport::SortKeyReader reader(key);
        const orv::SortDescriptor descriptor(key, true);
        for (const auto& lineItem : rows) {
            const QVariant expected = ORVLineItemExport::sortValueForKey(*lineItem, key);
            const QVariant read = reader.valueFor(*lineItem);
            EXPECT_EQ(read.isValid(), expected.isValid()) << key.toStdString();
            // Validity and type are checked apart from the comparison, because a result of 0 says
            // only that two values sort alike.
            EXPECT_EQ(read.typeId(), expected.typeId()) << key.toStdString();
            EXPECT_EQ(descriptor.compare(read, expected), 0)
                << key.toStdString() << " of " << lineItem->transaction()->title().toStdString();
        }
    }
}
