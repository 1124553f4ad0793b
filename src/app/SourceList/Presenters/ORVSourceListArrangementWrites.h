#pragma once
// The sidebar's changes of the document's arrangement, each one write through the document's
// door (one undo step, its commit's error handed back in words): a drop of rows (a dropped report
// never saved is saved with it), a new group around rows, the deletion of groups (their members
// take their places), a report's duplicate right below it; and the reads the sidebar's deletions
// start from. The rows of `roots` change in place as the arrangement does; when a write fails, the
// next build of the tree shows the stored arrangement again. Main thread.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVDocument;

namespace ORVSourceListArrangementWrites {
// The writable main-queue context of the document's engine; null without an engine or when the
// document is read-only.
std::shared_ptr<ORVCAccountingContext> writableMainQueueContext(ORVDocument* document);

// Whether the items may go under the target row (the position is not looked at).
bool canDropItems(const ORVDocumentSourceListNodes& roots, quint64 style, const QList<ORVDisplayableItem>& items,
                  const ORVDocumentSourceListNodeRef& target);

// What a write did: whether the rows were rearranged (the work got that far) and the write's error
// (null when it was saved, and when there was nothing to do).
struct Outcome {
    bool arranged = false;
    orv::Error error;
};

// Keeps the items that stand for something (saving a dropped report that was never saved) and
// moves them under `parent` from `index` on, as one step named "Move".
Outcome dropItems(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style, const QList<ORVDisplayableItem>& items,
                  const ORVDocumentSourceListNodeRef& parent, int index);

// A new group named "Untitled Group" at the first node's place, the nodes moved into it.
struct NewGroup : Outcome {
    ORVDisplayableItem groupItem;
    QList<ORVDisplayableItem> members;
};
NewGroup makeEnclosingGroup(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                            const ORVDocumentSourceListNodes& nodes);

// Deletes the groups, their members moving to their places; a group that may not go leaves the
// document as it was (nothing of the write is kept) and answers its error.
Outcome deleteGroups(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                     const QList<ORVDisplayableItem>& groupItems);

// A copy of the node's saved report, its name made unique, right below it; `item` is its row's item.
struct Duplicate : Outcome {
    ORVDisplayableItem item;
};
Duplicate duplicateReport(ORVDocument* document, const ORVDocumentSourceListNodes& roots, quint64 style,
                          const ORVDocumentSourceListNodeRef& node);

// The items a deletion acts on, by kind: accounts, budgets and reports the document holds, and groups.
struct DeletionTargets {
    QSet<QString> accounts;
    QSet<QString> budgets;
    QSet<QString> reports;
    QList<ORVDisplayableItem> groups;
};
DeletionTargets deletionTargets(ORVDocument* document, const QList<ORVDisplayableItem>& items);
} // namespace ORVSourceListArrangementWrites
