/*
 * Drives the sidebar tree: it keeps the selected and the expanded items as values, not as rows,
 * and applies them to the outline again whenever a new tree arrives. A click or key runs through
 * the selection model's rules, is stored and is then told to the delegate; a selection set in code
 * is stored first and then turned into rows by updateViewToMatchExpansionAndSelection. Opening or
 * closing a row reports back through the outline's signals, which keep the expanded list current
 * even while code does the opening. Trees and selections may arrive before the view is loaded;
 * viewDidLoad then applies them. The settings pane below the outline and the editor popover are
 * run from here too.
 */
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Views/ORVDocumentSourceListCellDelegate.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"
#include "SourceList/Views/ORVDocumentSourceListView.h"

#include "Shell/Public/ORVDocument.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGridLayout>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

ORVDocumentSourceListViewControllerDelegate::~ORVDocumentSourceListViewControllerDelegate() = default;

// The view's selection model: every selection the view proposes (clicks, keys) passes through
// the sidebar's rules first; selections made in code pass unchanged.
class ORVDocumentSourceListSelectionModel : public QItemSelectionModel {
public:
    ORVDocumentSourceListSelectionModel(ORVDocumentSourceListViewController* controller, QAbstractItemModel* model)
        : QItemSelectionModel(model, controller), m_controller(controller)
    {
    }

    // Set around selections made by the controller. While it is true, select applies no rules and
    // reports nothing, so code may also clear the selection, which a proposal cannot do.
    bool inCode = false;

    using QItemSelectionModel::select;
    // Lets the base class apply the command first and then judges the resulting selection, so
    // toggling, ranges and plain clicks need no separate handling.
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        // Applying or correcting a proposal emits change signals; a select call made in answer to
        // them passes straight through instead of starting a second proposal inside the first.
        if (inCode || m_inProposal) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        m_inProposal = true;
        // Taken before the command is applied, as it is what a refused proposal goes back to.
        const QItemSelection before = this->selection();
        const QModelIndexList beforeRows = sortedRows(before.indexes());
        QItemSelectionModel::select(selection, command);
        // Section rows are never taken; a proposal without another row is refused.
        QModelIndexList accepted;
        for (const QModelIndex& index : sortedRows(selectedIndexes()))
            if (!index.data(ORVDocumentSourceListRowRoles::IsSection).toBool())
                accepted << index;
        // Clicking a section row while row A is selected leaves only the section selected, so
        // nothing is accepted and A is put back. A click that would clear everything ends the same
        // way.
        if (accepted.isEmpty())
            QItemSelectionModel::select(before, QItemSelectionModel::ClearAndSelect);
        else if (accepted.size() != selectedIndexes().size()) {
            // The sizes differ only when section rows were caught. A range of three rows with one
            // section in it has two accepted rows, and the selection is rebuilt from those two.
            QItemSelection kept;
            for (const QModelIndex& index : accepted)
                kept.select(index, index);
            QItemSelectionModel::select(kept, QItemSelectionModel::ClearAndSelect);
        }
        // Reset before the controller is told, so that a selection proposed during that report
        // meets the rules again.
        m_inProposal = false;
        // Compares the end result with the start, both in row order, so choosing the row that is
        // already selected reports nothing.
        const QModelIndexList after = sortedRows(selectedIndexes());
        if (!accepted.isEmpty() && after != beforeRows)
            m_controller->userChangedSelection(after);
    }

    // In the order the rows show: depth first.
    static QModelIndexList sortedRows(QModelIndexList rows)
    {
        // The row numbers from the root down to the index. Lists compare element by element and a
        // shorter prefix comes first, so a parent {1} sorts before its child {1,0}, and that
        // before the next root row {2}.
        const auto path = [](QModelIndex index) {
            QList<int> rowsFromRoot;
            for (; index.isValid(); index = index.parent())
                rowsFromRoot.prepend(index.row());
            return rowsFromRoot;
        };
        std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) { return path(a) < path(b); });
        return rows;
    }

private:
    ORVDocumentSourceListViewController* m_controller;
    bool m_inProposal = false;
};

// The model, selection model and delegate are made here and not in loadView, so trees and
// selections can be taken before there is a view. The selection model needs the tree model to
// exist already.
ORVDocumentSourceListViewController::ORVDocumentSourceListViewController(const ORVApplicationEnvironment& environment, QObject* parent)
    : ORVViewController(parent), m_environment(environment)
{
    setObjectName(QStringLiteral("source-list"));
    m_model = new ORVDocumentSourceListTreeModel(this);
    m_model->setDropHandler(this);
    m_selectionModel = new ORVDocumentSourceListSelectionModel(this, m_model);
    m_cellDelegate = new ORVDocumentSourceListCellDelegate(this);
    connect(m_cellDelegate, &ORVDocumentSourceListCellDelegate::badgeClicked, this,
            [this](const QModelIndex& index) { badgeClicked(index); });

    // The first selection is the overview summary; the four fixed sections start expanded.
    const ORVDisplayableItem summary(QStringLiteral("com.orvworks.tallora.displayable.overview.summary"),
                                     QStringLiteral("ORVOverviewSummarySingtonIdentifier"), std::nullopt);
    // Stored without looking for a row, as the tree is still empty; the row is selected once a
    // tree holds the item.
    m_selectedItems = {summary};
    for (const QString& section :
         {QStringLiteral("Overview"), QStringLiteral("com.orvworks.accounting.group.accounts"),
          QStringLiteral("com.orvworks.accounting.group.budgets"), QStringLiteral("com.orvworks.accounting.group.reports")})
        m_expandedItems << ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(section);

    // A negative stored number counts as 0. Without the qMax, -1 would turn into 4294967295 in the
    // cast to unsigned.
    m_sourceListStyle = unsigned(qMax<qint64>(0, m_environment.userDefaults().integerForKey(ORVDocumentSourceListStyleDefaultKey)));
    m_cellDelegate->setRowStyle(m_sourceListStyle);
    m_environment.notificationCenter().addObserver(
        orv::UserDefaults::DidChangeNotification, nullptr,
        [guard = QPointer<ORVDocumentSourceListViewController>(this)](const orv::Notification&) {
            // Defaults may change on any thread; the style is the main thread's.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard] {
                    // The controller may be destroyed between the notification and this queued
                    // call, so the guard is tested here, on the main thread, and not when the call
                    // is posted.
                    if (guard)
                        guard->userDefaultsDidChange();
                },
                Qt::QueuedConnection);
        },
        m_defaultsObserver);

    addAction(ORVSourceListActions::toggleSettingsView, [this](QObject*) { toggleSettingsView(); });
    addContextMenuActions();
    const std::pair<QString, QString> settings[] = {
        {ORVSourceListActions::showPrimaryAccountSettings, ORVSourceListActions::showPrimaryAccountSettingsDisplayableItem},
        {ORVSourceListActions::showCategorySettings, ORVSourceListActions::showCategorySettingsDisplayableItem},
        {ORVSourceListActions::showCurrencySettings, ORVSourceListActions::showCurrencySettingsDisplayableItem},
        {ORVSourceListActions::showSecuritySettings, ORVSourceListActions::showSecuritySettingsDisplayableItem},
        {ORVSourceListActions::showTagSettings, ORVSourceListActions::showTagSettingsDisplayableItem},
        {ORVSourceListActions::showTransactionTemplateSettings, ORVSourceListActions::showTransactionTemplateSettingsDisplayableItem},
    };
    // The handlers outlive this constructor and its local array, so they capture the window's
    // action by copy.
    for (const auto& [action, windowAction] : settings)
        addAction(
            action, [this, windowAction](QObject*) { sendSettingsAction(windowAction); },
            [this, windowAction](const ORVMValidationItem&) {
                // Only when someone above answers the window's command.
                return isViewLoaded() && ORVMActionRouter::validateAction(windowAction, nullptr, nullptr, view());
            });
}

ORVDocumentSourceListViewController::~ORVDocumentSourceListViewController()
{
    // Takes out the handler registered in the constructor. A call that is already queued still
    // runs, but finds its guard null.
    m_environment.notificationCenter().removeObserversOwnedBy(m_defaultsObserver);
    if (m_sourceListOperation)
        m_sourceListOperation->cancel();
}

void ORVDocumentSourceListViewController::registerDefaults(orv::UserDefaults& defaults)
{
    defaults.registerDefaults({{ORVDocumentSourceListStyleDefaultKey, 0}});
}

// ---- View ----

QTreeView* ORVDocumentSourceListViewController::outlineView()
{
    // m_outline is null until loadView has run, so the view is asked for first.
    view();
    return m_outline;
}

// Builds the widgets around the models made in the constructor. The outline has stretch 1 and the
// pane 0, so the outline takes up whatever height the pane gives or needs.
QWidget* ORVDocumentSourceListViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("source-list"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* outline = new ORVDocumentSourceListView(root);
    outline->setObjectName(QStringLiteral("source-list-outline"));
    outline->setModel(m_model);
    // Has to follow setModel, which installs a fresh selection model of its own and would replace
    // this one, and with it the section rules.
    outline->setSelectionModel(m_selectionModel);
    outline->setItemDelegate(m_cellDelegate);
    connect(outline, &ORVDocumentSourceListView::rowChosenByClick, this, [outline] {
        if (!outline->hasFocus())
            outline->setFocus(Qt::MouseFocusReason);
    });
    // These signals also come when code calls expand or collapse, so m_expandedItems and the
    // nodes' own flags follow both the user and updateViewToMatchExpansionAndSelection.
    connect(outline, &QTreeView::expanded, this, [this](const QModelIndex& index) { itemDidExpand(index); });
    connect(outline, &QTreeView::collapsed, this, [this](const QModelIndex& index) { itemDidCollapse(index); });
    connect(outline, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { showEditorForDisplayableItem(m_model->displayableItemForIndex(index)); });
    connect(outline, &QWidget::customContextMenuRequested, this, [this, outline](const QPoint& point) {
        if (QMenu* menu = makeContextMenuForRowAt(point)) {
            // popup returns at once while the menu is still open, so the menu has to delete itself
            // when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(outline->viewport()->mapToGlobal(point));
        }
    });
    m_outline = outline;
    layout->addWidget(outline, 1);

    // The settings pane: its toggle on a 30-point bar, the six buttons below it.
    auto* pane = new QWidget(root);
    pane->setObjectName(QStringLiteral("source-list-settings"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(6, 3, 6, 6);
    paneLayout->setSpacing(4);
    auto* toggle = new QToolButton(pane);
    toggle->setObjectName(QStringLiteral("source-list-settings-toggle"));
    toggle->setText(tr("Settings"));
    toggle->setToolTip(tr("Show or hide the settings"));
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_settingsToggle = toggle;
    toggle->setAutoRaise(true);
    // Leaves the 3 points of the top margin and as much below: a closed pane of 30 points holds a
    // toggle of 24.
    toggle->setFixedHeight(settingsPaneClosedHeight - 6);
    connect(toggle, &QToolButton::clicked, this, [this] { ORVMActionRouter::sendAction(ORVSourceListActions::toggleSettingsView, this); });
    paneLayout->addWidget(toggle, 0, Qt::AlignLeft);
    auto* panel = new QWidget(pane);
    panel->setObjectName(QStringLiteral("source-list-settings-buttons"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const std::pair<QString, QString> buttons[] = {
        {ORVSourceListActions::showPrimaryAccountSettings, tr("Accounts")},
        {ORVSourceListActions::showCategorySettings, tr("Categories")},
        {ORVSourceListActions::showCurrencySettings, tr("Currencies")},
        {ORVSourceListActions::showSecuritySettings, tr("Securities")},
        {ORVSourceListActions::showTagSettings, tr("Tags")},
        {ORVSourceListActions::showTransactionTemplateSettings, tr("Scheduled")},
    };
    int position = 0;
    for (const auto& [action, title] : buttons) {
        auto* button = new QPushButton(title, panel);
        button->setObjectName(action);
        // Sends the sidebar's own action; the handler added for it in the constructor passes on
        // the matching window action through sendSettingsAction.
        connect(button, &QPushButton::clicked, this, [this, action] { ORVMActionRouter::sendAction(action, this); });
        // Two columns filled row by row: position 3, the fourth button, lands in row 1, column 1.
        grid->addWidget(button, position / 2, position % 2);
        m_settingsButtons.insert(action, button);
        ++position;
    }
    // Hidden while the pane is closed, so that Tab never lands on a button nobody sees.
    panel->hide();
    m_settingsButtonsPanel = panel;
    paneLayout->addWidget(panel);
    paneLayout->addStretch(1);
    pane->setFixedHeight(settingsPaneClosedHeight);
    m_settingsView = pane;
    layout->addWidget(pane, 0);
    // The property is looked up by this name at run time, so renaming it means changing the string
    // too. Each animation step sets the pane's fixed height, and the layout resizes the outline
    // with it.
    m_settingsAnimation = new QPropertyAnimation(this, "settingsPaneHeight", this);
    m_settingsAnimation->setEasingCurve(QEasingCurve::OutCubic);
    m_settingsAnimation->setDuration(200);
    // Also emitted at the end of an opening run, hence the test of the height. A run stopped
    // halfway does not emit it, so turning a closing pane around leaves the buttons visible.
    connect(m_settingsAnimation, &QPropertyAnimation::finished, this, [this] {
        if (m_settingsButtonsPanel && settingsPaneHeight() == settingsPaneClosedHeight)
            m_settingsButtonsPanel->hide();
    });
    return root;
}

void ORVDocumentSourceListViewController::viewDidLoad()
{
    ORVViewController::viewDidLoad();
    validateSettingsButtons();
    // A tree that came before the view was only put in the model, as
    // updateViewToMatchExpansionAndSelection returns early without a view. Its expansion and
    // selection are applied now.
    if (m_model->rowCount() > 0)
        updateViewToMatchExpansionAndSelection();
}

// ---- Selection ----

QList<ORVDisplayableItem> ORVDocumentSourceListViewController::selectedDisplayableItems() const
{
    // The lock covers just the copying. Callers work on their own list, and the lock is not held
    // while the view is updated or the delegate is called.
    std::lock_guard lock(m_selectionMutex);
    return m_selectedItems;
}

void ORVDocumentSourceListViewController::setSelectedDisplayableItemsWithoutUpdatingSelection(const QList<ORVDisplayableItem>& items)
{
    std::lock_guard lock(m_selectionMutex);
    m_selectedItems = items;
}

// Stores the items before touching the view, because the update reads them back from the store. An
// item without a row stays stored and is selected when a later tree holds it. Order counts in the
// comparison: {A, B} and {B, A} are different selections.
void ORVDocumentSourceListViewController::setSelectedDisplayableItems(const QList<ORVDisplayableItem>& items)
{
    if (items == selectedDisplayableItems())
        return;
    setSelectedDisplayableItemsWithoutUpdatingSelection(items);
    updateViewToMatchExpansionAndSelection();
}

// Called by the selection model with the accepted rows in display order. The outline already shows
// them, so only the store and the delegate are brought up to date, the store first so that a
// delegate reading it back gets the new items.
void ORVDocumentSourceListViewController::userChangedSelection(const QModelIndexList& rows)
{
    QList<ORVDisplayableItem> items;
    for (const QModelIndex& row : rows)
        items << m_model->displayableItemForIndex(row);
    setSelectedDisplayableItemsWithoutUpdatingSelection(items);
    if (m_delegate)
        m_delegate->sourceListViewControllerDidSelectItems(this, items);
    m_userInitiatedSelection = false;
}

void ORVDocumentSourceListViewController::selectRowsInCode(const QModelIndexList& rows)
{
    const QModelIndexList before = ORVDocumentSourceListSelectionModel::sortedRows(m_selectionModel->selectedIndexes());
    QItemSelection selection;
    for (const QModelIndex& row : rows)
        selection.select(row, row);
    // Without the flag an empty selection would be refused, and a partial one would come back
    // through userChangedSelection and overwrite stored items that have no row yet.
    m_selectionModel->inCode = true;
    m_selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    // Moves the keyboard's current row along, so that arrow keys go on from the new selection;
    // NoUpdate keeps this from changing what is selected.
    if (!rows.isEmpty())
        m_selectionModel->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
    m_selectionModel->inCode = false;
    const QModelIndexList after = ORVDocumentSourceListSelectionModel::sortedRows(m_selectionModel->selectedIndexes());
    // A command acting for the user marked the change beforehand.
    if (m_userInitiatedSelection && after != before) {
        if (m_delegate)
            m_delegate->sourceListViewControllerDidSelectItems(this, selectedDisplayableItems());
        // Cleared only once the change is reported. If the item has no row yet, the mark stays and
        // the pass over a later tree that holds it makes the report.
        m_userInitiatedSelection = false;
    }
}

// Adds to the waiting items without duplicates. One that has no row yet stays waiting and is tried
// again with each update of the view.
void ORVDocumentSourceListViewController::revealDisplayableItems(const QList<ORVDisplayableItem>& items)
{
    for (const ORVDisplayableItem& item : items)
        if (!m_itemsToReveal.contains(item))
            m_itemsToReveal << item;
    updateViewToMatchExpansionAndSelection();
}

void ORVDocumentSourceListViewController::expandItem(const ORVDisplayableItem& item)
{
    // An item without a row is left alone. For the others the outline's expanded signal leads to
    // itemDidExpand, which remembers the item.
    const QModelIndex index = m_model->indexForDisplayableItem(item);
    if (index.isValid() && outlineView())
        m_outline->expand(index);
}

std::optional<bool> ORVDocumentSourceListViewController::expandDisplayableItem(const ORVDisplayableItem& item)
{
    expandItem(item);
    return true;
}

// ---- Trees ----

void ORVDocumentSourceListViewController::updateSourceListItems(const ORVDocumentSourceListNodes& nodes)
{
    // Read before the model reset, which sends the outline back to the top.
    const int scroll = m_outline ? m_outline->verticalScrollBar()->value() : 0;
    m_model->setRootNodes(nodes);
    updateViewToMatchExpansionAndSelection();
    if (m_outline) {
        // Lays the rows out now instead of later: the scroll bar's range comes from the layout,
        // and setValue would otherwise be cut to a range that does not fit the new rows.
        m_outline->doItemsLayout();
        m_outline->verticalScrollBar()->setValue(scroll);
    }
    if (!m_pendingEditorItem.isNull() && m_model->indexForDisplayableItem(m_pendingEditorItem).isValid()) {
        // Once the rows are laid out and whoever handed them over is done.
        QPointer<ORVDocumentSourceListViewController> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, item = m_pendingEditorItem, showButtons = m_pendingEditorShowsButtons] {
                // The waiting item may have been shown or replaced since the call was posted. If
                // two trees arrive quickly and queue two calls, the first clears the waiting item
                // and the second does nothing.
                if (self && self->m_pendingEditorItem == item)
                    self->showEditorWhenShown(item, showButtons);
            },
            Qt::QueuedConnection);
    }
}

void ORVDocumentSourceListViewController::updateViewToMatchExpansionAndSelection()
{
    if (!isViewLoaded() || !m_outline)
        return;
    const QList<ORVDisplayableItem> selection = selectedDisplayableItems();
    // Works on copies, because each expand or collapse below writes to m_expandedItems and
    // m_itemsToReveal through the outline's signals. The selected items count as items to reveal,
    // so their ancestors open too.
    QSet<ORVDisplayableItem> expanded(m_expandedItems.begin(), m_expandedItems.end());
    QList<ORVDisplayableItem> reveal = m_itemsToReveal;
    for (const ORVDisplayableItem& item : selection)
        if (!reveal.contains(item))
            reveal << item;

    // Every ancestor of an item to reveal opens; the item is revealed then.
    for (const ORVDisplayableItem& item : QList<ORVDisplayableItem>(reveal)) {
        const QModelIndex index = m_model->indexForDisplayableItem(item);
        // An item without a row keeps waiting; a root row has no ancestor to open.
        if (!index.isValid() || !index.parent().isValid())
            continue;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            const ORVDisplayableItem parentItem = m_model->displayableItemForIndex(parent);
            if (!parentItem.isNull())
                expanded.insert(parentItem);
            reveal.removeAll(item);
            if (!parent.parent().isValid())
                break;
        }
    }

    // The rows in the order they show, opening and closing them on the way.
    QModelIndexList selectedRows;
    // Goes down only into open rows. For a selected account inside a group inside a section, the
    // loop above has marked both ancestors as open, so the walk opens the section, then the group,
    // and reaches the account.
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            const ORVDisplayableItem item = m_model->displayableItemForIndex(index);
            const bool open = expanded.contains(item);
            if (open)
                m_outline->expand(index);
            else
                m_outline->collapse(index);
            if (selection.contains(item))
                selectedRows << index;
            if (open)
                visit(index);
        }
    };
    visit(QModelIndex());
    selectRowsInCode(selectedRows);
    // Written back from the copy at the end: a row closed during the walk empties m_itemsToReveal
    // in itemDidCollapse, and items still waiting for a row would be lost.
    m_itemsToReveal = reveal;
}

void ORVDocumentSourceListViewController::itemDidExpand(const QModelIndex& index)
{
    const auto node = m_model->nodeForIndex(index);
    if (!node)
        return;
    const ORVDisplayableItem item = node->displayableItem();
    if (!m_expandedItems.contains(item))
        m_expandedItems << item;
    // A selection hidden inside the collapsed row shows again.
    const QList<ORVDisplayableItem> selection = selectedDisplayableItems();
    // The stored selection does not change here, it only becomes visible, so the rules and the
    // delegate are left out. Select adds each child to the rows already selected; deeper rows get
    // their turn when their own parent opens.
    m_selectionModel->inCode = true;
    for (int row = 0; row < m_model->rowCount(index); ++row) {
        const QModelIndex child = m_model->index(row, 0, index);
        if (selection.contains(m_model->displayableItemForIndex(child)))
            m_selectionModel->select(child, QItemSelectionModel::Select);
    }
    m_selectionModel->inCode = false;
    node->setExpanded(true);
}

void ORVDocumentSourceListViewController::itemDidCollapse(const QModelIndex& index)
{
    const auto node = m_model->nodeForIndex(index);
    if (!node)
        return;
    m_expandedItems.removeAll(node->displayableItem());
    // An item still waiting could otherwise open this row again with the next tree.
    m_itemsToReveal.clear();
    node->setExpanded(false);
}

// ---- Style ----

void ORVDocumentSourceListViewController::setSourceListStyle(unsigned style)
{
    // The defaults notification leads here whichever setting changed, so an equal style must not
    // cause a refresh.
    if (style == m_sourceListStyle)
        return;
    m_sourceListStyle = style;
    m_cellDelegate->setRowStyle(style);
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVDocumentSourceListViewController::userDefaultsDidChange()
{
    setSourceListStyle(unsigned(qMax<qint64>(0, m_environment.userDefaults().integerForKey(ORVDocumentSourceListStyleDefaultKey))));
}

// ---- Badges and menus ----

void ORVDocumentSourceListViewController::badgeClicked(const QModelIndex& index)
{
    const auto node = m_model->nodeForIndex(index);
    if (!node || !m_outline)
        return;
    // The requests travel along the responders starting at the outline. An account is passed by
    // its identifier, a group as the whole item, and badges on other rows do nothing.
    const QList<ORVMResponder*> chain = ORVMActionRouter::responderChain(m_outline);
    switch (node->type()) {
    case ORVDocumentSourceListNodeType::Account:
        ORVSourceListStatusRequests::resolveAccountStatusForPrimaryAccountID(chain, node->displayableItem().identifier());
        break;
    case ORVDocumentSourceListNodeType::Group:
        ORVSourceListStatusRequests::expandDisplayableItem(chain, node->displayableItem());
        break;
    default:
        break;
    }
}

// ---- Editor popover ----

bool ORVDocumentSourceListViewController::showEditorForDisplayableItem(const ORVDisplayableItem& item, bool showButtons)
{
    const QModelIndex index = m_model->indexForDisplayableItem(item);
    if (!index.isValid() || !outlineView())
        return false;
    // One popover at a time: while one is open the call answers true and opens no other, even for
    // a different item.
    if (m_editorPopoverVisible)
        return true;
    auto& factory = ORVDisplayableItemPresenterFactory::sharedFactory();
    if (!factory.isDisplayableItemEditable(item))
        return false;
    ORVCalculationEnvironment* environment = calculationEnvironment();
    const auto context = environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    ORVViewController* editor = factory.makeEditorViewControllerForDisplayableItem(item, context);
    if (!editor)
        return false;
    // Has to come before the popover is placed, as a row inside a closed parent has an empty
    // visualRect and would give it nothing to point at.
    revealDisplayableItems({item});
    auto* popover = new ORVMPopoverViewController(editor, this);
    popover->setDelegate(this);
    popover->setShowButtons(showButtons);
    m_editorPopover = popover;
    // Looked up again after the reveal, since a plain model index is only good until the model
    // changes.
    const QModelIndex shown = m_model->indexForDisplayableItem(item);
    ORVMPopover* shownPopover = popover->presentRelativeToRect(m_outline->visualRect(shown), m_outline->viewport(), Qt::RightEdge);
    if (shownPopover)
        shownPopover->setBehavior(ORVMPopover::Behavior::SemiTransient);
    return true;
}

// Opens the editor at once if the item has a row. If not, the item waits, and
// updateSourceListItems calls back here when a tree contains it. There is one waiting place, so a
// newer request replaces an older one.
void ORVDocumentSourceListViewController::showEditorWhenShown(const ORVDisplayableItem& item, bool showButtons)
{
    m_pendingEditorItem = ORVDisplayableItem();
    if (m_model->indexForDisplayableItem(item).isValid()) {
        (void)showEditorForDisplayableItem(item, showButtons);
        return;
    }
    m_pendingEditorItem = item;
    m_pendingEditorShowsButtons = showButtons;
}

void ORVDocumentSourceListViewController::popoverWillShow(ORVMPopover*)
{
    m_editorPopoverVisible = true;
}

void ORVDocumentSourceListViewController::popoverDidClose(ORVMPopover*)
{
    m_editorPopoverVisible = false;
    // The popover is still in the middle of its own closing when it calls this, so it is deleted
    // later, from the event loop.
    if (m_editorPopover)
        m_editorPopover->deleteLater();
}

// ---- Settings pane ----

int ORVDocumentSourceListViewController::settingsPaneHeight() const
{
    return m_settingsView ? m_settingsView->height() : settingsPaneClosedHeight;
}

void ORVDocumentSourceListViewController::setSettingsPaneHeight(int height)
{
    if (m_settingsView)
        m_settingsView->setFixedHeight(height);
}

void ORVDocumentSourceListViewController::toggleSettingsView()
{
    view();
    if (!m_settingsAnimation)
        return;
    // During a run the height is somewhere in between, so the direction is taken from where the
    // run was heading: a second click while the pane opens finds the open height as its end and
    // closes it. This must be read before stop, after which the state is no longer Running.
    const int current =
        m_settingsAnimation->state() == QAbstractAnimation::Running ? m_settingsAnimation->endValue().toInt() : settingsPaneHeight();
    m_settingsAnimation->stop();
    const int target = current == settingsPaneClosedHeight ? settingsPaneOpenHeight : settingsPaneClosedHeight;
    if (m_settingsToggle)
        m_settingsToggle->setArrowType(target == settingsPaneOpenHeight ? Qt::DownArrow : Qt::RightArrow);
    // The buttons have to be visible before the pane grows; on closing they stay until the
    // animation has finished.
    if (target == settingsPaneOpenHeight) {
        validateSettingsButtons();
        if (m_settingsButtonsPanel)
            m_settingsButtonsPanel->show();
    }
    // Starts from the height reached so far, so a pane turned around halfway does not jump.
    m_settingsAnimation->setStartValue(settingsPaneHeight());
    m_settingsAnimation->setEndValue(target);
    m_settingsAnimation->start();
}

QPushButton* ORVDocumentSourceListViewController::settingsButton(const QString& action) const
{
    return m_settingsButtons.value(action);
}

void ORVDocumentSourceListViewController::validateSettingsButtons()
{
    for (auto it = m_settingsButtons.cbegin(); it != m_settingsButtons.cend(); ++it)
        it.value()->setEnabled(ORVMActionRouter::validateAction(it.key(), nullptr, this));
}

void ORVDocumentSourceListViewController::sendSettingsAction(const QString& windowAction)
{
    if (isViewLoaded())
        ORVMActionRouter::sendAction(windowAction, nullptr, {}, view());
    // A pressed settings button sits on an open pane, so this closes it once the command is sent.
    toggleSettingsView();
}

// ---- Window UI state ----

void ORVDocumentSourceListViewController::orvEncodeUIStateProperties(QVariantMap& properties) const
{
    ORVMUIStateParticipant::orvEncodeUIStateProperties(properties);
    QVariantList archives;
    for (const ORVDisplayableItem& item : m_expandedItems) {
        const QByteArray archive = item.archivedData();
        if (!archive.isEmpty())
            archives << archive;
    }
    properties.insert(ORVDocumentSourceListExpandedItemsKey, archives);
}

void ORVDocumentSourceListViewController::orvRestoreUIStateProperties(const QVariantMap& properties)
{
    const QVariant stored = properties.value(ORVDocumentSourceListExpandedItemsKey);
    ORVMUIStateParticipant::orvRestoreUIStateProperties(properties);
    // Without a stored list the current expansion stays, such as the sections opened by the
    // constructor. A stored but empty list does replace it. Archives that cannot be read are
    // skipped one by one.
    if (!stored.isValid())
        return;
    QList<ORVDisplayableItem> items;
    for (const QVariant& archive : stored.toList())
        if (const auto item = ORVDisplayableItem::fromArchivedData(archive.toByteArray()))
            items << *item;
    m_itemsToReveal.clear();
    m_expandedItems = items;
    // With no rows yet the lists simply wait, and updateSourceListItems applies them to the first
    // tree.
    if (m_model->rowCount() > 0)
        updateViewToMatchExpansionAndSelection();
}
