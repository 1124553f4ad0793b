// The sale lot allocation over a real portfolio: which lots a sale is offered, the methods'
// tables, the clamping of typed allocations, what OK writes (and refuses) and what Cancel leaves.
#include "TransactionEntry/Presenters/ORVSaleLotAllocation.h"
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"

#include <gtest/gtest.h>

using registertest::day;
using registertest::dec;

namespace {

// Lot A (day 1, 10 at 10) and B (day 2, 10 at 20); a sale of 10 on day 3 from the oldest lot, so
// A is closed after it; lot C (day 5, 5 at 25) and a sale of 8 on day 5 without a method.
struct SaleLotAllocationBook : securitytest::Book {
    // The trades are booked in day order, and the tests' expected rows follow from them: the first
    // sale uses up A's 10 shares, which leaves B with 10 and C with 5 for any later sale.
    SaleLotAllocationBook()
    {
        lotA = trade(acme, {100, 1, "10", "10"});
        lotB = trade(acme, {100, 2, "10", "20"});
        firstSale = trade(acme, {101, 3, "-10", "30"});
        dataOf(firstSale)->setCostBasisMethod(1);
        lotC = trade(acme, {100, 5, "5", "25"});
        secondSale = trade(acme, {101, 5, "-8", "30"});
        // With method 0 this sale draws on no lot, so its 8 shares still have to be allocated and
        // a test can pick the method itself.
        dataOf(secondSale)->setCostBasisMethod(0);
        // Saving here leaves the book's context without pending changes, which the last test
        // relies on when it checks hasChanges().
        EXPECT_TRUE(save());
    }
    ORVCAccountingLineItemRef lotA, lotB, lotC, firstSale, secondSale;
};

// The purchase days of the rows, as "day:allocated/remaining".
QStringList saleLotAllocationRows(const ORVSaleLotAllocation& allocation)
{
    QStringList rows;
    for (const auto& row : allocation.rows()) {
        // Days are counted from midnight of day 1 and the fraction is cut off, so the hour of a
        // purchase doesn't matter: noon on day 5 is 4.5 days later, cut to 4, plus 1 gives 5.
        const int dayNumber = int((row.date.timeIntervalSinceReferenceDate() - day(1, 0).timeIntervalSinceReferenceDate()) / 86400) + 1;
        // A dash marks an absent value, which keeps a row without an allocation apart from one
        // with an allocation of 0.
        rows.append(QStringLiteral("%1:%2/%3")
                        .arg(dayNumber)
                        .arg(row.allocatedShares ? row.allocatedShares->toString() : QStringLiteral("-"),
                             row.remainingShares ? row.remainingShares->toString() : QStringLiteral("-")));
    }
    return rows;
}

} // namespace

TEST(SaleLotAllocation, ASaleIsOfferedTheLotsItDrawsFromAndThoseOpenOnItsDay)
{
    SaleLotAllocationBook book;
    ORVSaleLotAllocation first(book.firstSale);
    QString message;
    ASSERT_TRUE(first.begin(&message)) << message.toStdString();
    EXPECT_EQ(first.costBasisMethod(), 1);
    // A is closed by this very sale and still listed; C is bought after it.
    EXPECT_EQ(saleLotAllocationRows(first), (QStringList{QStringLiteral("1:10/10"), QStringLiteral("2:-/10")}));

    ORVSaleLotAllocation second(book.secondSale);
    ASSERT_TRUE(second.begin(&message)) << message.toStdString();
    EXPECT_EQ(second.costBasisMethod(), 0);
    EXPECT_TRUE(second.rows().isEmpty()) << "no method, no table";
    // Choosing a method fills the empty table at once. The 8 shares fit into B's 10, so C gets no
    // allocation.
    second.setCostBasisMethod(3);
    // A is closed and unused by this sale; C was bought on the sale's own day.
    EXPECT_EQ(saleLotAllocationRows(second), (QStringList{QStringLiteral("2:8/10"), QStringLiteral("5:-/5")}));
}

TEST(SaleLotAllocation, AutomaticMethodsAreReadOnlyAndSpecificLotsKeepTheTable)
{
    SaleLotAllocationBook book;
    ORVSaleLotAllocation allocation(book.secondSale);
    QString message;
    ASSERT_TRUE(allocation.begin(&message));
    // setCostBasisMethod() answers whether editability changed, not whether the method did: going
    // from 0 to 1 gives false because neither can be edited. Method 3 comes twice, so that it has
    // to take over both the table of method 1 and that of method 2.
    const struct {
        qint64 method;
        bool editable;
        bool editabilityChanged;
    } steps[] = {{1, false, false}, {3, true, true}, {2, false, true}, {3, true, true}};
    for (const auto& step : steps) {
        // Taken before the switch, because the call replaces the rows for an automatic method.
        const QStringList before = saleLotAllocationRows(allocation);
        EXPECT_EQ(allocation.setCostBasisMethod(step.method), step.editabilityChanged) << step.method;
        EXPECT_EQ(allocation.canEditLots(), step.editable) << step.method;
        if (step.method == 3)
            EXPECT_EQ(saleLotAllocationRows(allocation), before) << "specific lots start from the table shown";
        else
            EXPECT_FALSE(allocation.rows().isEmpty());
    }
    // Newest first takes the sale's 8 shares from C (5) and B (3).
    allocation.setCostBasisMethod(2);
    EXPECT_EQ(saleLotAllocationRows(allocation), (QStringList{QStringLiteral("2:3/10"), QStringLiteral("5:5/5")}));
}

TEST(SaleLotAllocation, TypedAllocationsAreClampedToWhatTheLotHasLeft)
{
    SaleLotAllocationBook book;
    ORVSaleLotAllocation allocation(book.secondSale);
    QString message;
    ASSERT_TRUE(allocation.begin(&message));
    allocation.setCostBasisMethod(3);
    // Row 0 is B with 10 shares left and row 1 is C with 5; the limits below depend on this order.
    ASSERT_EQ(allocation.rows().size(), 2);
    // Too much is cut to the lot's 10 and the exact limit is kept. A negative number gives no
    // allocation at all, whereas 0 stays a real value.
    const struct {
        const char* typed;
        const char* kept; // nullptr: none
    } cases[] = {{"4", "4"}, {"12", "10"}, {"10", "10"}, {"-3", nullptr}, {"0", "0"}};
    for (const auto& c : cases) {
        const auto kept = allocation.validatedAllocation(0, dec(c.typed));
        if (c.kept) {
            // An assertion rather than an expectation, since the next line dereferences the
            // optional.
            ASSERT_TRUE(kept) << c.typed;
            EXPECT_EQ(*kept, dec(c.kept)) << c.typed;
        } else {
            EXPECT_FALSE(kept) << c.typed;
        }
    }
    EXPECT_FALSE(allocation.validatedAllocation(0, std::nullopt));
    // The setter applies the limit too, so the 9 typed for C is stored as 5.
    allocation.setAllocatedShares(1, dec("9"));
    EXPECT_EQ(*allocation.rows().at(1).allocatedShares, dec("5"));
}

TEST(SaleLotAllocation, OKFillsAnEmptyShareCountAndPassesOnlyNonZeroAllocations)
{
    SaleLotAllocationBook book;
    // This sale is booked without a share count, so there is no total to measure the allocations
    // against.
    const auto sale = book.trade(book.acme, {101, 6});
    ASSERT_TRUE(book.save());
    {
        ORVSaleLotAllocation allocation(sale);
        QString message;
        ASSERT_TRUE(allocation.begin(&message));
        allocation.setCostBasisMethod(3);
        ASSERT_EQ(allocation.rows().size(), 2) << saleLotAllocationRows(allocation).join(QLatin1Char(' ')).toStdString();
        // An explicit 0 for B, unlike an absent allocation, has to be filtered out on commit.
        allocation.setAllocatedShares(0, dec("0"));
        allocation.setAllocatedShares(1, dec("4"));
        // Without a share count the message gives just the sum, 0 + 4, and no "out of" part.
        EXPECT_EQ(allocation.message(), QStringLiteral("You have allocated 4 shares."));
        EXPECT_FALSE(allocation.messageIsWarning());
        orv::Error error;
        ASSERT_TRUE(allocation.commit(&error)) << error.debugDescription().toStdString();
    }
    // Read through the book's own sale once the allocation is gone, so the values checked are
    // those that commit() passed on.
    const auto data = securitytest::Book::dataOf(sale);
    ASSERT_TRUE(data->shares());
    EXPECT_EQ(*data->shares(), dec("-4")) << "the allocated total, as a sale's count";
    EXPECT_EQ(data->costBasisMethod(), 3);
    const auto lots = data->securityOpeningLots();
    ASSERT_EQ(lots.size(), 1) << "the zero allocation is not passed on";
    // The lot's count carries the sale's negative sign, although 4 was entered as a positive
    // number.
    EXPECT_EQ(*lots.first()->shareCount(), dec("-4"));

    // A new allocation on the same sale finds the count written by the first commit, so the 4
    // shares now are the whole sale and the wording changes.
    ORVSaleLotAllocation again(sale);
    QString message;
    ASSERT_TRUE(again.begin(&message));
    EXPECT_EQ(again.message(), QStringLiteral("You have allocated all 4 shares."));
}

TEST(SaleLotAllocation, OverAllocationIsRefusedAndNothingIsWritten)
{
    SaleLotAllocationBook book;
    ORVSaleLotAllocation allocation(book.secondSale);
    QString message;
    ASSERT_TRUE(allocation.begin(&message));
    allocation.setCostBasisMethod(3);
    // This replaces the 8 that method 3 had put on B; C still has none, so the sum is 6.
    allocation.setAllocatedShares(0, dec("6"));
    EXPECT_EQ(allocation.message(), QStringLiteral("You have allocated 6 out of 8 shares."));
    // Both amounts are within their own lots, 10 of 10 and 5 of 5, so the clamping lets them
    // through and only the sum of 15 exceeds the sale's 8.
    allocation.setAllocatedShares(0, dec("10"));
    allocation.setAllocatedShares(1, dec("5"));
    EXPECT_EQ(allocation.message(), QStringLiteral("You have allocated 15 shares which is over the 8 you specified."));
    EXPECT_TRUE(allocation.messageIsWarning());
    orv::Error error;
    EXPECT_FALSE(allocation.commit(&error));
    EXPECT_TRUE(error);
    // Method 3 was set on the allocation, yet the book's sale still has 0 and no lots: a refused
    // commit passes on neither.
    EXPECT_EQ(securitytest::Book::dataOf(book.secondSale)->costBasisMethod(), 0);
    EXPECT_TRUE(securitytest::Book::dataOf(book.secondSale)->securityOpeningLots().isEmpty());
    // Corrected, the same allocation commits.
    allocation.setAllocatedShares(0, dec("3"));
    // With C's 5 still in place, 3 from B makes exactly 8. The refused commit left the allocation
    // usable, so no new begin() is needed.
    EXPECT_EQ(allocation.message(), QStringLiteral("You have allocated all 8 shares."));
    ASSERT_TRUE(allocation.commit(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(securitytest::Book::dataOf(book.secondSale)->costBasisMethod(), 3);
}

TEST(SaleLotAllocation, DroppingTheAllocationLeavesTheSaleAsItWas)
{
    SaleLotAllocationBook book;
    {
        ORVSaleLotAllocation allocation(book.secondSale);
        QString message;
        ASSERT_TRUE(allocation.begin(&message));
        allocation.setCostBasisMethod(2); // written at once, in the popover's own context
    }
    // The block above ended without commit(), and the destruction of the allocation discards the
    // method chosen in it.
    EXPECT_EQ(securitytest::Book::dataOf(book.secondSale)->costBasisMethod(), 0);
    EXPECT_FALSE(book.context->managedObjectContext()->hasChanges());
}
