// The upcoming reminders count over recurring transactions of a document.
#include "Schedules/Public/ORVUpcomingRemindersOperation.h"

#include "Schedules/ORVSchedulesModule.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentWindowController.h"

#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The count, run inside the context.
class RemindersCount : public ORVUpcomingRemindersOperation {
public:
    QVariant countIn(const std::shared_ptr<ORVCAccountingContext>& context)
    {
        QVariant result;
        context->performBlockAndWait([&] { result = performOperationWithAccountingContext(context, nullptr); });
        return result;
    }
};

struct Reminder {
    bool included;
    qint64 daysInAdvance;
    qint64 dueInDays; // negative: overdue
};

orv::Date upcomingRemindersTestsNoon()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2027, 6, 15), QTime(12, 0)));
}

orv::Date upcomingRemindersTestsDay(qint64 fromToday)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2027, 6, 15).addDays(fromToday), QTime(0, 0)));
}

// An untitled document holding one recurring transaction per reminder, each with one unprocessed event.
bool upcomingRemindersTestsFill(ORVDocument& document, const QList<Reminder>& reminders)
{
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error))
        return false;
    const auto context = document.accountingContext();
    bool made = true;
    context->performBlockAndWait([&] {
        int number = 0;
        for (const Reminder& reminder : reminders) {
            const QString identifier = QStringLiteral("recurring-%1").arg(++number);
            const auto recurring = ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(
                identifier, context->managedObjectContext(), &error);
            EXPECT_TRUE(recurring) << error.debugDescription().toStdString();
            if (!recurring) {
                made = false;
                continue;
            }
            EXPECT_TRUE(recurring->setIncludeInReminders(reminder.included, &error)) << error.debugDescription().toStdString();
            EXPECT_TRUE(recurring->setValueForKey(reminder.daysInAdvance, QStringLiteral("pRemindDaysInAdvance"), &error))
                << error.debugDescription().toStdString();
            EXPECT_TRUE(ORVCAccountingRecurringEvents(recurring).setUnprocessedEvents(
                {ORVCAccountingScheduledEvent(identifier, upcomingRemindersTestsDay(reminder.dueInDays), 0)}, &error))
                << error.debugDescription().toStdString();
        }
    });
    made = made && context->commitChanges(&error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

TEST(UpcomingRemindersOperationTests, CountsTheOccurrencesWhoseReminderPeriodHasBegun)
{
    struct Case {
        const char* name;
        QList<Reminder> reminders;
        qint64 count;
    };
    const Case cases[] = {
        {"due in 3 days with 5 days' notice", {{true, 5, 3}}, 1}, {"due in 3 days with 2 days' notice", {{true, 2, 3}}, 0},
        {"due today with no notice", {{true, 0, 0}}, 1},          {"overdue by 200 days", {{true, 0, -200}}, 1},
        {"not shown in reminders", {{false, 30, 0}}, 0},          {"a mix", {{true, 5, 3}, {true, 2, 3}, {true, 0, -10}, {false, 5, 1}}, 2},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ORVDocument document;
        ASSERT_TRUE(upcomingRemindersTestsFill(document, item.reminders));
        RemindersCount count;
        count.setClock(upcomingRemindersTestsNoon);
        EXPECT_EQ(count.countIn(document.accountingContext()), QVariant(item.count));
        document.close();
    }
}

TEST(UpcomingRemindersOperationTests, ACancelledCountStopsWithWhatItCountedSoFar)
{
    ORVDocument document;
    ASSERT_TRUE(upcomingRemindersTestsFill(document, {{true, 5, 1}, {true, 5, 2}}));
    RemindersCount count;
    count.setClock(upcomingRemindersTestsNoon);
    EXPECT_EQ(count.countIn(document.accountingContext()), QVariant(qint64(2)));
    count.cancel();
    EXPECT_EQ(count.countIn(document.accountingContext()), QVariant(qint64(0))) << "cancelled before the first transaction";
    document.close();
}

// A monthly schedule into a checking account whose first occurrence is `startsInDays` away.
bool upcomingRemindersTestsSchedule(ORVDocument& document, qint64 startsInDays, qint64 daysInAdvance)
{
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error))
        return false;
    const auto context = document.accountingContext();
    bool made = false;
    context->performBlockAndWait([&] {
        const auto& objects = context->managedObjectContext();
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                   QStringLiteral("$"), QString(), objects, &error);
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), objects, &error));
        const auto extension = templateContextExtension(*context);
        if (!usd || !checking || !extension)
            return;
        ORVCAccountingScheduleVersions versions(*extension);
        const auto set = versions.insertNewRecurringTransaction(usd->uniqueId(), upcomingRemindersTestsDay(startsInDays), &error);
        if (!set || !set->setAccount(checking, &error) || !versions.commitSchedules(set, &error))
            return;
        const auto recurring = set->recurringTransaction();
        made = recurring->setIncludeInReminders(true, &error)
            && recurring->setValueForKey(daysInAdvance, QStringLiteral("pRemindDaysInAdvance"), &error);
    });
    made = made && context->commitChanges(&error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

TEST(UpcomingRemindersOperationTests, WithNothingDueInTheWindowTheNextOccurrenceCountsOnceItsReminderDateHasPassed)
{
    struct Case {
        const char* name;
        qint64 startsInDays;
        qint64 daysInAdvance;
        qint64 count;
    };
    for (const Case& item : {Case{"next in 60 days, 90 days' notice", 60, 90, 1}, Case{"next in 60 days, 10 days' notice", 60, 10, 0}}) {
        SCOPED_TRACE(item.name);
        ORVDocument document;
        ASSERT_TRUE(upcomingRemindersTestsSchedule(document, item.startsInDays, item.daysInAdvance));
        RemindersCount count;
        count.setClock(upcomingRemindersTestsNoon);
        EXPECT_EQ(count.countIn(document.accountingContext()), QVariant(item.count));
        document.close();
    }
}

TEST(UpcomingRemindersOperationTests, TheDoorLendsTheDocumentWindowTheCountOnTheEnvironmentsClock)
{
    ORVApplicationEnvironment environment;
    EXPECT_EQ(environment.makeUpcomingRemindersOperation(), nullptr) << "nothing counts before the schedules register";
    environment.setClock(upcomingRemindersTestsNoon);
    ORVSchedulesModule::registerModule(environment);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVUpcomingRemindersOperation>(environment.makeUpcomingRemindersOperation()));

    ORVDocument document;
    document.setEnvironment(environment);
    ASSERT_TRUE(upcomingRemindersTestsFill(document, {{true, 5, 3}, {true, 2, 3}, {true, 0, -10}}));
    {
        ORVDocumentWindowController window(&document, QStringLiteral("reminders-window"));
        ASSERT_TRUE(window.calculationQueue());
        window.refreshUpcomingReminders();
        // Two reminders have begun by the environment's noon; by the system clock (years earlier) none would.
        EXPECT_TRUE(apptest::processEventsUntil([&] { return window.numberOfUpcomingReminders() == 2; }))
            << window.numberOfUpcomingReminders();
    }
    document.close();
}

} // namespace
