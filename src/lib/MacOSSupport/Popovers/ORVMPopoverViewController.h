#pragma once
// Wraps an editor's view controller for presentation in a popover: the editor's view sits inside
// a container with insets (10 on every side), optionally above a bar of two buttons (the right,
// default one answers Return, the left, cancel one Escape). The controller is the popover's
// delegate: it passes the popover's calls on to the editor (through ORVMPopoverViewControllerDelegate,
// when the editor implements it) and to a secondary delegate, lets the editor refuse to close, and
// registers the popover with its ORVMWindow while shown, so that clicks in the window wait while
// the editor refuses.
//
// Showing the bar grows the view and the popover by 48 points once; hiding it shrinks them once.
// Shown or hidden by `setShowButtons`, the change of size is animated (a property animation of
// the popover's content size, or of the view's size outside a popover); any later change of the
// layout first brings a running animation to its end.

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QMargins>
#include <QPointer>
#include <QPropertyAnimation>

#include <QPushButton>
class ORVMPopoverViewController;

enum ORVMPopoverViewControllerButton : qint64 {
    ORVMPopoverViewControllerButtonRight = 1,
    ORVMPopoverViewControllerButtonLeft = 2,
};

// Implemented by the wrapped editor controller; the defaults are what an editor that does not
// implement an operation gives.
class ORV_MACOS_SUPPORT_EXPORT ORVMPopoverViewControllerDelegate {
public:
    virtual ~ORVMPopoverViewControllerDelegate();
    virtual void popoverViewControllerWillShow(ORVMPopoverViewController*) {}
    virtual void popoverViewControllerDidShow(ORVMPopoverViewController*) {}
    virtual void popoverViewControllerWillClose(ORVMPopoverViewController*) {}
    virtual bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*) { return true; }
    // False keeps the popover open (the button did nothing).
    virtual bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 /*button*/) { return true; }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMPopoverViewController : public ORVMViewController, public ORVMPopoverDelegate {
    Q_OBJECT
public:
    // The editor becomes a child of this controller.
    explicit ORVMPopoverViewController(ORVMViewController* contentViewController, QObject* parent = nullptr);
    ~ORVMPopoverViewController() override;

    static constexpr int buttonBarHeight = 48;

    ORVMViewController* contentViewController() const { return m_contentViewController; }
    bool showButtons() const { return m_showButtons; }
    void setShowButtons(bool show);
    bool buttonPressed() const { return m_buttonPressed; }
    QString rightButtonTitle() const { return m_rightButtonTitle; }
    void setRightButtonTitle(const QString& title);
    QString leftButtonTitle() const { return m_leftButtonTitle; }
    void setLeftButtonTitle(const QString& title);
    // Applies to the next load of the view.
    QMargins contentViewInset() const { return m_contentViewInset; }
    void setContentViewInset(const QMargins& inset) { m_contentViewInset = inset; }
    // The secondary delegate (not owned).
    ORVMPopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVMPopoverDelegate* delegate) { m_delegate = delegate; }
    QWidget* window() const { return m_window; }
    ORVMPopover* popover() const { return m_popover; }
    QPushButton* rightButton() const { return m_rightButton; }
    QPushButton* leftButton() const { return m_leftButton; }
    // The smallest width the view keeps while the bar is shown (0 without it).
    int minimumViewWidth() const { return m_minimumWidth; }

    // Presents this controller in a new transient popover beside `rect` of `view` (the popover
    // belongs to this controller and goes when it has closed).
    ORVMPopover* presentRelativeToRect(const QRect& rect, QWidget* view, Qt::Edge preferredEdge);

    void updateViewLayoutAnimated(bool animated);
    // How long an animated change of size takes (250 ms at first; 0 or less applies it at once).
    static int animationDuration();
    static void setAnimationDuration(int milliseconds);
    // The running animation of the view's size; null when none runs.
    QPropertyAnimation* viewAnimation() const;
    // Brings a running animation to its end state at once.
    void finishViewAnimation();
    void selectRightButton();
    void selectLeftButton();
    // Escape: the left button.
    void cancelOperation() { selectLeftButton(); }

    // ---- The popover's delegate ----
    void popoverWillShow(ORVMPopover* popover) override;
    void popoverDidShow(ORVMPopover* popover) override;
    void popoverWillClose(ORVMPopover* popover) override;
    void popoverDidClose(ORVMPopover* popover) override;
    bool popoverShouldClose(ORVMPopover* popover) override;
    bool popoverShouldDetach(ORVMPopover* popover) override;
    void popoverDidDetach(ORVMPopover* popover) override;
    QWidget* detachableWindowForPopover(ORVMPopover* popover) override;

protected:
    QWidget* loadView() override;
    // Lays the bar out as the flags say once the view exists.
    void viewDidLoad() override { updateViewLayoutAnimated(false); }

private:
    ORVMPopoverViewControllerDelegate* editor() const;
    void selectButton(qint64 button);
    void layoutContent();
    QPushButton* makeButton(const QString& shortcutKey);
    QWidget* contentView() const;
    void resizeView(const QSize& size, bool animated);

    QPointer<ORVMViewController> m_contentViewController;
    bool m_showButtons = false;
    bool m_buttonPressed = false;
    QString m_rightButtonTitle;
    QString m_leftButtonTitle;
    ORVMPopoverDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_window;
    QPointer<ORVMPopover> m_popover;
    QPointer<QPushButton> m_rightButton;
    QPointer<QPushButton> m_leftButton;
    QMargins m_contentViewInset{10, 10, 10, 10};
    // What the layout keeps: the editor's bottom distance and the smallest width.
    int m_contentBottom = 10;
    int m_minimumWidth = 0;
    QPointer<QPropertyAnimation> m_viewAnimation;
    friend class ORVMPopoverViewControllerContainer;
};
