#include "Accounting/Core/Attachments/ORVCAccountingTransaction_ORVCAccountingTransactionFileAttachment.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFileInfo>

namespace {

std::shared_ptr<ORVCAccountingDataStore> transactionAttachmentDataStore(const ORVCAccountingTransaction& transaction)
{
    const auto context = transaction.managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    return accountingContext ? accountingContext->dataStore() : nullptr;
}

} // namespace

void attachFile(ORVCAccountingTransaction& transaction, const QUrl& fileURL, const ORVCAccountingAttachCompletion& completion)
{
    const QFileInfo info(fileURL.toLocalFile());
    const QString name = info.completeBaseName();
    const QString extension = info.suffix();
    const auto dataStore = transactionAttachmentDataStore(transaction);
    if (name.isEmpty() || !dataStore) {
        completion(false, orv::Error());
        return;
    }
    const auto earlier = transaction.transactionFileAttachment();
    const QString earlierID = earlier ? earlier->fileID() : QString();
    const QString earlierExtension = earlier ? earlier->extension() : QString();

    orv::Error copyError;
    const QString fileID = addTransactionAttachmentAtURL(*dataStore, fileURL, &copyError);
    if (fileID.isNull()) {
        completion(false, copyError);
        return;
    }
    if (!transaction.setTransactionFileAttachmentWithID(fileID, name, extension)) {
        removeTransactionAttachmentForID(*dataStore, fileID, extension);
        completion(false, orv::Error());
        return;
    }
    if (!earlierID.isEmpty() && (earlierID != fileID || earlierExtension != extension))
        removeTransactionAttachmentForID(*dataStore, earlierID, earlierExtension);
    completion(true, orv::Error());
}

void deleteAttachedFileCompletion(ORVCAccountingTransaction& transaction, const ORVCAccountingAttachCompletion& completion)
{
    if (const auto attachment = transaction.transactionFileAttachment()) {
        if (const auto dataStore = transactionAttachmentDataStore(transaction))
            removeTransactionAttachmentForID(*dataStore, attachment->fileID(), attachment->extension());
        transaction.deleteFileAttachement();
    }
    completion(true, orv::Error());
}

void accessFileAttachmentUsingBlock(ORVCAccountingTransaction& transaction, const std::function<void(const QUrl& fileURL)>& block)
{
    const auto attachment = transaction.transactionFileAttachment();
    const auto dataStore = transactionAttachmentDataStore(transaction);
    if (!attachment || attachment->fileID().isEmpty() || attachment->extension().isNull() || !dataStore) {
        block(QUrl());
        return;
    }
    accessFileURLForTransactionAttachmentWithID(*dataStore, attachment->fileID(), attachment->extension(), block);
}
