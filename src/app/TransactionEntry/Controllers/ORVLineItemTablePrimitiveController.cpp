#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Controllers/ORVLineItemTableThumbnails.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRowReads.h"
#include "TransactionEntry/Public/ORVLineItemTableImages.h"

#include "Layout/Binders/ORVCLayoutBinder.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowCell.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Text/ORVMTextLayout.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

ORVLineItemTablePrimitiveController::EditEntryPoint& ORVLineItemTablePrimitiveControllerEditEntryPoint()
{
    static ORVLineItemTablePrimitiveController::EditEntryPoint entryPoint;
    return entryPoint;
}

const QString ORVLineItemTableImageColumnsIdentifier = QStringLiteral("transaction-table-image-columns");

} // namespace

ORVLineItemTablePrimitiveController::ORVLineItemTablePrimitiveController()
{
    registerActions();
}

ORVLineItemTablePrimitiveController::~ORVLineItemTablePrimitiveController()
{
    unregisterEditWithViewController();
}

void ORVLineItemTablePrimitiveController::setEditEntryPoint(EditEntryPoint entryPoint)
{
    ORVLineItemTablePrimitiveControllerEditEntryPoint() = std::move(entryPoint);
}

// ---- Wiring ----

void ORVLineItemTablePrimitiveController::setLineItemTablePrimitive(const std::shared_ptr<ORVMLayoutTablePrimitive>& table)
{
    if (table == m_table)
        return;
    m_table = table;
    showTransactionImage(m_showTransactionImages);
}

void ORVLineItemTablePrimitiveController::setExpandedLineItemPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    m_specialRows.clear();
    m_expandedLineItemPrimitive = primitive ? primitive->copy() : nullptr;
}

void ORVLineItemTablePrimitiveController::setEmptyLineItemPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    m_specialRows.clear();
    m_emptyLineItemPrimitive = primitive ? primitive->copy() : nullptr;
}

void ORVLineItemTablePrimitiveController::setShowTransactionImages(bool flag)
{
    if (flag == m_showTransactionImages)
        return;
    m_showTransactionImages = flag;
    showTransactionImage(flag);
    reloadTable();
}

void ORVLineItemTablePrimitiveController::showTransactionImage(bool show)
{
    if (!m_table || !m_table->templatePrimitive())
        return;
    m_table->templatePrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
        const auto columns = row ? row->columnGroup() : nullptr;
        if (!columns || columns->identifier() != ORVLineItemTableImageColumnsIdentifier)
            return;
        if (!columns->columns().isEmpty()) {
            columns->columns().first()->setWidth(show ? ORVLineItemTableImages::imageColumnWidth : 0);
            columns->setNeedsWidthLayout();
        }
        *stop = true;
    });
}

double ORVLineItemTablePrimitiveController::minimumRowWidth() const
{
    if (!m_table || !m_table->templatePrimitive())
        return 0;
    double width = 0;
    m_table->templatePrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
        const auto columns = row ? row->columnGroup() : nullptr;
        if (!columns)
            return;
        for (qsizetype index = 0; index < columns->columnCount(); ++index) {
            const ORVCLayoutColumnPtr& column = columns->columns().at(index);
            width += column->type() == ORVCLayoutColumn::Fixed ? column->width() : column->minWidth();
            width += columns->paddingForColumnAtIndex(quint64(index));
        }
        const ORVCLayoutInsetMetrics insets = row->insetMetrics();
        width += insets.leftOffset + insets.rightOffset;
        *stop = true;
    });
    return width;
}

void ORVLineItemTablePrimitiveController::reloadTable()
{
    m_specialRows.clear();
    m_laidOutLineItems.clear();
    m_laidOutObjects.clear();
    m_recentlyLaidOutObjects.clear();
    m_prefetchedLineItems.clear();
    m_prefetchedObjects.clear();
    m_enteringRowReads.clear();
    if (m_table)
        m_table->reloadData();
}

// ---- Index mapping ----

ORVCLayoutRowIndexPath ORVLineItemTablePrimitiveController::insertedLineItemEditingPath()
{
    if (m_dataSource && m_dataSource->lineItemTableControllerNewLineItemShouldSortToTop(this))
        return {0, 0};
    const qint64 count = m_dataSource ? m_dataSource->lineItemTableControllerNumberOfLineItemsInSection(this, 0) : 0;
    return {0, quint64(std::max<qint64>(0, count))};
}

ORVLineItemTablePrimitiveController::LineItemRef
ORVLineItemTablePrimitiveController::lineItemForIndexPath(const ORVCLayoutOptionalIndexPath& path)
{
    if (!path || !m_dataSource)
        return nullptr;
    ORVCLayoutRowIndexPath asked = *path;
    if (path->section == 0 && m_editingInsertedLineItem) {
        const ORVCLayoutRowIndexPath placeholder = insertedLineItemEditingPath();
        if (*path == placeholder)
            return nullptr;
        if (m_dataSource->lineItemTableControllerNewLineItemShouldSortToTop(this) && path->row != 0)
            asked.row = path->row - 1;
    }
    return m_dataSource->lineItemTableControllerLineItemForRowAtIndexPath(this, asked);
}

ORVCLayoutOptionalIndexPath ORVLineItemTablePrimitiveController::indexPathForLineItem(const LineItemRef& lineItem)
{
    if (!lineItem || !m_dataSource)
        return std::nullopt;
    ORVCLayoutOptionalIndexPath path = m_dataSource->lineItemTableControllerIndextPathForRowOfLineItem(this, lineItem);
    // Below the placeholder at the top, rows stand one lower.
    if (path && path->section == 0 && m_editingInsertedLineItem && m_dataSource->lineItemTableControllerNewLineItemShouldSortToTop(this))
        path->row += 1;
    return path;
}

ORVLineItemTablePrimitiveController::LineItemRef ORVLineItemTablePrimitiveController::lineItemForLineItemID(const QString& lineItemID)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerLineItemForLineItemID(this, lineItemID) : nullptr;
}

ORVLineItemTablePrimitiveController::LineItemRef ORVLineItemTablePrimitiveController::clickedLineItem()
{
    return m_table ? lineItemForIndexPath(m_table->clickedRowIndexPath()) : nullptr;
}

ORVCLayoutOptionalIndexPath ORVLineItemTablePrimitiveController::editingLineItemIndexPath()
{
    if (m_editingLineItemID.isEmpty() && !m_editingInsertedLineItem)
        return std::nullopt;
    if (m_editingInsertedLineItem)
        return insertedLineItemEditingPath();
    return indexPathForLineItem(lineItemForLineItemID(m_editingLineItemID));
}

bool ORVLineItemTablePrimitiveController::isIndexPathEditing(const ORVCLayoutOptionalIndexPath& path)
{
    if (!path || (m_editingLineItemID.isEmpty() && !m_editingInsertedLineItem))
        return false;
    if (m_editingInsertedLineItem)
        return *path == insertedLineItemEditingPath();
    const auto lineItem = lineItemForIndexPath(path);
    return lineItem && ORVLineItemTableRowReads::lineItemID(lineItem) == m_editingLineItemID;
}

bool ORVLineItemTablePrimitiveController::isEmptyRow(const ORVCLayoutOptionalIndexPath& path)
{
    if (!path || path->row != 0)
        return false;
    if (m_editingInsertedLineItem && *path == insertedLineItemEditingPath())
        return false;
    return !lineItemForIndexPath(path);
}

// ---- Splits ----

void ORVLineItemTablePrimitiveController::expandSplitLineItem(bool expand, const LineItemRef& lineItem)
{
    if (!lineItem)
        return;
    if (expand)
        m_expandedLineItemObjectIdentifers.insert(ORVLineItemTableRowReads::lineItemID(lineItem));
    else
        m_expandedLineItemObjectIdentifers.remove(ORVLineItemTableRowReads::lineItemID(lineItem));
    reloadTable();
}

bool ORVLineItemTablePrimitiveController::isLineItemSplitExpanded(const LineItemRef& lineItem) const
{
    if (!lineItem || m_expandedLineItemObjectIdentifers.isEmpty()
        || !m_expandedLineItemObjectIdentifers.contains(ORVLineItemTableRowReads::lineItemID(lineItem)))
        return false;
    return ORVLineItemTableRowReads::isSplit(lineItem);
}

void ORVLineItemTablePrimitiveController::rowWidthDidChange()
{
    if (!m_table)
        return;
    QList<ORVCLayoutRowIndexPath> paths;
    for (const QString& lineItemID : std::as_const(m_expandedLineItemObjectIdentifers))
        if (const ORVCLayoutOptionalIndexPath path = indexPathForLineItem(lineItemForLineItemID(lineItemID)))
            paths.append(*path);
    if (const ORVCLayoutOptionalIndexPath path = isEditingTransaction() ? editingLineItemIndexPath() : std::nullopt)
        paths.append(*path);
    paths += m_rowsWithOwnContent;
    m_heightsByRowContent.clear(); // measured again at the new width
    if (!paths.isEmpty())
        m_table->reloadRowsAtIndexPaths(paths);
}

bool ORVLineItemTablePrimitiveController::isIndexPathSplitExpanded(const ORVCLayoutRowIndexPath& path)
{
    return !m_expandedLineItemObjectIdentifers.isEmpty() && isLineItemSplitExpanded(lineItemForIndexPath(path));
}

ORVLineItemTablePrimitiveController::LineItemRef ORVLineItemTablePrimitiveController::lineItemOfRowPrimitive(ORVCLayoutPrimitive* sender)
{
    if (!sender)
        return nullptr;
    const auto rowObject =
        std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(sender->representedObject()));
    return rowObject ? rowObject->lineItem() : nullptr;
}

void ORVLineItemTablePrimitiveController::toggleSplit(ORVCLayoutPrimitive* sender)
{
    const auto lineItem = lineItemOfRowPrimitive(sender);
    if (!lineItem)
        return;
    expandSplitLineItem(!isLineItemSplitExpanded(lineItem), lineItem);
}

// ---- Row commands ----

void ORVLineItemTablePrimitiveController::toggleClearedFlag(ORVCLayoutPrimitive* sender)
{
    if (!m_table || !sender || !m_dataSource)
        return;
    const quint64 row = m_table->rowIndexForPrimitve(sender);
    if (row == ORVCLayoutNotFound)
        return;
    const auto lineItem = lineItemForIndexPath(m_table->indexPathForRowIndex(row));
    if (!lineItem)
        return;
    const auto context = m_dataSource->lineItemTableControllerAccoutingContextForEditingLineItem(this, lineItem);
    if (!context)
        return; // editing is not offered here
    const bool found = ORVLineItemTableRowReads::toggleCleared(*context, lineItem);
    m_dataSource->lineItemTableControllerFinshedEdtingWithAccountingContext(this, context, found, {});
}

void ORVLineItemTablePrimitiveController::goToTransferAccount(ORVCLayoutPrimitive* sender)
{
    if (!sender)
        return;
    const auto rowObject =
        std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(sender->representedObject()));
    const auto transfer = rowObject ? ORVLineItemTableRowReads::transferLineItemWithRegister(*rowObject) : nullptr;
    if (!transfer)
        return; // only real accounts have a register to go to
    if (m_navigationRequest)
        m_navigationRequest(transfer);
}

void ORVLineItemTablePrimitiveController::setDropRowIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location)
{
    if (m_table)
        m_table->setDropRowIndexPath(path, location);
}

ORVMResponder* ORVLineItemTablePrimitiveController::forwardingResponder() const
{
    return dynamic_cast<ORVMResponder*>(m_dataSource);
}

QStringList ORVLineItemTablePrimitiveController::draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*)
{
    return m_dataSource ? m_dataSource->draggedTypesForLineItemTableController(this) : QStringList();
}

std::optional<ORVMPasteboardItem>
ORVLineItemTablePrimitiveController::tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                   const ORVCLayoutRowIndexPath& path)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerPasteboardItemForRowAtIndexPath(this, path) : std::nullopt;
}

Qt::DropAction ORVLineItemTablePrimitiveController::tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*,
                                                                               const ORVMLayoutTableDraggingInfo& info,
                                                                               const ORVCLayoutRowIndexPath& path, quint64 location)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerValidateDrop(this, info, path, location) : Qt::IgnoreAction;
}

bool ORVLineItemTablePrimitiveController::tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*,
                                                                             const ORVMLayoutTableDraggingInfo& info,
                                                                             const ORVCLayoutRowIndexPath& path, quint64 location)
{
    return m_dataSource && m_dataSource->lineItemTableControllerPerformDragOperation(this, info, path, location);
}

// ---- Editing entry points ----

bool ORVLineItemTablePrimitiveController::editSelectedTransaction()
{
    return m_table && editTransactionAtRowIndex(m_table->lastSelectedRowIndex());
}

bool ORVLineItemTablePrimitiveController::editTransactionAtRowIndex(quint64 row)
{
    const auto& entryPoint = ORVLineItemTablePrimitiveControllerEditEntryPoint();
    if (!entryPoint || row == ORVCLayoutNotFound)
        return false;
    return entryPoint(*this, row);
}

// ---- Row objects ----

std::shared_ptr<ORVLineItemTableRepresentedObject> ORVLineItemTablePrimitiveController::rowObjectForLineItem(const LineItemRef& lineItem)
{
    const auto rowObject = ORVLineItemTableRepresentedObject::representedObjectForLineItem(lineItem);
    if (rowObject)
        refreshRowObject(*rowObject);
    return rowObject;
}

void ORVLineItemTablePrimitiveController::tablePrimitiveWillLayOutRowsAtIndexPaths(ORVCLayoutTablePrimitive*,
                                                                                   const QList<ORVCLayoutRowIndexPath>& paths)
{
    // The rows in view, the staying ones with the entering ones: the staying rows' objects are
    // loaded and held, so only the entering rows are read from the store.
    m_enteringRowReads.clear();
    QList<LineItemRef> candidates;
    QList<ORVCLayoutRowIndexPath> candidatePaths;
    candidates.reserve(paths.size());
    candidatePaths.reserve(paths.size());
    for (const ORVCLayoutRowIndexPath& path : paths)
        if (!(m_editingInsertedLineItem && path == insertedLineItemEditingPath())) {
            candidates.append(lineItemForIndexPath(path));
            candidatePaths.append(path);
        }
    QSet<const void*> members;
    QList<orv::ManagedObjectRef> objects = ORVLineItemTableRowReads::readRowsTogether(candidates, &members);
    // Replaced only now: what the staying rows reach was held through the read.
    if (!m_laidOutObjects.isEmpty())
        m_recentlyLaidOutObjects.append(std::exchange(m_laidOutObjects, {}));
    while (m_recentlyLaidOutObjects.size() > recentlyLaidOutRuns)
        m_recentlyLaidOutObjects.removeFirst();
    m_laidOutObjects = std::move(objects);
    m_laidOutLineItems = std::move(members);
    fitCheckNumberColumnToLineItems(candidates);
    measureRowsWithOwnContentAmong(candidatePaths, candidates);
}

void ORVLineItemTablePrimitiveController::measureRowsWithOwnContentAmong(const QList<ORVCLayoutRowIndexPath>& paths,
                                                                         const QList<LineItemRef>& lineItems)
{
    // The tags' side does not reach every row that shows tags (a line item not saved yet, as the
    // reminders' rows are), and the row buttons make a row taller in the styles whose other cells
    // are short: a row in view that shows more than its template is measured now, from what the
    // rows read together (one measure per kind of content).
    const auto tracker = m_table ? m_table->rowTracker() : nullptr;
    if (!tracker)
        return;
    QList<ORVCLayoutRowIndexPath> found;
    for (qsizetype index = 0; index < std::min(paths.size(), lineItems.size()); ++index) {
        const LineItemRef& lineItem = lineItems.at(index);
        const ORVCLayoutRowIndexPath& path = paths.at(index);
        if (!lineItem || m_lineItemsWithOwnContent.contains(lineItem.get()) || !tracker->isValidRowAtIndexPath(path))
            continue;
        const quint8 content = ORVLineItemTableRowReads::rowContent(lineItem);
        if (!content)
            continue;
        ORVCLayoutTableSectionTracker& section = *tracker->sections().at(qsizetype(path.section));
        const double height = heightForRowContent(*m_table, content, lineItem);
        if (height == ORVCLayoutTablePrimitiveDefaultRowHeight || height <= section.defaultRowHeight() + 0.5)
            continue;
        m_heldLineItemsWithOwnContent.append(lineItem);
        m_lineItemsWithOwnContent.insert(lineItem.get());
        m_rowsWithOwnContent.append(path);
        // The table is laying these rows out: their heights go into its row tracker at once, so
        // that this pass places them (the table reads its total height after telling the rows).
        section.setHeight(height, qint64(path.row));
        found.append(path);
    }
    if (!found.isEmpty())
        m_table->reloadRowsAtIndexPaths(found);
}

namespace {

// The label inside `primitive` that shows the row's check number; none when there is none.
ORVMLayoutLabelPrimitive* ORVLineItemTableCheckNumberLabel(ORVCLayoutPrimitive* primitive)
{
    ORVMLayoutLabelPrimitive* found = nullptr;
    if (!primitive)
        return found;
    primitive->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* inner, const ORVCLayoutIndexPath&, bool* stop) {
        auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(inner);
        const auto binding = label ? label->layoutBindings().value(QStringLiteral("value")) : nullptr;
        if (binding && binding->keyPath() == QStringLiteral("representedObject.checkNumberText")) {
            found = label;
            *stop = true;
        }
    });
    return found;
}

} // namespace

ORVLineItemTablePrimitiveController::CheckNumberColumn ORVLineItemTablePrimitiveController::findCheckNumberColumn() const
{
    // The column of the row template's cell whose label shows the check number.
    CheckNumberColumn found;
    if (!m_table || !m_table->templatePrimitive())
        return found;
    m_table->templatePrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(primitive);
        if (!row || !row->columnGroup())
            return;
        for (const ORVCLayoutRowCellPtr& cell : row->rowCells()) {
            ORVMLayoutLabelPrimitive* label = cell ? ORVLineItemTableCheckNumberLabel(cell->primitive().get()) : nullptr;
            const qsizetype index = cell ? qsizetype(cell->columnRange().location) : -1;
            if (!label || index < 0 || index >= row->columnGroup()->columnCount())
                continue;
            const ORVCLayoutColumnPtr& column = row->columnGroup()->columns().at(index);
            if (column->type() != ORVCLayoutColumn::Fixed)
                return; // a column that already follows the row's width
            found = CheckNumberColumn{row->columnGroup(), index, label->font(), column->width()};
            *stop = true;
            return;
        }
    });
    return found;
}

void ORVLineItemTablePrimitiveController::fitCheckNumberColumnToLineItems(const QList<LineItemRef>& lineItems)
{
    // As wide as the widest number of the rows shown so far, never narrower than the layout made it.
    const ORVCLayoutPrimitivePtr shownTemplate = m_table ? m_table->templatePrimitive() : nullptr;
    if (!shownTemplate)
        return;
    if (!m_checkNumberColumn || m_checkNumberColumnTemplate.lock() != shownTemplate) {
        m_checkNumberColumn = findCheckNumberColumn();
        m_checkNumberColumnTemplate = shownTemplate;
    }
    const CheckNumberColumn& fitted = *m_checkNumberColumn;
    if (!fitted.group || fitted.index >= fitted.group->columnCount())
        return;
    // Measured as the label measures its text; only the longest numbers can be the widest (digits
    // are of one width in the fonts rows use). The
    // column only grows: while scrolling it does not change back and forth, and the rows are not
    // laid out again for a narrower band.
    QStringList longest;
    for (const LineItemRef& lineItem : lineItems) {
        const QString text = ORVLineItemTableRowReads::checkNumberText(lineItem);
        if (text.isEmpty() || (!longest.isEmpty() && text.size() < longest.first().size()))
            continue;
        if (!longest.isEmpty() && text.size() > longest.first().size())
            longest.clear();
        longest.append(text);
    }
    constexpr double unbounded = 1e6;
    double widest = 0;
    for (const QString& text : std::as_const(longest))
        widest = std::max(widest, std::ceil(ORVMTextLayout::boundingSize(text, fitted.font, unbounded, unbounded).width()) + 2);
    const ORVCLayoutColumnPtr& column = fitted.group->columns().at(fitted.index);
    const double width = std::max({fitted.layoutWidth, column->width(), widest});
    if (column->width() == width)
        return;
    column->setWidth(width);
    fitted.group->setNeedsWidthLayout();
}

void ORVLineItemTablePrimitiveController::prefetchRowBandAround(const ORVCLayoutRowIndexPath& path, const LineItemRef& lineItem)
{
    // A row asked for outside the rows the table told: the rows around it are read with it, a
    // screen above (asks come in both directions) and two below.
    constexpr qint64 rowsBefore = 24;
    constexpr qint64 rowsAfter = 40;
    if (m_laidOutLineItems.contains(lineItem.get()) || m_prefetchedLineItems.contains(lineItem.get()))
        return;
    const qint64 rows = tablePrimitiveNumberOfRowsInSection(nullptr, qint64(path.section));
    const qint64 first = std::max<qint64>(0, qint64(path.row) - rowsBefore);
    const qint64 end = std::min<qint64>(rows, qint64(path.row) + rowsAfter);
    QList<LineItemRef> candidates;
    candidates.reserve(end - first);
    for (qint64 row = first; row < end; ++row)
        candidates.append(lineItemForIndexPath(ORVCLayoutRowIndexPath{path.section, quint64(row)}));
    QSet<const void*> members;
    QList<orv::ManagedObjectRef> objects = ORVLineItemTableRowReads::readRowsTogether(candidates, &members, lineItem);
    if (objects.isEmpty() && members.isEmpty())
        return; // the line item is in no context
    m_prefetchedLineItems = std::move(members);
    m_prefetchedLineItems.insert(lineItem.get());
    m_prefetchedObjects = std::move(objects);
    m_prefetchedObjects.append(ORVLineItemTableRowReads::heldObject(lineItem));
}

QImage ORVLineItemTablePrimitiveController::attachmentThumbnailForRowObject(ORVLineItemTableRepresentedObject& rowObject)
{
    const QUrl file = ORVLineItemTableRowReads::attachmentFileOfRow(rowObject);
    if (file.isEmpty())
        return {};
    // Until the thumbnail is made the row shows none; then it shows it, if its transaction still
    // has that file.
    const std::weak_ptr<ORVLineItemTableRepresentedObject> weakRow =
        std::static_pointer_cast<ORVLineItemTableRepresentedObject>(rowObject.shared_from_this());
    const auto ready = [weakRow, file](const QImage& thumbnail) {
        const auto row = weakRow.lock();
        if (row && ORVLineItemTableRowReads::attachmentFileOfRow(*row) == file)
            row->setImage(thumbnail);
    };
    return ORVLineItemTableThumbnails::thumbnailForFile(file, attachmentThumbnailSize, &rowObject, ready).value_or(QImage());
}

QImage ORVLineItemTablePrimitiveController::imageForLineItem(const ORVCAccountingLineItem& lineItem)
{
    return ORVLineItemTableRowReads::pictureOfLineItem(lineItem);
}

void ORVLineItemTablePrimitiveController::refreshRowObject(ORVLineItemTableRepresentedObject& rowObject, const EnteringRowReads* reads)
{
    if (reads && reads->lineItem != rowObject.lineItem())
        reads = nullptr;
    using Picture = ORVLineItemTableRowReads::RowPicture;
    const Picture picture =
        ORVLineItemTableRowReads::fillRow(rowObject, ORVLineItemTableClock::now(), m_showTransactionImages,
                                          reads ? &reads->siblings : nullptr, reads ? std::optional<bool>(reads->isSplit) : std::nullopt);
    switch (picture.kind) {
    case Picture::Kind::None:
        break;
    case Picture::Kind::Attachment:
        rowObject.setImage(attachmentThumbnailForRowObject(rowObject));
        break;
    case Picture::Kind::Security:
        rowObject.setImage(ORVLineItemTableImages::securityImageForSecurityType(picture.securityType));
        break;
    case Picture::Kind::LineItem:
        rowObject.setImage(imageForLineItem(*picture.lineItems.first()));
        break;
    case Picture::Kind::Composite: {
        QList<QImage> images;
        for (const auto& sibling : picture.lineItems)
            images.append(sibling ? imageForLineItem(*sibling) : QImage());
        rowObject.setImage(ORVLineItemTableImages::compositeImage(images));
        break;
    }
    }
}

// ---- Layout table data source ----

std::optional<qint64> ORVLineItemTablePrimitiveController::numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*)
{
    return m_dataSource ? m_dataSource->numberOfSectionsForLineItemTableController(this) : 0;
}

qint64 ORVLineItemTablePrimitiveController::tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section)
{
    if (!m_dataSource)
        return 0;
    const qint64 count = m_dataSource->lineItemTableControllerNumberOfLineItemsInSection(this, section);
    return section == 0 && m_editingInsertedLineItem ? count + 1 : count;
}

QVariant ORVLineItemTablePrimitiveController::tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                               const ORVCLayoutRowIndexPath& path)
{
    if (m_editingInsertedLineItem && path == insertedLineItemEditingPath())
        return {};
    const auto lineItem = lineItemForIndexPath(path);
    if (!lineItem)
        return path.row == 0 && m_dataSource
            ? QVariant(m_dataSource->lineItemTableControllerDescriptionForEmptySection(this, qint64(path.section)))
            : QVariant();
    prefetchRowBandAround(path, lineItem);
    return orv::variantFromObject(rowObjectForLineItem(lineItem));
}

QVariant ORVLineItemTablePrimitiveController::tablePrimitiveRepresentedObjectForReusedRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                                                     const ORVCLayoutRowIndexPath& path,
                                                                                                     const QVariant& shown)
{
    // A row leaving the rows in view for another line item takes its row object along: pointed at
    // the new line item, it announces its keys once, and the row's fifteen bindings keep their
    // observations instead of each leaving the old object and joining a new one. Only a row
    // object that nothing but this row holds (row objects are shared by every register showing
    // the line item, and whoever holds one expects it to stay with its line item), whose line item
    // has left the rows in view, for a line item that has none of its own (one row object a line
    // item).
    const auto rowObject = std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(shown));
    const bool heldByTheRowOnly = rowObject.use_count() == 2; // the row's value and `rowObject`
    const bool placeholder = m_editingInsertedLineItem && path == insertedLineItemEditingPath();
    const auto lineItem = placeholder ? nullptr : lineItemForIndexPath(path);
    if (!rowObject || !heldByTheRowOnly || !lineItem || !rowObject->lineItem() || m_laidOutLineItems.contains(rowObject->lineItem().get())
        || ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*lineItem))
        return tablePrimitiveRepresentedObjectForRowAtIndexPath(table, path);
    prefetchRowBandAround(path, lineItem);
    const EnteringRowReads reads = m_enteringRowReads.take(lineItem.get());
    rowObject->showLineItem(lineItem, [this, &reads](ORVLineItemTableRepresentedObject& row) { refreshRowObject(row, &reads); });
    return shown;
}

QVariant ORVLineItemTablePrimitiveController::tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64 section)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerRepresentedObjectForSectionHeader(this, qint64(section)) : QVariant();
}

QVariant ORVLineItemTablePrimitiveController::tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive*, quint64 section)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerRepresentedObjectForSectionFooter(this, qint64(section)) : QVariant();
}

// ---- Rows: primitives and heights ----

ORVLineItemTablePrimitiveController::RowKind ORVLineItemTablePrimitiveController::rowKindForIndexPath(const ORVCLayoutRowIndexPath& path)
{
    const bool editing = !m_editingLineItemID.isEmpty() || m_editingInsertedLineItem;
    if (editing && isIndexPathEditing(path))
        return m_shouldEditLineItemsModally ? RowKind::Plain : RowKind::Editing;
    if (m_editingInsertedLineItem && path == insertedLineItemEditingPath())
        return RowKind::Placeholder;
    if (mayBeEmptySectionRow(path) && isEmptyRow(path))
        return RowKind::Empty;
    if (m_expandedLineItemPrimitive && isIndexPathSplitExpanded(path))
        return RowKind::Expanded;
    return RowKind::Plain;
}

bool ORVLineItemTablePrimitiveController::mayBeEmptySectionRow(const ORVCLayoutRowIndexPath& path)
{
    // An empty section shows one row: only a one-row section can be one, so other rows need no lookup.
    return path.row == 0 && m_emptyLineItemPrimitive && m_dataSource
        && m_dataSource->lineItemTableControllerNumberOfLineItemsInSection(this, qint64(path.section)) == 1;
}

ORVCLayoutPrimitivePtr ORVLineItemTablePrimitiveController::specialPrimitiveForRow(RowKind kind)
{
    switch (kind) {
    case RowKind::Empty:
        return m_emptyLineItemPrimitive ? m_emptyLineItemPrimitive->copy() : nullptr;
    case RowKind::Editing:
        return m_transactionEditorPrimitive;
    case RowKind::Expanded:
        return m_expandedLineItemPrimitive ? m_expandedLineItemPrimitive->copy() : nullptr;
    default:
        return nullptr;
    }
}

ORVCLayoutPrimitivePtr ORVLineItemTablePrimitiveController::tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                                     const ORVCLayoutRowIndexPath& path)
{
    const RowKind kind = rowKindForIndexPath(path);
    if (kind != RowKind::Empty && kind != RowKind::Expanded)
        return specialPrimitiveForRow(kind);
    // The table asks again at every measurement: the same row keeps its primitive.
    const quint64 key = (path.section << 32) | (path.row & 0xffffffffULL);
    const void* lineItem = kind == RowKind::Expanded ? static_cast<const void*>(lineItemForIndexPath(path).get()) : nullptr;
    const auto found = m_specialRows.constFind(key);
    if (found != m_specialRows.constEnd() && found->kind == kind && found->lineItem == lineItem)
        return found->primitive;
    ORVCLayoutPrimitivePtr primitive = specialPrimitiveForRow(kind);
    m_specialRows.insert(key, SpecialRow{kind, lineItem, primitive});
    return primitive;
}

double ORVLineItemTablePrimitiveController::tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                                  const ORVCLayoutRowIndexPath& path, double)
{
    ++m_heightRequests;
    const RowKind kind = rowKindForIndexPath(path);
    if (kind == RowKind::Plain)
        return plainRowHeight(table, path);
    if (kind == RowKind::Placeholder)
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    // The editor is measured as it is; the empty and expanded rows from their templates.
    const ORVCLayoutPrimitivePtr primitive = kind == RowKind::Editing ? m_transactionEditorPrimitive
        : kind == RowKind::Empty                                      ? m_emptyLineItemPrimitive
                                                                      : m_expandedLineItemPrimitive;
    if (!primitive)
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    ++m_measuredHeights;
    if (table && kind != RowKind::Editing)
        takeTableRowAlignment(*table, *primitive);
    const bool ownObject = primitive->hasOwnRepresentedObject();
    if (!ownObject)
        primitive->setRepresentedObject(tablePrimitiveRepresentedObjectForRowAtIndexPath(table, path));
    primitive->setConstrainingFrameSize(table ? table->constrainingContentSize() : QSizeF());
    const double height = primitive->frameSizeMetrics().height();
    if (!ownObject)
        primitive->setRepresentedObject(QVariant());
    return height;
}

double ORVLineItemTablePrimitiveController::plainRowHeight(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path)
{
    // The template was measured without a row: no tag line, no row buttons. A row found showing
    // more is measured for what it shows.
    if (m_lineItemsWithOwnContent.isEmpty())
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    const auto lineItem = lineItemForIndexPath(path);
    if (!table || !lineItem || !m_lineItemsWithOwnContent.contains(lineItem.get()))
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    const auto tracker = table->rowTracker();
    const double templateHeight = tracker && path.section < quint64(tracker->sectionCount())
        ? tracker->sections().at(qsizetype(path.section))->defaultRowHeight()
        : -1;
    const double height = heightForRowContent(*table, ORVLineItemTableRowReads::rowContent(lineItem), lineItem);
    return height <= templateHeight + 0.5 ? ORVCLayoutTablePrimitiveDefaultRowHeight : height;
}

double ORVLineItemTablePrimitiveController::heightForRowContent(ORVCLayoutTablePrimitive& table, quint8 content,
                                                                const LineItemRef& lineItem)
{
    // Every line of a row is one line at most (the styles' labels keep to one line), so rows that
    // show the same parts are as tall: one measure per kind of content and width, on a copy of
    // the template with the row's object (the table's own template would tell the table that
    // every row changed).
    const ORVCLayoutPrimitivePtr model = table.templatePrimitive();
    if (!content || !model)
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    if (!m_measuringRow || m_measuringRowTemplate != model.get()) {
        m_measuringRow = model->copy();
        m_measuringRowTemplate = model.get();
        takeTableRowAlignment(table, *m_measuringRow);
        m_heightsByRowContent.clear();
    }
    if (const auto known = m_heightsByRowContent.constFind(content); known != m_heightsByRowContent.constEnd())
        return *known;
    const auto rowObject = rowObjectForLineItem(lineItem);
    if (!rowObject)
        return ORVCLayoutTablePrimitiveDefaultRowHeight;
    ++m_measuredHeights;
    m_measuringRow->setRepresentedObject(orv::variantFromObject(rowObject));
    m_measuringRow->setConstrainingFrameSize(table.constrainingContentSize());
    const double height = m_measuringRow->frameSizeMetrics().height();
    m_measuringRow->setRepresentedObject(QVariant());
    m_heightsByRowContent.insert(content, height);
    return height;
}

void ORVLineItemTablePrimitiveController::takeTableRowAlignment(ORVCLayoutTablePrimitive& table, ORVCLayoutPrimitive& primitive)
{
    // Rows in the table take their alignment from it (their cells line up by baseline): a row
    // measured outside the table is given the same, or it measures shorter than it is drawn.
    if (primitive.verticalAligment() == 0)
        primitive.setVerticalAligment(table.verticalAlignmentForPrimitive(&primitive));
    if (primitive.horizontalAligment() == 0)
        primitive.setHorizontalAligment(table.horizontalAlignmentForPrimitive(&primitive));
}

void ORVLineItemTablePrimitiveController::readLineItemsShowingTags()
{
    // Any line item of the table tells the context the tags are read in.
    LineItemRef sample;
    const qint64 sectionCount = m_dataSource ? m_dataSource->numberOfSectionsForLineItemTableController(this) : 0;
    for (qint64 section = 0; section < sectionCount && !sample; ++section)
        for (quint64 row = 0; row < 2 && !sample; ++row)
            sample = lineItemForIndexPath(ORVCLayoutRowIndexPath{quint64(section), row});
    m_heldLineItemsWithOwnContent = ORVLineItemTableRowReads::lineItemsShowingTags(sample);
    m_lineItemsWithOwnContent.clear();
    for (const LineItemRef& lineItem : std::as_const(m_heldLineItemsWithOwnContent))
        m_lineItemsWithOwnContent.insert(lineItem.get());
    m_rowsWithOwnContent.clear();
}

void ORVLineItemTablePrimitiveController::appendRowsShowingTags(QList<ORVCLayoutRowIndexPath>& rows)
{
    // Tagged line items of other accounts are not in the table: passed over.
    for (const LineItemRef& lineItem : std::as_const(m_heldLineItemsWithOwnContent))
        if (const ORVCLayoutOptionalIndexPath path = indexPathForLineItem(lineItem); path && lineItemForIndexPath(path) == lineItem)
            m_rowsWithOwnContent.append(*path);
    rows += m_rowsWithOwnContent;
}

std::optional<QList<ORVCLayoutRowIndexPath>>
ORVLineItemTablePrimitiveController::tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive*)
{
    // The rows whose kind can be other than plain: the edited row (an inserted line item's is its
    // placeholder row), row 0 of a one-row section and each expanded split's row; and the plain
    // rows that show a tag line below the category.
    QList<ORVCLayoutRowIndexPath> rows;
    readLineItemsShowingTags();
    if (!m_dataSource)
        return rows;
    if (m_editingInsertedLineItem)
        rows.append(insertedLineItemEditingPath());
    else if (!m_editingLineItemID.isEmpty() && !appendRowOfLineItem(lineItemForLineItemID(m_editingLineItemID), rows))
        return std::nullopt;
    if (m_emptyLineItemPrimitive) {
        const qint64 sectionCount = m_dataSource->numberOfSectionsForLineItemTableController(this);
        for (qint64 section = 0; section < sectionCount; ++section)
            if (const ORVCLayoutRowIndexPath first{quint64(section), 0}; mayBeEmptySectionRow(first))
                rows.append(first);
    }
    if (m_expandedLineItemPrimitive)
        for (const QString& lineItemID : std::as_const(m_expandedLineItemObjectIdentifers)) {
            // A line item found whose transaction is not split shows no expanded row wherever it is.
            const LineItemRef lineItem = lineItemForLineItemID(lineItemID);
            if (lineItem && !isLineItemSplitExpanded(lineItem))
                continue;
            if (!appendRowOfLineItem(lineItem, rows))
                return std::nullopt;
        }
    appendRowsShowingTags(rows);
    return rows;
}

bool ORVLineItemTablePrimitiveController::appendRowOfLineItem(const LineItemRef& lineItem, QList<ORVCLayoutRowIndexPath>& rows)
{
    // A line item not found by its id could still be a row's, and one whose place does not show
    // it back has its row elsewhere: neither can be listed.
    const ORVCLayoutOptionalIndexPath path = indexPathForLineItem(lineItem);
    if (!path || lineItemForIndexPath(path) != lineItem)
        return false;
    rows.append(*path);
    return true;
}

// ---- Delegate ----

qint64 ORVLineItemTablePrimitiveController::tablePrimitiveReuseKindForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                     const ORVCLayoutRowIndexPath& path)
{
    // Asked for the entering rows after they were read together: the transaction, its line items
    // and their accounts are loaded. A split row shows the split button, a transfer to a bank
    // account the transfer button; a reused row that showed the same buttons keeps their widgets
    // (they would go out of one row and into another).
    // What it reads is what the refresh of the row shown for it reads too: kept for that refresh.
    const auto lineItem = lineItemForIndexPath(path);
    std::optional<ORVLineItemTableRowReads::EnteringRow> entering = ORVLineItemTableRowReads::readEnteringRow(lineItem);
    if (!entering)
        return 0;
    const bool transfer = !entering->isSplit && ORVLineItemTableRowReads::isTransferToBankAccount(*entering);
    EnteringRowReads& reads = m_enteringRowReads[lineItem.get()];
    reads = EnteringRowReads{lineItem, entering->isSplit, std::move(entering->siblings)};
    if (reads.isSplit)
        return 1;
    return transfer ? 2 : 0;
}

std::optional<bool> ORVLineItemTablePrimitiveController::tablePrimitiveShouldShowEmptySection(ORVCLayoutTablePrimitive*, qint64 section)
{
    return m_dataSource ? m_dataSource->lineItemTableControllerShouldShowEmptySection(this, section) : false;
}

std::optional<bool> ORVLineItemTablePrimitiveController::tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*,
                                                                                            ORVCLayoutPrimitive* primitive,
                                                                                            const ORVCLayoutRowIndexPath&)
{
    if (!primitive)
        return false;
    if (m_transactionEditorPrimitive && primitive == m_transactionEditorPrimitive.get())
        return true;
    const QString identifier = primitive->identifier();
    return identifier == QStringLiteral("split") || identifier == QStringLiteral("reconciled-state-button")
        || identifier == QStringLiteral("go-to-transfer-button");
}

std::optional<ORVCLayoutIndexSet>
ORVLineItemTablePrimitiveController::tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive* table,
                                                                                           const ORVCLayoutIndexSet& proposal)
{
    if (!table)
        return proposal;
    if (!m_editingLineItemID.isEmpty() || m_editingInsertedLineItem) {
        const auto path = editingLineItemIndexPath();
        return path ? ORVCLayoutIndexSet{table->rowIndexForIndexPath(path)} : ORVCLayoutIndexSet{};
    }
    ORVCLayoutIndexSet allowed;
    for (const quint64 row : proposal)
        if (!isEmptyRow(table->indexPathForRowIndex(row)))
            allowed.insert(row);
    return allowed;
}

void ORVLineItemTablePrimitiveController::selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*)
{
    if (m_dataSource)
        m_dataSource->selectionDidChangeInLineItemTableController(this);
}

bool ORVLineItemTablePrimitiveController::handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive* table)
{
    return table && editTransactionAtRowIndex(table->lastSelectedRowIndex());
}

bool ORVLineItemTablePrimitiveController::handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive* table)
{
    if (!table || !editTransactionAtRowIndex(table->lastSelectedRowIndex()))
        return false;
    table->scrollRowIndexToVisible(table->lastSelectedRowIndex());
    return true;
}

void ORVLineItemTablePrimitiveController::registerActions()
{
    namespace A = ORVTransactionEntryActions;
    addAction(A::toggleSplit, [this](QObject* sender) {
        if (auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender))
            toggleSplit(button->button);
    });
    addAction(A::toggleClearedFlag, [this](QObject* sender) {
        if (auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender))
            toggleClearedFlag(button->button);
    });
    addAction(A::goToTransferAccount, [this](QObject* sender) {
        if (auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender))
            goToTransferAccount(button->button);
    });
}
