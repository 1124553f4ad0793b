#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Lot = ORVCAccountingSecurityLot;
constexpr ORVCAccountingStoredKey securityLotKeys[] = {
    {Lot::ShareCountSlot, u"pShareCount", orv::BoundKeyKind::Decimal, u"shareCount"},
    {Lot::OpenSecurityLineItemSlot, u"pOpenSecurityLineItem", orv::BoundKeyKind::ToOne, u"openSecurityLineItem"},
    {Lot::CloseSecurityLineItemSlot, u"pCloseSecurityLineItem", orv::BoundKeyKind::ToOne, u"closeSecurityLineItem"},
};
static_assert(orvcStoredKeysFollowSlots(securityLotKeys, ORVCAccountingManagedObject::SlotCount, Lot::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSecurityLot::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, securityLotKeys, {});
    return keys;
}

bool ORVCAccountingSecurityLot::setShareCount(const std::optional<orv::Decimal>& count, orv::Error* error)
{
    return setStoredValueAt(ShareCountSlot, count ? QVariant::fromValue(*count) : QVariant(), error);
}

std::shared_ptr<ORVCAccountingSecurityLineItem> ORVCAccountingSecurityLot::openSecurityLineItem() const
{
    return objectAt<ORVCAccountingSecurityLineItem>(OpenSecurityLineItemSlot);
}

bool ORVCAccountingSecurityLot::setOpenSecurityLineItem(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item, orv::Error* error)
{
    return setObjectAt(OpenSecurityLineItemSlot, item, error);
}

std::shared_ptr<ORVCAccountingSecurityLineItem> ORVCAccountingSecurityLot::closeSecurityLineItem() const
{
    return objectAt<ORVCAccountingSecurityLineItem>(CloseSecurityLineItemSlot);
}

bool ORVCAccountingSecurityLot::setCloseSecurityLineItem(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item, orv::Error* error)
{
    return setObjectAt(CloseSecurityLineItemSlot, item, error);
}

std::shared_ptr<ORVCAccountingSecurityLot> ORVCAccountingSecurityLot::insertSecuirtyLotFromOpeingSecurityLineItem(
    const std::shared_ptr<ORVCAccountingSecurityLineItem>& opening, const std::shared_ptr<ORVCAccountingSecurityLineItem>& closing,
    const orv::Decimal& shareCount, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    auto lot = std::dynamic_pointer_cast<ORVCAccountingSecurityLot>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!lot)
        return nullptr;
    if (!lot->setShareCount(shareCount, error) || !lot->setOpenSecurityLineItem(opening, error)
        || !lot->setCloseSecurityLineItem(closing, error)) {
        context->deleteObject(lot);
        return nullptr;
    }
    return lot;
}
