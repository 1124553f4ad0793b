#include "Accounting/Core/Attachments/ORVCAccountingFileAttachment.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"

namespace {

using Attachment = ORVCAccountingFileAttachment;
constexpr ORVCAccountingStoredKey fileAttachmentKeys[] = {
    {Attachment::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Attachment::FileIDSlot, u"pFileID", orv::BoundKeyKind::String, u"fileID"},
    {Attachment::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Attachment::ExtensionSlot, u"pExtension", orv::BoundKeyKind::String, u"extension"},
};
static_assert(orvcStoredKeysFollowSlots(fileAttachmentKeys, ORVCAccountingManagedObject::SlotCount, Attachment::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingFileAttachment::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, fileAttachmentKeys);
    return keys;
}
