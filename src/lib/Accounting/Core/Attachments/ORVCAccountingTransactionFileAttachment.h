#pragma once
// The file attached to a transaction (entity "TransactionFileAttachment"): a transaction holds at
// most one. The file lives in the package's "TransactionAttachmentCache" public directory, named
// by the record's id with its extension.

#include "Accounting/Core/Attachments/ORVCAccountingFileAttachment.h"

#include <memory>

class ORVCAccountingTransactionFileAttachment : public ORVCAccountingFileAttachment {
public:
    inline static const QString EntityName = QStringLiteral("TransactionFileAttachment");

    bool useAsDisplayImage() const;
    void setUseAsDisplayImage(bool use);

    // A new record shown as the transaction's image; null for a null transaction or an empty id.
    static std::shared_ptr<ORVCAccountingTransactionFileAttachment> insertNewFileAttachmentWithID(
        const QString& fileID, const QString& name, const QString& extension, const orv::ManagedObjectRef& transaction,
        const std::shared_ptr<orv::ManagedObjectContext>& context);

protected:
    QString storedKeyForPlainKey(const QString& key) const override;
};
