/*
 * Draws a stacked bar chart with optional net line, background graph, axis and section separators,
 * taking values, colours and labels from a weakly held data source. Each paint event computes a
 * complete geometry, stores it and draws from it; tooltips and mouse hits read the stored copy, so
 * they match what was last painted. Groups are placed from the right edge leftwards, so when space
 * runs out the ones with the lowest indexes are left out. A press selects a bar, moves update the
 * pointer, and a release over the same group tells the delegate.
 */
#include "Reports/Charts/ORVBarChartView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVBarChartSideMargin = 10;
constexpr double ORVBarChartStandardVerticalMargin = 30;
constexpr double ORVBarChartCompactVerticalMargin = 14;
constexpr double ORVBarChartYAxisWidth = 30;
// The lower and upper bounds of a group's width when it is worked out from the space. At the lower
// bound the groups may no longer all fit, and the leftmost are then dropped.
constexpr double ORVBarChartMinimumGroupWidth = 10;
constexpr double ORVBarChartMaximumGroupWidth = 100;
// The fixed width used when resizing is limited and the groups would not all fit at this width.
constexpr double ORVBarChartLimitedGroupWidth = 24;
constexpr unsigned ORVBarChartRequestedSteps = 6;
const QString ORVBarChartStripesImageName = QStringLiteral("bar-chart-lighten-stripes");

// Light diagonal stripes on a transparent tile, registered once under the stripes' name.
QBrush ORVBarChartStripesBrush()
{
    // An image already registered under the name is used as it is, so the tile is drawn just when
    // there is none yet.
    QIcon icon = ORVMAssets::imageNamed(ORVBarChartStripesImageName);
    if (icon.isNull()) {
        QPixmap tile(6, 6);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        // The three strokes lie on parallel diagonals where x + y is 6, 0 and 12. They are one
        // tile size apart and run past the edges, so the stripes join up when the brush repeats
        // the tile.
        painter.drawLine(QPointF(-1, 7), QPointF(7, -1));
        painter.drawLine(QPointF(-1, 1), QPointF(1, -1));
        painter.drawLine(QPointF(5, 7), QPointF(7, 5));
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon = QIcon(tile);
        ORVMAssets::registerImage(ORVBarChartStripesImageName, icon);
    }
    return QBrush(icon.pixmap(6, 6));
}

// Joins two rectangles but leaves empty ones out. QRectF::united skips a null rectangle but not
// one that has a width and no height, which would stretch the result towards its position.
QRectF ORVBarChartUnion(const QRectF& a, const QRectF& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

// The range the drawn groups' bars need: each bar's sections summed by sign in section order.
std::pair<double, double> ORVBarChartValueRange(ORVBarChartViewDataSource& source, ORVBarChartView* view, qint64 firstDrawn, qint64 groups,
                                                qint64 bars)
{
    // Both bounds start at zero, so the zero line is part of the range even when the values share
    // one sign. Sections 5, -2 and 3 give running sums of 5 and 8 upwards and -2 downwards, hence
    // a range of -2 to 8.
    double maximum = 0;
    double minimum = 0;
    for (qint64 group = firstDrawn; group < groups; ++group)
        for (qint64 bar = 0; bar < bars; ++bar) {
            // The section count is asked per group, so the bars of one group all have the same
            // number of sections.
            const qint64 sections = source.numberOfSectionsForBar(view, group);
            double positive = 0;
            double negative = 0;
            for (qint64 section = 0; section < sections; ++section) {
                const double value = source.valueForBarGroup(view, group, bar, section);
                if (value > 0)
                    maximum = std::max(maximum, positive += value);
                else if (value < 0)
                    minimum = std::min(minimum, negative += value);
            }
        }
    return {minimum, maximum};
}

// Where one bar is drawn across: whole pixels from its exact left edge.
struct ORVBarChartBarSpan {
    double exactLeft = 0;
    double width = 0;
    double drawnLeft = 0;
    double drawnWidth = 0;
    double right = 0;

    // The left edge is rounded down and the width up, so neighbouring bars leave no seam. A left
    // edge of 10.6 and a width of 5.5 are drawn from 10 with width 6, and the right end is
    // floor(16.1) = 16, where the next bar starts.
    static ORVBarChartBarSpan at(double exactLeft, double width)
    {
        return {exactLeft, width, std::floor(exactLeft), std::ceil(width), std::floor(exactLeft + width)};
    }
};

struct ORVBarChartBarLayout {
    QList<QRectF> sectionRects;
    QRectF outline;
    double net = 0; // the sum of the bar's sections
};

// One bar's sections stacked from the zero line, positive ones up and negative ones down, each
// section's tooltip over the stack it ends.
ORVBarChartBarLayout ORVBarChartLayOutBar(ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source, ORVBarChartView* view,
                                          qint64 group, qint64 bar, const ORVBarChartBarSpan& span)
{
    const QRectF& area = geometry.area;
    const double height = area.height();
    const auto scaled = [&geometry](double value) { return geometry.axis.scaledValue(value); };
    const qint64 sections = source.numberOfSectionsForBar(view, group);
    double positive = 0;
    double negative = 0;
    QRectF positiveUnion;
    QRectF negativeUnion;
    ORVBarChartBarLayout laidOut;
    for (qint64 section = 0; section < sections; ++section) {
        const double value = source.valueForBarGroup(view, group, bar, section);
        QRectF sectionRect;
        if (value > 0) {
            // The height is the difference of two scaled sums and not the scaled value, because
            // zero need not lie at the bottom of the area. With a height of 100 and scaled sums of
            // 0.2 and 0.555, the base is 20 above the bottom and the section is ceil(35.5) = 36
            // high. Rounding up keeps a very small amount visible.
            const double sectionHeight = std::ceil((scaled(positive + value) - scaled(positive)) * height);
            const double base = area.bottom() - std::floor(height * scaled(positive));
            sectionRect = QRectF(span.drawnLeft, base - sectionHeight, span.drawnWidth, sectionHeight);
            positive += value;
            positiveUnion = ORVBarChartUnion(positiveUnion, sectionRect);
        } else if (value < 0) {
            const double sectionHeight = std::ceil((scaled(negative) - scaled(negative + value)) * height);
            // The lower edge of a negative section; the rectangle goes up from it to where the
            // stack had ended. With a height of 200 and scaled sums of 0.5 and 0.25, it lies 50
            // above the bottom and the section is 50 high, reaching the zero line at 100.
            const double far = area.bottom() - std::floor(height * scaled(negative + value));
            sectionRect = QRectF(span.drawnLeft, far - sectionHeight, span.drawnWidth, sectionHeight);
            negative += value;
            negativeUnion = ORVBarChartUnion(negativeUnion, sectionRect);
        }
        // A zero section has an empty rectangle and nothing to point at, so it gets no tooltip.
        if (value != 0) {
            if (const std::optional<QString> text = source.tooltipForBarGroup(view, group, bar, section))
                geometry.toolTips.add(value > 0 ? positiveUnion : negativeUnion, *text);
        }
        laidOut.outline = ORVBarChartUnion(laidOut.outline, sectionRect);
        // Appended for zero sections too, so that a position in the list is the section's number
        // in the data source.
        laidOut.sectionRects.append(sectionRect);
    }
    laidOut.net = positive + negative;
    return laidOut;
}

// The background graph behind the bars, traced bar by bar from the right: a filled step shape
// down to the zero line and its top line, broken where a bar has no value.
struct ORVBarChartBackgroundTrace {
    ORVBarChartGeometry& geometry;
    double halfGap = 0;
    bool hasPrevious = false; // the bar to the right had a value
    double previousValue = 0;

    // Adds one bar to the shape and must be called from right to left, as each call goes on from
    // where the bar to its right ended. lastDrawnGroup is meant for the leftmost bar and closes
    // the shape there.
    void trace(const std::optional<double>& value, const ORVBarChartBarSpan& span, bool lastDrawnGroup)
    {
        const double zeroY = geometry.yForValue(0);
        // Half a gap beyond the bar's right edge, in the middle between it and its right
        // neighbour. Shapes begin and end there when the neighbour has no value.
        const double outer = std::floor(span.exactLeft + span.width + halfGap);
        QPainterPath& fill = geometry.backgroundFillPath;
        QPainterPath& line = geometry.backgroundLinePath;
        if (value) {
            const double y = geometry.yForValue(*value);
            // The first value after a break opens a new subpath: the fill starts on the zero line
            // and goes up, while the line starts directly at the value's height.
            if (!hasPrevious) {
                fill.moveTo(outer, zeroY);
                fill.lineTo(outer, y);
                fill.lineTo(span.drawnLeft, y);
                line.moveTo(outer, y);
                line.lineTo(span.drawnLeft, y);
            } else {
                // The path stands at the left edge of the bar to the right, so this step crosses
                // the gap to the new height before running along the bar.
                fill.lineTo(span.right, y);
                fill.lineTo(span.drawnLeft, y);
                line.lineTo(span.right, y);
                line.lineTo(span.drawnLeft, y);
            }
            if (lastDrawnGroup) {
                fill.lineTo(span.drawnLeft, zeroY);
                fill.closeSubpath();
            }
        } else if (hasPrevious) {
            // This bar has no value, so the open shape is carried at the former height to the
            // middle of the gap, dropped to zero and closed. The same happens when the leftmost
            // bar is the empty one, so nothing is left open.
            const double previousY = geometry.yForValue(previousValue);
            fill.lineTo(outer, previousY);
            fill.lineTo(outer, zeroY);
            fill.closeSubpath();
            line.lineTo(outer, previousY);
        }
        hasPrevious = value.has_value();
        previousValue = value.value_or(0);
    }
};

} // namespace

// Rounds the same way as the stacked bars do, so that a line for a value meets the edge of a bar
// of that value.
double ORVBarChartGeometry::yForValue(double value) const
{
    return area.bottom() - std::floor(area.height() * axis.scaledValue(value));
}

ORVBarChartView::ORVBarChartView(QWidget* parent) : QWidget(parent)
{
    // The chart does not cover its whole rectangle, so Qt must keep clearing the background before
    // each paint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ORVBarChartView::~ORVBarChartView() = default;

void ORVBarChartView::setDataSource(const std::shared_ptr<ORVBarChartViewDataSource>& dataSource)
{
    // Setting the same source again is no reload: the geometry and selection stay and no repaint
    // is asked for.
    if (m_dataSource.lock() == dataSource)
        return;
    // Held weakly, so the caller has to keep the source alive; once it is gone the chart paints
    // without bars.
    m_dataSource = dataSource;
    // The old rectangles, tooltips and selection refer to the former source's indexes, so they go
    // at once and not at the next paint.
    m_geometry = ORVBarChartGeometry();
    m_selectedBar = ORVBarChartViewBarSelection::none();
    update();
}

void ORVBarChartView::setDelegate(const std::shared_ptr<ORVBarChartViewDelegate>& delegate)
{
    if (m_delegate.lock() == delegate)
        return;
    m_delegate = delegate;
    // The answer is stored here and decides whether mouse events are handled at all; a delegate
    // that changes its mind later has to be set again for presses to start being handled.
    m_respondsToMouseEvents = delegate && delegate->handlesBarClicks();
}

void ORVBarChartView::setLimitDynamicBarWidthResizing(bool flag)
{
    m_limitDynamicBarWidthResizing = flag;
    update();
}

void ORVBarChartView::setSpreadsBarGroups(bool flag)
{
    m_spreadsBarGroups = flag;
    update();
}

void ORVBarChartView::setDrawYAxis(bool flag)
{
    m_drawYAxis = flag;
    update();
}

void ORVBarChartView::setXAxisLabelsPosition(int position)
{
    m_xAxisLabelsPosition = position;
    update();
}

void ORVBarChartView::setXAxisLineWidth(double width)
{
    m_xAxisLineWidth = width;
    update();
}

void ORVBarChartView::setBarInterspaceWidth(double width)
{
    m_barInterspaceWidth = width;
    update();
}

QRectF ORVBarChartView::barChartAreaRect() const
{
    // The same margin applies above and below. A widget of 400 by 200 with the standard margin and
    // the y axis shown gets an area starting at 40, 30 that is 350 wide and 140 high.
    const double vertical = m_xAxisLabelsPosition == 1 ? ORVBarChartCompactVerticalMargin : ORVBarChartStandardVerticalMargin;
    QRectF area = QRectF(rect()).adjusted(ORVBarChartSideMargin, vertical, -ORVBarChartSideMargin, -vertical);
    if (m_drawYAxis)
        area.setLeft(area.left() + ORVBarChartYAxisWidth);
    return area;
}

// Each group pays for one gap, so the groups with their gaps fill the area exactly. With an area
// of 380, 12 groups and a gap of 4 this gives (380 - 48) / 12, about 27.67. The count must not be
// zero.
double ORVBarChartView::maxBarWidthForBars(qint64 count) const
{
    return (barChartAreaRect().width() - m_barInterspaceWidth * double(count)) / double(count);
}

qint64 ORVBarChartView::numberOfVisibleBarGroupsForWidth(double width) const
{
    const double step = width + m_barInterspaceWidth;
    // Without a positive step the division below has no useful result, so no group counts as
    // visible.
    if (step <= 0)
        return 0;
    // Rounded up, so a group that fits partly is counted and drawn cut off at the left: 380 / 28
    // is 13.57 and gives 14. This may exceed the number of groups, and computeGeometry caps it.
    return qint64(std::ceil(std::max(0.0, barChartAreaRect().width()) / step));
}

double ORVBarChartView::barGroupWidth() const
{
    const auto source = m_dataSource.lock();
    // The source's interface takes a non-const view, hence the cast in this const method.
    const qint64 groups = source ? std::max<qint64>(0, source->numberOfBarGroups(const_cast<ORVBarChartView*>(this))) : 0;
    if (m_limitDynamicBarWidthResizing && numberOfVisibleBarGroupsForWidth(ORVBarChartLimitedGroupWidth) < groups)
        return ORVBarChartLimitedGroupWidth;
    const double width = groups > 0 ? maxBarWidthForBars(groups) : ORVBarChartMaximumGroupWidth;
    // Rounded down to whole points after clamping, so 27.67 becomes 27. A width that is not finite
    // is replaced first, since clamping NaN would not give a usable number.
    return std::floor(std::clamp(std::isfinite(width) ? width : ORVBarChartMaximumGroupWidth, ORVBarChartMinimumGroupWidth,
                                 ORVBarChartMaximumGroupWidth));
}

ORVBarChartGeometry ORVBarChartView::computeGeometry()
{
    ORVBarChartGeometry geometry;
    geometry.area = barChartAreaRect();
    const auto source = m_dataSource.lock();
    if (!source) {
        // The painting code asks the axis for its steps even without a source, so it gets one for
        // an empty range.
        geometry.axis = ORVFMathematicalAxis(0, 0, ORVBarChartRequestedSteps);
        return geometry;
    }
    const qint64 groups = std::max<qint64>(0, source->numberOfBarGroups(this));
    const qint64 bars = std::max<qint64>(0, source->numberOfBarsPerBarGroup(this));
    const double w = barGroupWidth();
    const double gap = m_barInterspaceWidth;
    const qint64 visible = std::min(numberOfVisibleBarGroupsForWidth(w), groups);
    geometry.groupWidth = w;
    geometry.groupCount = groups;
    geometry.visibleGroupCount = visible;
    geometry.barsPerGroup = bars;
    // The range covers just the groups that will be drawn, so the scale can change when the view
    // is resized and other groups come into sight.
    const auto [minimum, maximum] = ORVBarChartValueRange(*source, this, groups - visible, groups, bars);
    geometry.axis = ORVFMathematicalAxis(minimum, maximum, ORVBarChartRequestedSteps);
    // Both bounds stay at zero just when no drawn section has a positive or negative value, so
    // zero amounts count as empty too.
    geometry.showsEmptyMessage = !m_emptyMessage.isEmpty() && minimum == 0 && maximum == 0;
    geometry.drawsNetLine = source->displayNetValueLine(this);
    geometry.drawsBackgroundGraph = source->providesBackgroundGraph(this);
    if (geometry.drawsBackgroundGraph)
        geometry.backgroundColor = source->backgroundGraphColor(this);

    // Each group's share of the width: its own width and the gap, right-aligned; spread, an equal
    // part of the area with the group in its middle.
    const QRectF& area = geometry.area;
    // Spreading needs all groups in view and room to spare. With an area of 380, three groups of
    // 100 and a gap of 4 need 312, so each share becomes about 126.67 and the group sits about
    // 13.33 inside it.
    const bool spread = m_spreadsBarGroups && groups > 0 && visible == groups && double(groups) * (w + gap) < area.width();
    const double step = spread ? area.width() / double(groups) : w + gap;
    const double inset = spread ? (step - w) / 2 : 0;
    const double barWidth = bars > 0 ? w / double(bars) : 0;

    // One slot per group of the source, so a position is the group's index. Slots of groups that
    // are not drawn stay unset, which the hit test and the drawing check for.
    geometry.barRects = QList<std::optional<QList<QList<QRectF>>>>(groups);
    ORVBarChartBackgroundTrace background{geometry, gap / 2};
    QList<QList<QRectF>> outlinesRightToLeft;
    for (qint64 k = 0; k < visible; ++k) {
        // k counts from the right, so k = 0 is the last group.
        const qint64 group = groups - 1 - k;
        // The gap lies to the right of its group: with a right edge of 390, a width of 24 and a
        // gap of 4, the last group runs from 362 to 386. The edges are prepended so that the list
        // ends up in order from left to right.
        const double left = area.right() - double(k + 1) * step + inset;
        geometry.groupLeftEdges.prepend(left);
        QList<QList<QRectF>> groupRects;
        QList<QRectF> groupOutlines;
        QList<std::pair<std::optional<double>, ORVBarChartBarSpan>> backgroundSteps;
        for (qint64 bar = 0; bar < bars; ++bar) {
            const ORVBarChartBarSpan span = ORVBarChartBarSpan::at(left + double(bar) * barWidth, barWidth);
            const ORVBarChartBarLayout laidOut = ORVBarChartLayOutBar(geometry, *source, this, group, bar, span);
            groupRects.append(laidOut.sectionRects);
            groupOutlines.append(laidOut.outline);

            // The net line: one stepped line with one bar per group, a segment per bar otherwise.
            const double netY = geometry.yForValue(laidOut.net);
            // The net line starts afresh here for the rightmost group, and for each bar when a
            // group has several, as those segments are not joined.
            if (k == 0 || bars > 1) {
                geometry.netPath.moveTo(span.right, netY);
            } else {
                // The step from the group to the right is upright, in the middle of the gap: a
                // slanted join would run up to the bar (from an empty month's zero line too).
                const QPointF from = geometry.netPath.currentPosition();
                const double middle = (from.x() + span.right) / 2;
                geometry.netPath.lineTo(middle, from.y());
                geometry.netPath.lineTo(middle, netY);
                geometry.netPath.lineTo(span.right, netY);
            }
            geometry.netPath.lineTo(span.drawnLeft, netY);

            if (geometry.drawsBackgroundGraph)
                backgroundSteps.append({source->backgroundGraphValueForBarGroup(this, group, bar), span});
        }
        // The background is traced from the right, the bars of a group too: its leftmost bar ends
        // the shape at the zero line (traced left to right, the group's other bars would carry on
        // from the closed shape's start and cut a slanted edge across it).
        for (qsizetype bar = backgroundSteps.size() - 1; bar >= 0; --bar)
            background.trace(backgroundSteps[bar].first, backgroundSteps[bar].second, k == visible - 1 && bar == 0);
        geometry.barRects[group] = groupRects;
        outlinesRightToLeft.prepend(groupOutlines);
    }
    // Flattened to one outline per bar, from left to right. drawBarGroups walks the list with a
    // running counter and depends on this order.
    for (const QList<QRectF>& outlines : outlinesRightToLeft)
        geometry.barOutlines.append(outlines);
    placeSeparators(geometry, *source, spread, step);
    return geometry;
}

void ORVBarChartView::placeSeparators(ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source, bool spread, double step)
{
    // Separators stand in the middle of the gap before a break, from the second drawn group on.
    const std::optional<QSet<qint64>> breaks = source.indicesForBackgroundSectionsBreaks(this);
    if (!breaks)
        return;
    const qint64 groups = geometry.groupCount;
    const double w = geometry.groupWidth;
    const double gap = m_barInterspaceWidth;
    QList<qint64> sorted(breaks->begin(), breaks->end());
    // A QSet has no order, and the positions are to run from left to right.
    std::sort(sorted.begin(), sorted.end());
    for (const qint64 index : sorted) {
        // With 12 groups of which 5 are drawn, the first drawn index is 7, so breaks from 8 to 12
        // are kept. A break at 7 would stand before everything that is drawn.
        if (index <= groups - geometry.visibleGroupCount || index > groups)
            continue;
        // The number of groups from the break to the right end. Going back that many steps gives
        // the left edge of the group at the break, and half a gap more the middle between the two.
        // In a spread chart the border between two shares is already the middle.
        const double u = double(groups - index);
        geometry.separatorIndexes.append(index);
        geometry.separatorPositions.append(spread ? geometry.area.right() - u * step : geometry.area.right() - u * w - u * gap - gap / 2);
    }
}

// Searches the geometry of the last paint, so nothing is hit before the first one. The break ends
// just the innermost loop; where rounded bars share an edge, the one further right wins.
ORVBarChartViewBarSelection ORVBarChartView::barGroupIndexForPoint(const QPointF& point) const
{
    ORVBarChartViewBarSelection result;
    for (qint64 group = 0; group < m_geometry.barRects.size(); ++group) {
        const auto& rects = m_geometry.barRects[group];
        if (!rects)
            continue;
        for (qint64 bar = 0; bar < rects->size(); ++bar) {
            const QList<QRectF>& sections = rects->at(bar);
            for (qint64 section = 0; section < sections.size(); ++section) {
                const QRectF& sectionRect = sections[section];
                if (!sectionRect.isEmpty() && sectionRect.contains(point)) {
                    result = {group, bar, section};
                    break;
                }
            }
        }
    }
    return result;
}

bool ORVBarChartView::event(QEvent* event)
{
    // The stored tooltips get the event first; what they do not handle goes on to the widget as
    // usual.
    if (m_geometry.toolTips.handleToolTipEvent(this, event))
        return true;
    return QWidget::event(event);
}

void ORVBarChartView::paintEvent(QPaintEvent*)
{
    // Stored before drawing, as the hit test and the tooltips read it later. Repainting is
    // therefore also what brings them up to date.
    m_geometry = computeGeometry();
    QPainter painter(this);
    paintChart(painter, m_geometry);
}

// Paints from back to front: background fill, grid, labels and separators, bars, the two lines,
// then the origin line over the bars. The grid, origin line and empty message do not need a data
// source.
void ORVBarChartView::paintChart(QPainter& painter, const ORVBarChartGeometry& geometry)
{
    // What lies in the columns is cut to them by geometry, not by a painter clip: a clip set while
    // the chart is recorded into a picture (for printing) comes back misplaced on playback and
    // cuts the bars' tops off.
    const auto source = m_dataSource.lock();
    const QRectF& area = geometry.area;
    const QRectF columns = columnsOf(geometry);
    QPainterPath columnsPath;
    columnsPath.addRect(columns);
    if (source && geometry.drawsBackgroundGraph && geometry.backgroundColor && !geometry.backgroundFillPath.isEmpty()) {
        // Just the hue of the source's colour is used, at 5 to 25 percent saturation from top to
        // bottom. Qt reports a hue of -1 for greys, which the gradient colours would not accept,
        // so it is raised to 0.
        const float hue = geometry.backgroundColor->toRgb().hsvHueF();
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, QColor::fromHsvF(std::max(0.0f, hue), 0.05f, 1.0f));
        gradient.setColorAt(1, QColor::fromHsvF(std::max(0.0f, hue), 0.25f, 1.0f));
        painter.fillPath(geometry.backgroundFillPath.intersected(columnsPath), gradient);
    }
    if (m_drawYAxis)
        drawYAxisLabelsAndGrid(painter, geometry);
    if (source) {
        drawXAxis(painter, geometry, *source);
        drawSectionSeparators(painter, geometry, *source);
        drawBarGroups(painter, geometry, *source);
        // A stroked line cannot be intersected with the columns, so the pen's stroke, dashes
        // included, is first turned into an outline and then filled.
        const auto strokeInColumns = [&](const QPainterPath& path, const QPen& pen) {
            QPainterPathStroker stroker(pen);
            painter.fillPath(stroker.createStroke(path).intersected(columnsPath), pen.brush());
        };
        if (geometry.drawsBackgroundGraph && !geometry.backgroundLinePath.isEmpty()) {
            QPen dashed(QColor(142, 142, 147), 0.5);
            dashed.setDashPattern({4, 4}); // 2 points on, 2 off, in units of the pen's width
            strokeInColumns(geometry.backgroundLinePath, dashed);
        }
        if (geometry.drawsNetLine)
            strokeInColumns(geometry.netPath, QPen(orvchart::secondaryLabelColor(), 1.0));
    }
    drawOriginLine(painter, geometry);
    drawEmptyMessage(painter, geometry);
}

void ORVBarChartView::setEmptyMessage(const QString& message)
{
    // The early return spares a repaint; whether the message shows is decided in computeGeometry.
    if (message == m_emptyMessage)
        return;
    m_emptyMessage = message;
    update();
}

void ORVBarChartView::drawEmptyMessage(QPainter& painter, const ORVBarChartGeometry& geometry)
{
    if (!geometry.showsEmptyMessage)
        return;
    painter.save();
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(geometry.area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyMessage);
    painter.restore();
}

QRectF ORVBarChartView::columnsOf(const ORVBarChartGeometry& geometry) const
{
    // The area's width but the full height of the widget, so cutting to it trims a partly fitting
    // group at the side without touching labels and separators above and below.
    return QRectF(geometry.area.left(), 0, geometry.area.width(), height());
}

void ORVBarChartView::drawYAxisLabelsAndGrid(QPainter& painter, const ORVBarChartGeometry& geometry)
{
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    const QRectF& area = geometry.area;
    const QFontMetricsF metrics(orvchart::axisLabelFont());
    painter.save();
    painter.setFont(orvchart::axisLabelFont());
    // The end is included, because n steps have n + 1 lines.
    for (quint64 tick = 0; tick <= geometry.axis.stepCount(); ++tick) {
        const double y = area.bottom() - std::floor(geometry.axis.scaledValueForStepIndex(unsigned(tick)) * area.height()) - 0.5;
        painter.setPen(QPen(orvchart::secondaryLabelColor(), 0.5));
        painter.drawLine(orvchart::pixelAlignedPoint(QPointF(area.left(), y), ratio),
                         orvchart::pixelAlignedPoint(QPointF(area.right(), y), ratio));
        const QString label = orvchart::axisAmountLabel(geometry.axis.valueForStepIndex(unsigned(tick)),
                                                        orvchart::AmountLabelRange::upToTrillions, geometry.axis.stepSize());
        const double labelWidth = metrics.horizontalAdvance(label);
        // Ends 5 points left of the area and is centred on its grid line, in the strip
        // barChartAreaRect leaves free for the axis.
        const QRectF labelRect(area.left() - labelWidth - 5, y - metrics.height() / 2, labelWidth, metrics.height());
        painter.setPen(orvchart::secondaryLabelColor());
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.restore();
}

void ORVBarChartView::drawXAxis(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source)
{
    if (geometry.visibleGroupCount == 0)
        return;
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    const std::optional<QSet<qint64>> shaded = source.indicesForXLabelsBackgrounds(this);
    const QFontMetricsF metrics(orvchart::axisLabelFont());
    const double w = geometry.groupWidth;
    const QList<QRectF> labelRects = xAxisLabelRects(geometry);
    painter.save();
    painter.setFont(orvchart::axisLabelFont());
    for (qint64 k = 0; k < geometry.visibleGroupCount; ++k) {
        const qint64 group = geometry.groupCount - 1 - k;
        // Two numberings meet here: group is the source's index, drawn the place from the left
        // among the visible ones. With 12 groups and 5 visible, k = 0 is group 11 in place 4.
        const qsizetype drawn = geometry.visibleGroupCount - 1 - k;
        const double x = geometry.groupLeftEdges[drawn];
        const double labelHeight = metrics.height();
        const double y = height() - labelHeight;
        // The shade reaches half a gap beyond the group on both sides, so neighbouring shaded
        // labels form one band. It is painted before the emptiness check, so a group without a
        // visible label is shaded too.
        if (shaded && shaded->contains(group))
            painter.fillRect(
                orvchart::pixelAlignedRect(QRectF(x - m_barInterspaceWidth / 2, y, w + m_barInterspaceWidth, labelHeight), ratio)
                    & columnsOf(geometry),
                orvchart::tertiaryLabelColor());
        if (labelRects.value(drawn).isEmpty())
            continue;
        painter.setPen(orvchart::secondaryLabelColor());
        painter.drawText(labelRects.value(drawn), Qt::AlignCenter, source.xAxisLabelForBarGroup(this, group));
    }
    painter.restore();
}

QList<QRectF> ORVBarChartView::xAxisLabelRects(const ORVBarChartGeometry& geometry)
{
    QList<QRectF> rects;
    const auto source = m_dataSource.lock();
    const QFontMetricsF metrics(orvchart::axisLabelFont());
    const double labelHeight = metrics.height();
    const double y = height() - labelHeight;
    for (qsizetype drawn = 0; drawn < geometry.groupLeftEdges.size(); ++drawn) {
        // The first drawn group has the index groupCount - visibleGroupCount, so 12 groups with 5
        // visible start at 7.
        const qint64 group = geometry.groupCount - geometry.visibleGroupCount + drawn;
        const double x = geometry.groupLeftEdges[drawn];
        const QString label = source ? source->xAxisLabelForBarGroup(this, group) : QString();
        const double labelWidth = metrics.horizontalAdvance(label);
        const QRectF rect(x + (geometry.groupWidth - labelWidth) / 2, y, labelWidth, labelHeight);
        // A group cut off at the left loses its label if the text would begin outside the area; a
        // narrow label that still lies inside is kept.
        const bool partlyInView = x < geometry.area.left() && rect.left() < geometry.area.left();
        // An empty rectangle stands for "no label", so the list keeps one entry per drawn group
        // and its indexes match groupLeftEdges.
        rects.append(label.isEmpty() || partlyInView ? QRectF() : rect);
    }
    return rects;
}

void ORVBarChartView::drawSectionSeparators(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source)
{
    const QFontMetricsF metrics(orvchart::axisLabelFont());
    const double labelHeight = metrics.height();
    painter.save();
    painter.setFont(orvchart::axisLabelFont());
    for (qsizetype i = 0; i < geometry.separatorIndexes.size(); ++i) {
        const double s = geometry.separatorPositions[i];
        const QString label = source.labelForBackgroundSectionIndex(this, geometry.separatorIndexes[i]);
        painter.setPen(orvchart::secondaryLabelColor());
        // The text begins 8 points right of the line, which leaves room for the small triangle
        // that reaches 4 points out.
        painter.drawText(QPointF(s + 8, metrics.ascent()), label);
        painter.setPen(QPen(orvchart::secondaryLabelColor(), 0.5));
        painter.drawLine(QPointF(s, height() - 4), QPointF(s, 0));
        QPainterPath triangle;
        const double b = labelHeight - 2;
        triangle.moveTo(s, b);
        triangle.lineTo(s + 4, b - 4);
        triangle.lineTo(s, b - 8);
        triangle.closeSubpath();
        painter.fillPath(triangle, orvchart::secondaryLabelColor());
    }
    painter.restore();
}

void ORVBarChartView::drawBarGroups(QPainter& painter, const ORVBarChartGeometry& geometry, ORVBarChartViewDataSource& source)
{
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    // The size of one physical pixel in the painter's units, 0.5 at a ratio of 2. Outlines stay
    // one pixel thin on any screen that way.
    const double devicePixel = 1 / ratio;
    const QBrush stripes = ORVBarChartStripesBrush();
    const QRectF columns = columnsOf(geometry);
    qsizetype outlineIndex = 0;
    painter.save();
    for (qint64 group = geometry.groupCount - geometry.visibleGroupCount; group < geometry.groupCount; ++group) {
        const auto& bars = geometry.barRects[group];
        if (!bars)
            continue;
        for (qint64 bar = 0; bar < bars->size(); ++bar) {
            const QList<QRectF>& sections = bars->at(bar);
            for (qint64 section = 0; section < sections.size(); ++section) {
                if (sections[section].isEmpty())
                    continue;
                const QColor color = source.colorForBarGroup(this, group, bar, section);
                const QRectF aligned = orvchart::pixelAlignedRect(sections[section], ratio) & columns;
                if (aligned.isEmpty())
                    continue;
                // Kind 1 is drawn in a half transparent colour with stripes on top. The stripes
                // keep one device pixel away from the border, which leaves a plain rim.
                if (source.barKindForBarGroup(this, group, bar, section) == 1) {
                    QColor light = color.toRgb();
                    light.setAlphaF(0.5);
                    painter.fillRect(aligned, light);
                    painter.fillRect(aligned.adjusted(devicePixel, devicePixel, -devicePixel, -devicePixel), stripes);
                } else {
                    painter.fillRect(aligned, color);
                }
            }
            // The counter must move on for each bar, even one without an outline, or the following
            // bars would get their neighbours' outlines.
            const QRectF outline = geometry.barOutlines.value(outlineIndex++);
            if (outline.isEmpty())
                continue;
            const QRectF stroked = (orvchart::pixelAlignedRect(outline, ratio) & columns)
                                       .adjusted(devicePixel / 2, devicePixel / 2, -devicePixel / 2, -devicePixel / 2);
            // The inset of half a pixel on each side keeps the pen inside the bar. A bar lower
            // than one device pixel gets a negative height and no outline.
            if (stroked.height() >= 0) {
                painter.setPen(QPen(QColor(0, 0, 0, 64), devicePixel));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(stroked);
            }
            // The pressed bar is darkened while the pointer is over it: dragging away lifts the
            // shade, and coming back restores it.
            if (m_selectedBar.barGroup == group && m_selectedBar.bar == bar && m_pointer && stroked.contains(*m_pointer))
                painter.fillRect(stroked, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f));
        }
    }
    painter.restore();
}

void ORVBarChartView::drawOriginLine(QPainter& painter, const ORVBarChartGeometry& geometry)
{
    const QRectF& area = geometry.area;
    for (quint64 tick = 0; tick <= geometry.axis.stepCount(); ++tick) {
        // Just the step at the axis's origin gets the stronger line; it uses the grid's height
        // formula, so it falls in with the grid line of that step.
        if (!geometry.axis.isOriginStepIndex(unsigned(tick)))
            continue;
        const double y = area.bottom() - std::floor(geometry.axis.scaledValueForStepIndex(unsigned(tick)) * area.height()) - 0.5;
        painter.setPen(QPen(orvchart::secondaryLabelColor(), m_xAxisLineWidth));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

void ORVBarChartView::mousePressEvent(QMouseEvent* event)
{
    // Without a delegate that wants clicks, the base class gets the event, which leaves it for the
    // parent widget.
    if (!m_respondsToMouseEvents) {
        QWidget::mousePressEvent(event);
        return;
    }
    const ORVBarChartViewBarSelection hit = barGroupIndexForPoint(event->position());
    // A press beside the bars selects nothing, and the release then finds no pressed bar to
    // report.
    if (!hit.isNone()) {
        m_selectedBar = hit;
        m_pointer = event->position();
        update();
    }
}

void ORVBarChartView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves matter just between a press on a bar and its release.
    if (!m_respondsToMouseEvents || m_selectedBar.isNone()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_pointer = event->position();
    update();
}

void ORVBarChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_respondsToMouseEvents) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const ORVBarChartViewBarSelection released = barGroupIndexForPoint(event->position());
    // Copied before the selection is cleared, as the delegate call below needs it. Clearing first
    // means the delegate already finds the view without a pressed bar.
    const ORVBarChartViewBarSelection pressed = m_selectedBar;
    m_selectedBar = ORVBarChartViewBarSelection::none();
    m_pointer.reset();
    // The release must be over the same group, but another bar or section of it will do. What is
    // reported is the pressed bar and section, not the one under the pointer at the end.
    if (!released.isNone() && !pressed.isNone() && pressed.barGroup == released.barGroup)
        if (const auto delegate = m_delegate.lock(); delegate && delegate->handlesBarClicks())
            delegate->didClickBarGroup(this, pressed.barGroup, pressed.bar, pressed.section);
    update();
}
