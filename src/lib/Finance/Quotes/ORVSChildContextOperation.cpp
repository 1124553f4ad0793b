/*
 * Frames the work of a subclass: main makes the child context, shows a progress item, calls
 * runWithContext and takes the item down again. The outcome passes through finish, and until that
 * is called operationSucceeded answers false, so a subclass has to call it on every path.
 */
#include "Finance/Quotes/ORVSChildContextOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QMutexLocker>

ORVSChildContextOperation::ORVSChildContextOperation(const QString& className) : ORVCAccountingOperation(className) {}

ORVSChildContextOperation::~ORVSChildContextOperation() = default;

std::shared_ptr<ORVFProgressItem> ORVSChildContextOperation::operationProgress() const
{
    QMutexLocker locker(&m_mutex);
    return m_operationProgress;
}

bool ORVSChildContextOperation::operationSucceeded(orv::Error* error) const
{
    // Flag and error are read under one lock, so they belong to the same outcome.
    QMutexLocker locker(&m_mutex);
    if (error)
        *error = m_error;
    return m_success;
}

void ORVSChildContextOperation::finish(const orv::Error& error)
{
    QMutexLocker locker(&m_mutex);
    m_error = error;
    m_success = error.isNull();
}

void ORVSChildContextOperation::main()
{
    const auto parent = parentContext();
    orv::Error reason;
    const auto child = parent ? parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &reason) : nullptr;
    if (!child) {
        ORVFLog("%1 called with a nil context", name());
        // The reason is attached only if making the child failed with an error; without a parent
        // context it is still null.
        finish(orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError,
                                QStringLiteral("%1 could not run because it has no accounting context.").arg(name()), {},
                                reason.isNull() ? std::nullopt : std::optional(reason)));
        return;
    }
    std::shared_ptr<ORVFProgressItem> item;
    if (m_progress) {
        item = m_progress->childProgressWithTotalCount(0.0);
        item->setMessage(progressMessage());
        item->setIndeterminate(true);
        item->addToIndicator();
    }
    {
        QMutexLocker locker(&m_mutex);
        m_operationProgress = item;
    }
    // The item is removed as soon as this returns, so a subclass has to wait for its tasks inside
    // runWithContext.
    runWithContext(child);
    if (item)
        item->removeFromIndicator();
}
