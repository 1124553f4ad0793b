#pragma once
// The document window's sidebar: the outline of the document's sections (Overview, Accounts,
// Budgets, Reports, Websites) with their rows, which owns the selection of displayable items the
// window shows. Each build of the tree (on the window's calculation queue, cancelling the one in
// flight) is taken whole into the item model; expansion and selection are then reapplied by item
// identity and the scroll position restored; the values follow one node at a time; the fixup
// files orphaned accounts, budgets and reports and asks for a rebuild when it moved any.
//
// Selections: section rows are never selected and an empty selection is refused; the delegate
// hears only of selections the user made (or a command acting for the user), never of those set
// in code. Expansion is recorded from the view's notices and kept in the window's UI state.
//
// Keyboard: the sidebar takes the focus from Tab, and from a click once the click chose a row (a
// click that chooses nothing leaves an editor's focus where it is); the arrow keys move the
// selection. The settings pane at its foot opens from 30 to 188 points.
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Presenters/ORVDocumentSourceListBuilds.h"
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Presenters/ORVSourceListContextMenu.h"
#include "SourceList/Public/ORVDisplayableItem.h"
#include "SourceList/Public/ORVSourceListStatusRequests.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QPropertyAnimation>

#include <atomic>
#include <memory>
#include <mutex>

class ORVDocumentSourceListCellDelegate;
class ORVDocumentSourceListSelectionModel;
class ORVDocumentSourceListTreeModel;
class ORVDocumentSourceListViewController;
class ORVCAccountingContext;
class QPushButton;
class QToolButton;
class QTreeView;
namespace orv {
class Operation;
}

inline const QString ORVDocumentSourceListStyleDefaultKey = QStringLiteral("ORVDocumentSourceListStyleDefault");
inline const QString ORVDocumentSourceListExpandedItemsKey = QStringLiteral("ORVDocumentSourceListViewControllerExpandedItemsKey");

class ORVDocumentSourceListViewControllerDelegate {
public:
    virtual ~ORVDocumentSourceListViewControllerDelegate();
    virtual void sourceListViewControllerDidSelectItems(ORVDocumentSourceListViewController* controller,
                                                        const QList<ORVDisplayableItem>& items) = 0;
};

class ORVDocumentSourceListViewController : public ORVViewController,
                                            public ORVMUIStateParticipant,
                                            public ORVMPopoverDelegate,
                                            public ORVSourceListStatusResponder,
                                            public ORVDocumentSourceListDropHandler {
    Q_OBJECT
    Q_PROPERTY(int settingsPaneHeight READ settingsPaneHeight WRITE setSettingsPaneHeight)
public:
    static constexpr int settingsPaneClosedHeight = 30;
    static constexpr int settingsPaneOpenHeight = 188;

    // The environment gives the user defaults (the row style) and the notification centre.
    explicit ORVDocumentSourceListViewController(const ORVApplicationEnvironment& environment, QObject* parent = nullptr);
    ~ORVDocumentSourceListViewController() override;

    // Registers the row style default (condensed, 0) with the defaults.
    static void registerDefaults(orv::UserDefaults& defaults);

    ORVDocumentSourceListViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVDocumentSourceListViewControllerDelegate* delegate) { m_delegate = delegate; }

    // ---- Selection and reveal ----
    QList<ORVDisplayableItem> selectedDisplayableItems() const;
    // A different selection is stored and shown; the delegate hears of it only when the selection
    // is marked as the user's (setUserInitiatedSelection) beforehand.
    void setSelectedDisplayableItems(const QList<ORVDisplayableItem>& items);
    void setSelectedDisplayableItemsWithoutUpdatingSelection(const QList<ORVDisplayableItem>& items);
    bool userInitiatedSelection() const { return m_userInitiatedSelection; }
    void setUserInitiatedSelection(bool user) { m_userInitiatedSelection = user; }
    // Expands the items' ancestors once their rows exist (now, or after a later build).
    void revealDisplayableItems(const QList<ORVDisplayableItem>& items);
    QList<ORVDisplayableItem> displayableItemsToReveal() const { return m_itemsToReveal; }
    QList<ORVDisplayableItem> expandedDisplayableItems() const { return m_expandedItems; }
    void setExpandedDisplayableItems(const QList<ORVDisplayableItem>& items) { m_expandedItems = items; }
    void expandItem(const ORVDisplayableItem& item);

    // ---- Tree ----
    ORVDocumentSourceListTreeModel* model() const { return m_model; }
    QTreeView* outlineView();
    ORVDocumentSourceListCellDelegate* cellDelegate() const { return m_cellDelegate; }
    // Takes a new tree: the model is reset, expansion and selection reapplied, the scroll kept.
    void updateSourceListItems(const ORVDocumentSourceListNodes& nodes);
    void updateViewToMatchExpansionAndSelection();
    // A new build of the tree, cancelling the one in flight.
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    // The build in flight, if any.
    std::shared_ptr<orv::Operation> sourceListOperation() const { return m_sourceListOperation; }
    // The operation that fills in the values of the nodes, one at a time (taking over what the build
    // that made them read, when given).
    std::shared_ptr<orv::Operation>
    makeNewValueUpdateOperationForItems(const ORVDocumentSourceListNodes& nodes,
                                        std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built = nullptr);

    // ---- Row style ----
    unsigned sourceListStyle() const { return m_sourceListStyle; }
    // A different style rebuilds the tree.
    void setSourceListStyle(unsigned style);

    // ---- Editor popover ----
    // False when the item has no row, is not editable or has no editor; true without more while
    // one is shown. The popover's buttons show at once when asked (a group just made, to be named).
    bool showEditorForDisplayableItem(const ORVDisplayableItem& item, bool showButtons = false);
    // Opens the editor as soon as the item has a row (now, or after a later build): with Save and
    // Cancel when asked (a group just made, to be named).
    void showEditorWhenShown(const ORVDisplayableItem& item, bool showButtons);
    bool isEditorPopoverVisible() const { return m_editorPopoverVisible; }
    ORVMPopoverViewController* editorPopoverController() const { return m_editorPopover; }

    // ---- Settings pane ----
    int settingsPaneHeight() const;
    void setSettingsPaneHeight(int height);
    // Animated from 30 to 188 points, and from any other height back to 30.
    void toggleSettingsView();
    QWidget* settingsView() const { return m_settingsView; }
    QPushButton* settingsButton(const QString& action) const;
    QPropertyAnimation* settingsAnimation() const { return m_settingsAnimation; }

    // ---- Context menu ----
    // The menu of the row at the point (in the outline's viewport); none off the rows. It acts on
    // every selected row when the row is one of them, else on the row alone; a section's is empty.
    QMenu* makeContextMenuForRowAt(const QPoint& point);
    // The rows the menu of the row acts on, with what the document says about each.
    std::vector<ORVSourceListContextMenuRow> contextMenuRowsForIndex(const QModelIndex& index);
    // Carries out one of the menu's commands.
    void performContextMenuEntry(const ORVSourceListContextMenuEntry& entry);
    // Shows the website's row when the Websites section has one for the address.
    bool selectWebsiteForURL(const QUrl& url);
    // Makes the row's budget the document's active one and commits.
    bool setActiveBudgetForNode(const ORVDocumentSourceListNodeRef& node);
    // Asks the document to download the transactions of the rows' accounts (rows without an account
    // are left out); false when none has one or the document cannot download now (no document,
    // read-only, locked). The menu's command is on exactly when the document's own download is.
    bool refreshAccountsForNodes(const ORVDocumentSourceListNodes& nodes);

    // ---- Drops and rearranging ----
    // The writable main-queue context of the document's engine (the menu's commands hand it to their
    // presenters; rearranging writes through the document's door); null outside a document's
    // window, without an engine or in a read-only document.
    std::shared_ptr<ORVCAccountingContext> mainQueueAccountingContext();
    // Whether the items may go under the target row (the position is not looked at).
    bool canDropDisplayableItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& target, int index) override;
    // Cancels the build in flight, keeps the items that stand for something (saving a dropped report
    // that was never saved), moves them and commits; false when nothing was left to move.
    bool acceptDropOfDisplayableItems(const QList<ORVDisplayableItem>& items, const ORVDocumentSourceListNodeRef& target,
                                      int index) override;

    // Wraps the rows (of one kind, under one parent) in a new group named "Untitled Group" at the
    // first row's place, commits, and then opens the group's editor with its buttons shown. False,
    // and nothing changed, when the rows' kind has no groups (real-estate and loan rows).
    bool makeNewEnclosingGroupForNodes(const ORVDocumentSourceListNodes& nodes);
    // Deletes through the document, which asks first: the accounts, then the budgets, then the
    // reports, each step only after the previous one succeeded; then the groups, whose members take
    // their places. The next selection (what stays selected, else a deleted group's first member,
    // else the overview summary) is then chosen for the user. Errors are shown; a declined
    // confirmation stops quietly.
    void deleteDisplayableItems(const QList<ORVDisplayableItem>& items);
    // The groups are deleted in one write through the document's door, kept only when every group
    // could go; a group that may not go leaves the main-queue context as it was and answers the
    // error.
    bool deleteDisplayableItemGroups(const QList<ORVDisplayableItem>& groups, orv::Error* error);
    // A copy of the row's saved report, its name made unique, right below it; selected for the user,
    // and its editor opened.
    bool duplicateReportForNode(const ORVDocumentSourceListNodeRef& node);
    // A failure shown to the user, as a sheet on the window.
    void presentError(const orv::Error& error);

    // ---- Status requests from row badges ----
    std::optional<bool> expandDisplayableItem(const ORVDisplayableItem& item) override;
    // The account's connection status assistant, run by the window as a sheet in a child of the
    // main-queue context, which is committed only when the assistant ran to its end. Passed up
    // while the window cannot start it (no window, no assistant).
    std::optional<bool> resolveAccountStatusForPrimaryAccountID(const QString& accountID) override;

    // ---- Window UI state ----
    void orvEncodeUIStateProperties(QVariantMap& properties) const override;
    void orvRestoreUIStateProperties(const QVariantMap& properties) override;

    // ---- Popover notices ----
    void popoverWillShow(ORVMPopover* popover) override;
    void popoverDidClose(ORVMPopover* popover) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    friend class ORVDocumentSourceListSelectionModel;
    void userChangedSelection(const QModelIndexList& rows);
    void itemDidExpand(const QModelIndex& index);
    void itemDidCollapse(const QModelIndex& index);
    void badgeClicked(const QModelIndex& index);
    // The context menu's commands on the action chain, with their validators.
    void addContextMenuActions();
    bool canRefreshAccounts();
    void userDefaultsDidChange();
    // Files what the tree found unfiled, then builds again when it filed something, else starts
    // the value update of the nodes.
    void startFixupThenValueUpdate(const ORVDocumentSourceListNodes& nodes,
                                   std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built = nullptr);
    void startValueUpdate(const ORVDocumentSourceListNodes& nodes,
                          const std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups>& built);
    // A fixup under way: the value update (or the build after it) is still to come.
    bool hasWorkInFlight() const override { return ORVViewController::hasWorkInFlight() || m_fixupInFlight; }
    void sendSettingsAction(const QString& windowAction);
    void validateSettingsButtons();
    void selectRowsInCode(const QModelIndexList& rows);

    ORVApplicationEnvironment m_environment;
    ORVDocumentSourceListViewControllerDelegate* m_delegate = nullptr;
    mutable std::mutex m_selectionMutex;
    QList<ORVDisplayableItem> m_selectedItems;
    QList<ORVDisplayableItem> m_expandedItems;
    QList<ORVDisplayableItem> m_itemsToReveal;
    bool m_userInitiatedSelection = false;
    bool m_editorPopoverVisible = false;
    unsigned m_sourceListStyle = 0;
    std::shared_ptr<orv::Operation> m_sourceListOperation;
    // Where the fixups run, behind the document's own writers; made on first use for the engine.
    ORVDocumentSourceListFixups m_fixups;
    std::atomic<bool> m_fixupInFlight = false;

    ORVDocumentSourceListTreeModel* m_model = nullptr;
    ORVDocumentSourceListSelectionModel* m_selectionModel = nullptr;
    ORVDocumentSourceListCellDelegate* m_cellDelegate = nullptr;
    QPointer<QTreeView> m_outline;
    QPointer<QWidget> m_settingsView;
    QPointer<QWidget> m_settingsButtonsPanel;
    QPointer<QToolButton> m_settingsToggle;
    QPointer<QPropertyAnimation> m_settingsAnimation;
    QHash<QString, QPushButton*> m_settingsButtons;
    QPointer<ORVMPopoverViewController> m_editorPopover;
    // A new item's editor (a group's, a duplicated report's) waits here until the item has a row: a
    // build started before the item was stored can replace the rows for a moment, and the editor
    // opens once a tree holding the item is shown.
    ORVDisplayableItem m_pendingEditorItem;
    bool m_pendingEditorShowsButtons = false;
    const void* m_defaultsObserver = this;
};
