#include "Reports/Charts/ORVGoalOverviewGraphView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVGoalOverviewLeftMargin = 30;
constexpr double ORVGoalOverviewVerticalMargin = 14;
constexpr double ORVGoalOverviewLabelGap = 5;
constexpr unsigned ORVGoalOverviewRequestedSteps = 5;

// A value as the stack draws it: below zero and not-a-number count as nothing.
double ORVGoalOverviewDrawnValue(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

QColor ORVGoalOverviewInk(double alpha)
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ORVGoalOverviewGraphView::ORVGoalOverviewGraphView(QWidget* parent) : QWidget(parent) {}

ORVGoalOverviewGraphView::~ORVGoalOverviewGraphView() = default;

QFont ORVGoalOverviewGraphView::yAxisLabelFont()
{
    return orvchart::axisLabelFont();
}

void ORVGoalOverviewGraphView::setDataSource(const std::shared_ptr<ORVGoalOverviewGraphViewDataSource>& dataSource)
{
    if (m_dataSource.lock() == dataSource)
        return;
    m_dataSource = dataSource;
    reloadData();
}

void ORVGoalOverviewGraphView::reloadData()
{
    m_yAxis.reset();
    m_labelMargin = ORVGoalOverviewLeftMargin;
    update();
}

void ORVGoalOverviewGraphView::recomputeGraphIfNeeded()
{
    const auto source = m_dataSource.lock();
    if (m_yAxis || !source)
        return;
    const qint64 goals = std::max<qint64>(0, source->numberOfGoals(this));
    m_numberOfColumns = std::max<qint64>(0, source->numberOfColumns(this));
    // The top comes from the sums that are drawn, so the stack never rises above the axis.
    double maximum = 0;
    for (qint64 column = 0; column < m_numberOfColumns; ++column) {
        double sum = 0;
        for (qint64 goal = 0; goal < goals; ++goal)
            sum += ORVGoalOverviewDrawnValue(source->valueForGoal(this, goal, column));
        maximum = std::max(maximum, sum);
    }
    m_yAxis = ORVChartAxis(0, maximum, ORVGoalOverviewRequestedSteps);
    m_labelMargin = labelMarginForAxis();
}

double ORVGoalOverviewGraphView::labelMarginForAxis() const
{
    // Wide labels ("2,500M") get room left of the area rather than being cut at the view's edge.
    double widest = 0;
    if (m_yAxis) {
        const QFontMetricsF metrics(yAxisLabelFont());
        for (quint64 tick = 0; tick <= m_yAxis->stepCount(); ++tick)
            widest =
                std::max(widest,
                         metrics.horizontalAdvance(orvchart::axisAmountLabel(
                             m_yAxis->valueForStepIndex(tick), orvchart::AmountLabelRange::thousandsAndMillions, m_yAxis->stepSize())));
    }
    return std::max(ORVGoalOverviewLeftMargin, std::ceil(widest + ORVGoalOverviewLabelGap + 2));
}

QRectF ORVGoalOverviewGraphView::graphAreaRect() const
{
    const double left = m_labelMargin;
    return QRectF(left, ORVGoalOverviewVerticalMargin, width() - left, height() - 2 * ORVGoalOverviewVerticalMargin);
}

double ORVGoalOverviewGraphView::xValueForColumnIndex(qint64 column) const
{
    const QRectF area = graphAreaRect();
    if (m_numberOfColumns <= 0)
        return area.left();
    return area.left() + double(column) * area.width() / double(m_numberOfColumns);
}

double ORVGoalOverviewGraphView::yValueForGoalValue(double value) const
{
    const QRectF area = graphAreaRect();
    const double scaled = m_yAxis ? m_yAxis->scaledValue(value) : 0;
    return area.bottom() - scaled * area.height();
}

ORVGoalOverviewGraphGeometry ORVGoalOverviewGraphView::computeGeometry(qreal devicePixelRatio)
{
    recomputeGraphIfNeeded();
    ORVGoalOverviewGraphGeometry geometry;
    geometry.area = graphAreaRect();
    const QRectF& area = geometry.area;

    if (const auto source = m_dataSource.lock()) {
        const qint64 goals = std::max<qint64>(0, source->numberOfGoals(this));
        const qint64 columns = std::max<qint64>(0, source->numberOfColumns(this));
        geometry.goalLines.resize(goals);
        for (qint64 column = 0; column < columns; ++column) {
            double sum = 0;
            for (qint64 goal = 0; goal < goals; ++goal) {
                sum += ORVGoalOverviewDrawnValue(source->valueForGoal(this, goal, column));
                geometry.goalLines[goal].append(QPointF(xValueForColumnIndex(column), yValueForGoalValue(sum)));
            }
        }
        for (const QPolygonF& line : std::as_const(geometry.goalLines)) {
            QPainterPath path;
            if (!line.isEmpty()) {
                path.addPolygon(line);
                path.lineTo(xValueForColumnIndex(columns - 1), yValueForGoalValue(0));
                path.lineTo(xValueForColumnIndex(0), yValueForGoalValue(0));
                path.closeSubpath();
            }
            geometry.goalAreas.append(path);
        }
    }

    // Without an axis (no data source) one line at the bottom, labelled 0.
    const quint64 steps = m_yAxis ? m_yAxis->stepCount() : 0;
    for (quint64 tick = 0; tick <= steps; ++tick) {
        ORVGoalOverviewGraphGeometry::Tick entry;
        const double scaled = m_yAxis ? m_yAxis->scaledValueForStepIndex(tick) : 0;
        entry.y =
            orvchart::pixelAlignedPoint(QPointF(area.left(), area.bottom() - std::floor(scaled * area.height()) - 0.5), devicePixelRatio)
                .y();
        entry.label = orvchart::axisAmountLabel(m_yAxis ? m_yAxis->valueForStepIndex(tick) : 0,
                                                orvchart::AmountLabelRange::thousandsAndMillions, m_yAxis ? m_yAxis->stepSize() : 0);
        entry.origin = m_yAxis && m_yAxis->isOriginStepIndex(tick);
        geometry.ticks.append(entry);
    }
    return geometry;
}

void ORVGoalOverviewGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    const ORVGoalOverviewGraphGeometry geometry = computeGeometry(ratio);
    const QRectF& area = geometry.area;
    painter.setClipRect(rect());

    // Every area reaches down to the baseline, so lower bands are covered more often and darker.
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::red);
    fill.setAlphaF(0.25f);
    for (qsizetype goal = 0; goal < geometry.goalLines.size(); ++goal) {
        painter.fillPath(geometry.goalAreas[goal], fill);
        painter.setPen(QPen(ORVGoalOverviewInk(0.25), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(geometry.goalLines[goal]);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QFont font = yAxisLabelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (const ORVGoalOverviewGraphGeometry::Tick& tick : geometry.ticks) {
        painter.setPen(QPen(ORVGoalOverviewInk(0.15), 0.5));
        painter.drawLine(QPointF(area.left(), tick.y), QPointF(area.right(), tick.y));
        const double labelWidth = metrics.horizontalAdvance(tick.label);
        painter.setPen(orvchart::secondaryLabelColor());
        painter.drawText(
            QRectF(area.left() - labelWidth - ORVGoalOverviewLabelGap - 1, tick.y - metrics.height() / 2, labelWidth + 1, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    for (const ORVGoalOverviewGraphGeometry::Tick& tick : geometry.ticks) {
        if (!tick.origin)
            continue;
        painter.setPen(QPen(ORVGoalOverviewInk(1), 2.0));
        painter.drawLine(QPointF(area.left(), tick.y), QPointF(area.right(), tick.y));
    }
}
