#pragma once
// An import is one undo step of its document, named "Import". The import writes on an input
// context of the engine straight to the store, past the document's undo history, so what it
// inserted is read from that context's saves while it runs (ORVDocumentImportRecorder) and handed
// to the document at its end (ORVDocument::addImportUndoStep). Undoing the step deletes, in the
// document's writable context, every object the import inserted (its transactions with their line
// items and sources, the accounts, categories and tags it made, the sources it gave transactions
// already there) and nothing that was there before; the document's commit after the undo writes
// that, and Redo brings them back. An account the import made goes only with that step: undoing
// an import that made accounts asks first, naming them.
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace orv {
class ManagedObjectContext;
}

// What one import inserted.
struct ORVDocumentImportRecord {
    QList<orv::ManagedObjectID> insertedObjectIDs;
    // The names of the accounts (not categories) it made, in the order they were saved.
    QStringList madeAccountNames;
    qsizetype addedTransactionCount = 0;

    bool isEmpty() const { return insertedObjectIDs.isEmpty(); }
};

// Collects what the saves of one context insert while it lives (thread-safe: the saves come on the
// context's queue, the record is read on the main thread).
class ORVDocumentImportRecorder {
public:
    explicit ORVDocumentImportRecorder(const std::shared_ptr<orv::ManagedObjectContext>& context);
    ~ORVDocumentImportRecorder();
    ORVDocumentImportRecorder(const ORVDocumentImportRecorder&) = delete;
    ORVDocumentImportRecorder& operator=(const ORVDocumentImportRecorder&) = delete;

    ORVDocumentImportRecord record() const;

private:
    struct Collected {
        mutable std::mutex mutex;
        ORVDocumentImportRecord record;
    };
    std::weak_ptr<orv::ManagedObjectContext> m_context;
    std::shared_ptr<Collected> m_collected = std::make_shared<Collected>();
    int m_token = 0;
};

// The question asked before undoing an import that made accounts; empty when it made none.
QString orvDocumentImportUndoQuestion(const ORVDocumentImportRecord& record);
