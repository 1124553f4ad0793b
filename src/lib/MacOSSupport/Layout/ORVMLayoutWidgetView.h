#pragma once
// A primitive's native view as a widget: the engine's frame, alpha and display requests move,
// show and repaint the widget; focus entering or leaving the widget (or a widget inside it) is
// reported to the primitive as editing beginning or ending. The view owns its widget.

#include "Layout/Host/ORVCLayoutNativeView.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutWidgetView : public QObject, public ORVCLayoutNativeView {
    Q_OBJECT
public:
    explicit ORVMLayoutWidgetView(QWidget* widget);
    ~ORVMLayoutWidgetView() override;

    QWidget* widget() const { return m_widget; }

    // The view a widget belongs to (its own, else the nearest one up its parents), and so the
    // primitive it shows; null when none.
    static ORVMLayoutWidgetView* viewForWidget(const QWidget* widget);
    static ORVCLayoutPrimitive* orvcLayoutPrimtive(const QWidget* widget);

protected:
    void frameDidChange() override;
    void alphaDidChange() override;
    void displayRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    QPointer<QWidget> m_widget;
    bool m_editing = false;
};

// A class-wide pool of spare views: take one (or make one), give it back when unloaded. A pool
// with a most it keeps lets go of the views given beyond it.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutViewPool {
public:
    explicit ORVMLayoutViewPool(std::function<std::shared_ptr<ORVMLayoutWidgetView>()> make, qsizetype mostKept = -1)
        : m_make(std::move(make)), m_mostKept(mostKept)
    {
    }
    std::shared_ptr<ORVMLayoutWidgetView> take();
    void give(const ORVCLayoutNativeViewPtr& view);
    qsizetype spareCount() const { return m_spare.size(); }
    // Lets go of every spare view (while the application object goes away: widgets must not
    // outlive it).
    void clear() { m_spare.clear(); }

private:
    std::function<std::shared_ptr<ORVMLayoutWidgetView>()> m_make;
    qsizetype m_mostKept = -1;
    QList<std::shared_ptr<ORVMLayoutWidgetView>> m_spare;
};
