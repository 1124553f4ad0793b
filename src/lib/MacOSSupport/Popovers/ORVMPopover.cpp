#include "MacOSSupport/Popovers/ORVMPopover.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMWindow.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
constexpr int ORVMPopoverBorder = 1;
constexpr int ORVMPopoverGap = 2;

// The popover's frame: Escape asks the popover to close, as the cancel key of a popover does.
class ORVMPopoverFrame : public QFrame {
public:
    ORVMPopoverFrame(ORVMPopover* popover, QWidget* parent) : QFrame(parent), m_popover(popover)
    {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Plain);
        setLineWidth(ORVMPopoverBorder);
        setAutoFillBackground(true);
        setObjectName(QStringLiteral("ORVMPopoverFrame"));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_popover) {
            m_popover->performClose(this);
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    QPointer<ORVMPopover> m_popover;
};
} // namespace

ORVMPopoverDelegate::~ORVMPopoverDelegate() = default;

bool orvmPopoverCanClose(const ORVMPopover* popover)
{
    if (!popover || !popover->delegate())
        return true;
    return popover->delegate()->popoverShouldClose(const_cast<ORVMPopover*>(popover));
}

ORVMPopover::ORVMPopover(QObject* parent) : QObject(parent)
{
    // The popover hears of its own closing, as any observer would.
    connect(this, &ORVMPopover::willClose, this, &ORVMPopover::orvmPopoverWillClose);
}

ORVMPopover::~ORVMPopover()
{
    if (m_shown && m_blockMouseEvents) {
        if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_parentWindow.data()))
            window->orvmUnblockEventsForPopover(this);
    }
    if (m_watchedWindowHandle)
        m_watchedWindowHandle->removeEventFilter(this);
    if (m_frame) {
        // The content view belongs to its controller, not to the frame.
        if (m_contentViewController && m_contentViewController->isViewLoaded() && m_contentViewController->view()->parentWidget() == m_frame)
            m_contentViewController->view()->setParent(nullptr);
        delete m_frame.data();
    }
}

void ORVMPopover::setContentViewController(ORVMViewController* controller)
{
    m_contentViewController = controller;
}

QSize ORVMPopover::contentSize() const
{
    if (m_contentSize.isValid())
        return m_contentSize;
    if (m_contentViewController)
        return m_contentViewController->view()->size();
    return QSize(0, 0);
}

void ORVMPopover::setContentSize(const QSize& size)
{
    m_contentSize = size;
    if (isShown())
        placeFrame();
}

QWidget* ORVMPopover::popoverWidget() const
{
    return m_frame;
}

bool ORVMPopover::containsGlobalPoint(const QPoint& globalPoint) const
{
    if (!isShown())
        return false;
    return m_frame->rect().contains(m_frame->mapFromGlobal(globalPoint));
}

void ORVMPopover::showRelativeToRect(const QRect& rect, QWidget* view, Qt::Edge preferredEdge)
{
    if (!view || !m_contentViewController)
        return;
    QWidget* window = view->window();
    if (m_blockMouseEvents && !m_shown) {
        if (ORVMWindow* blocking = qobject_cast<ORVMWindow*>(window))
            blocking->orvmBlockEventsForPopover(this);
    }
    m_parentWindow = window;
    m_positioningView = view;
    m_positioningRect = rect;
    m_preferredEdge = preferredEdge;

    const bool wasShown = m_shown;
    if (!wasShown && m_delegate)
        m_delegate->popoverWillShow(this);
    if (!m_frame || m_frame->parentWidget() != window) {
        delete m_frame.data();
        m_frame = new ORVMPopoverFrame(this, window);
    }
    QWidget* content = m_contentViewController->view();
    if (!m_contentSize.isValid())
        m_contentSize = content->size();
    content->setParent(m_frame);
    content->show();
    m_shown = true;
    placeFrame();
    m_frame->show();
    m_frame->raise();
    watchWindow(window);
    if (!wasShown) {
        content->setFocus(Qt::PopupFocusReason);
        if (m_delegate)
            m_delegate->popoverDidShow(this);
    }
}

void ORVMPopover::placeFrame()
{
    if (!m_frame)
        return;
    QWidget* window = m_frame->parentWidget();
    const QSize content = m_contentSize.isValid() ? m_contentSize : QSize(0, 0);
    const QSize outer(content.width() + 2 * ORVMPopoverBorder, content.height() + 2 * ORVMPopoverBorder);
    QRect anchor = m_positioningRect;
    if (m_positioningView && window)
        anchor = QRect(m_positioningView->mapTo(window, m_positioningRect.topLeft()), m_positioningRect.size());
    QPoint origin;
    switch (m_preferredEdge) {
    case Qt::TopEdge:
        origin = QPoint(anchor.center().x() - outer.width() / 2, anchor.top() - ORVMPopoverGap - outer.height());
        break;
    case Qt::LeftEdge:
        origin = QPoint(anchor.left() - ORVMPopoverGap - outer.width(), anchor.center().y() - outer.height() / 2);
        break;
    case Qt::RightEdge:
        origin = QPoint(anchor.right() + 1 + ORVMPopoverGap, anchor.center().y() - outer.height() / 2);
        break;
    case Qt::BottomEdge:
        origin = QPoint(anchor.center().x() - outer.width() / 2, anchor.bottom() + 1 + ORVMPopoverGap);
        break;
    }
    if (window) {
        // An overlay cannot leave its window: keep it inside, the top-left corner first.
        origin.setX(std::max(0, std::min(origin.x(), window->width() - outer.width())));
        origin.setY(std::max(0, std::min(origin.y(), window->height() - outer.height())));
    }
    m_frame->setGeometry(QRect(origin, outer));
    if (m_contentViewController && m_contentViewController->view()->parentWidget() == m_frame)
        m_contentViewController->view()->setGeometry(QRect(QPoint(ORVMPopoverBorder, ORVMPopoverBorder), content));
}

void ORVMPopover::watchWindow(QWidget* window)
{
    QWindow* handle = window ? (window->winId(), window->windowHandle()) : nullptr;
    if (handle == m_watchedWindowHandle)
        return;
    if (m_watchedWindowHandle)
        m_watchedWindowHandle->removeEventFilter(this);
    m_watchedWindowHandle = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool ORVMPopover::eventFilter(QObject* watched, QEvent* event)
{
    // Every press in the window arrives here once, before the window hands it to a widget.
    if (watched == m_watchedWindowHandle && isShown() && m_behavior != Behavior::ApplicationDefined
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!containsGlobalPoint(mouse->globalPosition().toPoint()))
            performClose(nullptr);
    }
    return false;
}

void ORVMPopover::performClose(QObject*)
{
    if (!isShown() || !orvmPopoverCanClose(this))
        return;
    close();
}

void ORVMPopover::close()
{
    if (!isShown())
        return;
    emit willClose();
    if (m_delegate)
        m_delegate->popoverWillClose(this);
    m_shown = false;
    if (m_watchedWindowHandle) {
        m_watchedWindowHandle->removeEventFilter(this);
        m_watchedWindowHandle = nullptr;
    }
    if (m_frame) {
        m_frame->hide();
        if (m_contentViewController && m_contentViewController->isViewLoaded() && m_contentViewController->view()->parentWidget() == m_frame) {
            m_contentViewController->view()->hide();
            m_contentViewController->view()->setParent(nullptr);
        }
    }
    if (m_delegate)
        m_delegate->popoverDidClose(this);
}

void ORVMPopover::orvmPopoverWillClose()
{
    if (!m_blockMouseEvents)
        return;
    if (ORVMWindow* window = qobject_cast<ORVMWindow*>(m_parentWindow.data()))
        window->orvmUnblockEventsForPopover(this);
}
