/*
 * Builds a schedule set from one register row, opens an assistant session on it and takes it back
 * when the assistant does not finish. The set is inserted into the caller's context first and
 * filled step by step; a step that fails after the insertion discards the set again, so a
 * half-filled one is not handed out. A successful result goes to makeEditingSession, whose session
 * data carries the set, and discardUnfinished later finds it there. Model access runs in blocks on
 * the context, and committing is left to the caller.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountScheduleFromRow.h"

#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Calendar.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>

namespace ORVPrimaryAccountScheduleFromRow {

namespace {

// The text doubles as the lookup key for the translation, so it has to match the catalogue's
// source string exactly; without a translation it is shown as written.
orv::Error scheduleError(const char* text)
{
    return orv::Error(
        orv::NSCocoaErrorDomain, orv::NSManagedObjectValidationError,
        {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("ORVPrimaryAccountViewControllerTransactionListAspect", text)}});
}

// Only year and month are taken from the date, so the time of day falls away too: 17 May 14:30
// becomes 1 May 00:00 in the calendar's time zone. If the calendar cannot build that date, the
// given one is returned unchanged.
orv::Date startOfMonth(orv::Date date, const orv::Calendar& calendar)
{
    orv::DateComponents month = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth, date);
    month.day = 1;
    return calendar.dateFromComponents(month).value_or(date);
}

// Each line item's template takes its sibling's transaction amount (in the transaction's currency,
// as the template is) and its account; false with the reason when one could not.
bool fillLineItemTemplates(ORVCAccountingTransactionTemplate& transactionTemplate, const ORVCAccountingLineItem& lineItem,
                           orv::Error* failure)
{
    // The flag also ends the loop, so a refused value stops further lines but still reaches the
    // call that closes the editing opened below.
    bool filled = true;
    transactionTemplate.beginEditing();
    const auto siblings = lineItem.orderedSiblingLineItems();
    for (qsizetype index = 0; index < siblings.size() && filled; ++index) {
        const auto& sibling = siblings.at(index);
        const auto existing = transactionTemplate.orderedLineItems();
        // The first sibling reuses the last line the template already has, if there is one, so
        // that no blank line is left over. With one line present and three siblings, two lines are
        // inserted; with none present, three are.
        const auto line = index == 0 && !existing.isEmpty() ? existing.last() : transactionTemplate.insertNewLineItemTemplate();
        // The chain stops at the first refusal, so `failure` keeps the reason of the setter that
        // refused. A line that could not be inserted ends it as well, with no reason set.
        filled = line && line->setTransactionAmount(sibling->transactionAmount(), failure) && line->setAccount(sibling->account(), failure);
    }
    transactionTemplate.endEditingAndRecalculateTransactionAmount(true);
    return filled;
}

// Has to be called from a block on the context's queue, as makeSchedule does. Everything that can
// be checked on the row is checked before the set is inserted, so those early exits have nothing
// to discard.
std::optional<MadeSchedule> makeScheduleIn(ORVCAccountingContext& context, const QString& lineItemID, orv::Date now, orv::Error* error)
{
    // An empty id is not looked up, and a line item already deleted in this context counts as
    // gone, even though the lookup still finds it.
    const auto lineItem = lineItemID.isEmpty() ? nullptr : lineItemForId(context, lineItemID);
    const auto transaction = lineItem && !lineItem->isDeleted() ? lineItem->transaction() : nullptr;
    if (!transaction) {
        orv::setError(error, scheduleError("The transaction is no longer there."));
        return std::nullopt;
    }
    const auto templates = templateContextExtension(context);
    const auto currency = transaction->currency();
    if (!templates || !currency) {
        orv::setError(error, scheduleError("A scheduled transaction cannot be made from this transaction."));
        return std::nullopt;
    }
    ORVCAccountingScheduleVersions versions(*templates);
    // The set takes effect at the start of the month of `now`, while its schedule's start date is
    // set separately below to the transaction's own date. A refusal here needs no discard because
    // no set was returned, and `error` was passed straight to the insertion.
    const auto set = versions.insertNewRecurringTransaction(currency->uniqueId(), startOfMonth(now, context.contextCalendar()), error);
    if (!set)
        return std::nullopt;
    // From here on each failure has to leave through this closure, or the inserted set would stay
    // in the context. The caller's error is written before the discard, so a failed discard is
    // only logged and does not replace the real reason.
    const auto fail = [&](const orv::Error& failure) -> std::optional<MadeSchedule> {
        orv::setError(error, failure);
        if (!versions.discardSchedules(set))
            ORVFLog("Could not discard an unfinished schedule set");
        return std::nullopt;
    };
    const auto& recurring = set->recurringTransaction();
    const auto& transactionTemplate = set->transactionTemplate();
    const auto schedules = set->orderedSchedules();
    // The cast gives null when the row's account is not a primary account; the null is passed on
    // to setAccount below, whose answer then decides.
    const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account());
    orv::Error failure;
    // These parts are dereferenced below, and last() on an empty list is undefined in Qt, so an
    // incomplete set is given up here.
    if (!recurring || !transactionTemplate || schedules.isEmpty())
        return fail(scheduleError("A scheduled transaction cannot be made from this transaction."));
    // The setters run left to right and stop at the first that answers false, so `failure`
    // describes that one and later values are not attempted.
    if (!recurring->setRemindDaysInAdvance(7, &failure) || !transactionTemplate->setTitle(transaction->title(), &failure)
        || !schedules.last()->setStartDate(transaction->date(), &failure) || !set->setAccount(account, &failure)
        || !transactionTemplate->setTransactionType(transaction->transactionType(), &failure))
        return fail(failure);
    if (!fillLineItemTemplates(*transactionTemplate, *lineItem, &failure))
        return fail(failure);
    const auto type = transaction->transactionType();
    const auto amount = lineItem->transactionAmount();
    // The sign is that of the chosen row, not of its siblings: -25.00 gives mode 1, while 25.00 or
    // a missing amount gives 0. A transaction without a type hands on an empty type id.
    return MadeSchedule{set, amount && amount->isNegative() ? 1 : 0, type ? type->uniqueID() : QString()};
}

} // namespace

// The list is checked before entering the block, since counting rows and testing a pointer reads
// nothing from the model.
bool canMakeSchedule(const std::shared_ptr<ORVCAccountingContext>& context, const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    if (!context || lineItems.size() != 1 || !lineItems.first())
        return false;
    bool can = false;
    context->performBlockAndWait([&] {
        const auto transaction = lineItems.first()->transaction();
        const auto type = transaction ? transaction->transactionType() : nullptr;
        // Only a type that requires a security rules the row out. A row without a transaction or a
        // type answers true here, and makeSchedule checks the transaction again when it is called.
        can = !(type && type->securityRequired());
    });
    return can;
}

// Without a context the answer is empty and `error` stays as it was. The block is waited for,
// which is what makes it sound to capture the locals by reference.
std::optional<MadeSchedule> makeSchedule(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID, orv::Date now,
                                         orv::Error* error)
{
    std::optional<MadeSchedule> made;
    if (!context)
        return made;
    context->performBlockAndWait([&] { made = makeScheduleIn(*context, lineItemID, now, error); });
    return made;
}

std::shared_ptr<ORVMAssistantSession> makeEditingSession(const MadeSchedule& made, const ORVApplicationEnvironment& environment)
{
    // The pointer form of the cast answers null when the shared factory is of another class, where
    // the reference form would throw; that null leads to the fallback below.
    if (auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory()))
        return factory->sessionForEditScheduleSet(made.scheduleSet, made.editingMode, false, made.transactionTypeID, nullptr);
    // This factory is a temporary that is destroyed when the statement ends, so the session
    // returned must not depend on it.
    return ORVAssistantSessionFactory(environment)
        .sessionForEditScheduleSet(made.scheduleSet, made.editingMode, false, made.transactionTypeID, nullptr);
}

// The set comes from the session's data and not from the MadeSchedule, so the caller need not keep
// that. Calling it twice is harmless: the first call removes the entry and the second finds
// nothing held.
void discardUnfinished(const std::shared_ptr<ORVCAccountingContext>& context, ORVMAssistantSession& session)
{
    const auto held = session.data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
    if (!held)
        return;
    if (context)
        context->performBlockAndWait([&] {
            // A missing template extension and a refused discard are logged alike. Neither stops
            // the session from letting go of the set.
            if (const auto templates = templateContextExtension(*context);
                !templates || !ORVCAccountingScheduleVersions(*templates).discardSchedules(held))
                ORVFLog("Could not discard the schedule set of an unfinished scheduled transaction");
        });
    // Removed even when there was no context or the discard failed. `held` keeps the set alive
    // until the function returns.
    session.data().remove(ORVAssistantSessionDataKeys::scheduleSet);
}

} // namespace ORVPrimaryAccountScheduleFromRow
