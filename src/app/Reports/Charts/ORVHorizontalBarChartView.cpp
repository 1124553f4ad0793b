/*
 * Draws a horizontal bar chart from a weakly held data source and reports clicks on its bars. Each
 * paint runs computeGeometry, which asks the source for values and texts, fits the axis and lays
 * out the rectangles, and keeps the result in m_geometry. Hit testing and tooltips read that
 * stored result, so they match the last paint and find no bar before the first one. A press marks
 * a bar; the release clears the mark and passes the bar under the pointer to the source.
 */
#include "Reports/Charts/ORVHorizontalBarChartView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVHorizontalBarChartLeftMargin = 120;
constexpr double ORVHorizontalBarChartRightMargin = 30;
constexpr double ORVHorizontalBarChartBottomMargin = 20;
constexpr double ORVHorizontalBarChartTopMargin = 6;
constexpr double ORVHorizontalBarChartMaximumBarHeight = 60;
constexpr double ORVHorizontalBarChartBarGap = 6;
constexpr double ORVHorizontalBarChartMinimumBarHeight = 1;

} // namespace

ORVHorizontalBarChartView::ORVHorizontalBarChartView(QWidget* parent) : QWidget(parent) {}

ORVHorizontalBarChartView::~ORVHorizontalBarChartView() = default;

QFont ORVHorizontalBarChartView::labelFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(10);
    return font;
}

void ORVHorizontalBarChartView::setDataSource(const std::shared_ptr<ORVHorizontalBarChartViewDataSource>& dataSource)
{
    if (m_dataSource.lock() == dataSource)
        return;
    m_dataSource = dataSource;
    // Read once per source: presses and moves go by this stored answer, while a release asks the
    // source again before reporting.
    m_respondsToMouseEvents = dataSource && dataSource->handlesBarClicks();
}

QRectF ORVHorizontalBarChartView::barChartAreaRect() const
{
    return QRectF(rect()).adjusted(ORVHorizontalBarChartLeftMargin, ORVHorizontalBarChartTopMargin, -ORVHorizontalBarChartRightMargin,
                                   -ORVHorizontalBarChartBottomMargin);
}

ORVHorizontalBarChartGeometry ORVHorizontalBarChartView::computeGeometry(qreal devicePixelRatio)
{
    ORVHorizontalBarChartGeometry geometry;
    const auto source = m_dataSource.lock();
    const qint64 count = source ? std::max<qint64>(0, source->numberOfBars(this)) : 0;
    const QFontMetricsF metrics(labelFont());
    // The bars leave room on their right for the widest detail, so that a detail never lies over
    // its bar (the area keeps at least half its width; a detail that still does not fit ends at
    // the view's edge).
    QRectF area = barChartAreaRect();
    double widestDetail = 0;
    for (qint64 bar = 0; bar < count; ++bar)
        if (source->labelForBar(this, bar))
            if (const std::optional<QString> detail = source->detailLabelForBar(this, bar))
                widestDetail = std::max(widestDetail, std::ceil(metrics.horizontalAdvance(*detail)) + 6);
    // The right margin already gives 30 points, so only wider details move the edge. At a view
    // width of 420 the area spans 120 to 390; a detail needing 80 moves its right edge to max(255,
    // 340) = 340.
    if (widestDetail > ORVHorizontalBarChartRightMargin)
        area.setRight(std::max(area.left() + area.width() / 2, double(width()) - widestDetail));
    geometry.area = area;
    // Both ends start at 0, so the axis range includes zero even when all values share a sign, and
    // each bar can start from the zero line.
    double maximum = 0;
    double minimum = 0;
    for (qint64 bar = 0; bar < count; ++bar) {
        const double value = source->valueForBar(this, bar);
        maximum = std::max(maximum, value);
        minimum = std::min(minimum, value);
    }
    geometry.axis = ORVChartAxis(minimum, maximum, 6);
    // xForValue reads both area and axis, so they must be set first.
    geometry.zeroX = geometry.xForValue(0);
    if (count == 0)
        return geometry;

    // Bars that cannot fit are one point high and clipped at the view's edge.
    geometry.barHeight =
        std::max(ORVHorizontalBarChartMinimumBarHeight,
                 std::min(ORVHorizontalBarChartMaximumBarHeight, area.height() / double(count) - ORVHorizontalBarChartBarGap));
    // Bar 0 sits on the area's bottom and later bars go up by barHeight + 6. In an area 214 high,
    // 3 bars would get 65.3 and are held to 60, 5 bars get 36.8, and 40 bars would get −0.65, so
    // they take 1 and, at 7 points a step, run past the top.
    for (qint64 bar = 0; bar < count; ++bar) {
        const double value = source->valueForBar(this, bar);
        const double end = geometry.xForValue(value);
        const double top = area.bottom() - double(bar) * (geometry.barHeight + ORVHorizontalBarChartBarGap) - geometry.barHeight;
        // A positive bar starts at the zero line and grows right; any other starts at its own end
        // and stops at the zero line, so the width is never negative.
        const double left = value > 0 ? geometry.zeroX : end;
        const QRectF barRect =
            orvchart::pixelAlignedRect(QRectF(left, top, std::fabs(end - geometry.zeroX), geometry.barHeight), devicePixelRatio);
        geometry.barRects.append(barRect);

        // Both stay empty without a text but are appended regardless, since paintEvent indexes the
        // three lists by the same bar number.
        QRectF nameRect;
        QRectF detailRect;
        if (const std::optional<QString> name = source->labelForBar(this, bar)) {
            const double textHeight = metrics.height();
            const double textTop = barRect.center().y() - textHeight / 2;
            nameRect = QRectF(0, textTop, area.left() - 4, textHeight);
            if (const std::optional<QString> detail = source->detailLabelForBar(this, bar)) {
                // Right of the bar up to the view's edge; what does not fit there is elided when drawn.
                const double room = std::max(0.0, width() - barRect.right() - 4);
                detailRect = QRectF(barRect.right() + 4, textTop, room, textHeight);
            }
        }
        geometry.nameRects.append(nameRect);
        geometry.detailRects.append(detailRect);
        if (const std::optional<QString> text = source->toolTipForBar(this, bar))
            geometry.toolTips.add(barRect, *text);
    }
    return geometry;
}

qint64 ORVHorizontalBarChartView::barGroupIndexForPoint(const QPointF& point) const
{
    for (qsizetype bar = 0; bar < m_geometry.barRects.size(); ++bar)
        if (m_geometry.barRects[bar].contains(point))
            return bar;
    return -1;
}

bool ORVHorizontalBarChartView::event(QEvent* event)
{
    if (m_geometry.toolTips.handleToolTipEvent(this, event))
        return true;
    return QWidget::event(event);
}

void ORVHorizontalBarChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    m_geometry = computeGeometry(ratio);
    const ORVHorizontalBarChartGeometry& geometry = m_geometry;
    const QRectF& area = geometry.area;
    const QFontMetricsF metrics(labelFont());
    painter.setClipRect(rect());
    painter.setFont(labelFont());

    // An axis of n steps has n + 1 marks, hence <=. The offset is cut to whole points before 0.5
    // is added: a quarter of a 270-point area starting at 120 gives 120 + 67 + 0.5 = 187.5.
    for (quint64 tick = 0; tick <= geometry.axis.stepCount(); ++tick) {
        const double x = area.left() + std::floor(geometry.axis.scaledValueForStepIndex(tick) * area.width()) + 0.5;
        if (!geometry.axis.isOriginStepIndex(tick)) {
            painter.setPen(QPen(orvchart::secondaryLabelColor(), 0.5));
            painter.drawLine(orvchart::pixelAlignedPoint(QPointF(x, area.bottom()), ratio),
                             orvchart::pixelAlignedPoint(QPointF(x, area.top()), ratio));
        }
        const QString label = orvchart::axisAmountLabel(geometry.axis.valueForStepIndex(tick),
                                                        orvchart::AmountLabelRange::thousandsAndMillions, geometry.axis.stepSize());
        const double labelWidth = metrics.horizontalAdvance(label);
        // Below the area, kept inside the view.
        const double labelTop = std::min(area.bottom() + 5, height() - metrics.height());
        painter.setPen(orvchart::secondaryLabelColor());
        painter.drawText(QRectF(x - labelWidth / 2, labelTop, labelWidth, metrics.height()), Qt::AlignCenter, label);
    }

    // If the source is gone by now, the axis and the zero line are painted without bars.
    const auto source = m_dataSource.lock();
    const double devicePixel = 1 / ratio;
    for (qsizetype bar = 0; source && bar < geometry.barRects.size(); ++bar) {
        const QRectF& barRect = geometry.barRects[bar];
        painter.fillRect(barRect, source->colorForBar(this, bar));
        if (!geometry.nameRects[bar].isEmpty()) {
            const QString name = source->labelForBar(this, bar).value_or(QString());
            painter.setPen(orvchart::secondaryLabelColor());
            painter.drawText(geometry.nameRects[bar], Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(name, Qt::ElideRight, geometry.nameRects[bar].width()));
            if (!geometry.detailRects[bar].isEmpty())
                painter.drawText(geometry.detailRects[bar], Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(source->detailLabelForBar(this, bar).value_or(QString()), Qt::ElideRight,
                                                    geometry.detailRects[bar].width()));
        }
        if (bar == m_selectedBarIndex)
            painter.fillRect(barRect, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f));
        painter.setPen(QPen(orvchart::tertiaryLabelColor(), devicePixel));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's edge, so half a device pixel of inset keeps the
        // outline within the bar; at ratio 2 the pen is 0.5 wide and the inset 0.25.
        painter.drawRect(barRect.adjusted(devicePixel / 2, devicePixel / 2, -devicePixel / 2, -devicePixel / 2));
    }

    // Drawn last so that bars do not cover it.
    painter.setPen(QPen(QApplication::palette().color(QPalette::ButtonText), 1.0));
    painter.drawLine(orvchart::pixelAlignedPoint(QPointF(geometry.zeroX, area.bottom()), ratio),
                     orvchart::pixelAlignedPoint(QPointF(geometry.zeroX, area.top()), ratio));
}

void ORVHorizontalBarChartView::mousePressEvent(QMouseEvent* event)
{
    if (!m_respondsToMouseEvents) {
        // QWidget's handler ignores the press, so the parent widget can take it.
        QWidget::mousePressEvent(event);
        return;
    }
    const qint64 hit = barGroupIndexForPoint(event->position());
    if (hit >= 0) {
        m_selectedBarIndex = hit;
        update();
    }
}

void ORVHorizontalBarChartView::mouseMoveEvent(QMouseEvent* event)
{
    // Moving does not hit-test: the mark stays on the pressed bar until the release.
    if (m_respondsToMouseEvents && m_selectedBarIndex >= 0)
        update();
    else
        QWidget::mouseMoveEvent(event);
}

void ORVHorizontalBarChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_respondsToMouseEvents) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const qint64 released = barGroupIndexForPoint(event->position());
    // Cleared before the callback, so didClickBar already sees selectedBarIndex() as −1. The bar
    // reported is the one under the release, whichever was pressed, and a release beside the bars
    // reports none. The local shared_ptr keeps the source alive during the call; the view must
    // survive it too, as update() follows.
    m_selectedBarIndex = -1;
    if (released >= 0)
        if (const auto source = m_dataSource.lock(); source && source->handlesBarClicks())
            source->didClickBar(this, released);
    update();
}
