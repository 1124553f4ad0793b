#pragma once
// The rearranging of the sidebar without its widgets: whether displayable items may be dropped on a
// row, which dropped items stand for something in the document (a report dragged from a report page
// that was never saved is saved on the way), and the move itself, which changes the rows in place
// (so the outline answers at once) and the document's groups and loan collaterals in the writable
// context. The caller commits; the commit rebuilds the tree from the stored groups.
//
// Positions: an index of -1 is a drop onto the row itself and means "first position"; an index
// past the end appends. Main thread, on the main-queue context.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QList>

#include <memory>
#include <optional>

class ORVCAccountingContext;

class ORVDocumentSourceListEditor {
public:
    // Where a row sits: its node, its parent row (none for a top-level row) and its position there.
    struct Row {
        ORVDocumentSourceListNodeRef node;
        ORVDocumentSourceListNodeRef parent;
        int position = -1;
    };

    // The tree shown (its top-level rows), the writable context the document changes go to and the
    // row style new rows are made in.
    ORVDocumentSourceListEditor(ORVDocumentSourceListNodes roots, std::shared_ptr<ORVCAccountingContext> context, quint64 style);

    const ORVDocumentSourceListNodes& roots() const { return m_roots; }

    // The row of the item (the first one, each level before the levels below it); none when the
    // item has no row.
    std::optional<Row> rowForDisplayableItem(const ORVDisplayableItem& item) const;
    // The rows from the top down to the node, the node last; empty when the node is not in the tree.
    ORVDocumentSourceListNodes pathToNode(const ORVDocumentSourceListNode* node) const;

    // Whether the target row takes the item: the row accepts the item's kind; an item that has a row
    // is refused when its row is locked, and a group when the target is the group itself or lies
    // inside it.
    bool canInsertChild(const ORVDisplayableItem& item, const ORVDocumentSourceListNodeRef& target) const;
    // A drop: at least one item, each one insertable into the target; nothing goes to the root.
    bool canDropDisplayableItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& target) const;

    // The items that stand for a model object, in order. A report item without its report (never
    // saved) is saved when `create` is set, its name made unique, and stands for the new report;
    // none when that save fails. Items of any other kind without object are left out.
    std::optional<QList<ORVDisplayableItem>> verifyExistenceOfDisplayableItems(const QList<ORVDisplayableItem>& items, bool create,
                                                                               orv::Error* error = nullptr);

    // Moves the items, in order, under the parent row from the index on (see the header's note on
    // positions): the parent's children are replaced, other parents lose the moved rows, and in the
    // context each object moves between groups, or becomes, moves or stops being the collateral
    // loan of a real-estate asset. False with no items or no parent.
    bool moveDisplayItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& parent, int index);

private:
    // The object goes after the object of the previous row (first without one); a loan dropped on
    // a real-estate row becomes its collateral instead.
    void moveObjectInDocument(const orv::ManagedObjectRef& object, const ORVDisplayableItem& sourceItem,
                              const ORVDisplayableItem& destinationItem, const ORVDisplayableItem& previousItem);
    // The index in the group's members (the object itself not counted) just after the previous row's object.
    quint64 documentPositionAfter(const ORVCAccountingGroupRef& group, const orv::ManagedObjectRef& object,
                                  const ORVDisplayableItem& previousItem) const;

    ORVDocumentSourceListNodes m_roots;
    std::shared_ptr<ORVCAccountingContext> m_context;
    quint64 m_style = 0;
};
