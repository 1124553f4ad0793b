/*
 * Wraps the operations behind the sidebar's tree so that its controller handles only plain
 * operations and nodes. A build is configured here and queued by the caller; once it has finished,
 * its sections and its stored read are taken out of it and can both go into the value update.
 * Fixups run apart from this, on an input queue that is made on first use and kept until reset.
 */
#include "SourceList/Presenters/ORVDocumentSourceListBuilds.h"

#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include <QCoreApplication>

namespace ORVDocumentSourceListBuilds {

std::shared_ptr<orv::Operation> makeBuild(const QString& displayCurrencyID, const ORVDocumentSourceListNodes& shownNodes, quint64 style)
{
    auto build = std::make_shared<ORVDocumentSourceListOperation>();
    build->setDisplayCurrencyID(displayCurrencyID);
    build->setSourceListNodes(shownNodes);
    build->setSourceListStyle(style);
    build->setQueuePriority(orv::Operation::QueuePriority::VeryHigh);
    return build;
}

std::optional<ORVDocumentSourceListNodes> sectionsOfBuild(const orv::Operation& build, orv::Error* error)
{
    // An operation of another kind gives no sections and leaves `error` untouched, so no sections
    // does not by itself mean that an error was set.
    const auto* done = dynamic_cast<const ORVDocumentSourceListOperation*>(&build);
    if (!done)
        return std::nullopt;
    std::optional<ORVDocumentSourceListNodes> sections = done->sections();
    if (!sections)
        (void)done->operationResultError(error); // the result says only whether it ran; the error is what counts here
    return sections;
}

std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> storedReadOfBuild(const orv::Operation& build)
{
    const auto* done = dynamic_cast<const ORVDocumentSourceListOperation*>(&build);
    return done ? done->storedAccountsSection() : nullptr;
}

std::shared_ptr<orv::Operation> makeValueUpdate(const ORVDocumentSourceListNodes& nodes,
                                                std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built)
{
    return ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(
        nodes,
        [](const ORVDocumentSourceListNodeRef& node, const QString& expandedValue, const QString& collapsedValue) {
            // The node is changed only inside the queued call, which sets both values in one go on
            // the main thread. The captured reference keeps the node alive even if the tree has
            // been replaced before the call runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [node, expandedValue, collapsedValue] {
                    node->setExpandedValue(expandedValue);
                    node->setCollapsedValue(collapsedValue);
                },
                Qt::QueuedConnection);
        },
        std::move(built));
}

} // namespace ORVDocumentSourceListBuilds

ORVDocumentSourceListFixups::ORVDocumentSourceListFixups() = default;
ORVDocumentSourceListFixups::~ORVDocumentSourceListFixups() = default;

bool ORVDocumentSourceListFixups::queueFixup(ORVDocument* document, std::function<void(bool finished, bool filed)> done)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    // The queue stays tied to the engine it was made from and is reused whatever document comes
    // later, so reset() has to run when the engine changes. Its context is registered once,
    // together with the making of the queue.
    if (engine && !m_queue) {
        m_queue = engine->makeNewInputQueue();
        // Filing accounts into the sidebar's groups is no edit of the person's: opening a document
        // must not mark it changed (the filing is saved with the next real save).
        if (m_queue)
            document->addUpkeepContext(m_queue->context());
    }
    if (!m_queue)
        return false;
    const auto fixup = ORVDocumentSourceListOperations::makeNewFixupOperation();
    m_queue->addOperation(fixup, QString(), [done](const std::shared_ptr<orv::Operation>& operation, bool finished) {
        // The result is read while the operation is at hand, so that only two bools travel to the
        // main thread. A fixup that did not finish counts as having filed nothing. `done` is
        // called untested and must not be empty.
        const bool filed = finished && static_cast<const ORVCAccountingOperation*>(operation.get())->operationResultError(nullptr).toBool();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, finished, filed] { done(finished, filed); }, Qt::QueuedConnection);
    });
    return true;
}

void ORVDocumentSourceListFixups::reset()
{
    m_queue.reset();
}
