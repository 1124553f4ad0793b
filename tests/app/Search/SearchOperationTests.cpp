// The search operation: its quarters (a table of newest and oldest dates), which line item stands
// for a transaction (a transfer once, under its outflow side; only the searched accounts' line
// items; never a category's or a hidden account's), deliveries newest first on the main thread,
// a document without transactions, and cancellation between quarters.
#include "app/Search/SearchTestBook.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"
#include "platform/Calendar.h"
#include "platform/DateComponents.h"

#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::day;
using searchtest::SearchBook;
using searchtest::SearchRecordingDelegate;

namespace {

// The year is fixed at 2026 and the parts are read in the calendar passed in, so a test must use
// the same calendar for its expected dates as the code it checks. Parts that form no date give a
// default Date instead of a failure, which then shows up as a wrong boundary.
orv::Date searchTestsDate(const orv::Calendar& calendar, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    orv::DateComponents components;
    components.year = 2026;
    components.month = month;
    components.day = dayOfMonth;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    return calendar.dateFromComponents(components).value_or(orv::Date());
}

// Runs a search for the text (and the accounts) on a window of the book's engine and waits until
// it ended; the delegate hears its deliveries.
struct SearchOperationRun {
    // Members go in reverse order, so this object's hold on the operation is dropped first, then
    // the delegate and the owner, and the window on the engine last. Keep the delegate and the
    // owner declared before the operation that is tied to them.
    std::unique_ptr<reporttest::EngineWindow> window;
    searchtest::TestOwner owner;
    SearchRecordingDelegate delegate;
    std::shared_ptr<ORVSearchOperation> operation;
    // Set by the completion handler and never set back, so one object serves one search: a second
    // run would find it true and return without waiting.
    bool ended = false;

    explicit SearchOperationRun(reporttest::Book& book)
        : window(std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine()))
    {
    }

    // An empty account set, the default, names no account and leaves the search to cover every
    // account that is not hidden.
    bool run(const QString& text, const QSet<QString>& accountIDs = {})
    {
        auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
        specification->setText(text);
        specification->setAccountIDs(accountIDs);
        return run(specification);
    }

    // The delegate is set before the operation is queued, so that no delivery can come before it
    // listens. The completion handler keeps a pointer to this object, which therefore must stay at
    // its address until the operation has ended. The result is false if the wait gave up first.
    bool run(const std::shared_ptr<ORVCAccountingTransactionSearchSpecification>& specification)
    {
        operation = std::make_shared<ORVSearchOperation>(specification);
        operation->setDelegate(&delegate, &delegate);
        window->addCalculationOperation(operation, owner, [this](const auto&, bool) { ended = true; });
        return processEventsUntil([&] { return ended; });
    }
};

} // namespace

TEST(SearchOperationTests, QuartersRunFromTheNewestTransactionBackToTheOldest)
{
    const orv::Calendar calendar(QStringLiteral("UTC"));
    struct Case {
        const char* name;
        orv::Date oldest;
        orv::Date newest;
        // Newest first, and one more than the quarters: each neighbouring pair is the end and the
        // start of one quarter. The first entry is an end that lies outside its quarter, the last
        // is the start of the quarter holding the oldest date.
        QList<orv::Date> boundaries;
    };
    const orv::Date mayFifteenth = searchTestsDate(calendar, 5, 15, 12);
    // The end is one second past the newest date, so that the newest transaction still falls
    // inside. 15 May 12:00:00 gives 12:00:01, then 1 April and 1 January: three boundaries, two
    // quarters. 31 March 23:59:59 plus a second is 1 April 00:00:00, itself a quarter start, which
    // must be listed once and not open an empty quarter. An oldest date exactly on 1 April belongs
    // to the quarter it starts, so no boundary before it follows.
    const Case cases[] = {
        {"two quarters",
         searchTestsDate(calendar, 1, 20, 12),
         mayFifteenth,
         {mayFifteenth.addingTimeInterval(1), searchTestsDate(calendar, 4, 1), searchTestsDate(calendar, 1, 1)}},
        {"the newest a second before a quarter starts",
         searchTestsDate(calendar, 1, 20, 12),
         searchTestsDate(calendar, 3, 31, 23, 59, 59),
         {searchTestsDate(calendar, 4, 1), searchTestsDate(calendar, 1, 1)}},
        {"one day", mayFifteenth, mayFifteenth, {mayFifteenth.addingTimeInterval(1), searchTestsDate(calendar, 4, 1)}},
        {"the oldest on a quarter start",
         searchTestsDate(calendar, 4, 1),
         mayFifteenth,
         {mayFifteenth.addingTimeInterval(1), searchTestsDate(calendar, 4, 1)}},
    };
    for (const Case& one : cases) {
        const QList<orv::Date> boundaries = ORVSearchOperation::intervalBoundaries(calendar, one.oldest, one.newest);
        // The sizes must agree before the loop, which uses the index of one list to read the
        // other.
        ASSERT_EQ(boundaries.size(), one.boundaries.size()) << one.name;
        for (qsizetype index = 0; index < boundaries.size(); ++index)
            EXPECT_EQ(boundaries.at(index).timeIntervalSinceReferenceDate(), one.boundaries.at(index).timeIntervalSinceReferenceDate())
                << one.name << " boundary " << index;
    }
}

TEST(SearchOperationTests, TheQuartersSpanTheSearchedAccountsOnlyWhateverLiesBeyondThem)
{
    // The hidden account's transactions at either end of the history, a few (found past them near
    // the end) and more than the look at the end takes in (each account asked).
    struct Case {
        const char* name;
        int newer;
        int older;
    };
    // The two sides fail in different ways. Transactions from 1 June on lie in the same quarter as
    // 15 May, so counting them would leave two deliveries but move the first end date. The older
    // ones start 40 days before 5 January, on 26 November, so counting them would add a delivery
    // for an earlier quarter and move the last start date.
    const Case cases[] = {{"a few newer", 3, 0}, {"many newer", 70, 0}, {"many older", 0, 70}, {"a few of each", 3, 3}};
    for (const Case& one : cases) {
        SearchBook fixture;
        auto& book = fixture.book;
        for (int index = 0; index < one.newer; ++index)
            book.book(book.pounds, book.groceries, "-100", day(6, 1).addingTimeInterval(index * 3600.0), QStringLiteral("Rent later"));
        for (int index = 0; index < one.older; ++index)
            book.book(book.pounds, book.groceries, "-100", day(1, 5).addingTimeInterval(-40 * 86400.0 - index * 3600.0),
                      QStringLiteral("Rent earlier"));
        // The search works through a window on the document's engine, so the added transactions
        // are saved before that window is made.
        ASSERT_TRUE(book.save()) << one.name;
        SearchOperationRun search(book);
        ASSERT_TRUE(search.run(QStringLiteral("rent"))) << one.name;
        const auto& deliveries = search.delegate.deliveries;
        ASSERT_EQ(deliveries.size(), 2) << one.name;
        EXPECT_EQ(deliveries.first().endDate, day(5, 15).addingTimeInterval(1)) << one.name << ": the searched accounts' newest";
        EXPECT_EQ(deliveries.last().startDate, searchTestsDate(book.context->contextCalendar(), 1, 1))
            << one.name << ": the quarter of the searched accounts' oldest";
    }
}

TEST(SearchOperationTests, DeliversEachQuarterNewestFirstWithOneLineItemPerTransaction)
{
    SearchBook fixture;
    auto& book = fixture.book;
    SearchOperationRun search(book);
    ASSERT_TRUE(search.run(QStringLiteral("rent")));
    const auto& deliveries = search.delegate.deliveries;
    ASSERT_EQ(deliveries.size(), 2);
    const orv::Calendar calendar = book.context->contextCalendar();
    // The end is the searched accounts' newest date plus one second, the same rule as in the
    // boundary table.
    EXPECT_EQ(deliveries.at(0).endDate, day(5, 15).addingTimeInterval(1)) << "the hidden account's newer transaction is not searched";
    EXPECT_EQ(deliveries.at(0).startDate, searchTestsDate(calendar, 4, 1));
    // The older delivery ends on the very instant at which the newer one starts. As an end is
    // exclusive, a transaction at 1 April 00:00:00 falls in the newer quarter alone, neither lost
    // nor found twice.
    EXPECT_EQ(deliveries.at(1).endDate, searchTestsDate(calendar, 4, 1));
    EXPECT_EQ(deliveries.at(1).startDate, searchTestsDate(calendar, 1, 1));
    for (const auto& delivery : deliveries) {
        EXPECT_EQ(delivery.operation, search.operation.get());
        // The accounts are gathered from the results themselves, not from their hits, because an
        // account without a hit must still appear: a page can then clear what it showed for that
        // account in this quarter.
        QStringList accounts;
        for (const auto& result : delivery.results)
            accounts << result.accountID;
        EXPECT_TRUE(accounts.contains(book.checkingID) && accounts.contains(book.savingsID) && accounts.contains(book.eurosID))
            << "every searched account has a result, also without hits";
        EXPECT_FALSE(accounts.contains(book.poundsID)) << "the hidden account is not searched";
        EXPECT_FALSE(accounts.contains(book.groceriesID)) << "a category never stands for a transaction";
    }
    // The transfer is listed once, under its outflow side (Checking), not under savings.
    EXPECT_EQ(deliveries.at(0).idsFor(book.checkingID), QList<orv::ManagedObjectID>{fixture.transfer->objectID()});
    EXPECT_TRUE(deliveries.at(0).idsFor(book.savingsID).isEmpty());
    EXPECT_EQ(deliveries.at(0).idsFor(book.eurosID), QList<orv::ManagedObjectID>{fixture.euroRent->objectID()});
    // The list is compared in order, so February before January is part of what is checked, and a
    // coffee among them would fail it as well.
    EXPECT_EQ(deliveries.at(1).idsFor(book.checkingID),
              (QList<orv::ManagedObjectID>{fixture.februaryRent->objectID(), fixture.januaryRent->objectID()}))
        << "newest first, the coffee not matched";
    EXPECT_EQ(deliveries.at(1).idsFor(book.savingsID), QList<orv::ManagedObjectID>{fixture.refund->objectID()});
}

TEST(SearchOperationTests, WithAccountsNamedOnlyTheirLineItemsStandForTransactions)
{
    SearchBook fixture;
    auto& book = fixture.book;
    SearchOperationRun search(book);
    ASSERT_TRUE(search.run(QStringLiteral("rent"), {book.savingsID}));
    ASSERT_FALSE(search.delegate.deliveries.isEmpty());
    QList<orv::ManagedObjectID> savingsIDs;
    // Deliveries come newest quarter first and each lists its ids newest first, so appending them
    // in turn gives one list that is newest first across the quarters.
    for (const auto& delivery : search.delegate.deliveries) {
        // Naming one account leaves exactly one result in each delivery, even for a quarter in
        // which that account has no hit.
        ASSERT_EQ(delivery.results.size(), 1);
        EXPECT_EQ(delivery.results.first().accountID, book.savingsID);
        savingsIDs += delivery.idsFor(book.savingsID);
    }
    ORVCAccountingLineItemRef savingsSide;
    // The fixture's transfer is the Checking side, so the other side has to be looked up among the
    // transaction's line items. That is done inside perform, on the book's own context; only the
    // reference found is carried out of the block.
    book.perform([&] {
        for (const auto& lineItem : fixture.transfer->transaction()->orderedLineItems())
            if (lineItem->account() == book.savings)
                savingsSide = lineItem;
    });
    ASSERT_TRUE(savingsSide);
    EXPECT_EQ(savingsIDs, (QList<orv::ManagedObjectID>{savingsSide->objectID(), fixture.refund->objectID()}))
        << "the transfer under savings' own side";
}

TEST(SearchOperationTests, TheLineItemShownFollowsTheTransactionsDirection)
{
    SearchBook fixture;
    auto& book = fixture.book;
    // A deposit split between two accounts shows its largest line, a withdrawal its most negative.
    const auto deposit =
        book.book(book.checking, {book.savings, book.euros}, {"40", "60"}, day(3, 20), QStringLiteral("Split"), book.deposit);
    const auto withdrawal =
        book.book(book.checking, {book.savings, book.euros}, {"-60", "-40"}, day(3, 21), QStringLiteral("Split out"), book.withdrawal);
    // These calls work directly on the book's objects inside its context, with no window and no
    // search, which is why the two new transactions need no save here.
    book.perform([&] {
        // An empty set sets no limit, so each line of the transaction is a candidate. For the
        // deposit these are +100, -40 and -60, and the largest is +100; for the withdrawal they
        // are -100, +60 and +40, and the smallest is -100.
        const QSet<const ORVCAccountingAccountBase*> none;
        const QSet<const ORVCAccountingAccountBase*> banks{book.savings.get(), book.euros.get()};
        const QSet<const ORVCAccountingAccountBase*> categories{book.groceries.get()};
        EXPECT_EQ(ORVSearchOperation::lineItemToDisplayForTransaction(*deposit->transaction(), none), deposit) << "the deposit's +100";
        EXPECT_EQ(ORVSearchOperation::lineItemToDisplayForTransaction(*withdrawal->transaction(), none), withdrawal) << "the -100";
        // With Checking left out of the set, the same direction rule picks from the rest. The
        // deposit takes the larger of -40 and -60, which is savings; the withdrawal below takes
        // the smaller of 60 and 40, which is the euro account.
        const auto depositBank = ORVSearchOperation::lineItemToDisplayForTransaction(*deposit->transaction(), banks);
        ASSERT_TRUE(depositBank);
        EXPECT_EQ(depositBank->account(), book.savings) << "of the two bank lines (-40, -60) the larger";
        const auto withdrawalBank = ORVSearchOperation::lineItemToDisplayForTransaction(*withdrawal->transaction(), banks);
        ASSERT_TRUE(withdrawalBank);
        EXPECT_EQ(withdrawalBank->account(), book.euros) << "of the two bank lines (60, 40) the smaller";
        // Neither line of the split is booked on groceries, so nothing is left to choose from and
        // the answer is a null reference, not a fallback to some other line.
        EXPECT_FALSE(ORVSearchOperation::lineItemToDisplayForTransaction(*deposit->transaction(), categories)) << "no candidate";
    });
}

// The ids found in every delivery for the account, newest first.
QList<orv::ManagedObjectID> searchOperationFoundIDs(const SearchOperationRun& search, const QString& accountID)
{
    QList<orv::ManagedObjectID> ids;
    // The order rests on the deliveries being recorded newest quarter first; nothing is sorted
    // here, so a comparison with this list also checks the order of delivery.
    for (const auto& delivery : search.delegate.deliveries)
        ids += delivery.idsFor(accountID);
    return ids;
}

TEST(SearchOperationTests, AnAmountRangeMatchesTheTransactionsAmountNotASplitLine)
{
    SearchBook fixture;
    auto& book = fixture.book;
    // A paycheck of 1,600 with a 100 line of its split: its amount is 1,600.
    const auto paycheck =
        book.book(book.checking, {book.salary, book.groceries}, {"1500", "100"}, day(3, 25), QStringLiteral("Paycheck"), book.deposit);
    ASSERT_TRUE(book.save());
    // A null limit is left unset, which makes the range open on that side. The run is returned
    // through a pointer because its completion handler refers to the object by address, so it must
    // not be moved.
    const auto rangeSearch = [&](const char* minimum, const char* maximum) {
        auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
        if (minimum)
            specification->setMinimumAmount(orv::Decimal::fromString(QString::fromLatin1(minimum)));
        if (maximum)
            specification->setMaximumAmount(orv::Decimal::fromString(QString::fromLatin1(maximum)));
        auto search = std::make_unique<SearchOperationRun>(book);
        // EXPECT rather than ASSERT, since a failed ASSERT returns without a value and cannot be
        // used in a lambda that returns one.
        EXPECT_TRUE(search->run(specification));
        return search;
    };
    {
        const auto search = rangeSearch("100", "300");
        const auto found = searchOperationFoundIDs(*search, book.checkingID);
        EXPECT_FALSE(found.contains(paycheck->objectID())) << "the paycheck's 100 line does not make its 1,600 fall in 100 to 300";
        // January's rent of -95 has a magnitude below 100 and stays out, while the two withdrawals
        // of -100 sit on the lower limit, which is included.
        EXPECT_EQ(found, (QList<orv::ManagedObjectID>{fixture.transfer->objectID(), fixture.februaryRent->objectID()}))
            << "the transactions of 100 to 300, withdrawals by their magnitude";
        EXPECT_EQ(searchOperationFoundIDs(*search, book.savingsID), QList<orv::ManagedObjectID>{fixture.refund->objectID()});
    }
    EXPECT_TRUE(searchOperationFoundIDs(*rangeSearch("1000", nullptr), book.checkingID).contains(paycheck->objectID()))
        << "a minimum of 1,000 finds the paycheck by its own amount";
    // With no minimum the range is open below, yet 1,600 is above 200. Here too the paycheck's 100
    // line does not bring it in.
    EXPECT_FALSE(searchOperationFoundIDs(*rangeSearch(nullptr, "200"), book.checkingID).contains(paycheck->objectID()));
    // Taken by magnitude, the limits -2000 and 2000 come to at most 2,000, and 1,600 is within
    // that.
    EXPECT_TRUE(searchOperationFoundIDs(*rangeSearch("-2000", "2000"), book.checkingID).contains(paycheck->objectID()))
        << "a range across zero holds up to its larger magnitude";
    // A number typed into the search asks for any line of that amount, a split line's too.
    SearchOperationRun typed(book);
    // The same 100 that did not put the paycheck in the range 100 to 300 finds it as text. What is
    // listed is still the Checking line item, although the match came from the groceries line.
    ASSERT_TRUE(typed.run(QStringLiteral("100")));
    EXPECT_TRUE(searchOperationFoundIDs(typed, book.checkingID).contains(paycheck->objectID()));
}

TEST(SearchOperationTests, ADocumentWithoutTransactionsEndsWithoutADelivery)
{
    // A plain book instead of the search fixture, so there is no oldest or newest date to build
    // quarters from. The completion handler must be called all the same, or run would not return
    // true.
    reporttest::Book book;
    SearchOperationRun search(book);
    ASSERT_TRUE(search.run(QStringLiteral("rent")));
    EXPECT_TRUE(search.delegate.deliveries.isEmpty());
}

TEST(SearchOperationTests, CancellingBetweenQuartersDeliversNothingMoreAndTheOperationEnds)
{
    SearchBook fixture;
    SearchOperationRun search(fixture.book);
    // The cancel comes from inside the first delivery. The operation is read through the run
    // object at that moment, and run has stored it there before it is queued, so the pointer is
    // set by the time a delivery can arrive.
    search.delegate.heard = [&](const searchtest::Delivery&) { search.operation->cancel(); };
    ASSERT_TRUE(search.run(QStringLiteral("rent")));
    EXPECT_EQ(search.delegate.deliveries.size(), 1) << "the second quarter, searched or already queued, is not delivered";
    // The operation's end reaches the test before its queue has let it go.
    EXPECT_TRUE(processEventsUntil([&] { return search.window->pendingOperations() == 0; }));
    // Counted again once the queue is empty, because a delivery already on its way to the main
    // thread could arrive after the first count.
    EXPECT_EQ(search.delegate.deliveries.size(), 1);
}

TEST(SearchOperationTests, ADelegateThatWentAwayIsNotCalledAndTheSearchStillEnds)
{
    SearchBook fixture;
    SearchOperationRun search(fixture.book);
    // This test does not use run, which would connect the run's own delegate. It takes the same
    // steps by hand so that the delegate can be destroyed between setting it and queueing the
    // operation.
    auto gone = std::make_unique<SearchRecordingDelegate>();
    auto specification = std::make_shared<ORVCAccountingTransactionSearchSpecification>();
    specification->setText(QStringLiteral("rent"));
    search.operation = std::make_shared<ORVSearchOperation>(specification);
    search.operation->setDelegate(gone.get(), gone.get());
    gone.reset();
    // The operation notices the destruction and answers null, not the old address. No delivery can
    // be counted afterwards, since the recorder is gone: the check that follows is that the search
    // still reaches its end.
    EXPECT_EQ(search.operation->delegate(), nullptr);
    search.window->addCalculationOperation(search.operation, search.owner, [&](const auto&, bool) { search.ended = true; });
    // The completion can come before the queue has let the operation go: wait for both.
    ASSERT_TRUE(processEventsUntil([&] { return search.ended && search.window->pendingOperations() == 0; }));
}
