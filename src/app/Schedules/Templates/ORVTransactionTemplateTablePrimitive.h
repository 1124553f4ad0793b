#pragma once
// The template table: the layout element "transaction-template-table", the payees, import rules
// or scheduled transactions of its data source in sortable rows. It is a stack holding one layout
// table read from the row layout of its content type ("transaction-template-table" for payees and
// import rules, "transaction-template-table-scheduled" for scheduled transactions); it is that
// table's data source and delegate and answers it from the templates its own data source lists,
// sorted here. Rows show a template's picture, texts and amounts; a split template expands into
// its lines. Sections load only when a row of theirs is needed. Main thread only.
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitiveDataSource.h"
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"

// (its header holds pointers to these widgets without their declarations)
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "ImportExport/Public/ORVImportSourceTemplateEditorViewController.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "TransactionEntry/Public/ORVSectionedTablePrimitive.h"

#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/SortDescriptor.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSet>

#include <optional>

class ORVCAccountingLineItemTemplate;
class ORVCAccountingTransactionTemplateEditor;
class ORVMAssistantSession;
class ORVTransactionTemplateEditorPrimitive;
class ORVTransactionTemplateRepresentedObject;
class ORVTransactionTemplateTablePrimitive;
class ORVViewController;

// The holder of the table's section header and footer primitives inside its inner table: the
// controls in them are owned by the table's owner (the page), not by the table.
class ORVTransactionTemplateTableTransientPrimitiveContainer : public ORVSectionedTableTransientPrimitiveContainer {
public:
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> transactionTemplateTablePrimitive() const;
    void setTransactionTemplateTablePrimitive(const std::shared_ptr<ORVTransactionTemplateTablePrimitive>& table);
};

// The kinds of templates the table lists.
enum ORVTransactionTemplateTableContentType : qint64 {
    ORVTransactionTemplateTableContentPayees = 0,
    ORVTransactionTemplateTableContentImportRules = 1,
    ORVTransactionTemplateTableContentScheduled = 2,
};

class ORVTransactionTemplateTablePrimitive : public ORVSectionedTablePrimitive,
                                             public ORVCLayoutTablePrimitiveDataSource,
                                             public ORVCLayoutTablePrimitiveDelegate,
                                             public ORVMLayoutTablePrimitiveActions,
                                             public ORVMAssistantEditor,
                                             public ORVTransactionTemplateEditorViewDelegate,
                                             public ORVImportSourceTemplateTemplateEditorDelegate {
public:
    // Where a row layout is read from: the file of a layout name, empty when missing.
    using ResourceLocator = std::function<QString(const QString& resourceName)>;
    // The width of the picture column while pictures are shown.
    static constexpr double imageColumnWidth = 60;

    ORVTransactionTemplateTablePrimitive();
    ~ORVTransactionTemplateTablePrimitive() override;
    QString className() const override { return QStringLiteral("ORVTransactionTemplateTablePrimitive"); }

    // The application's layouts unless replaced (tests).
    static void setResourceLocator(ResourceLocator locator);

    // ---- Configuration ----
    ORVTransactionTemplateTablePrimitiveDataSource* dataSource() const { return m_dataSource.lock().get(); }
    // Held weakly; a different one reloads every section.
    void setDataSource(const std::shared_ptr<ORVTransactionTemplateTablePrimitiveDataSource>& dataSource);
    qint64 tableContentType() const { return m_tableContentType; }
    // A new type unloads the rows, so that the next measurement reads its row layout.
    void setTableContentType(qint64 type);
    static QString resourceNameForContentType(qint64 type);
    const std::optional<QString>& emptySectionDescription() const { return m_emptySectionDescription; }
    void setEmptySectionDescription(const std::optional<QString>& text);
    bool showsEmptySections() const { return m_emptySectionDescription && m_emptyTransactionTemplatePrimitive; }
    // The inner table (none until the row layout is read).
    std::shared_ptr<ORVMLayoutTablePrimitive> tablePrimitive() const { return m_tablePrimitive.lock(); }
    std::shared_ptr<ORVMLayoutTablePrimitive> innerTable() const override { return tablePrimitive(); }
    bool supportsTransactionImages() const { return m_supportsTransactionImages; }
    // A change shows or hides the picture column at once and reloads the rows.
    void setSupportsTransactionImages(bool flag);
    // The picture column's width now (for tests): 60 shown, 0 hidden, none before loading.
    std::optional<double> imageColumnWidthShown() const;

    // ---- Rows ----
    void reloadAllSections();
    qint64 numberOfSections();
    bool isSectionLoaded(qint64 section) const;
    // The sorted list of a section, loaded when needed.
    std::optional<ORVTransactionTemplateList> transactionTemplatesForSection(qint64 section);
    ORVTransactionTemplateRef transactionTemplateForIndexPath(const ORVCLayoutRowIndexPath& path);
    ORVCLayoutOptionalIndexPath indexPathForRowOfTransactionTemplate(const ORVTransactionTemplateRef& transactionTemplate);
    bool isEmptyRow(const ORVCLayoutRowIndexPath& path);
    bool isIndexPathSplitExpanded(const ORVCLayoutRowIndexPath& path);
    // The row picture of a line: its account's or category's, else the uncategorised picture.
    static QImage imageForLineItemTemplate(const ORVCAccountingLineItemTemplate& lineItemTemplate);
    // One line's picture, or the 40 × 40 composite of the first four.
    static QImage imageForTransactionTemplate(const ORVCAccountingTransactionTemplate& transactionTemplate);
    void scrollTransactionTemplateTableToVisible(const ORVTransactionTemplateRef& transactionTemplate);

    // ---- Selection ----
    const ORVTransactionTemplateList& selectedTransactionTemplates();
    void selectTransactionTemplates(const ORVTransactionTemplateList& templates, bool byExtendingSelection);
    void selectAll();

    // ---- Splits and deletion ----
    void expandSplitTransactionTemplates(bool expand, const ORVTransactionTemplateList& templates);
    const QSet<orv::ManagedObjectID>& expandedTransactionTemplateObjectIdentifiers() const { return m_expanded; }
    // The split toggle of a row (a row's control: its represented object names the template).
    void toggleSplit(ORVCLayoutPrimitive* sender);
    void deleteSelection();

    // ---- Sorting ----
    const QList<orv::SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<orv::SortDescriptor>& descriptors);
    void toggleSortDescriptor(const std::optional<orv::SortDescriptor>& descriptor);
    bool sortsByWithdrawal() const { return m_sortsByWithdrawal; }
    bool sortsAscending() const;
    bool sortsByTitle() const;
    bool sortsByType() const;
    bool sortsByNote() const;
    bool sortsByDeposit() const;
    bool sortsByCategory() const;
    bool sortsByAction() const;
    void toggleSortByTitle();
    void toggleSortByType();
    void toggleSortByNote();
    void toggleSortByDeposit();
    void toggleSortByWithdrawal();
    void toggleSortByCategory();
    void toggleSortByAction();
    // Sorts the templates by the descriptors, reading each template's keys once.
    static ORVTransactionTemplateList sortedTransactionTemplates(const ORVTransactionTemplateList& templates,
                                                                 const QList<orv::SortDescriptor>& descriptors);

    // ---- Editing in place ----
    // A new template ("Untitled" without a title; a withdrawal for type 0; the display currency)
    // in a child of the data source's editing context, opened in its own row at the top. An edit
    // already open is asked to commit first (the window's question); Cancel keeps it and starts
    // nothing. False without an editing context or when the edit did not begin.
    bool insertNewTransactionTemplateWithTitle(const std::optional<QString>& title, qint64 baseType);
    // Return and double-click open the selected row's template (a loan's offers the loan instead).
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive* table) override;
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive* table) override { return handleReturnKeyInTablePrimitive(table); }
    // Opens the template in `context` (a child of the editing context); false, with the refusal of
    // a context extension (a loan's template: 1030), when it cannot be edited.
    bool beginEditingTransactionTemplate(const QString& uniqueID, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error);
    // Commit: the child commits into the editing context and the data source saves it; false keeps
    // the edit open. Otherwise the child and its changes are dropped.
    bool endEditing(bool commit);
    bool isEditing() const { return !m_editingLineItemID.isEmpty(); }
    const QString& editingLineItemID() const { return m_editingLineItemID; }
    bool editingInsertedLineItem() const { return m_editingInsertedLineItem; }
    const std::shared_ptr<ORVCAccountingContext>& editingContext() const { return m_editingContext; }
    ORVViewController* editorOwner() const;
    ORVCLayoutOptionalIndexPath editingLineItemIndexPath();
    bool isIndexPathEditing(const ORVCLayoutRowIndexPath& path);
    // The list entry at the path without the new template's row (the display mapping's source).
    ORVTransactionTemplateRef transactionTemplateForRowAtIndexPath(const ORVCLayoutRowIndexPath& path);
    // The inline editor row (made on the first edit and reused).
    const std::shared_ptr<ORVTransactionTemplateEditorPrimitive>& transactionTemplateEditorPrimitive() const { return m_editorPrimitive; }
    ORVTransactionTemplateEditorView* editorView() const;

    // The editor view's answers.
    void transactionTemplateEditorViewDidCommitChanges(ORVTransactionTemplateEditorView* view) override;
    void transactionTemplateEditorViewDidDiscardChanges(ORVTransactionTemplateEditorView* view) override;
    // The rule and schedule editors saved (true, into `context`) or closed without saving.
    void importSourceTemplateEditorDidCommitChanges(ORVImportSourceTemplateEditorViewController*, bool committed,
                                                    const std::shared_ptr<ORVCAccountingContext>& context) override;
    void scheduledTemplateEditorDidCommitChanges(bool committed, const std::shared_ptr<ORVCAccountingContext>& context);

    // ---- The window's editor while an edit is open ----
    // "Do you want to save your changes before continuing?": Save (Return), Discard (Ctrl+D), Cancel (Escape).
    ORVMAlert makeNewAlertForCommittingEditing() const;
    // Saves when the fields validate, else refuses (never asks: no nested event loop).
    bool commitEditing() override;
    // The same, with the validation's reason.
    [[nodiscard]] bool commitEditingAndReturnError(orv::Error* error) override;
    // Asks the question as a sheet: Save commits, Discard discards (yes), Cancel keeps the edit
    // (no). With the editor in no window it saves when the fields validate and answers that.
    void commitEditingWithDelegate(CommitCompletion didCommit) override;
    void discardEditing() override;
    // The sheets the table asks (the shared presenter unless replaced).
    static void setSheetPresenter(std::shared_ptr<ORVMSheetPresenter> presenter);
    static ORVMSheetPresenter& sheetPresenter();

    // ---- Row actions ----
    // The row object a command stands for (a row's action button, an item of its menu).
    static std::shared_ptr<ORVTransactionTemplateRepresentedObject> rowObjectForCommand(const ORVMRepresentedObjectCommand& row);
    // The row's menu popped up under its action button: Add Schedule or Edit Schedules, Add Rule or
    // Edit Rules; each item carries the row.
    QMenu* showActionMenu(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command);
    // Runs a menu item's action for its row, from the control the menu was opened over.
    void performTransactionTemplateAction(QAction* item, QWidget* control);
    // A template without a schedule gets one in the schedule assistant; one with schedules opens
    // the schedules popover; a loan's template offers the loan instead.
    void editSchedules(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command);
    // The import-rules popover of the row's template.
    void editRules(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command);
    ORVImportSourceTemplateEditorViewController* rulesEditor() const { return m_rulesEditor; }
    // Opens the schedules popover of a template that has a schedule (the module lends it; none: the item is off).
    using SchedulesEditorOpener =
        std::function<bool(ORVTransactionTemplateTablePrimitive* table, const QString& templateID, const orv::Date& effectiveDate,
                           const std::shared_ptr<ORVCAccountingContext>& context, QWidget* anchor)>;
    static void setSchedulesEditorOpener(SchedulesEditorOpener opener);
    static bool canEditExistingSchedules();
    // Runs an assistant (the schedule or the loan setup); the window's modal assistant unless replaced.
    using AssistantRunner = std::function<void(QWidget* from, const std::shared_ptr<ORVMAssistantSession>& session, bool documentModal,
                                               std::function<void(int)> ended)>;
    static void setAssistantRunner(AssistantRunner runner);
    // After a loan's refusal: "Edit Loan" runs the loan's setup in a child of the editing context.
    void showLoanOffer(const orv::Error& error, QWidget* window);

    // What each row in view shows, one line a row (the review dump and tests); before the table is
    // shown, the first rows.
    QStringList rowTexts();
    static constexpr quint64 rowTextsWithoutView = 24;

    // ---- Layout ----
    void loadPrimitivesIfNeeded() override;
    void unloadPrimitivesIfNeeded() override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant valueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTransactionTemplateTablePrimitive>& ownerBindings();

    // ---- The inner table's questions ----
    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive* table) override;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive* table, qint64 section) override;
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path) override;
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive* table, quint64 section) override;
    QVariant tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive* table, quint64 section) override;
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path, double) override;
    std::optional<QList<ORVCLayoutRowIndexPath>> tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive* table) override;
    ORVCLayoutPrimitivePtr tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive* table,
                                                                    const ORVCLayoutRowIndexPath& path) override;
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive* table, ORVCLayoutPrimitive* primitive,
                                                           const ORVCLayoutRowIndexPath& path) override;
    std::optional<ORVCLayoutIndexSet> tablePrimitiveSelectionRowIndexesForProposedSelection(ORVCLayoutTablePrimitive* table,
                                                                                            const ORVCLayoutIndexSet& proposal) override;
    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive* table) override;

    // The target of an action: the data source's choice, the data source, this table.
    ORVMResponder* targetForAction(const QString& action);

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVTransactionTemplateTablePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> makeSectionContainer() const override;
    // The pictures default is read again.
    void userDefaultsChanged() override;

private:
    void registerActions();
    Handler routedAction(const QString& action, std::function<void()> own);
    void showTransactionImageImmediate(bool show);
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> selfPointer();
    void announceSortKeys();
    // The open edit is asked to commit first (the question); `proceed` hears whether it is gone.
    void endOpenEditThen(std::function<void(bool proceed)> proceed);
    bool insertNewTransactionTemplateNow(const std::optional<QString>& title, qint64 baseType);
    bool openSelectedRow();
    void makeTransactionTemplateEditorPrimitiveIfNeeded();
    void registerEditWithViewController();
    void updateRootLayoutNow();
    QWidget* rootWindow() const;
    QWidget* rootView() const;
    void addScheduleToTemplate(const QString& templateID, const orv::Date& effectiveDate, QWidget* window);
    // Commits the edit when its fields validate; the reason otherwise.
    bool commitEditingNow(QString* reason);
    // Cuts the editor row loose from this table (it may outlive it in its host).
    void releaseEditor();

    std::weak_ptr<ORVTransactionTemplateTablePrimitiveDataSource> m_dataSource;
    std::weak_ptr<ORVMLayoutTablePrimitive> m_tablePrimitive;
    qint64 m_tableContentType = ORVTransactionTemplateTableContentPayees;
    std::optional<QString> m_emptySectionDescription;
    ORVCLayoutPrimitivePtr m_emptyTransactionTemplatePrimitive;
    ORVCLayoutPrimitivePtr m_expandedTransactionTemplatePrimitive;
    // One entry a section: its sorted list, none while not loaded.
    std::optional<QList<std::optional<ORVTransactionTemplateList>>> m_sections;
    std::optional<ORVTransactionTemplateList> m_selectedTransactionTemplates;
    QSet<orv::ManagedObjectID> m_expanded;
    QList<orv::SortDescriptor> m_sortDescriptors;
    bool m_sortsByWithdrawal = false;
    bool m_supportsTransactionImages = true;

    // The inline edit: the edited template's unique ID (empty: no edit), whether it is new, its
    // child context, the view controller told that editing began, and the editor row.
    QString m_editingLineItemID;
    bool m_editingInsertedLineItem = false;
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    std::shared_ptr<ORVCAccountingTransactionTemplateEditor> m_templateEditor;
    QPointer<QObject> m_editorOwner;
    std::shared_ptr<ORVTransactionTemplateEditorPrimitive> m_editorPrimitive;
    bool m_endingEdit = false;
    // A saved template to select once the data source lists it.
    QString m_selectsAfterReloadID;
    QPointer<ORVImportSourceTemplateEditorViewController> m_rulesEditor;
    QPointer<QObject> m_rulesPopover;
};
