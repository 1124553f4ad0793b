#pragma once
// The "line-item-row" element: a row of the register's column group whose background is a fill
// colour (bound to the row object's "postdatedFillColor", so that rows dated after now stand out).
// A selected row shows the table's selection colour instead of its fill. Everything else is the
// plain row's: cells, columns, paddings and the least height.

#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLRowBuilder.h"

#include <QColor>

#include <optional>

class ORVLineItemRowPrimitive : public ORVCLayoutRowPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVLineItemRowPrimitive"); }

    // None (or a fully transparent colour) draws no background.
    const std::optional<QColor>& fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<QColor>& color);

    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVLineItemRowPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::optional<QColor> m_fillColor;
};

// "line-item-row": the attributes of "row" ("columngroup", "top-padding", "bottom-padding",
// "min-height"); its columns always follow the group's widths.
class ORVLineItemRowPrimitiveBuilder : public ORVCLayoutXMLRowBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};
