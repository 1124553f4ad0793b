/*
 * Checks how the adaptor compares a sync run's fine-grained date with model dates stamped in whole
 * milliseconds. An object made locally after the run's date must be listed as added, while one the
 * run itself applied must not be. The fixture serves tags only.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

namespace {

const QString clockTagType = QStringLiteral("Tag");

class SyncAdaptorClock : public ::testing::Test {
protected:
    SyncAdaptorClock() { adaptor = ORVCAccountingSyncDataSourceAdaptor::create({clockTagType}, book.context, book.cacheFolder.path()); }

    QStringList addedAfter(const orv::Date& date)
    {
        return adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, clockTagType, date, nullptr).value_or(QStringList());
    }

    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

TEST_F(SyncAdaptorClock, ModelDatesLieHalfAMillisecondBelowTheMillisecondOfTheSyncDate)
{
    struct Case {
        double syncDate;
        double modelDate;
    };
    // The date is rounded down to its millisecond, then lowered by 0.0005: 100.000999 becomes
    // 100.000, then 99.9995. Rounding goes down and not toward zero, so -0.0002 becomes -0.001,
    // then -0.0015.
    const Case cases[] = {
        {100.0, 99.9995}, // on a millisecond
        {100.0004, 99.9995}, // early in it
        {100.000999, 99.9995}, // late in it
        {-0.0002, -0.0015}, // before the reference date
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(orv::Date(c.syncDate)).timeIntervalSinceReferenceDate(),
                    c.modelDate, 1e-9)
            << c.syncDate;
    // No date stays no date.
    EXPECT_FALSE(ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(std::optional<orv::Date>()));
}

TEST_F(SyncAdaptorClock, AnObjectMadeJustAfterARunsDateIsCreatedAfterIt)
{
    // The model stamps whole milliseconds; the engine's date is finer. Made right after the
    // engine read its clock, most of these fall in the same millisecond as that date.
    for (int round = 0; round < 40; ++round) {
        // Has to be read before the tag is inserted.
        const orv::Date runDate = orvcSyncEngineCurrentDate();
        QString id;
        book.perform([&] {
            const auto tag = insertNewTagWithName(*book.context, QStringLiteral("Tag %1").arg(round), QString());
            ASSERT_TRUE(tag);
            id = tag->uniqueID();
        });
        // With a run date of 100.0004, a tag stamped 100.000 would look older than the run.
        // Against the lowered limit 99.9995 it counts as newer.
        ASSERT_TRUE(addedAfter(runDate).contains(id)) << "round " << round;
    }
}

TEST_F(SyncAdaptorClock, WhatARunAppliesIsNeverCreatedAfterItsDate)
{
    for (int round = 0; round < 10; ++round) {
        const orv::Date runDate = orvcSyncEngineCurrentDate();
        auto record = std::make_shared<ORVCSyncAccountingTag>(QStringLiteral("REMOTE-%1").arg(round));
        record->setName(QStringLiteral("Remote %1").arg(round));
        orv::Error error;
        // The update gets the same run date as the query below. The tag is inserted later than
        // that by the clock, so its creation date cannot simply be the time of insertion.
        ASSERT_TRUE(adaptor->updateModelWithSyncEntities(book.engine, {record}, clockTagType, true, runDate, nullptr, nullptr, &error))
            << error.debugDescription().toStdString();
        EXPECT_FALSE(addedAfter(runDate).contains(record->uniqueID())) << "round " << round;
    }
}

} // namespace
