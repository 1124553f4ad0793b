/*
 * Sends a page's contexts, commits and writes down one of two paths, chosen by a flag set at
 * construction: through the document's access object, or through the calculation environment with
 * a direct commit. The writing methods and the reading context test the same flag, so one instance
 * does not mix the two. An edit either runs whole inside write, or takes a writing context first
 * and hands it to commit or commitOrDiscard later.
 */
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

// The flag is kept apart from the pointer because a QPointer turns null when its document is
// destroyed, which would then look the same as never having had one.
ORVPageWriteAccess::ORVPageWriteAccess(ORVDocument* document, ORVCalculationEnvironment* environment)
    : m_document(document), m_hasDocument(document != nullptr), m_environment(environment)
{
}

bool ORVPageWriteAccess::canWrite() const
{
    if (m_hasDocument)
        return ORVDocumentAccess(m_document).canWrite();
    return m_environment != nullptr;
}

std::shared_ptr<ORVCAccountingContext> ORVPageWriteAccess::makeWritingContext(orv::Error* error) const
{
    if (m_hasDocument)
        return ORVDocumentAccess(m_document).makeWritingContext(error);
    auto context = m_environment ? m_environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    if (!context && error)
        *error = ORVDocumentAccess::refusal();
    return context;
}

std::shared_ptr<ORVCAccountingContext> ORVPageWriteAccess::makeReadingContext() const
{
    if (m_hasDocument) {
        const auto engine = m_document ? m_document->accountingEngine() : nullptr;
        return engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false) : nullptr;
    }
    return m_environment ? m_environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, false) : nullptr;
}

orv::Error ORVPageWriteAccess::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    if (m_hasDocument)
        return ORVDocumentAccess(m_document).commit(context, actionName);
    return ORVDocumentAccess::commitOutsideDocument(context);
}

orv::Error ORVPageWriteAccess::commitOrDiscard(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    const orv::Error failure = commit(context, actionName);
    // Outside a document a refused context keeps its changes; only the document path detaches it.
    if (!failure.isNull() && context && m_hasDocument)
        context->discardChangesAndDetachFromParent();
    return failure;
}

orv::Error ORVPageWriteAccess::write(const ORVDocumentAccess::WriteFunction& write, const QString& actionName) const
{
    if (m_hasDocument)
        return ORVDocumentAccess(m_document).write(write, actionName);
    orv::Error error;
    const auto context = makeWritingContext(&error);
    // The lambda holds actionName by reference, so it may run only during this call. Its commit
    // takes the direct path, as the flag is false here.
    return ORVDocumentAccess::writeThenCommit(context, error, write,
                                              [this, &actionName](const auto& made) { return commit(made, actionName); });
}
