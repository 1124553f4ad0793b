/*
 * Keeps the page history of one pane and draws the pane around the page on display: the bar, the
 * modal question panel, the page stack and the focus frame. A request for an item runs through
 * committing the current page's edits and asking a modal presentation to let go before a new page
 * is made, framed and appended. The frame list, the selected index and the observed page are
 * shared state that the history methods change together: they stop observing, change the history,
 * start observing, then call noteHistoryChanged(). The bar and overflow menu are rebuilt from the
 * observed page's items.
 */
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"

#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"
#include "SourceList/Views/ORVBarButton.h"
#include "SourceList/Views/ORVDisplayableItemBarView.h"
#include "SourceList/Views/ORVWorkspaceImages.h"

#include "Shell/Public/ORVDocument.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMViewUtilities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One function shared by all containers, held in a function-local static so that it is created at
// first use. It returns a reference because setKeyboardModifiersSource() assigns through it.
std::function<Qt::KeyboardModifiers()>& ORVPresenterContainerModifiersSource()
{
    static std::function<Qt::KeyboardModifiers()> source = [] { return QGuiApplication::keyboardModifiers(); };
    return source;
}

// The highest visibility priority of a page's bar items; each further item gets one less.
constexpr int ORVPresenterContainerFirstItemPriority = 899;

} // namespace

// ---- Page frame ----

ORVDisplayableItemViewController::ORVDisplayableItemViewController(QObject* parent) : ORVViewController(parent) {}

QWidget* ORVDisplayableItemViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("page-frame"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content may arrive before or after this view is built. Content that is already there is
    // inserted here; content set later is inserted by setContentViewController().
    if (m_content)
        layout->addWidget(m_content->view());
    return view;
}

// Swaps the framed page, where null just empties the frame and the same page again changes
// nothing. The old page is only detached, not deleted. The represented object follows the content,
// so it is also reset when the content becomes null.
void ORVDisplayableItemViewController::setContentViewController(ORVViewController* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        // Calling view() on a page that never loaded one would build it just to throw it out,
        // hence the check first.
        if (m_content->isViewLoaded())
            m_content->view()->setParent(nullptr);
        m_content->removeFromParentViewController();
    }
    m_content = content;
    setRepresentedObject(QVariant::fromValue(static_cast<QObject*>(content)));
    if (!content)
        return;
    addChildViewController(content);
    // If the frame has no view yet, the page's view is not built either; loadView() does both
    // later.
    if (isViewLoaded())
        view()->layout()->addWidget(content->view());
}

// ---- Container ----

ORVDisplayableItemPresenterContainerViewController::ORVDisplayableItemPresenterContainerViewController(QObject* parent)
    : ORVViewController(parent)
{
    setObjectName(QStringLiteral("presenter-container"));
    // The two navigation actions carry a validator, so menu entries and other senders are enabled
    // by the same test the arrow buttons use.
    addAction(
        ORVSourceListActions::navigateForward, [this](QObject*) { navigateForward(); },
        [this](const ORVMValidationItem&) { return canNavigateForward(); });
    addAction(
        ORVSourceListActions::navigateBackward, [this](QObject*) { navigateBackward(); },
        [this](const ORVMValidationItem&) { return canNavigateBackward(); });
    // Size 0 drops the pages behind the shown one and keeps the shown page and whatever lies ahead
    // of it.
    addAction(ORVSourceListActions::pruneNavigationHistory, [this](QObject*) { pruneNavigationHistoryToSize(0); });
    addAction(ORVSourceListActions::removeItemPresenter, [this](QObject*) { removeItemPresenter(); });
    addAction(ORVSourceListActions::openChildWindow, [this](QObject*) { openChildWindow(); });
}

// Cuts what can still call back into this object before its members go: the application-wide focus
// signal, the bar items' signals and the observer function held by the page. The modal
// presentation is ended first, while the panel and the pages still exist.
ORVDisplayableItemPresenterContainerViewController::~ORVDisplayableItemPresenterContainerViewController()
{
    QObject::disconnect(m_focusChangedConnection);
    if (m_modalPresentationController)
        m_modalPresentationController->endModalPresentation();
    observeBarItems({});
    if (auto* source = dynamic_cast<ORVDisplayableItemBarItemSource*>(m_observedViewController.data()))
        source->setBarItemsObserver({});
    // The pane's own bar controls come and go from the bar (the sidebar button joins it only
    // while the sidebar is hidden); one that is out of the bar now belongs to no widget, so the
    // pane's view would not take it along.
    for (QWidget* control : {static_cast<QWidget*>(m_sourceListButton.data()), m_backForward.data(),
                             static_cast<QWidget*>(m_overflow.data()), static_cast<QWidget*>(m_closeButton.data())}) {
        // A control that has a parent is deleted by that parent, so deleting it here as well would
        // free it twice.
        if (control && !control->parentWidget())
            delete control;
    }
}

// Replaces where navigateForwardToDisplayableItem() reads the Alt key from, for every container at
// once. An empty function brings back the real keyboard state, so the stored source can be called
// without a check.
void ORVDisplayableItemPresenterContainerViewController::setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    ORVPresenterContainerModifiersSource() = source ? std::move(source) : [] { return QGuiApplication::keyboardModifiers(); };
}

// The panel a modal page's question shows in over the pane: its title, its message and a row for
// its buttons; hidden until asked.
QWidget* ORVDisplayableItemPresenterContainerViewController::buildModalPanel(QWidget* view)
{
    m_modalPanel = new QWidget(view);
    m_modalPanel->setObjectName(QStringLiteral("modal-panel"));
    m_modalPanel->setAutoFillBackground(true);
    m_modalPanel->setBackgroundRole(QPalette::AlternateBase);
    auto* panelColumn = new QVBoxLayout(m_modalPanel);
    panelColumn->setContentsMargins(20, 12, 20, 20);
    panelColumn->setSpacing(4);
    m_modalTitle = new QLabel(m_modalPanel);
    m_modalTitle->setObjectName(QStringLiteral("modal-title"));
    QFont titleFont = m_modalTitle->font();
    titleFont.setBold(true);
    m_modalTitle->setFont(titleFont);
    m_modalTitle->setWordWrap(true);
    m_modalMessage = new QLabel(m_modalPanel);
    m_modalMessage->setObjectName(QStringLiteral("modal-message"));
    m_modalMessage->setWordWrap(true);
    m_modalButtonRow = new QWidget(m_modalPanel);
    m_modalButtonRow->setObjectName(QStringLiteral("modal-buttons"));
    auto* buttonRow = new QHBoxLayout(m_modalButtonRow);
    buttonRow->setContentsMargins(0, 8, 0, 0);
    buttonRow->setSpacing(8);
    // This stretch stays at index 0 of the row and pushes the buttons to the right;
    // showModalPanel() counts on it when it inserts at index 1.
    buttonRow->addStretch(1);
    panelColumn->addWidget(m_modalTitle);
    panelColumn->addWidget(m_modalMessage);
    panelColumn->addWidget(m_modalButtonRow);
    m_modalPanel->hide();
    return m_modalPanel;
}

// Builds the pane from top to bottom: bar, modal panel, page stack. The controls are created here
// but put into the bar's groups by updateControlsForDisplayableItemViewController(), which
// viewDidLoad() calls once this view exists.
QWidget* ORVDisplayableItemPresenterContainerViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("pane"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new ORVDisplayableItemBarView(view);
    m_sourceListButton = new ORVBarButton(tr("Sidebar"));
    m_sourceListButton->setObjectName(QStringLiteral("source-list-button"));
    m_sourceListButton->setToolTip(tr("Show the source list"));
    connect(m_sourceListButton, &QPushButton::clicked, this, [this] {
        (void)ORVMActionRouter::sendAction(ORVSourceListActions::showSourceListInPopover, nullptr, ORVMCommand(m_sourceListButton),
                                           m_sourceListButton);
    });

    m_backForward = new QWidget;
    m_backForward->setObjectName(QStringLiteral("back-forward"));
    auto* arrows = new QHBoxLayout(m_backForward);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(2);
    auto* back = new QToolButton(m_backForward);
    back->setObjectName(QStringLiteral("navigate-back"));
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    back->setToolTip(tr("Back"));
    auto* forward = new QToolButton(m_backForward);
    forward->setObjectName(QStringLiteral("navigate-forward"));
    forward->setArrowType(Qt::RightArrow);
    forward->setAutoRaise(true);
    forward->setToolTip(tr("Forward"));
    arrows->addWidget(back);
    arrows->addWidget(forward);
    connect(back, &QToolButton::clicked, this, [this] { takeNavigationDirection(0); });
    connect(forward, &QToolButton::clicked, this, [this] { takeNavigationDirection(1); });
    // Both arrows are refreshed from one signal, which noteHistoryChanged() emits for changes in
    // the container's history as well as in a page's own history.
    connect(this, &ORVDisplayableItemPresenterContainerViewController::navigationStateChanged, back, [this, back, forward] {
        back->setEnabled(canNavigateBackward());
        forward->setEnabled(canNavigateForward());
    });
    back->setEnabled(false);
    forward->setEnabled(false);

    m_overflow = new QToolButton;
    m_overflow->setObjectName(QStringLiteral("overflow"));
    m_overflow->setText(QStringLiteral("\u00bb"));
    m_overflow->setToolTip(tr("More"));
    m_overflow->setAutoRaise(true);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_overflowMenu = new QMenu(m_overflow);
    m_overflow->setMenu(m_overflowMenu);

    m_closeButton = new ORVBarButton(tr("Close"));
    m_closeButton->setObjectName(QStringLiteral("close-pane"));
    m_closeButton->setToolTip(tr("Close this pane"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { removeItemPresenter(); });

    // The drag handle sits left of the Back arrow and asks this controller for its types, image
    // and data, so a drag carries whatever page is selected at that moment.
    m_dragWidget = new ORVDisplayableItemDragWidget(m_backForward);
    m_dragWidget->setDragDataSource(this);
    arrows->insertWidget(0, m_dragWidget);

    // The overflow button appears once the menu is found to hold a real entry, and the close
    // button is switched by setHasSiblings().
    m_bar->setHiddenByOwner(m_overflow, true);
    m_bar->setHiddenByOwner(m_closeButton, true);
    connect(m_bar, &ORVDisplayableItemBarView::detachedViewsChanged, this,
            [this](const QList<QWidget*>& detached) { buildButtonBarOverflowMenuWithDetachedViews(detached); });
    column->addWidget(m_bar);

    column->addWidget(buildModalPanel(view));

    // The stack takes all height the bar and the panel leave over, so showing the panel shrinks
    // the page instead of covering it.
    m_pageStack = new QStackedWidget(view);
    m_pageStack->setObjectName(QStringLiteral("pages"));
    m_pageStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_pageStack, 1);

    // The focus frame lies over the whole pane and belongs to no layout, so nothing resizes it by
    // itself. The event filter installed below gives it the pane's new size.
    m_focusIndicator = new ORVWorkspaceFocusFrameView(view);
    m_focusIndicator->setCap(int(ORVWorkspaceImages::focusIndicatorCap()));
    m_focusIndicator->hide();
    view->installEventFilter(this);

    // The keyboard's way through the history, while the focus is inside the pane.
    const auto addKey = [this, view](const QKeySequence& keys, int direction) {
        auto* shortcut = new QAction(view);
        shortcut->setShortcut(keys);
        // The shortcut works while the focus is in this view or a descendant. With several panes
        // in a window, Alt+Left therefore moves the pane that has the focus and is not ambiguous
        // between them.
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QAction::triggered, this, [this, direction] { takeNavigationDirection(direction); });
        view->addAction(shortcut);
    };
    addKey(QKeySequence(Qt::ALT | Qt::Key_Left), 0);
    addKey(QKeySequence(Qt::ALT | Qt::Key_Right), 1);
    back->setToolTip(tr("Back (Alt+Left)"));
    forward->setToolTip(tr("Forward (Alt+Right)"));
    return view;
}

// Pages can be added to the history before there is a view, when showNewPage() finds no page
// stack. Their frames are put into the stack here in history order, and the selected one is
// brought to the front.
void ORVDisplayableItemPresenterContainerViewController::viewDidLoad()
{
    for (ORVDisplayableItemViewController* frame : std::as_const(m_frames))
        m_pageStack->addWidget(frame->view());
    if (m_selectedIndex >= 0)
        m_pageStack->setCurrentWidget(m_frames.at(m_selectedIndex)->view());
    updateControlsForDisplayableItemViewController(m_observedViewController);
    // Focus changes anywhere in the application are watched, because this pane has to notice both
    // gaining and losing the focus. The connection is kept so that the destructor can cut it
    // early.
    m_focusChangedConnection = connect(qApp, &QApplication::focusChanged, this, [this] { updateFocusIndicator(); });
    noteHistoryChanged();
}

// Watches the pane's own view and passes the event on in each case, so neither the resize nor the
// click is swallowed.
bool ORVDisplayableItemPresenterContainerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Resize && m_focusIndicator)
            m_focusIndicator->setGeometry(view()->rect());
        if (event->type() == QEvent::MouseButtonPress) {
            // A click in the pane moves the keyboard focus into its page.
            ORVViewController* page = m_observedViewController;
            // If the focus is already inside the page it stays where it is; otherwise a click on
            // the pane's edge would throw the user out of the field being edited.
            if (page && page->isViewLoaded() && !orvmIsInResponderChainFrom(page->view(), QApplication::focusWidget()))
                if (ORVDisplayableItemContentViewController* content = contentOf(page))
                    (void)content->selectInitialFirstResponder();
        }
    }
    return ORVViewController::eventFilter(watched, event);
}

// Gives null both for a null page and for a page that is not a content controller, so callers need
// a single check.
ORVDisplayableItemContentViewController* ORVDisplayableItemPresenterContainerViewController::contentOf(ORVViewController* page) const
{
    return dynamic_cast<ORVDisplayableItemContentViewController*>(page);
}

// ---- History ----

QList<ORVViewController*> ORVDisplayableItemPresenterContainerViewController::pages() const
{
    // The result has the same order and indexes as the frame list, so an index into one fits the
    // other.
    QList<ORVViewController*> pages;
    for (ORVDisplayableItemViewController* frame : m_frames)
        pages.append(frame->contentViewController());
    return pages;
}

ORVViewController* ORVDisplayableItemPresenterContainerViewController::selectedDisplayableItemViewController() const
{
    // The range check covers an empty history as well as an index that points past the end.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_frames.size())
        return nullptr;
    return m_frames.at(m_selectedIndex)->contentViewController();
}

ORVDisplayableItem ORVDisplayableItemPresenterContainerViewController::selectedDisplayableItem() const
{
    ORVDisplayableItemContentViewController* content = contentOf(selectedDisplayableItemViewController());
    return content ? content->displayableItem() : ORVDisplayableItem();
}

// There are two layers of history: the container's list of pages, and steps a page may offer
// inside itself. Either one is enough, so the last page of the list can still allow going forward.
bool ORVDisplayableItemPresenterContainerViewController::canNavigateForward() const
{
    if (m_selectedIndex + 1 < m_frames.size())
        return true;
    ORVDisplayableItemContentViewController* content = contentOf(selectedDisplayableItemViewController());
    return content && content->canNavigateForward();
}

bool ORVDisplayableItemPresenterContainerViewController::canNavigateBackward() const
{
    if (m_selectedIndex > 0)
        return true;
    ORVDisplayableItemContentViewController* content = contentOf(selectedDisplayableItemViewController());
    return content && content->canNavigateBackward();
}

// Compares the present state with what was last announced and emits signals for real differences
// only, which makes it cheap to call after any step that might have changed something. The
// remembered values are updated before the signals go out, so a slot that calls back in compares
// against the new state.
void ORVDisplayableItemPresenterContainerViewController::noteHistoryChanged()
{
    const ORVDisplayableItem shown = selectedDisplayableItem();
    // The item counts as changed when it appears or vanishes, when it is a different item, or when
    // the same item has other properties. In the last case the comparison of items alone would
    // miss that the page moved.
    const bool itemChanged = shown.isNull() != m_shownItem.isNull() || (!shown.isNull() && !shown.isEqualToDisplayableItem(m_shownItem))
        || shown.properties() != m_shownItem.properties();
    m_shownItem = shown;
    const bool forward = canNavigateForward();
    const bool backward = canNavigateBackward();
    const bool navigationChanged = forward != m_couldGoForward || backward != m_couldGoBackward;
    m_couldGoForward = forward;
    m_couldGoBackward = backward;
    if (itemChanged)
        emit selectedDisplayableItemChanged();
    if (navigationChanged || itemChanged)
        emit navigationStateChanged();
}

// The form used when a request travels to this container: it reads the Alt key to choose between a
// new workspace and this pane. The answer true means the request was taken, not that the page is
// already shown, since committing edits may still be pending.
std::optional<bool> ORVDisplayableItemPresenterContainerViewController::navigateForwardToDisplayableItem(const ORVDisplayableItem& item)
{
    const bool alternate = ORVPresenterContainerModifiersSource()().testFlag(Qt::AltModifier);
    navigateForwardToDisplayableItem(item, alternate, {});
    return true;
}

void ORVDisplayableItemPresenterContainerViewController::navigateForwardToDisplayableItem(const ORVDisplayableItem& item,
                                                                                          bool openWorkspace, Completion completion)
{
    const auto done = [completion](bool shown) {
        if (completion)
            completion(shown);
    };
    if (openWorkspace) {
        const QList<ORVMResponder*> chain = ORVDisplayableItemRequests::chainFrom(static_cast<ORVMViewController*>(this));
        // If nobody on the chain takes the workspace request, the item is opened in this pane like
        // any other.
        if (ORVDisplayableItemRequests::openWorkspaceForDisplayableItem(chain, item, selectedDisplayableItem()))
            return;
    }
    const ORVDisplayableItem shown = selectedDisplayableItem();
    // Asking for the item already on display reloads its page in place, so repeated requests do
    // not fill the history with duplicates. The cast needs no check here, because a non-null shown
    // item can only have come from a content controller.
    if (!shown.isNull() && shown.isEqualToDisplayableItem(item)) {
        contentOf(selectedDisplayableItemViewController())->loadDataForDisplayableItem(item);
        noteHistoryChanged();
        done(true);
        return;
    }
    // The commit and the modal question may answer later, when this container is already gone. The
    // weak pointer is therefore tested at the start of each step, and a lost container reports
    // false.
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    // The commit comes before the modal question, and both before the new page. If either is
    // refused, the history has not been touched and the current page stays as it was.
    commitEditingWithCompletionHandler([self, item, done](bool committed) {
        if (!self || !committed) {
            done(false);
            return;
        }
        self->askToLeaveModalPresentation([self, item, done](bool proceed) {
            if (!self || !proceed) {
                done(false);
                return;
            }
            self->showNewPage(item, done);
        });
    });
}

// With no modal presentation the answer is true at once, within this call. Otherwise the
// presentation asks the user, and on consent it is ended before the callback runs, so the
// navigation that follows no longer finds it in place.
void ORVDisplayableItemPresenterContainerViewController::askToLeaveModalPresentation(const std::function<void(bool proceed)>& then)
{
    QPointer<ORVDisplayableItemPresenterContainerModalController> modal = m_modalPresentationController;
    if (!modal) {
        then(true);
        return;
    }
    QWidget* window = isViewLoaded() ? view()->window() : nullptr;
    modal->presentDismissalAlertOnWindow(window, [modal, then](bool proceed) {
        if (proceed && modal)
            modal->endModalPresentation();
        then(proceed);
    });
}

// Appends a page after the selected one and cuts off everything that was ahead. With pages A B C D
// and B selected (index 1), showing E drops indexes 2 and 3, appends E and selects index 2,
// leaving A B E.
void ORVDisplayableItemPresenterContainerViewController::showNewPage(const ORVDisplayableItem& item, const Completion& completion)
{
    ORVViewController* page =
        ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(item.type());
    ORVDisplayableItemContentViewController* content = contentOf(page);
    // The check comes before anything is changed, so an item type without a usable page leaves the
    // present page observed and on display. Deleting a null page does nothing.
    if (!content) {
        delete page;
        completion(false);
        return;
    }
    // This drops what the old page has not committed, so it has to come after the commit step in
    // the caller. It also clears the observed page, which the start of observing further down sets
    // anew.
    stopObservingDisplayableItemViewController(m_observedViewController);
    // The page receives its item before its view goes into the stack, so it does not come up empty
    // first.
    content->loadDataForDisplayableItem(item);
    auto* frame = new ORVDisplayableItemViewController;
    addChildViewController(frame);
    frame->setContentViewController(page);
    if (!m_frames.isEmpty())
        dropPages(m_selectedIndex + 1, m_frames.size());
    m_frames.append(frame);
    // Before the view is loaded there is no stack, and the frame waits in the list until
    // viewDidLoad().
    if (m_pageStack)
        m_pageStack->addWidget(frame->view());
    selectPage(m_frames.size() - 1);
    startObservingDisplayableItemViewController(page);
    noteHistoryChanged();
    completion(true);
}

// Changes the index and the visible page and nothing else. Callers take care of observing and of
// calling noteHistoryChanged().
void ORVDisplayableItemPresenterContainerViewController::selectPage(int index)
{
    m_selectedIndex = index;
    if (m_pageStack && index >= 0 && index < m_frames.size())
        m_pageStack->setCurrentWidget(m_frames.at(index)->view());
}

// Removes the half-open range from..to, so dropPages(2, 4) takes indexes 2 and 3, and an empty
// range does nothing. The selected index is not adjusted here: a caller that drops pages in front
// of the selected one has to shift it.
void ORVDisplayableItemPresenterContainerViewController::dropPages(int from, int to)
{
    if (from >= to)
        return;
    const QList<ORVDisplayableItemViewController*> dropped = m_frames.mid(from, to - from);
    m_frames.remove(from, to - from);
    for (ORVDisplayableItemViewController* frame : dropped) {
        // A dropped page that is still observed would otherwise keep its observer and leave the
        // bar tied to a page about to be deleted.
        if (frame->contentViewController() == m_observedViewController)
            stopObservingDisplayableItemViewController(m_observedViewController);
        // Taking a view out of the stack does not delete it; it goes away with its frame
        // afterwards.
        if (m_pageStack && frame->isViewLoaded())
            m_pageStack->removeWidget(frame->view());
        frame->removeFromParentViewController();
        // Deletion waits for the event loop, since this call may have started in a signal handler
        // of the very page being dropped.
        frame->deleteLater();
    }
}

// Lets the selected page move within its own history first. True means that the step was taken and
// the container's index must stay where it is. No commit is requested, as the same page remains on
// display.
bool ORVDisplayableItemPresenterContainerViewController::stepWithinSelectedContent(bool forward)
{
    ORVDisplayableItemContentViewController* content = contentOf(selectedDisplayableItemViewController());
    if (!content || !(forward ? content->canNavigateForward() : content->canNavigateBackward()))
        return false;
    if (forward)
        content->navigateForward();
    else
        content->navigateBackward();
    noteHistoryChanged();
    return true;
}

void ORVDisplayableItemPresenterContainerViewController::navigateForward()
{
    if (stepWithinSelectedContent(true))
        return;
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    commitEditingWithCompletionHandler([self](bool committed) {
        if (!self || !committed)
            return;
        self->askToLeaveModalPresentation([self](bool proceed) {
            // The index is read when the answers are in, not when the button was pressed, so a
            // history that changed in between is respected. At the last page the target is out of
            // range and navigateToIndex() does nothing.
            if (self && proceed)
                self->navigateToIndex(self->m_selectedIndex + 1, false, true);
        });
    });
}

void ORVDisplayableItemPresenterContainerViewController::navigateBackward()
{
    if (stepWithinSelectedContent(false))
        return;
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    commitEditingWithCompletionHandler([self](bool committed) {
        if (!self || !committed)
            return;
        // Without a modal presentation the page being left stays in the list, so Forward can
        // return to it.
        if (!self->m_modalPresentationController) {
            self->navigateToIndex(self->m_selectedIndex - 1, false, true);
            return;
        }
        // Leaving a modal presentation backwards drops its page, so forward cannot return to it.
        self->askToLeaveModalPresentation([self](bool proceed) {
            if (self && proceed)
                self->navigateToIndex(self->m_selectedIndex - 1, true, false);
        });
    });
}

// Maps the number carried by the arrow buttons and shortcuts: 0 goes back, 1 goes forward, and
// other values are ignored.
void ORVDisplayableItemPresenterContainerViewController::takeNavigationDirection(int direction)
{
    if (direction == 0)
        navigateBackward();
    else if (direction == 1)
        navigateForward();
}

// Moves to a page already in the history. An index out of range or equal to the present one
// changes nothing, so callers may pass the neighbouring index without checking it. Truncating from
// index 2 to 1 in a list of three drops the page at 2, and Forward then has nowhere to go.
void ORVDisplayableItemPresenterContainerViewController::navigateToIndex(int index, bool truncating, bool animated)
{
    Q_UNUSED(animated);
    if (index < 0 || index >= m_frames.size() || index == m_selectedIndex)
        return;
    stopObservingDisplayableItemViewController(m_observedViewController);
    // The target is brought to the front before the pages behind it are dropped, so the visible
    // page is not removed from under the stack.
    selectPage(index);
    if (truncating)
        dropPages(index + 1, m_frames.size());
    startObservingDisplayableItemViewController(selectedDisplayableItemViewController());
    noteHistoryChanged();
}

// Keeps the given number of pages behind the selected one. With index 4 selected and a count of 1,
// indexes 0 to 2 are dropped and the same page is now at index 1. Pages ahead are kept, and a
// count that is negative or not below the selected index changes nothing.
void ORVDisplayableItemPresenterContainerViewController::pruneNavigationHistoryToSize(int count)
{
    if (count < 0 || count >= m_selectedIndex)
        return;
    dropPages(0, m_selectedIndex - count);
    // The shown page has moved down in the list by the number dropped, so the index follows it;
    // the stack needs no change because it still shows the same view.
    m_selectedIndex = count;
    noteHistoryChanged();
}

// Closes the pane after the page has committed and a modal presentation has agreed. The container
// does not remove itself: it sends a request up its responder chain, and whoever holds the pane
// carries it out.
void ORVDisplayableItemPresenterContainerViewController::removeItemPresenter()
{
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    commitEditingWithCompletionHandler([self](bool committed) {
        if (!self || !committed)
            return;
        const auto remove = [self] {
            if (!self)
                return;
            const QList<ORVMResponder*> chain = ORVDisplayableItemRequests::chainFrom(static_cast<ORVMViewController*>(self.data()));
            (void)ORVDisplayableItemRequests::removePresenterFromContainer(chain, self.data());
        };
        // askToLeaveModalPresentation() is not used here because it ends the presentation before
        // going on, while closing does it the other way round: the removal is requested first. The
        // presentation may be gone after that, hence the second check of the weak pointer.
        QPointer<ORVDisplayableItemPresenterContainerModalController> modal = self->m_modalPresentationController;
        if (!modal) {
            remove();
            return;
        }
        modal->presentDismissalAlertOnWindow(self->isViewLoaded() ? self->view()->window() : nullptr, [modal, remove](bool proceed) {
            if (!proceed)
                return;
            remove();
            if (modal)
                modal->endModalPresentation();
        });
    });
}

void ORVDisplayableItemPresenterContainerViewController::openChildWindow()
{
    // The item is opened in a window of its own and this pane keeps its page and history. With no
    // item selected there is nothing to open.
    const ORVDisplayableItem item = selectedDisplayableItem();
    if (item.isNull())
        return;
    (void)ORVDisplayableItemRequests::openChildWindowForDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(static_cast<ORVMViewController*>(this)), item);
}

void ORVDisplayableItemPresenterContainerViewController::commitEditingWithCompletionHandler(Completion completion)
{
    ORVViewController* page = selectedDisplayableItemViewController();
    // An empty pane has nothing to commit and counts as committed, otherwise the first page could
    // never be opened.
    if (!page) {
        completion(true);
        return;
    }
    page->commitEditingWithDelegate([completion](bool didCommit) { completion(didCommit); });
}

std::optional<bool>
ORVDisplayableItemPresenterContainerViewController::presentDisplayableItemModally(const ORVDisplayableItem& item, QObject* modalHandler,
                                                                                  const std::function<void(qint64)>& completion)
{
    auto* modal = qobject_cast<ORVDisplayableItemPresenterContainerModalController*>(modalHandler);
    // A handler of another kind gets no answer at all instead of false, so it can be told apart
    // from a request that was taken.
    if (!modal)
        return std::nullopt;
    modal->beginModalPresentationOfDisplayableItem(item, this, completion);
    return true;
}

// ---- Pane flags ----

void ORVDisplayableItemPresenterContainerViewController::setHasSiblings(bool hasSiblings)
{
    m_hasSiblings = hasSiblings;
    if (m_bar && m_closeButton)
        m_bar->setHiddenByOwner(m_closeButton, !hasSiblings);
    updateFocusIndicator();
}

void ORVDisplayableItemPresenterContainerViewController::setSupportsSourceListBarItem(bool supports)
{
    if (supports == m_supportsSourceListBarItem)
        return;
    m_supportsSourceListBarItem = supports;
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    // The bar is rebuilt on the next turn of the event loop, not inside the caller. Two changes in
    // quick succession queue two rebuilds, and both read the flag's latest value.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isViewLoaded())
            self->updateControlsForDisplayableItemViewController(self->m_observedViewController);
    });
}

QWidget* ORVDisplayableItemPresenterContainerViewController::closeContainerButton() const
{
    return m_closeButton;
}

QWidget* ORVDisplayableItemPresenterContainerViewController::sourceListButton() const
{
    return m_sourceListButton;
}

QWidget* ORVDisplayableItemPresenterContainerViewController::forwardBackNavigationView() const
{
    return m_backForward;
}

// ---- Modal presentation ----

void ORVDisplayableItemPresenterContainerViewController::setModalPresentationController(
    ORVDisplayableItemPresenterContainerModalController* controller)
{
    // Whether this pointer is set decides if navigation and closing ask the user first; with null
    // they go straight on.
    m_modalPresentationController = controller;
}

// Asking for the view first makes sure that the labels and the button row exist even if the pane
// was never shown. An empty title is hidden so that it leaves no blank line above the message.
void ORVDisplayableItemPresenterContainerViewController::showModalPanel(const QString& title, const QString& message,
                                                                        const QList<QWidget*>& buttons)
{
    (void)view();
    m_modalTitle->setText(title);
    m_modalTitle->setVisible(!title.isEmpty());
    m_modalMessage->setText(message);
    auto* row = static_cast<QHBoxLayout*>(m_modalButtonRow->layout());
    // The first button stands at the right; each further one to the left of the one before.
    for (QWidget* button : buttons) {
        // Inserting at index 1, right after the stretch, pushes earlier buttons to the right.
        // Given OK and then Cancel, the row ends up as stretch, Cancel, OK.
        row->insertWidget(1, button);
        // clearModalPanel() hides the buttons it hands back, and a hidden button would stay hidden
        // when it is used again.
        button->show();
    }
    m_modalPanel->show();
}

// Empties the panel and gives the buttons back without a parent. They are not deleted here, so
// whoever passed them in stays responsible for them.
void ORVDisplayableItemPresenterContainerViewController::clearModalPanel()
{
    if (!isViewLoaded())
        return;
    m_modalTitle->clear();
    m_modalMessage->clear();
    // The search returns a list of its own, so taking buttons out during the loop is harmless. It
    // stops at direct children, which leaves a button's inner widgets in place, and the stretch
    // survives for the next question.
    for (QWidget* button : m_modalButtonRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        m_modalButtonRow->layout()->removeWidget(button);
        button->hide();
        button->setParent(nullptr);
    }
    m_modalPanel->hide();
}

// Sheets go through the document's own environment while the pane belongs to a document, and
// through the shared presenter otherwise.
ORVMSheetPresenter& ORVDisplayableItemPresenterContainerViewController::sheetPresenter()
{
    if (ORVDocument* owner = document())
        return owner->environment().sheetPresenter();
    return ORVMSheetPresenter::shared();
}

// ---- Editing ----

void ORVDisplayableItemPresenterContainerViewController::objectDidBeginEditing(ORVMAssistantEditor* editor)
{
    // The editors are kept in a set, so one that reports twice is held once and a single end
    // removes it.
    if (editor)
        m_registeredEditors.insert(editor);
    ORVViewController::objectDidBeginEditing(editor);
}

void ORVDisplayableItemPresenterContainerViewController::objectDidEndEditing(ORVMAssistantEditor* editor)
{
    m_registeredEditors.remove(editor);
    ORVViewController::objectDidEndEditing(editor);
}

void ORVDisplayableItemPresenterContainerViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
    // Pages of the history that are not on display hear it too (the shown one heard it through its frame).
    for (ORVDisplayableItemViewController* frame : std::as_const(m_frames)) {
        ORVViewController* page = frame->contentViewController();
        if (page && page != selectedDisplayableItemViewController())
            page->calculationEnvironmentWillBecomeInvalid();
    }
}

// ---- Observing pages and the bar ----

void ORVDisplayableItemPresenterContainerViewController::startObservingDisplayableItemViewController(ORVViewController* page)
{
    // Starting twice on the same page does nothing, so its observer is not installed again.
    if (!page || page == m_observedViewController)
        return;
    if (auto* source = dynamic_cast<ORVDisplayableItemBarItemSource*>(page)) {
        QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
        QPointer<ORVViewController> observed(page);
        source->setBarItemsObserver([self, observed] {
            // A page that is no longer the observed one may still call. Such a call is ignored, or
            // it would put the controls of a page out of sight into the bar.
            if (self && observed && self->m_observedViewController == observed) {
                self->updateControlsForDisplayableItemViewController(observed);
                // A page with a history of its own (the browser) tells its moves this way too.
                self->noteHistoryChanged();
            }
        });
    }
    m_observedViewController = page;
    updateControlsForDisplayableItemViewController(page);
    QWidget* window = isViewLoaded() ? view()->window() : nullptr;
    // The page gets the keyboard only if the window is visible and nothing in it has the focus
    // yet. Opening a page in one pane thus does not pull the focus away from another.
    if (window && window->isVisible() && !window->focusWidget())
        if (ORVDisplayableItemContentViewController* content = contentOf(page))
            (void)content->selectInitialFirstResponder();
}

// Leaves the bar as it is: the old page's controls remain until the next start of observing
// rebuilds it, so navigation does not show an empty bar in between.
void ORVDisplayableItemPresenterContainerViewController::stopObservingDisplayableItemViewController(ORVViewController* page)
{
    if (!page)
        return;
    // What the page did not commit by now is dropped.
    page->discardEditing();
    if (auto* source = dynamic_cast<ORVDisplayableItemBarItemSource*>(page))
        source->setBarItemsObserver({});
    if (page == m_observedViewController)
        m_observedViewController = nullptr;
}

// Replaces the set of watched items and cuts the earlier connections first, since an item found in
// both lists would otherwise trigger two rebuilds per change. An empty list just stops the
// watching.
void ORVDisplayableItemPresenterContainerViewController::observeBarItems(const QList<ORVDisplayableItemBarItem*>& items)
{
    for (const QMetaObject::Connection& observation : std::as_const(m_hiddenObservations))
        disconnect(observation);
    m_hiddenObservations.clear();
    m_allBarItems = items;
    for (ORVDisplayableItemBarItem* item : items) {
        m_hiddenObservations.append(connect(item, &ORVDisplayableItemBarItem::hiddenChanged, this,
                                            [this] { updateControlsForDisplayableItemViewController(m_observedViewController); }));
        // A destroyed item is taken out of the list before the overflow menu can walk over it
        // again. The pointer is merely compared here, not followed, as the item is already being
        // destroyed.
        m_hiddenObservations.append(connect(item, &QObject::destroyed, this, [this, item] { m_allBarItems.removeAll(item); }));
    }
}

// Rebuilds the bar from the page's leading, centre and trailing items together with the pane's own
// controls. It may run before the view is loaded; then the items are watched but nothing is laid
// out. A null page or one without bar items leaves just the pane's controls.
void ORVDisplayableItemPresenterContainerViewController::updateControlsForDisplayableItemViewController(ORVViewController* page)
{
    QList<ORVDisplayableItemBarItem*> lists[3];
    if (auto* source = dynamic_cast<ORVDisplayableItemBarItemSource*>(page)) {
        lists[0] = source->leadingBarItems();
        lists[1] = source->centerBarItems();
        lists[2] = source->trailingBarItems();
    }
    QList<ORVDisplayableItemBarItem*> everyItem = lists[0] + lists[1] + lists[2];
    // Hidden items are part of this list, so one that becomes visible later is noticed. When a
    // hidden flag triggered this rebuild the list is usually unchanged, and the connection now
    // delivering that signal is not torn down.
    if (everyItem != m_allBarItems)
        observeBarItems(everyItem);
    if (!m_bar)
        return;
    QList<QWidget*> groups[3];
    if (m_supportsSourceListBarItem)
        groups[0].append(m_sourceListButton);
    groups[0].append(m_backForward);
    int priority = ORVPresenterContainerFirstItemPriority;
    QHash<QWidget*, int> priorities;
    for (int group = 0; group < 3; ++group) {
        for (ORVDisplayableItemBarItem* item : lists[group]) {
            // A hidden item takes no place and uses up no priority number.
            if (item->isHidden() || !item->view())
                continue;
            groups[group].append(item->view());
            // Priorities fall in reading order across the groups: two leading items and one
            // trailing item get 899, 898 and 897. The pane's own controls are given none here.
            priorities.insert(item->view(), priority--);
        }
    }
    // The overflow and close buttons come after the page's trailing items, which keeps them at the
    // far end of the bar whatever the page supplies.
    groups[2].append(m_overflow);
    groups[2].append(m_closeButton);
    // The priorities are set before the groups, so the bar knows them when it takes up the new
    // views.
    for (auto it = priorities.cbegin(); it != priorities.cend(); ++it)
        m_bar->setVisibilityPriority(it.key(), it.value());
    m_bar->setGroups(groups[0], groups[1], groups[2]);
    // The menu is rebuilt even if the same views stay detached, because the items behind them or
    // their menu entries may have changed.
    buildButtonBarOverflowMenuWithDetachedViews(m_bar->detachedViews());
    emit barRebuilt();
}

// Collects the menu entries of items that found no room in the bar. It walks the item list, not
// the detached views, so the menu keeps the bar's order.
void ORVDisplayableItemPresenterContainerViewController::buildButtonBarOverflowMenuWithDetachedViews(const QList<QWidget*>& detached)
{
    if (!m_overflowMenu)
        return;
    m_overflowMenu->clear();
    bool contributed = false;
    bool previousGrouped = false;
    for (ORVDisplayableItemBarItem* item : std::as_const(m_allBarItems)) {
        if (item->isHidden() || !item->view() || !detached.contains(item->view()))
            continue;
        bool first = true;
        for (QAction* menuItem : item->menuItems()) {
            // A separator goes before an item's first entry if something stands above it and
            // either this item or the previous contributor wants its entries grouped. For A plain,
            // B grouped and C plain the menu reads A, line, B, line, C; two plain items follow
            // each other without a line.
            if (first && contributed && (item->groupMenuItems() || previousGrouped))
                m_overflowMenu->addSeparator();
            first = false;
            m_overflowMenu->addAction(menuItem);
            contributed = true;
        }
        // An item without entries does not count as the previous contributor, so the grouping of
        // the one before it still applies.
        if (!first)
            previousGrouped = item->groupMenuItems();
    }
    QPointer<ORVDisplayableItemPresenterContainerViewController> self(this);
    // This method can run inside the bar's own detachedViewsChanged signal. Showing or hiding the
    // button changes the bar again, so it waits until that signal has returned.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_bar || !self->m_overflowMenu)
            return;
        bool hasItems = false;
        // Separators do not count as content: a menu without a real entry keeps its button hidden.
        for (QAction* action : self->m_overflowMenu->actions())
            hasItems = hasItems || !action->isSeparator();
        self->m_bar->setHiddenByOwner(self->m_overflow, !hasItems);
    });
}

// ---- Focus frame ----

bool ORVDisplayableItemPresenterContainerViewController::isShowingFocusFrame() const
{
    // isHidden() asks for the frame's own flag, unlike isVisible(), which would also be false
    // while the window itself is not on screen.
    return m_focusIndicator && !m_focusIndicator->isHidden() && !m_focusIndicator->image().isNull();
}

// Shows the frame when this pane has siblings and the keyboard focus lies inside it. The early
// return also matters for view(): with a focus frame in place the view has been built, so asking
// for it does not load it from here.
void ORVDisplayableItemPresenterContainerViewController::updateFocusIndicator()
{
    if (!m_focusIndicator)
        return;
    if (!m_hasSiblings || !orvmIsInResponderChain(view())) {
        m_focusIndicator->setImage(QImage());
        m_focusIndicator->hide();
        return;
    }
    // The active colour group is named explicitly, so the frame keeps its colour when the window
    // goes to the background.
    const QColor color = view()->palette().color(QPalette::Active, QPalette::Highlight);
    // The tinted image is kept and made anew only when the highlight colour changes, as focus
    // changes are frequent. While there is no image, each call tries again.
    if (m_focusIndicatorImage.isNull() || color != m_focusIndicatorColor) {
        const QImage source = ORVWorkspaceImages::focusIndicatorImage();
        m_focusIndicatorImage = source.isNull() ? QImage() : ORVFCGImageRefCreateTemplateImageWithColor(source, color);
        m_focusIndicatorColor = color;
    }
    m_focusIndicator->setImage(m_focusIndicatorImage);
    m_focusIndicator->setGeometry(view()->rect());
    // The frame has to lie above its sibling widgets in the pane, or the page would cover it.
    m_focusIndicator->raise();
    m_focusIndicator->setVisible(!m_focusIndicatorImage.isNull());
}

// ---- Drag data ----

QStringList ORVDisplayableItemPresenterContainerViewController::dragTypesForDisplayableItemDragWidget(ORVDisplayableItemDragWidget*)
{
    // The item's own type comes first and is offered for each page. A page that can export both
    // formats adds text/csv, text/tab-separated-values and text/plain, the last two for the same
    // tab-delimited text.
    QStringList types{ORVDisplayableItemPasteboardType};
    if (auto* exporter = dynamic_cast<ORVFileExportControllerDelegate*>(selectedDisplayableItemViewController())) {
        for (qint64 type : exporter->fileExportControllerSupportedExportTypes(nullptr)) {
            if (type == ORVFileExportTypeCommaSeparated)
                types << QStringLiteral("text/csv");
            else if (type == ORVFileExportTypeTabDelimited)
                types << QStringLiteral("text/tab-separated-values") << QStringLiteral("text/plain");
        }
    }
    return types;
}

// Icon and text stand side by side with a gap of 2, and the taller one sets the height. An icon of
// 36 by 36 with text of 100.5 by 16 gives 139 by 36; rounding up keeps the last fraction of the
// text from being cut off.
QSize ORVDisplayableItemPresenterContainerViewController::dragImageSize(const QSizeF& iconSize, const QSizeF& textSize)
{
    return QSize(int(std::ceil(textSize.width() + iconSize.width() + 2)), int(std::ceil(std::max(iconSize.height(), textSize.height()))));
}

// The anchor is the centre of the icon, which stands at the bottom left. In an image 60 high with
// a 36 by 36 icon that is the point (18, 42).
QPointF ORVDisplayableItemPresenterContainerViewController::dragImageAnchor(const QSizeF& iconSize, const QSize& imageSize)
{
    return QPointF(iconSize.width() * 0.5, imageSize.height() - iconSize.height() * 0.5);
}

// Draws the selected item's icon and name as the picture that follows the pointer. Size and anchor
// come from the two helpers above, so the drawing below must keep to the same arrangement: icon at
// the bottom left, text to its right.
QImage ORVDisplayableItemPresenterContainerViewController::dragImageForDisplayableItemDragWidget(ORVDisplayableItemDragWidget* widget,
                                                                                                 QPointF* anchorPoint)
{
    const ORVDisplayableItem item = selectedDisplayableItem();
    const ORVAccountingContextRef context = writeAccess().makeReadingContext();
    const ORVDisplayableItemPresenterFactory& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    const QString name = registry.displayNameForDisplayableItem(item, context);
    const QIcon icon = registry.iconOfKind(36, item, context);
    const QSizeF iconSize(36, 36);
    const QFont font = widget ? widget->font() : QApplication::font();
    const QFontMetricsF metrics(font);
    const int flags = Qt::TextWordWrap;
    // A long name wraps at a width of 200 instead of making a very wide image. An empty name still
    // leaves room for the icon, so the image is never empty.
    const QSizeF textSize = metrics.boundingRect(QRectF(0, 0, 200, 200), flags, name).size();
    const QSize size = dragImageSize(iconSize, textSize);
    if (anchorPoint)
        *anchorPoint = dragImageAnchor(iconSize, size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The memory of a new image is not cleared, so without this fill random pixels would show
    // around the icon and text.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor textColor = QApplication::palette().color(QPalette::WindowText);
    const QImage iconImage = icon.pixmap(iconSize.toSize()).toImage();
    if (!iconImage.isNull())
        painter.drawImage(QPointF(0, size.height() - iconSize.height()), ORVFCGImageRefCreateTemplateImageWithColor(iconImage, textColor));
    painter.setFont(font);
    painter.setPen(textColor);
    // The text starts after the icon and the gap and is centred vertically: 16 high in an image of
    // 36, it begins at y = 10.
    painter.drawText(QRectF(QPointF(iconSize.width() + 2, (size.height() - textSize.height()) * 0.5), textSize), flags, name);
    return image;
}

// Lets the page write its sections one after another into a single writer and returns the whole
// text. Any type other than comma-separated is written with tabs. A page that cannot export and a
// writer without a result both give an empty string.
QString ORVDisplayableItemPresenterContainerViewController::exportText(qint64 exportType) const
{
    auto* exporter = dynamic_cast<ORVFileExportControllerDelegate*>(selectedDisplayableItemViewController());
    if (!exporter)
        return {};
    ORVFTabularDataWriter writer(exportType == ORVFileExportTypeCommaSeparated ? ORVFTabularDelimiterComma : ORVFTabularDelimiterTab);
    for (const QVariant& section : exporter->fileExportControllerSectionIDsForType(nullptr, exportType))
        exporter->fileExportControllerWriteSection(nullptr, section, exportType, writer);
    return writer.string().value_or(QString());
}

// Produces the data for one of the types offered by dragTypesForDisplayableItemDragWidget(),
// reading the page selected at the time of the call. The two lists have to be kept in step: a type
// offered there but not handled here would deliver empty data.
QByteArray ORVDisplayableItemPresenterContainerViewController::provideDataForType(const QString& type)
{
    if (type == ORVDisplayableItemPasteboardType) {
        const ORVDisplayableItem item = selectedDisplayableItem();
        return item.isNull() ? QByteArray() : item.archivedData();
    }
    if (type == QLatin1String("text/csv"))
        return exportText(ORVFileExportTypeCommaSeparated).toUtf8();
    if (type == QLatin1String("text/tab-separated-values") || type == QLatin1String("text/plain"))
        return exportText(ORVFileExportTypeTabDelimited).toUtf8();
    return {};
}
