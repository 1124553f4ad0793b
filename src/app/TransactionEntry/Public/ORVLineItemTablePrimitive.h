#pragma once
// The register: the layout primitive that lists line items in sections wherever the application
// shows transactions. It is a stack with one child, a layout table built from the row layout of
// its line-item style ("ORVLineItemTable-<word>.layout"), whose rows a table controller drives.
// It owns no model data: it asks its data source for sections (fetched and sorted only when
// something asks for them) and turns commands (selection, sorting, row buttons) into calls back
// to the data source, which owns the contexts and the commit policy. Main thread only.

#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitiveControllerDataSource.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "TransactionEntry/Public/ORVSectionedTablePrimitive.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include "platform/NotificationCenter.h"

#include <functional>
#include <optional>

class ORVLineItemTablePrimitiveController;
class ORVLineItemTablePrimitive;
class ORVMLayoutTablePrimitive;
class ORVLineItemDescriptor;
class ORVDisplayableItem;
class ORVCAccountingImportSourceTemplateSelector;

// Line-item styles ("line-item-style").
enum ORVLineItemStyle : qint64 {
    ORVLineItemStyleRegister = 0,
    ORVLineItemStyleStatement = 1,
    ORVLineItemStyleReminder = 2,
    ORVLineItemStyleReconcile = 3,
    ORVLineItemStyleSearch = 4,
    ORVLineItemStyleReport = 5,
    ORVLineItemStyleAsset = 6,
};

// The holder of a register's section header and footer primitives inside its table: their owner is
// the register's owner, and they get their objects from the table, not from the container chain.
class ORVLineItemTableTransientPrimitiveContainer : public ORVSectionedTableTransientPrimitiveContainer {
public:
    std::shared_ptr<ORVLineItemTablePrimitive> lineItemTable() const;
    void setLineItemTable(const std::shared_ptr<ORVLineItemTablePrimitive>& table);
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) override;
};

class ORVLineItemTablePrimitive : public ORVSectionedTablePrimitive, public ORVLineItemTablePrimitiveControllerDataSource {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    // Where a row layout is read from: the file path for a resource name, empty when missing.
    using ResourceLocator = std::function<QString(const QString& resourceName)>;

    ORVLineItemTablePrimitive();
    ~ORVLineItemTablePrimitive() override;
    QString className() const override { return QStringLiteral("ORVLineItemTablePrimitive"); }

    // ---- Process-wide settings ----
    // The layouts folder of the application unless replaced (tests).
    static void setResourceLocator(ResourceLocator locator);
    static QString resourcePathForName(const QString& resourceName);
    // The show-transaction-images default ("ORVShowTransactionImage"), read at every reload.
    static void setShowsTransactionImagesReader(std::function<bool()> reader);
    static bool showsTransactionImages();
    // The shared short date formatter of the row layouts (a four-digit year unless the
    // locale's short style ends in a year already); its pattern.
    static QString minimalDateFormat();

    // ---- Configuration ----
    ORVLineItemTableModel* dataSource() const;
    // Held weakly; a different data source reloads every section.
    void setDataSource(const std::shared_ptr<ORVLineItemTableModel>& dataSource);
    qint64 lineItemStyle() const { return m_lineItemStyle; }
    void setLineItemStyle(qint64 style) { m_lineItemStyle = style; }
    // The resource word of a style ("register", "statement", …, "register-no-balance", "asset").
    static QString resourceWordForStyle(qint64 style);
    QString resourceName() const { return QStringLiteral("ORVLineItemTable-") + resourceWordForStyle(m_lineItemStyle); }
    const std::optional<QString>& emptySectionDescription() const { return m_emptySectionDescription; }
    void setEmptySectionDescription(const std::optional<QString>& description) { m_emptySectionDescription = description; }
    bool shouldEditLineItemsModally() const { return m_shouldEditLineItemsModally; }
    void setShouldEditLineItemsModally(bool flag);
    bool transactionTableViewSortAscending() const { return m_transactionTableViewSortAscending; }
    void setTransactionTableViewSortAscending(bool flag) { m_transactionTableViewSortAscending = flag; }
    const std::shared_ptr<ORVLineItemTablePrimitiveController>& tableController() const { return m_tableController; }
    // The layout table of the register (none until loaded).
    std::shared_ptr<ORVMLayoutTablePrimitive> table() const;
    std::shared_ptr<ORVMLayoutTablePrimitive> innerTable() const override { return table(); }
    // The narrowest the rows can be laid out without overlapping cells (0 until loaded).
    double minimumRowWidth() const;
    // What each row shown in the rectangle (the layout table's coordinates) says, one line a row:
    // date, number, description, category and amounts, the empty ones left out.
    QStringList rowTextsInRect(const ORVCLayoutRect& rect);
    // The same for the rows in the visible part of the root view the table is shown in.
    QStringList rowTextsInView();

    // ---- Sorting ----
    const QList<orv::SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<orv::SortDescriptor>& descriptors);
    const ORVLineItemTableSorting& sorting() const { return m_sorting; }
    QList<qint64> sortedColumns() const { return m_sorting.sortedColumns(); }
    bool sortedAscending() const { return m_sorting.sortedAscending(); }
    qint64 sortedColumn() const { return m_sorting.sortedColumn(); }
    void setSortedColumns(const QList<qint64>& columns, bool ascending);
    void toggelSortColumn(qint64 column);
    // Rebuilds the descriptors, re-sorts (reloading every section) and keeps the selection in view.
    void updateSortDescritporsWithSortColumns(const QList<qint64>& columns, bool ascending);
    QVariantMap sortingState() const { return m_sorting.sortingState(); }
    void setSortingState(const QVariantMap& state);
    // A sort command's menu item: unchecked, or checked with the direction's chevron while its
    // column sorts first; always enabled.
    bool validateSortItem(const ORVMValidationItem& item) const;

    // ---- Sections ----
    void reloadAllSections();
    void reloadSectionAtIndex(qint64 section);
    qint64 numberOfSections();
    qint64 numberOfLineItemsInSection(qint64 section);
    std::optional<ORVLineItemTableLineItems> lineItemsForSectionIndex(quint64 section);
    LineItemRef lineItemForRowAtIndexPath(const ORVCLayoutOptionalIndexPath& path);
    ORVCLayoutOptionalIndexPath indexPathForRowOfLineItem(const LineItemRef& lineItem);
    LineItemRef lineItemForLineItemID(const QString& lineItemID);
    bool isSectionLoaded(qint64 section) const;
    bool showsEmptySections() const;
    quint64 numberOfLineItems();

    // ---- Selection ----
    const ORVLineItemTableLineItems& selectedLineItems();
    void setSelectedLineItems(const std::optional<ORVLineItemTableLineItems>& lineItems);
    void selectLineItems(const ORVLineItemTableLineItems& lineItems, bool byExtendingSelection);
    void selectAll();
    void scrollLineItemToVisible(const LineItemRef& lineItem);
    ORVLineItemTableLineItems lineItemsForMenuCommands();
    LineItemRef lineItemForHeaderDescriptions();
    // Observers of the three header titles hear of selection changes.
    QString withdrawalFieldHeaderTitle();
    QString depositFieldHeaderTitle();
    QString descriptionFieldHeaderTitle();

    // ---- Splits and row commands ----
    void expandSplitLineItems(bool expand, const ORVLineItemTableLineItems& lineItems);
    void toggleSplit(ORVCLayoutPrimitive* sender);
    void goToTransferAccount(ORVCLayoutPrimitive* sender);
    // What the go-to button of a transfer row asks for (the other side's line item, in a real
    // account): the owner shows that account's page. Handed to the controller when it is made.
    using TransferNavigationRequest = std::function<void(const LineItemRef& transferLineItem)>;
    void setTransferNavigationRequest(TransferNavigationRequest request);

    // ---- Clipboard and drag (ORVLineItemTablePrimitiveClipboard.cpp) ----
    // Copy writes one pasteboard item per line item of the menu commands' line items; cut writes
    // them and asks the data source to delete them; delete asks without writing; paste reads the
    // descriptors on the clipboard and asks the data source to insert copies of them.
    void copyLineItems();
    void cutLineItems();
    void deleteLineItems();
    void pasteLineItems();
    // Whether copy:, cut:, delete: or paste: can run now.
    bool validateClipboardCommand(const QString& action);
    static std::optional<ORVMPasteboardItem> pasteboardItemForLineItem(const LineItemRef& lineItem);
    static std::shared_ptr<ORVLineItemDescriptor> lineItemDescriptorForPasteboardItem(const ORVMPasteboardItem& item);
    // The descriptors of the clipboard's items that carry one (others are skipped).
    static QList<std::shared_ptr<ORVLineItemDescriptor>> lineItemDescriptorsOnClipboard();
    // For data sources validating a drop: moves the drop target.
    void retargetDropToIndexPath(const ORVCLayoutOptionalIndexPath& path, quint64 location);

    // ---- Bulk edits (ORVLineItemTablePrimitiveBulkEdits.cpp) ----
    // Each works inside the editing bracket on the menu commands' line items and holds the
    // running balances of the accounts it touches. Category: the other side of a two-line
    // transaction (or a security income's category line) moves to the account. Transaction type:
    // set on every transaction; when amounts conflict with the type a sheet asks "Do Not Adjust",
    // "Cancel" or "Adjust Amounts" (negates the conflicting amounts). Toggle: cleared when some
    // line item is uncleared, else uncleared.
    void updateSelectedLineItemsWithCategory(const QString& accountID);
    void updateSelectedLineItemsWithTransactionType(const QString& transactionTypeID);
    // Tag: added to the taggable line items of each (the other side of a transfer or category
    // line, a security income's category line; other security transactions take none).
    void updateSelectedLineItemsWithTag(const QString& tagID);
    // Security: set on the security data of line items whose transaction type requires one.
    void updateSelectedLineItemsWithSecurity(const QString& securityID);
    void updateSelectedLineItemsByTogglingReconciledState();
    // The payee sheet on the menu commands' line items (never with none); the bracket ends with
    // commit when the sheet committed. Offered when some line item has no security data.
    void editPayeeForSelectedLineItems();
    bool canEditPayeeForSelectedLineItems();
    // One check per selected line item through the registered check printer; the edit is committed only
    // when the printer wrote into it.
    void printSelectedLineItems();
    bool canPrintSelectedLineItems();
    // A row's reconcile control, for a data source that edits a statement: the row's line item,
    // or with Alt or Ctrl held every line item of its section in the same statement state.
    void toggleReconciledStateForRowPrimitive(ORVCLayoutPrimitive* control, Qt::KeyboardModifiers modifiers);
    // The toggle's menu title for the menu commands' line items.
    QString clearedToggleTitle();

    // ---- Quick reports (ORVLineItemTablePrimitiveQuickReports.cpp) ----
    // Makes the report of a quick-report command for the menu commands' line items (the chosen
    // item's id for a single category, payee, tag or security) and asks the views above the
    // register to show it; answers the item asked for (null when there was nothing to report).
    ORVDisplayableItem openQuickReport(const QString& action, const QString& chosenID);

    // ---- The template offer before an inline commit ----
    // When the user did not suppress it, offers the import rule's template to the other line items
    // of the path's section imported in the last day that the rule matches (in the context, never
    // the edited line item), in a sheet on the register's window; "Yes" applies it to all of them
    // in the context. The completion hears whether it was applied.
    void applyTemplateForImportSourceTemplateSelector(const std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>& rule,
                                                      const LineItemRef& editedLineItem, const ORVCLayoutOptionalIndexPath& path,
                                                      const std::shared_ptr<ORVCAccountingContext>& context,
                                                      const std::function<void(bool applied)>& completion);

    // ---- Editing bracket ----
    std::shared_ptr<ORVCAccountingContext> beginEditingLineItems(const ORVLineItemTableLineItems& lineItems);
    // Hands the context back to the data source (save or drop); a data source that cannot finish
    // edits answers the completion with false.
    void endEditingLineItems(const ORVLineItemTableLineItems& lineItems, const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                             const ORVLineItemTableCompletion& completion);

    // ---- Row layouts ----
    void loadPrimitivesIfNeeded() override;

    // ---- Layout machinery ----
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant valueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVLineItemTablePrimitive>& ownerBindings();

    // ---- Answers to the controller ----
    qint64 numberOfSectionsForLineItemTableController(ORVLineItemTablePrimitiveController*) override;
    qint64 lineItemTableControllerNumberOfLineItemsInSection(ORVLineItemTablePrimitiveController*, qint64 section) override;
    LineItemRef lineItemTableControllerLineItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*,
                                                                 const ORVCLayoutRowIndexPath& path) override;
    ORVCLayoutOptionalIndexPath lineItemTableControllerIndextPathForRowOfLineItem(ORVLineItemTablePrimitiveController*,
                                                                                  const LineItemRef&) override;
    LineItemRef lineItemTableControllerLineItemForLineItemID(ORVLineItemTablePrimitiveController*, const QString& lineItemID) override;
    std::shared_ptr<ORVCAccountingContext> lineItemTableControllerAccoutingContextForEditingLineItem(ORVLineItemTablePrimitiveController*,
                                                                                                     const LineItemRef& lineItem) override;
    // The template offer stands before the commit (ORVLineItemTablePrimitiveTemplateOffer.cpp); the
    // commit goes on whatever its outcome.
    void lineItemTableControllerWillCommitChangesInEditor(ORVLineItemTablePrimitiveController*,
                                                          const std::shared_ptr<ORVCAccountingTransactionEditor>& editor,
                                                          const ORVCLayoutOptionalIndexPath& path, const Completion& completion) override;
    void lineItemTableControllerFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitiveController*,
                                                                   const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                                   const Completion& completion) override;
    QVariant lineItemTableControllerRepresentedObjectForSectionHeader(ORVLineItemTablePrimitiveController*, qint64 section) override;
    QVariant lineItemTableControllerRepresentedObjectForSectionFooter(ORVLineItemTablePrimitiveController*, qint64 section) override;
    bool lineItemTableControllerShouldShowEmptySection(ORVLineItemTablePrimitiveController*, qint64 section) override;
    void selectionDidChangeInLineItemTableController(ORVLineItemTablePrimitiveController*) override;
    QString lineItemTableControllerDescriptionForEmptySection(ORVLineItemTablePrimitiveController*, qint64 section) override;
    bool lineItemTableControllerNewLineItemShouldSortToTop(ORVLineItemTablePrimitiveController*) override;
    QStringList draggedTypesForLineItemTableController(ORVLineItemTablePrimitiveController*) override;
    std::optional<ORVMPasteboardItem> lineItemTableControllerPasteboardItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*,
                                                                                             const ORVCLayoutRowIndexPath& path) override;
    Qt::DropAction lineItemTableControllerValidateDrop(ORVLineItemTablePrimitiveController*, const ORVMLayoutTableDraggingInfo& info,
                                                       const ORVCLayoutRowIndexPath& path, quint64 location) override;
    bool lineItemTableControllerPerformDragOperation(ORVLineItemTablePrimitiveController*, const ORVMLayoutTableDraggingInfo& info,
                                                     const ORVCLayoutRowIndexPath& path, quint64 location) override;

    // Commands reach, in order, the data source's chosen target, the data source's responder,
    // the register, then the controller: the responder for an action, or none.
    ORVMResponder* targetForAction(const QString& action);

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVLineItemTablePrimitive>(); }
    // A copy (printing) keeps the style, the section templates and floating, the sort and
    // nothing else: no data source, controller, sections or selection.
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> makeSectionContainer() const override;
    // The pictures default is read again.
    void userDefaultsChanged() override;

private:
    std::shared_ptr<ORVLineItemTablePrimitive> selfPointer();
    std::optional<ORVLineItemTableLineItems> loadSortedLineItemsForSectionIndex(quint64 section);
    // For a section not loaded whose data source reads it by place while the sort is register
    // order: whether the rows run newest first; none when the section is read whole.
    std::optional<bool> readsSectionByPlaceNewestFirst(qint64 section);
    QList<std::optional<ORVLineItemTableLineItems>>& sections();
    void announceHeaderTitles(bool did);
    void setTableController(const std::shared_ptr<ORVLineItemTablePrimitiveController>& controller);
    void registerActions();
    void registerClipboardActions();
    void registerBulkEditActions();
    void registerQuickReportActions();
    // The handler of a command that goes to the data source's target first, else runs `own`.
    Handler routedAction(const QString& action, Handler own);
    // The answer of the data source's target for the item's command; nothing when none takes it.
    std::optional<bool> validateAtDataSource(const ORVMValidationItem& item);
    // Selects the row that follows deleted rows (the last row when they were at the end).
    void selectRowAfterDeletedRows(quint64 lastDeletedRow, quint64 deletedCount);
    // Before a reload: the built rows' objects announce their keys when their line items may
    // have changed without telling them since the last reload (see the .cpp).
    void announceBuiltRowObjectsIfStale();

    class BuiltRowsWatch;
    std::unique_ptr<BuiltRowsWatch> m_builtRowsWatch;
    std::weak_ptr<ORVLineItemTableModel> m_dataSource;
    bool m_hasDataSource = false;
    qint64 m_lineItemStyle = ORVLineItemStyleRegister;
    QList<orv::SortDescriptor> m_sortDescriptors;
    // Whether the sort is register order (by date): newest first or oldest first; none for any other.
    std::optional<bool> m_registerOrderNewestFirst;
    ORVLineItemTableSorting m_sorting;
    std::optional<QString> m_emptySectionDescription;
    bool m_shouldEditLineItemsModally = false;
    // The width the rows were last measured at (-1 before the first measurement).
    double m_measuredWidth = -1;
    bool m_transactionTableViewSortAscending = false;
    std::optional<ORVLineItemTableLineItems> m_selectedLineItems;
    std::shared_ptr<ORVLineItemTablePrimitiveController> m_tableController;
    std::optional<QList<std::optional<ORVLineItemTableLineItems>>> m_lineItemsBySection;
    TransferNavigationRequest m_transferNavigationRequest;
};
using ORVLineItemTablePrimitivePtr = std::shared_ptr<ORVLineItemTablePrimitive>;
