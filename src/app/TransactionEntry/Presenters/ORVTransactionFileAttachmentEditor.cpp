/*
 * Holds a wish for a transaction's attached file and carries it out in two steps around the save.
 * The wish is a flag and a URL: a URL means copy that file in, the flag without a URL means keep
 * what is stored, and no flag means remove the record. Beginning an edit notes the file the record
 * names, each commit lists the copy it makes, and finishCommit compares both with the record to
 * decide which files go. The data store is looked up through the transaction's context whenever it
 * is needed.
 */
#include "TransactionEntry/Presenters/ORVTransactionFileAttachmentEditor.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
// The target size is set before reading, so the picture is delivered already scaled: 4000 x 3000
// asked for at 200 x 200 gives 200 x 150. Smaller pictures are enlarged in the same way. If the
// size cannot be told beforehand, the picture is read at full size; an unreadable file gives a
// null image.
QImage ORVTransactionFileAttachmentEditorImageOfFile(const QUrl& file, QSize size)
{
    QImageReader reader(file.toLocalFile());
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    return reader.read();
}

ORVTransactionFileAttachmentEditor::Thumbnailer& ORVTransactionFileAttachmentEditorThumbnailer()
{
    static ORVTransactionFileAttachmentEditor::Thumbnailer thumbnailer = ORVTransactionFileAttachmentEditorImageOfFile;
    return thumbnailer;
}
} // namespace

ORVTransactionFileAttachmentEditor::ORVTransactionFileAttachmentEditor() = default;

ORVTransactionFileAttachmentEditor::~ORVTransactionFileAttachmentEditor() = default;

void ORVTransactionFileAttachmentEditor::setThumbnailer(Thumbnailer thumbnailer)
{
    // An empty function brings the default back, so makeImageForSize never calls an empty
    // std::function, which would throw.
    ORVTransactionFileAttachmentEditorThumbnailer() = thumbnailer ? std::move(thumbnailer) : ORVTransactionFileAttachmentEditorImageOfFile;
}

// The list of copies is only forgotten here and no file is removed, so an earlier edit must first
// be ended with finishCommit or revertChanges. The transaction is set first because recordedFile
// reads it.
void ORVTransactionFileAttachmentEditor::beginEditingTransaction(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
{
    m_transaction = transaction;
    m_fileURLToImport.clear();
    m_copies.clear();
    m_storedFile = recordedFile();
    m_hasAttachment = m_transaction && m_transaction->transactionFileAttachment();
}

void ORVTransactionFileAttachmentEditor::setFileURLToImport(const QUrl& url)
{
    // Passing an empty URL when nothing is pending ends here, so a stored attachment keeps its
    // flag.
    if (url == m_fileURLToImport)
        return;
    m_fileURLToImport = url;
    m_hasAttachment = !url.isEmpty();
}

void ORVTransactionFileAttachmentEditor::deleteAttachment()
{
    m_fileURLToImport.clear();
    m_hasAttachment = false;
}

void ORVTransactionFileAttachmentEditor::revertChanges()
{
    removeCopies();
    m_fileURLToImport.clear();
    // The flag comes from the record as it is now, so a record changed by a commit has to be
    // rolled back before this call for the stored attachment to show again.
    m_hasAttachment = m_transaction && m_transaction->transactionFileAttachment();
}

std::shared_ptr<ORVCAccountingDataStore> ORVTransactionFileAttachmentEditor::dataStore() const
{
    const auto context = m_transaction ? m_transaction->managedObjectContext() : nullptr;
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    return accountingContext ? accountingContext->dataStore() : nullptr;
}

ORVTransactionFileAttachmentEditor::StoredFile ORVTransactionFileAttachmentEditor::recordedFile() const
{
    const auto attachment = m_transaction ? m_transaction->transactionFileAttachment() : nullptr;
    if (!attachment)
        return {};
    return {attachment->fileID(), attachment->extension()};
}

void ORVTransactionFileAttachmentEditor::commitChangesToDataStore(const Completion& completion)
{
    const auto done = [&completion](bool success, const orv::Error& error) {
        if (completion)
            completion(success, error);
    };
    if (!m_transaction) {
        done(false, orv::Error());
        return;
    }
    if (m_hasAttachment && m_fileURLToImport.isEmpty()) {
        done(true, orv::Error()); // the stored attachment stays
        return;
    }
    if (!m_hasAttachment) {
        // The record goes now; the file only once the edit is saved.
        if (m_transaction->transactionFileAttachment())
            m_transaction->deleteFileAttachement();
        done(true, orv::Error());
        return;
    }
    // The name is split at the last dot: "scan.2024.pdf" gives "scan.2024" and "pdf". A file
    // called just ".pdf" has an empty name and is refused below.
    const QFileInfo info(m_fileURLToImport.toLocalFile());
    const QString name = info.completeBaseName();
    const QString extension = info.suffix();
    const auto store = dataStore();
    if (name.isEmpty() || !store) {
        done(false, orv::Error());
        return;
    }
    orv::Error copyError;
    const QString fileID = addTransactionAttachmentAtURL(*store, m_fileURLToImport, &copyError);
    if (fileID.isNull()) {
        done(false, copyError);
        return;
    }
    // Listed before the record is changed, so that removeCopies can find the new file if the
    // record refuses it.
    m_copies.append({fileID, extension});
    if (!m_transaction->setTransactionFileAttachmentWithID(fileID, name, extension)) {
        removeCopies();
        done(false, orv::Error());
        return;
    }
    done(true, orv::Error());
}

// Call this only after the save's outcome is known, since a removed file cannot be brought back by
// a rollback. With A stored and two commits that copied in B and then C, the record names C: A and
// B are removed and C stays. After a failed save the URL and flag are kept, so the commit can be
// tried again.
void ORVTransactionFileAttachmentEditor::finishCommit(bool saved)
{
    if (!saved) {
        removeCopies();
        return;
    }
    const StoredFile recorded = recordedFile();
    const auto store = dataStore();
    if (store) {
        if (!m_storedFile.fileID.isEmpty() && !(m_storedFile == recorded))
            removeTransactionAttachmentForID(*store, m_storedFile.fileID, m_storedFile.extension);
        // Copies of earlier attempts whose save failed are not named by the record either.
        for (const StoredFile& copy : std::as_const(m_copies)) {
            if (!(copy == recorded))
                removeTransactionAttachmentForID(*store, copy.fileID, copy.extension);
        }
    }
    m_copies.clear();
    // The saved file becomes the new starting point, so a further commit in the same edit replaces
    // this one.
    m_storedFile = recorded;
    m_fileURLToImport.clear();
    m_hasAttachment = !recorded.fileID.isEmpty();
}

void ORVTransactionFileAttachmentEditor::removeCopies()
{
    if (const auto store = dataStore()) {
        for (const StoredFile& copy : std::as_const(m_copies))
            removeTransactionAttachmentForID(*store, copy.fileID, copy.extension);
    }
    m_copies.clear();
}

QUrl ORVTransactionFileAttachmentEditor::storedFileURL() const
{
    const auto store = dataStore();
    if (!store || m_storedFile.fileID.isEmpty())
        return {};
    QUrl url;
    // The result is written into a local variable, so this counts on the callback running before
    // the call returns. If it does not run, the URL stays empty.
    accessFileURLForTransactionAttachmentWithID(*store, m_storedFile.fileID, m_storedFile.extension,
                                                [&url](const QUrl& file) { url = file; });
    return url;
}

void ORVTransactionFileAttachmentEditor::makeImageForSize(QSize size, const std::function<void(const QImage&)>& completion) const
{
    if (!completion)
        return;
    QUrl file = m_fileURLToImport;
    // The stored file is used only while the flag is set: after deleteAttachment the picture is
    // null, although the file itself is still there until the save.
    if (file.isEmpty() && m_hasAttachment)
        file = storedFileURL();
    completion(file.isEmpty() ? QImage() : ORVTransactionFileAttachmentEditorThumbnailer()(file, size));
}
