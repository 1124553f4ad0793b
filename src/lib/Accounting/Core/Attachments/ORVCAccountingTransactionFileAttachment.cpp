#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

const bool transactionFileAttachmentRegistered = [] {
    orv::ManagedObjectClassRegistry::registerClass<ORVCAccountingTransactionFileAttachment>(
        QStringLiteral("ORVCAccountingTransactionFileAttachment"));
    return true;
}();

} // namespace

bool ORVCAccountingTransactionFileAttachment::useAsDisplayImage() const
{
    return primitiveValueForKey(QStringLiteral("pUseAsDisplayImage")).toBool();
}

void ORVCAccountingTransactionFileAttachment::setUseAsDisplayImage(bool use)
{
    setStoredValue(use, QStringLiteral("useAsDisplayImage"), QStringLiteral("pUseAsDisplayImage"));
}

QString ORVCAccountingTransactionFileAttachment::storedKeyForPlainKey(const QString& key) const
{
    if (key == QStringLiteral("useAsDisplayImage"))
        return QStringLiteral("pUseAsDisplayImage");
    return ORVCAccountingFileAttachment::storedKeyForPlainKey(key);
}

std::shared_ptr<ORVCAccountingTransactionFileAttachment> ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(
    const QString& fileID, const QString& name, const QString& extension, const orv::ManagedObjectRef& transaction,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!transaction || fileID.isEmpty())
        return nullptr;
    auto attachment = std::dynamic_pointer_cast<ORVCAccountingTransactionFileAttachment>(insertNewObjectForEntityForName(EntityName, context));
    if (!attachment)
        return nullptr;
    attachment->setUseAsDisplayImage(true);
    attachment->setFileID(fileID);
    attachment->setName(name);
    attachment->setExtension(extension);
    orv::Error failure;
    if (!attachment->setObjectForKey(transaction, QStringLiteral("pTransaction"), &failure)) {
        // An attachment belongs to a transaction; one that cannot be tied to it is not kept.
        ORVFLog("Could not attach file %1 to its transaction: %2", fileID, failure.debugDescription());
        context->deleteObject(attachment);
        return nullptr;
    }
    return attachment;
}
