/*
 * Stores an import rule's expression, amount type and account id in keyed slots that continue the
 * base selector's, and scores line items against the expression. Setters go through the base's
 * slot storage and differ in when they stamp the rule as modified. New rules are made by inserting
 * an object and then setting its expression, with the insertion undone if that fails. Scoring
 * reads the stored expression and the details of the line item's imported sources.
 */
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Templates/Rules/ORVCAccountingImportRuleExpression.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using ImportSelector = ORVCAccountingImportSourceTemplateSelector;
constexpr ORVCAccountingStoredKey importSourceTemplateSelectorKeys[] = {
    {ImportSelector::DetailsExpressionSlot, u"pDetailsExpression", orv::BoundKeyKind::String, u"detailsExpression"},
    {ImportSelector::AmountTypeSlot, u"pAmountType", orv::BoundKeyKind::Integer, u"amountType"},
    {ImportSelector::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
};
// Ties the table to the Slot enum at compile time: rows must follow the slot order, starting where
// the base selector's slots end. A new slot needs its row in the same position.
static_assert(orvcStoredKeysFollowSlots(importSourceTemplateSelectorKeys, ORVCAccountingTemplateSelector::SlotCount,
                                        ImportSelector::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingImportSourceTemplateSelector::classEntityKeys()
{
    // Built once on first use and chained to the base's keys, so inherited slots resolve as well.
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingTemplateSelector::classEntityKeys(), importSourceTemplateSelectorKeys);
    return keys;
}

bool ORVCAccountingImportSourceTemplateSelector::setDetailsExpression(const QString& expression, orv::Error* error)
{
    // Strings are values here, so "the very same object" cannot be told from an equal one:
    // every set stores and stamps, which is what a new but equal text does.
    if (!setStoredValueAt(DetailsExpressionSlot, expression.isNull() ? QVariant() : QVariant(expression), error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingImportSourceTemplateSelector::setAmountType(qint64 amountType, orv::Error* error)
{
    // An unset amount type reads as 0, so setting 0 on a new rule returns true without storing or
    // stamping anything.
    if (amountType == this->amountType())
        return true;
    return setStampedValueAt(AmountTypeSlot, amountType, error);
}

bool ORVCAccountingImportSourceTemplateSelector::setAccountID(const QString& accountID, orv::Error* error)
{
    return setStampedValueAt(AccountIDSlot, accountID.isNull() ? QVariant() : QVariant(accountID), error);
}

bool ORVCAccountingImportSourceTemplateSelector::validateDetailsExpression(const QString& expression, orv::Error* error)
{
    return orvcValidateImportRuleExpression(expression, error);
}

double ORVCAccountingImportSourceTemplateSelector::evaluateMatchForLineItem(const ORVCAccountingLineItem& lineItem) const
{
    const QString expression = detailsExpression();
    // The first matching source settles the score; further matches do not raise it. Null sources
    // are skipped, and a line item without imported sources scores 0.0.
    for (const auto& source : lineItem.importedLineItemSources())
        if (source && orvcImportRuleExpressionMatchesDetails(expression, source->details()))
            return 0.5;
    return 0.0;
}

std::optional<QList<ORVCAccountingImportSourceTemplateSelector::Ref>>
ORVCAccountingImportSourceTemplateSelector::orderedImportSourceTemplateSelectorsInContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pCreationTime"))});
    const auto objects = context.executeFetchRequest(request);
    // A failed fetch gives no list at all, which callers can tell from an empty list of rules.
    if (!objects)
        return std::nullopt;
    QList<Ref> rules;
    for (const auto& object : *objects)
        if (auto rule = std::dynamic_pointer_cast<ORVCAccountingImportSourceTemplateSelector>(object))
            rules.append(std::move(rule));
    return rules;
}

ORVCAccountingImportSourceTemplateSelector::Ref
ORVCAccountingImportSourceTemplateSelector::insertNewImportSourceTemplateSelectorWithExpression(
    const QString& expression, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto rule =
        std::dynamic_pointer_cast<ORVCAccountingImportSourceTemplateSelector>(insertNewObjectForEntityForName(EntityName, context, error));
    // The expression is stored as given; validateDetailsExpression is a separate step for the
    // caller. If storing fails, the new object is deleted so that no rule without its expression
    // stays in the context, and error holds what the setter reported.
    if (rule && !rule->setDetailsExpression(expression, error)) {
        context->deleteObject(rule);
        return nullptr;
    }
    return rule;
}
