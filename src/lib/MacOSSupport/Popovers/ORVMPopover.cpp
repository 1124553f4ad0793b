#include "MacOSSupport/Popovers/ORVMPopover.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMWindow.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int ORVMPopoverBorder = 1;
// The arrow's length toward the anchor and its width along the frame's edge.
constexpr int ORVMPopoverArrowLength = 8;
constexpr int ORVMPopoverArrowWidth = 16;
// The frame stands off the anchor by the arrow, whose base overlaps the frame's border.
constexpr int ORVMPopoverGap = ORVMPopoverArrowLength - ORVMPopoverBorder;
// What the frame keeps clear of the window's edges, when the window has room.
constexpr int ORVMPopoverWindowMargin = 8;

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

    // A popover stands apart from the window it floats over, as a window of its own would: Tab
    // and Shift-Tab go round its own controls and never on into the page beneath.
    bool focusNextPrevChild(bool next) override
    {
        QWidget* start = QApplication::focusWidget();
        if (!start || !isAncestorOf(start))
            return QFrame::focusNextPrevChild(next);
        for (QWidget* candidate = next ? start->nextInFocusChain() : start->previousInFocusChain(); candidate && candidate != start;
             candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
            if (isAncestorOf(candidate) && takesTabFocus(candidate)) {
                candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return true;
    }

public:
    // Opened, the popover's keys go to its first control, as a window's go to its first key view,
    // unless its content took the focus itself.
    void focusFirstControl()
    {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused) && takesTabFocus(focused))
            return;
        for (QWidget* candidate = nextInFocusChain(); candidate && candidate != this; candidate = candidate->nextInFocusChain()) {
            if (isAncestorOf(candidate) && takesTabFocus(candidate)) {
                candidate->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    }

private:
    bool takesTabFocus(const QWidget* widget) const
    {
        return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(this) && !widget->focusProxy();
    }

    QPointer<ORVMPopover> m_popover;
};

// The arrow: a triangle in the frame's colours whose tip points at the anchor from `edge` (the
// anchor's edge the popover stands on).
class ORVMPopoverArrow : public QWidget {
public:
    explicit ORVMPopoverArrow(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("ORVMPopoverArrow"));
    }
    void setEdge(Qt::Edge edge)
    {
        m_edge = edge;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPolygonF triangle;
        switch (m_edge) {
        case Qt::BottomEdge: // below the anchor: the tip points up
            triangle << r.bottomLeft() << QPointF(r.center().x(), r.top()) << r.bottomRight();
            break;
        case Qt::TopEdge:
            triangle << r.topLeft() << QPointF(r.center().x(), r.bottom()) << r.topRight();
            break;
        case Qt::RightEdge: // right of the anchor: the tip points left
            triangle << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight();
            break;
        case Qt::LeftEdge:
            triangle << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
            break;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Filled over the frame's border where the base meets it, outlined along its two sides only.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPolygon(triangle);
        painter.setPen(QPen(palette().color(QPalette::Dark), ORVMPopoverBorder));
        painter.drawPolyline(triangle);
    }

private:
    Qt::Edge m_edge = Qt::BottomEdge;
};

// Keeps [origin, origin + length) inside [0, limit) with `margin` to spare where it fits.
int ORVMPopoverClamped(int origin, int length, int limit, int margin)
{
    const int low = length + 2 * margin <= limit ? margin : 0;
    const int high = std::max(low, limit - length - low);
    return std::clamp(origin, low, high);
}

// Where the frame's top-left corner goes for the frame beside the anchor on `edge`.
QPoint ORVMPopoverOriginBeside(Qt::Edge edge, const QRect& anchor, const QSize& outer)
{
    switch (edge) {
    case Qt::TopEdge:
        return {anchor.center().x() - outer.width() / 2, anchor.top() - ORVMPopoverGap - outer.height()};
    case Qt::LeftEdge:
        return {anchor.left() - ORVMPopoverGap - outer.width(), anchor.center().y() - outer.height() / 2};
    case Qt::RightEdge:
        return {anchor.right() + 1 + ORVMPopoverGap, anchor.center().y() - outer.height() / 2};
    case Qt::BottomEdge:
        break;
    }
    return {anchor.center().x() - outer.width() / 2, anchor.bottom() + 1 + ORVMPopoverGap};
}

Qt::Edge ORVMPopoverOppositeEdge(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return Qt::BottomEdge;
    case Qt::LeftEdge:
        return Qt::RightEdge;
    case Qt::RightEdge:
        return Qt::LeftEdge;
    case Qt::BottomEdge:
        break;
    }
    return Qt::TopEdge;
}

// Whether the frame fits between the anchor and the window's edge on `edge`.
bool ORVMPopoverHasRoom(Qt::Edge edge, const QRect& anchor, const QSize& outer, const QSize& window)
{
    switch (edge) {
    case Qt::TopEdge:
        return anchor.top() - ORVMPopoverGap - outer.height() >= 0;
    case Qt::LeftEdge:
        return anchor.left() - ORVMPopoverGap - outer.width() >= 0;
    case Qt::RightEdge:
        return anchor.right() + 1 + ORVMPopoverGap + outer.width() <= window.width();
    case Qt::BottomEdge:
        break;
    }
    return anchor.bottom() + 1 + ORVMPopoverGap + outer.height() <= window.height();
}

// The preferred edge when the frame fits there; else the opposite one when it fits there; else,
// beside the anchor, the edges across (below first) before giving up and covering the anchor on
// the preferred edge: a popover pushed over its anchor hides what it belongs to.
Qt::Edge ORVMPopoverEdgeWithRoom(Qt::Edge preferred, const QRect& anchor, const QSize& outer, const QSize& window)
{
    const bool upright = preferred == Qt::TopEdge || preferred == Qt::BottomEdge;
    const Qt::Edge across = upright ? Qt::RightEdge : Qt::BottomEdge;
    for (const Qt::Edge edge : {preferred, ORVMPopoverOppositeEdge(preferred), across, ORVMPopoverOppositeEdge(across)})
        if (ORVMPopoverHasRoom(edge, anchor, outer, window))
            return edge;
    return preferred;
}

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
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    if (m_frame) {
        // The content view belongs to its controller, not to the frame.
        if (m_contentViewController && m_contentViewController->isViewLoaded()
            && m_contentViewController->view()->parentWidget() == m_frame)
            m_contentViewController->view()->setParent(nullptr);
        delete m_frame.data();
    }
    delete m_arrow.data();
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

QWidget* ORVMPopover::popoverArrowWidget() const
{
    return m_arrow;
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
    if (m_parentWindow && m_parentWindow != window)
        m_parentWindow->removeEventFilter(this);
    m_parentWindow = window;
    // A window resized under the popover takes it along, kept beside its anchor and inside.
    window->installEventFilter(this);
    m_positioningView = view;
    m_positioningRect = rect;
    m_preferredEdge = preferredEdge;

    const bool wasShown = m_shown;
    if (!wasShown && m_delegate)
        m_delegate->popoverWillShow(this);
    if (!m_frame || m_frame->parentWidget() != window) {
        delete m_frame.data();
        m_frame = new ORVMPopoverFrame(this, window);
        delete m_arrow.data();
        m_arrow = new ORVMPopoverArrow(window);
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
    // Placing the frame showed the arrow where it has a place.
    m_arrow->raise();
    watchWindow(window);
    if (!wasShown) {
        content->setFocus(Qt::PopupFocusReason);
        static_cast<ORVMPopoverFrame*>(m_frame.data())->focusFirstControl();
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
    QRect anchor = m_positioningRect;
    if (m_positioningView && window)
        anchor = QRect(m_positioningView->mapTo(window, m_positioningRect.topLeft()), m_positioningRect.size());
    const QSize outer(content.width() + 2 * ORVMPopoverBorder, content.height() + 2 * ORVMPopoverBorder);
    m_shownEdge = window ? ORVMPopoverEdgeWithRoom(m_preferredEdge, anchor, outer, window->size()) : m_preferredEdge;
    QPoint origin = ORVMPopoverOriginBeside(m_shownEdge, anchor, outer);
    if (window) {
        // An overlay cannot leave its window: keep it inside, clear of the edges where there is
        // room, the top-left corner first.
        origin.setX(ORVMPopoverClamped(origin.x(), outer.width(), window->width(), ORVMPopoverWindowMargin));
        origin.setY(ORVMPopoverClamped(origin.y(), outer.height(), window->height(), ORVMPopoverWindowMargin));
    }
    const QRect frame(origin, outer);
    m_frame->setGeometry(frame);
    placeArrow(anchor, frame);
    if (m_contentViewController && m_contentViewController->view()->parentWidget() == m_frame)
        m_contentViewController->view()->setGeometry(QRect(QPoint(ORVMPopoverBorder, ORVMPopoverBorder), content));
}

void ORVMPopover::placeArrow(const QRect& anchor, const QRect& frame)
{
    auto* arrow = static_cast<ORVMPopoverArrow*>(m_arrow.data());
    if (!arrow)
        return;
    arrow->setEdge(m_shownEdge);
    // Across the frame's edge facing the anchor, as near the anchor's middle as the corners allow.
    const int inset = ORVMPopoverArrowWidth / 2 + 4;
    const bool upright = m_shownEdge == Qt::TopEdge || m_shownEdge == Qt::BottomEdge;
    const int along = upright ? std::clamp(anchor.center().x(), frame.left() + inset, std::max(frame.left() + inset, frame.right() - inset))
                              : std::clamp(anchor.center().y(), frame.top() + inset, std::max(frame.top() + inset, frame.bottom() - inset));
    const int half = ORVMPopoverArrowWidth / 2;
    switch (m_shownEdge) {
    case Qt::BottomEdge:
        arrow->setGeometry(along - half, frame.top() - ORVMPopoverArrowLength + ORVMPopoverBorder, ORVMPopoverArrowWidth,
                           ORVMPopoverArrowLength);
        break;
    case Qt::TopEdge:
        arrow->setGeometry(along - half, frame.bottom() + 1 - ORVMPopoverBorder, ORVMPopoverArrowWidth, ORVMPopoverArrowLength);
        break;
    case Qt::RightEdge:
        arrow->setGeometry(frame.left() - ORVMPopoverArrowLength + ORVMPopoverBorder, along - half, ORVMPopoverArrowLength,
                           ORVMPopoverArrowWidth);
        break;
    case Qt::LeftEdge:
        arrow->setGeometry(frame.right() + 1 - ORVMPopoverBorder, along - half, ORVMPopoverArrowLength, ORVMPopoverArrowWidth);
        break;
    }
    // A frame pushed over its anchor by a small window has nothing to point at from there.
    const QWidget* window = arrow->parentWidget();
    arrow->setVisible(m_shown && (!window || window->rect().contains(arrow->geometry())) && !frame.intersects(anchor));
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
    // The window hears of its new size before its layout moves the anchor: the popover follows
    // once the window's widgets have their places.
    if (watched == m_parentWindow && event->type() == QEvent::Resize && isShown())
        QMetaObject::invokeMethod(this, &ORVMPopover::followAnchor, Qt::QueuedConnection);
    // Every press in the window arrives here once, before the window hands it to a widget.
    if (watched == m_watchedWindowHandle && isShown() && m_behavior != Behavior::ApplicationDefined
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!containsGlobalPoint(mouse->globalPosition().toPoint()))
            performClose(nullptr);
    }
    return false;
}

void ORVMPopover::followAnchor()
{
    if (!isShown() || !m_frame)
        return;
    QWidget* window = m_frame->parentWidget();
    const QSize content = m_contentSize.isValid() ? m_contentSize : QSize(0, 0);
    const QSize outer(content.width() + 2 * ORVMPopoverBorder, content.height() + 2 * ORVMPopoverBorder);
    // A window made smaller than the popover, or one whose anchor has gone from it, leaves it
    // nowhere to stand: it closes, as it would on a click elsewhere (an editor that refuses to
    // close stays, kept inside the window as far as it goes). Otherwise it is placed again
    // beside its anchor, within the window.
    const bool anchorShown = m_positioningView && m_positioningView->isVisible();
    const bool fits = window && outer.width() <= window->width() && outer.height() <= window->height();
    if (!fits || !anchorShown)
        performClose(nullptr);
    if (isShown())
        placeFrame();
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
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    if (m_arrow)
        m_arrow->hide();
    if (m_frame) {
        m_frame->hide();
        if (m_contentViewController && m_contentViewController->isViewLoaded()
            && m_contentViewController->view()->parentWidget() == m_frame) {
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
