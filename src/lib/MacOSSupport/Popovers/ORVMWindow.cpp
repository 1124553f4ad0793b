/*
 * Holds back left and right clicks on a main window while one of its popovers refuses to close.
 * The blocking calls raise a count, list the popover and attach the window as event filter to its
 * own QWindow, whose events the filter then passes to the decision method. The filter stays
 * attached once blocking ends, and only the count switches it off, so each blocking call needs its
 * own unblocking call.
 */
#include "MacOSSupport/Popovers/ORVMWindow.h"

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QMouseEvent>
#include <QWindow>

ORVMWindow::ORVMWindow(QWidget* parent) : QMainWindow(parent) {}

ORVMWindow::~ORVMWindow()
{
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
}

ORVMWindow* ORVMWindow::forWidget(const QWidget* widget)
{
    return widget ? qobject_cast<ORVMWindow*>(widget->window()) : nullptr;
}

QList<ORVMPopover*> ORVMWindow::popoversForBlockedEvents() const
{
    QList<ORVMPopover*> alive;
    for (const QPointer<ORVMPopover>& popover : m_popovers)
        if (popover)
            alive.append(popover);
    return alive;
}

void ORVMWindow::orvmBlockMouseEvents()
{
    ++m_blockEventsCount;
    watchPlatformWindow();
}

void ORVMWindow::orvmUnblockMouseEvents()
{
    if (m_blockEventsCount > 0)
        --m_blockEventsCount;
}

void ORVMWindow::orvmBlockEventsForPopover(ORVMPopover* popover)
{
    if (popover && !m_popovers.contains(popover))
        m_popovers.append(popover);
    orvmBlockMouseEvents();
}

void ORVMWindow::orvmUnblockEventsForPopover(ORVMPopover* popover)
{
    m_popovers.removeIf([popover](const QPointer<ORVMPopover>& held) { return !held || held == popover; });
    orvmUnblockMouseEvents();
}

void ORVMWindow::watchPlatformWindow()
{
    // winId() makes Qt create the platform window when there is none yet; without that call
    // windowHandle() could be null for a window not shown so far, and nothing would be watched.
    QWindow* handle = (winId(), windowHandle());
    if (handle == m_watchedHandle)
        return;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool ORVMWindow::shouldDeliverMouseEvent(QEvent* event)
{
    if (m_blockEventsCount == 0 || !isActiveWindow())
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return true;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
        return true;
    const QList<ORVMPopover*> popovers = popoversForBlockedEvents();
    // Popovers are overlays in this window: a click on one of them is the popover's own.
    const QPoint global = mouse->globalPosition().toPoint();
    for (ORVMPopover* popover : popovers)
        if (popover->containsGlobalPoint(global))
            return true;
    bool allCanClose = true;
    // The popover is asked before the running result is tested, so `&&` cannot skip the call: with
    // answers false, then true, both popovers are still asked. With no popover listed the result
    // stays true and the click goes on.
    for (ORVMPopover* popover : popovers)
        allCanClose = orvmPopoverCanClose(popover) && allCanClose;
    if (allCanClose)
        return true;
    for (ORVMPopover* popover : popovers)
        if (popover)
            popover->performClose(nullptr);
    return false;
}

bool ORVMWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedHandle && !shouldDeliverMouseEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
