#include "Schedules/Presenters/Calendar/ORVCalendarReminderActions.h"

#include "Schedules/Presenters/ORVReminderCheckNumbers.h"
#include "Shell/Public/ORVCalculationEnvironment.h"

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

namespace ORVCalendarReminderActions {
namespace {

std::shared_ptr<ORVCAccountingContext> writableContext(ORVCalculationEnvironment* environment)
{
    return environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
}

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
    const auto& event = summary.scheduledEvent();
    if (!event)
        return false;
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date from = calendar.startOfDay(event->date());
    const orv::Date to = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, from).value_or(event->date());
    const auto due = ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(from, to);
    return due && due->contains(*event);
}

ORVCAccountingSchedulePosting::LineItemRef insertFromTemplate(ORVCAccountingContext& context,
                                                              const ORVCAccountingScheduledTemplateSelector& schedule,
                                                              const ORVCalendarViewTransactionSummary& summary)
{
    const auto extension = templateContextExtension(context);
    const auto account = schedule.account();
    const auto transactionTemplate = schedule.transactionTemplate();
    if (!extension || !account || !transactionTemplate)
        return nullptr;
    const orv::Date date = summary.scheduledEvent() ? summary.scheduledEvent()->date() : summary.date;
    return ORVCAccountingSchedulePosting(*extension).insertNewTransactionFromTemplate(transactionTemplate, account, date, std::nullopt);
}

Result failed(const orv::Error& error)
{
    return Result{Outcome::Failed, error};
}

} // namespace

Result post(ORVCalculationEnvironment* environment, const ORVCalendarViewTransactionSummary& summary)
{
    if (summary.identifier.isEmpty())
        return {};
    const auto context = writableContext(environment);
    if (!context)
        return Result{Outcome::NoTransaction, {}};
    Result result;
    context->performBlockAndWait([&] {
        const auto schedule = scheduleOf(*context, summary);
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        if (!schedule) {
            result.outcome = Outcome::NoTransaction;
            return;
        }
        if (recurring && !isStillDue(*context, recurring, summary)) {
            result.outcome = Outcome::NotDue;
            return;
        }
        if (!insertFromTemplate(*context, *schedule, summary)) {
            result.outcome = Outcome::NoTransaction;
            return;
        }
        orv::Error error;
        if (recurring && !ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*summary.scheduledEvent(), &error)) {
            result = failed(error);
            return;
        }
        if (!context->commitChangesAndWait(&error)) {
            result = failed(error);
            return;
        }
        result.outcome = Outcome::Done;
    });
    return result;
}

Result skip(ORVCalculationEnvironment* environment, const ORVCalendarViewTransactionSummary& summary)
{
    if (summary.identifier.isEmpty())
        return {};
    const auto context = writableContext(environment);
    if (!context)
        return {};
    Result result;
    context->performBlockAndWait([&] {
        const auto schedule = scheduleOf(*context, summary);
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        if (!recurring || !summary.scheduledEvent())
            return; // nothing to move on
        if (!isStillDue(*context, recurring, summary)) {
            result.outcome = Outcome::NotDue;
            return;
        }
        orv::Error error;
        if (!ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*summary.scheduledEvent(), &error)
            || !context->commitChangesAndWait(&error)) {
            result = failed(error);
            return;
        }
        result.outcome = Outcome::Done;
    });
    return result;
}

std::optional<CheckDraft> insertTransactionForCheck(ORVCalculationEnvironment* environment,
                                                    const ORVCalendarViewTransactionSummary& summary)
{
    const auto context = writableContext(environment);
    if (!context || summary.identifier.isEmpty())
        return std::nullopt;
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

bool commitCheckSettings(const CheckDraft& draft, orv::Error* error)
{
    if (!draft.context)
        return false;
    bool committed = false;
    draft.context->performBlockAndWait([&] { committed = draft.context->commitStoreAttributes(error); });
    return committed;
}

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
