// The reminders assistant over its book: what the fetch files where, and what the confirm
// screen's actions leave in the store once Done has committed (or not).
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestEvents.h"

#include "Schedules/Reminders/ORVFetchRemindersActionStep.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "platform/UndoManager.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace reminderstest {
namespace {

using RemindersAssistantTests = RemindersBook;

const QString upcomingTitle = QStringLiteral("Upcoming (due on or before Mon, 6/29/2026)");
const QString laterTitle = QStringLiteral("Later (due after Mon, 6/29/2026)");

QStringList oldClubOverdue()
{
    QStringList rows;
    // Newest first as the fetch files them: 10 June 2026 back to 10 July 2025.
    for (int back = 0; back < 12; ++back) {
        const QDate date = QDate(2026, 6, 10).addMonths(-back);
        rows << QStringLiteral("  Old Club %1 -20").arg(date.toString(QStringLiteral("M/d/yyyy")));
    }
    return rows;
}

TEST_F(RemindersAssistantTests, TheFetchFilesEveryDueReminderInItsSection)
{
    start();
    QStringList expected = {QStringLiteral("Overdue"), QStringLiteral("  Old Club 6/10/2026 -20"), QStringLiteral("  Rent 6/1/2026 -1200"),
                            QStringLiteral("  Mortgage Payment 6/1/2026 -1500")};
    // The rest of Old Club's year, then Rent of May, as the events arrived (newest first).
    QStringList club = oldClubOverdue();
    club.removeFirst();
    expected << club.mid(0, 1) << QStringLiteral("  Rent 5/1/2026 -1200") << club.mid(1);
    expected << upcomingTitle << QStringLiteral("  Phone 6/20/2026 -60");
    expected << laterTitle << QStringLiteral("  Insurance 7/30/2026 -900") << QStringLiteral("  Old Club 7/10/2026 -20")
             << QStringLiteral("  Rent 7/1/2026 -1200");
    EXPECT_EQ(sections().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    render(QStringLiteral("confirm"));
    {
        // The column header floats over the rows as the screen scrolls: it has a fill of its own.
        const auto header = confirmStep()->lineItemPrimitive()->headerPrimitive();
        ASSERT_TRUE(header);
        EXPECT_TRUE(header->style() && header->style()->fillColor()) << header->className().toStdString();
    }

    // The table shows the same rows, oldest first within each section.
    const auto table = confirmStep()->lineItemPrimitive();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfLineItemsInSection(0), 15);
    const auto overdue = table->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    ASSERT_FALSE(overdue.isEmpty());
    EXPECT_EQ(rowText(overdue.first()), QStringLiteral("Old Club 7/10/2025"));
    EXPECT_EQ(rowText(overdue.last()), QStringLiteral("Old Club 6/10/2026"));
    EXPECT_EQ(table->numberOfLineItemsInSection(1), 1);
    EXPECT_EQ(table->numberOfLineItemsInSection(2), 3);

    // The loan payment is shown by its checking line; checking's balances are released again and
    // the loan's were never held.
    const auto payment = rows({QStringLiteral("Mortgage Payment 6/1/2026")});
    ASSERT_EQ(payment.size(), 1);
    EXPECT_EQ(payment.first()->account()->uniqueId(), checkingID);
    const auto context = sessionContext();
    const auto checking = context->primaryAccountForId(checkingID);
    EXPECT_FALSE(checking->isEditingLineItems());
    EXPECT_FALSE(context->primaryAccountForId(mortgageID)->isEditingLineItems());
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "the fetch commits nothing";

    // Rent's schedule was made new by the model and never set its reminder flag: the model's default has it on.
    const auto rentEvent = data()->scheduledEventForLineItem(rows({QStringLiteral("Rent 6/1/2026")}).value(0));
    ASSERT_TRUE(rentEvent);
    const auto schedule = templateContextExtension(*context)->scheduledTemplateSelectorForId(rentEvent->scheduleID());
    ASSERT_TRUE(schedule);
    EXPECT_TRUE(schedule->valueForKey(QStringLiteral("pHasReminderNotification")).toBool());
}

// Posts and skips the rows, then Done: what the store holds then, and where Rent and Phone stand.
struct DoneCase {
    QStringList posted;
    QStringList skipped;
    QStringList stored;
    std::optional<orv::Date> rentNext;
    std::optional<orv::Date> phoneNext;
};

void remindersTestsPostSkipAndDone(RemindersBook& book, const DoneCase& item)
{
    if (!item.posted.isEmpty()) {
        ASSERT_TRUE(book.select(item.posted));
        ASSERT_TRUE(book.click(QStringLiteral("Post")));
    }
    if (!item.skipped.isEmpty()) {
        ASSERT_TRUE(book.select(item.skipped));
        ASSERT_TRUE(book.click(QStringLiteral("Skip")));
    }
    EXPECT_TRUE(book.rows(item.posted + item.skipped).isEmpty()) << "posted and skipped rows leave their sections";
    ASSERT_TRUE(book.click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return book.result.has_value(); }));
    EXPECT_EQ(book.result, 2) << "the assistant ran to its end";
    EXPECT_EQ(book.storedReminderTransactions().join(u'\n').toStdString(), item.stored.join(u'\n').toStdString());
    EXPECT_EQ(book.storedNextDueDate(QStringLiteral("Rent")), item.rentNext);
    EXPECT_EQ(book.storedNextDueDate(QStringLiteral("Phone")), item.phoneNext);
}

TEST_F(RemindersAssistantTests, DoneKeepsThePostedTransactionAndMovesPostedAndSkippedSchedulesOn)
{
    start();
    remindersTestsPostSkipAndDone(*this,
                                  {{QStringLiteral("Rent 6/1/2026")},
                                   {QStringLiteral("Rent 5/1/2026")},
                                   {QStringLiteral("Rent 6/1/2026 -1200")},
                                   day(2026, 7, 1),
                                   day(2026, 6, 20)});
    // The document's own context, which its windows read, hears of the posted transaction.
    const auto main = document.accountingContext();
    const auto postedInDocument = [&] {
        qsizetype found = 0;
        main->performBlockAndWait([&] {
            orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
            for (const auto& object : main->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
                if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
                    found +=
                        transaction->title() == QStringLiteral("Rent") && !bookTransactionIDs.contains(transaction->uniqueID()) ? 1 : 0;
        });
        return found;
    };
    EXPECT_TRUE(apptest::processEventsUntil([&] { return postedInDocument() == 1; })) << postedInDocument();
}

// Done goes through the document's write bracket: what the assistant did is one undo step of the
// document, and Undo takes the posted transaction and the schedules' moves back out of the store.
TEST_F(RemindersAssistantTests, DoneIsOneUndoStepOfTheDocument)
{
    const auto undo = document.undoManager();
    ASSERT_TRUE(undo);
    undo->removeAllActions();
    start();
    remindersTestsPostSkipAndDone(*this,
                                  {{QStringLiteral("Rent 6/1/2026")},
                                   {QStringLiteral("Phone 6/20/2026")},
                                   {QStringLiteral("Rent 6/1/2026 -1200")},
                                   day(2026, 7, 1),
                                   day(2026, 7, 20)});
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Post Scheduled Transactions"));

    undo->undo();
    EXPECT_TRUE(apptest::processEventsUntil([&] { return storedReminderTransactions().isEmpty(); }))
        << storedReminderTransactions().join(u'|').toStdString();
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 5, 1));
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Phone")), day(2026, 6, 20));
    EXPECT_FALSE(undo->canUndo()) << "the assistant's work was one step";
}

TEST_F(RemindersAssistantTests, DoneWithEverythingSkippedStoresNoTransactionButMovesEveryScheduleOn)
{
    start();
    remindersTestsPostSkipAndDone(*this,
                                  {{},
                                   {QStringLiteral("Rent 5/1/2026"), QStringLiteral("Rent 6/1/2026"), QStringLiteral("Phone 6/20/2026")},
                                   {},
                                   day(2026, 7, 1),
                                   day(2026, 7, 20)});
}

TEST_F(RemindersAssistantTests, DoneWithNothingDoneChangesNothing)
{
    start();
    remindersTestsPostSkipAndDone(*this, {{}, {}, {}, day(2026, 5, 1), day(2026, 6, 20)});
}

TEST_F(RemindersAssistantTests, PostingAndSkippingKeepEmptiedSectionsAndSelectionlessActionsBeep)
{
    start();
    for (const QString& action : {QStringLiteral("Post"), QStringLiteral("Skip"), QStringLiteral("Print Check"), QStringLiteral("Done")}) {
        SCOPED_TRACE(action.toStdString());
        const int before = beeps;
        ASSERT_TRUE(click(action));
        EXPECT_EQ(beeps, before + (action == QStringLiteral("Done") ? 0 : 1));
        if (action == QStringLiteral("Done"))
            break;
        EXPECT_EQ(data()->postedLineItems().size() + data()->skippedLineItems().size(), 0);
    }
    // Done with nothing selected still ends the assistant, so start over for the rest.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    controller.reset();
    session.reset();
    result.reset();
    start();
    ASSERT_TRUE(select({QStringLiteral("Phone 6/20/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Skip")));
    const auto table = confirmStep()->lineItemPrimitive();
    ASSERT_EQ(table->numberOfSections(), 3) << "the emptied Upcoming section stays";
    EXPECT_EQ(table->numberOfLineItemsInSection(1), 0);
    EXPECT_TRUE(table->selectedLineItems().isEmpty());
    EXPECT_EQ(data()->postedLineItems().size(), 1);
    EXPECT_EQ(data()->skippedLineItems().size(), 1);
    // The emptied section is at the bottom of the screen.
    for (QScrollArea* area : controller->window()->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    render(QStringLiteral("after-post-and-skip"));
}

TEST_F(RemindersAssistantTests, CancelLeavesTheDocumentAsItWas)
{
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    controller->attemptCancel(nullptr);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(storedReminderTransactions().isEmpty());
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 5, 1));
}

TEST_F(RemindersAssistantTests, ReturnOnTheConfirmScreenDoesNotFinish)
{
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    QTest::keyClick(controller->window(), Qt::Key_Return);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(confirmStep());
    EXPECT_TRUE(storedReminderTransactions().isEmpty());
}

} // namespace
} // namespace reminderstest
