/*
 * Gathers scheduled events on the session's operation queue and turns them, on the main thread,
 * into provisional transactions in the session's context, filed in the reminders data. The
 * operation writes only to a locked inbox; once it has finished, its events are inserted in
 * batches with the event loop running in between. A running flag and a run number decide whether a
 * late callback or a queued batch still counts, and ending a fetch changes both. Accounts that
 * receive rows are held in line item editing until then, except those with loan information. A
 * fetch cut short deletes what it inserted; a completed one advances the assistant.
 */
#include "Schedules/Reminders/ORVFetchRemindersActionStep.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVRemindersTransitions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include "platform/Calendar.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QTimer>

namespace {

// One clock for the whole process, shared by every instance of the step; while it is empty, the
// current time is used.
ORVFetchRemindersActionStep::Clock& fetchRemindersClock()
{
    static ORVFetchRemindersActionStep::Clock clock;
    return clock;
}

std::function<void(ORVFetchScheduledEventsOperation&)>& fetchRemindersOperationHook()
{
    static std::function<void(ORVFetchScheduledEventsOperation&)> hook;
    return hook;
}

std::function<void(qsizetype)>& fetchRemindersBatchHook()
{
    static std::function<void(qsizetype)> hook;
    return hook;
}

orv::Date fetchRemindersNow()
{
    const auto& clock = fetchRemindersClock();
    return clock ? clock() : orv::Date::now();
}

// A schedule whose reminder flag was never stored counts as on; only a stored NO leaves it out.
bool fetchRemindersScheduleShowsReminders(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    const QVariant stored = schedule.valueForKey(QStringLiteral("pHasReminderNotification"));
    return !stored.isValid() || stored.isNull() || stored.toBool();
}

} // namespace

// What the operation hands its events to, on its own thread: a list under a lock. The step
// takes the list on the main thread once the operation has finished.
class ORVFetchRemindersActionStep::Inbox : public ORVFetchScheduledTransactionsOperationConsumer {
public:
    void fetchScheduledEventsOperationProcessScheduledEvent(ORVFetchScheduledEventsOperation&,
                                                            const ORVCAccountingScheduledEvent& event) override
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }
    // Leaves the list empty, so a second call returns nothing instead of the same events again.
    ORVCAccountingScheduledEvents takeEvents()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_events, {});
    }

private:
    QMutex m_mutex;
    ORVCAccountingScheduledEvents m_events;
};

ORVFetchRemindersActionStep::ORVFetchRemindersActionStep(const QVariantMap& params) : ORVMAssistantActionStep(params)
{
    addStepAction(ORVSchedulesActions::runFetchScheduledTransactions,
                  [this](const QVariant& data) { runFetchScheduledTransactions(data); });
}

ORVFetchRemindersActionStep::~ORVFetchRemindersActionStep() = default;

void ORVFetchRemindersActionStep::setClock(Clock clock)
{
    fetchRemindersClock() = std::move(clock);
}

void ORVFetchRemindersActionStep::setOperationHook(std::function<void(ORVFetchScheduledEventsOperation&)> hook)
{
    fetchRemindersOperationHook() = std::move(hook);
}

void ORVFetchRemindersActionStep::setBatchHook(std::function<void(qsizetype)> hook)
{
    fetchRemindersBatchHook() = std::move(hook);
}

void ORVFetchRemindersActionStep::runFetchScheduledTransactions(const QVariant&)
{
    const auto session = this->session();
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    if (!context)
        return;
    // Without the session's queue the operation never starts and its completion never comes: the
    // sheet would wait on its progress for good. Said so instead, and nothing is inserted.
    if (!session->operationQueue()) {
        if (ORVMAssistantWindowController* controller = windowController())
            controller->displayError(
                orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError,
                                 QCoreApplication::translate("text", "The scheduled transactions could not be gathered."),
                                 QCoreApplication::translate("text", "Close the window and try again.")),
                {});
        return;
    }
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(QCoreApplication::translate("text", "Getting Scheduled Transactions"));
    displayProgressItem(item);

    const orv::Date now = fetchRemindersNow();
    // The limit is counted in days of the context's own calendar from the same clock the operation
    // gets, so a test clock moves both together.
    const std::optional<orv::Date> threshold =
        orvfDateByAddingInterval(context->contextCalendar(), upcomingDays, orv::CalendarUnitDay, now);
    // Each run starts with a new data object, so its sections hold only rows filed by this run.
    orvSetSessionRemindersAssistantSessionData(*session,
                                               std::make_shared<ORVRemindersAssistantSessionData>(threshold, fetchRemindersClock()));
    m_cleanupAccounts.clear();
    m_events.clear();
    // A new inbox for each run: events an earlier operation still delivers land in its old list,
    // not in this one.
    m_inbox = std::make_shared<Inbox>();
    // Batches queued under an earlier number see the mismatch and drop out.
    ++m_run;
    m_fetching = true;

    const auto operation = std::make_shared<ORVFetchScheduledEventsOperation>(std::nullopt, m_inbox, fetchRemindersClock());
    // Runs before the operation is started, so a hook can still set it up.
    if (const auto& hook = fetchRemindersOperationHook())
        hook(*operation);
    startOperation(operation, [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>&, bool finished) {
        if (auto* fetch = qobject_cast<ORVFetchRemindersActionStep*>(step))
            fetch->operationDidFinish(finished);
    });
}

void ORVFetchRemindersActionStep::operationDidFinish(bool finished)
{
    // A fetch already ended, for instance because the step was left, ignores the late finish.
    if (!m_fetching)
        return;
    // An operation that did not finish ends the run without taking its events and without
    // advancing.
    if (!finished) {
        endFetch();
        deleteProvisionalTransactions();
        return;
    }
    m_events = m_inbox ? m_inbox->takeEvents() : ORVCAccountingScheduledEvents();
    insertBatchFrom(0, m_run);
}

// Inserts one batch and queues the next, carrying the run number along. With a batch size of 20
// and 45 events, the calls cover 0 to 19, 20 to 39 and 40 to 44. With no events nothing is
// inserted, the batch hook stays silent and the assistant advances at once.
void ORVFetchRemindersActionStep::insertBatchFrom(qsizetype start, quint64 run)
{
    if (run != m_run || !m_fetching)
        return;
    const auto session = this->session();
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    const auto data = session ? orvSessionRemindersAssistantSessionData(*session) : nullptr;
    // Without the session's context or data there is nowhere to insert and nothing to delete from,
    // so only the run's own state is wound up.
    if (!context || !data) {
        endFetch();
        return;
    }
    const qsizetype end = std::min(start + insertionBatchSize, m_events.size());
    for (qsizetype index = start; index < end; ++index)
        insertReminderForEvent(*context, *data, m_events.at(index));
    if (const auto& hook = fetchRemindersBatchHook(); hook && end > start)
        hook(end - start);
    if (end < m_events.size()) {
        // The next batch after whatever the event loop has waiting (painting, the user's Cancel).
        QTimer::singleShot(0, this, [this, end, run] { insertBatchFrom(end, run); });
        return;
    }
    // Must come before advancing: willLeaveStep takes a fetch still marked as running for an
    // interrupted one and would delete the transactions just inserted.
    endFetch();
    session->process()->advanceWithTransition(ORVRemindersTransitions::success);
}

void ORVFetchRemindersActionStep::insertReminderForEvent(ORVCAccountingContext& context, ORVRemindersAssistantSessionData& data,
                                                         const ORVCAccountingScheduledEvent& event)
{
    const auto extension = templateContextExtension(context);
    const auto schedule = extension ? extension->scheduledTemplateSelectorForId(event.scheduleID()) : nullptr;
    const AccountRef account = schedule ? schedule->account() : nullptr;
    // Events whose schedule or account can't be found are passed over silently, like those with
    // reminders turned off.
    if (!account || !fetchRemindersScheduleShowsReminders(*schedule))
        return;
    // A loan's balances are the loan's own business: its account is never held.
    const auto loans = loanContextExtension(context);
    const bool hasLoanInformation = loans && loans->findLoanAccountInfo(account->uniqueId(), QString(), false);
    // Each account is held once however many events it has: three events on one account make one
    // begin, matched by the single end in releaseHeldAccounts.
    if (!hasLoanInformation && !m_cleanupAccounts.contains(account)) {
        account->beginEditingLineItems();
        m_cleanupAccounts.append(account);
    }
    const LineItemRef posted = ORVCAccountingSchedulePosting(*extension)
                                   .insertNewTransactionFromTemplate(schedule->transactionTemplate(), account, event.date(), std::nullopt);
    // If posting gave no line item, the result here is null too and nothing is filed for the
    // event.
    if (const LineItemRef shown = lineItemShownForReminder(posted))
        data.addLineItem(shown, event);
}

// Picks the row that stands for the transaction in the list. For a loan account that is a balance
// sheet line with a smaller amount, usually where the money comes from: with loan +500, interest
// expense +150 and checking -650, the checking line is shown. Other accounts, and a null line
// item, come back unchanged.
ORVFetchRemindersActionStep::LineItemRef ORVFetchRemindersActionStep::lineItemShownForReminder(const LineItemRef& accountLineItem)
{
    const auto account = accountLineItem ? accountLineItem->account() : nullptr;
    if (!account || account->accountKind() != ORVCAccountKindBalanceSheet || account->accountSubType() != ORVCAccountSubTypeLoan)
        return accountLineItem;
    LineItemRef shown = accountLineItem;
    for (const LineItemRef& sibling : accountLineItem->orderedSiblingLineItems()) {
        const auto siblingAccount = sibling ? sibling->account() : nullptr;
        // The comparison is with the loan's own line, not with the best match so far, so among
        // several matching siblings the last in order is shown. With no match the loan's line
        // stays.
        if (siblingAccount && siblingAccount->accountKind() == ORVCAccountKindBalanceSheet
            && sibling->accountAmount() < accountLineItem->accountAmount())
            shown = sibling;
    }
    return shown;
}

void ORVFetchRemindersActionStep::willLeaveStep()
{
    // Left while batches were still queued (the assistant closed): what was inserted goes again.
    if (m_fetching) {
        // Ending the fetch first makes a queued batch or a late finish harmless, so nothing is
        // inserted after the deletion.
        endFetch();
        deleteProvisionalTransactions();
    }
    ORVMAssistantActionStep::willLeaveStep();
}

void ORVFetchRemindersActionStep::releaseHeldAccounts()
{
    // The list is emptied before the loop, so a second call finds no accounts and no hold is ended
    // twice.
    for (const AccountRef& account : std::exchange(m_cleanupAccounts, {}))
        account->endEditingLineItems();
}

// Winds up a run however it ended. Callers that still need the events must be done with them,
// since the list is cleared here. The provisional transactions stay; deleting them is a separate
// call.
void ORVFetchRemindersActionStep::endFetch()
{
    m_fetching = false;
    // Counting up here as well voids a batch already waiting in the event loop, even if another
    // fetch has set the running flag again by then.
    ++m_run;
    m_events.clear();
    progressItem()->removeFromIndicator();
    releaseHeldAccounts();
}

// Works from the line items filed in the session's data and removes their transactions from the
// session's context, without committing it. The result of each deletion is ignored, so one that
// fails does not keep the rest from being tried.
void ORVFetchRemindersActionStep::deleteProvisionalTransactions()
{
    const auto session = this->session();
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    const auto data = session ? orvSessionRemindersAssistantSessionData(*session) : nullptr;
    if (!context || !data)
        return;
    for (const LineItemRef& lineItem : data->cleanupLineItems())
        if (const auto transaction = data->provisionalTransactionForLineItem(lineItem))
            (void)deleteTransaction(*context, transaction);
}
