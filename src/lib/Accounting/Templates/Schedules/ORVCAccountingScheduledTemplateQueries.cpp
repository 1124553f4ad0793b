/*
 * Answers which templates and recurring transactions apply to a category or a date by walking the
 * extension's ordered lists. The date queries wrap each recurring transaction in
 * ORVCAccountingRecurringEvents, which picks the schedules or the template for the date. The query
 * for all active templates builds on the one for scheduled templates and puts the unscheduled ones
 * in front. Results are shared pointers, so duplicate tests compare object identity, not content.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledTemplateQueries.h"

#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QSet>

#include <algorithm>

QList<std::shared_ptr<ORVCAccountingRecurringTransaction>>
orvcRecurringTransactionsForCategoryId(ORVCAccountingTemplateContextExtension& extension, const QString& categoryId, bool includeChildren)
{
    QList<std::shared_ptr<ORVCAccountingRecurringTransaction>> found;
    for (const auto& one : extension.transactionTemplatesForCategoryId(categoryId, includeChildren))
        for (const auto& schedule : one->orderedScheduledTemplateSelectors()) {
            const auto recurring = schedule->recurringTransaction();
            // The assertion reports the broken link, while the null test below keeps such a
            // schedule out of the result. That test also lets the sort dereference each entry
            // unchecked.
            ORVFSoftAssert(recurring != nullptr,
                           "Scheduled template selectors must be associated with a recurring transaction! How was this one made? %1",
                           schedule->uniqueID());
            // Several schedules, even of different templates, can share one recurring transaction,
            // which is then listed once.
            if (recurring && !found.contains(recurring))
                found.append(recurring);
        }
    // A transaction without a creation time sorts as a default-constructed date. The stable sort
    // leaves equal times in the order they were found.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->creationTime().value_or(orv::Date()) < b->creationTime().value_or(orv::Date());
    });
    return found;
}

ORVCAccountingTemplateList orvcTransactionTemplatesEffectiveOnDate(ORVCAccountingTemplateContextExtension& extension,
                                                                   const std::optional<orv::Date>& date)
{
    ORVCAccountingTemplateList found;
    for (const auto& recurring : extension.orderedRecurringTransactions()) {
        const auto inForce = ORVCAccountingRecurringEvents(recurring).schedulesOnEffectiveDate(date);
        // The first schedule in force stands for its recurring transaction. With none in force, or
        // no template on it, the pointer is null and nothing is added; a template already found
        // through another recurring transaction is skipped.
        if (const auto one = inForce.isEmpty() ? nullptr : inForce.first()->transactionTemplate(); one && !found.contains(one))
            found.append(one);
    }
    return found;
}

ORVCAccountingTemplateList orvcOrderedActiveScheduledTransactionTemplatesForDate(ORVCAccountingTemplateContextExtension& extension,
                                                                                 const std::optional<orv::Date>& date)
{
    ORVCAccountingTemplateList found;
    for (const auto& recurring : extension.orderedRecurringTransactions())
        if (const auto one = ORVCAccountingRecurringEvents(recurring).activeTransactionTemplateForDate(date))
            found.append(one);
    return found;
}

ORVCAccountingTemplateList orvcOrderedActiveTransactionTemplatesForEffectiveDate(ORVCAccountingTemplateContextExtension& extension,
                                                                                 const std::optional<orv::Date>& date)
{
    ORVCAccountingTemplateList found;
    // The date plays no part in this pass: a template without scheduled selectors counts as active
    // on any date.
    for (const auto& one : extension.orderedTransactionTemplates())
        if (one->orderedScheduledTemplateSelectors().isEmpty())
            found.append(one);
    // Taken before the second pass appends, so the duplicate test below covers just the templates
    // of the first pass. With 3 unscheduled templates it looks at indices 0 to 2, however long the
    // list has grown.
    const qsizetype unscheduled = found.size();
    for (const auto& one : orvcOrderedActiveScheduledTransactionTemplatesForDate(extension, date))
        if (!found.mid(0, unscheduled).contains(one))
            found.append(one);
    return found;
}

std::shared_ptr<ORVCAccountingRecurringTransaction>
orvcRecurringTransactionOfTemplate(const ORVCAccountingTransactionTemplate& transactionTemplate)
{
    // The first schedule decides: its recurring transaction is returned even when null, and later
    // schedules are not tried.
    for (const auto& selector : transactionTemplate.templateSelectors())
        if (const auto schedule = std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(selector))
            return schedule->recurringTransaction();
    return nullptr;
}
