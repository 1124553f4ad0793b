/*
 * Draws a forecast balance as a stepped line with a bar at each change, and lets the user pick a
 * data point by mouse or arrow key. Each paint asks the data source anew, works out the shapes in
 * computeGeometry and hands them to paintAxis and paintChart. Geometry is measured upwards from
 * the view's bottom edge and goes through toWidget when drawn. computeGeometry also stores the
 * column rectangles, so input is matched against the columns computed last, and nothing can be hit
 * before the first paint. Only the first series is drawn; further ones affect the value axis and
 * can reset the selection.
 */
#include "Reports/Charts/ORVForecastBalanceChartView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "Reports/Charts/ORVChartSupport.h"
#include "Shell/Public/ORVApplicationColors.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double forecastChartDotSize = 5;
constexpr double forecastChartLeaderLength = 30;
constexpr unsigned forecastChartRequestedSteps = 6;

// The hover text's font: the system font at 12 points of the chart.
QFont forecastChartDetailsFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// The hover text's size (several lines).
QSizeF forecastChartTextSize(const QString& text)
{
    const QFontMetricsF metrics(forecastChartDetailsFont());
    return metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft | Qt::TextWordWrap, text).size();
}

QColor forecastChartControlTextColor()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

QColor forecastChartTextColor()
{
    return QApplication::palette().color(QPalette::Text);
}

QColor forecastChartTextBackgroundColor()
{
    return QApplication::palette().color(QPalette::Base);
}

// The value axis over every point of every series: the top reaches 0 or above, the bottom is the
// smallest value; 0 to 100 without points.
ORVFMathematicalAxis forecastChartAxis(ORVForecastBalanceChartView* view, ORVForecastBalanceChartViewDataSource* source)
{
    // Starting largest at 0 keeps zero on the axis when every balance is negative, and the huge
    // smallest gives way to the first point. Points of 200 and 500 pass on those limits; points of
    // -300 and -100 pass on -300 and 0.
    double smallest = FLT_MAX;
    double largest = 0;
    bool any = false;
    const qint64 seriesCount = source ? source->seriesCountForForecastBalanceChartView(view) : 0;
    for (qint64 s = 0; s < seriesCount; ++s) {
        const qint64 count = source->dataPointCountForSeries(view, s);
        if (count <= 0)
            continue;
        for (const QPointF& point : source->dataForSeries(view, s, count)) {
            smallest = std::min(smallest, point.y());
            largest = std::max(largest, point.y());
            any = true;
        }
    }
    if (!any)
        return ORVFMathematicalAxis(0, 100, forecastChartRequestedSteps);
    return ORVFMathematicalAxis(smallest, largest, forecastChartRequestedSteps);
}

} // namespace

ORVForecastBalanceChartView::ORVForecastBalanceChartView(QWidget* parent) : QWidget(parent)
{
    // Strong focus lets the arrow keys arrive after a click or Tab; tracking delivers mouse moves
    // without a pressed button, which the cursor change needs.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

ORVForecastBalanceChartView::~ORVForecastBalanceChartView()
{
    // The override cursor belongs to the whole application, so it would outlive this view if it
    // were not restored here.
    showResizeCursor(false);
}

void ORVForecastBalanceChartView::setDataSource(const std::shared_ptr<ORVForecastBalanceChartViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    update();
}

QRectF ORVForecastBalanceChartView::graphRect() const
{
    const QRectF bounds(0, 0, width(), height());
    // The margins hold what is drawn outside the graph: amounts at the left, x axis labels below.
    // A view of 560 by 300 gives x 50, y 40, width 500 and height 220.
    return bounds.adjusted(10, 40, -10, -40).adjusted(40, 0, 0, 0);
}

ORVForecastBalanceChartGeometry ORVForecastBalanceChartView::computeGeometry(qreal ratio)
{
    const auto held = dataSource();
    ORVForecastBalanceChartViewDataSource* source = held.get();
    ORVForecastBalanceChartGeometry g;
    g.bounds = QRectF(0, 0, width(), height());
    g.graph = graphRect();
    g.axis = forecastChartAxis(this, source);
    const QRectF& G = g.graph;
    const qint64 seriesCount = source ? source->seriesCountForForecastBalanceChartView(this) : 0;
    QList<QRectF> hitRects;
    for (qint64 s = 0; s < seriesCount; ++s) {
        const qint64 n = source->dataPointCountForSeries(this, s);
        // Runs for each series and before the empty check, so a selection has to be a valid index
        // in every one of them, and an empty series clears it.
        if (m_selectedIndex < 0 || m_selectedIndex >= n)
            m_selectedIndex = NotFound;
        if (n <= 0)
            continue;
        const QList<QPointF> points = source->dataForSeries(this, s, n);
        // The code below reads points up to n - 1, so a list shorter than the announced count is
        // passed over.
        if (points.size() < n)
            continue;
        // Five points on a width of 500 starting at 50 get columns of 100, and point 2 lies at 50
        // + 200 = 250. The last point lies one column short of the graph's right edge.
        const double w = G.width() / double(n);
        g.columnWidth = w;
        const auto xAt = [&](qint64 i) { return G.x() + double(i) * w; };
        const auto yAt = [&](qint64 i) { return G.y() + g.axis.scaledValue(points.at(i).y()) * G.height(); };
        const auto align = [&](const QPointF& p) { return orvchart::pixelAlignedPoint(p, ratio); };

        QPointF current = align(QPointF(xAt(0), yAt(0)));
        if (s == 0)
            g.line.append(current);
        for (qint64 i = 1; i < n; ++i) {
            // Each step is a level run at the old balance and then a vertical move to the new one.
            // Taking the y already snapped in current keeps the run level.
            const QPointF run = align(QPointF(xAt(i), current.y()));
            current = align(QPointF(xAt(i), yAt(i)));
            if (s == 0)
                g.line << run << current;
        }
        if (s == 0) {
            for (const qint64 i : {qint64(0), n - 1}) {
                const QPointF p = align(QPointF(xAt(i), yAt(i)));
                const QRectF dot(p.x(), p.y() - forecastChartDotSize / 2, forecastChartDotSize, forecastChartDotSize);
                // With a single point the first and last dot are the same rectangle, and only one
                // is kept.
                if (g.dots.isEmpty() || g.dots.first() != dot)
                    g.dots.append(dot);
            }
            // Each column is centred on its point. Being G.y() taller than the graph, it reaches
            // the view's top edge: in a view 300 high it runs from 40 to 40 + 260 = 300.
            for (qint64 i = 0; i < n; ++i)
                hitRects.append(QRectF(xAt(i) - w / 2, G.y(), w, G.y() + G.height()));
        }

        std::optional<QRectF> selectedBar;
        for (qint64 i = 1; i < n; ++i) {
            if (points.at(i).y() == points.at(i - 1).y())
                continue;
            // The height of the change on the graph. Before snapping, a rise from y 50 to 80 has h
            // = 30 and a bar from 46 to 83; a fall from 80 to 50 has a bar from 48 to 80.
            const double h = std::abs(g.axis.scaledValue(points.at(i).y()) - g.axis.scaledValue(points.at(i - 1).y())) * G.height();
            const bool rise = points.at(i).y() > points.at(i - 1).y();
            const QRectF bar = orvchart::pixelAlignedRect(
                rise ? QRectF(xAt(i) - 2.5, yAt(i) - h - 4, 5, h + 7) : QRectF(xAt(i) - 2.5, yAt(i) - 2, 5, h + 2), ratio);
            if (s == 0)
                (rise ? g.riseBars : g.fallBars).append(bar);
            if (i == m_selectedIndex)
                selectedBar = bar;
        }
        if (s == 0 && m_selectedIndex != NotFound) {
            const double x = xAt(m_selectedIndex);
            const double y = yAt(m_selectedIndex);
            // A point whose value changed is ringed round its bar; the first point, or one with an
            // unchanged value, gets a small ring of its own.
            if (selectedBar) {
                g.selectionRing = selectedBar->adjusted(-3, -3, 3, 3);
                g.ringBelongsToBar = true;
                g.hoverAnchor = *selectedBar;
            } else {
                g.selectionRing = QRectF(x - 4, y - 4, 8, 8);
                g.hoverAnchor = QRectF(x, y - 2, 4, 4);
            }
        }
    }
    // Kept for mouse and key handling, which runs between paints and has no geometry of its own.
    m_selectionHitRects = hitRects;
    g.hitRects = hitRects;
    g.selectedIndex = m_selectedIndex;

    if (g.hoverAnchor && source) {
        const QRectF A = g.hoverAnchor->adjusted(-2, -2, 2, 2);
        const QSizeF text = forecastChartTextSize(source->labelDetailsForSeries(this, 0, m_selectedIndex));
        const double boxWidth = text.width() + 10;
        const double boxHeight = text.height() + 8;
        // Centred on the anchor, but kept between the x axis and the view's top edge: a day at
        // the bottom of the graph would put its box over the date labels, one at the top cut it.
        double boxY = A.center().y() - boxHeight / 2;
        // The lower bound is applied last and wins when the view is too short for both. A box 38
        // high on an anchor centred at 45 would start at 45 - 19 = 26 and is raised to 40.
        boxY = std::max(std::min(boxY, g.bounds.height() - boxHeight - 1), G.y());
        // The box goes left when it would pass the graph's right edge. With that edge at 550, an
        // anchor at 440 and text 80 wide, 440 + 80 + 10 + 30 = 560 is too far, so the box spans
        // 326 to 416. The leader ends at 410, inside the box, which is painted over its end.
        if (A.x() + text.width() + 10 + forecastChartLeaderLength > G.right()) {
            g.leaderFrom = QPointF(A.x(), A.center().y());
            g.leaderTo = QPointF(A.x() - forecastChartLeaderLength, A.center().y());
            g.hoverBox = QRectF(A.x() - (text.width() + 4) - forecastChartLeaderLength, boxY, boxWidth, boxHeight);
        } else {
            g.leaderFrom = QPointF(A.right(), A.center().y());
            g.leaderTo = QPointF(A.right() + forecastChartLeaderLength, A.center().y());
            g.hoverBox = QRectF(A.x() + forecastChartLeaderLength, boxY, boxWidth, boxHeight);
        }
    }
    return g;
}

qint64 ORVForecastBalanceChartView::dataPointSectionForPoint(const QPointF& widgetPoint) const
{
    // Widget y grows downwards and the stored columns' y upwards, so the point is turned over
    // first. On an edge shared by two columns the earlier one wins.
    const QPointF point(widgetPoint.x(), height() - widgetPoint.y());
    for (qsizetype i = 0; i < m_selectionHitRects.size(); ++i)
        if (m_selectionHitRects.at(i).contains(point))
            return i;
    return NotFound;
}

void ORVForecastBalanceChartView::moveLeft()
{
    if (m_selectedIndex != NotFound)
        m_selectedIndex = std::max<qint64>(m_selectedIndex - 1, 0);
    update();
    emit selectionChanged(m_selectedIndex);
}

void ORVForecastBalanceChartView::moveRight()
{
    const qint64 count = m_selectionHitRects.size();
    // No selection and a selection on the last column both lead to the last column: of 5 columns,
    // index 4 stays 4 and none becomes 4. Without columns the selection is cleared.
    if (m_selectedIndex == NotFound || m_selectedIndex + 1 >= count)
        m_selectedIndex = count > 0 ? count - 1 : NotFound;
    else
        m_selectedIndex += 1;
    update();
    emit selectionChanged(m_selectedIndex);
}

void ORVForecastBalanceChartView::selectAt(const QPointF& widgetPoint)
{
    // A point outside every column gives NotFound and so clears the selection.
    m_selectedIndex = dataPointSectionForPoint(widgetPoint);
    update();
    emit selectionChanged(m_selectedIndex);
}

void ORVForecastBalanceChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        selectAt(event->position());
    }
}

void ORVForecastBalanceChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        selectAt(event->position());
    // Comes after selectAt, so that during a drag the cursor is judged by the new selection.
    updateCursorAt(event->position());
}

void ORVForecastBalanceChartView::enterEvent(QEnterEvent* event)
{
    updateCursorAt(event->position());
}

void ORVForecastBalanceChartView::leaveEvent(QEvent*)
{
    showResizeCursor(false);
}

void ORVForecastBalanceChartView::updateCursorAt(const QPointF& widgetPoint)
{
    const qint64 column = dataPointSectionForPoint(widgetPoint);
    showResizeCursor(column != NotFound && column == m_selectedIndex);
}

void ORVForecastBalanceChartView::showResizeCursor(bool show)
{
    // Qt keeps override cursors on a stack, so each set needs one restore; leaving when nothing
    // changes keeps the two paired.
    if (show == m_activeCursor)
        return;
    if (m_activeCursor)
        QGuiApplication::restoreOverrideCursor();
    m_activeCursor = show;
    if (show)
        QGuiApplication::setOverrideCursor(QCursor(Qt::SizeHorCursor));
}

void ORVForecastBalanceChartView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        moveLeft();
    else if (event->key() == Qt::Key_Right)
        moveRight();
    else
        QWidget::keyPressEvent(event);
}

void ORVForecastBalanceChartView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ORVForecastBalanceChartView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ORVForecastBalanceChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    const auto held = dataSource();
    const ORVForecastBalanceChartGeometry geometry = computeGeometry(ratio);
    paintAxis(painter, geometry, held.get(), ratio);
    paintChart(painter, geometry, held.get(), ratio);
}

void ORVForecastBalanceChartView::paintAxis(QPainter& painter, const ORVForecastBalanceChartGeometry& g,
                                            ORVForecastBalanceChartViewDataSource* source, qreal ratio)
{
    const QRectF& R = g.graph;
    const QFontMetricsF metrics(orvchart::axisLabelFont());
    painter.setFont(orvchart::axisLabelFont());
    QPainterPath origin;
    for (unsigned i = 0; i <= g.axis.stepCount(); ++i) {
        // Rounding down and adding 0.5 centres the origin line in a pixel row at ratio 1, so its
        // width of 1 fills that row sharply. The other grid lines are snapped again below; the
        // origin line is not.
        const double y = std::floor(g.axis.scaledValueForStepIndex(i) * R.height()) + R.y() + 0.5;
        if (g.axis.isOriginStepIndex(i)) {
            origin.moveTo(g.toWidget(QPointF(R.x(), y)));
            origin.lineTo(g.toWidget(QPointF(R.right(), y)));
        } else {
            painter.setPen(QPen(orvmSeparatorColor(), 0.5));
            painter.drawLine(g.toWidget(orvchart::pixelAlignedPoint(QPointF(R.x(), y), ratio)),
                             g.toWidget(orvchart::pixelAlignedPoint(QPointF(R.right(), y), ratio)));
        }
        const QString label =
            orvchart::axisAmountLabel(g.axis.valueForStepIndex(i), orvchart::AmountLabelRange::thousandsAndMillions, g.axis.stepSize());
        const QSizeF size = metrics.size(0, label);
        painter.setPen(orvchart::secondaryLabelColor());
        const QRectF labelRect(R.x() - size.width() - 5, y - size.height() / 2, size.width(), size.height());
        painter.drawText(g.toWidget(labelRect), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.setPen(QPen(forecastChartTextColor(), 1));
    painter.drawPath(origin);

    QPainterPath xAxis;
    xAxis.moveTo(g.toWidget(orvchart::pixelAlignedPoint(R.topLeft(), ratio)));
    xAxis.lineTo(g.toWidget(orvchart::pixelAlignedPoint(QPointF(R.right(), R.y()), ratio)));
    const qint64 labels = source ? source->numberOfXAxisLabels(this) : 0;
    for (qint64 j = 0; j < labels; ++j) {
        double fraction = 0;
        const QString text = source->xAxisLabelForLocation(this, j, &fraction);
        const double x = fraction * R.width() + R.x();
        const QSizeF size = metrics.size(0, text);
        double left = x - size.width() / 2;
        // Only the right side is held in: with the graph ending at 500, a label 40 wide at x = 490
        // would start at 470 and is moved to 460, while its tick stays at 490.
        if (left + size.width() > R.right())
            left = R.right() - size.width();
        painter.setPen(orvchart::secondaryLabelColor());
        painter.drawText(g.toWidget(QRectF(left, 0, size.width(), size.height())), Qt::AlignCenter, text);
        xAxis.moveTo(g.toWidget(orvchart::pixelAlignedPoint(QPointF(x, R.y()), ratio)));
        xAxis.lineTo(g.toWidget(orvchart::pixelAlignedPoint(QPointF(x, R.y() - 8), ratio)));
    }
    painter.setPen(QPen(forecastChartControlTextColor(), 1.0 / ratio));
    painter.drawPath(xAxis);
}

void ORVForecastBalanceChartView::paintChart(QPainter& painter, const ORVForecastBalanceChartGeometry& g,
                                             ORVForecastBalanceChartViewDataSource* source, qreal)
{
    // The marker through the selected column.
    if (g.selectedIndex != NotFound && g.selectedIndex >= 0 && g.selectedIndex < g.hitRects.size()) {
        const QRectF column = g.hitRects.at(g.selectedIndex);
        painter.setPen(QPen(forecastChartControlTextColor(), 1));
        painter.drawLine(g.toWidget(QPointF(column.center().x(), column.y())), g.toWidget(QPointF(column.center().x(), column.bottom())));
    }
    if (!g.line.isEmpty()) {
        QPainterPath line;
        line.moveTo(g.toWidget(g.line.first()));
        for (qsizetype i = 1; i < g.line.size(); ++i)
            line.lineTo(g.toWidget(g.line.at(i)));
        painter.setPen(QPen(forecastChartControlTextColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(orvmControlAccentColor());
        for (const QRectF& dot : g.dots)
            painter.drawEllipse(g.toWidget(dot));
    }
    const auto paintBars = [&](const QList<QRectF>& bars, const QColor& fill) {
        for (const QRectF& bar : bars) {
            QPainterPath path;
            path.addRoundedRect(g.toWidget(bar), 2, 2);
            // Stroked first and filled after, so the fill covers the inner half of the stroke and
            // an outline 2 wide remains.
            painter.strokePath(path, QPen(orvmSeparatorColor(), 4));
            painter.fillPath(path, fill);
        }
    };
    paintBars(g.riseBars, orvPositiveValueColor());
    paintBars(g.fallBars, orvNegativeValueColor());

    if (g.hoverBox && source) {
        painter.setPen(QPen(forecastChartTextColor(), 2));
        painter.drawLine(g.toWidget(g.leaderFrom), g.toWidget(g.leaderTo));
        const QRectF box = g.toWidget(*g.hoverBox);
        painter.setBrush(forecastChartTextBackgroundColor());
        painter.drawRect(box);
        painter.setFont(forecastChartDetailsFont());
        painter.setPen(forecastChartTextColor());
        // The box is 10 wider than the measured text and 3 comes off each side, which leaves 4
        // spare so that lines do not wrap again.
        painter.drawText(box.adjusted(3, 1, -3, -1).translated(0, 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         source->labelDetailsForSeries(this, 0, g.selectedIndex));
    }
    if (g.selectionRing) {
        QPainterPath ring;
        // For a bar, 5 is the bar's corner radius of 2 plus the ring's distance of 3, so the two
        // curves run parallel.
        const double radius = g.ringBelongsToBar ? 5 : 3;
        ring.addRoundedRect(g.toWidget(*g.selectionRing), radius, radius);
        // Only a point's ring is filled; filling a bar's ring would paint over the bar.
        if (!g.ringBelongsToBar)
            painter.fillPath(ring, forecastChartTextBackgroundColor());
        painter.strokePath(ring, QPen(forecastChartControlTextColor(), 2));
    }
}
