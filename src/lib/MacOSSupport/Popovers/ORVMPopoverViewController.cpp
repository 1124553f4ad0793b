/*
 * Puts an editor's view and an optional row of two buttons into one container and runs its life
 * inside a popover. Loading the view builds the container, and each later layout goes through
 * updateViewLayoutAnimated, which adds or removes the bar, lets resizeView change the size, and
 * has layoutContent place the parts. A button, Return or Escape ends in selectButton, which asks
 * the editor and then the popover to close; the popover comes back through the delegate methods,
 * where editor and secondary delegate are told or asked in that order. The popover and window
 * pointers are valid between popoverWillShow and popoverDidClose.
 */
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include "MacOSSupport/Popovers/ORVMWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace {
// The room between the bar's two buttons.
constexpr int ORVMPopoverViewControllerButtonSpacing = 8;
} // namespace

// The popover's view: keeps the editor's view and the buttons where the controller wants them
// whenever its size changes, and turns Escape into the controller's cancel operation.
class ORVMPopoverViewControllerContainer : public QWidget {
public:
    explicit ORVMPopoverViewControllerContainer(ORVMPopoverViewController* controller) : m_controller(controller) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The controller is held weakly, since the container may outlive it. During an animation
        // this runs at each step that changes the size.
        if (m_controller)
            m_controller->layoutContent();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key press arrives here when the focused child has ignored it, so an editor field that
        // uses Escape itself keeps it. Returning without the base call leaves the event accepted,
        // and it does not travel on to the widgets around the popover. Unlike Return, Escape works
        // with the bar hidden too.
        if (m_controller && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            m_controller->cancelOperation();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QPointer<ORVMPopoverViewController> m_controller;
};

// Defined out of line so that the interface's virtual table has a home in this library.
ORVMPopoverViewControllerDelegate::~ORVMPopoverViewControllerDelegate() = default;

ORVMPopoverViewController::ORVMPopoverViewController(ORVMViewController* contentViewController, QObject* parent)
    : ORVMViewController(parent), m_contentViewController(contentViewController),
      m_rightButtonTitle(QCoreApplication::translate("Localizable", "OK")),
      m_leftButtonTitle(QCoreApplication::translate("Localizable", "Cancel"))
{
    if (contentViewController)
        addChildViewController(contentViewController);
}

ORVMPopoverViewController::~ORVMPopoverViewController()
{
    if (m_popover && m_popover->delegate() == this) {
        // Gone while shown: the window must not keep counting a registration nobody will end.
        if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_window.data()); window && m_popover->isShown())
            window->orvmUnblockEventsForPopover(m_popover);
        // A popover presented by this controller is its QObject child and is destroyed after this
        // body has run; without a delegate it can no longer call into an object that is half gone.
        m_popover->setDelegate(nullptr);
    }
    // Buttons out of the view are ours to delete.
    if (m_rightButton && !m_rightButton->parentWidget())
        delete m_rightButton.data();
    if (m_leftButton && !m_leftButton->parentWidget())
        delete m_leftButton.data();
    if (m_contentViewController) {
        ORVMViewController* editor = m_contentViewController;
        editor->removeFromParentViewController();
        // The editor's view is the editor's: it leaves our container before that goes.
        if (editor->isViewLoaded() && isViewLoaded() && editor->view()->parentWidget() == view())
            editor->view()->setParent(nullptr);
    }
}

ORVMPopoverViewControllerDelegate* ORVMPopoverViewController::editor() const
{
    // A cross-cast from the controller to an unrelated interface: null when there is no editor or
    // it does not implement the interface, so callers test the result.
    return dynamic_cast<ORVMPopoverViewControllerDelegate*>(m_contentViewController.data());
}

QWidget* ORVMPopoverViewController::contentView() const
{
    return m_contentViewController ? m_contentViewController->view() : nullptr;
}

QWidget* ORVMPopoverViewController::loadView()
{
    auto* container = new ORVMPopoverViewControllerContainer(this);
    QWidget* content = contentView();
    const QMargins& inset = m_contentViewInset;
    const QSize size = content ? content->size() : QSize(0, 0);
    // With the insets of 10, an editor view of 200x100 gives a container of 220x120. The bar is
    // not counted here; updateViewLayoutAnimated adds its height once the view exists.
    container->resize(size.width() + inset.left() + inset.right(), size.height() + inset.top() + inset.bottom());
    m_contentBottom = inset.bottom();
    if (content) {
        content->setParent(container);
        content->move(inset.left(), inset.top());
        content->show();
    }
    // Return and Escape reach the buttons from anywhere inside the popover.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), container);
    // The context covers the container and its descendants, so Return pressed elsewhere in the
    // same window does not trigger the button.
    returnKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(returnKey, &QShortcut::activated, this, [this] {
        if (m_showButtons)
            selectRightButton();
    });
    return container;
}

void ORVMPopoverViewController::layoutContent()
{
    if (!isViewLoaded())
        return;
    QWidget* container = view();
    // While the size is animated the parts sit where they will be at its end, so the editor keeps
    // its size and the view uncovers or covers the bar.
    const QPropertyAnimation* animation = viewAnimation();
    // Example: while the height runs from 120 to 168, each step lays the parts out for 168. The
    // editor gets 168 - 10 - 58 = 100, the height it had before the bar came.
    const QSize size = animation ? animation->endValue().toSize() : container->size();
    const QMargins& inset = m_contentViewInset;
    // The editor's view is moved only while it still sits in the container. The sizes are clamped
    // at zero because a container smaller than its insets would give negative ones.
    if (QWidget* content = contentView(); content && content->parentWidget() == container)
        content->setGeometry(inset.left(), inset.top(), std::max(0, size.width() - inset.left() - inset.right()),
                             std::max(0, size.height() - inset.top() - m_contentBottom));
    if (m_rightButton && m_rightButton->parentWidget() == container) {
        const int width = size.width();
        const int right = m_rightButton->width();
        // Both buttons are placed from the right edge. In a width of 220, a right button 40 wide
        // starts at 170, and a left button 60 wide starts at 102 and ends at 162, 8 short of its
        // neighbour.
        m_rightButton->move(width - right - 10, size.height() - 10 - m_rightButton->height());
        if (m_leftButton)
            m_leftButton->move(width - right - ORVMPopoverViewControllerButtonSpacing - m_leftButton->width() - 10,
                               size.height() - 10 - m_leftButton->height());
    }
}

QPushButton* ORVMPopoverViewController::makeButton(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    QFont small = QApplication::font();
    small.setPixelSize(11);
    button->setFont(small);
    // Inside a QDialog a push button is auto-default unless told otherwise and would take Enter
    // from the dialog; here Return is handled by the container's shortcut.
    button->setAutoDefault(false);
    return button;
}

void ORVMPopoverViewController::setShowButtons(bool show)
{
    if (show == m_showButtons)
        return;
    // Before the view is loaded only the flag changes; viewDidLoad then lays the bar out without
    // animation.
    m_showButtons = show;
    updateViewLayoutAnimated(true);
}

void ORVMPopoverViewController::setRightButtonTitle(const QString& title)
{
    if (title == m_rightButtonTitle)
        return;
    m_rightButtonTitle = title;
    // A new title changes the button's width, so the row has to be placed again. This also brings
    // a running animation to its end.
    updateViewLayoutAnimated(false);
}

void ORVMPopoverViewController::setLeftButtonTitle(const QString& title)
{
    if (title == m_leftButtonTitle)
        return;
    m_leftButtonTitle = title;
    updateViewLayoutAnimated(false);
}

namespace {
int& ORVMPopoverViewControllerAnimationDuration()
{
    // One value shared by all controllers in the process; an animation already running keeps the
    // duration it was started with.
    static int duration = 250;
    return duration;
}
} // namespace

int ORVMPopoverViewController::animationDuration()
{
    return ORVMPopoverViewControllerAnimationDuration();
}

void ORVMPopoverViewController::setAnimationDuration(int milliseconds)
{
    ORVMPopoverViewControllerAnimationDuration() = milliseconds;
}

QPropertyAnimation* ORVMPopoverViewController::viewAnimation() const
{
    // The state is tested as well as the pointer, because a stopped animation is deleted later
    // from the event loop and the pointer stays set until then.
    return m_viewAnimation && m_viewAnimation->state() != QAbstractAnimation::Stopped ? m_viewAnimation.data() : nullptr;
}

void ORVMPopoverViewController::finishViewAnimation()
{
    // At its last moment a running animation sets its end value and stops.
    if (QPropertyAnimation* animation = viewAnimation())
        animation->setCurrentTime(animation->totalDuration());
    m_viewAnimation = nullptr;
}

void ORVMPopoverViewController::resizeView(const QSize& size, bool animated)
{
    QWidget* container = view();
    // A popover showing the view places it at its content size, so that size drives the view.
    ORVMPopover* shownIn =
        m_popover && m_popover->isShown() && container->parentWidget() == m_popover->popoverWidget() ? m_popover.data() : nullptr;
    // Sizes are applied at once when nobody would see the movement, as during the first layout
    // after loading.
    if (!animated || animationDuration() <= 0 || !container->isVisible()) {
        container->resize(size);
        if (m_popover)
            m_popover->setContentSize(size);
        return;
    }
    // Inside its popover the view follows the content size, so animating the popover moves frame
    // and view together. Otherwise the view itself is animated, and a popover that exists but does
    // not hold the view gets the final size straight away.
    QObject* target = shownIn ? static_cast<QObject*>(shownIn) : container;
    auto* animation = new QPropertyAnimation(target, shownIn ? QByteArrayLiteral("contentSize") : QByteArrayLiteral("size"), this);
    animation->setDuration(animationDuration());
    animation->setStartValue(shownIn ? shownIn->contentSize() : container->size());
    animation->setEndValue(size);
    // Stored before the start, because starting already sets a first value, and layoutContent must
    // find the animation by then to lay out for the end size.
    m_viewAnimation = animation;
    if (m_popover && !shownIn)
        m_popover->setContentSize(size);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ORVMPopoverViewController::updateViewLayoutAnimated(bool animated)
{
    if (!isViewLoaded())
        return;
    // The sizes below are relative to the current height. If a bar growing the view from 120 to
    // 168 were hidden at 140 without this, the view would end at 92 instead of 120.
    finishViewAnimation(); // a new layout starts from where the last one ends
    QWidget* container = view();
    if (m_showButtons) {
        if (!m_rightButton) {
            m_rightButton = makeButton(QStringLiteral("ORVMPopoverRightButton"));
            connect(m_rightButton, &QPushButton::clicked, this, &ORVMPopoverViewController::selectRightButton);
        }
        if (!m_leftButton) {
            m_leftButton = makeButton(QStringLiteral("ORVMPopoverLeftButton"));
            connect(m_leftButton, &QPushButton::clicked, this, &ORVMPopoverViewController::selectLeftButton);
        }
        m_rightButton->setText(m_rightButtonTitle);
        m_rightButton->adjustSize();
        m_leftButton->setText(m_leftButtonTitle);
        m_leftButton->adjustSize();
        // The button's parent records whether the bar is in the view. Repeated calls, such as
        // those for a new title, therefore do not add the 48 again.
        if (m_rightButton->parentWidget() != container) {
            // The bar is being shown: grow once.
            m_minimumWidth = m_rightButton->width() + ORVMPopoverViewControllerButtonSpacing + m_leftButton->width() + 20;
            m_contentBottom = m_contentViewInset.bottom() + buttonBarHeight;
            // Qt hides a widget when its parent changes, so the show calls must come after this.
            m_rightButton->setParent(container);
            m_leftButton->setParent(container);
            m_rightButton->show();
            m_leftButton->show();
            container->setMinimumWidth(m_minimumWidth);
            resizeView(QSize(std::max(container->width(), m_minimumWidth), container->height() + buttonBarHeight), animated);
        }
    } else if (m_rightButton && m_rightButton->parentWidget() == container) {
        // The bar is being hidden: shrink once.
        m_minimumWidth = 0;
        m_contentBottom = m_contentViewInset.bottom();
        m_rightButton->hide();
        m_leftButton->hide();
        // The buttons are kept without a parent for the next time the bar is shown; until then no
        // widget owns them, and the destructor deletes them.
        m_rightButton->setParent(nullptr);
        m_leftButton->setParent(nullptr);
        // The minimum goes, but the present width stays: a view widened from 100 to 128 for the
        // buttons remains at 128.
        container->setMinimumWidth(0);
        resizeView(QSize(container->width(), container->height() - buttonBarHeight), animated);
    }
    // Needed even when no size changed, since then no resize event would place the buttons with
    // their new widths.
    layoutContent();
}

void ORVMPopoverViewController::selectButton(qint64 button)
{
    if (ORVMPopoverViewControllerDelegate* handler = editor();
        handler && !handler->popoverViewControllerHandleActionForButton(this, button))
        return;
    // Reached when the editor accepts the button or does not implement the interface. The flag is
    // set before closing, so callbacks made during the close can read it. The close can still be
    // refused, as performClose asks popoverShouldClose.
    m_buttonPressed = true;
    if (m_popover)
        m_popover->performClose(this);
}

void ORVMPopoverViewController::selectRightButton()
{
    selectButton(ORVMPopoverViewControllerButtonRight);
}

void ORVMPopoverViewController::selectLeftButton()
{
    selectButton(ORVMPopoverViewControllerButtonLeft);
}

ORVMPopover* ORVMPopoverViewController::presentRelativeToRect(const QRect& rect, QWidget* anchor, Qt::Edge preferredEdge)
{
    // While a popover is up it is returned as it is, and the new rectangle and edge are ignored.
    // The pointer is set by popoverWillShow, not here.
    if (m_popover)
        return m_popover;
    auto* popover = new ORVMPopover(this);
    // This controller registers the popover with the window itself.
    popover->setOrvmBlockMouseEvents(false);
    popover->setContentViewController(this);
    popover->setDelegate(this);
    view(); // the size of the content comes from the loaded view
    popover->showRelativeToRect(rect, anchor, preferredEdge);
    return popover;
}

void ORVMPopoverViewController::popoverWillShow(ORVMPopover* popover)
{
    // Recorded before anyone is told, so the editor and the delegate can already use popover() and
    // window(). This also serves a popover created elsewhere with this controller as its delegate.
    m_popover = popover;
    m_window = popover ? popover->orvmParentWindow() : nullptr;
    if (ORVMPopoverViewControllerDelegate* handler = editor())
        handler->popoverViewControllerWillShow(this);
    if (m_delegate)
        m_delegate->popoverWillShow(popover);
}

void ORVMPopoverViewController::popoverDidShow(ORVMPopover* popover)
{
    // The cast gives null for a window of another type or one already destroyed, and then nothing
    // is registered.
    if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_window.data()))
        window->orvmBlockEventsForPopover(popover);
    if (ORVMPopoverViewControllerDelegate* handler = editor())
        handler->popoverViewControllerDidShow(this);
    if (m_delegate)
        m_delegate->popoverDidShow(popover);
}

void ORVMPopoverViewController::popoverWillClose(ORVMPopover* popover)
{
    // The registration ends before the editor and the delegate hear of the close, so clicks are no
    // longer held back on this popover's account while they react.
    if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_window.data()))
        window->orvmUnblockEventsForPopover(popover);
    if (ORVMPopoverViewControllerDelegate* handler = editor())
        handler->popoverViewControllerWillClose(this);
    if (m_delegate)
        m_delegate->popoverWillClose(popover);
}

void ORVMPopoverViewController::popoverDidClose(ORVMPopover* popover)
{
    // Cleared before the delegate is told, so that it may present the controller again from its
    // callback and get a new popover. The deletion below is deferred because the popover is still
    // in the middle of its own call, and a popover with another parent is left to its owner.
    m_popover = nullptr;
    m_window = nullptr;
    if (m_delegate)
        m_delegate->popoverDidClose(popover);
    // A popover this controller made for itself goes once it has closed.
    if (popover && popover->parent() == this && popover->delegate() == this)
        popover->deleteLater();
}

bool ORVMPopoverViewController::popoverShouldClose(ORVMPopover* popover)
{
    // Both must agree: a refusal by the editor settles it, and the secondary delegate is then not
    // asked.
    if (ORVMPopoverViewControllerDelegate* handler = editor(); handler && !handler->popoverViewControllerShouldDismissPopover(this))
        return false;
    return m_delegate ? m_delegate->popoverShouldClose(popover) : true;
}

bool ORVMPopoverViewController::popoverShouldDetach(ORVMPopover* popover)
{
    // The secondary delegate alone decides on detaching, and without one the answer is no. On a
    // yes the registration ends, so that the detached popover does not hold up clicks in the
    // window it came from.
    const bool detach = m_delegate ? m_delegate->popoverShouldDetach(popover) : false;
    if (detach) {
        if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_window.data()))
            window->orvmUnblockEventsForPopover(popover);
    }
    return detach;
}

void ORVMPopoverViewController::popoverDidDetach(ORVMPopover* popover)
{
    if (m_delegate)
        m_delegate->popoverDidDetach(popover);
}

QWidget* ORVMPopoverViewController::detachableWindowForPopover(ORVMPopover* popover)
{
    return m_delegate ? m_delegate->detachableWindowForPopover(popover) : nullptr;
}
