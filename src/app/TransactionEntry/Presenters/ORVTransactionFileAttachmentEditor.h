#pragma once
// The pending change of one transaction's attached file while the transaction is edited: a new
// file to attach, or the removal of the stored one. Nothing reaches the document before the edit
// commits, and no stored file is lost unless the edit is saved:
// - `commitChangesToDataStore` (when the edit commits) copies a new file in under a new id and
//   points the transaction's record at it, or removes the record; the earlier file stays;
// - `finishCommit(true)` (once the edit has been saved into the store) removes the earlier file;
// - `finishCommit(false)` (the save failed) and `revertChanges` (the edit was discarded) remove the
//   new copies this editor made, so the stored attachment stays whole.
// Main thread; the transaction lives in the editor's main-queue context.

#include "platform/Error.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

class ORVCAccountingDataStore;
class ORVCAccountingTransaction;

class ORVTransactionFileAttachmentEditor {
public:
    using Completion = std::function<void(bool success, const orv::Error& error)>;
    // Makes the picture of a local file at a size (null when it cannot).
    using Thumbnailer = std::function<QImage(const QUrl& file, QSize size)>;

    ORVTransactionFileAttachmentEditor();
    ~ORVTransactionFileAttachmentEditor();

    // The thumbnails of every editor, installed once by the module (an image file's own picture
    // by default).
    static void setThumbnailer(Thumbnailer thumbnailer);

    // Starts editing the transaction's attachment (forgetting what an earlier edit left pending).
    void beginEditingTransaction(const std::shared_ptr<ORVCAccountingTransaction>& transaction);
    const std::shared_ptr<ORVCAccountingTransaction>& transaction() const { return m_transaction; }

    // Whether the transaction will have an attachment after the commit.
    bool hasAttachment() const { return m_hasAttachment; }
    // The file to attach at the commit (empty for none); a new file sets `hasAttachment`.
    const QUrl& fileURLToImport() const { return m_fileURLToImport; }
    void setFileURLToImport(const QUrl& url);
    void deleteAttachment();
    // Drops the pending change, and the copies an unsaved commit made.
    void revertChanges();

    // Writes the pending change into the transaction (see above); the completion runs before
    // the call returns and may be empty.
    void commitChangesToDataStore(const Completion& completion);
    // After the edit's save into the store: true removes the files the saved record no longer
    // names; false removes this editor's new copies.
    void finishCommit(bool saved);

    // The picture of the pending file, else of the stored one, else null; called before returning.
    void makeImageForSize(QSize size, const std::function<void(const QImage&)>& completion) const;
    // The stored file (empty when none, or when it cannot be reached).
    QUrl storedFileURL() const;

private:
    struct StoredFile {
        QString fileID;
        QString extension;
        bool operator==(const StoredFile&) const = default;
    };
    std::shared_ptr<ORVCAccountingDataStore> dataStore() const;
    StoredFile recordedFile() const;
    void removeCopies();

    std::shared_ptr<ORVCAccountingTransaction> m_transaction;
    QUrl m_fileURLToImport;
    bool m_hasAttachment = false;
    // The file the saved record names, and the files copied in since.
    StoredFile m_storedFile;
    QList<StoredFile> m_copies;
};
