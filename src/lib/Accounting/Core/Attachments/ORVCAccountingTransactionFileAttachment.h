#pragma once
// The file attached to a transaction (entity "TransactionFileAttachment"): a transaction holds at
// most one. The file lives in the package's "TransactionAttachmentCache" public directory, named
// by the record's id with its extension.

#include "Accounting/Core/Attachments/ORVCAccountingFileAttachment.h"
#include "Accounting/ORVAccountingExport.h"

#include <memory>

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingTransactionFileAttachment : public ORVCAccountingFileAttachment {
public:
    inline static const QString EntityName = QStringLiteral("TransactionFileAttachment");

    enum Slot : int {
        UseAsDisplayImageSlot = ORVCAccountingFileAttachment::SlotCount,
        TransactionSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    bool useAsDisplayImage() const { return boolAt(UseAsDisplayImageSlot); }
    [[nodiscard]] bool setUseAsDisplayImage(bool use, orv::Error* error = nullptr)
    {
        return setStoredValueAt(UseAsDisplayImageSlot, use, error);
    }
    orv::ManagedObjectRef transaction() const { return objectAt(TransactionSlot); }
    [[nodiscard]] bool setTransaction(const orv::ManagedObjectRef& transaction, orv::Error* error = nullptr)
    {
        return setObjectAt(TransactionSlot, transaction, error);
    }

    // A new record shown as the transaction's image; null for a null transaction or an empty id,
    // and when the record cannot be filled (the error tells; nothing stays inserted).
    static std::shared_ptr<ORVCAccountingTransactionFileAttachment>
    insertNewFileAttachmentWithID(const QString& fileID, const QString& name, const QString& extension,
                                  const orv::ManagedObjectRef& transaction, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                  orv::Error* error = nullptr);
};
