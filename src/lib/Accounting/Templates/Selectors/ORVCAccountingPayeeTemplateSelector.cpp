/*
 * Stores a payee text in one slot after the base selector's, and fetches or inserts such selectors
 * in a context. Insertion creates the object first and then sets the payee, so a failed set has to
 * remove the object again.
 */
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"

namespace {

using PayeeSelector = ORVCAccountingPayeeTemplateSelector;
constexpr ORVCAccountingStoredKey payeeTemplateSelectorKeys[] = {
    {PayeeSelector::PayeeSlot, u"pPayee", orv::BoundKeyKind::String, u"payee"},
};
// Fails the build if the table and the Slot enum drift apart, since values are found by slot
// position.
static_assert(orvcStoredKeysFollowSlots(payeeTemplateSelectorKeys, ORVCAccountingTemplateSelector::SlotCount, PayeeSelector::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingPayeeTemplateSelector::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingTemplateSelector::classEntityKeys(), payeeTemplateSelectorKeys);
    return keys;
}

bool ORVCAccountingPayeeTemplateSelector::setPayee(const QString& payee, orv::Error* error)
{
    // A null payee clears the slot, while an empty one is stored as text. The modification mark is
    // not touched here, so a caller that needs it must stamp the selector itself.
    return setStoredValueAt(PayeeSlot, payee.isNull() ? QVariant() : QVariant(payee), error);
}

std::optional<QList<ORVCAccountingPayeeTemplateSelector::Ref>>
ORVCAccountingPayeeTemplateSelector::orderedPayeeTemplateSelectorsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pPayee"))});
    const auto objects = orvcExecuteFetchRequest(context, request);
    // Keeps a failed fetch distinct from a context without payee rules, which gives an empty list.
    if (!objects)
        return std::nullopt;
    QList<Ref> selectors;
    for (const auto& object : *objects)
        if (auto selector = std::dynamic_pointer_cast<ORVCAccountingPayeeTemplateSelector>(object))
            selectors.append(std::move(selector));
    return selectors;
}

ORVCAccountingPayeeTemplateSelector::Ref ORVCAccountingPayeeTemplateSelector::insertNewPayeeTemplateSelectorWithPayee(
    const QString& payee, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto selector =
        std::dynamic_pointer_cast<ORVCAccountingPayeeTemplateSelector>(insertNewObjectForEntityForName(EntityName, context, error));
    // A null selector from a failed insertion skips this branch and is returned as null.
    if (selector && !selector->setPayee(payee, error)) {
        context->deleteObject(selector);
        return nullptr;
    }
    return selector;
}
