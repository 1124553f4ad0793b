#include "Layout/Styles/ORVCLayoutTextMetrics.h"

#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {
// 72 dpi expressed as dots per metre; QImage rounds 2835 × 0.0254 to 72.
constexpr int seventyTwoDpiDotsPerMeter = 2835;
} // namespace

namespace ORVCLayoutTextMetrics {

QPaintDevice* measuringDevice()
{
    static QImage device = makeLayoutImage(QSize(1, 1));
    return &device;
}

QImage makeLayoutImage(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(seventyTwoDpiDotsPerMeter);
    image.setDotsPerMeterY(seventyTwoDpiDotsPerMeter);
    image.setDevicePixelRatio(1);
    image.fill(fill);
    return image;
}

ORVCLayoutSizeMetrics measureText(const QString& text, const QFont& font, double maxWidth)
{
    QTextLayout layout(text, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(maxWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double width = 0;
    double firstBaseline = 0;
    double lastBaseline = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Unwrapped text still needs a line width to lay out against.
        line.setLineWidth(maxWidth > 0 ? maxWidth : 1e6);
        line.setPosition(QPointF(0, y));
        if (first)
            firstBaseline = y + line.ascent();
        first = false;
        lastBaseline = y + line.ascent();
        width = std::max(width, line.naturalTextWidth());
        y += line.height();
    }
    layout.endLayout();
    ORVCLayoutSizeMetrics metrics;
    metrics.size = QSizeF(std::ceil(width), std::ceil(y));
    metrics.topBaseline = firstBaseline;
    metrics.bottomBaseline = lastBaseline;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
    return metrics;
}

} // namespace ORVCLayoutTextMetrics
