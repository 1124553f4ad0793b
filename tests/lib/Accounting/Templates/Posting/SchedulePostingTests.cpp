// Posting scheduled events and templates: the events due up to a date, posting with the
// should/will/did notices and a veto, a failed post keeping its event due, claims of other
// extensions, and updating a template from a transaction.

#include "lib/Accounting/Core/EngineTestSupport.h"
#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"

#include <gtest/gtest.h>

using namespace scheduletest;
using templatetest::dec;
using templatetest::lineAmountsOf;
using templatetest::textOf;

namespace {

using Event = ORVCAccountingScheduledEvent;

// Plays two parts during a post: it records the should, will and did notices in order, and it can
// veto a post or claim a template. The tests steer it through its public fields, and by default it
// allows everything and claims nothing.
class PostingTestsListener final : public ORVCAccountingContextExtension, public ORVCAccountingSchedulePostingEvents {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    bool shouldInsertNewTransactionIntoAccountWithID(const QString& accountId, const Event&) override
    {
        // The question is logged before the answer is given, so a vetoed post still leaves one
        // entry.
        log.append(QStringLiteral("should ") + accountId);
        return allow;
    }
    void willInsertNewTransactionIntoAccountWithID(const QString&, const Event&) override { log.append(QStringLiteral("will")); }
    void didInsertNewTransactionWithID(const QString& lineItemId, const Event&) override
    {
        // The two spellings let a test tell a notice that carries a line item id from one that
        // does not.
        log.append(lineItemId.isEmpty() ? QStringLiteral("did without id") : QStringLiteral("did"));
    }
    bool attemptInsertNewTransactionFromTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& claimedTemplate,
                                                 const std::shared_ptr<ORVCAccountingPrimaryAccount>&, orv::Date,
                                                 const std::optional<orv::Decimal>&,
                                                 std::shared_ptr<ORVCAccountingLineItem>* lineItem) override
    {
        // While claims is unset, a template that exists never matches, so ordinary posts go on as
        // usual. The output pointer is written only for a claimed template, together with the
        // result true.
        if (claimedTemplate != claims)
            return false;
        *lineItem = claimedLineItem;
        return true;
    }

    // Setting this to false is the veto.
    bool allow = true;
    QStringList log;
    ORVCAccountingTransactionTemplateRef claims;
    ORVCAccountingLineItemRef claimedLineItem;
};

// Adds the listener to the schedule book's context before a test body runs, so it is in place for
// the first post. The book keeps a shared reference of its own, through which tests change the
// answers and read the log.
struct PostingTestsBook : ScheduleBook {
    PostingTestsBook()
    {
        listener = std::make_shared<PostingTestsListener>(std::make_shared<enginetest::BookExtension>(QStringLiteral("PostingListenerId")));
        context->addContextExtension(listener);
    }
    // Makes a new posting object on each call. Settings that must outlast one call therefore
    // belong on the listener or in the model.
    ORVCAccountingSchedulePosting posting() { return ORVCAccountingSchedulePosting(templates()); }
    std::shared_ptr<PostingTestsListener> listener;
};

// The series from January yields 15 January, February and March, the one from February yields two
// dates, and 15 April lies past the limit: five events in all. No start date means no lower bound.
TEST(SchedulePosting, DueEventsOverEveryRecurringTransactionByDateThenPriority)
{
    PostingTestsBook book;
    book.perform([&] {
        const auto low = book.recurringFrom(day(2027, 1, 15));
        const auto high = book.recurringFrom(day(2027, 2, 15));
        ASSERT_TRUE(ORVCAccountingRecurringEvents(high).setPriority(5));
        ASSERT_TRUE(ORVCAccountingRecurringEvents(low).setPriority(1));
        orv::Error error;
        const auto due = book.posting().unprocessedScheduledEventsFromDate(std::nullopt, day(2027, 4, 1), &error);
        EXPECT_TRUE(error.isNull());
        ASSERT_EQ(due.size(), 5);
        EXPECT_EQ(joined(texts(due)), "2027-01-15 2027-02-15 2027-02-15 2027-03-15 2027-03-15");
        // On 15 February both series are due, and the higher priority number comes first: 5 before
        // 1.
        EXPECT_EQ(due[1].priority(), 5);
        EXPECT_EQ(due[2].priority(), 1);
    });
}

// Follows one event through a whole post: find it, insert its transaction, then see that it is no
// longer due and that the series has moved on to the next month.
TEST(SchedulePosting, PostingAnEventMakesTheTransactionAndRecordsIt)
{
    PostingTestsBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        auto posting = book.posting();
        // The window from 1 January to 1 February holds just the event of 15 January.
        const auto due = posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1));
        ASSERT_EQ(due.size(), 1);
        orv::Error error;
        const auto lineItem = posting.insertNewTransactionFromScheduledEvent(due.first(), &error);
        ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
        EXPECT_EQ(lineItem->account(), book.a.checking);
        EXPECT_EQ(textOf(lineItem->transactionAmount()), textOf(book.rent->amount()));
        EXPECT_EQ(lineItem->transaction()->title(), "Rent");
        EXPECT_EQ(text(lineItem->transaction()->date()), "2027-01-15");
        // The order matters: permission is asked with the account's id, will comes before the
        // insert is reported, and did closes the sequence with a line item id.
        EXPECT_EQ(book.listener->log, (QStringList{QStringLiteral("should ") + book.checking->uniqueId(), "will", "did"}));
        EXPECT_TRUE(posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1)).isEmpty());
        // Recording the post is what advances the series from 15 January to 15 February; without
        // it the same event would be offered again.
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-02-15");
    });
}

// A veto is reported as an error with its own code, so callers can tell it from a post that
// failed.
TEST(SchedulePosting, AVetoPostsNothingAndKeepsTheEventDue)
{
    PostingTestsBook book;
    book.perform([&] {
        book.recurringFrom(day(2027, 1, 15));
        book.listener->allow = false;
        auto posting = book.posting();
        const auto due = posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1));
        ASSERT_EQ(due.size(), 1);
        orv::Error error;
        EXPECT_FALSE(posting.insertNewTransactionFromScheduledEvent(due.first(), &error));
        EXPECT_TRUE(error.is(kORVAccountingTemplateErrorDomain, ORVCAccountingScheduleErrorPostVetoed));
        EXPECT_EQ(book.listener->log.size(), 1); // asked, then nothing more
        // The whole event list is compared, so the event must come back unchanged and not merely
        // in the same number.
        EXPECT_EQ(posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1)), due);
    });
}

// Here the post itself cannot succeed, unlike the veto. The event may be recorded as processed
// only after a successful insert, or a failure would silently drop it.
TEST(SchedulePosting, AFailedPostKeepsTheEventDue)
{
    PostingTestsBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        ASSERT_TRUE(book.onlySchedule(recurring)->setAccount(nullptr)); // nothing to post into
        auto posting = book.posting();
        const auto due = posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1));
        ASSERT_EQ(due.size(), 1);
        orv::Error error;
        EXPECT_FALSE(posting.insertNewTransactionFromScheduledEvent(due.first(), &error));
        EXPECT_FALSE(error.isNull());
        // The list matches whole entries, so both forms of the did notice have to be ruled out
        // separately.
        EXPECT_FALSE(book.listener->log.contains(QStringLiteral("did")));
        EXPECT_FALSE(book.listener->log.contains(QStringLiteral("did without id")));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-01-15");
        EXPECT_EQ(posting.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 2, 1)), due);
    });
}

// Posting straight from a template needs no scheduled event: account, date and amount come from
// the caller. An extension may also claim the template and supply the line item itself.
TEST(SchedulePosting, TemplatePostsUseTheGivenAmountOrClaims)
{
    PostingTestsBook book;
    book.perform([&] {
        auto posting = book.posting();
        orv::Error error;
        // The amount of -80 is passed in and ends up on the line item as given, sign included.
        const auto own = posting.insertNewTransactionFromTemplate(book.rent, book.checking, day(2027, 5, 1), dec("-80"), &error);
        ASSERT_TRUE(own) << error.debugDescription().toStdString();
        EXPECT_EQ(textOf(own->transactionAmount()), "-80");

        // The line item posted above serves as the claimed result, so getting exactly this object
        // back proves that the listener's answer was used.
        book.listener->claims = book.rent;
        book.listener->claimedLineItem = own;
        const auto claimed = posting.insertNewTransactionFromTemplate(book.rent, book.checking, day(2027, 6, 1), std::nullopt, &error);
        EXPECT_EQ(claimed, own); // the claiming extension's line item, no second transaction
    });
}

// With no schedule depending on it, the template object itself is changed and returned, which the
// comparison with coffee confirms.
TEST(SchedulePosting, UpdatingATemplateWithoutSchedulesRewritesItInPlace)
{
    PostingTestsBook book;
    book.perform([&] {
        const auto coffee = book.makeTemplate(QStringLiteral("Coffee"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                              {book.a.groceries, book.a.salary, book.a.groceries});
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-12"), dec("12")});
        ASSERT_TRUE(transaction->setTitle(QStringLiteral("Cafe")));
        ASSERT_TRUE(transaction->setNote(QStringLiteral("beans")));
        // The line item handed in is the first of the transaction, while the template receives the
        // 12 booked to groceries.
        const auto lineItem = transaction->orderedLineItems().first();
        orv::Error error;
        const auto updated = book.posting().updateTransactionTemplate(coffee, day(2027, 1, 1), *lineItem, false, &error);
        ASSERT_EQ(updated, coffee) << error.debugDescription().toStdString();
        EXPECT_EQ(coffee->title(), "Cafe");
        // The title is taken over from the transaction, but its note is not.
        EXPECT_TRUE(coffee->note().isEmpty());
        EXPECT_EQ(lineAmountsOf(*coffee), QStringList{"12"}); // the newest line stays and takes the split
        EXPECT_EQ(coffee->orderedLineItems().first()->account(), book.a.groceries);
        // A single line of 12 gives an amount of -12 by the negated sum.
        EXPECT_EQ(textOf(coffee->amount()), "-12");
    });
}

// A template used by a schedule is not rewritten. Events before the given date keep the old
// template, and later ones get a new one with the new amount.
TEST(SchedulePosting, UpdatingAScheduledTemplateMakesANewVersion)
{
    PostingTestsBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        // Read before the update, so the old template can be shown to keep its amount.
        const auto before = book.rent->amount();
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-120"), dec("120")});
        ASSERT_TRUE(transaction->setTitle(QStringLiteral("Rent")));
        orv::Error error;
        const auto updated =
            book.posting().updateTransactionTemplate(book.rent, day(2027, 4, 1), *transaction->orderedLineItems().first(), true, &error);
        ASSERT_TRUE(updated) << error.debugDescription().toStdString();
        EXPECT_NE(updated, book.rent);
        EXPECT_EQ(textOf(updated->amount()), "-120");
        EXPECT_EQ(textOf(book.rent->amount()), textOf(before)); // the posts before the date keep the old amount
        ORVCAccountingRecurringEvents events(recurring);
        // The change takes effect from 1 April: 1 March still resolves to the old template and 2
        // April to the new one.
        EXPECT_EQ(events.activeTransactionTemplateForDate(day(2027, 3, 1)), book.rent);
        EXPECT_EQ(events.activeTransactionTemplateForDate(day(2027, 4, 2)), updated);

        const auto buy = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-5"), dec("5")}, book.a.buy);
        // A transaction of the buy type is turned down as a source for an update. The check runs
        // only when the book could make such a transaction.
        if (buy) {
            EXPECT_FALSE(
                book.posting().updateTransactionTemplate(book.rent, day(2027, 5, 1), *buy->orderedLineItems().first(), true, &error));
        }
    });
}

} // namespace
