// Import rules of the template context extension: expressions built from bank details, rules
// found and re-pointed by expression, the rule a line item matches, and the exclusion list kept
// in the document's store attributes.

#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Rules/ORVCAccountingImportRuleExpression.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Property lists hold arrays of strings as plain lists.
QVariant importRulesPropertyListArray(const QStringList& strings)
{
    QVariantList list;
    for (const QString& text : strings)
        list.append(text);
    return list;
}

} // namespace

QString ORVCAccountingTemplateContextExtension::importSourceMatchExpressionForLineItemSourceDetails(const QString& details) const
{
    return regexForMatchingString(details, false, false);
}

QString ORVCAccountingTemplateContextExtension::regexForMatchingString(const QString& text, bool matchAnyPrefix, bool matchAnySuffix)
{
    return orvcImportRuleExpressionForDetails(text, matchAnyPrefix, matchAnySuffix);
}

QList<ORVCAccountingTemplateContextExtension::ImportRuleRef>
ORVCAccountingTemplateContextExtension::importSourceTemplateSelectorsForExpression(const QString& expression) const
{
    QList<ImportRuleRef> rules;
    if (expression.isNull())
        return rules;
    for (const auto& rule : orderedImportSourceTemplateSelectors())
        if (rule->detailsExpression() == expression)
            rules.append(rule);
    return rules;
}

ORVCAccountingTemplateContextExtension::ImportRuleRef
ORVCAccountingTemplateContextExtension::insertNewImportSourceTemplateSelectorWithExpression(const QString& expression)
{
    return ORVCAccountingImportSourceTemplateSelector::insertNewImportSourceTemplateSelectorWithExpression(expression,
                                                                                                           managedObjectContext());
}

ORVCAccountingTemplateContextExtension::ImportRuleRef ORVCAccountingTemplateContextExtension::assignImportSourceTemplateSelectorExpression(
    const QString& expression, const std::optional<orv::Decimal>&, const QString&, const TemplateRef& transactionTemplate)
{
    if (expression.isEmpty() || !transactionTemplate)
        return nullptr;
    const auto existing = importSourceTemplateSelectorsForExpression(expression);
    ImportRuleRef rule = existing.isEmpty() ? insertNewImportSourceTemplateSelectorWithExpression(expression) : existing.last();
    if (!rule)
        return nullptr;
    orv::Error failure;
    if (!rule->setTransactionTemplate(transactionTemplate, &failure)) {
        ORVFLog("Could not point an import rule at its template: %1", orvcTemplateFailureSummary(failure));
        return nullptr;
    }
    return rule;
}

ORVCAccountingTemplateContextExtension::ImportRuleRef
ORVCAccountingTemplateContextExtension::preferredImportSourceTemplateSelectorForLineItem(const ORVCAccountingLineItem& lineItem) const
{
    for (const auto& rule : orderedImportSourceTemplateSelectors())
        if (rule->evaluateMatchForLineItem(lineItem) > 0.0)
            return rule;
    return nullptr;
}

// ---- Exclusion list ----

bool ORVCAccountingTemplateContextExtension::isImportSourceMatchExpressionExculded(const QString& expression)
{
    return isImportSourceMatchExpressionExculded(expression, false, false);
}

void ORVCAccountingTemplateContextExtension::setImportSourceMatchExpression(const QString& expression, bool exculsion)
{
    (void)isImportSourceMatchExpressionExculded(expression, true, exculsion); // the new state is not needed
}

bool ORVCAccountingTemplateContextExtension::isImportSourceMatchExpressionExculded(const QString& expression, bool change, bool exculde)
{
    if (expression.isEmpty())
        return true;
    const auto context = accountingContext();
    if (!context)
        return false;
    const QVariantMap attributes = context->fetchStoreAttributes();
    QStringList stored = attributes.value(ORVCAccountingImportSourceMatchExpressionExculsionSetKey).toStringList();
    stored.removeDuplicates();
    const bool excluded = stored.contains(expression);
    if (!change || exculde == excluded)
        return excluded;
    if (excluded)
        stored.removeAll(expression);
    else
        stored.append(expression);
    context->addStoreAttributes(
        {{ORVCAccountingImportSourceMatchExpressionExculsionSetKey, importRulesPropertyListArray(stored)},
         {ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey, QVariant::fromValue(orv::Date::now())}});
    return !excluded;
}

QStringList ORVCAccountingTemplateContextExtension::excludedImportSourceMatchExpressions()
{
    const auto context = accountingContext();
    if (!context)
        return {};
    QStringList stored = context->fetchStoreAttributes().value(ORVCAccountingImportSourceMatchExpressionExculsionSetKey).toStringList();
    std::sort(stored.begin(), stored.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return stored;
}

void ORVCAccountingTemplateContextExtension::setExcludedImportSourceMatchExpressions(const QStringList& expressions)
{
    const auto context = accountingContext();
    if (!context)
        return;
    if (expressions.isEmpty()) {
        context->removeStoreAttributesForKeys({ORVCAccountingImportSourceMatchExpressionExculsionSetKey,
                                               ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey});
        return;
    }
    context->addStoreAttributes(
        {{ORVCAccountingImportSourceMatchExpressionExculsionSetKey, importRulesPropertyListArray(expressions)},
         {ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey, QVariant::fromValue(orv::Date::now())}});
}

std::optional<orv::Date> ORVCAccountingTemplateContextExtension::excludedImportSourceMatchExpressionsModificationDate()
{
    const auto context = accountingContext();
    if (!context)
        return std::nullopt;
    const QVariant stored =
        context->fetchStoreAttributes().value(ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey);
    if (stored.metaType() == QMetaType::fromType<orv::Date>())
        return stored.value<orv::Date>();
    // Read back from the document's attribute file, the date is a date-time.
    if (stored.metaType() == QMetaType::fromType<QDateTime>() && stored.toDateTime().isValid())
        return orv::Date::fromQDateTime(stored.toDateTime());
    return std::nullopt;
}

bool ORVCAccountingTemplateContextExtension::floorExcludedImportSourceMatchExpressionsModificationDate(const std::optional<orv::Date>& date)
{
    const auto context = accountingContext();
    if (!date || !context)
        return false;
    const auto stored = excludedImportSourceMatchExpressionsModificationDate();
    if (stored && !(*date < *stored))
        return false;
    context->addStoreAttributes({{ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey, QVariant::fromValue(*date)}});
    return true;
}
