#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// Inserts the widgets of a panel's descendants into the panel's widget, in level order.
class ORVMLayoutPanelWidgetHost : public ORVCLayoutRootHost {
public:
    explicit ORVMLayoutPanelWidgetHost(QWidget* widget) : m_widget(widget) {}
    QWidget* m_widget;

protected:
    void viewInserted(ORVCLayoutNativeView* view, qsizetype) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->setParent(m_widget);
            ORVMLayoutRootView::keepInFocusChainAfterHost(widgetView->widget(), m_widget);
            widgetView->widget()->setVisible(view->alpha() > 0);
        }
        for (const ORVCLayoutNativeViewPtr& shown : subviews()) {
            if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(shown.get()); widgetView && widgetView->widget())
                widgetView->widget()->raise();
        }
    }
    void viewRemoved(ORVCLayoutNativeView* view) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->hide();
            widgetView->widget()->setParent(nullptr);
        }
    }
};
} // namespace

ORVMLayoutPanelWidget::ORVMLayoutPanelWidget(QWidget* parent)
    : QWidget(parent), m_childHost(std::make_shared<ORVMLayoutPanelWidgetHost>(this))
{
    setAttribute(Qt::WA_Hover);
}

ORVMLayoutPanelWidget::~ORVMLayoutPanelWidget()
{
    // Widgets of descendants leave intact; their primitives still own them.
    for (const ORVCLayoutNativeViewPtr& view : QList<ORVCLayoutNativeViewPtr>(m_childHost->subviews()))
        view->removeFromSuperview();
}

void ORVMLayoutPanelWidget::setHighlightsMouseOver(bool highlights)
{
    m_highlightsMouseOver = highlights;
    if (!highlights && m_mouseOver) {
        m_mouseOver = false;
        update();
    }
}

void ORVMLayoutPanelWidget::paintEvent(QPaintEvent* event)
{
    if (!m_panel)
        return;
    QPainter painter(this);
    m_panel->drawPanel(&painter, event->rect(), m_mouseOver);
}

void ORVMLayoutPanelWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_pressed) {
        // The pointer came back while pressing.
        if (m_panel)
            m_panel->highlighted = true;
        m_mouseOver = m_highlightsMouseOver;
        update();
    } else if (m_highlightsMouseOver) {
        m_mouseOver = true;
        update();
    }
}

void ORVMLayoutPanelWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_mouseOver = false;
    if (m_pressed && m_panel)
        m_panel->highlighted = false;
    update();
}

void ORVMLayoutPanelWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel || m_panel->buttonAction.isEmpty() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_panel->highlighted = true;
    update();
}

void ORVMLayoutPanelWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !m_panel) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // While pressed the widget has the mouse: the highlight follows whether the pointer is inside.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_panel->highlighted) {
        m_panel->highlighted = inside;
        update();
    }
}

void ORVMLayoutPanelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (m_panel)
        m_panel->highlighted = false;
    update();
    if (inside && m_panel) {
        m_mouseOver = false;
        (void)m_panel->sendButtonAction(); // nobody taking it beeps
    }
}
