#pragma once
// How presenters reach a document's model, and the one place that knows the document's threading
// rules. Reading happens on the engine's main-queue context, on the main thread, and hands back
// values (names, amounts, snapshots), never the managed objects themselves.
//
// Writing has one path, the write bracket, on the main thread: the work runs in a main-queue child
// of the document's writable context (the engine's main-queue context, which carries the document's
// undo manager), the child is committed into it, and the writable context is committed to the
// store; the caller gets the commit's error, null on success. What the child changed is one undo
// step of the document, named by the action name when one is given. A commit that fails leaves
// nothing half-written: the writable context drops the changes, and with them its undo history (as
// a failed undo does). Work that the user edits for a while first (a register's editor, a sheet, a
// popover, an assistant) takes its own context from `makeWritingContext` and hands it to `commit`
// when done: the same bracket. Every error it answers has a description in words. Store attributes
// staged in the child (a page's settings) are written with the commit but are no part of the undo
// history: a write of them alone adds no undo step and leaves the name of the step before it.
//
// Changes of the document, whoever made them, arrive as the document's documentDidChange signal
// (ORVDocumentDidChangeNotification); `observeChanges` connects a presenter to it.
#include "platform/Error.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVDocument;
class QObject;

class ORVDocumentAccess {
public:
    using ReadFunction = std::function<void(ORVCAccountingContext& context)>;
    // Answers whether to keep the changes: false drops them and fails the write with the error it
    // handed out (Cocoa error 512 when none).
    using WriteFunction = std::function<bool(ORVCAccountingContext& context, orv::Error* error)>;

    explicit ORVDocumentAccess(ORVDocument* document);

    ORVDocument* document() const;
    // Whether the document is open for reading (it has an engine).
    bool canRead() const;
    // Whether it can be written: open, not read-only, with a writable context.
    bool canWrite() const;

    // Runs `read` on the main-queue context before returning; call on the main thread. False
    // (nothing run) when the document is not open.
    bool read(const ReadFunction& read) const;

    // The write bracket: runs `write` in a new child of the writable context and commits it (see
    // above); main thread only. A document that cannot be written answers Cocoa error 513 without
    // running the work.
    [[nodiscard]] orv::Error write(const WriteFunction& write, const QString& actionName = {}) const;

    // A main-queue child of the writable context for work committed later with `commit`; null with
    // the reason (in words) when the document cannot be written.
    std::shared_ptr<ORVCAccountingContext> makeWritingContext(orv::Error* error = nullptr) const;
    // Commits `context` (a context of `makeWritingContext`, or a child of one: each level into the
    // one above) into the writable context, and that to the store. Null on success, also when
    // nothing changed.
    [[nodiscard]] orv::Error commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName = {}) const;

    // Calls `changed` on the main thread after every change of the document, while `receiver`
    // lives.
    QMetaObject::Connection observeChanges(QObject* receiver, std::function<void()> changed) const;

    // For a page outside a document's window (a window of an engine alone, as tests make): commits
    // its environment's root context on to the store itself. Null on success, else the reason in
    // words; a null context answers Cocoa error 513.
    [[nodiscard]] static orv::Error commitOutsideDocument(const std::shared_ptr<ORVCAccountingContext>& context);

    // The one refusal of a write to a document that is read-only, closed or gone (Cocoa error 513),
    // in the same words wherever the write came from.
    static orv::Error refusal();

    // The error as the user reads it: its own description when it has one, else words for the
    // write's usual failures (read-only, closed document, work that gave no reason).
    static orv::Error worded(const orv::Error& error);

    // Runs `write` in the context (made by the caller; null with its error when it could not be
    // made) and keeps what it did through `commit`; a write that answers false is discarded and
    // its reason worded.
    using CommitFunction = std::function<orv::Error(const std::shared_ptr<ORVCAccountingContext>& context)>;
    [[nodiscard]] static orv::Error writeThenCommit(const std::shared_ptr<ORVCAccountingContext>& context, const orv::Error& madeError,
                                                    const WriteFunction& write, const CommitFunction& commit);

private:
    std::shared_ptr<ORVCAccountingContext> writableContext() const;

    QPointer<ORVDocument> m_document;
};
