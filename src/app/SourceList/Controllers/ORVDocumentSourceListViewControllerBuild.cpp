#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVDocumentSourceListBuilds.h"

#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QPointer>

// The builds of the tree, the value updates and the fixups.

void ORVDocumentSourceListViewController::refreshDataForView()
{
    ORVDocument* shown = document();
    const auto build =
        ORVDocumentSourceListBuilds::makeBuild(shown ? shown->displayCurrencyID() : QString(), m_model->rootNodes(), m_sourceListStyle);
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
        orv::Error error;
        if (const std::optional<ORVDocumentSourceListNodes> sections = ORVDocumentSourceListBuilds::sectionsOfBuild(*operation, &error)) {
            self->updateSourceListItems(*sections);
            self->startFixupThenValueUpdate(*sections);
        } else {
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
    return ORVDocumentSourceListBuilds::makeValueUpdate(nodes);
}

// The value update waits for the fixup: its long read would otherwise hold the database while the
// fixup's write waits for it, and every read asked for meanwhile (the main thread's too) would wait
// behind that write. A fixup that filed something builds again, and that build updates the values.
//
// The fixup is upkeep, so it is queued only once the main thread has handled what waits there now:
// the pages' first refreshes and the window's paint of the tree just shown. A session's first write
// switches the store to its write-ahead log, which keeps every reader out while it lasts; started
// at once, it held up the reads of the pages being shown and, behind them, the tree's first paint.
void ORVDocumentSourceListViewController::startFixupThenValueUpdate(const ORVDocumentSourceListNodes& nodes)
{
    const QPointer<ORVDocumentSourceListViewController> guard(this);
    // In flight from now: the controller is never seen idle before the fixup is queued.
    m_fixupInFlight = true;
    m_fixupWaitingToQueue = true;
    const quint64 generation = m_fixupGeneration;
    orvDispatchToMainThreadAfterPendingEvents([guard, nodes, generation] {
        if (!guard || guard->m_fixupGeneration != generation)
            return;
        guard->m_fixupWaitingToQueue = false;
        guard->queueFixupThenValueUpdate(nodes);
    });
}

void ORVDocumentSourceListViewController::queueFixupThenValueUpdate(const ORVDocumentSourceListNodes& nodes)
{
    const QPointer<ORVDocumentSourceListViewController> guard(this);
    m_fixupInFlight = true;
    const bool queued = m_fixups.queueFixup(document(), [guard, nodes](bool finished, bool filed) {
        if (!guard)
            return;
        // Cancelled: the document is winding down.
        if (finished && filed)
            guard->setNeedsRefreshDataForViewIncludeChildren(true, true);
        else if (finished)
            guard->startValueUpdate(nodes);
        // Cleared once what follows is queued, so the controller is never seen idle between.
        guard->m_fixupInFlight = false;
    });
    if (!queued) {
        m_fixupInFlight = false;
        startValueUpdate(nodes);
    }
}

void ORVDocumentSourceListViewController::calculationEnvironmentWillBecomeInvalid()
{
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation.reset();
    // A new engine gets a queue of its own; a fixup not queued yet belongs to the old one.
    m_fixups.reset();
    ++m_fixupGeneration;
    if (m_fixupWaitingToQueue) {
        m_fixupWaitingToQueue = false;
        m_fixupInFlight = false;
    }
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
}

