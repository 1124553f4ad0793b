/*
 * Posts transactions from templates and scheduled events, lists the events still due, and writes a
 * changed transaction back into its template. Context extensions that implement the posting events
 * take part: they may claim an insertion, veto a scheduled post, and hear of it before and after.
 * A scheduled post looks up its schedule, asks for vetoes, inserts through the template path and
 * only then records the event as processed. Updating a template works on a checked-out version
 * that is committed as a whole or discarded.
 */
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// Collected anew for each post, in the order of the context's extensions. The pointers are not
// owned, so they must not outlive those extensions. Without a context the list is empty and nobody
// claims or vetoes.
QList<ORVCAccountingSchedulePostingEvents*> schedulePostingListeners(ORVCAccountingTemplateContextExtension& extension)
{
    QList<ORVCAccountingSchedulePostingEvents*> listeners;
    if (const auto context = extension.accountingContext())
        for (const auto& one : context->contextExtensions())
            if (auto* listener = dynamic_cast<ORVCAccountingSchedulePostingEvents*>(one.get()))
                listeners.append(listener);
    return listeners;
}

} // namespace

ORVCAccountingSchedulePosting::ORVCAccountingSchedulePosting(ORVCAccountingTemplateContextExtension& extension) : m_extension(extension) {}

ORVCAccountingSchedulePosting::LineItemRef ORVCAccountingSchedulePosting::insertNewTransactionFromTemplate(
    const TemplateRef& transactionTemplate, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Date date,
    const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    // Listeners come before the check for a missing template or account, so one may claim a post
    // that would fail below. The first claim ends the search, and its line item is returned even
    // when it is null.
    for (auto* listener : schedulePostingListeners(m_extension)) {
        LineItemRef claimed;
        if (listener->attemptInsertNewTransactionFromTemplate(transactionTemplate, account, date, amount, &claimed))
            return claimed;
    }
    if (!transactionTemplate || !account) {
        orv::setError(error,
                      orvcScheduleError(ORVCAccountingScheduleErrorPostFailed,
                                        QStringLiteral("The scheduled transaction has no template or no account to post into.")));
        return nullptr;
    }
    // A given amount wins over the template's: for a template of -50, -60 posts -60 and no amount
    // posts -50.
    const std::optional<orv::Decimal> posted = amount ? amount : transactionTemplate->amount();
    auto lineItem = account->insertNewTransactionOfType(transactionTemplate->transactionType(), date, std::nullopt, error);
    if (!lineItem)
        return nullptr;
    // The amount must be in place before the template is applied, because applying scales the
    // other sides to it.
    if (!lineItem->setTransactionAmount(posted, error))
        return nullptr;
    // Every option but the amount, so that the posted amount stands. A template of -50 with one
    // free line of 50, posted at -60, gets the ratio 1.2 and a sibling of 60.
    transactionTemplate->applyToLineItem(lineItem, ~ORVCAccountingTransactionFieldOptions(ORVCAccountingTransactionFieldAmount));
    return lineItem;
}

ORVCAccountingSchedulePosting::LineItemRef
ORVCAccountingSchedulePosting::insertNewTransactionFromScheduledEvent(const ORVCAccountingScheduledEvent& event, orv::Error* error)
{
    const auto schedule = m_extension.scheduledTemplateSelectorForId(event.scheduleID());
    if (!schedule) {
        orv::setError(
            error, orvcScheduleError(ORVCAccountingScheduleErrorUnknownSchedule, QStringLiteral("The event's schedule no longer exists.")));
        return nullptr;
    }
    const auto account = schedule->account();
    // A schedule without an account still reaches the listeners, with an empty id; unless one of
    // them claims the insertion, it then fails for want of an account.
    const QString accountId = account ? account->uniqueId() : QString();
    const auto listeners = schedulePostingListeners(m_extension);
    // All are asked before any is told that the post will happen, so a veto never follows a "will"
    // call.
    for (auto* listener : listeners)
        if (!listener->shouldInsertNewTransactionIntoAccountWithID(accountId, event)) {
            orv::setError(
                error,
                orvcScheduleError(ORVCAccountingScheduleErrorPostVetoed, QStringLiteral("The scheduled transaction was not posted.")));
            return nullptr;
        }
    for (auto* listener : listeners)
        listener->willInsertNewTransactionIntoAccountWithID(accountId, event);
    auto lineItem = insertNewTransactionFromTemplate(schedule->transactionTemplate(), account, event.date(), std::nullopt, error);
    // A post that made nothing is not recorded: the event stays due.
    if (!lineItem)
        return nullptr;
    for (auto* listener : listeners)
        listener->didInsertNewTransactionWithID(lineItem->uniqueID(), event);
    if (!recordPostedEvent(event, error))
        return nullptr;
    return lineItem;
}

bool ORVCAccountingSchedulePosting::recordPostedEvent(const ORVCAccountingScheduledEvent& event, orv::Error* error)
{
    const auto schedule = m_extension.scheduledTemplateSelectorForId(event.scheduleID());
    const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
    // A schedule that is gone or has no recurring transaction has nothing to record, which counts
    // as success.
    return !recurring || ORVCAccountingRecurringEvents(recurring).processScheduledEvent(event, error);
}

ORVCAccountingScheduledEvents ORVCAccountingSchedulePosting::unprocessedScheduledEventsFromDate(const std::optional<orv::Date>& from,
                                                                                                const std::optional<orv::Date>& to,
                                                                                                orv::Error* error)
{
    ORVCAccountingScheduledEvents events;
    for (const auto& recurring : m_extension.orderedRecurringTransactions()) {
        ORVCAccountingRecurringEvents one(recurring);
        orv::Error failure;
        // A failure in one schedule does not stop the others. The caller's error keeps the first
        // failure only, and events are returned beside it, so a set error does not mean an empty
        // result.
        if (const auto due = one.unprocessedScheduledEventsFromDate(from, to, &failure)) {
            events += *due;
            continue;
        }
        // An unreadable archive: what the schedules still produce is due all the same.
        if (error && error->isNull())
            *error = failure;
        // Starts at the later of the two dates: from 1 March with the first unprocessed event on
        // 15 March gives 15 March. A schedule with no unprocessed date adds nothing.
        if (const auto first = recurring->firstUnprocessedEventDate())
            events += one.allScheduledEventsFromDate(from ? from->laterDate(*first) : *first, to);
    }
    orvcSortScheduledEvents(events);
    return events;
}

ORVCAccountingSchedulePosting::TemplateRef
ORVCAccountingSchedulePosting::updateTransactionTemplate(const TemplateRef& transactionTemplate,
                                                         const std::optional<orv::Date>& effectiveDate,
                                                         const ORVCAccountingLineItem& lineItem, bool includeNote, orv::Error* error)
{
    const auto transaction = lineItem.transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    // Nothing to learn from, or a type that needs a security: null without an error, and no
    // version is checked out.
    if (!transactionTemplate || !transaction || (type && type->securityRequired()))
        return nullptr;
    ORVCAccountingScheduleVersions versions(m_extension);
    const auto versioned = versions.checkoutTransactionTemplate(transactionTemplate, effectiveDate, error);
    if (!versioned)
        return nullptr;
    const auto edited = versioned->transactionTemplate();
    // The chain stops at the first refusal, so the error is that setter's. Setting the amount
    // adjusts the old line-item templates; the loop below then overwrites them with the siblings'
    // own amounts.
    bool written = edited && edited->setAmount(lineItem.transactionAmount(), error) && edited->setTransactionType(type, error)
        && edited->setTitle(transaction->title(), error) && (!includeNote || edited->setNote(transaction->note(), error));
    const auto siblings = lineItem.orderedSiblingLineItems();
    auto lines = written ? edited->orderedLineItems() : decltype(edited->orderedLineItems())();
    // Surplus line-item templates go from the oldest; the newest stay.
    while (written && lines.size() > siblings.size())
        written = edited->deleteLineItemTemplate(lines.takeFirst(), error);
    const auto ownAccount = lineItem.account();
    // Lines and siblings are paired by position, oldest line first; siblings beyond the last line
    // get a new one.
    for (qsizetype i = 0; written && i < siblings.size(); ++i) {
        const auto line = i < lines.size() ? lines[i] : edited->insertNewLineItemTemplate();
        if (!line) {
            written = false;
            break;
        }
        const auto sibling = siblings[i];
        written = line->setTransactionAmount(sibling->transactionAmount(), error);
        if (!written)
            break;
        // A sibling without an account clears the line's account, except where the line names the
        // line item's own account. Applying leaves the sibling's account unset from such a line,
        // so the missing account is no change to carry back.
        if (const auto account = sibling->account())
            written = line->setAccount(account, error);
        else if (!(ownAccount && line->accountID() == ownAccount->uniqueId()))
            written = line->setAccount(nullptr, error);
    }
    // Discarding drops the half-written version. The error still tells why the update failed; a
    // failed discard is only logged.
    if (!written) {
        if (!versions.discardVersionedTransactionTemplate(versioned))
            ORVFLog("Could not discard a template update that failed");
        return nullptr;
    }
    const auto results = versions.commitVersionedTransactionTemplate(versioned, error);
    if (!results)
        return nullptr;
    // An inserted template takes precedence over a modified one, so callers should go on with the
    // returned template, which may not be the one they passed in.
    if (!results->insertedTransactionTemplates.isEmpty())
        return results->insertedTransactionTemplates.last();
    if (!results->modifiedTransactionTemplates.isEmpty())
        return results->modifiedTransactionTemplates.last();
    return nullptr;
}
