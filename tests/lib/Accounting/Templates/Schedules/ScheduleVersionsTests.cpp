// Check-out and commit of schedule versions: each outcome of the merge with its result lists,
// deletion of versions, re-aiming after posts, and versioned templates.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

using Results = ORVCAccountingScheduleCommitResults;
using Event = ORVCAccountingScheduledEvent;

QString versionsTestsSizes(const Results& results)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(results.deletedTransactionTemplateIDs.size())
        .arg(results.insertedTransactionTemplates.size())
        .arg(results.modifiedTransactionTemplates.size())
        .arg(results.deletedScheduleIDs.size())
        .arg(results.insertedSchedules.size())
        .arg(results.modifiedSchedules.size());
}

// A checked-out set whose template gets the title (a different title makes a different version).
ORVCAccountingScheduleSetRef versionsTestsCheckout(ScheduleBook& book, const ORVCAccountingRecurringTransactionRef& recurring,
                                                   orv::Date date, const QString& title = QString())
{
    orv::Error error;
    auto set = book.versions().checkoutSchedules(recurring, date, &error);
    EXPECT_TRUE(set) << error.debugDescription().toStdString();
    if (set && !title.isEmpty()) {
        EXPECT_TRUE(set->transactionTemplate()->setTitle(title, &error));
    }
    return set;
}

Results versionsTestsCommit(ScheduleBook& book, const ORVCAccountingScheduleSetRef& set)
{
    orv::Error error;
    const auto results = book.versions().commitSchedules(set, &error);
    EXPECT_TRUE(results) << error.debugDescription().toStdString();
    return results.value_or(Results());
}

// "effective start: title" per version, in order.
QString versionsTestsChain(ScheduleBook& book, const ORVCAccountingRecurringTransactionRef& recurring)
{
    QStringList parts;
    for (const auto& set : book.versions().orderedScheduleSets(recurring))
        parts.append(text(set->effectiveDateStart()) + QStringLiteral(":") + set->transactionTemplate()->title());
    return parts.join(QLatin1Char(' '));
}

TEST(ScheduleVersions, CommitWithoutChangeIsAbsorbedByTheVersionItCopied)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto templatesBefore = book.templates().orderedTransactionTemplates().size();
        const auto set = versionsTestsCheckout(book, recurring, day(2027, 4, 1));
        EXPECT_EQ(recurring->scheduledTemplateSelectors().size(), 2); // the copies belong to it until the commit
        const auto results = versionsTestsCommit(book, set);
        EXPECT_EQ(versionsTestsSizes(results), "0 0 0 0 0 0");
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent");
        EXPECT_EQ(book.templates().orderedTransactionTemplates().size(), templatesBefore);

        // Nothing left to commit: an error, not an empty success.
        orv::Error error;
        EXPECT_FALSE(book.versions().commitSchedules(set, &error));
        EXPECT_TRUE(error.is(kORVAccountingTemplateErrorDomain, ORVCAccountingScheduleErrorNothingToCommit));
    });
}

TEST(ScheduleVersions, ChangeInsideAVersionStartsANewVersion)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto original = book.onlySchedule(recurring);
        const auto set = versionsTestsCheckout(book, recurring, day(2027, 4, 1), QStringLiteral("Rent 2"));
        const auto results = versionsTestsCommit(book, set);
        EXPECT_EQ(versionsTestsSizes(results), "0 1 0 0 0 1");
        EXPECT_EQ(results.modifiedSchedules.value(0), original); // it now ends on 1 April
        EXPECT_EQ(results.insertedTransactionTemplates.value(0), set->transactionTemplate());
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent 2027-04-01:Rent 2");
        ORVCAccountingRecurringEvents events(recurring);
        EXPECT_EQ(events.activeTransactionTemplateForDate(day(2027, 3, 1)), book.rent);
        EXPECT_EQ(events.activeTransactionTemplateForDate(day(2027, 4, 2)), set->transactionTemplate());
        EXPECT_EQ(joined(texts(events.allScheduledEventsFromDate(day(2027, 1, 1), day(2027, 6, 1)))),
                  "2027-01-15 2027-02-15 2027-03-15 2027-04-15 2027-05-15");
    });
}

TEST(ScheduleVersions, ChangeOnTheVersionsOwnStartRewritesItInPlace)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto original = book.onlySchedule(recurring);
        const QString originalId = original->uniqueID();
        const auto set = versionsTestsCheckout(book, recurring, day(2027, 1, 15), QStringLiteral("Rent 2"));
        orv::Error error;
        const auto added = set->addSchedule(&error);
        ASSERT_TRUE(added);
        ASSERT_TRUE(added->setStartDate(day(2027, 1, 30)));
        const auto results = versionsTestsCommit(book, set);
        EXPECT_EQ(results.modifiedTransactionTemplates, QList<ORVCAccountingTransactionTemplateRef>{book.rent});
        EXPECT_EQ(results.insertedSchedules.size(), 1); // the extra schedule of the edited set
        EXPECT_TRUE(results.deletedTransactionTemplateIDs.isEmpty());
        EXPECT_EQ(book.rent->title(), "Rent 2");
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent 2");
        EXPECT_EQ(recurring->scheduledTemplateSelectors().size(), 2);
        EXPECT_TRUE(recurring->scheduledTemplateSelectors().contains(original));
        EXPECT_EQ(original->uniqueID(), originalId);
        EXPECT_TRUE(added->isDeleted()); // the copies are gone
    });
}

TEST(ScheduleVersions, EditEqualToANeighbourJoinsIt)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        versionsTestsCommit(book, versionsTestsCheckout(book, recurring, day(2027, 4, 1), QStringLiteral("Rent 2")));
        ASSERT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent 2027-04-01:Rent 2");

        // Equal to the next version: the next version starts at the edited set's start.
        const auto results = versionsTestsCommit(book, versionsTestsCheckout(book, recurring, day(2027, 3, 1), QStringLiteral("Rent 2")));
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent 2027-03-01:Rent 2");
        EXPECT_EQ(results.modifiedSchedules.size(), 2); // the next one's start and the previous one's end moved
        EXPECT_TRUE(results.deletedScheduleIDs.isEmpty());

        // Equal to both: the previous version goes and the next one starts where it started.
        ASSERT_TRUE(book.rent->setTitle(QStringLiteral("Rent 2")));
        versionsTestsCommit(book, versionsTestsCheckout(book, recurring, day(2027, 2, 1), QStringLiteral("Rent 2")));
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent 2");
    });
}

TEST(ScheduleVersions, DeletingFromADateDiscardsTheVersionsFromThereOn)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto second = versionsTestsCheckout(book, recurring, day(2027, 4, 1), QStringLiteral("Rent 2"));
        versionsTestsCommit(book, second);
        const QString secondTemplateId = second->transactionTemplate()->uniqueID();
        const QString secondScheduleId = second->schedules().first()->uniqueID();

        const auto set = versionsTestsCheckout(book, recurring, day(2027, 3, 1));
        set->setEffectiveDateEnd(std::nullopt);
        set->markForDeletion();
        const auto results = versionsTestsCommit(book, set);
        EXPECT_EQ(results.deletedScheduleIDs, QStringList{secondScheduleId});
        EXPECT_EQ(results.deletedTransactionTemplateIDs, QStringList{secondTemplateId});
        EXPECT_EQ(versionsTestsChain(book, recurring), "2027-01-15:Rent");
        ORVCAccountingRecurringEvents events(recurring);
        EXPECT_EQ(joined(texts(events.allScheduledEventsFromDate(day(2027, 1, 1), day(2027, 6, 1)))), "2027-01-15 2027-02-15");

        // From the first version's start: nothing remains and the recurring transaction goes.
        const auto all = versionsTestsCheckout(book, recurring, day(2027, 1, 15));
        all->setEffectiveDateEnd(std::nullopt);
        all->markForDeletion();
        versionsTestsCommit(book, all);
        EXPECT_TRUE(recurring->isDeleted());
    });
}

TEST(ScheduleVersions, ReaimAfterAPostNeverRepostsIt)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const QString id = book.onlySchedule(recurring)->uniqueID();
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(id, day(2027, 1, 15), 0), &error));
        ASSERT_TRUE(events.processScheduledEvent(Event(id, day(2027, 2, 15), 0), &error));
        ASSERT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-03-15");

        // Postponed to 15 April from 16 February: the nearest event to 15 March is the posted
        // 15 February; the first unprocessed date goes forward to 15 April instead.
        const auto postponed = versionsTestsCheckout(book, recurring, day(2027, 2, 16));
        ASSERT_TRUE(postponed->schedules().first()->setStartDate(day(2027, 4, 15)));
        versionsTestsCommit(book, postponed);
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-15");
        EXPECT_EQ(joined(texts(*events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 6, 1), &error))),
                  "2027-04-15 2027-05-15");

        // Moved to the 1st from 1 April: 1 April never came due before, so the re-aim may move
        // back onto it.
        const auto earlier = versionsTestsCheckout(book, recurring, day(2027, 4, 1));
        ASSERT_TRUE(earlier->schedules().first()->setStartDate(day(2027, 4, 1)));
        versionsTestsCommit(book, earlier);
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-01");
        EXPECT_EQ(joined(texts(*events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 6, 2), &error))),
                  "2027-04-01 2027-05-01 2027-06-01");
    });
}

TEST(ScheduleVersions, NewRecurringTransactionsCommitAsTheirOnlyVersion)
{
    ScheduleBook book;
    book.perform([&] {
        orv::Error error;
        const auto set = book.versions().insertNewRecurringTransaction(book.a.usd->uniqueId(), day(2027, 2, 1), &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        EXPECT_TRUE(set->deleteTransactionTemplateOnDiscard());
        ASSERT_TRUE(set->setAccount(book.checking, &error));
        ASSERT_TRUE(set->setNumberOfPosts(3, &error));
        const auto results = versionsTestsCommit(book, set);
        EXPECT_EQ(results.insertedSchedules.size(), 1);
        EXPECT_EQ(results.insertedTransactionTemplates.size(), 1);
        const auto recurring = set->recurringTransaction();
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-02-01");
        ORVCAccountingRecurringEvents events(recurring);
        EXPECT_EQ(joined(texts(events.allScheduledEventsFromDate(day(2027, 1, 1), day(2028, 1, 1)))), "2027-02-01 2027-03-01 2027-04-01");

        // A discarded new one leaves nothing behind.
        const auto templatesBefore = book.templates().orderedTransactionTemplates().size();
        const auto dropped = book.versions().insertNewRecurringTransaction(book.a.usd->uniqueId(), day(2027, 2, 1), &error);
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(book.versions().discardSchedules(dropped, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(dropped->recurringTransaction()->isDeleted());
        EXPECT_EQ(book.templates().orderedTransactionTemplates().size(), templatesBefore);

        EXPECT_FALSE(book.versions().insertNewRecurringTransaction(book.rent, book.checking, std::nullopt, QString(), QString(), &error));
    });
}

TEST(ScheduleVersions, VersionedTemplates)
{
    ScheduleBook book;
    book.perform([&] {
        orv::Error error;
        // Without schedules: the template itself, reported as modified.
        const auto plain = book.makeTemplate(QStringLiteral("Coffee"), {QStringLiteral("4")}, {book.a.groceries});
        const auto versioned = book.versions().checkoutTransactionTemplate(plain, day(2027, 1, 1), &error);
        ASSERT_TRUE(versioned);
        EXPECT_EQ(versioned->transactionTemplate(), plain);
        const auto results = book.versions().commitVersionedTransactionTemplate(versioned, &error);
        ASSERT_TRUE(results);
        EXPECT_EQ(results->modifiedTransactionTemplates, QList<ORVCAccountingTransactionTemplateRef>{plain});
        EXPECT_FALSE(book.versions().commitVersionedTransactionTemplate(versioned, &error));
        EXPECT_TRUE(book.versions().discardVersionedTransactionTemplate(versioned, &error));

        // With schedules: a copy of the version, thrown away when released unresolved.
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        {
            const auto checkedOut = book.versions().checkoutTransactionTemplate(book.rent, day(2027, 3, 1), &error);
            ASSERT_TRUE(checkedOut);
            EXPECT_NE(checkedOut->transactionTemplate(), book.rent);
            EXPECT_EQ(recurring->scheduledTemplateSelectors().size(), 2);
        }
        EXPECT_EQ(recurring->scheduledTemplateSelectors().size(), 1);
    });
}

TEST(ScheduleVersions, ExtendingAFinishedSeriesResumesAfterItsLastPost)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto schedule = book.onlySchedule(recurring);
        ASSERT_TRUE(schedule->setNumberOfPosts(2));
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 1, 15), 0), &error));
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 2, 15), 0), &error));
        ASSERT_EQ(text(recurring->firstUnprocessedEventDate()), "nil");

        const auto longer = versionsTestsCheckout(book, recurring, day(2027, 2, 16));
        ASSERT_TRUE(longer->setNumberOfPosts(4, &error));
        versionsTestsCommit(book, longer);
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-03-15");
        EXPECT_EQ(joined(texts(*events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2028, 1, 1), &error))),
                  "2027-03-15 2027-04-15");
    });
}

} // namespace
