/*
 * Lays out and paints a line chart on a plain QWidget in two phases: computeGeometry asks the data
 * source for points, labels and the marker and turns them into widget coordinates, then paintEvent
 * draws from that result. Nothing is cached, so each paint starts again from the current size,
 * fonts and data. The extents of the points are found first because the later layout steps place
 * things through transform, which divides by them. Layout and painting are tied together by the
 * font methods: widths measured in one phase fit the text drawn in the other only while both use
 * the same font.
 */
#include "Reports/Charts/ORVBudgetComparisonLineGraphView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Shared by the label rows, the separator's position and the summary rectangles, so changing it
// moves all of them together.
constexpr double ORVBudgetGraphRowHeight = 20;

QColor ORVBudgetGraphWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Reads the palette at each call, so a changed application palette shows at the next paint.
QColor ORVBudgetGraphControlText(bool enabled = true)
{
    return QApplication::palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

// Looks the text up under the context "text"; Qt hands back the source text itself when no
// translation is installed.
QString ORVBudgetGraphText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

QFont ORVBudgetGraphFont(double pixelSize)
{
    // Starts from the application font, so family and weight follow it and only the size is fixed.
    // QFont takes whole pixels, hence the rounding.
    QFont font = QApplication::font();
    font.setPixelSize(int(std::lround(pixelSize)));
    return font;
}

// Where an x label's text lies along the axis; a blank label takes no room.
struct ORVBudgetGraphTextExtent {
    double left = 0;
    double right = 0;
    bool blank = false;
};

// The smallest stride at which the labels drawn (the first and every stride-th after it) stand
// at least a gap apart.
qint64 ORVBudgetGraphLabelStride(const QList<ORVBudgetGraphTextExtent>& extents)
{
    constexpr double gap = 4;
    const qint64 count = extents.size();
    // Tries strides from the densest up and takes the first that fits. Labels 30 wide standing 13
    // apart need 34 from one left edge to the next: strides 1 and 2 give 13 and 26, stride 3 gives
    // 39 and is returned.
    for (qint64 stride = 1; stride < count; ++stride) {
        std::optional<double> previousRight;
        bool apart = true;
        for (qint64 index = 0; index < count && apart; index += stride) {
            const ORVBudgetGraphTextExtent& extent = extents.at(index);
            // A blank label still uses up its place in the stride, but leaves previousRight alone,
            // so the next text is measured against the last visible one.
            if (extent.blank)
                continue;
            apart = !previousRight || extent.left >= *previousRight + gap;
            previousRight = extent.right;
        }
        if (apart)
            return stride;
    }
    // No stride below the count fits, so only the first label is drawn. For an empty list the
    // result is 1, not 0, because the caller adds it to its loop index and would otherwise not
    // advance.
    return std::max<qint64>(1, count);
}

} // namespace

// Needs minX, maxX and verticalRange to be final. With a graph at (10, 30) of 390 by 200, x from 0
// to 30 and a range of 500, the point (15, 125) lands at x = 10 + 15 * 390 / 30 = 205 and y = 30 +
// 200 * 375 / 500 = 180.
QPointF ORVBudgetComparisonLineGraphGeometry::transform(const QPointF& point) const
{
    // Every point at one x (or none at all): all positions on the left edge.
    const double extent = maxX - minX;
    // Without points minX is still FLT_MAX and maxX 0, so the extent is negative and takes the
    // left-edge branch, as an extent of 0 does; this also keeps the division away from zero.
    const double x = extent > 0 && std::isfinite(extent) ? graph.left() + point.x() * graph.width() / extent : graph.left();
    return QPointF(x, graph.top() + graph.height() * (verticalRange - point.y()) / verticalRange);
}

ORVBudgetComparisonLineGraphView::ORVBudgetComparisonLineGraphView(QWidget* parent) : QWidget(parent) {}

ORVBudgetComparisonLineGraphView::~ORVBudgetComparisonLineGraphView() = default;

QFont ORVBudgetComparisonLineGraphView::labelFont() const
{
    return ORVBudgetGraphFont(13);
}

QFont ORVBudgetComparisonLineGraphView::amountFont() const
{
    // Sets the weight explicitly so that amounts stay normal even where the application font is
    // bolder. The size must stay that of labelFont for names and amounts to line up in a row.
    QFont font = labelFont();
    font.setWeight(QFont::Normal);
    return font;
}

QFont ORVBudgetComparisonLineGraphView::xAxisLabelFont() const
{
    return ORVBudgetGraphFont(m_displayMode == 0 ? 11 : 10);
}

QFont ORVBudgetComparisonLineGraphView::markerLabelFont()
{
    return ORVBudgetGraphFont(10);
}

QRectF ORVBudgetComparisonLineGraphView::graphRect() const
{
    // The full mode keeps 240 at the right: two label columns of 100 each and 40 in which the
    // leaders bend. A 640 by 260 view gives a graph from x = 10 to 400 and y = 30 to 230; the 30
    // above and below hold the title and the x labels.
    const double rightMargin = m_displayMode == 0 ? 240 : 6;
    return QRectF(10, 30, width() - 10 - rightMargin, height() - 60);
}

ORVBudgetComparisonLineGraphGeometry ORVBudgetComparisonLineGraphView::computeGeometry()
{
    using Geometry = ORVBudgetComparisonLineGraphGeometry;
    Geometry geometry;
    geometry.bounds = QRectF(rect());
    geometry.graph = graphRect();
    // The locked pointer keeps the source alive through all the steps below. If it is already
    // gone, the result carries just bounds and graph, with no series, marker or labels.
    const auto source = m_dataSource.lock();
    if (!source)
        return geometry;

    // Extents over every point; the largest x and y never below 0.
    const qint64 seriesCount = std::max<qint64>(0, source->seriesCount(this));
    QList<QList<QPointF>> points;
    // The minima start at FLT_MAX so that the first point replaces them, while the maxima start at
    // their default of 0. With no points minY keeps FLT_MAX, which makes hasValues true; code that
    // needs real points must therefore check the series list as well.
    geometry.minX = FLT_MAX;
    geometry.minY = FLT_MAX;
    bool anyPoint = false;
    double topEnd = 0;
    for (qint64 series = 0; series < seriesCount; ++series) {
        points.append(source->pointsInSeries(this, series));
        for (const QPointF& point : std::as_const(points.last())) {
            anyPoint = true;
            geometry.minX = std::min(geometry.minX, point.x());
            geometry.maxX = std::max(geometry.maxX, point.x());
            geometry.minY = std::min(geometry.minY, point.y());
            geometry.maxY = std::max(geometry.maxY, point.y());
        }
        // The comparison is strict and starts from 0: on a tie the earlier series stays on top,
        // and when no line ends above 0 the top-ending series is 0.
        if (!points.last().isEmpty() && points.last().last().y() > topEnd) {
            topEnd = points.last().last().y();
            geometry.topEndingSeries = series;
        }
    }
    // Keeps the divisor in transform above zero. All-zero data gives 0 <= 0 and a range of 1;
    // values from -20 to 100 give 100; values from -50 to 30 give 1, since 30 <= 50.
    geometry.verticalRange = !anyPoint || geometry.maxY <= -geometry.minY ? 1 : geometry.maxY;

    // The order matters from here: the series layout needs the vertical range and the top-ending
    // series, and the title step looks at the series list this call fills.
    layOutSeries(geometry, *source, points);
    if (m_displayMode == 0)
        layOutTitleAndSummary(geometry, *source, seriesCount);

    // Asked for once and handed on, so the marker line and the enabled state of the x labels agree
    // within one layout.
    const std::optional<qint64> marker = source->markerLocation(this);
    if (marker)
        layOutMarker(geometry, *marker);
    layOutXAxisLabels(geometry, *source, marker);
    return geometry;
}

void ORVBudgetComparisonLineGraphView::layOutSeries(ORVBudgetComparisonLineGraphGeometry& geometry,
                                                    ORVBudgetComparisonLineGraphViewDataSource& source, const QList<QList<QPointF>>& points)
{
    using Geometry = ORVBudgetComparisonLineGraphGeometry;
    const QRectF& bounds = geometry.bounds;
    const QRectF& graph = geometry.graph;
    const qint64 seriesCount = points.size();
    // Label rows (full mode): the top-ending series on the first row, the others after it in series order.
    const double blockHeight = double(seriesCount) * ORVBudgetGraphRowHeight + double(seriesCount - 1) * ORVBudgetGraphRowHeight;
    // With a graph height of 200 and two series the block is 60 high, so the rows start at (200 -
    // 60) / 2 + 20 = 90 and at 110. The result is used directly as a y in the widget.
    auto rowTop = [&](int row) { return (graph.height() - blockHeight) / 2 + ORVBudgetGraphRowHeight + row * ORVBudgetGraphRowHeight; };
    // Series before the top-ending one move down by a row to make room for it, and those after it
    // keep their number. With series 2 of four on top, series 0, 1, 2, 3 get rows 1, 2, 0, 3.
    auto rowOf = [&](qint64 series) {
        if (series == geometry.topEndingSeries)
            return 0;
        return int(series < geometry.topEndingSeries ? series + 1 : series);
    };
    const QFontMetricsF labelMetrics(labelFont());
    for (qint64 index = 0; index < seriesCount; ++index) {
        // A series without points is left out, which also protects the first() and last() calls
        // below. It still counts in the block height and keeps its row, and series.index, not the
        // list position, ties an entry to the data source.
        if (points[index].isEmpty())
            continue;
        Geometry::Series series;
        series.index = index;
        for (const QPointF& point : std::as_const(points[index]))
            series.line.append(geometry.transform(point));
        series.area = series.line;
        // Goes down from the last point to y = 0, back under the first point and up to it again.
        // Points (0, 10) and (5, 20) give the corners (0, 10), (5, 20), (5, 0), (0, 0), (0, 10).
        series.area.append(geometry.transform(QPointF(points[index].last().x(), 0)));
        series.area.append(geometry.transform(QPointF(points[index].first().x(), 0)));
        series.area.append(series.line.first());
        if (m_displayMode == 0) {
            series.row = rowOf(index);
            const double top = rowTop(series.row);
            series.label1Rect = QRectF(bounds.right() - 200, top, 100, ORVBudgetGraphRowHeight);
            series.label2Rect = QRectF(bounds.right() - 100, top, 100, ORVBudgetGraphRowHeight);
            if (geometry.hasValues()) {
                // Capped at the column's width, since a longer name is elided to it when painted.
                // In a 640 wide view the cap keeps the leader's end at 540 - 100 - 8 = 432 or
                // more, right of its bend at 420.
                const double label1Width = std::min(100.0, labelMetrics.horizontalAdvance(source.label1ForSeries(this, index)));
                const QPointF last = series.line.last();
                const double end = bounds.right() - 100 - label1Width - 8;
                // Starts 2 beyond the line's last point, runs level until 10 past the graph,
                // slants to the label row over the next 10 and then runs level to the dot's left
                // edge.
                series.leader = QPolygonF({QPointF(last.x() + 2, last.y()), QPointF(graph.right() + 10, last.y()),
                                           QPointF(graph.right() + 20, top + 8), QPointF(end, top + 8)});
                series.dot = QRectF(end, top + 4, 6, 6);
            }
        }
        geometry.series.append(series);
    }
}

void ORVBudgetComparisonLineGraphView::layOutTitleAndSummary(ORVBudgetComparisonLineGraphGeometry& geometry,
                                                             ORVBudgetComparisonLineGraphViewDataSource& source, qint64 seriesCount)
{
    const QRectF& bounds = geometry.bounds;
    const QRectF& graph = geometry.graph;
    const QString title = source.title(this);
    const QSizeF titleSize = QFontMetricsF(labelFont()).size(0, title);
    geometry.titleRect = QRectF(QPointF(bounds.center().x() - titleSize.width() / 2, 0), titleSize);
    // The list is checked too, because hasValues is also true when there are no points at all.
    if (geometry.hasValues() && !geometry.series.isEmpty()) {
        // In a 260 high view with two series this is 130 + 20 - 20 = 130, just where the second
        // label row, from 110 to 130, ends.
        const double y = bounds.top() + bounds.height() / 2 + double(seriesCount - 1) * ORVBudgetGraphRowHeight - ORVBudgetGraphRowHeight;
        // The line starts at the amount column and ends 87.5 beyond the view's right edge, so the
        // visible part spans the whole column.
        geometry.separator = QLineF(bounds.right() - 100, y, bounds.right() - 100 + 187.5, y);
        geometry.summaryLabel1Rect = QRectF(graph.right(), y + 10, bounds.right() - 100 - graph.right(), ORVBudgetGraphRowHeight);
        geometry.summaryLabel2Rect = QRectF(bounds.right() - 100, y + 10, 100, ORVBudgetGraphRowHeight);
    }
}

// The marker, and in compact mode its labels read upwards against the left of the line.
void ORVBudgetComparisonLineGraphView::layOutMarker(ORVBudgetComparisonLineGraphGeometry& geometry, qint64 marker)
{
    const QRectF& graph = geometry.graph;
    geometry.markerX = geometry.transform(QPointF(double(marker), 0)).x();
    if (m_displayMode == 1 && geometry.hasValues()) {
        const QFontMetricsF metrics(markerLabelFont());
        const double height = metrics.height();
        const double actualWidth = metrics.horizontalAdvance(ORVBudgetGraphText("ACTUAL"));
        const double expectedWidth = metrics.horizontalAdvance(ORVBudgetGraphText("EXPECTED"));
        // EXPECTED stands against the graph's right edge and ACTUAL against the marker, each one
        // text height wide, so they would overlap when the marker is nearer to the edge than that.
        // With a height of 12 and the marker 8 from the edge, EXPECTED moves up by ACTUAL's width
        // plus 8, leaving a gap of 8 between them.
        geometry.expectedRaised = graph.right() - *geometry.markerX < height;
        const double raise = geometry.expectedRaised ? actualWidth + 8 : 0;
        // Text drawn at (−5 − width, −height) after a quarter turn about (x, bottom − width − 6)
        // covers x − height … x and ends 1 above the bottom.
        geometry.actualLabelRect = QRectF(*geometry.markerX - height, graph.bottom() - actualWidth - 1, height, actualWidth);
        geometry.expectedLabelRect = QRectF(graph.right() - height, graph.bottom() - expectedWidth - 1 - raise, height, expectedWidth);
    }
}

void ORVBudgetComparisonLineGraphView::layOutXAxisLabels(ORVBudgetComparisonLineGraphGeometry& geometry,
                                                         ORVBudgetComparisonLineGraphViewDataSource& source,
                                                         const std::optional<qint64>& marker)
{
    using Geometry = ORVBudgetComparisonLineGraphGeometry;
    const QRectF& bounds = geometry.bounds;
    const QRectF& graph = geometry.graph;
    // X labels: those after the marker are drawn disabled.
    const QFontMetricsF xMetrics(xAxisLabelFont());
    const QSet<qint64> emphasized = source.emphasizedXAxisLabelIndexes(this);
    const qint64 labels = std::max<qint64>(0, source.numberOfXAxisLabels(this));
    QList<Geometry::XLabel> every;
    QList<ORVBudgetGraphTextExtent> extents;
    for (qint64 index = 0; index < labels; ++index) {
        Geometry::XLabel label;
        double xValue = 0;
        label.text = source.xAxisLabel(this, index, &xValue);
        // Compares the label's index, not the x value it stands at, with the marker's position;
        // the label at the marker itself is still enabled.
        label.enabled = !marker || index <= *marker;
        const double cx = geometry.transform(QPointF(xValue, 0)).x();
        const double textWidth = xMetrics.horizontalAdvance(label.text);
        // Centred under its x (40 wide unless the text needs more), moved in where it would
        // leave the view: the first label stands at the graph's left edge, 10 from the view's.
        const double boxWidth = std::max(40.0, std::ceil(textWidth) + 2);
        label.rect = QRectF(cx - boxWidth / 2, graph.bottom(), boxWidth, 40);
        double textLeft = cx - textWidth / 2;
        // Tests the text, not its wider box, so a box may reach out of the view while its text
        // does not. A text 30 wide centred at x = 10 would begin at -5; the box moves right by 5
        // and the text begins at 0.
        if (textLeft < bounds.left()) {
            label.rect.translate(bounds.left() - textLeft, 0);
            textLeft = bounds.left();
        } else if (textLeft + textWidth > bounds.right()) {
            label.rect.translate(bounds.right() - textLeft - textWidth, 0);
            textLeft = bounds.right() - textWidth;
        }
        label.emphasized = emphasized.contains(index);
        if (label.emphasized)
            label.highlight = QRectF(cx - textWidth / 2 - 1, graph.bottom(), textWidth + 2, xMetrics.height() - 1);
        every.append(label);
        // Records the position after the shift, because the stride must keep apart the texts as
        // they are drawn.
        extents.append({textLeft, textLeft + textWidth, label.text.trimmed().isEmpty()});
    }
    // Where the sub-periods stand closer than their names are wide (a month's days in a narrow
    // window), every stride-th label is drawn, so that no two touch.
    const qint64 stride = ORVBudgetGraphLabelStride(extents);
    for (qint64 index = 0; index < every.size(); index += stride)
        geometry.xLabels.append(every.at(index));
}

void ORVBudgetComparisonLineGraphView::paintEvent(QPaintEvent*)
{
    using Geometry = ORVBudgetComparisonLineGraphGeometry;
    const auto source = m_dataSource.lock();
    if (!source)
        return;
    // Locks the data source a second time inside; the pointer held above keeps it alive until the
    // painting ends.
    const Geometry geometry = computeGeometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_displayMode == 0) {
        painter.setFont(labelFont());
        painter.setPen(QApplication::palette().color(QPalette::Text));
        painter.drawText(geometry.titleRect, Qt::AlignCenter, source->title(this));
    }
    // An index in the data source's numbering. It is compared with series.index so that the
    // summary is painted along with the last series, once per paint.
    const qint64 lastSeries = std::max<qint64>(0, source->seriesCount(this)) - 1;
    for (const Geometry::Series& series : geometry.series) {
        paintSeries(painter, geometry, series);
        if (m_displayMode == 0)
            paintSeriesLabels(painter, geometry, *source, series, series.index == lastSeries);
    }
    // The marker comes after all the series so that its line lies over their areas.
    if (geometry.markerX)
        paintMarker(painter, geometry);
    paintXAxisLabels(painter, geometry);
}

void ORVBudgetComparisonLineGraphView::paintSeries(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry,
                                                   const ORVBudgetComparisonLineGraphGeometry::Series& series)
{
    // No painter clip: a clip set here lands out of place when a printed page is recorded and played
    // back, so the shaded area is cut to its shape as a path instead.
    const QRectF& bounds = geometry.bounds;
    const QColor color = seriesColor();
    // Paired with the restore at the end, so the dashed pen and the brush don't carry over into
    // the labels painted next.
    painter.save();
    if (series.index == 0) {
        QPainterPath area;
        area.addPolygon(series.area);
        QPainterPath shown;
        shown.addRect(bounds);
        // Runs from the view's bottom to its top: opacity falls from 0.4 to 0.15 at half height
        // and stays there. It is tied to the view rather than the area, so the same height has the
        // same shade whatever the data.
        QLinearGradient shade(QPointF(0, bounds.bottom()), QPointF(0, bounds.top()));
        shade.setColorAt(0, ORVBudgetGraphWithAlpha(color, 0.4));
        shade.setColorAt(0.5, ORVBudgetGraphWithAlpha(color, 0.15));
        shade.setColorAt(1, ORVBudgetGraphWithAlpha(color, 0.15));
        painter.fillPath(area.intersected(shown), shade);
        QPen dashed(color, 1.0);
        // Dash lengths count in pen widths, here 1: 3 drawn, 2 left free. The offset starts the
        // pattern one unit in, so the first dash is 2 long.
        dashed.setDashPattern({3, 2});
        dashed.setDashOffset(1);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(series.line);
    } else {
        painter.setPen(QPen(ORVBudgetGraphWithAlpha(color, 0.9), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(series.line);
        QPainterPath area;
        area.addPolygon(series.area);
        painter.fillPath(area, ORVBudgetGraphWithAlpha(color, 0.4));
    }
    painter.restore();
}

void ORVBudgetComparisonLineGraphView::paintSeriesLabels(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry,
                                                         ORVBudgetComparisonLineGraphViewDataSource& source,
                                                         const ORVBudgetComparisonLineGraphGeometry::Series& series, bool lastSeries)
{
    const QColor textColor = QApplication::palette().color(QPalette::Text);
    const QFontMetricsF labelMetrics(labelFont());
    const QString label1 = source.label1ForSeries(this, series.index);
    const QString label2 = source.label2ForSeries(this, series.index);
    painter.setFont(labelFont());
    painter.setPen(orvchart::secondaryLabelColor());
    painter.drawText(series.label1Rect, Qt::AlignRight | Qt::AlignVCenter,
                     labelMetrics.elidedText(label1, Qt::ElideRight, series.label1Rect.width()));
    painter.setFont(amountFont());
    painter.setPen(textColor);
    painter.drawText(series.label2Rect, Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetricsF(amountFont()).elidedText(label2, Qt::ElideRight, series.label2Rect.width()));
    // Empty when the layout found no values to point at; the dot is unset in that case as well, so
    // both are skipped together.
    if (!series.leader.isEmpty()) {
        painter.setPen(QPen(orvchart::secondaryLabelColor(), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(series.leader);
        painter.setPen(Qt::NoPen);
        painter.setBrush(orvchart::secondaryLabelColor());
        painter.drawEllipse(series.dot);
    }
    if (lastSeries && geometry.separator) {
        painter.setPen(QPen(orvchart::secondaryLabelColor(), 1.0));
        painter.drawLine(*geometry.separator);
        painter.setFont(labelFont());
        painter.drawText(geometry.summaryLabel1Rect, Qt::AlignRight | Qt::AlignVCenter,
                         labelMetrics.elidedText(source.summaryLabel1(this), Qt::ElideRight, geometry.summaryLabel1Rect.width()));
        painter.setFont(amountFont());
        painter.setPen(textColor);
        painter.drawText(geometry.summaryLabel2Rect, Qt::AlignRight | Qt::AlignVCenter, source.summaryLabel2(this));
    }
}

void ORVBudgetComparisonLineGraphView::paintMarker(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry)
{
    const QRectF& graph = geometry.graph;
    // Dereferenced without a check: the caller must have made sure that markerX is set.
    const double x = *geometry.markerX;
    QPainterPath marker;
    marker.moveTo(x, graph.top() - 2);
    marker.lineTo(x, graph.bottom());
    if (m_displayMode == 0) {
        // Starts a separate stroke, a bracket 16 wide with its ends turned 4 downwards, centred
        // under the marker line. The moveTo keeps it from being joined to the line.
        marker.moveTo(x - 8, graph.bottom() + 4);
        marker.lineTo(x - 8, graph.bottom());
        marker.lineTo(x + 8, graph.bottom());
        marker.lineTo(x + 8, graph.bottom() + 4);
    }
    painter.strokePath(marker, QPen(ORVBudgetGraphControlText(), m_displayMode == 0 ? 1.0 : 0.5));
    painter.setFont(markerLabelFont());
    painter.setPen(ORVBudgetGraphControlText());
    auto drawUpwards = [&painter](const QRectF& covered, const QString& text) {
        // Turned a quarter counter-clockwise: the text reads upwards along the rectangle.
        painter.save();
        // With the origin at the rectangle's bottom right corner and the turn applied, local x
        // runs up the screen and local y runs to the right. A covered rectangle 12 wide and 40
        // high is thus the local rectangle (0, -12, 40, 12), and left alignment starts the text at
        // the bottom.
        painter.translate(covered.right(), covered.bottom());
        painter.rotate(-90);
        painter.drawText(QRectF(0, -covered.width(), covered.height(), covered.width()), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.restore();
    };
    // The layout sets these two rectangles in compact mode only, so no mode check is needed here.
    if (geometry.actualLabelRect)
        drawUpwards(*geometry.actualLabelRect, ORVBudgetGraphText("ACTUAL"));
    if (geometry.expectedLabelRect)
        drawUpwards(*geometry.expectedLabelRect, ORVBudgetGraphText("EXPECTED"));
}

void ORVBudgetComparisonLineGraphView::paintXAxisLabels(QPainter& painter, const ORVBudgetComparisonLineGraphGeometry& geometry)
{
    using Geometry = ORVBudgetComparisonLineGraphGeometry;
    const QColor highlight = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
    painter.setFont(xAxisLabelFont());
    for (const Geometry::XLabel& label : geometry.xLabels) {
        // Filled before the text is drawn, so the text stays on top of the highlight.
        if (label.emphasized)
            painter.fillRect(label.highlight, ORVBudgetGraphWithAlpha(highlight, 0.35));
        painter.setPen(ORVBudgetGraphControlText(label.enabled));
        // Aligned to the top because the box is 40 high while the view ends 30 below the graph.
        painter.drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
}
