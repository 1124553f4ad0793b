/*
 * Draws a small coloured disc as a layout primitive of fixed size and offers it to the layout XML
 * through a builder. Its one property of its own, the colour, is read and set under the key
 * "color"; other keys go to the base class. A value set there is first turned into a colour, and
 * drawing is skipped while no colour is held.
 */
#include "Reports/Charts/ORVLegendSymbolPrimitive.h"

#include "Reports/Charts/ORVChartSupport.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double ORVLegendSymbolSide = 20;

// A colour from a binding or an attribute: a colour, a colour name of the table, or hex text.
std::optional<QColor> ORVLegendSymbolColorFromValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // A table name wins over hex text, so a name that also reads as hex digits gives the
        // table's colour.
        if (const std::optional<QColor> named = ORVMAssets::colorNamed(text))
            return named;
        if (const std::optional<QColor> hex = orvmColorWithHexString(QString(text).remove(QLatin1Char('#'))))
            return hex;
    }
    return std::nullopt;
}

} // namespace

ORVLegendSymbolPrimitive::ORVLegendSymbolPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

QRectF ORVLegendSymbolPrimitive::discRectForContentRect(const QRectF& content)
{
    // A 30 × 20 content rectangle at (5, 5) gives side 20 and a disc of 18 × 18 at (6, 6). The
    // inset leaves room for the 1-point outline, half of which lies outside the ellipse.
    const double side = std::min(content.width(), content.height());
    return QRectF(content.topLeft(), QSizeF(side, side)).adjusted(1, 1, -1, -1);
}

QVariant ORVLegendSymbolPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("color"))
        return m_color ? QVariant(*m_color) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVLegendSymbolPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("color")) {
        if (!value.isValid() || value.isNull()) {
            setNilValueForKey(key);
            return true;
        }
        // Text that is neither a name nor hex clears the colour, so nothing is drawn, and the call
        // still reports success without touching error.
        m_color = ORVLegendSymbolColorFromValue(value);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVLegendSymbolPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("color")) {
        m_color = QColor(Qt::green);
        return;
    }
    ORVCLayoutPrimitive::setNilValueForKey(key);
}

void ORVLegendSymbolPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF)
{
    metrics.size = QSizeF(ORVLegendSymbolSide, ORVLegendSymbolSide);
    metrics.topBaseline = ORVLegendSymbolSide;
    metrics.bottomBaseline = ORVLegendSymbolSide;
    metrics.weightedHorizontalCenter = ORVLegendSymbolSide / 2;
    metrics.weightedVerticalCenter = ORVLegendSymbolSide / 2;
}

void ORVLegendSymbolPrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!shouldDrawContentWithOptions(options) || !m_color)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(*m_color);
    painter->setPen(QPen(orvchart::namedColor(QStringLiteral("piechart-stroke-color"), Qt::white), 1.0));
    painter->drawEllipse(discRectForContentRect(contentRect().toQRectF()));
    painter->restore();
}

void ORVLegendSymbolPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast holds because makeEmptyCopy creates this class. A new field must be copied here
    // too, or copies lose it.
    static_cast<ORVLegendSymbolPrimitive&>(copy).m_color = m_color;
}

QVariant ORVLegendSymbolPrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVLegendSymbolPrimitive>());
}
