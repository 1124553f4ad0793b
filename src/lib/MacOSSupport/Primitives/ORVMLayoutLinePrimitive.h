#pragma once
// The "line" element: a horizontal or vertical rule drawn by the enclosing panel; a dynamic line
// takes the whole offered length.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <optional>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutLinePrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutLinePrimitive"); }

    // The effective colour: the selection's text colour in a selected emphasised row, else the
    // explicit colour, the style's stroke colour or the separator colour.
    QColor color() const;
    void setColor(const std::optional<QColor>& color) { m_color = color; }
    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical) { m_vertical = vertical; }
    bool dynamicLength() const { return m_dynamicLength; }
    void setDynamicLength(bool dynamic) { m_dynamicLength = dynamic; }
    double length() const { return m_length; }
    void setLength(double length) { m_length = length; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    // The style's stroke width, when it has one, becomes the thickness.
    void applyLineStyle();

    QSizeF canonicalSize() const override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutLinePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::optional<QColor> m_color;
    bool m_vertical = false;
    bool m_dynamicLength = false;
    double m_length = 0;
    double m_width = 1.0;
};
