/*
 * Binds a widget to a layout primitive's native view in both directions. The view pushes its
 * frame, alpha and display requests to the widget, while a property set on the widget leads from
 * it, or from a widget inside it, back to the view and its primitive. An event filter turns focus
 * changes into editing calls, with one flag remembering whether a beginning was reported. The pool
 * hands out spare views before it makes new ones.
 */
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <cmath>

namespace {
const char* const ORVMLayoutWidgetViewProperty = "orvcPrivateLayoutPrimtive";

struct ORVMLayoutWidgetViewTie {
    ORVMLayoutWidgetView* view = nullptr;
};
} // namespace

Q_DECLARE_METATYPE(ORVMLayoutWidgetViewTie)

ORVMLayoutWidgetView::ORVMLayoutWidgetView(QWidget* widget) : m_widget(widget)
{
    if (!widget)
        return;
    // The tie is a raw pointer; it lasts as long as the widget needs it because the destructor
    // deletes the widget with the view.
    widget->setProperty(ORVMLayoutWidgetViewProperty, QVariant::fromValue(ORVMLayoutWidgetViewTie{this}));
    // An explicit hide keeps the widget from appearing with its parent before alphaDidChange shows
    // it.
    widget->hide();
    watch(widget);
}

ORVMLayoutWidgetView::~ORVMLayoutWidgetView()
{
    // Null when a parent widget has already deleted it; the delete then does nothing.
    delete m_widget.data();
}

void ORVMLayoutWidgetView::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

ORVMLayoutWidgetView* ORVMLayoutWidgetView::viewForWidget(const QWidget* widget)
{
    // The walk starts at the widget itself, so with nested views the innermost tie wins.
    for (const QWidget* step = widget; step; step = step->parentWidget()) {
        const QVariant tie = step->property(ORVMLayoutWidgetViewProperty);
        if (tie.canConvert<ORVMLayoutWidgetViewTie>())
            return tie.value<ORVMLayoutWidgetViewTie>().view;
    }
    return nullptr;
}

ORVCLayoutPrimitive* ORVMLayoutWidgetView::orvcLayoutPrimtive(const QWidget* widget)
{
    ORVMLayoutWidgetView* view = viewForWidget(widget);
    return view ? view->primitive() : nullptr;
}

void ORVMLayoutWidgetView::frameDidChange()
{
    if (!m_widget)
        return;
    // Layout units are pixels at a device pixel ratio of 1; edges round outward so that nothing
    // of the content is cut.
    const ORVCLayoutRect f = frame();
    const int left = int(std::floor(f.minX()));
    const int top = int(std::floor(f.minY()));
    // The width comes from the rounded edges: 10.4 to 20.2 gives left 10 and width 21 - 10 = 11,
    // where rounding up the width 9.8 alone would end at 20.
    m_widget->setGeometry(left, top, int(std::ceil(f.maxX())) - left, int(std::ceil(f.maxY())) - top);
}

void ORVMLayoutWidgetView::alphaDidChange()
{
    if (m_widget)
        m_widget->setVisible(superview() && alpha() > 0);
}

void ORVMLayoutWidgetView::displayRequested()
{
    if (m_widget)
        m_widget->update();
}

bool ORVMLayoutWidgetView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == m_widget) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (event->type() == QEvent::FocusIn && !m_editing) {
        if (ORVCLayoutPrimitive* owner = primitive()) {
            // Set before the call, so a focus change during it is not reported as a second
            // beginning.
            m_editing = true;
            owner->platformViewDidBeginEditing(this);
        }
    } else if (event->type() == QEvent::FocusOut && m_editing) {
        // Focus moving between widgets of one view is not the end of editing.
        if (m_widget && m_widget->isAncestorOf(QApplication::focusWidget()))
            return false;
        m_editing = false;
        if (ORVCLayoutPrimitive* owner = primitive())
            owner->platformViewDidEndEditing(this);
    }
    return false;
}

std::shared_ptr<ORVMLayoutWidgetView> ORVMLayoutViewPool::take()
{
    if (!m_spare.isEmpty())
        return m_spare.takeLast();
    return m_make();
}

void ORVMLayoutViewPool::give(const ORVCLayoutNativeViewPtr& view)
{
    auto widgetView = std::dynamic_pointer_cast<ORVMLayoutWidgetView>(view);
    // A negative limit keeps every view; with a limit of 2 and two spares, a third is not stored.
    if (!widgetView || (m_mostKept >= 0 && m_spare.size() >= m_mostKept))
        return;
    if (QWidget* widget = widgetView->widget())
        widget->hide();
    m_spare.append(std::move(widgetView));
}
