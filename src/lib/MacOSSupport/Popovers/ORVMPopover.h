#pragma once
// A popover: a framed panel that shows a view controller's view next to a rectangle of a widget,
// as an overlay inside that widget's window (so it never takes the activation from the window).
// Transient popovers close when the user presses the mouse anywhere outside them in that window;
// the press then goes on to where it was aimed. Escape inside the popover asks it to close.
//
// By default the popover also registers with its window while shown, so that an ORVMWindow blocks
// clicks while one of its popovers refuses to close (an editor with unsaved, invalid input).
// Showing and closing never spin an event loop of their own.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <QFrame>
class QWidget;
class ORVMPopover;
class ORVMViewController;
class ORVMWindow;

// What a popover tells its delegate; each answer's default is what an absent delegate gives.
class ORV_MACOS_SUPPORT_EXPORT ORVMPopoverDelegate {
public:
    virtual ~ORVMPopoverDelegate();
    virtual void popoverWillShow(ORVMPopover*) {}
    virtual void popoverDidShow(ORVMPopover*) {}
    virtual void popoverWillClose(ORVMPopover*) {}
    virtual void popoverDidClose(ORVMPopover*) {}
    virtual bool popoverShouldClose(ORVMPopover*) { return true; }
    virtual bool popoverShouldDetach(ORVMPopover*) { return false; }
    virtual void popoverDidDetach(ORVMPopover*) {}
    virtual QWidget* detachableWindowForPopover(ORVMPopover*) { return nullptr; }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMPopover : public QObject {
    Q_OBJECT
    // A property, so that a change of size can be animated.
    Q_PROPERTY(QSize contentSize READ contentSize WRITE setContentSize)
public:
    enum class Behavior {
        ApplicationDefined,
        Transient,
        SemiTransient
    };

    explicit ORVMPopover(QObject* parent = nullptr);
    ~ORVMPopover() override;

    Behavior behavior() const { return m_behavior; }
    void setBehavior(Behavior behavior) { m_behavior = behavior; }
    // Register with the window while shown; on from construction.
    bool orvmBlockMouseEvents() const { return m_blockMouseEvents; }
    void setOrvmBlockMouseEvents(bool block) { m_blockMouseEvents = block; }
    // The window of the widget the popover was last shown from.
    QWidget* orvmParentWindow() const { return m_parentWindow; }

    // The controller whose view is shown; not owned.
    ORVMViewController* contentViewController() const { return m_contentViewController; }
    void setContentViewController(ORVMViewController* controller);
    // Not owned; must outlive the popover or be cleared.
    ORVMPopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVMPopoverDelegate* delegate) { m_delegate = delegate; }

    // The size of the content area; the content view's size when never set.
    QSize contentSize() const;
    void setContentSize(const QSize& size);

    // Shows the popover beside `rect` (in `view`'s coordinates) on the preferred edge, on the
    // opposite one when the window has room there only (then on the edges across), moved inside
    // the window when it would stick out. Showing a shown popover moves it.
    void showRelativeToRect(const QRect& rect, QWidget* view, Qt::Edge preferredEdge);
    // The edge of the anchor the popover was last placed at.
    Qt::Edge shownEdge() const { return m_shownEdge; }
    bool isShown() const { return m_frame != nullptr && m_shown; }
    // Closes when the delegate lets it (`orvmPopoverCanClose`); `sender` is informative.
    void performClose(QObject* sender = nullptr);
    // Closes without asking.
    void close();

    // The framed overlay widget while shown (null before the first show).
    QWidget* popoverWidget() const;
    // The arrow from the frame toward the anchor, a sibling of the frame (null before the first show).
    QWidget* popoverArrowWidget() const;
    // Whether a point in global coordinates lies on the shown popover.
    bool containsGlobalPoint(const QPoint& globalPoint) const;

signals:
    void willClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void orvmPopoverWillClose();

private:
    void placeFrame();
    // Placed beside its anchor again once its window has been resized, or closed when the window
    // no longer has room for it or its anchor is no longer shown.
    void followAnchor();
    void placeArrow(const QRect& anchor, const QRect& frame);
    void watchWindow(QWidget* window);

    Behavior m_behavior = Behavior::Transient;
    bool m_blockMouseEvents = true;
    bool m_shown = false;
    QPointer<QWidget> m_parentWindow;
    QPointer<QWidget> m_positioningView;
    QRect m_positioningRect;
    Qt::Edge m_preferredEdge = Qt::BottomEdge;
    Qt::Edge m_shownEdge = Qt::BottomEdge;
    QPointer<ORVMViewController> m_contentViewController;
    ORVMPopoverDelegate* m_delegate = nullptr;
    QSize m_contentSize;
    QPointer<QFrame> m_frame;
    QPointer<QWidget> m_arrow;
    QPointer<QObject> m_watchedWindowHandle;
};

// The delegate's answer to popoverShouldClose, yes without a delegate.
bool orvmPopoverCanClose(const ORVMPopover* popover);
