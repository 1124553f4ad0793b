// Transaction records: deletions (with the attachment file) and the reprocessing of stored records
// when a document moves from sync version 1 to 2, which fills in the statements of line items
// that the first version did not apply.

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

// Deletes stored transactions by id and, when a document moves past sync version 1, gives stored
// line items the statements their records name. A deletion stands by itself: an id with no
// transaction is passed over, a refused one is reported, and the attachment file goes only after
// its transaction. Reprocessing has two steps, a check on the version numbers and a pass over the
// records that fills only lines without a statement, so a second pass leaves filled lines alone.
bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncTransactionEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                                 ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                                 orv::Error*)
{
    for (const QString& id : ids) {
        const auto transaction = transactionForId(context, id);
        if (!transaction)
            continue;
        // The file's id and extension are copied before the deletion, since the transaction is not
        // read again once it has been deleted.
        QString fileID;
        QString extension;
        if (const auto attachment = transaction->transactionFileAttachment()) {
            fileID = attachment->fileID();
            extension = attachment->extension();
        }
        if (!deleteTransaction(context, transaction)) {
            // A refused transaction keeps its file, because the loop moves on before the file is
            // removed. The method still returns true, so the rejected ids are the caller's only
            // sign of it.
            if (rejectedIDs)
                rejectedIDs->append(id);
            continue;
        }
        // The data store keeps ids and extensions inside its attachment folder.
        if (!fileID.isEmpty() && context.dataStore())
            removeTransactionAttachmentForID(*context.dataStore(), fileID, extension);
    }
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::needsToReprocessTransactionEntitiesFromVersion(quint64 fromVersion, quint64 toVersion,
                                                                                         const Document&, ORVCAccountingContext&)
{
    // True only when the move crosses from below 2 to 2 or above: 1 to 2 and 0 to 3 qualify, 1 to
    // 1 and 2 to 3 do not.
    return fromVersion < 2 && toVersion > 1;
}

bool ORVCAccountingSyncDataSourceAdaptor::reprocessModelWithSyncTransactionEntities(const Entities& entities, quint64 fromVersion, quint64,
                                                                                    const Document& document, const OptionalDate&,
                                                                                    ORVCAccountingContext& context, orv::Error*)
{
    if (fromVersion >= 2)
        return true;
    QStringList ids;
    for (const auto& entity : entities)
        ids.append(entity->uniqueID());
    // All transactions are looked up in one call, and the loop below then finds each by its
    // record's id.
    const auto transactions = transactionsForIDs(context, ids);
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(entity);
        const auto transaction = record ? transactions.value(record->uniqueID()) : nullptr;
        if (!transaction || transaction->isDeleted() || !transaction->managedObjectContext())
            continue;
        // Read before any line changes, because setting a statement may move the date that is
        // handed back at the end.
        const auto floor = transaction->modificationDate();
        bool statementSet = false;
        for (const QVariant& value : record->lineItems()) {
            const auto lineRecord = std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(value));
            if (!lineRecord || !lineRecord->statement())
                continue;
            const auto lineItem = transaction->findLineItemWithID(lineRecord->identifier(), false);
            // A statement already on the line wins over the one in the record.
            if (!lineItem || lineItem->statement())
                continue;
            const auto statement = statementForID(context, statementIDForStatementEntityReference(lineRecord->statement(), document));
            // The statement must belong to the line's own account. Testing the statement's account
            // for null first matters, as two missing accounts would otherwise compare as equal.
            if (!statement || !statement->account() || statement->account().get() != lineItem->account().get())
                continue;
            if (lineItem->setStatement(statement))
                statementSet = true;
        }
        // Transactions in which no line took a statement are left untouched, date included.
        if (statementSet)
            transaction->floorModifiedDateTo(floor);
    }
    return true;
}
