#pragma once
// What the register's table controller asks of the register (the line-item table primitive):
// sections, line items by index path and id, header and footer objects, empty sections, the
// editing contexts, the last step before a commit and the finishing of an edit, selection
// changes and where a new transaction's row stands. Main thread.

#include "Layout/Tables/ORVCLayoutRowIndexPath.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingTransactionEditor;
class ORVLineItemTablePrimitiveController;

class ORVLineItemTablePrimitiveControllerDataSource {
public:
    using Completion = std::function<void(bool success)>;
    virtual ~ORVLineItemTablePrimitiveControllerDataSource();

    virtual qint64 numberOfSectionsForLineItemTableController(ORVLineItemTablePrimitiveController* controller) = 0;
    // Rows of a section: its line items, or 1 for a section shown empty.
    virtual qint64 lineItemTableControllerNumberOfLineItemsInSection(ORVLineItemTablePrimitiveController* controller, qint64 section) = 0;
    virtual std::shared_ptr<ORVCAccountingLineItem>
    lineItemTableControllerLineItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*, const ORVCLayoutRowIndexPath& path) = 0;
    virtual ORVCLayoutOptionalIndexPath
    lineItemTableControllerIndextPathForRowOfLineItem(ORVLineItemTablePrimitiveController*,
                                                      const std::shared_ptr<ORVCAccountingLineItem>&) = 0;
    virtual std::shared_ptr<ORVCAccountingLineItem> lineItemTableControllerLineItemForLineItemID(ORVLineItemTablePrimitiveController*,
                                                                                                 const QString& lineItemID) = 0;
    // A writable context for the line item (none: a new transaction); none when editing is not allowed.
    virtual std::shared_ptr<ORVCAccountingContext>
    lineItemTableControllerAccoutingContextForEditingLineItem(ORVLineItemTablePrimitiveController*,
                                                              const std::shared_ptr<ORVCAccountingLineItem>& lineItem) = 0;
    // The last step before a commit, with the editing model of the open edit (its changes are in
    // the edit's context): the completion with true goes on, false keeps the editor open.
    virtual void lineItemTableControllerWillCommitChangesInEditor(ORVLineItemTablePrimitiveController*,
                                                                  const std::shared_ptr<ORVCAccountingTransactionEditor>& editor,
                                                                  const ORVCLayoutOptionalIndexPath&, const Completion& completion) = 0;
    virtual void lineItemTableControllerFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitiveController*,
                                                                           const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           bool commit, const Completion& completion) = 0;
    virtual QVariant lineItemTableControllerRepresentedObjectForSectionHeader(ORVLineItemTablePrimitiveController*, qint64) = 0;
    virtual QVariant lineItemTableControllerRepresentedObjectForSectionFooter(ORVLineItemTablePrimitiveController*, qint64) = 0;
    virtual bool lineItemTableControllerShouldShowEmptySection(ORVLineItemTablePrimitiveController*, qint64) = 0;
    virtual void selectionDidChangeInLineItemTableController(ORVLineItemTablePrimitiveController*) = 0;
    virtual QString lineItemTableControllerDescriptionForEmptySection(ORVLineItemTablePrimitiveController*, qint64) = 0;
    virtual bool lineItemTableControllerNewLineItemShouldSortToTop(ORVLineItemTablePrimitiveController*) = 0;

    // Dragging rows out and dropping onto rows; by default nothing is dragged and drops are refused.
    virtual QStringList draggedTypesForLineItemTableController(ORVLineItemTablePrimitiveController*) { return {}; }
    virtual std::optional<ORVMPasteboardItem> lineItemTableControllerPasteboardItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*,
                                                                                                     const ORVCLayoutRowIndexPath&)
    {
        return std::nullopt;
    }
    virtual Qt::DropAction lineItemTableControllerValidateDrop(ORVLineItemTablePrimitiveController*, const ORVMLayoutTableDraggingInfo&,
                                                               const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return Qt::IgnoreAction;
    }
    virtual bool lineItemTableControllerPerformDragOperation(ORVLineItemTablePrimitiveController*, const ORVMLayoutTableDraggingInfo&,
                                                             const ORVCLayoutRowIndexPath&, quint64 /*location*/)
    {
        return false;
    }
};
