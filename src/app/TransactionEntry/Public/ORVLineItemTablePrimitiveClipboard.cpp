// The register's clipboard commands and its side of dragging rows: every change of the document
// is the data source's (deletion, insertion of copies, drops); the register writes and reads
// line-item descriptors and keeps the selection sensible.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

// Turns the line items into pasteboard items, leaving out those that yield none, and replaces the
// contents of the clipboard with them.
void lineItemClipboardWrite(const ORVLineItemTableLineItems& lineItems)
{
    QList<ORVMPasteboardItem> items;
    for (const auto& lineItem : lineItems)
        if (std::optional<ORVMPasteboardItem> item = ORVLineItemDescriptor::pasteboardItemForLineItem(lineItem))
            items << *item;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Done even when there is nothing to write, so an empty list leaves an empty clipboard and not
    // the earlier contents.
    clipboard->clear();
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    if (!items.isEmpty())
        clipboard->setMimeData(ORVMLayoutTablePasteboard::mimeDataForItems(items));
}

} // namespace

std::optional<ORVMPasteboardItem> ORVLineItemTablePrimitive::pasteboardItemForLineItem(const LineItemRef& lineItem)
{
    return ORVLineItemDescriptor::pasteboardItemForLineItem(lineItem);
}

std::shared_ptr<ORVLineItemDescriptor> ORVLineItemTablePrimitive::lineItemDescriptorForPasteboardItem(const ORVMPasteboardItem& item)
{
    return ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item);
}

QList<std::shared_ptr<ORVLineItemDescriptor>> ORVLineItemTablePrimitive::lineItemDescriptorsOnClipboard()
{
    QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
    // Qt can return null here; that is treated like a clipboard without line items.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return descriptors;
    // Entries that cannot be read as a descriptor are dropped, and the others keep their order.
    for (const ORVMPasteboardItem& item : ORVMLayoutTablePasteboard::itemsFromMimeData(data))
        if (auto descriptor = lineItemDescriptorForPasteboardItem(item))
            descriptors << descriptor;
    return descriptors;
}

void ORVLineItemTablePrimitive::copyLineItems()
{
    lineItemClipboardWrite(lineItemsForMenuCommands());
}

void ORVLineItemTablePrimitive::cutLineItems()
{
    const auto source = m_dataSource.lock();
    // Tested before anything is written, so a register that cannot delete leaves the clipboard as
    // it was.
    if (!source || !source->implementsDeletionRequests())
        return;
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // Written before the request, while the line items still exist. If the deletion is then
    // refused, the copies remain on the clipboard.
    lineItemClipboardWrite(lineItems);
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    source->lineItemTablePrimitiveRequestsDeletionOfLineItems(this, lineItems, ORVTransactionEntryActions::cut, [weakSelf](bool deleted) {
        // The selection is cleared only after a deletion that took place; a refused one leaves it
        // alone.
        if (const auto self = weakSelf.lock(); self && deleted)
            self->selectLineItems({}, false);
    });
}

// The row positions have to be collected before the request, because the deleted line items have
// no rows afterwards.
void ORVLineItemTablePrimitive::deleteLineItems()
{
    const auto source = m_dataSource.lock();
    if (!source || !source->implementsDeletionRequests())
        return;
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // Where the deleted rows stood, to select the row that follows them afterwards.
    std::optional<quint64> lastRow;
    quint64 deletedRows = 0;
    if (const auto layoutTable = table()) {
        for (const auto& lineItem : lineItems) {
            // Line items without a row in the table are still deleted but do not count for the new
            // selection.
            if (const ORVCLayoutOptionalIndexPath path = indexPathForRowOfLineItem(lineItem)) {
                const quint64 row = layoutTable->rowIndexForIndexPath(path);
                if (row == ORVCLayoutNotFound)
                    continue;
                // The maximum is taken so that the order of the line items does not matter. Rows
                // 7, 3 and 4 give a last row of 7 and a count of 3.
                lastRow = std::max(lastRow.value_or(0), row);
                ++deletedRows;
            }
        }
    }
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    source->lineItemTablePrimitiveRequestsDeletionOfLineItems(this, lineItems, ORVTransactionEntryActions::deleteLineItems,
                                                              [weakSelf, lastRow, deletedRows](bool deleted) {
                                                                  // Without any row found there is no position to
                                                                  // select from, and the selection is not touched.
                                                                  if (const auto self = weakSelf.lock(); self && deleted && lastRow)
                                                                      self->selectRowAfterDeletedRows(*lastRow, deletedRows);
                                                              });
}

// Runs after the deletion. With rows 3, 4 and 7 deleted, the row that stood at 8 is now at 7 + 1 -
// 3 = 5. The numbers are unsigned, so the comparison before the subtraction keeps a count larger
// than the position from wrapping round.
void ORVLineItemTablePrimitive::selectRowAfterDeletedRows(quint64 lastDeletedRow, quint64 deletedCount)
{
    const auto layoutTable = table();
    if (!layoutTable)
        return;
    const quint64 rows = layoutTable->numberOfRows();
    // With no rows left, rows - 1 below would wrap to a huge index, so the selection is emptied
    // instead.
    if (rows == 0) {
        selectLineItems({}, false);
        return;
    }
    // The first row after the deleted ones moved up by their number.
    const quint64 following = lastDeletedRow + 1 >= deletedCount ? lastDeletedRow + 1 - deletedCount : 0;
    // The limit matters when the last row was deleted: removing row 9 of 10 gives 9, but the 9
    // rows left end at 8, so row 8 is selected.
    layoutTable->setSelectedRowIndexes(ORVCLayoutIndexSet{std::min(following, rows - 1)});
    setSelectedLineItems(std::nullopt);
}

void ORVLineItemTablePrimitive::pasteLineItems()
{
    const auto source = m_dataSource.lock();
    if (!source || !source->implementsInsertionRequests())
        return;
    // Asked even when the clipboard holds no line item (an empty list).
    source->lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(this, lineItemDescriptorsOnClipboard(),
                                                                              ORVTransactionEntryActions::paste, {});
}

// The order of the tests carries the rules: paste needs no selection, the others do, copy needs no
// data source, and what remains, cutting and deleting, needs one that accepts deletion requests.
bool ORVLineItemTablePrimitive::validateClipboardCommand(const QString& action)
{
    namespace A = ORVTransactionEntryActions;
    const auto source = m_dataSource.lock();
    if (action == A::paste)
        return source && source->implementsInsertionRequests();
    if (lineItemsForMenuCommands().isEmpty())
        return false;
    if (action == A::copy)
        return true;
    return source && source->implementsDeletionRequests();
}

void ORVLineItemTablePrimitive::retargetDropToIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location)
{
    // Without a table controller there is no drop to move, and the call does nothing.
    if (m_tableController)
        m_tableController->setDropRowIndexPath(path, location);
}

void ORVLineItemTablePrimitive::registerClipboardActions()
{
    namespace A = ORVTransactionEntryActions;
    const QList<std::pair<QString, std::function<void()>>> commands = {
        {A::copy, [this] { copyLineItems(); }},
        {A::cut, [this] { cutLineItems(); }},
        {A::deleteLineItems, [this] { deleteLineItems(); }},
        {A::paste, [this] { pasteLineItems(); }},
    };
    // The name and the function are copied into the handlers, since they are called long after
    // this list is gone.
    for (const auto& [action, run] : commands) {
        // The handler goes through routedAction and validation asks the data source first, so the
        // rules in validateClipboardCommand apply only when it gives no answer.
        addAction(action, routedAction(action, [run = run](QObject*) { run(); }), [this, action = action](const ORVMValidationItem& item) {
            // A command the data source's target takes is validated there.
            if (const std::optional<bool> answer = validateAtDataSource(item))
                return *answer;
            return validateClipboardCommand(action);
        });
    }
}

// ---- Dragging rows ----

QStringList ORVLineItemTablePrimitive::draggedTypesForLineItemTableController(ORVLineItemTablePrimitiveController*)
{
    return ORVLineItemDescriptor::draggedTypes();
}

std::optional<ORVMPasteboardItem>
ORVLineItemTablePrimitive::lineItemTableControllerPasteboardItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*,
                                                                                  const ORVCLayoutRowIndexPath& path)
{
    // The controller's own lookup is preferred while there is a controller; the register's is the
    // fallback.
    const LineItemRef lineItem = m_tableController ? m_tableController->lineItemForIndexPath(path) : lineItemForRowAtIndexPath(path);
    // A row without a line item, such as the single row of a section shown empty, gives nothing to
    // drag.
    return lineItem ? pasteboardItemForLineItem(lineItem) : std::nullopt;
}

Qt::DropAction ORVLineItemTablePrimitive::lineItemTableControllerValidateDrop(ORVLineItemTablePrimitiveController*,
                                                                              const ORVMLayoutTableDraggingInfo& info,
                                                                              const ORVCLayoutRowIndexPath& path, quint64 location)
{
    // The data source is held weakly and may be gone in the middle of a drag; the drop is then
    // refused.
    const auto source = m_dataSource.lock();
    return source ? source->lineItemTablePrimitiveValidateDrop(this, info, path, location) : Qt::IgnoreAction;
}

bool ORVLineItemTablePrimitive::lineItemTableControllerPerformDragOperation(ORVLineItemTablePrimitiveController*,
                                                                            const ORVMLayoutTableDraggingInfo& info,
                                                                            const ORVCLayoutRowIndexPath& path, quint64 location)
{
    const auto source = m_dataSource.lock();
    // Without a data source the operation counts as failed, in keeping with the refusal during
    // validation.
    return source && source->lineItemTablePrimitivePerformDragOperation(this, info, path, location);
}
