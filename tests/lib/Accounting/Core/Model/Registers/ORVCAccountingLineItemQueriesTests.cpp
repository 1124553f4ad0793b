/*
 * Exercises the functions that find, group, total and sort line items, against a fresh book for
 * each test. A fixture helper books an amount in the checking account and gives the other side a
 * category; a plain booking leaves that side uncategorized, and the tests use the difference
 * between the two. Each test builds a few transactions whose dates, accounts and amounts tell them
 * apart, then compares results with exact lists, counts or totals. Date ranges and periods are
 * probed right on their limits, since they take in the start and leave out the end. Totals and
 * dates can also come back as none, which the tests keep apart from zero.
 */
#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

using namespace registertest;

namespace {

struct LineItemQueriesFixture : ::testing::Test {
    Book book;
    // Returns the checking side; the category goes to its siblings. The category defaults to null
    // because a default argument can't read the member `book`, so groceries is filled in inside
    // the body.
    ORVCAccountingLineItemRef categorized(const orv::Date& date, const char* amount, const ORVCAccountingAccountBaseRef& category = nullptr)
    {
        // The qualification is needed: inside the fixture and its tests the member `book` hides
        // the function of the same name.
        const auto item = registertest::book(book, book.a.checking, date, amount);
        for (const auto& sibling : item->orderedSiblingLineItems())
            sibling->setAccount(category ? category : book.a.groceries);
        return item;
    }
    // Keeps the list's order, so comparing the texts checks the order of the items as well as
    // their amounts.
    static QStringList amounts(const ORVCAccountingLineItemList& items)
    {
        QStringList texts;
        for (const auto& item : items)
            texts.append(item->accountAmount().toString());
        return texts;
    }
};

} // namespace

TEST_F(LineItemQueriesFixture, UncategorizedTransactionsByTypeAndDates)
{
    // A failing ASSERT_ inside this lambda returns from the lambda only; the test body goes on
    // after perform.
    book.perform([&] {
        const auto open = registertest::book(book, book.a.checking, day(1), "-1"); // other side uncategorized
        const auto onStart = registertest::book(book, book.a.checking, day(3), "-2");
        const auto onEnd = registertest::book(book, book.a.checking, day(5), "-3");
        // Day 4 lies inside the range queried below, so only its category can keep this
        // transaction out of the result.
        categorized(day(4), "-4");
        orv::Error error;
        // Makes this the only deposit among the three uncategorized transactions, which the
        // queries by type rely on.
        ASSERT_TRUE(onEnd->transaction()->setTransactionType(book.a.deposit, &error));

        // No type list means any type. Of days 1, 3, 4 and 5, only day 3 is both uncategorized and
        // within the range.
        const auto dated = orderedUncategorizedTransactionsOfTypes(*book.context, std::nullopt, day(3), day(5));
        EXPECT_EQ(dated, (QList<ORVCAccountingTransactionRef>{onStart->transaction()})) << "start inclusive, end exclusive";
        EXPECT_EQ(orderedUncategorizedTransactionsOfTypes(*book.context, std::nullopt, std::nullopt, std::nullopt).size(), 3);
        const QList<ORVCAccountingTransactionTypeRef> deposits{book.a.deposit};
        EXPECT_EQ(orderedUncategorizedTransactionsOfTypes(*book.context, deposits, std::nullopt, std::nullopt),
                  (QList<ORVCAccountingTransactionRef>{onEnd->transaction()}));
        // The one deposit is on day 5, and an end of day 5 leaves it out.
        EXPECT_EQ(orderedUncategorizedTransactionsOfTypes(*book.context, deposits, std::nullopt, day(5)).size(), 0);
        EXPECT_EQ(orderedUncategorizedTransactionsOfTypes(*book.context, std::nullopt, std::nullopt, day(2)),
                  (QList<ORVCAccountingTransactionRef>{open->transaction()}));
        EXPECT_EQ(orderedUncategorizedLineItems(*book.moc()).size(), 3);
    });
}

TEST_F(LineItemQueriesFixture, EarliestValidDataStartDate)
{
    book.perform([&] {
        // An empty book has no start date, so the answer is none rather than some default date.
        EXPECT_EQ(earliestValidDataStartDate(*book.moc()), std::nullopt);
        orv::Error error;
        const auto adjustment = categorized(day(1), "5");
        ASSERT_TRUE(adjustment->transaction()->setAdjustment(true, &error));
        const auto buy = categorized(day(2), "-5");
        ASSERT_TRUE(buy->transaction()->setTransactionType(book.a.buy, &error));
        // Day 4 is booked before day 3, so the expected answer can't come from the order of
        // booking. The adjustment on day 1 and the buy on day 2 are both earlier but don't count.
        categorized(day(4), "-6");
        categorized(day(3), "-7");
        EXPECT_EQ(earliestValidDataStartDate(*book.moc()), day(3));
    });
}

TEST_F(LineItemQueriesFixture, GroupingByPeriods)
{
    book.perform([&] {
        const auto january15 = categorized(orv::Date(789782400.0), "-1"); // 2026-01-11
        const auto february1 = categorized(orv::Date(791596800.0), "-2"); // 2026-02-01T00:00Z
        const auto march1 = categorized(orv::Date(794016000.0), "-3"); // 2026-03-01T00:00Z
        const auto december31 = categorized(orv::Date(788832000.0), "-4"); // 2025-12-31
        // Three boundaries make two periods, each keyed by its start. The item on the February
        // boundary belongs to the period it opens; the one on the last boundary and the one a day
        // before the first belong to none.
        const QList<orv::Date> boundaries{orv::Date(788918400.0), orv::Date(791596800.0), orv::Date(794016000.0)};
        const auto groups = lineItemsGroupedByDate({january15, february1, march1, december31}, boundaries);
        EXPECT_EQ(groups.size(), 2);
        EXPECT_EQ(groups.value(boundaries[0]), (ORVCAccountingLineItemList{january15}));
        EXPECT_EQ(groups.value(boundaries[1]), (ORVCAccountingLineItemList{february1}));
        // A single boundary has no end to pair with, so there is no period, even for an item dated
        // after it.
        EXPECT_TRUE(lineItemsGroupedByDate({january15}, {boundaries[0]}).isEmpty());
    });
}

TEST_F(LineItemQueriesFixture, TotalsBySumType)
{
    book.perform([&] {
        // One decrease, one increase and a zero: -10 + 20 + 0 gives 10 for all, -10 for decreases
        // and 20 for increases.
        const ORVCAccountingLineItemList items{categorized(day(1), "-10"), categorized(day(2), "20"), categorized(day(3), "0")};
        const struct {
            // A plain integer, so the last case can pass 7, which is none of the three named sum
            // types and has to total 0 rather than none.
            qint32 sumType;
            const char* total;
        } cases[] = {{ORVCAccountingSumDecreases, "-10"}, {ORVCAccountingSumAll, "10"}, {ORVCAccountingSumIncreases, "20"}, {7, "0"}};
        for (const auto& c : cases)
            EXPECT_EQ(totalForLineItems(items, nullptr, c.sumType, nullptr), dec(c.total)) << c.sumType;
    });
}

TEST_F(LineItemQueriesFixture, TotalsConvertEveryAmountOrGiveNone)
{
    book.perform([&] {
        orv::Error error;
        // A dollar-account line item of a euro transaction: its own rate converts it.
        const auto euroTransaction = book.transaction(book.a.eur, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        ASSERT_TRUE(euroTransaction);
        const auto dollarSide = euroTransaction->orderedLineItems().first();
        ASSERT_TRUE(dollarSide->setExchangeRate(dec("1.25"), &error)) << error.debugDescription().toStdString();
        // The rate keeps the dollar amount: -10 dollars are -8 euros in this transaction.
        ASSERT_EQ(dollarSide->accountAmount(), dec("-10"));
        // The rate counts account units per transaction unit, so the amount is divided: -10 / 1.25
        // = -8.
        ASSERT_EQ(dollarSide->transactionAmount(), dec("-8"));
        // Counts the handler's calls, to show when a total gets by without it.
        int asked = 0;
        // Knows pounds to euros only; for every other pair it answers none, which the dollar case
        // further down depends on.
        const ORVCAccountingExchangeRateHandler handler = [&](const auto& from, const auto& to,
                                                              const auto&) -> std::optional<orv::Decimal> {
            ++asked;
            if (from == book.a.gbp && to == book.a.eur)
                return dec("1.1");
            return std::nullopt;
        };
        EXPECT_EQ(totalForLineItems({dollarSide}, book.a.eur, ORVCAccountingSumAll, handler), dec("-8"));
        EXPECT_EQ(asked, 0) << "the line item's own rate needs no handler";

        // A pound line item: the handler's rate, rounded by the target currency.
        const auto pounds = registertest::book(book, book.a.poundAccount, day(2), "-3.33");
        // -3.33 × 1.1 = -3.663, rounded to -3.66 before it joins the -8: -11.66 in all. The count
        // of one call below shows that the dollar side still used its own rate.
        const auto converted = totalForLineItems({dollarSide, pounds}, book.a.eur, ORVCAccountingSumAll, handler);
        EXPECT_EQ(converted, dec("-11.66")) << (converted ? converted->toString().toStdString() : "none");
        EXPECT_EQ(asked, 1);

        // Without any rate the total is none rather than a sum of unconverted amounts.
        const auto dollars = registertest::book(book, book.a.savings, day(2), "-7");
        // The pounds could be converted, but one item without a rate is enough to make the whole
        // total none.
        EXPECT_EQ(totalForLineItems({pounds, dollars}, book.a.eur, ORVCAccountingSumAll, handler), std::nullopt);
        EXPECT_EQ(totalForLineItems({pounds, dollars}, book.a.eur, ORVCAccountingSumAll, nullptr), std::nullopt);
        EXPECT_EQ(totalForLineItems({dollars}, book.a.usd, ORVCAccountingSumAll, nullptr), dec("-7")) << "same currency: no rate needed";
    });
}

TEST_F(LineItemQueriesFixture, AccountLineItemsWithSourceAccountsAndAmountQueries)
{
    book.perform([&] {
        const auto groceries = categorized(day(1), "-5");
        const auto salary = categorized(day(2), "5", book.a.salary);
        // Both sides are accounts here, with -5 in checking and 5 in savings. The day is set
        // separately below.
        const auto transfer = book.transaction(book.a.usd, {book.a.checking, book.a.savings}, {dec("-5"), dec("5")});
        orv::Error error;
        ASSERT_TRUE(transfer->setDate(day(3), &error));
        const auto transferSide = transfer->orderedLineItems().first();

        EXPECT_EQ(lineItemsForAccount(*book.context, *book.a.checking, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false),
                  (ORVCAccountingLineItemList{groceries, salary, transferSide}));
        const QList<ORVCAccountingAccountBaseRef> sources{book.a.savings, book.a.salary};
        // Sources are matched against the other side of each transaction, while the checking side
        // is what comes back. Groceries isn't a source, so day 1 drops out; the result follows the
        // dates, not the order of the sources.
        EXPECT_EQ(lineItemsForAccount(*book.context, *book.a.checking, std::nullopt, std::nullopt, std::nullopt, sources, false),
                  (ORVCAccountingLineItemList{salary, transferSide}));
        EXPECT_EQ(lineItemsForAccount(*book.context, *book.a.checking, day(2), day(3), std::nullopt, sources, false),
                  (ORVCAccountingLineItemList{salary}));

        // -5: the checking side of the groceries, the salary category's side and the transfer.
        EXPECT_EQ(lineItemsWithTransactionAmount(dec("-5"), std::nullopt, std::nullopt, *book.moc()).size(), 3);
        // This query spans all accounts. From day 2 on, the salary category's side and the
        // transfer's checking side have -5.
        EXPECT_EQ(lineItemsWithTransactionAmount(dec("-5"), day(2), std::nullopt, *book.moc()).size(), 2);
        EXPECT_EQ(lineItemsWithTransactionAmount(dec("-5"), day(3), std::nullopt, *book.moc()), (ORVCAccountingLineItemList{transferSide}));
        // The end of day 3 leaves out the savings side of the transfer, which is also 5.
        EXPECT_EQ(lineItemsWithTransactionAmount(dec("5"), std::nullopt, day(3), *book.moc()).size(), 2) << "groceries' side and salary";
        EXPECT_EQ(amounts(orderedUnreconciledLineItemsForAccount(*book.a.checking, *book.moc())), (QStringList{"-5", "5", "-5"}));
    });
}

TEST_F(LineItemQueriesFixture, ColumnOrders)
{
    book.perform([&] {
        orv::Error error;
        // The three amounts differ, so they serve as row names in the orders expected below.
        // Running balances by day are -2, -3 and -6.
        const auto b = categorized(day(1), "-2");
        const auto a = categorized(day(2), "-1", book.a.salary);
        const auto c = categorized(day(3), "-3");
        ASSERT_TRUE(b->transaction()->setTitle(QStringLiteral("bakery"), &error));
        ASSERT_TRUE(a->transaction()->setTitle(QStringLiteral("Apple"), &error));
        ASSERT_TRUE(c->transaction()->setTitle(QStringLiteral("café"), &error));
        // Sorts through a fetch, so the descriptor is tested as a request applies it. A failed
        // fetch gives an empty list, which then fails the comparison.
        const auto sorted = [&](const orv::SortDescriptor& descriptor) {
            orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
            // Without the account filter the category sides would be fetched too, and each
            // transaction would appear twice.
            request.setPredicate(
                orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {orv::variantFromObject(book.a.checking)}));
            request.setSortDescriptors({descriptor});
            QStringList result;
            const auto fetched = book.moc()->executeFetchRequest(request);
            for (const auto& object : fetched.value_or(QList<orv::ManagedObjectRef>()))
                result.append(std::static_pointer_cast<ORVCAccountingLineItem>(object)->accountAmount().toString());
            return result;
        };
        EXPECT_EQ(sorted(sortDescriptorForTitleAscending(true)), (QStringList{"-1", "-2", "-3"}));
        EXPECT_EQ(sorted(sortDescriptorForDateAscending(false)), (QStringList{"-3", "-1", "-2"}));
        EXPECT_EQ(sorted(sortDescriptorForAccountAmountAscending(true)), (QStringList{"-3", "-2", "-1"}));
        EXPECT_EQ(sorted(sortDescriptorForBalanceAscending(true)), (QStringList{"-3", "-1", "-2"})) << "balances -6, -3, -2";
        EXPECT_EQ(orderedLineItemSortDescriptors().size(), 3);
        EXPECT_EQ(&orderedLineItemSortDescriptors(), &orderedLineItemSortDescriptors()) << "made once";

        // The category order compares the names of the largest siblings.
        EXPECT_EQ(orvcCompareCategorySiblings(b->orderedSiblingLineItems(), a->orderedSiblingLineItems()), -1) << "Groceries before Salary";
        EXPECT_EQ(orvcCompareCategorySiblings(a->orderedSiblingLineItems(), b->orderedSiblingLineItems()), 1);
        // An item without siblings sorts after one that has them; two without are equal.
        EXPECT_EQ(orvcCompareCategorySiblings(b->orderedSiblingLineItems(), {}), -1);
        EXPECT_EQ(orvcCompareCategorySiblings({}, {}), 0);
        ORVCAccountingLineItemList byCategory{a, c, b};
        orvcSortLineItemsByCategory(byCategory, true);
        EXPECT_EQ(byCategory, (ORVCAccountingLineItemList{c, b, a})) << "Groceries (stable), then Salary";
        // Descending isn't the ascending list reversed: that would give a, b, c. The two groceries
        // items tie and keep their order, c before b.
        orvcSortLineItemsByCategory(byCategory, false);
        EXPECT_EQ(byCategory, (ORVCAccountingLineItemList{a, c, b}));
    });
}
