// The merge of the search's deliveries into the page's sections, fed by hand: a new account's
// section at its place by name ignoring case, the window of an interval in the middle of a
// section, removed, inserted and kept rows, a section whose hits all went, line items deleted
// elsewhere (dropped at the account's next delivery, skipped when delivered), and the status line.
#include "Search/Presenters/ORVSearchResults.h"
#include "app/Search/SearchTestBook.h"

#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using reporttest::day;
using searchtest::SearchBook;

namespace {

// Feeds hand-built deliveries to one ORVSearchResults over the search book. The order of the
// members matters: results takes the book's context, so it has to be declared after fixture, and
// being destroyed in reverse order it also goes before the book.
struct SearchMergeFixture {
    SearchBook fixture;
    reporttest::Book& book = fixture.book;
    ORVSearchResults results{book.context};
    // The first quarter, its neighbour and a month inside it.
    const orv::Date january = reporttest::monthStart(1);
    const orv::Date february = reporttest::monthStart(2);
    const orv::Date march = reporttest::monthStart(3);
    const orv::Date april = reporttest::monthStart(4);
    const orv::Date june = reporttest::monthStart(6);

    // This helper and the two after it name the account a delivery is for. An empty list is a
    // delivery too: it says that the account was searched and has no hits in the interval.
    ORVSearchOperationAccountResult checking(const QList<ORVCAccountingLineItemRef>& lineItems) const
    {
        return result(QStringLiteral("Checking"), book.checkingID, lineItems);
    }
    ORVSearchOperationAccountResult savings(const QList<ORVCAccountingLineItemRef>& lineItems) const
    {
        return result(QStringLiteral("savings"), book.savingsID, lineItems);
    }
    ORVSearchOperationAccountResult euros(const QList<ORVCAccountingLineItemRef>& lineItems) const
    {
        return result(QStringLiteral("Euro Account"), book.eurosID, lineItems);
    }
    static ORVSearchOperationAccountResult result(const QString& name, const QString& id, const QList<ORVCAccountingLineItemRef>& lineItems)
    {
        ORVSearchOperationAccountResult made{name, id, {}};
        // A delivery carries object ids only, so the merge has to find the line items in the
        // book's context itself. That is what lets a test deliver the id of a line item that has
        // since been deleted.
        for (const auto& lineItem : lineItems)
            made.resultIDs.append(lineItem->objectID());
        return made;
    }
    // "Account: title, title | Account: …" in the order shown.
    QString shown()
    {
        QStringList sections;
        // Titles are reached through managed objects of the book's context, so they are read
        // inside its perform block.
        book.perform([&] {
            for (const auto& section : results.sections()) {
                QStringList titles;
                for (const auto& lineItem : section.lineItems)
                    titles << lineItem->transaction()->title();
                sections << section.accountName + QStringLiteral(": ") + titles.join(QStringLiteral(", "));
            }
        });
        return sections.join(QStringLiteral(" | "));
    }
};

} // namespace

TEST(SearchResultsTests, NewAccountsTakeTheirPlaceByNameIgnoringCase)
{
    SearchMergeFixture merge;
    // Savings is delivered before Checking, so the order expected below can only come from the
    // merge. The interval from January to April covers both rows, of 10 March and 15 February.
    merge.results.mergeDelivery({merge.savings({merge.fixture.refund}), merge.checking({merge.fixture.februaryRent})}, merge.january,
                                merge.april);
    EXPECT_EQ(merge.shown(), QStringLiteral("Checking: Rent February | savings: Rent refund"));
    // The empty list for savings speaks only for April to June, so its refund of 10 March stays.
    // Checking's transfer of 2 April goes in front of the rent of 15 February, as a section lists
    // its newest row first.
    merge.results.mergeDelivery({merge.euros({merge.fixture.euroRent}), merge.checking({merge.fixture.transfer}), merge.savings({})},
                                merge.april, merge.june);
    EXPECT_EQ(merge.shown(), QStringLiteral("Checking: Rent savings, Rent February | Euro Account: Rent Euro | savings: Rent refund"))
        << "Euro between Checking and savings; each interval's rows at their place";
    // Two rows in Checking and one each in Euro Account and savings make 4 results in 3 sections.
    EXPECT_EQ(merge.results.resultCount(), 4);
    EXPECT_EQ(merge.results.summaryText(false), QStringLiteral("Found 4 results in 3 accounts"));
}

TEST(SearchResultsTests, AnAccountWithoutHitsGetsNoSectionAndLosesItsOwnWhenItsLastHitsGo)
{
    SearchMergeFixture merge;
    merge.results.mergeDelivery({merge.savings({}), merge.checking({merge.fixture.februaryRent})}, merge.january, merge.april);
    EXPECT_EQ(merge.shown(), QStringLiteral("Checking: Rent February"));
    // The same interval is delivered again. Checking's only row, of 15 February, lies inside it
    // and is not delivered any more, so the row goes and its emptied section with it.
    merge.results.mergeDelivery({merge.savings({merge.fixture.refund}), merge.checking({})}, merge.january, merge.april);
    EXPECT_EQ(merge.shown(), QStringLiteral("savings: Rent refund"));
}

TEST(SearchResultsTests, ADeliveryReplacesExactlyTheRowsOfItsInterval)
{
    SearchMergeFixture merge;
    const auto& f = merge.fixture;
    // The later quarter comes first and the earlier one after it, so the second delivery has to
    // place its rows behind the transfer of 2 April and leave that one alone.
    merge.results.mergeDelivery({merge.checking({f.transfer})}, merge.april, merge.june);
    merge.results.mergeDelivery({merge.checking({f.februaryRent, f.januaryRent})}, merge.january, merge.april);
    ASSERT_EQ(merge.shown(), QStringLiteral("Checking: Rent savings, Rent February, Rent January"));

    struct Case {
        const char* name;
        orv::Date start;
        orv::Date end;
        QList<ORVCAccountingLineItemRef> delivered;
        const char* expected;
    };
    // The cases build on each other and must keep their order. The third starts with the transfer
    // (2 April), Rent February and Rent January. Its window from January to April covers the last
    // two: Coffee of 3 March is inserted before Rent February, which is kept, and Rent January
    // goes. That leaves nothing before February, so the fourth case has an empty window at index
    // 3, where Rent January is added again.
    const Case cases[] = {
        {"February's window in the middle, emptied", merge.february, merge.march, {}, "Checking: Rent savings, Rent January"},
        {"a new row inserted at its place in the middle",
         merge.february,
         merge.march,
         {f.februaryRent},
         "Checking: Rent savings, Rent February, Rent January"},
        {"removed, inserted and kept at once",
         merge.january,
         merge.april,
         {f.coffee, f.februaryRent},
         "Checking: Rent savings, Coffee, Rent February"},
        {"an empty window at the end takes older rows",
         merge.january,
         merge.february,
         {f.januaryRent},
         "Checking: Rent savings, Coffee, Rent February, Rent January"},
    };
    for (const Case& one : cases) {
        // All cases merge into the same results, so each one's expected text includes what the
        // cases before it left.
        merge.results.mergeDelivery({merge.checking(one.delivered)}, one.start, one.end);
        EXPECT_EQ(merge.shown(), QString::fromUtf8(one.expected)) << one.name;
    }
}

TEST(SearchResultsTests, TheWindowOfAnIntervalLiesWhereItsDatesAre)
{
    SearchMergeFixture merge;
    const auto& f = merge.fixture;
    // The rows stand newest first, as in a section: 2 April, 10 March, 15 February and 20 January,
    // at indexes 0 to 3.
    const QList<ORVCAccountingLineItemRef> rows{f.transfer, f.refund, f.februaryRent, f.januaryRent};
    // For an empty window, first is still meaningful: it is the index at which delivered rows
    // would be inserted.
    struct Case {
        const char* name;
        orv::Date start;
        orv::Date end;
        qsizetype first;
        qsizetype length;
    };
    // From February to April the window takes indexes 1 and 2, the refund and Rent February.
    // Twelve days after the start of March the refund of the 10th is already past, so that window
    // is empty and lies at 1, between the transfer and the refund. An interval later than all rows
    // gives 0, and one earlier than all rows gives 4, the number of rows.
    const Case cases[] = {
        {"the newest quarter", merge.april, merge.june, 0, 1},
        {"the middle", merge.february, merge.april, 1, 2},
        {"empty in the middle", merge.march.addingTimeInterval(86400 * 12), merge.april, 1, 0},
        {"after every row", merge.june, merge.june.addingTimeInterval(86400), 0, 0},
        {"before every row", reporttest::monthStart(1).addingTimeInterval(-86400 * 30), merge.january, 4, 0},
    };
    // Finding the window needs the dates of the line items, so it too runs inside the book's
    // perform block.
    merge.book.perform([&] {
        for (const Case& one : cases) {
            const auto window = ORVSearchResults::windowForInterval(rows, one.start, one.end);
            EXPECT_EQ(window.first, one.first) << one.name;
            EXPECT_EQ(window.length, one.length) << one.name;
        }
    });
}

TEST(SearchResultsTests, LineItemsDeletedElsewhereLeaveAtTheNextDeliveryAndAreSkippedWhenDelivered)
{
    SearchMergeFixture merge;
    const auto& f = merge.fixture;
    merge.results.mergeDelivery({merge.checking({f.februaryRent, f.januaryRent})}, merge.january, merge.april);
    // Deleting the transaction takes its line items with it. The results are not told, so they go
    // on holding the row until a delivery for Checking arrives.
    merge.book.perform([&] { merge.book.moc()->deleteObject(f.januaryRent->transaction()); });
    // A delivery of another interval for the account drops the deleted row.
    merge.results.mergeDelivery({merge.checking({f.transfer})}, merge.april, merge.june);
    // Rent January is outside the delivered interval from April to June, so it is not the window
    // that removes it: the merge also drops deleted rows elsewhere in the account's section.
    EXPECT_EQ(merge.shown(), QStringLiteral("Checking: Rent savings, Rent February"));
    // A delivered id of the deleted line item (read before it went) is skipped.
    merge.results.mergeDelivery({merge.checking({f.februaryRent, f.januaryRent})}, merge.january, merge.april);
    EXPECT_EQ(merge.shown(), QStringLiteral("Checking: Rent savings, Rent February"));
}

TEST(SearchResultsTests, TheStatusLineCountsResultsAndAccounts)
{
    // The static form is given both counts, while the member form takes them from its own
    // sections.
    EXPECT_EQ(ORVSearchResults::summaryText(true, 12, 3), QStringLiteral("Searching… 12 results in 3 accounts"));
    EXPECT_EQ(ORVSearchResults::summaryText(false, 12, 3), QStringLiteral("Found 12 results in 3 accounts"));
    // A null context is enough here, since nothing is merged and there is no line item to look up.
    EXPECT_EQ(ORVSearchResults(nullptr).summaryText(false), QStringLiteral("Found 0 results in 0 accounts"));
    // One result or one account reads in the singular.
    struct Case {
        bool searching;
        qint64 results;
        qint64 accounts;
        const char* text;
    };
    // Each noun follows its own count, so "1 result in 2 accounts" mixes singular and plural. The
    // same holds for the wording of a running search.
    const Case cases[] = {
        {false, 1, 1, "Found 1 result in 1 account"},      {false, 2, 1, "Found 2 results in 1 account"},
        {false, 1, 2, "Found 1 result in 2 accounts"},     {true, 1, 1, "Searching… 1 result in 1 account"},
        {true, 3, 1, "Searching… 3 results in 1 account"},
    };
    for (const Case& one : cases)
        EXPECT_EQ(ORVSearchResults::summaryText(one.searching, one.results, one.accounts), QString::fromUtf8(one.text));
}
