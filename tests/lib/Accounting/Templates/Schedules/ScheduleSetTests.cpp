// Schedule sets: the post distribution over several schedules, its cap and guards, following
// the schedules' changes, removing schedules and moving the set to another template.

#include "lib/Accounting/Templates/Schedules/ScheduleTestSupport.h"

#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace {

struct ScheduleSetFixture {
    ScheduleBook book;
    ORVCAccountingRecurringTransactionRef recurring;
    ORVCAccountingScheduledTemplateSelector::Ref onFirst;
    ORVCAccountingScheduledTemplateSelector::Ref onFifteenth;

    ScheduleSetFixture()
    {
        book.perform([&] {
            recurring = book.recurringFrom(day(2027, 1, 1));
            onFirst = book.onlySchedule(recurring);
            onFifteenth = book.addSchedule(recurring, day(2027, 1, 15), *onFirst->effectiveDateStart());
        });
    }
    std::shared_ptr<ORVCAccountingScheduleSet> makeSet()
    {
        return std::make_shared<ORVCAccountingScheduleSet>(QList<ORVCAccountingScheduledTemplateSelector::Ref>{onFirst, onFifteenth},
                                                           recurring);
    }
};

TEST(ScheduleSet, DistributesPostsToWhicheverScheduleIsDueNext)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        const auto set = fixture.makeSet();
        orv::Error error;
        ASSERT_TRUE(set->setNumberOfPosts(5, &error));
        EXPECT_EQ(fixture.onFirst->numberOfPosts(), 3);
        EXPECT_EQ(fixture.onFifteenth->numberOfPosts(), 2);
        EXPECT_EQ(text(set->lastPostDate()), "2027-03-01");
        ORVCAccountingRecurringEvents events(fixture.recurring);
        EXPECT_EQ(joined(texts(events.allScheduledEventsFromDate(day(2026, 1, 1), day(2030, 1, 1)))),
                  "2027-01-01 2027-01-15 2027-02-01 2027-02-15 2027-03-01");

        // A set made from the schedules reads their total back.
        const auto again = fixture.makeSet();
        EXPECT_EQ(again->numberOfPosts(), 5);
    });
}

TEST(ScheduleSet, TotalIsCappedClearedAndNeverNegative)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        const auto set = fixture.makeSet();
        EXPECT_EQ(ORVCAccountingScheduleSet::validatedNumberOfPosts(1000), 999);
        EXPECT_EQ(ORVCAccountingScheduleSet::validatedNumberOfPosts(12), 12);
        orv::Error error;
        ASSERT_TRUE(set->setNumberOfPosts(4, &error));
        orv::Error refused;
        EXPECT_FALSE(set->setNumberOfPosts(-2, &refused));
        EXPECT_TRUE(refused.is(kORVAccountingTemplateErrorDomain, ORVCAccountingScheduleErrorInvalidNumberOfPosts));
        EXPECT_EQ(set->numberOfPosts(), 4);
        EXPECT_EQ(fixture.onFirst->numberOfPosts(), 2);
        for (const std::optional<qint64> none : {std::optional<qint64>(), std::optional<qint64>(0)}) {
            ASSERT_TRUE(set->setNumberOfPosts(4, &error));
            ASSERT_TRUE(set->setNumberOfPosts(none, &error));
            EXPECT_FALSE(fixture.onFirst->numberOfPosts());
            EXPECT_FALSE(fixture.onFifteenth->numberOfPosts());
            EXPECT_EQ(text(set->lastPostDate()), "nil");
        }
    });
}

TEST(ScheduleSet, ChangingAScheduleRedistributesAtOnce)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        const auto set = fixture.makeSet();
        ASSERT_TRUE(set->setNumberOfPosts(5));
        ASSERT_TRUE(fixture.onFifteenth->setStartDate(day(2027, 5, 15)));
        EXPECT_EQ(fixture.onFirst->numberOfPosts(), 5);
        EXPECT_EQ(fixture.onFifteenth->numberOfPosts(), 0);
        EXPECT_EQ(text(set->lastPostDate()), "2027-05-01");
        // Every other month: 1 Jan, 1 Mar, 1 May, then 15 May and 15 Jun come before 1 Jul.
        ASSERT_TRUE(fixture.onFirst->setRepeatMultiplier(2));
        EXPECT_EQ(fixture.onFirst->numberOfPosts(), 3);
        EXPECT_EQ(fixture.onFifteenth->numberOfPosts(), 2);
        EXPECT_EQ(text(set->lastPostDate()), "2027-06-15");
    });
}

TEST(ScheduleSet, RemovingSchedulesListsOnlyThoseThatExistedBefore)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        const auto set = fixture.makeSet();
        orv::Error error;
        const auto added = set->addSchedule(&error);
        ASSERT_TRUE(added) << error.debugDescription().toStdString();
        EXPECT_EQ(text(added->startDate()), "2027-01-01");
        EXPECT_EQ(added->recurringTransaction(), fixture.recurring);
        EXPECT_EQ(set->insertedSchedules().size(), 1);
        ASSERT_TRUE(set->removeSchedule(added, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(set->deletedScheduleIDs().isEmpty());
        EXPECT_TRUE(set->insertedSchedules().isEmpty());
        const QString id = fixture.onFifteenth->uniqueID();
        ASSERT_TRUE(set->removeSchedule(fixture.onFifteenth, &error));
        EXPECT_EQ(set->deletedScheduleIDs(), QStringList{id});
        EXPECT_EQ(fixture.recurring->scheduledTemplateSelectors().size(), 1);
    });
}

TEST(ScheduleSet, NewTemplateTakesOnlyTheSetsSchedules)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        auto payee = fixture.book.templates().insertNewPayeeTemplateSelectorWithPayee(QStringLiteral("Landlord"));
        ASSERT_TRUE(payee);
        ASSERT_TRUE(payee->setTransactionTemplate(fixture.book.rent));
        const auto set = fixture.makeSet();
        orv::Error error;
        ASSERT_TRUE(set->setTransactionTemplate(nullptr, &error)) << error.debugDescription().toStdString();
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made);
        EXPECT_NE(made, fixture.book.rent);
        EXPECT_EQ(made->currencyID(), fixture.book.rent->currencyID());
        EXPECT_EQ(fixture.onFirst->transactionTemplate(), made);
        EXPECT_EQ(fixture.onFifteenth->transactionTemplate(), made);
        EXPECT_EQ(payee->transactionTemplate(), fixture.book.rent);
        EXPECT_TRUE(set->deleteTransactionTemplateOnDiscard());
    });
}

TEST(ScheduleSet, EquivalenceComparesTemplatesAndPairsSchedules)
{
    ScheduleSetFixture fixture;
    fixture.book.perform([&] {
        const auto set = fixture.makeSet();
        const auto same = fixture.makeSet();
        EXPECT_TRUE(set->isFunctionallyEquivalentToScheduleSet(same.get()));
        EXPECT_FALSE(set->isFunctionallyEquivalentToScheduleSet(nullptr));
        const auto single = std::make_shared<ORVCAccountingScheduleSet>(
            QList<ORVCAccountingScheduledTemplateSelector::Ref>{fixture.onFirst}, fixture.recurring);
        EXPECT_FALSE(set->isFunctionallyEquivalentToScheduleSet(single.get()));
        // The older week code is stored differently and so is not equivalent.
        ASSERT_TRUE(fixture.onFirst->setRepeatInterval(8192));
        const auto weekly = fixture.book.versions().insertFunctionallyEquivalentCopyOfScheduledTemplateSelector(fixture.onFirst);
        ASSERT_TRUE(weekly);
        EXPECT_TRUE(orvcIsFunctionallyEquivalentSchedule(*weekly, *fixture.onFirst));
        ASSERT_TRUE(weekly->setRepeatInterval(256));
        EXPECT_EQ(weekly->repeatInterval(), 8192);
        EXPECT_FALSE(orvcIsFunctionallyEquivalentSchedule(*weekly, *fixture.onFirst));
    });
}

} // namespace
