/*
 * Draws a stack of goal values per column and lets the mouse and the keyboard ask about single
 * points of it. The scale, column and goal counts, names and dates are read from the data source
 * once and cached, with the axis standing for "already read". The values themselves are read again
 * for every geometry, so after a change in the data `reloadData` has to run for scale and values
 * to match. Painting, hit testing and the keyboard marker all go through `computeGeometry`, which
 * first fills the cache, so they agree on where a point lies. The space below the area depends on
 * how the legend wraps, and every position depends on that space.
 */
#include "Reports/Charts/ORVGoalOverviewGraphView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVGoalOverviewLeftMargin = 30;
constexpr double ORVGoalOverviewVerticalMargin = 14;
constexpr double ORVGoalOverviewLabelGap = 5;
// Only a request to the axis; the number of lines drawn is read back from its `stepCount()`.
constexpr unsigned ORVGoalOverviewRequestedSteps = 5;
constexpr double ORVGoalOverviewDateGap = 10; // between two date labels
constexpr double ORVGoalOverviewSwatchSize = 10;
constexpr double ORVGoalOverviewSwatchGap = 4; // between a swatch and its name
constexpr double ORVGoalOverviewLegendSpacing = 16; // between two legend entries
constexpr double ORVGoalOverviewSectionGap = 4; // above the dates and above the legend
// The colour names run from 1 to this number, so raising it calls for further
// `goal-overviewN-color` names.
constexpr int ORVGoalOverviewPaletteSize = 8;

// A value as the stack draws it: below zero and not-a-number count as nothing.
double ORVGoalOverviewDrawnValue(double value)
{
    // Infinity is dropped too, since a single one would make the column's sum and the top of the
    // axis infinite. Values 100, -40 and 20 stack to 120, not 80. The axis maximum and the drawn
    // lines must both use this function, or the stack could leave the area.
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// The palette is read at each call, so a changed palette shows at the next paint.
QColor ORVGoalOverviewInk(double alpha)
{
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(float(alpha));
    return color;
}

QColor ORVGoalOverviewWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Rounded up to a whole number. `bottomReserve` measures with the same height that `dateLabels`
// and `legendEntries` lay out with, which keeps the reserved space and the rows in step.
double ORVGoalOverviewLineHeight()
{
    return std::ceil(QFontMetricsF(orvchart::axisLabelFont()).height());
}

} // namespace

// The value is passed on as the source gives it, so a negative amount reads as negative here
// although the stack draws it as nothing.
QString ORVGoalOverviewGraphViewDataSource::amountTextForGoal(ORVGoalOverviewGraphView* view, qint64 goal, qint64 column)
{
    return orvchart::decimalStyleText(valueForGoal(view, goal, column), 2);
}

ORVGoalOverviewGraphView::ORVGoalOverviewGraphView(QWidget* parent) : QWidget(parent)
{
    // Tab reaches the graph; its keys then walk the points and read each one out.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Goal balances by month"));
}

ORVGoalOverviewGraphView::~ORVGoalOverviewGraphView() = default;

QFont ORVGoalOverviewGraphView::yAxisLabelFont()
{
    return orvchart::axisLabelFont();
}

// The second modulo step brings negative numbers into range: goal 8 gives index 0 and the name
// `goal-overview1-color`, goal -1 gives index 7 and `goal-overview8-color`.
QColor ORVGoalOverviewGraphView::colorForGoal(qint64 goal)
{
    const qint64 index = (goal % ORVGoalOverviewPaletteSize + ORVGoalOverviewPaletteSize) % ORVGoalOverviewPaletteSize;
    return orvchart::namedColor(QStringLiteral("goal-overview%1-color").arg(index + 1), QColor(Qt::red));
}

// Setting the same source again keeps the cached axis and words, so a caller whose data changed
// within one source calls `reloadData` itself.
void ORVGoalOverviewGraphView::setDataSource(const std::shared_ptr<ORVGoalOverviewGraphViewDataSource>& dataSource)
{
    if (m_dataSource.lock() == dataSource)
        return;
    m_dataSource = dataSource;
    reloadData();
}

// The selection and the old counts stay until the next computation, where `readWords` drops a
// selection that no longer fits. Until then the word lists are empty, which `dateLabels` checks
// for before it indexes them by column.
void ORVGoalOverviewGraphView::reloadData()
{
    m_yAxis.reset();
    m_labelMargin = ORVGoalOverviewLeftMargin;
    m_words = {};
    m_bottomReserve.reset();
    update();
}

// Fills everything that is cached with the axis, and does nothing while an axis exists. Without a
// data source the axis stays missing, so a later call tries again.
void ORVGoalOverviewGraphView::recomputeGraphIfNeeded()
{
    const auto source = m_dataSource.lock();
    if (m_yAxis || !source)
        return;
    const qint64 goals = std::max<qint64>(0, source->numberOfGoals(this));
    m_numberOfGoals = goals;
    m_numberOfColumns = std::max<qint64>(0, source->numberOfColumns(this));
    // Needs the new column count, which sets how many dates are read and whether the selection
    // still fits.
    readWords(*source, goals);
    // The top comes from the sums that are drawn, so the stack never rises above the axis.
    double maximum = 0;
    for (qint64 column = 0; column < m_numberOfColumns; ++column) {
        double sum = 0;
        for (qint64 goal = 0; goal < goals; ++goal)
            sum += ORVGoalOverviewDrawnValue(source->valueForGoal(this, goal, column));
        maximum = std::max(maximum, sum);
    }
    // From here on the cache counts as filled. That has to come before the margin, which measures
    // the labels of this axis, and before `selectedPoint` below, which calls this method again and
    // would recurse without end if the axis were still missing.
    m_yAxis = ORVChartAxis(0, maximum, ORVGoalOverviewRequestedSteps);
    m_labelMargin = labelMarginForAxis();
    // The chosen point's words may have changed with the data.
    if (const std::optional<Point> point = selectedPoint(); point && accessibleDescription() != toolTipText(*point))
        setAccessibleDescription(toolTipText(*point));
}

// Names and dates keep one entry per goal and per column, empty ones included, so that an index
// into the lists is also the goal's or column's number.
void ORVGoalOverviewGraphView::readWords(ORVGoalOverviewGraphViewDataSource& source, qint64 goals)
{
    m_words = {};
    m_bottomReserve.reset();
    for (qint64 goal = 0; goal < goals; ++goal)
        m_words.names.append(source.nameForGoal(this, goal));
    for (qint64 column = 0; column < m_numberOfColumns; ++column)
        m_words.dates.append(source.dateLabelForColumn(this, column));
    // A selection outside the new data is dropped rather than moved to the nearest point;
    // `selectedPoint` then falls back to the first goal's first column.
    if (m_selected && (m_selected->goal >= goals || m_selected->column >= m_numberOfColumns))
        m_selected.reset();
}

double ORVGoalOverviewGraphView::labelMarginForAxis() const
{
    // Wide labels ("2,500M") get room left of the area rather than being cut at the view's edge.
    double widest = 0;
    if (m_yAxis) {
        const QFontMetricsF metrics(yAxisLabelFont());
        // The bound is inclusive, as n steps have n + 1 lines and labels.
        for (quint64 tick = 0; tick <= m_yAxis->stepCount(); ++tick)
            widest =
                std::max(widest,
                         metrics.horizontalAdvance(orvchart::axisAmountLabel(
                             m_yAxis->valueForStepIndex(tick), orvchart::AmountLabelRange::thousandsAndMillions, m_yAxis->stepSize())));
    }
    // With a widest label of 40.3 the margin is ceil(40.3 + 5 + 2) = 48. The extra 2 covers the
    // text box in `paintEvent`, which is one wider than the label. Short labels leave the margin
    // at 30, so the area doesn't shift for them.
    return std::max(ORVGoalOverviewLeftMargin, std::ceil(widest + ORVGoalOverviewLabelGap + 2));
}

// The vertical margin is taken off at the top and the bottom, and the reserve only at the bottom.
// In a view 260 high with a reserve of 49 the area is 260 - 28 - 49 = 183 high.
QRectF ORVGoalOverviewGraphView::graphAreaRect() const
{
    const double left = m_labelMargin;
    return QRectF(left, ORVGoalOverviewVerticalMargin, width() - left, height() - 2 * ORVGoalOverviewVerticalMargin - bottomReserve());
}

// Measures the legend by laying it out, and must not use `graphAreaRect` for that, since that
// method calls this one. With a line height of 15, dates and two legend rows the result is 15 +
// (15 + 15 + 4) = 49.
double ORVGoalOverviewGraphView::bottomReserve() const
{
    // Asked for every point placed: kept for the width and margin until the words change.
    if (m_bottomReserve && m_bottomReserve->width == width() && m_bottomReserve->labelMargin == m_labelMargin)
        return m_bottomReserve->reserve;
    double reserve = 0;
    if (std::any_of(m_words.dates.cbegin(), m_words.dates.cend(), [](const QString& date) { return !date.isEmpty(); }))
        reserve += ORVGoalOverviewLineHeight();
    // The legend's rows, laid out over an area of the full height (its rows depend on the width only).
    const QList<ORVGoalOverviewGraphGeometry::LegendEntry> legend =
        legendEntries(QRectF(m_labelMargin, 0, width() - m_labelMargin, height()));
    // The distance between the first and last swatch is the height of all rows but one, and the
    // added line height stands for that one. Only this difference counts, so it doesn't matter
    // where the trial area ends.
    if (!legend.isEmpty())
        reserve += legend.last().swatch.center().y() - legend.first().swatch.center().y() + ORVGoalOverviewLineHeight()
            + ORVGoalOverviewSectionGap;
    m_bottomReserve = BottomReserve{width(), m_labelMargin, reserve};
    return reserve;
}

QList<ORVGoalOverviewGraphGeometry::Label> ORVGoalOverviewGraphView::dateLabels(const QRectF& area) const
{
    QList<ORVGoalOverviewGraphGeometry::Label> labels;
    // Just after a reload the column count can still be the old one while the dates are already
    // empty; reading them by column would then run past the list.
    if (m_numberOfColumns <= 0 || m_words.dates.size() < m_numberOfColumns)
        return labels;
    const QFontMetricsF metrics(yAxisLabelFont());
    double widest = 0;
    for (const QString& date : m_words.dates)
        widest = std::max(widest, metrics.horizontalAdvance(date));
    if (widest <= 0)
        return labels;
    // Every stride-th column, so that no two labels touch.
    const double columnWidth = area.width() / double(m_numberOfColumns);
    // With 12 columns in a width of 360 each column has 30; a widest date of 45 needs 55 with its
    // gap, so ceil(55 / 30) = 2 and every second column gets a label. The widest date decides for
    // all of them, which keeps the spacing even.
    const qint64 stride = columnWidth > 0 ? std::max<qint64>(1, qint64(std::ceil((widest + ORVGoalOverviewDateGap) / columnWidth))) : 1;
    // Below the half of the 0 label that hangs under the baseline.
    const double top = area.bottom() + ORVGoalOverviewLineHeight() / 2 + ORVGoalOverviewSectionGap / 2;
    for (qint64 column = 0; column < m_numberOfColumns; column += stride) {
        const QString& text = m_words.dates.at(column);
        if (text.isEmpty())
            continue;
        const double labelWidth = std::ceil(metrics.horizontalAdvance(text)) + 1;
        // Centred under its column, kept inside the view.
        const double left = std::clamp(xValueForColumnIndex(column) - labelWidth / 2, 0.0, std::max(0.0, width() - labelWidth));
        labels.append({QRectF(left, top, labelWidth, ORVGoalOverviewLineHeight()), text});
    }
    return labels;
}

// Places the entries from left to right and starts a new row when one doesn't fit. `bottomReserve`
// calls it to count rows and `computeGeometry` to get the final places, so the wrapping may depend
// on the area's left edge and the view's width, but not on the area's height.
QList<ORVGoalOverviewGraphGeometry::LegendEntry> ORVGoalOverviewGraphView::legendEntries(const QRectF& area) const
{
    QList<ORVGoalOverviewGraphGeometry::LegendEntry> entries;
    const QFontMetricsF metrics(yAxisLabelFont());
    const double lineHeight = ORVGoalOverviewLineHeight();
    // The same test as in `bottomReserve`; if the two differed, the legend would leave its
    // reserved space or leave a gap.
    const bool dated = std::any_of(m_words.dates.cbegin(), m_words.dates.cend(), [](const QString& date) { return !date.isEmpty(); });
    const double rowsTop = area.bottom() + lineHeight / 2 + (dated ? lineHeight : 0) + ORVGoalOverviewSectionGap;
    const double left = area.left();
    // At least one unit is left for text even in a very narrow view, so the width given to the
    // elision stays positive.
    const double right = std::max(left + ORVGoalOverviewSwatchSize + ORVGoalOverviewSwatchGap + 1, double(width()) - 4);
    double x = left;
    double rowTop = rowsTop;
    for (qsizetype goal = 0; goal < m_words.names.size(); ++goal) {
        const QString& name = m_words.names.at(goal);
        if (name.isEmpty())
            continue;
        const double available = right - left - ORVGoalOverviewSwatchSize - ORVGoalOverviewSwatchGap;
        const QString shown = metrics.elidedText(name, Qt::ElideRight, available);
        const double entryWidth = ORVGoalOverviewSwatchSize + ORVGoalOverviewSwatchGap + std::ceil(metrics.horizontalAdvance(shown)) + 1;
        // An entry at the start of a row stays there even if rounding takes it past the right
        // edge; without the first condition it would move down and leave an empty row. A text 60
        // wide makes an entry of 10 + 4 + 60 + 1 = 75, and the next one starts 16 further on.
        if (x > left && x + entryWidth > right) {
            x = left;
            rowTop += lineHeight;
        }
        ORVGoalOverviewGraphGeometry::LegendEntry entry;
        // Goals without a name are skipped, so the entry keeps its goal number for the colour; its
        // place in the legend may be lower.
        entry.goal = goal;
        entry.swatch =
            QRectF(x, rowTop + (lineHeight - ORVGoalOverviewSwatchSize) / 2, ORVGoalOverviewSwatchSize, ORVGoalOverviewSwatchSize);
        entry.text = QRectF(x + ORVGoalOverviewSwatchSize + ORVGoalOverviewSwatchGap, rowTop,
                            entryWidth - ORVGoalOverviewSwatchSize - ORVGoalOverviewSwatchGap, lineHeight);
        entry.name = shown;
        entries.append(entry);
        x += entryWidth + ORVGoalOverviewLegendSpacing;
    }
    return entries;
}

// A column stands at the left edge of its slot, not in the middle: four columns in a width of 400
// lie at 0, 100, 200 and 300 from the area's left. The last slot therefore stays empty, and
// `pointAt` relies on the same spacing.
double ORVGoalOverviewGraphView::xValueForColumnIndex(qint64 column) const
{
    const QRectF area = graphAreaRect();
    if (m_numberOfColumns <= 0)
        return area.left();
    return area.left() + double(column) * area.width() / double(m_numberOfColumns);
}

// Without an axis every value falls on the area's bottom edge.
double ORVGoalOverviewGraphView::yValueForGoalValue(double value) const
{
    const QRectF area = graphAreaRect();
    const double scaled = m_yAxis ? m_yAxis->scaledValue(value) : 0;
    return area.bottom() - scaled * area.height();
}

// The ratio only affects the tick lines, so callers that need just the goal lines can leave it at
// 1.
ORVGoalOverviewGraphGeometry ORVGoalOverviewGraphView::computeGeometry(qreal devicePixelRatio)
{
    // Has to come before the area is taken, since it sets the label margin and the words on which
    // the area's size depends.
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
                // The sum runs on through the goals, so values 10, 0 and 5 give points at 10, 10
                // and 15. A goal worth nothing lies on the line below it, and its band has no
                // height there.
                sum += ORVGoalOverviewDrawnValue(source->valueForGoal(this, goal, column));
                geometry.goalLines[goal].append(QPointF(xValueForColumnIndex(column), yValueForGoalValue(sum)));
            }
        }
        for (qsizetype goal = 0; goal < geometry.goalLines.size(); ++goal) {
            const QPolygonF& line = geometry.goalLines.at(goal);
            QPainterPath band;
            // Goals without columns still get an empty path, so that `goalAreas` and `goalLines`
            // have the same indexes, which `paintEvent` counts on.
            if (!line.isEmpty()) {
                band.addPolygon(line);
                // The first band is closed along the baseline, from the last column back to the
                // first. Every other band is closed along the line below it, walked backwards so
                // that the outline goes round instead of crossing itself.
                if (goal == 0) {
                    band.lineTo(xValueForColumnIndex(columns - 1), yValueForGoalValue(0));
                    band.lineTo(xValueForColumnIndex(0), yValueForGoalValue(0));
                } else {
                    const QPolygonF& below = geometry.goalLines.at(goal - 1);
                    for (qsizetype point = below.size() - 1; point >= 0; --point)
                        band.lineTo(below.at(point));
                }
                band.closeSubpath();
            }
            geometry.goalAreas.append(band);
        }
    }

    // Without an axis (no data source) one line at the bottom, labelled 0.
    const quint64 steps = m_yAxis ? m_yAxis->stepCount() : 0;
    for (quint64 tick = 0; tick <= steps; ++tick) {
        ORVGoalOverviewGraphGeometry::Tick entry;
        const double scaled = m_yAxis ? m_yAxis->scaledValueForStepIndex(tick) : 0;
        // The height is rounded down and half a unit taken off before the alignment: with the
        // bottom at 200, a height of 183 and a scaled value of 0.5, 91.5 becomes 91 and the line
        // goes to 108.5.
        entry.y =
            orvchart::pixelAlignedPoint(QPointF(area.left(), area.bottom() - std::floor(scaled * area.height()) - 0.5), devicePixelRatio)
                .y();
        entry.label = orvchart::axisAmountLabel(m_yAxis ? m_yAxis->valueForStepIndex(tick) : 0,
                                                orvchart::AmountLabelRange::thousandsAndMillions, m_yAxis ? m_yAxis->stepSize() : 0);
        entry.origin = m_yAxis && m_yAxis->isOriginStepIndex(tick);
        geometry.ticks.append(entry);
    }
    geometry.dateLabels = dateLabels(area);
    geometry.legend = legendEntries(area);
    return geometry;
}

// The grid is drawn after the bands, so its lines stay visible across the coloured areas. The
// selection comes last, on top of everything, and only while the view has the focus.
void ORVGoalOverviewGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = orvchart::devicePixelRatioOf(painter.device());
    const ORVGoalOverviewGraphGeometry geometry = computeGeometry(ratio);
    const QRectF& area = geometry.area;
    painter.setClipRect(rect());

    // Each goal a band of its own colour, its line a little stronger.
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype goal = 0; goal < geometry.goalLines.size(); ++goal) {
        const QColor color = colorForGoal(goal);
        painter.fillPath(geometry.goalAreas[goal], ORVGoalOverviewWithAlpha(color, 0.45));
        painter.setPen(QPen(color, 1.5));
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
    // A second pass, so that the strong origin line lies over all the thin lines and their labels.
    for (const ORVGoalOverviewGraphGeometry::Tick& tick : geometry.ticks) {
        if (!tick.origin)
            continue;
        painter.setPen(QPen(ORVGoalOverviewInk(1), 2.0));
        painter.drawLine(QPointF(area.left(), tick.y), QPointF(area.right(), tick.y));
    }

    painter.setPen(orvchart::secondaryLabelColor());
    for (const ORVGoalOverviewGraphGeometry::Label& label : geometry.dateLabels)
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ORVGoalOverviewGraphGeometry::LegendEntry& entry : geometry.legend) {
        const QColor color = colorForGoal(entry.goal);
        painter.setPen(QPen(color, 1.0));
        painter.setBrush(ORVGoalOverviewWithAlpha(color, 0.45));
        // Moved in by half the pen's width, so the outline stays within the swatch.
        painter.drawRoundedRect(entry.swatch.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setPen(QApplication::palette().color(QPalette::WindowText));
        painter.drawText(entry.text, Qt::AlignLeft | Qt::AlignVCenter, entry.name);
    }
    if (hasFocus())
        paintSelection(painter, geometry);
}

// Uses the stored selection, not the fallback of `selectedPoint`, so no marker appears until a
// point has been chosen. The bounds are checked against this paint's lines.
void ORVGoalOverviewGraphView::paintSelection(QPainter& painter, const ORVGoalOverviewGraphGeometry& geometry)
{
    const std::optional<Point> point = m_selected;
    if (!point || point->goal >= geometry.goalLines.size() || point->column >= geometry.goalLines.at(point->goal).size())
        return;
    const QPointF at = geometry.goalLines.at(point->goal).at(point->column);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    painter.setPen(QPen(highlight, 1.0, Qt::DashLine));
    painter.drawLine(QPointF(at.x(), geometry.area.top()), QPointF(at.x(), geometry.area.bottom()));
    painter.setPen(QPen(highlight, 2.0));
    painter.setBrush(QApplication::palette().color(QPalette::Base));
    painter.drawEllipse(at, 4, 4);
}

// ---- Tool tips and the keyboard ----

std::optional<ORVGoalOverviewGraphView::Point> ORVGoalOverviewGraphView::pointAt(const QPointF& position)
{
    const ORVGoalOverviewGraphGeometry geometry = computeGeometry();
    const QRectF& area = geometry.area;
    if (m_numberOfColumns <= 0 || geometry.goalLines.isEmpty() || !area.contains(position))
        return std::nullopt;
    const double columnWidth = area.width() / double(m_numberOfColumns);
    if (columnWidth <= 0)
        return std::nullopt;
    // Each column answers for half a slot on either side. With four columns in a width of 400, an
    // offset of 149 gives column 1 and 150 gives column 2, while 350 rounds to 4 and finds
    // nothing, being past the last column's reach.
    const double nearest = std::round((position.x() - area.left()) / columnWidth);
    if (nearest < 0 || nearest > double(m_numberOfColumns - 1))
        return std::nullopt;
    const qint64 column = std::clamp<qint64>(qint64(nearest), 0, m_numberOfColumns - 1);
    // In value order: goal g's band at the column runs from the line below it up to its own line.
    double below = yValueForGoalValue(0);
    for (qsizetype goal = 0; goal < geometry.goalLines.size(); ++goal) {
        const QPolygonF& line = geometry.goalLines.at(goal);
        if (column >= line.size())
            return std::nullopt;
        const double top = line.at(column).y();
        // Bands without height are passed over by the strict comparison. On an edge shared by two
        // bands the lower goal wins, as it is tried first. Heights are those at the column itself,
        // not at the pointer's place between two columns.
        if (top < below && position.y() >= top && position.y() <= below)
            return Point{goal, column};
        below = std::min(below, top);
    }
    return std::nullopt;
}

// Asks the source for its current counts instead of the cached ones, so the goal and column passed
// on to it are within its own range.
QString ORVGoalOverviewGraphView::toolTipText(const Point& point)
{
    const auto source = m_dataSource.lock();
    if (!source || point.goal < 0 || point.column < 0 || point.goal >= source->numberOfGoals(this)
        || point.column >= source->numberOfColumns(this))
        return {};
    const QString name = source->nameForGoal(this, point.goal);
    const QString date = source->dateLabelForColumn(this, point.column);
    const QString amount = source->amountTextForGoal(this, point.goal, point.column);
    // Both texts go in with one `arg` call, so a percent sign followed by a digit in the date
    // isn't taken for the place of the amount.
    const QString value = date.isEmpty() ? amount : tr("%1: %2").arg(date, amount);
    return name.isEmpty() ? value : name + QLatin1Char('\n') + value;
}

QString ORVGoalOverviewGraphView::toolTipTextAt(const QPointF& position)
{
    const std::optional<Point> point = pointAt(position);
    return point ? toolTipText(*point) : QString();
}

// Falls back to goal 0, column 0 without storing it, so asking for the selection doesn't make a
// marker appear.
std::optional<ORVGoalOverviewGraphView::Point> ORVGoalOverviewGraphView::selectedPoint()
{
    recomputeGraphIfNeeded();
    if (m_numberOfGoals <= 0 || m_numberOfColumns <= 0)
        return std::nullopt;
    return m_selected.value_or(Point{});
}

// The point is brought into range, so a step past an edge stays there: moving left from column 0
// asks for -1 and gets 0. Without data nothing is stored.
void ORVGoalOverviewGraphView::setSelectedPoint(const Point& point)
{
    recomputeGraphIfNeeded();
    if (m_numberOfGoals <= 0 || m_numberOfColumns <= 0)
        return;
    m_selected = Point{std::clamp<qint64>(point.goal, 0, m_numberOfGoals - 1), std::clamp<qint64>(point.column, 0, m_numberOfColumns - 1)};
    const QString text = toolTipText(*m_selected);
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    update();
}

std::optional<QPointF> ORVGoalOverviewGraphView::selectedPosition()
{
    const std::optional<Point> point = selectedPoint();
    if (!point)
        return std::nullopt;
    const ORVGoalOverviewGraphGeometry geometry = computeGeometry();
    if (point->goal >= geometry.goalLines.size() || point->column >= geometry.goalLines.at(point->goal).size())
        return std::nullopt;
    return geometry.goalLines.at(point->goal).at(point->column);
}

// Takes steps without checking them and leaves the limits to `setSelectedPoint`. The selection is
// stored before the tool tip shows, since `showSelection` reads it back.
void ORVGoalOverviewGraphView::moveSelection(qint64 goalStep, qint64 columnStep, bool toEnd, bool toStart)
{
    const std::optional<Point> point = selectedPoint();
    if (!point)
        return;
    Point next{point->goal + goalStep, point->column + columnStep};
    if (toEnd)
        next.column = m_numberOfColumns - 1;
    if (toStart)
        next.column = 0;
    setSelectedPoint(next);
    showSelection();
}

void ORVGoalOverviewGraphView::showSelection()
{
    const std::optional<QPointF> at = selectedPosition();
    const std::optional<Point> point = selectedPoint();
    if (!at || !point || !isVisible())
        return;
    // The text is escaped because it is placed in markup: a goal name with "<" or "&" must appear
    // as written. The `pre` style keeps the line break between the name and the amount.
    QToolTip::showText(mapToGlobal(at->toPoint() + QPoint(8, 8)),
                       QStringLiteral("<p style='white-space:pre'>%1</p>").arg(toolTipText(*point).toHtmlEscaped()), this);
}

bool ORVGoalOverviewGraphView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        orvchart::showPlainToolTip(this, event, toolTipTextAt(QPointF(static_cast<QHelpEvent*>(event)->pos())));
        return true;
    }
    return QWidget::event(event);
}

void ORVGoalOverviewGraphView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveSelection(0, -1);
        break;
    case Qt::Key_Right:
        moveSelection(0, 1);
        break;
    case Qt::Key_Up: // the band above: the next goal of the stack
        moveSelection(1, 0);
        break;
    case Qt::Key_Down:
        moveSelection(-1, 0);
        break;
    case Qt::Key_Home:
        moveSelection(0, 0, false, true);
        break;
    case Qt::Key_End:
        moveSelection(0, 0, true, false);
        break;
    // Other keys go to the base class, which ignores those it has no use for, so that a parent
    // widget can handle them.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ORVGoalOverviewGraphView::focusInEvent(QFocusEvent* event)
{
    // Come by Tab, the chosen point shows with its words; focused otherwise (a click, the page's
    // first focus), it shows once a key moves it.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (const std::optional<Point> point = selectedPoint(); point && byKeyboard) {
        // Stores the fallback point as well, so that the marker is painted and the accessible
        // description is set even if no key has moved yet.
        setSelectedPoint(*point);
        showSelection();
    }
    update();
    QWidget::focusInEvent(event);
}

// The selection itself is kept, so coming back by Tab goes on from the same point; the repaint
// removes its marker.
void ORVGoalOverviewGraphView::focusOutEvent(QFocusEvent* event)
{
    QToolTip::hideText();
    update();
    QWidget::focusOutEvent(event);
}
