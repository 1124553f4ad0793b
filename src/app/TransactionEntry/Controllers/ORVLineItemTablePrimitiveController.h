#pragma once
// The data source and delegate of a register's layout table. It maps table index paths to line
// items (with the placeholder row of a new transaction being typed in), makes the rows' objects,
// picks each row's primitive (the row template, the expanded split, the empty-section row or the
// inline editor) and height, filters the selection, and runs the row buttons: expanding a split,
// toggling the cleared flag in a writable context of the data source, and going to the account on
// the other side. Double click and Return go to the editing entry points. Main thread only.

#include "TransactionEntry/Public/ORVLineItemTablePrimitiveControllerDataSource.h"

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "platform/store/ManagedObject.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVLineItemTableRepresentedObject;
class ORVTransactionEditorPrimitive;
#include "TransactionEntry/Controllers/ORVTransactionEditorSheet.h"
namespace orv {
class Error;
}

class ORVLineItemTablePrimitiveController : public ORVCLayoutTablePrimitiveDataSource,
                                            public ORVCLayoutTablePrimitiveDelegate,
                                            public ORVMLayoutTablePrimitiveActions,
                                            public ORVMLayoutTablePrimitiveDragging,
                                            public ORVMResponder,
                                            public std::enable_shared_from_this<ORVLineItemTablePrimitiveController> {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    // Opens the editor for a row (inline or in a sheet); answers whether an edit began. Filled
    // by the transaction editor; without it nothing opens.
    using EditEntryPoint = std::function<bool(ORVLineItemTablePrimitiveController&, quint64 rowIndex)>;
    // Shows another account's register (the item of that account, mode 1, the line item selected).
    using NavigationRequest = std::function<void(const LineItemRef& transferLineItem)>;

    ORVLineItemTablePrimitiveController();
    ~ORVLineItemTablePrimitiveController() override;

    // ---- Wiring ----
    ORVLineItemTablePrimitiveControllerDataSource* dataSrouce() const { return m_dataSource; }
    void setDataSrouce(ORVLineItemTablePrimitiveControllerDataSource* dataSource) { m_dataSource = dataSource; }
    const std::shared_ptr<ORVMLayoutTablePrimitive>& lineItemTablePrimitive() const { return m_table; }
    void setLineItemTablePrimitive(const std::shared_ptr<ORVMLayoutTablePrimitive>& table);
    ORVCLayoutPrimitivePtr expandedLineItemPrimitive() const { return m_expandedLineItemPrimitive; }
    void setExpandedLineItemPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    ORVCLayoutPrimitivePtr emptyLineItemPrimitive() const { return m_emptyLineItemPrimitive; }
    void setEmptyLineItemPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    bool showTransactionImages() const { return m_showTransactionImages; }
    void setShowTransactionImages(bool flag);
    // The image column ("transaction-table-image-columns") as wide as a picture with images, else 0.
    void showTransactionImage(bool show);
    // The narrowest a row can be without its cells overlapping: fixed columns, the least width of
    // the others and the spacing between them (0 before the rows' layout is loaded).
    double minimumRowWidth() const;
    bool shouldEditLineItemsModally() const { return m_shouldEditLineItemsModally; }
    void setShouldEditLineItemsModally(bool flag) { m_shouldEditLineItemsModally = flag; }

    // ---- Editing state (the editor fills the entry points) ----
    static void setEditEntryPoint(EditEntryPoint entryPoint);
    void setNavigationRequest(NavigationRequest request) { m_navigationRequest = std::move(request); }
    bool editingInsertedLineItem() const { return m_editingInsertedLineItem; }
    void setEditingInsertedLineItem(bool flag) { m_editingInsertedLineItem = flag; }
    const QString& editingLineItemID() const { return m_editingLineItemID; }
    void setEditingLineItemID(const QString& lineItemID) { m_editingLineItemID = lineItemID; }
    // The inline editor's primitive while an edit is open inline.
    ORVCLayoutPrimitivePtr transactionEditorPrimitive() const { return m_transactionEditorPrimitive; }
    // The sheet of an edit in a register that edits modally (null inline or when none is open).
    ORVTransactionEditorSheet* editorSheet() const { return m_editorSheet; }
    void setTransactionEditorPrimitive(const ORVCLayoutPrimitivePtr& primitive) { m_transactionEditorPrimitive = primitive; }
    bool editSelectedTransaction();
    bool editTransactionAtRowIndex(quint64 row);

    // ---- Editing a transaction in place (ORVLineItemTablePrimitiveControllerEditing.cpp) ----
    using EditCompletion = std::function<void(bool success, const orv::Error& error)>;
    // Opens the editor on the row's transaction; false when the row is not found or already edited.
    bool editTransactionInPlaceAtRowIndex(quint64 row);
    // Opens the editor on a new transaction of the account, dated by the date generator, of the
    // type with that unique id (the account's default type when empty); false for a type that is
    // not there.
    bool insertNewTransactionInPrimaryAccount(const QString& accountID, const QString& transactionTypeID = {});
    bool beginEditingLineItem(const LineItemRef& lineItem);
    // `lineItem` belongs to the editing context.
    bool openEditorWithLineItem(const LineItemRef& lineItem, bool existing);
    // Commits the editing context into its parent (with commit) and hands the parent to the data
    // source; the edit state is cleared once the data source has finished.
    void endEditingLineItemCommitChanges(bool commit, const EditCompletion& completion);
    std::shared_ptr<ORVTransactionEditorPrimitive> makeTransactionEditorPrimitiveIfNeeded();
    const std::shared_ptr<ORVCAccountingContext>& editingContext() const { return m_editingContext; }
    bool isEditingTransaction() const { return !m_editingLineItemID.isEmpty(); }
    // The window's questions to an open edit: save it (false when a field refuses its text or
    // there is no edit), or abandon it.
    // The window's questions to an open edit (the save-changes alert; see the editor primitive).
    bool commitEditing();
    void commitEditingWithCompletion(std::function<void(bool proceed)> proceed);
    void discardEditing();

    // ---- Index mapping ----
    LineItemRef lineItemForIndexPath(const ORVCLayoutOptionalIndexPath& path);
    ORVCLayoutOptionalIndexPath indexPathForLineItem(const LineItemRef& lineItem);
    LineItemRef lineItemForLineItemID(const QString& lineItemID);
    LineItemRef clickedLineItem();
    ORVCLayoutRowIndexPath insertedLineItemEditingPath();
    ORVCLayoutOptionalIndexPath editingLineItemIndexPath();
    bool isIndexPathEditing(const ORVCLayoutOptionalIndexPath& path);
    bool isEmptyRow(const ORVCLayoutOptionalIndexPath& path);

    // ---- Splits ----
    void expandSplitLineItem(bool expand, const LineItemRef& lineItem);
    bool isLineItemSplitExpanded(const LineItemRef& lineItem) const;
    bool isIndexPathSplitExpanded(const ORVCLayoutRowIndexPath& path);
    const QSet<QString>& expandedLineItemObjectIdentifers() const { return m_expandedLineItemObjectIdentifers; }
    void toggleSplit(ORVCLayoutPrimitive* sender);
    // The rows' width changed: the rows measured for their content (expanded splits, the editor)
    // are measured again, as their wrapped lines may now need more or less height.
    void rowWidthDidChange();

    // ---- Row commands ----
    void toggleClearedFlag(ORVCLayoutPrimitive* sender);
    void goToTransferAccount(ORVCLayoutPrimitive* sender);
    void setDropRowIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location);

    // ---- Row objects ----
    // The size rows ask their transaction's attachment thumbnail at (drawn at half in the row).
    static constexpr QSize attachmentThumbnailSize{40, 40};
    // A line item's picture: its account's (a category's picture, a real account's icon); without
    // an account none in an adjustment, else the uncategorised picture.
    static QImage imageForLineItem(const ORVCAccountingLineItem& lineItem);
    // The row object of a line item, made or found and refreshed (status, sibling, splits, tags,
    // image: the attachment's thumbnail when the transaction has one, shown once it is made).
    std::shared_ptr<ORVLineItemTableRepresentedObject> rowObjectForLineItem(const LineItemRef& lineItem);

    // ---- Layout table data source ----
    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*) override;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override;
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override;
    QVariant tablePrimitiveRepresentedObjectForReusedRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path,
                                                                    const QVariant& shown) override;
    void tablePrimitiveWillLayOutRowsAtIndexPaths(ORVCLayoutTablePrimitive*, const QList<ORVCLayoutRowIndexPath>& paths) override;
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64 section) override;
    QVariant tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive*, quint64 section) override;

    // ---- Layout table delegate ----
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path,
                                                 double templateHeight) override;
    // The edited row, the empty sections' rows and the expanded splits' rows; declined while an
    // edited or expanded line item cannot be placed in one row for certain.
    std::optional<QList<ORVCLayoutRowIndexPath>> tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive*) override;
    ORVCLayoutPrimitivePtr tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override;
    std::optional<bool> tablePrimitiveShouldShowEmptySection(ORVCLayoutTablePrimitive*, qint64 section) override;
    // Rows with the split button, the transfer button or neither are apart, so a reused row keeps its buttons.
    qint64 tablePrimitiveReuseKindForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override;
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive* primitive,
                                                           const ORVCLayoutRowIndexPath&) override;
    std::optional<ORVCLayoutIndexSet> tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive*,
                                                                                            const ORVCLayoutIndexSet& proposal) override;
    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override;
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override;
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override;

    // ---- Dragging rows and drops (answered by the register) ----
    QStringList draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*) override;
    std::optional<ORVMPasteboardItem> tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                    const ORVCLayoutRowIndexPath& path) override;
    Qt::DropAction tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                              const ORVCLayoutRowIndexPath& path, quint64 location) override;
    bool tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                            const ORVCLayoutRowIndexPath& path, quint64 location) override;

    // Counts since the controller was made (tests of the height rule): heights asked, and how
    // many of them measured a primitive.
    quint64 heightRequests() const { return m_heightRequests; }
    quint64 measuredHeights() const { return m_measuredHeights; }

protected:
    // Commands sent along the chain from the table reach the controller first (the table's
    // delegate); the ones it has no handler for go on to the register.
    ORVMResponder* forwardingResponder() const override;

private:
    enum class RowKind {
        Plain,
        Empty,
        Editing,
        Expanded,
        Placeholder
    };
    RowKind rowKindForIndexPath(const ORVCLayoutRowIndexPath& path);
    // Whether the row can be the one row an empty section shows (asked before whether it is).
    bool mayBeEmptySectionRow(const ORVCLayoutRowIndexPath& path);
    // Adds the one row that shows the line item; false when the line item is not found or that
    // row cannot be told for certain.
    bool appendRowOfLineItem(const LineItemRef& lineItem, QList<ORVCLayoutRowIndexPath>& rows);
    ORVCLayoutPrimitivePtr specialPrimitiveForRow(RowKind kind);
    static void takeTableRowAlignment(ORVCLayoutTablePrimitive& table, ORVCLayoutPrimitive& primitive);
    // A plain row's height: the template's, or for a row found showing more (a tag line, a row
    // button) the measure of what it shows.
    double plainRowHeight(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path);
    // The fixed column of the row template that shows the check number, its label's font and the
    // width the layout gave it; none when the template shows no check number in a fixed column.
    struct CheckNumberColumn {
        ORVCLayoutColumnGroupPtr group;
        qsizetype index = -1;
        QFont font;
        double layoutWidth = 0;
    };
    CheckNumberColumn findCheckNumberColumn() const;
    void fitCheckNumberColumnToLineItems(const QList<LineItemRef>& lineItems);
    // Reads which line items' rows show a tag line (at each rebuild of the table's rows), then
    // adds the rows of those in the table (kept for a width change).
    void readLineItemsShowingTags();
    void appendRowsShowingTags(QList<ORVCLayoutRowIndexPath>& rows);
    void measureRowsWithOwnContentAmong(const QList<ORVCLayoutRowIndexPath>& paths, const QList<LineItemRef>& lineItems);
    // The height of a row showing that content (ORVLineItemTableRowReads::RowContent flags).
    double heightForRowContent(ORVCLayoutTablePrimitive& table, quint8 content, const LineItemRef& lineItem);
    LineItemRef lineItemOfRowPrimitive(ORVCLayoutPrimitive* sender);
    // What the kind of an entering row read of its line item (in the rebuild that asked for the
    // kind), which the refresh of the row reused for it takes instead of reading it again.
    struct EnteringRowReads {
        LineItemRef lineItem;
        bool isSplit = false;
        QList<LineItemRef> siblings;
    };
    void refreshRowObject(ORVLineItemTableRepresentedObject& rowObject, const EnteringRowReads* reads = nullptr);
    // The thumbnail of the row's attachment if made already; else none, and the row gets it later.
    QImage attachmentThumbnailForRowObject(ORVLineItemTableRepresentedObject& rowObject);
    void prefetchRowBandAround(const ORVCLayoutRowIndexPath& path, const LineItemRef& lineItem);
    void reloadTable();
    void registerActions();

    ORVLineItemTablePrimitiveControllerDataSource* m_dataSource = nullptr;
    std::shared_ptr<ORVMLayoutTablePrimitive> m_table;
    ORVCLayoutPrimitivePtr m_expandedLineItemPrimitive;
    ORVCLayoutPrimitivePtr m_emptyLineItemPrimitive;
    ORVCLayoutPrimitivePtr m_transactionEditorPrimitive;
    bool m_showTransactionImages = false;
    bool m_shouldEditLineItemsModally = false;
    bool m_editingInsertedLineItem = false;
    QString m_editingLineItemID;
    QSet<QString> m_expandedLineItemObjectIdentifers;
    NavigationRequest m_navigationRequest;
    // The special row primitives handed to the table, by row and line item, so that asking again
    // for the same row answers the same primitive.
    struct SpecialRow {
        RowKind kind;
        const void* lineItem;
        ORVCLayoutPrimitivePtr primitive;
    };
    QHash<quint64, SpecialRow> m_specialRows;
    // The edit in place: its child context and whether the transaction was there before.
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    std::shared_ptr<ORVTransactionEditorPrimitive> m_editorPrimitive;
    bool m_editingExisting = true;
    void editorDidFinish(bool commit);
    // The window hears of an inline edit through the view controller that shows the register:
    // told when it begins and ends, and asked (save, discard or cancel) before the window closes
    // or the page changes.
    void registerEditWithViewController();
    void unregisterEditWithViewController();
    std::unique_ptr<ORVMAssistantEditor> m_windowEditor;
    // The open edit in a sheet (registers that edit modally); none inline.
    QPointer<ORVTransactionEditorSheet> m_editorSheet;
    bool openSheetWithLineItem(const LineItemRef& lineItem, bool existing);
    // The line item cannot be edited from this list: the alert offers its transaction's account.
    void showCannotEditAlertForLineItem(const LineItemRef& lineItem);
    // Ends the open edit's editor (sheet or row): `ended` false keeps it open to retry.
    void finalizeEditor(bool ended);
    void showEditorError(const QString& message);
    QPointer<QObject> m_editingViewController;
    // The rows the table lays out, told before it asks for them: their relationships are read
    // together, and the line items and the objects that read reached are held until the rows in
    // view change (so the rows read nothing one by one while they are built and shown).
    QSet<const void*> m_laidOutLineItems;
    QList<orv::ManagedObjectRef> m_laidOutObjects;
    // What the last few runs of rows in view reached, newest last: paging back up or down to rows
    // just seen finds their relationships loaded instead of reading them again.
    static constexpr qsizetype recentlyLaidOutRuns = 4;
    QList<QList<orv::ManagedObjectRef>> m_recentlyLaidOutObjects;
    // A row asked for outside those (a height measured, a row looked at by a command): the rows
    // around it are read the same way, and held until the next such row.
    QSet<const void*> m_prefetchedLineItems;
    QList<orv::ManagedObjectRef> m_prefetchedObjects;
    // The entering rows' reads of the rebuild under way, by line item: made when the table asks
    // for their kinds, each taken by the reused row that shows its line item, and all dropped
    // when the table tells the next rows it lays out (a rebuild always starts with that), so none
    // outlives the rebuild it was read in.
    QHash<const void*, EnteringRowReads> m_enteringRowReads;
    quint64 m_heightRequests = 0;
    quint64 m_measuredHeights = 0;
    // The rows found showing a tag line at the last rebuild of the table's rows, and the copy of
    // the row template they are measured on (made again when the table's template changes).
    std::optional<CheckNumberColumn> m_checkNumberColumn; // of the template below
    std::weak_ptr<ORVCLayoutPrimitive> m_checkNumberColumnTemplate;
    QList<ORVCLayoutRowIndexPath> m_rowsWithOwnContent;
    QList<LineItemRef> m_heldLineItemsWithOwnContent;
    QSet<const void*> m_lineItemsWithOwnContent;
    ORVCLayoutPrimitivePtr m_measuringRow;
    QHash<quint8, double> m_heightsByRowContent; // at the width and template measured last
    const ORVCLayoutPrimitive* m_measuringRowTemplate = nullptr;
};
