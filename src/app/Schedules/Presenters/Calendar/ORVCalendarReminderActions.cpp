/*
 * Carries out what a reminder popover can do with one scheduled occurrence: post it, skip it,
 * draft a check for it or pay it online. Each action finds the schedule again by the summary's id
 * inside the context it works in, so it acts on the document's present state and not on what the
 * calendar last drew. Post and skip run their staging through one shared routine that commits only
 * on Done. Check and online payment work in two calls instead: the first hands the caller a draft
 * that keeps its uncommitted context alive, and a later call commits from that same context.
 */
#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"

#include "Schedules/Presenters/ORVReminderCheckNumbers.h"
#include "Schedules/Presenters/ORVReminderPayments.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <QCoreApplication>

#include <functional>

namespace ORVCalendarReminderActions {
namespace {

// Pairs an error with Failed, so that a result with this outcome carries its reason.
Result failed(const orv::Error& error)
{
    return Result{Outcome::Failed, error};
}

// Makes a new context on each call, straight from the environment and outside the page's write
// bracket. Only the check draft uses it; without an environment the answer is null.
std::shared_ptr<ORVCAccountingContext> writableContext(ORVCalculationEnvironment* environment)
{
    return environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
}

// A context of the page's write bracket for a post or skip (ORVPageWriteAccess: a page with a
// document never writes past it). Null with the reason when it cannot be written (a read-only
// document among them).
std::shared_ptr<ORVCAccountingContext> bracketContext(const Target& target, orv::Error* error)
{
    return ORVPageWriteAccess(target.document, target.environment).makeWritingContext(error);
}

// A null error means the commit went through. The target must be the one the context was made
// with, since the write access is built anew from it here.
orv::Error commitBracket(const Target& target, const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName)
{
    return ORVPageWriteAccess(target.document, target.environment).commit(context, actionName);
}

// Runs `work` in a writing context and commits it, one undo step named `actionName`, when `work`
// answers Done; any other outcome drops what it staged.
// `withoutContext` is the outcome when there is nothing to write to.
Result writeOccurrence(const Target& target, const QString& actionName, Outcome withoutContext,
                       const std::function<Result(ORVCAccountingContext&)>& work)
{
    // The error tells two cases apart when no context comes back: still null means there is
    // nowhere to write, and the caller's own outcome is returned; set means writing was refused,
    // and the result is Failed.
    orv::Error error;
    const auto context = bracketContext(target, &error);
    if (!context)
        return error.isNull() ? Result{withoutContext, {}} : failed(ORVDocumentAccess::worded(error));
    Result result;
    // The call waits for the block, so `result` is filled in before the outcome is tested below.
    context->performBlockAndWait([&] { result = work(*context); });
    // Returning here lets go of the only reference this function holds to the context, without a
    // commit. A transaction inserted before a later step failed therefore never reaches the
    // document.
    if (result.outcome != Outcome::Done)
        return result;
    if (const orv::Error refused = commitBracket(target, context, actionName); !refused.isNull())
        return failed(refused);
    return result;
}

// Null when the context has no template extension, the summary has no id, or the schedule is gone.
// Callers hold the result only inside the block of the context they passed.
std::shared_ptr<ORVCAccountingScheduledTemplateSelector> scheduleOf(ORVCAccountingContext& context,
                                                                    const ORVCalendarViewTransactionSummary& summary)
{
    const auto extension = templateContextExtension(context);
    return extension && !summary.identifier.isEmpty() ? extension->scheduledTemplateSelectorForId(summary.identifier) : nullptr;
}

// Whether the summary's event is among its recurring transaction's unprocessed events of its day.
bool isStillDue(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring,
                const ORVCalendarViewTransactionSummary& summary)
{
    // A summary without an event counts as not due, so callers may dereference the event once this
    // function has answered true.
    const auto& event = summary.scheduledEvent();
    if (!event)
        return false;
    const orv::Calendar calendar = context.contextCalendar();
    // The search covers the event's whole calendar day: an event at 14:30 on 15 March is looked
    // for from 00:00 on the 15th to 00:00 on the 16th. Adding a calendar day, not 24 hours, keeps
    // the bounds right when the clocks change.
    const orv::Date from = calendar.startOfDay(event->date());
    const orv::Date to = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, from).value_or(event->date());
    const auto due = ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(from, to);
    // The event is matched by equality among the schedule's unprocessed ones, so another
    // unprocessed event on the same day does not make this one due.
    return due && due->contains(*event);
}

// Stages the transaction in the given context and leaves committing to the caller. Null means
// nothing could be made: the extension, account or template is missing, or the insertion itself
// gave none.
ORVCAccountingSchedulePosting::LineItemRef insertFromTemplate(ORVCAccountingContext& context,
                                                              const ORVCAccountingScheduledTemplateSelector& schedule,
                                                              const ORVCalendarViewTransactionSummary& summary)
{
    const auto extension = templateContextExtension(context);
    const auto account = schedule.account();
    const auto transactionTemplate = schedule.transactionTemplate();
    if (!extension || !account || !transactionTemplate)
        return nullptr;
    // The event's own date wins over the summary's; the latter serves schedules without an event.
    const orv::Date date = summary.scheduledEvent() ? summary.scheduledEvent()->date() : summary.date;
    return ORVCAccountingSchedulePosting(*extension).insertNewTransactionFromTemplate(transactionTemplate, account, date, std::nullopt);
}

} // namespace

// The order inside the block matters: the due check comes before the insertion, and the event is
// processed after it. If processing fails, the outcome is Failed and the transaction already
// inserted is dropped with the context.
Result post(const Target& target, const ORVCalendarViewTransactionSummary& summary)
{
    if (summary.identifier.isEmpty())
        return {};
    return writeOccurrence(target, QCoreApplication::translate("ORVCalendarReminderActions", "Post Transaction"), Outcome::NoTransaction,
                           [&](ORVCAccountingContext& context) {
                               const auto schedule = scheduleOf(context, summary);
                               const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
                               if (!schedule)
                                   return Result{Outcome::NoTransaction, {}};
                               // Only a recurring schedule can be checked for being due. One
                               // without a recurring transaction is posted as it stands, and has
                               // no event to process afterwards.
                               if (recurring && !isStillDue(context, recurring, summary))
                                   return Result{Outcome::NotDue, {}};
                               if (!insertFromTemplate(context, *schedule, summary))
                                   return Result{Outcome::NoTransaction, {}};
                               orv::Error error;
                               if (recurring
                                   && !ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*summary.scheduledEvent(), &error))
                                   return failed(ORVDocumentAccess::worded(error));
                               return Result{Outcome::Done, {}};
                           });
}

// Follows the same path as a post without the insertion, so processing the event is the only
// change staged. With nowhere to write the answer is Nothing, where a post answers NoTransaction.
Result skip(const Target& target, const ORVCalendarViewTransactionSummary& summary)
{
    if (summary.identifier.isEmpty())
        return {};
    return writeOccurrence(target, QCoreApplication::translate("ORVCalendarReminderActions", "Skip Transaction"), Outcome::Nothing,
                           [&](ORVCAccountingContext& context) {
                               const auto schedule = scheduleOf(context, summary);
                               const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
                               // A schedule that is gone ends here too, because its recurring
                               // transaction is then null.
                               if (!recurring || !summary.scheduledEvent())
                                   return Result{}; // nothing to move on
                               if (!isStillDue(context, recurring, summary))
                                   return Result{Outcome::NotDue, {}};
                               orv::Error error;
                               if (!ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*summary.scheduledEvent(), &error))
                                   return failed(ORVDocumentAccess::worded(error));
                               return Result{Outcome::Done, {}};
                           });
}

// Does not check whether the occurrence is due and does not process its event; it only stages a
// transaction whose check can be printed.
std::optional<CheckDraft> insertTransactionForCheck(ORVCalculationEnvironment* environment,
                                                    const ORVCalendarViewTransactionSummary& summary)
{
    const auto context = writableContext(environment);
    if (!context || summary.identifier.isEmpty())
        return std::nullopt;
    // Filled only when the insertion, the numbering and the id all succeed. Otherwise the context
    // goes away on return, and the staged transaction with it.
    std::optional<CheckDraft> draft;
    context->performBlockAndWait([&] {
        const auto schedule = scheduleOf(*context, summary);
        const auto lineItem = schedule ? insertFromTemplate(*context, *schedule, summary) : nullptr;
        // A check needs its number: the account's next free one unless the template gave it one.
        if (lineItem && ORVReminderCheckNumbers::numberUnnumberedChecks({lineItem}) && !lineItem->uniqueID().isEmpty())
            draft = CheckDraft{context, lineItem->uniqueID()};
    });
    return draft;
}

// False without a context, in which case `error` is left untouched.
bool commitCheckSettings(const CheckDraft& draft, orv::Error* error)
{
    if (!draft.context)
        return false;
    bool committed = false;
    // Commits the store attributes alone, so the draft's transaction stays uncommitted in the
    // context.
    draft.context->performBlockAndWait([&] { committed = draft.context->commitStoreAttributes(error); });
    return committed;
}

// Answers from a read of the document and stages nothing. It does not ask whether the occurrence
// is still due; draftPayment does that.
bool canPayOnline(const Target& target, const ORVCalendarViewTransactionSummary& summary)
{
    // Starts as false, so a read that never runs its block answers that the occurrence cannot be
    // paid.
    bool payable = false;
    if (summary.identifier.isEmpty() || !summary.scheduledEvent())
        return false;
    (void)ORVDocumentAccess(target.document).read([&](ORVCAccountingContext& context) {
        const auto schedule = scheduleOf(context, summary);
        const auto account = schedule ? schedule->account() : nullptr;
        const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
        const std::optional<orv::Decimal> amount = transactionTemplate ? transactionTemplate->amount() : std::nullopt;
        // A template amount of -120 qualifies, while 120, zero or no amount does not. The account
        // is asked last, once the cheaper conditions hold.
        payable = account && amount && amount->isNegative() && ORVReminderPayments::accountPaysBills(context, account->uniqueID());
    });
    return payable;
}

// `draft` must not be null. It holds a value on return exactly when the outcome is Done.
Result draftPayment(const Target& target, const ORVCalendarViewTransactionSummary& summary, std::optional<PaymentDraft>* draft)
{
    // Clears a draft left from an earlier call before any early return, so the caller cannot take
    // it for this occurrence's.
    draft->reset();
    if (summary.identifier.isEmpty() || !ORVDocumentAccess(target.document).canRead())
        return {};
    orv::Error error;
    const auto context = bracketContext(target, &error);
    if (!context)
        return error.isNull() ? Result{Outcome::NoTransaction, {}} : failed(ORVDocumentAccess::worded(error));
    // Starts as NoTransaction, which therefore stands when the schedule is gone or the insertion
    // gives nothing.
    Result result{Outcome::NoTransaction, {}};
    context->performBlockAndWait([&] {
        const auto schedule = scheduleOf(*context, summary);
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        if (!schedule)
            return;
        if (recurring && !isStillDue(*context, recurring, summary)) {
            result = Result{Outcome::NotDue, {}};
            return;
        }
        if (const auto lineItem = insertFromTemplate(*context, *schedule, summary)) {
            *draft = PaymentDraft{context, lineItem};
            result = Result{Outcome::Done, {}};
        }
    });
    return result;
}

// The target must be the one the draft was made for. The event is processed in the draft's own
// context, which is what puts it into the same commit as the transaction.
Result postPaidOccurrence(const Target& target, const PaymentDraft& draft, const ORVCalendarViewTransactionSummary& summary)
{
    if (!draft.context)
        return {};
    // Starts as Done because a schedule without a recurring transaction has no event to process,
    // yet its payment must still be committed.
    Result result{Outcome::Done, {}};
    draft.context->performBlockAndWait([&] {
        const auto schedule = scheduleOf(*draft.context, summary);
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        orv::Error error;
        if (recurring && summary.scheduledEvent()
            && !ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*summary.scheduledEvent(), &error))
            result = failed(ORVDocumentAccess::worded(error));
    });
    // A failed processing returns before the commit. The draft, which the caller still holds,
    // stays uncommitted.
    if (result.outcome != Outcome::Done)
        return result;
    if (const orv::Error refused =
            commitBracket(target, draft.context, QCoreApplication::translate("ORVCalendarReminderActions", "Pay Online"));
        !refused.isNull())
        return failed(refused);
    return result;
}

// Does its lookup inside the context's block and copies out only the id, so no model object leaves
// the context.
QString transactionTemplateIDForScheduleID(ORVCAccountingContext& context, const QString& scheduleID)
{
    QString id;
    context.performBlockAndWait([&] {
        const auto extension = templateContextExtension(context);
        const auto schedule = extension ? extension->scheduledTemplateSelectorForId(scheduleID) : nullptr;
        const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
        if (transactionTemplate)
            id = transactionTemplate->uniqueID();
    });
    return id;
}

} // namespace ORVCalendarReminderActions
