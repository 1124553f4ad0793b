#pragma once
// The template context extension's queries that look at schedules and recurring transactions:
// the recurring transactions that post to a category, the templates in force on a date and the
// active templates, in the extension's orders. On the extension's context queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingRecurringTransaction;
class ORVCAccountingTemplateContextExtension;
class ORVCAccountingTransactionTemplate;

using ORVCAccountingTemplateList = QList<std::shared_ptr<ORVCAccountingTransactionTemplate>>;

// Recurring transactions of the templates that split to the category (or its descendants),
// oldest first; a schedule without a recurring transaction adds nothing.
ORV_ACCOUNTING_TESTS_EXPORT QList<std::shared_ptr<ORVCAccountingRecurringTransaction>>
orvcRecurringTransactionsForCategoryId(ORVCAccountingTemplateContextExtension& extension, const QString& categoryId, bool includeChildren);
// One template of each recurring transaction that has schedules in force on the date (no order).
ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingTemplateList
orvcTransactionTemplatesEffectiveOnDate(ORVCAccountingTemplateContextExtension& extension, const std::optional<orv::Date>& date);
// Templates without schedules, then each recurring transaction's active template, each once.
ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateList orvcOrderedActiveTransactionTemplatesForEffectiveDate(
    ORVCAccountingTemplateContextExtension& extension, const std::optional<orv::Date>& date);
// Each recurring transaction's active template on the date.
ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateList orvcOrderedActiveScheduledTransactionTemplatesForDate(
    ORVCAccountingTemplateContextExtension& extension, const std::optional<orv::Date>& date);
// The recurring transaction of the template's first schedule, or null.
ORV_ACCOUNTING_TESTS_EXPORT std::shared_ptr<ORVCAccountingRecurringTransaction>
orvcRecurringTransactionOfTemplate(const ORVCAccountingTransactionTemplate& transactionTemplate);
