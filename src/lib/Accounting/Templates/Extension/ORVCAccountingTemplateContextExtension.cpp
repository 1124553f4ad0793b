#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

ORVCAccountingTemplateContextExtensionRef templateContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingTemplateContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingTemplateExtensionId));
}

void ORVCAccountingTemplateContextExtension::sendNotice(void (ORVCAccountingTemplateContextEvents::*notice)(const QString&),
                                                        const QString& uniqueId) const
{
    const auto context = accountingContext();
    if (!context)
        return;
    context->contextExtensionsPreformSelector(
        [notice](ORVCAccountingContextExtension& extension, const QString& id) {
            if (auto* events = dynamic_cast<ORVCAccountingTemplateContextEvents*>(&extension))
                (events->*notice)(id);
        },
        uniqueId);
}

// ---- Lookups ----

ORVCAccountingTemplateContextExtension::TemplateRef
ORVCAccountingTemplateContextExtension::transactionTemplateForId(const QString& uniqueId) const
{
    const auto context = accountingContext();
    return context ? std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(
               context->managedObjectForId(uniqueId, ORVCAccountingTransactionTemplate::EntityName))
                   : nullptr;
}

ORVCAccountingTemplateContextExtension::ScheduleRef
ORVCAccountingTemplateContextExtension::scheduledTemplateSelectorForId(const QString& uniqueId) const
{
    const auto context = accountingContext();
    return context ? std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(
               context->managedObjectForId(uniqueId, ORVCAccountingScheduledTemplateSelector::EntityName))
                   : nullptr;
}

ORVCAccountingTemplateContextExtension::RecurringRef
ORVCAccountingTemplateContextExtension::recurringTransactionForId(const QString& uniqueId) const
{
    const auto context = accountingContext();
    return context ? std::dynamic_pointer_cast<ORVCAccountingRecurringTransaction>(
               context->managedObjectForId(uniqueId, ORVCAccountingRecurringTransaction::EntityName))
                   : nullptr;
}

// ---- Ordered lists ----

QList<ORVCAccountingTemplateContextExtension::TemplateRef> ORVCAccountingTemplateContextExtension::orderedTransactionTemplates() const
{
    const auto context = managedObjectContext();
    return context
        ? ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context).value_or(QList<TemplateRef>{})
        : QList<TemplateRef>{};
}

QList<std::shared_ptr<ORVCAccountingPayeeTemplateSelector>> ORVCAccountingTemplateContextExtension::orderedPayeeTemplateSelectors() const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    return ORVCAccountingPayeeTemplateSelector::orderedPayeeTemplateSelectorsInManagedObjectContext(*context).value_or(
        QList<std::shared_ptr<ORVCAccountingPayeeTemplateSelector>>{});
}

QList<ORVCAccountingTemplateContextExtension::ImportRuleRef>
ORVCAccountingTemplateContextExtension::orderedImportSourceTemplateSelectors() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingImportSourceTemplateSelector::orderedImportSourceTemplateSelectorsInContext(*context).value_or(
               QList<ImportRuleRef>{})
                   : QList<ImportRuleRef>{};
}

QList<ORVCAccountingTemplateContextExtension::ScheduleRef> ORVCAccountingTemplateContextExtension::orderedScheduledTemplateSelectors() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingScheduledTemplateSelector::orderedScheduledTemplateSelectorsInManagedObjectContext(*context).value_or(
               QList<ScheduleRef>{})
                   : QList<ScheduleRef>{};
}

QList<ORVCAccountingTemplateContextExtension::RecurringRef> ORVCAccountingTemplateContextExtension::orderedRecurringTransactions() const
{
    const auto context = managedObjectContext();
    return context
        ? ORVCAccountingRecurringTransaction::orderedRecurringTransactionsInManagedObjectContext(*context).value_or(QList<RecurringRef>{})
        : QList<RecurringRef>{};
}

QSet<QString> ORVCAccountingTemplateContextExtension::accountIDsUsedByTemplates() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingLineItemTemplate::accountIDsUsedByTemplatesInManagedObjectContext(*context).value_or(QSet<QString>{})
                   : QSet<QString>{};
}

// ---- Queries ----

QList<ORVCAccountingTemplateContextExtension::TemplateRef>
ORVCAccountingTemplateContextExtension::transactionTemplatesForCategoryId(const QString& categoryId, bool includeChildren) const
{
    QSet<QString> wanted{categoryId};
    if (includeChildren)
        if (const auto context = accountingContext())
            if (const auto category = context->categoryForId(categoryId))
                for (const auto& descendant : category->allDescendentCategories())
                    wanted.insert(descendant->uniqueId());
    QList<TemplateRef> found;
    for (const auto& candidate : orderedTransactionTemplates())
        for (const auto& line : candidate->orderedLineItems())
            if (!line->accountID().isEmpty() && wanted.contains(line->accountID())) {
                found.append(candidate);
                break;
            }
    return found;
}

QList<ORVCAccountingTemplateContextExtension::TemplateRef>
ORVCAccountingTemplateContextExtension::transactionTemplatesForPayee(const QString& payee, bool wholeStringMatch) const
{
    QList<TemplateRef> found;
    for (const auto& candidate : orderedTransactionTemplates()) {
        const QString title = candidate->title();
        if (title.isNull())
            continue;
        const bool matches = wholeStringMatch ? title.compare(payee, Qt::CaseInsensitive) == 0
                                              : title.size() >= payee.size() && title.startsWith(payee, Qt::CaseInsensitive);
        if (matches)
            found.append(candidate);
    }
    return found;
}

// ---- Inserts ----

ORVCAccountingTemplateContextExtension::TemplateRef ORVCAccountingTemplateContextExtension::insertNewTransactionTemplateWithTitle(
    const QString& title, const std::shared_ptr<ORVCAccountingTransactionType>& type,
    const std::shared_ptr<ORVCAccountingCurrency>& currency, const QString& uniqueId, orv::Error* error)
{
    return ORVCAccountingTransactionTemplate::insertNewTransactionTemplateWithTitle(title, type, currency, uniqueId, managedObjectContext(),
                                                                                    error);
}

ORVCAccountingTemplateContextExtension::TemplateRef
ORVCAccountingTemplateContextExtension::insertNewTransactionTemplateWithSelector(const SelectorRef& selector, const QString& currencyID)
{
    const auto context = accountingContext();
    if (!context)
        return nullptr;
    const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    orv::Error failure;
    auto made = insertNewTransactionTemplateWithTitle(QStringLiteral(""), type, context->currencyForId(currencyID), orvfGenerateUniqueId(),
                                                      &failure);
    // Without a selector the new template stands alone (memorizing an edit makes one so).
    if (made && (!selector || selector->setTransactionTemplate(made, &failure)))
        return made;
    if (made) // never leave a half-made template behind
        managedObjectContext()->deleteObject(made);
    ORVFLog("Error %1 creating template with selctor:%2 currencyID:%3", orvcTemplateFailureSummary(failure),
            selector ? selector->uniqueID() : QStringLiteral("(none)"), currencyID);
    return nullptr;
}

std::shared_ptr<ORVCAccountingPayeeTemplateSelector>
ORVCAccountingTemplateContextExtension::insertNewPayeeTemplateSelectorWithPayee(const QString& payee)
{
    return ORVCAccountingPayeeTemplateSelector::insertNewPayeeTemplateSelectorWithPayee(payee, managedObjectContext());
}

ORVCAccountingTemplateContextExtension::TemplateRef
ORVCAccountingTemplateContextExtension::insertFunctionallyEquivalentCopyOfTransactionTemplate(const TemplateRef& transactionTemplate)
{
    if (!transactionTemplate)
        return nullptr;
    auto copy = std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
        ORVCAccountingTransactionTemplate::EntityName, managedObjectContext()));
    if (copy)
        copy->makeFunctionallyEquivalentToTransactionTemplate(*transactionTemplate);
    return copy;
}
