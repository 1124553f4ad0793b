#pragma once
// How a page that may be shown outside a document's window writes. With a document (in its window)
// every write goes through the document's write bracket (ORVDocumentAccess), so it is one undo step
// and a read-only or closed document refuses it in words. Only a page with no document at all (a
// window of a bare engine) writes in a writable main-queue context of its calculation environment,
// committed into the store directly. Main thread.
//
// This, or the document's own ORVDocumentAccess, is the one way a page, presenter or sheet of
// src/app writes: none makes a context or commits one itself (the module rules hold them to it).
#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/Error.h"

#include <QPointer>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCalculationEnvironment;
class ORVDocument;

class ORVPageWriteAccess {
public:
    // `document` is the page's document (null outside a document's window), `environment` its
    // calculation environment.
    ORVPageWriteAccess(ORVDocument* document, ORVCalculationEnvironment* environment);

    // Whether a write can succeed: the document can be written, or there is no document and an
    // environment to write in.
    bool canWrite() const;

    // A context for an edit committed later with `commit`; null (with the reason in words) when none.
    std::shared_ptr<ORVCAccountingContext> makeWritingContext(orv::Error* error = nullptr) const;
    [[nodiscard]] orv::Error commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const;
    // As `commit`, and a refused commit leaves nothing behind in the document's writing context
    // (an assistant's context, detached from it).
    [[nodiscard]] orv::Error commitOrDiscard(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const;
    // The write bracket: runs `write` in a new writing context and commits it as one step named
    // `actionName`; when `write` answers false nothing is kept and its error (in words) is answered.
    [[nodiscard]] orv::Error write(const ORVDocumentAccess::WriteFunction& write, const QString& actionName = {}) const;

    // A main-queue context for the page's reads, not writable: of the document's engine (none once
    // the document has gone), or outside a document's window of the environment. Pages take their
    // contexts here, so that reads and writes come from the same place.
    std::shared_ptr<ORVCAccountingContext> makeReadingContext() const;

    // Whether the page writes through its document (and so through the write bracket).
    bool writesThroughDocument() const { return m_hasDocument; }

private:
    QPointer<ORVDocument> m_document;
    // A page that had a document keeps writing through it after the document went away, so a
    // closed document refuses in words instead of the page falling back to its environment.
    bool m_hasDocument = false;
    ORVCalculationEnvironment* m_environment = nullptr;
};
