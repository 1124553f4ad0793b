#include "Shell/Public/ORVDocumentAccess.h"

#include "Shell/Document/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include <QCoreApplication>

namespace {

void ORVDocumentAccessOnMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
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
    return m_document && m_document->accountingInputQueue() && !m_document->isReadOnly();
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

void ORVDocumentAccess::write(WriteFunction write, WriteCompletion completion) const
{
    const auto queue = canWrite() ? m_document->accountingInputQueue() : nullptr;
    if (!queue) {
        if (completion)
            ORVDocumentAccessOnMainThread(
                [completion] { completion(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError)); });
        return;
    }
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [write = std::move(write)](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) {
            // The work already runs on the child context's queue.
            if (!write(*context, error))
                return QVariant(false);
            return QVariant(context->commitChangesAndWait(error));
        });
    // The completion holds the operation until it has run (the operation drops it then): the queue
    // lets go of a finished operation as soon as it may, and the outcome is read from it here.
    operation->setCompletionBlock([held = std::shared_ptr<ORVCAccountingOperation>(operation), completion] {
        orv::Error error = held->operationError();
        if (error.isNull() && held->isCancelled())
            error = orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError);
        else if (error.isNull() && !held->operationResult().toBool())
            error = orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
        if (completion)
            ORVDocumentAccessOnMainThread([completion, error] { completion(error); });
    });
    queue->addOperation(operation);
}

QMetaObject::Connection ORVDocumentAccess::observeChanges(QObject* receiver, std::function<void()> changed) const
{
    if (!m_document)
        return {};
    return QObject::connect(m_document, &ORVDocument::documentDidChange, receiver, std::move(changed));
}
