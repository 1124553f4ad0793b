// A recurring transaction's events, versions and progress: processing, the archive of missed
// events, moving the first unprocessed date, removing schedules and an unreadable archive.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

using Event = ORVCAccountingScheduledEvent;

TEST(RecurringTransaction, ProcessingALaterEventArchivesTheSkippedOnes)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        ASSERT_TRUE(recurring);
        ORVCAccountingRecurringEvents events(recurring);
        const auto schedule = book.onlySchedule(recurring);
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-01-15");

        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 3, 15), 0), &error))
            << error.debugDescription().toStdString();
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-15");
        const auto archived = events.unprocessedEvents(&error);
        ASSERT_TRUE(archived);
        auto sorted = *archived;
        orvcSortScheduledEvents(sorted);
        EXPECT_EQ(joined(texts(sorted)), "2027-01-15 2027-02-15");
        const auto due = events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 7, 1), &error);
        ASSERT_TRUE(due);
        EXPECT_EQ(joined(texts(*due)), "2027-01-15 2027-02-15 2027-04-15 2027-05-15 2027-06-15");

        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 1, 15), 0), &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-15");
        EXPECT_EQ(events.unprocessedEvents()->size(), 1);
        EXPECT_EQ(text(events.firstUnprocessedEventOnOrAfterDate(day(2027, 1, 1))->date()), "2027-02-15");
    });
}

TEST(RecurringTransaction, MovingTheFirstUnprocessedDateBackReleasesArchivedEvents)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        ORVCAccountingRecurringEvents events(recurring);
        const auto id = book.onlySchedule(recurring)->uniqueID();
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(id, day(2027, 3, 15), 0), &error));
        // A date between two events moves to the next event.
        ASSERT_TRUE(events.setFirstUnprocessedEventDate(day(2027, 2, 1), &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-02-15");
        EXPECT_EQ(joined(texts(*events.unprocessedEvents())), "2027-01-15");
        const auto due = events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2027, 4, 1), &error);
        EXPECT_EQ(joined(texts(*due)), "2027-01-15 2027-02-15 2027-03-15");
    });
}

TEST(RecurringTransaction, VersionsHandOverAtTheirEffectiveStart)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        ASSERT_TRUE(book.onlySchedule(recurring)->setEffectiveDateStart(day(2027, 1, 1)));
        book.addSchedule(recurring, day(2027, 3, 20), day(2027, 3, 1));
        ORVCAccountingRecurringEvents events(recurring);
        EXPECT_EQ(text(events.firstScheduledEventOnOrAfterDate(day(2027, 2, 16))->date()), "2027-03-20");
        EXPECT_EQ(joined(texts(events.allScheduledEventsFromDate(day(2027, 1, 1), day(2027, 5, 1)))),
                  "2027-01-15 2027-02-15 2027-03-20 2027-04-20");
        EXPECT_EQ(events.schedulesOnEffectiveDate(day(2026, 6, 1)).size(), 1); // before the first version: the first
        EXPECT_EQ(events.effectiveEndDates().size(), 1);
        EXPECT_EQ(text(events.nearestScheduledEventToDate(day(2027, 3, 3))->date()), "2027-02-15");
    });
}

TEST(RecurringTransaction, TwoSchedulesOnOneDayKeepTheOtherDue)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 1));
        const auto first = book.onlySchedule(recurring);
        const auto second = book.addSchedule(recurring, day(2027, 1, 1), *first->effectiveDateStart());
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(first->uniqueID(), day(2027, 1, 1), 0), &error));
        const auto archived = events.unprocessedEvents();
        ASSERT_TRUE(archived);
        ASSERT_EQ(archived->size(), 1);
        EXPECT_EQ(archived->first(), Event(second->uniqueID(), day(2027, 1, 1), 0));
    });
}

TEST(RecurringTransaction, RemovingAScheduleDropsItsEventsAndNeverReaimsOntoAPostedEvent)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 1));
        const auto onFirst = book.onlySchedule(recurring);
        const auto onFifteenth = book.addSchedule(recurring, day(2027, 1, 15), *onFirst->effectiveDateStart());
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(onFirst->uniqueID(), day(2027, 3, 1), 0), &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-03-15");
        EXPECT_EQ(events.unprocessedEvents()->size(), 4);

        ASSERT_TRUE(book.templates().deleteTemplateSelector(onFifteenth, false, &error)) << error.debugDescription().toStdString();
        auto archived = *events.unprocessedEvents();
        orvcSortScheduledEvents(archived);
        EXPECT_EQ(joined(texts(archived)), "2027-01-01 2027-02-01");
        // The nearest remaining event to 15 March is 1 March, which was posted: the date moves on.
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-01");

        // Removing the last schedule ends the series.
        ASSERT_TRUE(events.removeScheduledTemplateSelector(onFirst, &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "nil");
        EXPECT_TRUE(events.unprocessedEvents()->isEmpty());
    });
}

TEST(RecurringTransaction, FinishedSeriesHasNothingDue)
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
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "nil");
        EXPECT_TRUE(events.unprocessedEvents()->isEmpty());
        EXPECT_TRUE(events.unprocessedScheduledEventsFromDate(std::nullopt, day(2028, 1, 1), &error)->isEmpty());
        EXPECT_FALSE(events.firstUnprocessedEventOnOrAfterDate(day(2027, 1, 1)));
    });
}

TEST(RecurringTransaction, UnreadableArchiveIsReportedAndKept)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto schedule = book.onlySchedule(recurring);
        const QByteArray garbage("not an archive of events");
        ASSERT_TRUE(recurring->setValueForKey(garbage, QStringLiteral("pUnprocessedEvents")));
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        EXPECT_FALSE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 3, 15), 0), &error));
        EXPECT_FALSE(error.isNull());
        orv::Error second;
        EXPECT_FALSE(events.setFirstUnprocessedEventDate(day(2027, 6, 1), &second));
        EXPECT_FALSE(second.isNull());
        orv::Error third;
        EXPECT_FALSE(events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2028, 1, 1), &third));
        EXPECT_FALSE(third.isNull());
        EXPECT_EQ(recurring->valueForKey(QStringLiteral("pUnprocessedEvents")).toByteArray(), garbage);
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-01-15");
    });
}

// The listing follows the schedules' reading of an open upper bound: up to now when nothing
// ends the series, up to the end when one does.
TEST(RecurringTransaction, ListingWithAnOpenUpperBoundRunsUpToNow)
{
    ScheduleBook book;
    book.perform([&] {
        const QDate today = QDate::currentDate();
        const QDate tomorrow = today.addDays(1);
        const auto recurring = book.recurringFrom(day(today.year() - 1, 1, 15));
        ORVCAccountingRecurringEvents events(recurring);
        const auto open = events.allScheduledEventsFromDate(day(today.year() - 1, 1, 1), std::nullopt);
        EXPECT_GE(open.size(), 12);
        EXPECT_EQ(joined(texts(open)),
                  joined(texts(events.allScheduledEventsFromDate(day(today.year() - 1, 1, 1),
                                                                 day(tomorrow.year(), tomorrow.month(), tomorrow.day())))));
        for (const auto& event : open)
            EXPECT_LT(event.date(), orv::Date::now());
        // No event yet: nothing up to now.
        const auto later = book.recurringFrom(day(today.year() + 2, 1, 15));
        EXPECT_TRUE(ORVCAccountingRecurringEvents(later).allScheduledEventsFromDate(day(today.year() + 2, 1, 1), std::nullopt).isEmpty());
    });
}

TEST(RecurringTransaction, FloorModifiedDateOnlyLowers)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        EXPECT_FALSE(recurring->floorModifiedDateTo(std::nullopt));
        EXPECT_TRUE(recurring->floorModifiedDateTo(day(2020, 1, 1)));
        EXPECT_EQ(text(recurring->modificationDate()), "2020-01-01");
        EXPECT_EQ(text(recurring->creationTime()), "2020-01-01");
        EXPECT_FALSE(recurring->floorModifiedDateTo(day(2021, 1, 1)));
        EXPECT_FALSE(recurring->floorModifiedDateTo(day(2020, 1, 1)));
    });
}

TEST(RecurringTransaction, PostingTheLastEventFirstKeepsTheEarlierOnesDue)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto schedule = book.onlySchedule(recurring);
        ASSERT_TRUE(schedule->setNumberOfPosts(3));
        ORVCAccountingRecurringEvents events(recurring);
        orv::Error error;
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 3, 15), 0), &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "nil");
        const auto due = events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2028, 1, 1), &error);
        ASSERT_TRUE(due);
        EXPECT_EQ(joined(texts(*due)), "2027-01-15 2027-02-15");
        EXPECT_EQ(text(events.nextUnprocessedEventDate()), "2027-01-15");
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 1, 15), 0), &error));
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 2, 15), 0), &error));
        EXPECT_TRUE(events.unprocessedScheduledEventsFromDate(day(2027, 1, 1), day(2028, 1, 1), &error)->isEmpty());
    });
}

TEST(RecurringTransaction, TheFirstDueDateIsTheEarliestOccurrenceNeitherPostedNorSkipped)
{
    ScheduleBook book;
    book.perform([&] {
        const auto recurring = book.recurringFrom(day(2027, 1, 15));
        const auto schedule = book.onlySchedule(recurring);
        ORVCAccountingRecurringEvents events(recurring);
        EXPECT_EQ(text(events.firstDueEventDate()), "2027-01-15");
        orv::Error error;
        // Skipping 15 March leaves January and February missed: they come first.
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 3, 15), 0), &error));
        EXPECT_EQ(text(recurring->firstUnprocessedEventDate()), "2027-04-15");
        EXPECT_EQ(text(events.firstDueEventDate()), "2027-01-15");
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 1, 15), 0), &error));
        EXPECT_EQ(text(events.firstDueEventDate()), "2027-02-15");
        ASSERT_TRUE(events.processScheduledEvent(Event(schedule->uniqueID(), day(2027, 2, 15), 0), &error));
        EXPECT_EQ(text(events.firstDueEventDate()), "2027-04-15");
    });
}

} // namespace
