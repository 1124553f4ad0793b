#pragma once
// The "panel" element: a vertical stack with a widget of its own. The widget draws the panel's
// background (fill, stroke, hover fill) and every drawn descendant, hosts the widgets of its
// descendants, shows the hover background while the pointer is over it and, with a button action,
// acts as a large button: pressing highlights it, releasing inside sends the action along the
// action chain (the owner first), and an action nobody takes beeps. The children are laid out in
// the panel's own space, whose origin is the top-left corner of its content rectangle.

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QString>

class QWidget;
class ORVMLayoutPanelWidget;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPanelPrimitive : public ORVCLayoutStackPrimitive {
public:
    ORVMLayoutPanelPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutPanelPrimitive"); }

    bool useStackIndexColor = true;
    bool showsHoverBackground = false;
    bool highlighted = false;
    bool drawsStroke = false;
    bool needsDisplayRefresh = false;
    bool needsSubprimitiveLayout = false;
    QString buttonAction;

    // The panel's widget while it is shown.
    QWidget* panelWidget() const;
    // Sends the button action (the owner first, then the action chain from the widget); beeps
    // when nobody takes it. False when nothing took it.
    bool sendButtonAction();
    QString accessibilityValue();

    std::optional<QColor> fillColor();
    QColor hoverFillColor() const;
    std::optional<QColor> strokeColor() const;
    double hoverCornerRadius() const;
    // Draws the background, the drawn descendants and the highlight overlay in the panel's space.
    void drawPanel(QPainter* painter, const QRectF& dirty, bool mouseOver);

    void layoutAtFramePoint(QPointF point) override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    bool contentCanCrossContainers() const override { return false; }
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) override;
    void setHighlightStyle(qint32 style) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    bool addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                         ORVCLayoutInsetMetrics chromeInsets) override;
    bool subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                                     ORVCLayoutInsetMetrics chromeInsets) override;
    bool subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview) override;
    bool subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    void setNilValueForKey(const QString& key) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutPanelPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    ORVMLayoutPanelWidget* loadedWidget() const;
    ORVCLayoutRootHost* childHost() const;
    void markForDisplay();
};
