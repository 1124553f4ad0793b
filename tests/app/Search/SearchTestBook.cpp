/*
 * Books the seven transactions that the search tests look for and records the deliveries of a
 * search for later checks. The delegate stores each delivery before it calls heard, so a callback
 * already finds it in the list.
 */
#include "app/Search/SearchTestBook.h"

#include <gtest/gtest.h>

namespace searchtest {

using reporttest::day;

SearchBook::SearchBook()
{
    januaryRent = book.book(book.checking, book.groceries, "-95", day(1, 20), QStringLiteral("Rent January"));
    februaryRent = book.book(book.checking, book.groceries, "-100", day(2, 15), QStringLiteral("Rent February"));
    coffee = book.book(book.checking, book.groceries, "-20", day(3, 3), QStringLiteral("Coffee"));
    refund = book.book(book.savings, book.salary, "105", day(3, 10), QStringLiteral("Rent refund"));
    transfer = book.book(book.checking, {book.savings}, {"-100"}, day(4, 2), QStringLiteral("Rent savings"), book.transfer);
    hidden = book.book(book.pounds, book.groceries, "-100", day(5, 1), QStringLiteral("Rent hidden"));
    euroRent = book.book(book.euros, book.groceries, "-99", day(5, 15), QStringLiteral("Rent Euro"));
    // Hidden only after its transaction is booked, and before the save, so that the flag is stored
    // too.
    book.perform([&] { EXPECT_TRUE(book.pounds->setHidden(true)); });
    EXPECT_TRUE(book.save());
}

QList<orv::ManagedObjectID> Delivery::idsFor(const QString& accountID) const
{
    for (const auto& result : results)
        if (result.accountID == accountID)
            return result.resultIDs;
    // An account delivered without hits gives an empty list as well, so the return value does not
    // tell the two apart.
    return {};
}

void SearchRecordingDelegate::searchOperationDidFindResults(ORVSearchOperation* operation,
                                                            const QList<ORVSearchOperationAccountResult>& results,
                                                            const orv::Date& startDate, const orv::Date& endDate)
{
    deliveries.append({operation, results, startDate, endDate});
    if (heard)
        heard(deliveries.last());
}

} // namespace searchtest
