#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVDocumentSourceListBuilds.h"

#include "Shell/Public/ORVDocument.h"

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
            self->startFixupThenValueUpdate(*sections, ORVDocumentSourceListBuilds::storedReadOfBuild(*operation));
        } else {
            ORVFLog("Error building source list: %1", error.localizedDescription());
            self->startFixupThenValueUpdate({});
        }
    });
}

void ORVDocumentSourceListViewController::startValueUpdate(
    const ORVDocumentSourceListNodes& nodes, const std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups>& built)
{
    // A build started since has values of its own coming.
    if (!nodes.empty() && !m_sourceListOperation)
        addCalculationOperation(makeNewValueUpdateOperationForItems(nodes, built));
}

std::shared_ptr<orv::Operation> ORVDocumentSourceListViewController::makeNewValueUpdateOperationForItems(
    const ORVDocumentSourceListNodes& nodes, std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built)
{
    return ORVDocumentSourceListBuilds::makeValueUpdate(nodes, std::move(built));
}

// The value update waits for the fixup: its long read would otherwise hold the database while the
// fixup's write waits for it, and every read asked for meanwhile (the main thread's too) would wait
// behind that write. A fixup that filed something builds again, and that build updates the values;
// one that filed nothing left the groups as the build read them, so the update takes that read over.
void ORVDocumentSourceListViewController::startFixupThenValueUpdate(
    const ORVDocumentSourceListNodes& nodes, std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built)
{
    const QPointer<ORVDocumentSourceListViewController> guard(this);
    m_fixupInFlight = true;
    const bool queued = m_fixups.queueFixup(document(), [guard, nodes, built](bool finished, bool filed) {
        if (!guard)
            return;
        // Cancelled: the document is winding down.
        if (finished && filed)
            guard->setNeedsRefreshDataForViewIncludeChildren(true, true);
        else if (finished)
            guard->startValueUpdate(nodes, built);
        // Cleared once what follows is queued, so the controller is never seen idle between.
        guard->m_fixupInFlight = false;
    });
    if (!queued) {
        m_fixupInFlight = false;
        startValueUpdate(nodes, built);
    }
}

void ORVDocumentSourceListViewController::calculationEnvironmentWillBecomeInvalid()
{
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
    m_sourceListOperation.reset();
    // A new engine gets a queue of its own.
    m_fixups.reset();
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
}
