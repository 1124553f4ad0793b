#pragma once
// The widget of a panel primitive: it paints the panel, hosts the widgets of the panel's
// descendants and runs the hover and press states.

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QWidget>

class ORVMLayoutPanelPrimitive;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPanelWidget : public QWidget {
    Q_OBJECT
public:
    explicit ORVMLayoutPanelWidget(QWidget* parent = nullptr);
    ~ORVMLayoutPanelWidget() override;

    ORVMLayoutPanelPrimitive* panel() const { return m_panel; }
    void setPanel(ORVMLayoutPanelPrimitive* panel) { m_panel = panel; }
    // Hover tracking on or off; off also ends the hover state.
    void setHighlightsMouseOver(bool highlights);
    bool mouseOver() const { return m_mouseOver; }
    bool isPressed() const { return m_pressed; }
    // Where the descendants' widgets are inserted (stacked by level).
    ORVCLayoutRootHost& childHost() const { return *m_childHost; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ORVMLayoutPanelPrimitive* m_panel = nullptr;
    std::shared_ptr<ORVCLayoutRootHost> m_childHost;
    bool m_highlightsMouseOver = false;
    bool m_mouseOver = false;
    bool m_pressed = false;
};
