#pragma once
// A main window that can block mouse clicks for its popovers. While at least one blocking
// registration is active and the window is the active window, each press or release of the left
// or right button outside the registered popovers first asks every registered popover whether it
// may close: when all may, the click goes on as usual; when one may not, every registered popover
// is asked to close and the click is swallowed. So a popover editor holding input it cannot accept
// keeps the window from acting on a click, and the user sees why.
//
// Clicks are seen on the window's platform window, once each, before the window hands them to a
// widget. The registered popovers are held without owning them.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class ORVMPopover;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ORVMWindow(QWidget* parent = nullptr);
    ~ORVMWindow() override;

    // The ORVMWindow a widget lives in, or null.
    static ORVMWindow* forWidget(const QWidget* widget);

    quint64 orvmBlockEventsCount() const { return m_blockEventsCount; }
    // The registered popovers still alive, in registration order.
    QList<ORVMPopover*> popoversForBlockedEvents() const;

    void orvmBlockMouseEvents();
    // Never below zero.
    void orvmUnblockMouseEvents();
    void orvmBlockEventsForPopover(ORVMPopover* popover);
    void orvmUnblockEventsForPopover(ORVMPopover* popover);

    // The filter's decision for a click: true when it goes on to the window.
    bool shouldDeliverMouseEvent(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPlatformWindow();

    quint64 m_blockEventsCount = 0;
    QList<QPointer<ORVMPopover>> m_popovers;
    QPointer<QObject> m_watchedHandle;
};
