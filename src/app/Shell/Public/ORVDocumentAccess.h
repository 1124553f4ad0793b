#pragma once
// How presenters reach a document's model, and the one place that knows the document's threading
// rules. Reading happens on the engine's main-queue context, on the main thread, and hands back
// values (names, amounts, snapshots), never the managed objects themselves. Writing goes through
// the document's input queue, one writer at a time after every other writer of the document
// (imports, downloads): the work runs off the main thread in a child of the input context; what it
// changes is committed when it answers true, the engine then saves it to the store, and the
// completion gets the outcome on the main thread.
//
// Changes of the document, whoever made them, arrive as the document's documentDidChange signal
// (ORVDocumentDidChangeNotification); `observeChanges` connects a presenter to it.
#include "platform/Error.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>

class ORVCAccountingContext;
class ORVDocument;
class QObject;

class ORVDocumentAccess {
public:
    using ReadFunction = std::function<void(ORVCAccountingContext& context)>;
    // Answers whether to keep the changes: false drops them and fails the write with the error it
    // handed out (Cocoa error 512 when none).
    using WriteFunction = std::function<bool(ORVCAccountingContext& context, orv::Error* error)>;
    // The error is null when the write was committed and saved.
    using WriteCompletion = std::function<void(const orv::Error& error)>;

    explicit ORVDocumentAccess(ORVDocument* document);

    ORVDocument* document() const;
    // Whether the document is open for reading (it has an engine).
    bool canRead() const;
    // Whether writes can be queued: open, not read-only.
    bool canWrite() const;

    // Runs `read` on the main-queue context before returning; call on the main thread. False
    // (nothing run) when the document is not open.
    bool read(const ReadFunction& read) const;

    // Queues `write` on the document's input queue. The completion (may be empty) runs once on the
    // main thread, also when the write could not be queued (closed or read-only document: Cocoa
    // error 513) or failed.
    void write(WriteFunction write, WriteCompletion completion = {}) const;

    // Calls `changed` on the main thread after every change of the document, while `receiver`
    // lives.
    QMetaObject::Connection observeChanges(QObject* receiver, std::function<void()> changed) const;

private:
    QPointer<ORVDocument> m_document;
};
