// Posting and skipping a reminder of a read-only document are refused in the write path's words,
// although the page also has a calculation environment that could write the engine, and nothing is
// stored. The sample book has no schedule, so one is added before the book is opened read-only.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

using namespace apptest;

namespace {

// Local midnight on 1 June 2026. The same value starts the schedule, opens the search window in
// `firstOccurrence` and dates the summary, so all three name the same instant.
const orv::Date firstDue = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
// Upper end of the search window. A monthly schedule from 1 June is next due on 1 July, so the
// window up to 15 June holds just one occurrence.
const orv::Date midMonth = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 15), QTime(0, 0)));

// Finds an account by exact name, taking the first match in the fetched order. It returns null
// both when no account matches and when the fetch gives no list, so callers must check the result.
ORVCAccountingAccountBaseRef accountNamed(ORVCAccountingContext& context, const QString& name)
{
    const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
    for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>{}))
        if (account && account->name() == name)
            return account;
    return nullptr;
}

// A monthly rent payment out of checking, in the reminders, first due on `firstDue`.
bool addRentSchedule(ORVDocument& document, orv::Error* error)
{
    const orv::Error written = ORVDocumentAccess(&document).write([](ORVCAccountingContext& context, orv::Error* failure) {
        // The cast also yields null when the account exists but is not a primary account, so the
        // one check below covers a missing and an unsuitable account.
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(accountNamed(context, SampleBook::checking));
        const auto rent = accountNamed(context, SampleBook::rent);
        const auto extension = templateContextExtension(context);
        if (!checking || !checking->currency() || !rent || !extension)
            return false;
        ORVCAccountingScheduleVersions versions(*extension);
        const auto set = versions.insertNewRecurringTransaction(checking->currency()->uniqueId(), firstDue, failure);
        // `made` is null if the set could not be inserted or refused the account, which lets the
        // next check cover both.
        const auto made = set && set->setAccount(checking, failure) ? set->transactionTemplate() : nullptr;
        if (!made || !made->setTitle(SampleBook::rent, failure))
            return false;
        // A first line the template may already have is reused, so the rent does not end up beside
        // a blank line.
        const auto lines = made->orderedLineItems();
        const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        // The chain stops at the first setter that fails, and the commit comes last, so a
        // half-filled schedule is never committed. The line carries +1200 and the transaction
        // -1200, which cancel out to zero.
        return line && line->setAccountID(rent->uniqueID(), failure) && line->setTransactionAmount(orv::Decimal(1200), failure)
            && made->setAmount(orv::Decimal(-1200), failure) && set->recurringTransaction()->setIncludeInReminders(true, failure)
            && versions.commitSchedules(set, failure);
    });
    // The caller's error is overwritten on success too, then with a null error.
    if (error)
        *error = written;
    return written.isNull();
}

// The reminder of the schedule's first occurrence, as the calendar shows it.
ORVCalendarViewTransactionSummaryRef firstOccurrence(ORVDocument& document)
{
    // Stays null on each early return below, so a null result means the one expected occurrence
    // was not found.
    ORVCalendarViewTransactionSummaryRef summary;
    (void)ORVDocumentAccess(&document).read([&](ORVCAccountingContext& context) {
        const auto extension = templateContextExtension(context);
        const auto recurring = extension ? extension->orderedRecurringTransactions() : QList<ORVCAccountingRecurringTransactionRef>{};
        // The added schedule must be the only one; with several, the first might not be the rent.
        if (recurring.size() != 1)
            return;
        const auto events = ORVCAccountingRecurringEvents(recurring.first()).unprocessedScheduledEventsFromDate(firstDue, midMonth);
        if (!events || events->size() != 1)
            return;
        summary = std::make_shared<ORVCalendarViewTransactionSummary>();
        summary->type = ORVCalendarViewTransactionSummary::ScheduledOccurrence;
        summary->title = SampleBook::rent;
        summary->identifier = events->first().scheduleID();
        summary->date = firstDue;
        // The event is copied into shared ownership because the list it comes from is gone once
        // the read returns.
        summary->setScheduledEvent(std::make_shared<ORVCAccountingScheduledEvent>(events->first()));
    });
    return summary;
}

} // namespace

TEST(ScheduleReadOnlyWritesTests, PostingAndSkippingAreRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    // `addRentSchedule` is handed over as a callback because it has to write before the book
    // becomes read-only.
    ReadOnlySampleBook book(app.folder.path(), addRentSchedule);
    ASSERT_TRUE(book.opened());
    const auto summary = firstOccurrence(book.document());
    ASSERT_TRUE(summary) << "the schedule's first occurrence is due";
    // The target only borrows pointers obtained from `book`, which is declared earlier and so
    // outlives it.
    const ORVCalendarReminderActions::Target target{&book.document(), &book.environment()};

    // The lambdas capture by reference and run only in the loop, so building the table does not
    // touch the document.
    const struct {
        const char* write;
        std::function<ORVCalendarReminderActions::Result()> run;
    } cases[] = {
        {"post", [&] { return ORVCalendarReminderActions::post(target, *summary); }},
        {"skip", [&] { return ORVCalendarReminderActions::skip(target, *summary); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        const ORVCalendarReminderActions::Result result = entry.run();
        EXPECT_EQ(result.outcome, ORVCalendarReminderActions::Outcome::Failed);
        EXPECT_EQ(result.error.localizedDescription(), ReadOnlySampleBook::refusalText());
        // Checked after each action, so a stored change is reported under the action that made it.
        EXPECT_TRUE(book.untouched());
    }
    // Looked up afresh, since the old summary would stay non-null anyway. A posted or skipped
    // occurrence would no longer be among the unprocessed events.
    EXPECT_TRUE(firstOccurrence(book.document())) << "the occurrence is still due";
}
