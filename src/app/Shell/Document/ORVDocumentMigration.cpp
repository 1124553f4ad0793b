/*
 * Lets a migrator fill a document through the destination interface by handing nearly every call
 * on to the document. The migration itself first shuts the document's key store and engine, then
 * resets the store's configuration and has the store migrate into itself. A document without a
 * file URL gets its draft name afterwards, from the event loop.
 */
#include "Shell/Document/ORVDocumentMigration.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentCredentials.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include <QFileInfo>
#include <QMetaObject>

ORVDocumentMigration::ORVDocumentMigration(ORVDocument* document) : m_document(document) {}

QObject* ORVDocumentMigration::lifetimeOwner() const
{
    return m_document;
}

// The store reads from storeURL; sourceURL only supplies the draft name. The store's result is
// returned as it is, and warnings and error are passed straight through to it.
bool ORVDocumentMigration::migrateFromURL(const QUrl& sourceURL, const QUrl& storeURL, const orv::ManagedObjectModelRef& model,
                                          const QVariantMap& attributes, const std::shared_ptr<ORVFProgressItem>& progress,
                                          QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                                          const ORVCAccountingDataStore::MigrationPassMapping& mapping)
{
    m_document->credentials().closeKeyStore();
    m_document->closeAccountingEngine();
    const auto store = m_document->accountingDataStore();
    store->resetConfiguration(true);
    const bool migrated = store->migrateDataStoreAtURL(storeURL, model, attributes, progress, warnings, error, mapping);
    // A document that already has a file URL keeps its name and change state.
    if (migrated && m_document->fileURL().isEmpty()) {
        // A URL that is not a local file falls back to its path part. Only the last suffix is cut:
        // "Books.2019.old" gives "Books.2019", so the draft is called "Books.2019 (migrated)".
        const QString name = QFileInfo(sourceURL.toLocalFile().isEmpty() ? sourceURL.path() : sourceURL.toLocalFile()).completeBaseName();
        const QPointer<ORVDocument> document(m_document);
        // Queued, so the change count and draft name are set only after control returns to the
        // event loop, when the caller may have done more with the document.
        QMetaObject::invokeMethod(
            m_document,
            [document, name] {
                if (!document)
                    return;
                document->updateChangeCount(ORVDocument::ChangeKind::ReadOtherContents);
                document->m_defaultDraftName = QStringLiteral("%1 (migrated)").arg(name);
            },
            Qt::QueuedConnection);
    }
    return migrated;
}

void ORVDocumentMigration::cancelMigration()
{
    m_document->accountingDataStore()->cancelDataStoreMigration();
}

bool ORVDocumentMigration::openWithPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    return m_document->openWithPasscode(passcode, error);
}

bool ORVDocumentMigration::setPasscode(const std::optional<QString>& passcode, orv::Error* error)
{
    return m_document->setPasscode(passcode, error);
}

void ORVDocumentMigration::saveIfTitled()
{
    // An untitled document has no place to save to, so nothing happens. Otherwise it is saved over
    // its own URL, and the empty handler drops an error of that save.
    if (m_document->fileURL().isEmpty())
        return;
    m_document->saveToURL(m_document->fileURL(), m_document->fileType(), ORVDocument::SaveOperation::SaveAs, [](const orv::Error&) {});
}

void ORVDocumentMigration::addCategoryImageAtURL(const QUrl& fileURL)
{
    m_document->addCategoryImageAtURL(fileURL);
}

void ORVDocumentMigration::addTransactionAttachmentAtURL(const QUrl& fileURL)
{
    m_document->addTransactionAttachmentAtURL(fileURL);
}
