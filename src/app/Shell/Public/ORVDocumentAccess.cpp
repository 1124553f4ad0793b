/*
 * Gives presenters reading and writing on a document's model through its engine's main-queue
 * context. A write makes a child of the writable context, runs the work there, commits the child
 * upward level by level and then commits the writable context to the store; work edited over time
 * joins the same path at its end. The document is held by a weak pointer, and engine and context
 * are looked up afresh by the calls that need them.
 */
#include "Shell/Public/ORVDocumentAccess.h"

#include "Shell/Document/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace {

// Whether the level holds changes of the model's objects. Staged store attributes are document
// attributes outside the undo history: a write of them alone adds no undo step, so naming one
// would rename the step before it.
bool holdsObjectChanges(const ORVCAccountingContext& level)
{
    const auto& objects = level.managedObjectContext();
    bool changes = false;
    objects->performAndWait([&] { changes = objects->hasChanges(); });
    return changes;
}

} // namespace

ORVDocumentAccess::ORVDocumentAccess(ORVDocument* document) : m_document(document) {}

ORVDocument* ORVDocumentAccess::document() const
{
    return m_document;
}

bool ORVDocumentAccess::canRead() const
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    return engine && engine->mainQueueContext();
}

bool ORVDocumentAccess::canWrite() const
{
    return writableContext() != nullptr;
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentAccess::writableContext() const
{
    // Read-only can be set on the document, its engine or the context, and one of them is enough
    // to give no context. A closed document, which has no engine, ends the same way.
    if (!m_document || m_document->isReadOnly())
        return nullptr;
    const auto engine = m_document->accountingEngine();
    const auto context = engine && !engine->readonly() ? engine->mainQueueContext() : nullptr;
    return context && !context->readonly() ? context : nullptr;
}

bool ORVDocumentAccess::read(const ReadFunction& read) const
{
    const auto engine = m_document ? m_document->accountingEngine() : nullptr;
    const auto context = engine ? engine->mainQueueContext() : nullptr;
    if (!context)
        return false;
    context->performBlockAndWait([&] { read(*context); });
    return true;
}

orv::Error ORVDocumentAccess::refusal()
{
    return worded(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
}

orv::Error ORVDocumentAccess::worded(const orv::Error& error)
{
    // A null error passes through as it is, so wording a result never turns success into failure.
    if (error.isNull() || !error.userInfo().value(orv::NSLocalizedDescriptionKey).toString().isEmpty())
        return error;
    QVariantMap info = error.userInfo();
    QString words;
    if (error.domain() == orv::NSCocoaErrorDomain && error.code() == orv::NSFileWriteNoPermissionError)
        words = QObject::tr("Your changes could not be saved: the document is read-only or no longer open.");
    else if (error.domain() == orv::NSCocoaErrorDomain && error.code() == orv::NSUserCancelledError)
        words = QObject::tr("The change was cancelled.");
    else
        words = QObject::tr("Your changes could not be saved (%1 error %2).").arg(error.domain()).arg(error.code());
    // Domain, code and the other user info are carried over, so a caller can still tell a
    // cancelled change from a failed one by its code.
    info.insert(orv::NSLocalizedDescriptionKey, words);
    return orv::Error(error.domain(), error.code(), info);
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentAccess::makeWritingContext(orv::Error* error) const
{
    const auto writable = writableContext();
    if (!writable) {
        orv::setError(error, refusal());
        return nullptr;
    }
    orv::Error failure;
    auto child = writable->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &failure);
    if (!child) {
        orv::setError(error, worded(failure));
        return nullptr;
    }
    writable->attachChildContext(child);
    return child;
}

orv::Error ORVDocumentAccess::commitOutsideDocument(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!context)
        return refusal();
    orv::Error error;
    bool committed = false;
    context->performBlockAndWait([&] { committed = context->commitChangesAndWait(&error); });
    // A commit that fails without a reason must not answer a null error, which callers read as
    // success, so error 512 takes its place.
    return committed ? orv::Error() : worded(error.isNull() ? orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError) : error);
}

orv::Error ORVDocumentAccess::writeThenCommit(const std::shared_ptr<ORVCAccountingContext>& context, const orv::Error& madeError,
                                              const WriteFunction& write, const CommitFunction& commit)
{
    // A null context has to come with its reason: a null error handed back here would read as a
    // finished write.
    if (!context)
        return madeError;
    orv::Error error;
    bool keep = false;
    context->performBlockAndWait([&] { keep = write(*context, &error); });
    // The boolean alone decides: an error set by work that answers true is ignored.
    if (!keep) {
        context->discardChanges();
        return worded(error.isNull() ? orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError) : error);
    }
    return commit(context);
}

orv::Error ORVDocumentAccess::write(const WriteFunction& write, const QString& actionName) const
{
    orv::Error error;
    const auto context = makeWritingContext(&error);
    return writeThenCommit(context, error, write, [this, &actionName](const auto& made) { return commit(made, actionName); });
}

orv::Error ORVDocumentAccess::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    // Looked up again although the context came from a writable document, since the document may
    // have been closed or become read-only while the user was editing.
    const auto writable = writableContext();
    if (!writable)
        return refusal();
    // The levels below the writable context, lowest first.
    std::vector<std::shared_ptr<ORVCAccountingContext>> levels;
    // The walk also stops at a context without a parent, so one from another document runs up to
    // its own root. For a context G made from a child C of the writable context, the levels are G,
    // then C.
    for (auto level = context; level && level != writable; level = level->parentAccountingContext())
        levels.push_back(level);
    // A null context or the writable context itself gives no levels, and just the final commit
    // runs. Otherwise the topmost level's managed object context must be a direct child of the
    // writable one, or the loop below would commit the changes somewhere other than this document.
    const bool inDocument = !context || context == writable
        || (!levels.empty() && levels.back()->managedObjectContext()->parentContext() == writable->managedObjectContext());
    if (!inDocument)
        return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                QObject::tr("Your changes could not be saved: they were not made in this document."));
    // Asked before the loop, because committing a level hands its changes to the one above and
    // leaves none to find.
    const bool changed = std::any_of(levels.begin(), levels.end(), [](const auto& level) { return holdsObjectChanges(*level); });
    orv::Error error;
    for (const auto& level : levels) {
        if (!level->commitChanges(&error))
            return worded(error);
    }
    // The undo manager belongs to the writable context, so the step to name exists only once the
    // levels have been committed into it.
    const auto undoManager = writable->managedObjectContext()->undoManager();
    if (changed && !actionName.isEmpty() && undoManager && undoManager->canUndo())
        undoManager->setActionName(actionName);
    if (!writable->commitChanges(&error)) {
        // Nothing stays half-written in the context every window reads. Model changes that did not
        // reach the store go, and the undo steps that named them with them; when only store
        // attributes were refused (a page's settings, or what followed model changes the store
        // took), the undo history still matches what is stored and stays.
        if (holdsObjectChanges(*writable))
            writable->discardChanges();
        else
            writable->discardStagedStoreAttributes();
        return worded(error);
    }
    return {};
}

QMetaObject::Connection ORVDocumentAccess::observeChanges(QObject* receiver, std::function<void()> changed) const
{
    if (!m_document)
        return {};
    // The receiver is the connection's context object: Qt drops the connection when it is
    // destroyed, so the callback may use it.
    return QObject::connect(m_document, &ORVDocument::documentDidChange, receiver, std::move(changed));
}
