#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QCoreApplication>
#include <QPointer>

// The builds of the tree, the value updates and the fixups.

void ORVDocumentSourceListViewController::refreshDataForView()
{
    ORVDocument* shown = document();
    auto build = std::make_shared<ORVDocumentSourceListOperation>();
    build->setDisplayCurrencyID(shown ? shown->displayCurrencyID() : QString());
    build->setSourceListNodes(m_model->rootNodes());
    build->setSourceListStyle(m_sourceListStyle);
    build->setQueuePriority(orv::Operation::QueuePriority::VeryHigh);
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation = build;
    addCalculationOperation(build, [](ORVViewController* controller, const OperationPtr& operation, bool finished) {
        auto* self = qobject_cast<ORVDocumentSourceListViewController*>(controller);
        if (!self)
            return;
        if (self->m_sourceListOperation == operation)
            self->m_sourceListOperation.reset();
        if (!finished)
            return;
        const auto* done = static_cast<const ORVDocumentSourceListOperation*>(operation.get());
        if (const std::optional<ORVDocumentSourceListNodes> sections = done->sections()) {
            self->updateSourceListItems(*sections);
            self->startFixupThenValueUpdate(*sections);
        } else {
            orv::Error error;
            (void)done->operationResultError(&error);
            ORVFLog("Error building source list: %1", error.localizedDescription());
            self->startFixupThenValueUpdate({});
        }
    });
}

void ORVDocumentSourceListViewController::startValueUpdate(const ORVDocumentSourceListNodes& nodes)
{
    // A build started since has values of its own coming.
    if (!nodes.empty() && !m_sourceListOperation)
        addCalculationOperation(makeNewValueUpdateOperationForItems(nodes));
}

std::shared_ptr<orv::Operation> ORVDocumentSourceListViewController::makeNewValueUpdateOperationForItems(const ORVDocumentSourceListNodes& nodes)
{
    // Each value reaches its row on the main thread as soon as it is ready.
    return ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(
        nodes, [](const ORVDocumentSourceListNodeRef& node, const QString& expandedValue, const QString& collapsedValue) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [node, expandedValue, collapsedValue] {
                node->setExpandedValue(expandedValue);
                node->setCollapsedValue(collapsedValue);
            }, Qt::QueuedConnection);
        });
}

// The value update waits for the fixup: its long read would otherwise hold the database while the
// fixup's write waits for it, and every read asked for meanwhile (the main thread's too) would wait
// behind that write. A fixup that filed something builds again, and that build updates the values.
void ORVDocumentSourceListViewController::startFixupThenValueUpdate(const ORVDocumentSourceListNodes& nodes)
{
    ORVDocument* shown = document();
    const auto engine = shown ? shown->accountingEngine() : nullptr;
    if (engine && !m_fixupQueue) {
        m_fixupQueue = engine->makeNewInputQueue();
        // Filing accounts into the sidebar's groups is no edit of the person's: opening a document
        // must not mark it changed (the filing is saved with the next real save).
        if (m_fixupQueue)
            shown->addUpkeepContext(m_fixupQueue->context());
    }
    if (!m_fixupQueue) {
        startValueUpdate(nodes);
        return;
    }
    const auto fixup = ORVDocumentSourceListOperations::makeNewFixupOperation();
    const QPointer<ORVDocumentSourceListViewController> guard(this);
    m_fixupInFlight = true;
    m_fixupQueue->addOperation(fixup, QString(), [guard, nodes](const OperationPtr& operation, bool finished) {
        const bool filed = finished && static_cast<const ORVCAccountingOperation*>(operation.get())->operationResultError(nullptr).toBool();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, nodes, finished, filed] {
            if (!guard)
                return;
            // Cancelled: the document is winding down.
            if (finished && filed)
                guard->setNeedsRefreshDataForViewIncludeChildren(true, true);
            else if (finished)
                guard->startValueUpdate(nodes);
            // Cleared once what follows is queued, so the controller is never seen idle between.
            guard->m_fixupInFlight = false;
        }, Qt::QueuedConnection);
    });
}

void ORVDocumentSourceListViewController::calculationEnvironmentWillBecomeInvalid()
{
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation.reset();
    // A new engine gets a queue of its own.
    m_fixupQueue.reset();
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
}

