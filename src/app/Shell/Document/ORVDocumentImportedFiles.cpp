// The files an older document's migration copies in one by one: category images and transaction
// attachments, each under its file name without the extension.
#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVCategoryImageStore.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

void ORVDocument::addCategoryImageAtURL(const QUrl& fileURL)
{
    const QString imageID = ORVCategoryImageStore::imageIDForFileURL(fileURL);
    if (imageID.isEmpty())
        return;
    (void)ORVCategoryImageStore::addCategoryImageAtURL(*accountingDataStore(), fileURL, imageID);
}

void ORVDocument::addTransactionAttachmentAtURL(const QUrl& fileURL)
{
    // The same rule as for category images: the attachment store refuses such ids too.
    const QString fileID = ORVCategoryImageStore::imageIDForFileURL(fileURL);
    if (fileID.isEmpty())
        return;
    (void)::addTransactionAttachmentAtURL(*accountingDataStore(), fileURL, fileID);
}
