#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using TransactionAttachment = ORVCAccountingTransactionFileAttachment;
constexpr ORVCAccountingStoredKey transactionFileAttachmentKeys[] = {
    {TransactionAttachment::UseAsDisplayImageSlot, u"pUseAsDisplayImage", orv::BoundKeyKind::Boolean, u"useAsDisplayImage"},
    {TransactionAttachment::TransactionSlot, u"pTransaction", orv::BoundKeyKind::ToOne, u"transaction"},
};
static_assert(orvcStoredKeysFollowSlots(transactionFileAttachmentKeys, ORVCAccountingFileAttachment::SlotCount,
                                        TransactionAttachment::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingTransactionFileAttachment::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingFileAttachment::classEntityKeys(), transactionFileAttachmentKeys);
    return keys;
}

std::shared_ptr<ORVCAccountingTransactionFileAttachment> ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(
    const QString& fileID, const QString& name, const QString& extension, const orv::ManagedObjectRef& transaction,
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!transaction || fileID.isEmpty() || !context)
        return nullptr;
    auto attachment =
        std::dynamic_pointer_cast<ORVCAccountingTransactionFileAttachment>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!attachment)
        return nullptr;
    orv::Error failure;
    const bool filled = attachment->setUseAsDisplayImage(true, &failure) && attachment->setFileID(fileID, &failure)
        && attachment->setName(name, &failure) && attachment->setExtension(extension, &failure)
        && attachment->setTransaction(transaction, &failure);
    if (!filled) {
        // An attachment belongs to a transaction; one that cannot be tied to it is not kept.
        ORVFLog("Could not attach file %1 to its transaction: %2", fileID, failure.debugDescription());
        context->deleteObject(attachment);
        orv::setError(error, failure);
        return nullptr;
    }
    return attachment;
}
