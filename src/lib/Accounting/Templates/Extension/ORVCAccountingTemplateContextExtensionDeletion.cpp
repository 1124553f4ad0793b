// The template context extension's deletions, each between its will/did pair, and how it
// follows deletions of currencies, accounts and categories.

#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {
using DeletionEvents = ORVCAccountingTemplateContextEvents;
} // namespace

bool ORVCAccountingTemplateContextExtension::deleteTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error)
{
    if (!transactionTemplate)
        return true;
    const QString uniqueId = transactionTemplate->uniqueID();
    sendNotice(&DeletionEvents::willDeleteTransactionTemplateWithId, uniqueId);
    for (const auto& line : transactionTemplate->orderedLineItems())
        if (!transactionTemplate->deleteLineItemTemplate(line, error))
            return false;
    for (const auto& selector : transactionTemplate->templateSelectors())
        if (!deleteTemplateSelector(selector, false, error))
            return false;
    if (const auto context = managedObjectContext())
        context->deleteObject(transactionTemplate);
    sendNotice(&DeletionEvents::didDeleteTransactionTemplateWithId, uniqueId);
    return true;
}

bool ORVCAccountingTemplateContextExtension::deleteTemplateSelector(const SelectorRef& selector, bool includeOrphanedTemplate,
                                                                    orv::Error* error)
{
    if (!selector)
        return true;
    const auto owner = selector->transactionTemplate();
    const QString uniqueId = selector->uniqueID();
    sendNotice(&DeletionEvents::willDeleteTemplateSelectorWithId, uniqueId);
    if (!selector->setTransactionTemplate(nullptr, error))
        return false;
    if (const auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(selector)) {
        const auto recurring = schedule->recurringTransaction();
        // Its missed events go and the recurring transaction's first due date is re-aimed.
        if (recurring && !ORVCAccountingRecurringEvents(recurring).removeScheduledTemplateSelector(schedule, error))
            return false;
        if (!schedule->setRecurringTransaction(nullptr, error))
            return false;
        if (recurring && recurring->scheduledTemplateSelectors().isEmpty() && !deleteRecurringTransaction(recurring, false, error))
            return false;
    }
    if (const auto context = managedObjectContext())
        context->deleteObject(selector);
    sendNotice(&DeletionEvents::didDeleteTemplateSelectorWithId, uniqueId);
    if (includeOrphanedTemplate && owner && !owner->isDeleted() && owner->templateSelectors().isEmpty())
        return deleteTransactionTemplate(owner, error);
    return true;
}

bool ORVCAccountingTemplateContextExtension::deleteRecurringTransaction(const RecurringRef& recurringTransaction,
                                                                        bool includeOrphanedTemplates, orv::Error* error)
{
    if (!recurringTransaction)
        return true;
    const QString uniqueId = recurringTransaction->uniqueID();
    sendNotice(&DeletionEvents::willDeleteRecurringTransactionWithId, uniqueId);
    for (const auto& schedule : recurringTransaction->scheduledTemplateSelectors())
        if (!deleteTemplateSelector(schedule, includeOrphanedTemplates, error))
            return false;
    if (const auto context = managedObjectContext())
        context->deleteObject(recurringTransaction);
    sendNotice(&DeletionEvents::didDeleteRecurringTransactionWithId, uniqueId);
    return true;
}

bool ORVCAccountingTemplateContextExtension::shouldDeleteCurrencyWithId(const QString& uniqueId, orv::Error* error)
{
    for (const auto& candidate : orderedTransactionTemplates()) {
        const auto currency = candidate->currency();
        if (currency && currency->uniqueId() == uniqueId) {
            orv::setError(error, orvMakeErrorCannotDeleteCurrency(currency->name(), ORVAccountModelErrorCurrencyUsedByTemplates));
            return false;
        }
    }
    return true;
}

void ORVCAccountingTemplateContextExtension::didDeletePrimaryAccountWithId(const QString& uniqueId)
{
    QList<SelectorRef> gathered;
    for (const auto& schedule : orderedScheduledTemplateSelectors())
        if (schedule->accountId() == uniqueId)
            gathered.append(schedule);
    for (const auto& rule : orderedImportSourceTemplateSelectors())
        if (!rule->accountID().isEmpty() && rule->accountID() == uniqueId)
            gathered.append(rule);
    for (const auto& selector : gathered) {
        if (selector->isDeleted())
            continue; // gone with a recurring transaction deleted before it
        const auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(selector);
        const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
        // Failures leave what could not go; the account is gone either way.
        const bool deleted = recurring ? deleteRecurringTransaction(recurring, true) : deleteTemplateSelector(selector, true);
        if (!deleted)
            ORVFLog("Could not delete a template selector of a deleted account");
    }
    if (const auto context = managedObjectContext())
        ORVCAccountingLineItemTemplate::clearLineItemTemplateAccountsWithAccountID(uniqueId, *context);
}

void ORVCAccountingTemplateContextExtension::didDeleteCategoryAccountWithId(const QString& uniqueId)
{
    if (const auto context = managedObjectContext())
        ORVCAccountingLineItemTemplate::clearLineItemTemplateAccountsWithAccountID(uniqueId, *context);
}

bool ORVCAccountingTemplateContextExtension::verifyDatabaseIntegrityFix(bool fix)
{
    ORVFLog("Will run database integrity check on template context.");
    bool found = false;
    if (const auto context = managedObjectContext()) {
        orv::FetchRequest request(ORVCAccountingLineItemTemplate::EntityName);
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransactionAmount == nil")));
        if (const auto lines = orvcExecuteFetchRequest(*context, request)) {
            for (const auto& line : *lines) {
                found = true;
                ORVFLog("Found template line item with nil value.  Setting value to 0");
                if (fix && !line->setValueForKey(QVariant::fromValue(orv::Decimal()), QStringLiteral("pTransactionAmount")))
                    ORVFLog("Could not set the amount of a template line item");
            }
        }
    }
    ORVFLog("Finished running database integrity check on template context.");
    return found;
}
