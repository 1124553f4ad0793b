// The price chart's painting: only the exposed columns are walked, from the start of the month
// run of the first exposed column.
#include "Investments/Views/ORVSecurityPriceChartView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QColor chartNamedColor(const char* name, const QColor& fallback)
{
    return ORVMAssets::colorNamed(QString::fromLatin1(name)).value_or(fallback);
}

bool sameMonth(const ORVSecurityPriceChartView::Column& a, const ORVSecurityPriceChartView::Column& b)
{
    return a.year == b.year && a.month == b.month;
}

QFont monthLabelFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(9);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

void ORVSecurityPriceChartView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    if (orderedChartIntervals().empty()) {
        // Without prices the chart says so rather than showing an empty box.
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, QCoreApplication::translate("Localizable", "No prices to show"));
        return;
    }
    drawDataPoints(painter, area);
    drawSelectedInterval(painter, area);
    drawTrackingLine(painter, area);
}

// Every other month is shaded as if multiplied with the fill colour over what is drawn under it:
// the chart's base and the bars. Multiplying every pixel of a month costs more than the rest of a
// paint together, so where the result is known ahead (opaque colours on a picture), the shaded
// month is drawn in the multiplied colours themselves, worked out by the same painting on one
// pixel of the same kind; elsewhere it is multiplied.
struct ORVSecurityPriceChartView::MonthShading {
    QColor fill;
    std::optional<QColor> base; // set: drawn in the multiplied colours
    QColor tick;
};

namespace {

QColor chartMultipliedColor(const QColor& under, const QColor& fill, QImage::Format format)
{
    QImage probe(1, 1, format);
    probe.fill(under);
    QPainter painter(&probe);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(QRect(0, 0, 1, 1), fill);
    painter.end();
    return probe.pixelColor(0, 0);
}

// The format of the picture the painter draws on; none for another kind of device.
std::optional<QImage::Format> chartPictureFormat(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    return static_cast<const QImage*>(device)->format();
}

} // namespace

void ORVSecurityPriceChartView::drawDataPoints(QPainter& painter, const QRect& area) const
{
    const auto& columns = orderedChartIntervals();
    const Range exposed = rangeOfChartIntervalsInRect(area);
    if (exposed.length == 0 || !m_axis)
        return;
    const qsizetype lastExposed = exposed.location + exposed.length - 1;
    const QColor tick = chartNamedColor("security-price-chart-tickmark-color", Qt::darkGray);
    drawDataPointLines(painter, QRectF(area), exposed.location, lastExposed, tick);
    MonthShading shading{chartNamedColor("security-price-chart-background-fill-color", QColor(0xf0, 0xf0, 0xf0)), std::nullopt, tick};
    const QColor base = palette().color(QPalette::Base);
    const std::optional<QImage::Format> format = chartPictureFormat(painter);
    if (format && painter.opacity() >= 1.0 && base.alpha() == 255 && shading.fill.alpha() == 255 && tick.alpha() == 255) {
        shading.base = chartMultipliedColor(base, shading.fill, *format);
        shading.tick = chartMultipliedColor(tick, shading.fill, *format);
    }
    // The month runs that reach into the area, from the start of the first one.
    qsizetype runStart = exposed.location;
    while (runStart > 0 && sameMonth(columns[size_t(runStart - 1)], columns[size_t(runStart)]))
        --runStart;
    const qsizetype count = qsizetype(columns.size());
    while (runStart < count && runStart <= lastExposed) {
        qsizetype runEnd = runStart;
        while (runEnd + 1 < count && sameMonth(columns[size_t(runEnd + 1)], columns[size_t(runStart)]))
            ++runEnd;
        if (columns[size_t(runStart)].month % 2 == 0)
            shadeMonthRun(painter, area, shading, runStart, runEnd);
        drawMonthRun(painter, area, columns[size_t(runStart)], double(runStart * columnWidth()),
                     double((runEnd - runStart + 1) * columnWidth()), runStart == 0);
        runStart = runEnd + 1;
    }
}

void ORVSecurityPriceChartView::drawDataPointLines(QPainter& painter, const QRectF& area, qsizetype first, qsizetype last,
                                                   const QColor& color) const
{
    const auto& columns = orderedChartIntervals();
    // Every bar part of the columns, stroked at once.
    QVarLengthArray<QLineF, 1024> lines;
    for (qsizetype index = std::max<qsizetype>(first, 0); index <= last && index < qsizetype(columns.size()); ++index)
        if (const auto* point = dataPointAtIndex(columns[size_t(index)].dataPointIndex))
            addDataPointLines(lines, area, *point, double(index * columnWidth()) + columnWidth() / 2.0);
    if (lines.isEmpty())
        return;
    painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(lines.constData(), int(lines.size()));
}

void ORVSecurityPriceChartView::shadeMonthRun(QPainter& painter, const QRect& area, const MonthShading& shading, qsizetype first,
                                              qsizetype last) const
{
    const QRectF run(double(first * columnWidth()), 0, double((last - first + 1) * columnWidth()), height());
    if (!run.intersects(QRectF(area)))
        return;
    if (!shading.base) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(run, shading.fill);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    // The month's base and bars again in their multiplied colours, the bars of the columns beside
    // it too where a tick reaches over its edge.
    painter.save();
    painter.setClipRect(run, Qt::IntersectClip);
    painter.fillRect(run, *shading.base);
    const Range exposed = rangeOfChartIntervalsInRect(area);
    drawDataPointLines(painter, QRectF(area), std::max(first - 1, exposed.location),
                       std::min(last + 1, exposed.location + exposed.length - 1), shading.tick);
    painter.restore();
}

void ORVSecurityPriceChartView::addDataPointLines(QVarLengthArray<QLineF, 1024>& lines, const QRectF& area,
                                                  const ORVSecurityPriceChartViewDataPoint& point, double x) const
{
    const auto priceOf = [](const std::optional<orv::Decimal>& value) { return value ? value->toDouble() : 0.0; };
    double high = priceOf(point.high());
    double low = priceOf(point.low());
    const double close = priceOf(point.close());
    const double open = priceOf(point.open());
    if (close > 0) {
        const double yc = yForValue(close) - 0.5;
        if (area.contains(QPointF(x, yc)))
            lines.append(QLineF(x, yc, x + TickLength, yc));
        if (high == 0)
            high = close;
    }
    if (open > 0) {
        const double yo = yForValue(open) - 0.5;
        if (area.contains(QPointF(x, yo)))
            lines.append(QLineF(x, yo, x - TickLength, yo));
        if (low == 0)
            low = open;
    }
    if (high > 0 && low > 0) {
        const double xb = x + 0.5;
        const double yLow = yForValue(low);
        if (area.contains(QPointF(xb, yLow)))
            lines.append(QLineF(xb, yLow, xb, yForValue(high)));
    }
}

void ORVSecurityPriceChartView::drawMonthRun(QPainter& painter, const QRect& area, const Column& month, double startX, double width,
                                             bool first) const
{
    const QRectF run(startX, 0, width, height());
    if (!run.intersects(QRectF(area)))
        return;
    if (!first) {
        painter.setPen(QPen(orvmSeparatorColor(), 1));
        painter.drawLine(QPointF(startX + 0.5, 0), QPointF(startX + 0.5, height()));
    }
    // A label wider than its month would run into the next month's and be cut at the chart's
    // edge: a short month has its short name, a month of a few days none.
    const QFont labelFont = monthLabelFont(font());
    const QFontMetricsF metrics(labelFont);
    QString label = QLocale().standaloneMonthName(month.month) + QStringLiteral(" %1").arg(month.year);
    if (metrics.horizontalAdvance(label) > width)
        label = QLocale().standaloneMonthName(month.month, QLocale::ShortFormat);
    if (metrics.horizontalAdvance(label) > width)
        return;
    painter.setFont(labelFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRectF(startX, height() - MonthLabelHeight, width, MonthLabelHeight), Qt::AlignCenter, label);
}

void ORVSecurityPriceChartView::drawSelectedInterval(QPainter& painter, const QRect& area) const
{
    if (m_selectedIndex == NotFound)
        return;
    const QRect column = rectForChartIntervalsInRange({m_selectedIndex, 1});
    if (!column.intersects(area))
        return;
    const double x = column.x() + column.width() / 2.0 + 0.5;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(QPointF(x, height()), QPointF(x, 0));
}

void ORVSecurityPriceChartView::drawTrackingLine(QPainter& painter, const QRect& area) const
{
    if (m_trackingIndex == NotFound || m_trackingIndex == m_selectedIndex || m_scrollBarDragged)
        return;
    const QRect column = rectForChartIntervalsInRange({m_trackingIndex, 1});
    if (!column.intersects(area))
        return;
    const QColor text = palette().color(QPalette::Text);
    const double x = column.x() + column.width() / 2.0 + 0.5;
    QPen dashed(text, 2);
    dashed.setDashPattern({1, 1}); // 2 on, 2 off at a width of 2
    dashed.setDashOffset(1);
    painter.setPen(dashed);
    painter.drawLine(QPointF(x, height() - m_trackingButton->height()), QPointF(x, 0));
    const auto* point = dataPointOfColumn(m_trackingIndex);
    if (point && point->close() && m_axis) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(text);
        painter.drawEllipse(QPointF(std::floor(column.x() + 3.0) + 0.5, yForValue(point->close()->toDouble()) - 0.5), 3, 3);
        painter.setBrush(Qt::NoBrush);
    }
}
