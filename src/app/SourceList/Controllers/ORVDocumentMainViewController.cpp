/*
 * Joins the source list and the workspace in one splitter and carries the current item between
 * them. A selection in a list arrives in sourceListViewControllerDidSelectItems and goes through
 * showDisplayableItem into the workspace; the workspace's change signal then runs
 * workspaceSelectionDidChange, which selects the item in the list and sets the title. The splitter
 * exists once the view is loaded, so code that moves the sidebar loads the view first. Whether the
 * sidebar is collapsed is read from the splitter's sizes, while m_lastCollapsed holds the state
 * last acted on, so drags and calls in code both end in sidebarCollapsedDidChange.
 */
#include "SourceList/Controllers/ORVDocumentMainViewController.h"

#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVHairlineSplitter.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVDocumentWindowLayout.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The default screen width source. No window, or a window without a screen, gives nullopt rather
// than a width, which updateMaxSize turns into "no cap".
std::optional<double> ORVDocumentMainViewScreenWidth(QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().width();
}

// Room kept between a popover and the window's edge.
constexpr int ORVDocumentMainViewPopoverGap = 12;

bool ORVDocumentMainViewIsSelection(const ORVDisplayableItem& item)
{
    return item.conformsToType(ORVDisplayableItemMultipleSelectionType);
}

} // namespace

// Both child controllers are made here, but their views go into the splitter in viewDidLoad.
ORVDocumentMainViewController::ORVDocumentMainViewController(const ORVApplicationEnvironment& environment, QObject* parent)
    : ORVViewController(parent), m_environment(environment), m_screenWidthSource(ORVDocumentMainViewScreenWidth)
{
    setObjectName(QStringLiteral("main view controller"));
    m_sourceList = new ORVDocumentSourceListViewController(environment);
    addChildViewController(m_sourceList);
    m_workspace = new ORVDisplayableItemLayoutViewController;
    addChildViewController(m_workspace);
    addAction(
        ORVSourceListActions::toggleSidebar, [this](QObject*) { setSidebarCollapsed(!isSidebarCollapsed()); },
        [this](const ORVMValidationItem& item) {
            // Validation also renames the menu item, so the text follows the sidebar's state at
            // the moment the item is validated, even when the result disables it.
            if (item.item && m_sourceList)
                item.item->setText(isSidebarCollapsed() ? tr("Show Sidebar") : tr("Hide Sidebar"));
            return m_supportsSidebar;
        });
    addAction(
        ORVSourceListActions::showDisplayableItemEditor, [this](QObject*) { showDisplayableItemEditor(); },
        [this](const ORVMValidationItem&) {
            const ORVDisplayableItem shown = m_workspace ? m_workspace->selectedDisplayableItem() : ORVDisplayableItem();
            return !shown.isNull() && ORVDisplayableItemPresenterFactory::sharedFactory().isDisplayableItemEditable(shown);
        });
    // A sender that is not a widget casts to null, and the popover is then placed against the
    // whole view.
    addAction(ORVSourceListActions::showSourceListInPopover,
              [this](QObject* sender) { showSourceListInPopover(qobject_cast<QWidget*>(sender)); });
}

ORVDocumentMainViewController::~ORVDocumentMainViewController()
{
    // A popover still open would otherwise report its closing to a controller that is being
    // destroyed.
    if (m_popover)
        m_popover->setDelegate(nullptr);
}

void ORVDocumentMainViewController::setScreenWidthSource(ScreenWidthSource source)
{
    // Copied here before the argument is moved into the workspace; the other way round this
    // controller could be left with an empty function.
    m_screenWidthSource = source;
    if (m_workspace)
        m_workspace->setScreenWidthSource(std::move(source));
}

QWidget* ORVDocumentMainViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("main-view"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new ORVHairlineSplitter(Qt::Horizontal, view);
    m_splitter->setObjectName(QStringLiteral("main-split"));
    layout->addWidget(m_splitter);
    return view;
}

void ORVDocumentMainViewController::viewDidLoad()
{
    // The order of adding fixes the pane indexes used throughout: 0 is the sidebar, 1 the
    // workspace.
    m_splitter->addWidget(m_sourceList->view());
    m_splitter->addWidget(m_workspace->view());
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    // With these factors a widened window gives its extra width to the workspace, and the sidebar
    // keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // A narrower window takes width from both, the page down to the width at which every page
    // reads whole; the window's minimum leaves the sidebar its least width beside it. (The sidebar
    // keeps no minimum of its own: a collapsed pane with one is moved out of the window.)
    m_workspace->view()->setMinimumWidth(ORVDocumentWindowPageLeastWidth);
    // The numbers act as proportions too: QSplitter spreads a surplus or shortfall over the panes
    // by their relative sizes.
    m_splitter->setSizes({m_expandedSidebarWidth, 800});
    m_sourceList->setDelegate(this);
    m_workspace->setDelegate(this);
    // Taken before the splitter is connected, so the first drag is compared with the real starting
    // state.
    m_lastCollapsed = isSidebarCollapsed();
    // QSplitter emits this for moves of the handle, not for setSizes; setSidebarCollapsed
    // therefore calls sidebarCollapsedDidChange itself.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        sidebarCollapsedDidChange();
        invalidateRestorableState();
    });
    // Connected before the first item is shown below, so that item already sets the title and the
    // list's selection.
    connect(m_workspace, &ORVDisplayableItemLayoutViewController::selectedDisplayableItemChanged, this,
            [this] { workspaceSelectionDidChange(); });
    connect(m_workspace, &ORVDisplayableItemLayoutViewController::panesChanged, this, [this] { invalidateRestorableState(); });
    // The sidebar's expanded rows are part of the window's state too.
    if (QTreeView* outline = m_sourceList->outlineView()) {
        connect(outline, &QTreeView::expanded, this, [this] { invalidateRestorableState(); });
        connect(outline, &QTreeView::collapsed, this, [this] { invalidateRestorableState(); });
    }
    const QList<ORVDisplayableItem> selected = m_sourceList->selectedDisplayableItems();
    if (!selected.isEmpty())
        showDisplayableItem(selected.first(), true);
    // The list's first tree arrives later and selects its first row in code (the list tells no
    // one): while the workspace shows nothing, it shows what the list selected.
    if (QAbstractItemModel* rows = m_sourceList->model())
        connect(rows, &QAbstractItemModel::modelReset, this,
                [this] { QTimer::singleShot(0, this, [this] { showListSelectionInEmptyWorkspace(); }); });
}

// Runs one event loop turn after the model's reset, when the list has made its selection. By then
// a controller may be gone or the workspace may show something, which is left alone. Going through
// the delegate method turns several selected rows into one item, as for a click.
void ORVDocumentMainViewController::showListSelectionInEmptyWorkspace()
{
    if (!m_workspace || !m_sourceList || !m_workspace->selectedDisplayableItem().isNull())
        return;
    const QList<ORVDisplayableItem> selected = m_sourceList->selectedDisplayableItems();
    if (!selected.isEmpty())
        sourceListViewControllerDidSelectItems(m_sourceList, selected);
}

// Also called from eventFilter when the view is shown. The check of m_screenConnection keeps a
// second call from connecting twice, and installing the same event filter again does not double
// it.
void ORVDocumentMainViewController::viewDidAppear()
{
    updateMaxSize();
    QWidget* window = view()->window();
    if (window && window->windowHandle() && !m_screenConnection)
        m_screenConnection = connect(window->windowHandle(), &QWindow::screenChanged, this, [this] { updateMaxSize(); });
    view()->installEventFilter(this);
}

void ORVDocumentMainViewController::viewWillDisappear()
{
    // The emptied connection lets the next viewDidAppear connect again, possibly to another
    // window.
    if (m_screenConnection)
        disconnect(m_screenConnection);
    m_screenConnection = {};
}

bool ORVDocumentMainViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The window's native handle may come after the first showing.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Show && !m_screenConnection)
        viewDidAppear();
    return ORVViewController::eventFilter(watched, event);
}

std::optional<double> ORVDocumentMainViewController::screenWidth() const
{
    // The isViewLoaded check keeps a mere question about the width from loading the view; the
    // source is then asked with a null window.
    QWidget* window = isViewLoaded() ? const_cast<ORVDocumentMainViewController*>(this)->view()->window() : nullptr;
    return m_screenWidthSource ? m_screenWidthSource(window) : std::nullopt;
}

void ORVDocumentMainViewController::updateMaxSize()
{
    if (!isViewLoaded())
        return;
    const double width = screenWidth().value_or(0);
    // A window on no screen is not capped (a cap of 0 would hide the whole view).
    view()->setMaximumWidth(width > 0 ? int(width) : QWIDGETSIZE_MAX);
}

// ---- Showing and selecting ----

void ORVDocumentMainViewController::showDisplayableItem(const ORVDisplayableItem& item, bool expandSourceList)
{
    // A null item leaves the workspace on its page, so clearing the list's selection does not
    // empty the workspace.
    if (item.isNull())
        return;
    (void)view();
    (void)m_workspace->navigateForwardToDisplayableItem(item);
    if (expandSourceList)
        m_sourceList->revealDisplayableItems({item});
}

void ORVDocumentMainViewController::showDisplayableItem(const QVariant& item, bool expandSourceList)
{
    // A QVariant holding another type is ignored without notice.
    if (item.typeId() == qMetaTypeId<ORVDisplayableItem>())
        showDisplayableItem(item.value<ORVDisplayableItem>(), expandSourceList);
}

void ORVDocumentMainViewController::sourceListViewControllerDidSelectItems(ORVDocumentSourceListViewController*,
                                                                           const QList<ORVDisplayableItem>& items)
{
    ORVDisplayableItem shown;
    if (items.size() < 2) {
        // value(0) of an empty list is a null item, which showDisplayableItem passes over.
        shown = items.value(0);
    } else {
        // With [A, B] shown, [A, B] reported again returns here without navigating; [B, A] differs
        // in order and makes a new selection item.
        const ORVDisplayableItem current = m_workspace->selectedDisplayableItem();
        if (ORVDocumentMainViewIsSelection(current) && ORVDisplayableItemSelection::selectedItems(current) == items)
            return;
        shown = ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(items);
    }
    // No reveal is asked for, since the item comes from a list's own selection.
    showDisplayableItem(shown, false);
}

QList<ORVDisplayableItem> ORVDocumentMainViewController::itemsShownByWorkspace() const
{
    const ORVDisplayableItem shown = m_workspace ? m_workspace->selectedDisplayableItem() : ORVDisplayableItem();
    if (shown.isNull())
        return {};
    // The list has rows for the members, not for the combined item, so a multiple selection is
    // unpacked; one that yields no members counts as empty.
    if (ORVDocumentMainViewIsSelection(shown))
        return ORVDisplayableItemSelection::selectedItems(shown).value_or(QList<ORVDisplayableItem>());
    return {shown};
}

void ORVDocumentMainViewController::workspaceSelectionDidChange()
{
    const ORVDisplayableItem shown = m_workspace->selectedDisplayableItem();
    QString title;
    if (!shown.isNull()) {
        // The name is read through the document's door.
        title = ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItemInDocument(shown,
                                                                                                            ORVDocumentAccess(document()));
        setProperty("title", title);
    } else {
        setProperty("title", QVariant());
    }
    m_sourceList->setSelectedDisplayableItems(itemsShownByWorkspace());
    if (isViewLoaded())
        view()->setProperty(ORVWindowSnapshotLinesProperty,
                            QStringList{QStringLiteral("selected item: %1").arg(shown.isNull() ? QStringLiteral("(none)") : title)});
    emit titleChanged(title);
    invalidateRestorableState();
}

// ---- Sidebar ----

bool ORVDocumentMainViewController::isSidebarCollapsed() const
{
    // Before the view is loaded the sidebar counts as expanded.
    if (!m_splitter)
        return false;
    const QList<int> sizes = m_splitter->sizes();
    // Sizes {0, 1040} mean collapsed, {240, 800} expanded.
    return sizes.isEmpty() || sizes.first() == 0;
}

void ORVDocumentMainViewController::setSidebarCollapsed(bool collapsed)
{
    (void)view();
    // Besides saving work, this keeps a second collapse from replacing the remembered width with
    // one taken from a pane of width 0.
    if (collapsed == isSidebarCollapsed())
        return;
    const QList<int> sizes = m_splitter->sizes();
    const int total = std::max(1, sizes.value(0) + sizes.value(1));
    if (collapsed) {
        // The width is remembered before the pane is closed. With 300 of 1040 and a least width
        // below 300, collapsing gives {0, 1040} and expanding later {300, 740}.
        m_expandedSidebarWidth = std::max(sizes.value(0), sourceListMinimumWidth());
        m_splitter->setSizes({0, total});
    } else {
        const int sidebar = std::max(m_expandedSidebarWidth, sourceListMinimumWidth());
        // In a window narrower than the sidebar the difference would be negative; 0 is passed
        // instead.
        m_splitter->setSizes({sidebar, std::max(0, total - sidebar)});
    }
    sidebarCollapsedDidChange();
}

// Acts when the state flips, so a drag through many widths updates the workspace's bar item once,
// as the sidebar closes or opens.
void ORVDocumentMainViewController::sidebarCollapsedDidChange()
{
    const bool collapsed = isSidebarCollapsed();
    if (collapsed == m_lastCollapsed)
        return;
    m_lastCollapsed = collapsed;
    m_workspace->setSupportsSourceListBarItem(collapsed);
    invalidateRestorableState();
}

// Until the list's view is loaded the constant alone counts, so measuring does not load it.
// Afterwards the view's size hint can raise the result but not lower it.
int ORVDocumentMainViewController::sourceListMinimumWidth() const
{
    if (!m_sourceList || !m_sourceList->isViewLoaded())
        return ORVDocumentWindowSidebarLeastWidth;
    return std::max(ORVDocumentWindowSidebarLeastWidth, m_sourceList->view()->minimumSizeHint().width());
}

void ORVDocumentMainViewController::setSupportsSidebar(bool supports)
{
    if (supports == m_supportsSidebar)
        return;
    m_supportsSidebar = supports;
    // Turning support on also expands the sidebar, which matters for the order in
    // orvRestoreUIStateProperties.
    setSidebarCollapsed(!supports);
    // Set directly as well, because setSidebarCollapsed returns early when the sidebar already has
    // the wanted state, for example when support ends while it is collapsed.
    m_workspace->setSupportsSourceListBarItem(!supports || isSidebarCollapsed());
    invalidateRestorableState();
}

void ORVDocumentMainViewController::invalidateRestorableState()
{
    // The document is looked up once the view is loaded; earlier calls do nothing.
    if (ORVDocument* owner = isViewLoaded() ? document() : nullptr)
        owner->windowState().invalidateRestorableState();
}

// Requests made while the window is hidden are ignored. With a least sidebar width of 200, content
// of 900 needs 1100: on a screen 1000 wide the sidebar collapses, on one 1440 wide it stays.
void ORVDocumentMainViewController::displayableItemLayoutViewControllerWillRequireMinimumSize(const QSizeF& size)
{
    if (!isViewLoaded() || !view()->window()->isVisible())
        return;
    const double available = screenWidth().value_or(0);
    // Only ever collapsed here: a narrower content later does not bring the sidebar back.
    if (size.width() + sourceListMinimumWidth() > available)
        setSidebarCollapsed(true);
}

// ---- Popover and editor ----

void ORVDocumentMainViewController::showSourceListInPopover(QWidget* anchor)
{
    if (m_sourceListPopoverActive)
        return;
    auto* list = new ORVDocumentSourceListViewController(m_environment);
    // With the same delegate, a choice in the popover takes the same way into the workspace as one
    // in the sidebar.
    list->setDelegate(this);
    list->setSelectedDisplayableItems(itemsShownByWorkspace());
    m_popoverSourceList = list;
    auto* popover = new ORVMPopoverViewController(list, this);
    popover->setDelegate(this);
    popover->setShowButtons(false);
    m_popover = popover;
    QWidget* from = anchor ? anchor : (isViewLoaded() ? view() : nullptr);
    const QRect rect = anchor ? anchor->rect() : QRect();
    // About the sidebar's size, not the whole list's preferred size.
    const QSize size(std::max(m_expandedSidebarWidth, sourceListMinimumWidth()), 420);
    // On the anchor's leading side; when the window has no room there (the button sits at the
    // pane's leading corner), on its trailing side rather than over the button.
    Qt::Edge edge = Qt::LeftEdge;
    // For a popover 240 wide the left side needs 240 + 2 * 12 = 264: an anchor at x = 100 gets it
    // on the right, one at x = 400 on the left.
    if (from && from->window() && from->mapTo(from->window(), rect.topLeft()).x() < size.width() + 2 * ORVDocumentMainViewPopoverGap)
        edge = Qt::RightEdge;
    if (ORVMPopover* shown = popover->presentRelativeToRect(rect, from, edge)) {
        shown->setBehavior(ORVMPopover::Behavior::Transient);
        shown->setContentSize(size);
    }
    list->setNeedsRefreshDataForViewIncludeChildren(true, true);
    m_sourceListPopoverActive = true;
}

void ORVDocumentMainViewController::popoverDidClose(ORVMPopover*)
{
    m_sourceListPopoverActive = false;
    // Deleted later, not at once, because this call comes from the popover while it is still
    // closing.
    if (m_popover)
        m_popover->deleteLater();
}

void ORVDocumentMainViewController::showDisplayableItemEditor()
{
    (void)m_sourceList->showEditorForDisplayableItem(m_workspace->selectedDisplayableItem());
}

// ---- UI state ----

void ORVDocumentMainViewController::orvEncodeUIStateProperties(QVariantMap& properties) const
{
    ORVMUIStateParticipant::orvEncodeUIStateProperties(properties);
    // Without sidebar support neither key is written, and restoring such a state changes nothing.
    if (!m_supportsSidebar)
        return;
    properties.insert(ORVDocumentMainViewControllerSupportsSidebarKey, true);
    properties.insert(ORVDocumentMainViewControllerSidebarCollapsedKey, isSidebarCollapsed());
}

void ORVDocumentMainViewController::orvRestoreUIStateProperties(const QVariantMap& properties)
{
    ORVMUIStateParticipant::orvRestoreUIStateProperties(properties);
    if (!properties.contains(ORVDocumentMainViewControllerSupportsSidebarKey))
        return;
    // Support comes first because switching it on expands the sidebar; done after the collapse
    // below, it would open the sidebar again.
    setSupportsSidebar(properties.value(ORVDocumentMainViewControllerSupportsSidebarKey).toBool());
    if (!m_supportsSidebar || properties.value(ORVDocumentMainViewControllerSidebarCollapsedKey).toBool()) {
        setSidebarCollapsed(true);
        // Needed when the sidebar was collapsed already and the call above returned early.
        m_workspace->setSupportsSourceListBarItem(true);
    }
}
