#pragma once
// "legend-symbol": the small coloured disc that report layouts place in front of a legend entry.
// Always 20 × 20 points; the disc is the largest square at the content rectangle's origin side,
// inset by 1 point, filled with the colour and outlined in "piechart-stroke-color". Without a
// colour nothing is drawn; a nil colour from a binding becomes green.
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <QColor>

#include <optional>

class ORVLegendSymbolPrimitive : public ORVCLayoutPrimitive {
public:
    ORVLegendSymbolPrimitive();
    QString className() const override { return QStringLiteral("ORVLegendSymbolPrimitive"); }

    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color) { m_color = color; }

    // The disc drawn for a content rectangle.
    static QRectF discRectForContentRect(const QRectF& content);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    void setNilValueForKey(const QString& key) override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVLegendSymbolPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::optional<QColor> m_color;
};

class ORVLegendSymbolPrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};
