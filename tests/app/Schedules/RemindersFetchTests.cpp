// The reminders fetch: cancelled while it runs, run while the main thread is busy, thousands of
// events inserted in batches; and the session data's bookkeeping on its own.
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVFetchRemindersActionStep.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace reminderstest {
namespace {

using RemindersFetchTests = RemindersBook;

qsizetype remindersFetchProvisionalCount(RemindersBook& book)
{
    qsizetype count = 0;
    const auto context = book.sessionContext();
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    for (const auto& object : context->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
        if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
            count += book.bookTransactionIDs.contains(transaction->uniqueID()) ? 0 : 1;
    return count;
}

// Resets the fetch step's test hooks when the test ends.
struct FetchHooks {
    ~FetchHooks()
    {
        ORVFetchRemindersActionStep::setOperationHook({});
        ORVFetchRemindersActionStep::setBatchHook({});
    }
};

TEST_F(RemindersFetchTests, CancellingWhileTheOperationRunsLeavesNoProvisionalTransaction)
{
    FetchHooks hooks;
    QSemaphore gate;
    std::atomic<bool> held{false};
    std::shared_ptr<ORVFetchScheduledEventsOperation> running;
    ORVFetchRemindersActionStep::setOperationHook([&](ORVFetchScheduledEventsOperation& operation) {
        operation.setRecurringTransactionHook([&](qsizetype index) {
            if (index == 2) {
                held = true;
                gate.acquire();
            }
        });
        running = std::static_pointer_cast<ORVFetchScheduledEventsOperation>(operation.shared_from_this());
    });
    start(false);
    ASSERT_TRUE(
        apptest::processEventsUntil([&] { return held.load() && controller->activityView() && !controller->activityView()->isHidden(); }));
    render(QStringLiteral("progress"));
    controller->attemptCancel(nullptr);
    gate.release();
    ASSERT_TRUE(running);
    running->waitUntilFinished();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_NE(result, 2) << "cancelled, not finished";
    EXPECT_FALSE(confirmStep()) << "no transition to the confirm screen";
    EXPECT_EQ(remindersFetchProvisionalCount(*this), 0);
}

TEST_F(RemindersFetchTests, TheOperationRunsToItsEndWhileTheMainThreadIsBusy)
{
    FetchHooks hooks;
    std::shared_ptr<ORVFetchScheduledEventsOperation> running;
    ORVFetchRemindersActionStep::setOperationHook([&](ORVFetchScheduledEventsOperation& operation) {
        running = std::static_pointer_cast<ORVFetchScheduledEventsOperation>(operation.shared_from_this());
    });
    start(false);
    ASSERT_TRUE(running);
    // The main thread handles no event here: an operation that waited on it would never finish.
    QElapsedTimer busy;
    busy.start();
    while (!running->isFinished() && busy.elapsed() < 30000)
        QThread::msleep(2);
    EXPECT_TRUE(running->isFinished());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return confirmStep() && confirmStep()->lineItemPrimitive(); }));
    EXPECT_EQ(confirmStep()->lineItemPrimitive()->numberOfSections(), 3);
}

TEST_F(RemindersFetchTests, ThousandsOfEventsArriveInQueuedBatchesOfFifty)
{
    FetchHooks hooks;
    // Rent gets 3,000 missed events over the last year.
    const auto context = document.accountingContext();
    bool stored = false;
    context->performBlockAndWait([&] {
        for (const auto& recurring : templateContextExtension(*context)->orderedRecurringTransactions()) {
            const auto schedules = recurring->scheduledTemplateSelectors();
            if (schedules.isEmpty() || schedules.first()->transactionTemplate()->title() != QStringLiteral("Rent"))
                continue;
            ORVCAccountingScheduledEvents events;
            const QDateTime first(QDate(2025, 7, 1), QTime(0, 0));
            for (int index = 0; index < 3000; ++index)
                events.append(ORVCAccountingScheduledEvent(schedules.first()->uniqueID(),
                                                           orv::Date::fromQDateTime(first.addSecs(qint64(index) * 3 * 3600)), 0));
            stored = ORVCAccountingRecurringEvents(recurring).setUnprocessedEvents(events);
        }
        orv::Error error;
        stored = stored && context->commitChanges(&error);
    });
    ASSERT_TRUE(stored);
    QList<qsizetype> batches;
    // Shared with the zero timers: the last one may fire after the test has ended.
    const auto loopsBetweenBatches = std::make_shared<int>(0);
    int heldChecking = 0;
    int heldLoan = 0;
    ORVFetchRemindersActionStep::setBatchHook([&](qsizetype inserted) {
        batches.append(inserted);
        // Checking's balances are held while the batches go in; the loan's never are.
        heldChecking += sessionContext()->primaryAccountForId(checkingID)->isEditingLineItems() ? 1 : 0;
        heldLoan += sessionContext()->primaryAccountForId(mortgageID)->isEditingLineItems() ? 1 : 0;
        // Counted back to zero by the event loop before the next batch when batches are queued.
        QTimer::singleShot(0, [loopsBetweenBatches] { ++*loopsBetweenBatches; });
    });
    start(false);
    // Thousands of insertions take long on a busy machine: the wait goes on while batches still
    // come, and fails only when they stop before the confirm screen.
    const auto confirmed = [&] { return confirmStep() && confirmStep()->lineItemPrimitive(); };
    for (qsizetype seen = -1; !confirmed() && batches.size() != seen;) {
        seen = batches.size();
        apptest::processEventsUntil([&] { return confirmed() || batches.size() != seen; });
    }
    ASSERT_TRUE(confirmed()) << "the confirm screen never came after " << batches.size() << " batches";
    qsizetype events = 0;
    for (qsizetype size : batches)
        events += size;
    EXPECT_GE(events, 3000);
    ASSERT_GE(batches.size(), 60);
    for (qsizetype index = 0; index + 1 < batches.size(); ++index)
        EXPECT_EQ(batches.at(index), 50) << index;
    EXPECT_GE(*loopsBetweenBatches, batches.size() - 1) << "each batch after the first waited for the event loop";
    EXPECT_GE(data()->cleanupLineItems().size(), 3000);
    EXPECT_EQ(heldChecking, batches.size());
    EXPECT_EQ(heldLoan, 0);
    EXPECT_FALSE(sessionContext()->primaryAccountForId(checkingID)->isEditingLineItems()) << "released after the last batch";
}

TEST_F(RemindersFetchTests, AssistantClosedBetweenBatchesTakesBackWhatWasInserted)
{
    FetchHooks hooks;
    const auto context = document.accountingContext();
    bool stored = false;
    context->performBlockAndWait([&] {
        for (const auto& recurring : templateContextExtension(*context)->orderedRecurringTransactions()) {
            const auto schedules = recurring->scheduledTemplateSelectors();
            if (schedules.isEmpty() || schedules.first()->transactionTemplate()->title() != QStringLiteral("Rent"))
                continue;
            ORVCAccountingScheduledEvents events;
            for (int index = 0; index < 200; ++index)
                events.append(ORVCAccountingScheduledEvent(
                    schedules.first()->uniqueID(), orv::Date::fromQDateTime(QDateTime(QDate(2025, 8, 1).addDays(index), QTime(0, 0))), 0));
            stored = ORVCAccountingRecurringEvents(recurring).setUnprocessedEvents(events);
        }
        orv::Error error;
        stored = stored && context->commitChanges(&error);
    });
    ASSERT_TRUE(stored);
    int batches = 0;
    ORVFetchRemindersActionStep::setBatchHook([&](qsizetype) {
        // The user closes the assistant while the first batch is in.
        if (++batches == 1)
            QTimer::singleShot(0, [&] { controller->attemptCancel(nullptr); });
    });
    start(false);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_LT(batches, 5) << "no batch went in after the assistant closed";
    EXPECT_FALSE(confirmStep());
    EXPECT_EQ(remindersFetchProvisionalCount(*this), 0);
}

TEST_F(RemindersFetchTests, WithoutTheSessionsQueueTheFetchSaysSoInsteadOfWaiting)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    queue.reset(); // the operation could never start, nor its completion come
    start(false);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); })) << "said in words";
    ORVMSheetPresenter::setShared(previous);
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(presenter->alerts.first(), QStringLiteral("The scheduled transactions could not be gathered."));
    EXPECT_FALSE(confirmStep());
    EXPECT_EQ(remindersFetchProvisionalCount(*this), 0);
    EXPECT_FALSE(result.has_value()) << "the assistant stays open for the user to close";
}

using RemindersSessionDataTests = RemindersBook;

TEST_F(RemindersSessionDataTests, SectionsArePickedByDueDateAndReadInOrder)
{
    const orv::Date now = noon();
    const orv::Date threshold = orv::Date::fromQDateTime(now.toQDateTime().addDays(14));
    ORVRemindersAssistantSessionData data(threshold, [now] { return now; });
    const auto context = document.accountingContext();
    // The document's context works on its own queue.
    context->performBlockAndWait([&] {
        const auto checking = context->primaryAccountForId(checkingID);
        struct Case {
            const char* name;
            QDateTime due;
            QString section;
        };
        const QDateTime noonTime = now.toQDateTime();
        const Case cases[] = {
            {"in 20 days", noonTime.addDays(20), QStringLiteral("Later (due after Mon, 6/29/2026)")},
            {"in 13 days", noonTime.addDays(13), QStringLiteral("Upcoming (due on or before Mon, 6/29/2026)")},
            {"exactly now", noonTime, QStringLiteral("Overdue")},
            {"exactly at the threshold", noonTime.addDays(14), QStringLiteral("Later (due after Mon, 6/29/2026)")},
        };
        QList<std::shared_ptr<ORVCAccountingLineItem>> added;
        for (const Case& item : cases) {
            SCOPED_TRACE(item.name);
            const auto lineItem = checking->insertNewTransactionOfType(nullptr, orv::Date::fromQDateTime(item.due), std::nullopt, nullptr);
            ASSERT_TRUE(lineItem);
            data.addLineItem(lineItem, ORVCAccountingScheduledEvent(QStringLiteral("schedule"), orv::Date::fromQDateTime(item.due), 0));
            added.append(lineItem);
            bool found = false;
            for (const auto& container : data.lineItemContainers())
                found = found || (container->title() == item.section && container->lineItems().contains(lineItem));
            EXPECT_TRUE(found);
        }
        QStringList titles;
        for (const auto& container : data.lineItemContainers())
            titles << container->title();
        EXPECT_EQ(titles,
                  (QStringList{QStringLiteral("Overdue"), QStringLiteral("Upcoming (due on or before Mon, 6/29/2026)"),
                               QStringLiteral("Later (due after Mon, 6/29/2026)")}))
            << "made in the order Later, Upcoming, Overdue; read in priority order";

        // Posted: out of the clean-up list and its section; skipped: out of its section only.
        ASSERT_EQ(added.size(), 4);
        data.processPostedLineItem(added.at(1));
        data.processSkippedLineItem(added.at(2));
        EXPECT_FALSE(data.cleanupLineItems().contains(added.at(1)));
        EXPECT_TRUE(data.cleanupLineItems().contains(added.at(2)));
        ASSERT_EQ(data.lineItemContainers().size(), 3) << "emptied sections stay";
        EXPECT_TRUE(data.lineItemContainers().at(0)->lineItems().isEmpty());
        EXPECT_TRUE(data.lineItemContainers().at(1)->lineItems().isEmpty());
        EXPECT_FALSE(data.scheduledEventForLineItem(checking->insertNewTransactionOfType(nullptr, now, std::nullopt, nullptr)).has_value())
            << "a line item never added has no event";
        EXPECT_EQ(data.provisionalTransactionForLineItem(added.at(0)), added.at(0)->transaction());
        context->discardChanges();
    });
}

TEST(RemindersSessionValuesTests, AValueSetToNoneRemovesItsKey)
{
    const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    orvSetSessionRemindersAssistantSessionData(*session, std::make_shared<ORVRemindersAssistantSessionData>(std::nullopt));
    orvSetSessionUpcomingCutoffDate(*session, noon());
    EXPECT_TRUE(orvSessionRemindersAssistantSessionData(*session));
    EXPECT_EQ(orvSessionUpcomingCutoffDate(*session), noon());
    orvSetSessionRemindersAssistantSessionData(*session, nullptr);
    orvSetSessionUpcomingCutoffDate(*session, std::nullopt);
    EXPECT_FALSE(session->data().contains(QStringLiteral("remindersAssistantSessionData")));
    EXPECT_FALSE(session->data().contains(QStringLiteral("upcomingCutoffDate")));
}

} // namespace
} // namespace reminderstest
