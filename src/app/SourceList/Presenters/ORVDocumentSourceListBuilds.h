#pragma once
// What the sidebar's controller asks of the model to fill its tree, without the model's types: the
// build of the tree and the value update (operations for the window's calculation queue), what a
// finished build made, and the fixup that files new accounts, budgets and reports into their
// sections' groups on an input queue of the document's own (its saves are upkeep, no edit of the
// person's). Main thread.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include "platform/Error.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingOperationQueue;
class ORVDocument;
namespace orv {
class Operation;
}
namespace ORVSourceListModelObjects {
struct StoredAccountGroups;
}

namespace ORVDocumentSourceListBuilds {

// A build of the tree over the one shown now (its values are carried over), at the highest
// priority; the document's display currency gives the account groups their totals' currency.
std::shared_ptr<orv::Operation> makeBuild(const QString& displayCurrencyID, const ORVDocumentSourceListNodes& shownNodes, quint64 style);
// The sections a finished build made; none with the build's error when it made none.
std::optional<ORVDocumentSourceListNodes> sectionsOfBuild(const orv::Operation& build, orv::Error* error);
// What a finished build read of the accounts section from the store, for the value update of its
// tree; none when it read objects.
std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> storedReadOfBuild(const orv::Operation& build);
// The value update of the nodes (taking over the read of the build that made them, when given);
// each value is set on its node on the main thread as soon as it is ready.
std::shared_ptr<orv::Operation> makeValueUpdate(const ORVDocumentSourceListNodes& nodes,
                                                std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built = nullptr);

} // namespace ORVDocumentSourceListBuilds

// The fixups of one sidebar: one input queue of the document's engine, made on first use and
// dropped with the engine.
class ORVDocumentSourceListFixups {
public:
    ORVDocumentSourceListFixups();
    ~ORVDocumentSourceListFixups();

    // Queues a fixup for the document (its queue made first when there is none yet); false, with
    // nothing queued, when the document has no engine. `done` runs on the main thread with whether
    // the fixup ran to its end and whether it filed something.
    bool queueFixup(ORVDocument* document, std::function<void(bool finished, bool filed)> done);
    // The engine goes: the next fixup makes a queue of the new one.
    void reset();

private:
    std::shared_ptr<ORVCAccountingOperationQueue> m_queue;
};
