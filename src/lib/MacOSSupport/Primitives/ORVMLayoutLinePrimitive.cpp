#include "MacOSSupport/Primitives/ORVMLayoutLinePrimitive.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

QColor ORVMLayoutLinePrimitive::color() const
{
    if (highlightStyle() == 1)
        return QApplication::palette().color(QPalette::HighlightedText);
    if (m_color)
        return *m_color;
    if (style()) {
        if (const std::optional<QColor> stroke = style()->strokeColor())
            return *stroke;
    }
    return orvmSeparatorColor();
}

void ORVMLayoutLinePrimitive::applyLineStyle()
{
    if (style() && style()->strokeWidth().isValid())
        m_width = style()->strokeWidth().toDouble();
}

QSizeF ORVMLayoutLinePrimitive::canonicalSize() const
{
    if (m_dynamicLength)
        return m_vertical ? QSizeF(m_width, 0) : QSizeF(0, m_width);
    return m_vertical ? QSizeF(m_width, m_length) : QSizeF(m_length, m_width);
}

void ORVMLayoutLinePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    ORVCLayoutPrimitive::calculateContentSizeMetrics(metrics, constraint);
    if (m_dynamicLength) {
        if (m_vertical)
            metrics.size.setHeight(constraint.height());
        else
            metrics.size.setWidth(constraint.width());
    }
    if (m_vertical) {
        metrics.topBaseline = 0;
        metrics.bottomBaseline = metrics.size.height();
    } else {
        metrics.topBaseline = metrics.size.height() / 2;
        metrics.bottomBaseline = metrics.size.height() / 2;
    }
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutLinePrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || !shouldDrawContentWithOptions(options))
        return;
    painter->save();
    painter->fillRect(contentRect().toQRectF(), color());
    painter->restore();
}

void ORVMLayoutLinePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& line = static_cast<ORVMLayoutLinePrimitive&>(copy);
    line.m_vertical = m_vertical;
    line.m_length = m_length;
    line.m_width = m_width;
    line.m_dynamicLength = m_dynamicLength;
    line.m_color = m_color;
}
