#pragma once
// Small helpers the views and controllers use throughout: an alert shown as a sheet with an
// optional completion, whether a widget holds the keyboard focus (and a watcher that tells when
// that changes, for bindings), and a picture of a widget to drag.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QPainter;
class QWidget;

// Shows the alert as a sheet of `window` through the shared presenter; `handler` (may be empty)
// gets the return code when it ends.
ORV_MACOS_SUPPORT_TESTS_EXPORT void orvmBeginSheetModalForWindow(const ORVMAlert& alert, QWidget* window,
                                                                 const ORVMSheetCompletion& handler);

// Whether `receiver` is met walking up from `from` through its parents (`from` itself counts);
// false for a null `from`.
ORV_MACOS_SUPPORT_EXPORT bool orvmIsInResponderChainFrom(const QWidget* receiver, const QWidget* from);
// Whether the focus widget of the view's window is the view or inside it.
ORV_MACOS_SUPPORT_EXPORT bool orvmIsInResponderChain(const QWidget* view);

// A picture of the widget's whole rectangle (the rectangle given is not used), drawn even while
// the widget is hidden; the widget stays as it was.
ORV_MACOS_SUPPORT_EXPORT QImage orvmDragImageForRect(QWidget* view, const QRectF& rect = {});

// Draws the keyboard focus ring of a control that draws its own frame: a rounded outline in the
// palette's highlight colour, just inside `rect`.
void orvmDrawFocusRing(QPainter& painter, const QWidget* control, const QRectF& rect);

// Tells whether a widget holds the keyboard focus, and when that changes, as a property a binding
// can follow ("inResponderChain").
class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMResponderChainWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool inResponderChain READ isInResponderChain NOTIFY inResponderChainChanged)
public:
    explicit ORVMResponderChainWatcher(QWidget* view);
    bool isInResponderChain() const { return m_inResponderChain; }

signals:
    void inResponderChainChanged(bool inChain);

private:
    void refresh();

    QPointer<QWidget> m_view;
    bool m_inResponderChain = false;
};
