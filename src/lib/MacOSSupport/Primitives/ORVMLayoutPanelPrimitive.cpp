#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
ORVMLayoutViewPool& ORVMLayoutPanelPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutPanelWidget); });
    return pool;
}

double ORVMLayoutPanelNumber(const QVariant& value)
{
    return value.isValid() ? value.toDouble() : 0;
}
} // namespace

ORVMLayoutPanelPrimitive::ORVMLayoutPanelPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutPanelWidget* ORVMLayoutPanelPrimitive::loadedWidget() const
{
    const ORVCLayoutNativeViewPtr& view = viewInfo() ? viewInfo()->nativeView() : ORVCLayoutNativeViewPtr();
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? qobject_cast<ORVMLayoutPanelWidget*>(widgetView->widget()) : nullptr;
}

QWidget* ORVMLayoutPanelPrimitive::panelWidget() const
{
    return loadedWidget();
}

ORVCLayoutRootHost* ORVMLayoutPanelPrimitive::childHost() const
{
    ORVMLayoutPanelWidget* widget = loadedWidget();
    return widget ? &widget->childHost() : nullptr;
}

void ORVMLayoutPanelPrimitive::markForDisplay()
{
    if (ORVMLayoutPanelWidget* widget = loadedWidget())
        widget->update();
}

void ORVMLayoutPanelPrimitive::layoutAtFramePoint(QPointF point)
{
    ORVCLayoutStackPrimitive::layoutAtFramePoint(point);
    // The children live in the panel's own space.
    subPrimtivesLayoutAtFramePoint(QPointF(0, 0));
    needsSubprimitiveLayout = false;
}

void ORVMLayoutPanelPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    ORVCLayoutStackPrimitive::calculateContentSizeMetrics(metrics, constraint);
    metrics.size = QSizeF(std::ceil(metrics.size.width()), std::ceil(metrics.size.height()));
    needsDisplayRefresh = true;
    needsSubprimitiveLayout = true;
    markForDisplay();
}

ORVCLayoutRect ORVMLayoutPanelPrimitive::convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target)
{
    if (target == this)
        return rect;
    // Out of the panel's space: the children's origin is the content rectangle's corner.
    const ORVCLayoutRect content = contentRect();
    ORVCLayoutRect moved = rect;
    moved.x += content.x;
    moved.y += content.y;
    const ORVCLayoutPrimitiveContainerPtr holder = container();
    return holder ? holder->convertRectToContainerPrimitive(moved, target) : ORVCLayoutRect();
}

void ORVMLayoutPanelPrimitive::setHighlightStyle(qint32 style)
{
    ORVCLayoutStackPrimitive::setHighlightStyle(style);
    needsDisplayRefresh = true;
    markForDisplay();
}

void ORVMLayoutPanelPrimitive::primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive)
{
    ORVCLayoutStackPrimitive::primitiveNeedsViewResizing(primitive);
    needsSubprimitiveLayout = true;
    needsDisplayRefresh = true;
    markForDisplay();
}

ORVCLayoutNativeViewPtr ORVMLayoutPanelPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutPanelPool().take();
    auto* widget = qobject_cast<ORVMLayoutPanelWidget*>(view->widget());
    if (widget) {
        if (!widget->childHost().subviews().isEmpty()) {
            qCWarning(orvMacOSSupportLog, "Condition Failed: [[newView subviews] count] == 0 There should be no subviews here");
            for (const ORVCLayoutNativeViewPtr& child : QList<ORVCLayoutNativeViewPtr>(widget->childHost().subviews()))
                child->removeFromSuperview();
        }
        widget->setPanel(this);
        widget->setHighlightsMouseOver(showsHoverBackground);
        widget->update();
    }
    return view;
}

void ORVMLayoutPanelPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    auto* widget = widgetView ? qobject_cast<ORVMLayoutPanelWidget*>(widgetView->widget()) : nullptr;
    if (!widget)
        return;
    widget->setHighlightsMouseOver(false);
    widget->setPanel(nullptr);
    ORVMLayoutPanelPool().give(view);
}

bool ORVMLayoutPanelPrimitive::addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated)
{
    if (needsDisplayRefresh)
        markForDisplay();
    const bool visible = ORVCLayoutPrimitive::addPlatformViewToSuperview(superview, visibleRect, animated);
    (void)subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, animated); // nothing without the panel's widget
    return visible;
}

bool ORVMLayoutPanelPrimitive::positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                               const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets)
{
    if (needsDisplayRefresh)
        markForDisplay();
    const bool hadWidget = loadedWidget() != nullptr;
    const bool visible = ORVCLayoutPrimitive::positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    if (!hadWidget && loadedWidget()) // just scrolled into sight: the children get their widgets in it
        (void)subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, false);
    (void)subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    return visible;
}

bool ORVMLayoutPanelPrimitive::subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost*, const ORVCLayoutRect&, bool animated)
{
    ORVMLayoutPanelWidget* widget = loadedWidget();
    if (!widget)
        return false;
    // Every child inside a shown panel counts as visible.
    return ORVCLayoutStackPrimitive::subPrimtivesAddPlatformViewToSuperview(
        &widget->childHost(), ORVCLayoutRect(0, 0, widget->width(), widget->height()), animated);
}

bool ORVMLayoutPanelPrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost*, bool possiblyVisible,
                                                                           const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics)
{
    ORVMLayoutPanelWidget* widget = loadedWidget();
    if (!widget)
        return false;
    const ORVCLayoutRect content = contentRect();
    ORVCLayoutRect inPanel = visibleRect;
    inPanel.x -= content.x;
    inPanel.y -= content.y;
    return ORVCLayoutStackPrimitive::subPrimtivesPositionPlatformViewInSuperview(&widget->childHost(), possiblyVisible, inPanel,
                                                                                 ORVCLayoutInsetMetrics());
}

bool ORVMLayoutPanelPrimitive::subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost*)
{
    ORVCLayoutRootHost* host = childHost();
    return host ? ORVCLayoutStackPrimitive::subPrimtivesPrunePlatformViewFromSuperview(host) : false;
}

bool ORVMLayoutPanelPrimitive::subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost*, bool animated)
{
    ORVCLayoutRootHost* host = childHost();
    return host ? ORVCLayoutStackPrimitive::subPrimtivesRemovePlatformViewFromSuperview(host, animated) : false;
}

std::optional<QColor> ORVMLayoutPanelPrimitive::fillColor()
{
    if (useStackIndexColor) {
        if (const std::optional<QColor> row = stackIndexColorForPrimitive(this))
            return row;
    }
    return style() ? style()->fillColor() : std::nullopt;
}

QColor ORVMLayoutPanelPrimitive::hoverFillColor() const
{
    std::optional<QColor> color = style() ? style()->hoverFillColor() : std::nullopt;
    if (color && highlightStyle() == 1)
        color = QColor(Qt::white);
    return color.value_or(QColor::fromRgbF(0, 0, 0, 0.1f));
}

std::optional<QColor> ORVMLayoutPanelPrimitive::strokeColor() const
{
    std::optional<QColor> color = style() ? style()->strokeColor() : std::nullopt;
    if (!color && drawsStroke)
        color = QColor::fromRgbF(0, 0, 0, 0.1f);
    return color;
}

double ORVMLayoutPanelPrimitive::hoverCornerRadius() const
{
    if (!showsHoverBackground || !style())
        return 0;
    return std::max(0.0, ORVMLayoutPanelNumber(style()->hoverCornerRadius()));
}

void ORVMLayoutPanelPrimitive::drawPanel(QPainter* painter, const QRectF& dirty, bool mouseOver)
{
    if (needsSubprimitiveLayout) {
        subPrimtivesLayoutAtFramePoint(QPointF(0, 0));
        needsSubprimitiveLayout = false;
    }
    QVariantMap options;
    if (mouseOver)
        options.insert(ORVCLayoutDrawingOptionHoverStateKey, true);
    const QRectF bounds(0, 0, contentRect().width, contentRect().height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (shouldDrawContentWithOptions(options)) {
        const double radius = style() ? ORVMLayoutPanelNumber(style()->cornerRadius()) : 0;
        if (const std::optional<QColor> fill = fillColor()) {
            QPainterPath path;
            if (radius > 0)
                path.addRoundedRect(bounds, radius, radius);
            else
                path.addRect(bounds);
            painter->fillPath(path, *fill);
        }
        if (drawsStroke) {
            const double strokeWidth = style() ? ORVMLayoutPanelNumber(style()->strokeWidth()) : 0;
            const double strokeRadius = radius - strokeWidth / 2;
            QPen pen(strokeColor().value_or(QColor::fromRgbF(0, 0, 0, 0.1f)));
            if (strokeRadius > 0) {
                pen.setWidthF(strokeWidth);
                painter->setPen(pen);
                const double half = strokeWidth / 2;
                painter->drawRoundedRect(bounds.adjusted(half, half, -half, -half), strokeRadius, strokeRadius);
            } else {
                pen.setWidthF(1);
                painter->setPen(pen);
                painter->drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
        if (mouseOver) {
            const double hoverRadius = hoverCornerRadius();
            QPainterPath path;
            if (hoverRadius > 0)
                path.addRoundedRect(bounds, hoverRadius, hoverRadius);
            else
                path.addRect(bounds);
            painter->fillPath(path, hoverFillColor());
        }
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    const ORVCLayoutRect dirtyRect(dirty.x(), dirty.y(), dirty.width(), dirty.height());
    ORVCLayoutStackPrimitive::drawRect(dirtyRect, painter, options);
    if (highlighted && shouldDrawContentWithOptions(options)) {
        // The overlay tints only what has been drawn.
        painter->setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter->fillRect(bounds,
                          ORVMAssets::colorNamed(QStringLiteral("PanelHightlightOverlayColor")).value_or(QColor::fromRgbF(0, 0, 0, 0.2f)));
    }
    painter->restore();
    needsDisplayRefresh = false;
}

void ORVMLayoutPanelPrimitive::drawRect(const ORVCLayoutRect&, QPainter*, const QVariantMap& options)
{
    // Drawn by its own widget; drawing as part of its container only shows or hides that widget.
    if (QWidget* widget = loadedWidget())
        widget->setVisible(shouldDrawContentWithOptions(options));
}

bool ORVMLayoutPanelPrimitive::sendButtonAction()
{
    if (buttonAction.isEmpty())
        return false;
    QWidget* widget = loadedWidget();
    const ORVMCommand command = orvmLayoutControlCommand(*this, widget);
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(buttonAction, command))
        return true;
    if (ORVMActionRouter::sendAction(buttonAction, nullptr, command, widget))
        return true;
    ORVMBeep();
    return false;
}

QString ORVMLayoutPanelPrimitive::accessibilityValue()
{
    QStringList parts;
    bool stop = false;
    enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly, {}, &stop,
                        [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
                            // Labels and whatever other primitives tell, depth first.
                            if (const std::optional<QString> text = ORVMLayoutAccessibility::valueForComposition(primitive))
                                parts.append(*text);
                        });
    return parts.join(QLatin1Char(' '));
}

void ORVMLayoutPanelPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("useStackIndexColor"))
        useStackIndexColor = false;
    else
        ORVCLayoutStackPrimitive::setNilValueForKey(key);
}

void ORVMLayoutPanelPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutStackPrimitive::copyPropertiesTo(copy);
    auto& panel = static_cast<ORVMLayoutPanelPrimitive&>(copy);
    panel.needsDisplayRefresh = true;
    panel.buttonAction = buttonAction;
    panel.useStackIndexColor = useStackIndexColor;
    panel.showsHoverBackground = showsHoverBackground;
    panel.drawsStroke = drawsStroke;
}
