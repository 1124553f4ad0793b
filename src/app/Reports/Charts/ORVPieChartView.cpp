/*
 * Turns a data source's values into a pie, optionally with a second ring around it, paints both,
 * and maps the mouse back to slices. Each paint asks the data source afresh, computes a geometry,
 * and stores it in m_geometry before drawing. Hit testing, tool tips, clicks and the path and
 * index getters read that stored geometry, so they answer for the picture last painted and find no
 * slices before the first paint. Hover and press share one selected index, and the pointer
 * position decides which ring shows it. The data source is held weakly, so it is locked anew
 * wherever it is needed.
 */
#include "Reports/Charts/ORVPieChartView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Degrees as QPainterPath::arcTo counts them: 0 at three o'clock, positive spans running
// counterclockwise.
constexpr double ORVPieChartFirstSliceAngle = 30;
constexpr double ORVPieChartInset = 20;
constexpr double ORVPieChartInsetForInnerTitle = 30;
constexpr double ORVPieChartTitleFontSize = 14;
constexpr double ORVPieChartLeaderWidth = 1.5;
constexpr double ORVPieChartOutlineWidth = 0.5;

// A value as a slice sees it: its size, whatever its sign (a liability ring is all negative);
// a value that is no number takes no room.
double ORVPieChartMagnitude(double value)
{
    return std::isfinite(value) ? std::fabs(value) : 0.0;
}

QColor ORVPieChartSystemGray()
{
    return QColor(142, 142, 147);
}

QFont ORVPieChartFont(double size)
{
    QFont font = QApplication::font();
    // QFont accepts only pixel sizes above zero, so a size that rounds to 0, such as 0.4, becomes
    // 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

// The slice's colour with its saturation taken down: the rim of the radial shading.
QColor ORVPieChartRimColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    float hue = 0, saturation = 0, value = 0, alpha = 0;
    rgb.getHsvF(&hue, &saturation, &value, &alpha);
    // getHsvF reports a hue of -1 for greys; it is raised to 0, which changes nothing visible
    // because a grey's saturation is 0.
    return QColor::fromHsvF(std::max(hue, 0.0f), saturation * 0.525f, value, alpha);
}

} // namespace

ORVPieChartView::ORVPieChartView(QWidget* parent) : QWidget(parent)
{
    // Hovering darkens the slice under the pointer.
    setMouseTracking(true);
}

ORVPieChartView::~ORVPieChartView() = default;

void ORVPieChartView::setDataSource(const std::shared_ptr<ORVPieChartViewDataSource>& dataSource)
{
    if (m_dataSource.lock() == dataSource)
        return;
    m_dataSource = dataSource;
    // Read once here: press and release consult this flag, so a source that starts handling clicks
    // later is not noticed until it is set again. Release asks the source once more before
    // reporting a click.
    m_respondsToMouseEvents = dataSource && dataSource->handlesSliceClicks();
}

QFont ORVPieChartView::labelFont() const
{
    return ORVPieChartFont(m_labelFontSize);
}

// The largest centred square, less a margin that leaves room for the titles. A 600 by 400 widget
// gives a 400 square starting at x = 100; with the inset of 20 the result is 360 wide at (120,
// 20). An inner title without an outer ring takes the inset of 30 instead, leaving 340.
QRectF ORVPieChartView::baseRect(bool showsOuterRing) const
{
    const double side = std::min(width(), height());
    const QRectF square(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const double inset = !m_innerTitle.isEmpty() && !showsOuterRing ? ORVPieChartInsetForInnerTitle : ORVPieChartInset;
    return square.adjusted(inset, inset, -inset, -inset);
}

QRectF ORVPieChartView::baseRect()
{
    const auto source = m_dataSource.lock();
    return baseRect(source && source->showOuterRing(this));
}

// Must give the same rectangle as the pieRect in computeGeometry, which repeats this inset; change
// both together.
QRectF ORVPieChartView::pieChartRect()
{
    const auto source = m_dataSource.lock();
    const bool outerRing = source && source->showOuterRing(this);
    const QRectF base = baseRect(outerRing);
    if (!outerRing)
        return base;
    const double inset = outerPieRingWidth + outerPieRingGap;
    return base.adjusted(inset, inset, -inset, -inset);
}

// Splits item indexes into those with a slice of their own and those sharing one merged slice.
// Both computeRing and sizeToFit use it, so they group items by the same rules. A minimum of 0 or
// a total of 0 turns the width test off.
ORVPieChartView::SliceMerge ORVPieChartView::mergeItems(const QList<double>& values, double total) const
{
    SliceMerge merge;
    const double fullTurn = 2 * std::numbers::pi;
    for (qsizetype item = 0; item < values.size(); ++item) {
        // The share is compared in radians, and an item exactly at the minimum keeps its slice.
        // With a minimum of 0.1 and a total of 100, a value of 1 spans about 0.063 and is merged,
        // while 2 spans about 0.126 and stays.
        const bool narrow =
            m_minRadiansPerSlice > 0 && total > 0 && ORVPieChartMagnitude(values[item]) / total * fullTurn < m_minRadiansPerSlice;
        (narrow ? merge.mergedItems : merge.ownItems).append(item);
    }
    // The surplus is cut by position, not by size, so a large item late in the data can end up in
    // the merged slice. With a limit of 4, own items 0 to 4 and item 5 already merged, items 0, 1
    // and 2 stay and the merged list becomes 5, 3, 4; sorting restores the data source's order.
    if (merge.ownItems.size() > m_maxNumberOfSlices) {
        // With the merged slice there are exactly as many slices as allowed.
        merge.mergedItems.append(merge.ownItems.mid(m_maxNumberOfSlices - 1));
        merge.ownItems.resize(m_maxNumberOfSlices - 1);
        std::sort(merge.mergedItems.begin(), merge.mergedItems.end());
    }
    return merge;
}

// Asks for every value first, because the total must be known before any angle or merge can be
// decided. Values 50, -30 and 20 total 100 by magnitude, so without merging they span 180, 108 and
// 72 degrees, starting at 30, 210 and 318.
ORVPieChartRing ORVPieChartView::computeRing(ORVPieChartViewDataSource& source, const QRectF& rect, bool innerRing)
{
    ORVPieChartRing ring;
    ring.rect = rect;
    ring.itemCount = std::max<qint64>(0, source.numberOfItems(this, innerRing));
    QList<double> values;
    values.reserve(ring.itemCount);
    for (qint64 item = 0; item < ring.itemCount; ++item) {
        values.append(source.valueForItem(this, item, innerRing));
        ring.total += ORVPieChartMagnitude(values.last());
    }
    // Finite values can still add up to infinity, and dividing by that or by 0 would give useless
    // angles. Such a ring keeps its item count but has no slices, and its map holds a single empty
    // entry.
    if (!(ring.total > 0) || !std::isfinite(ring.total)) {
        ring.total = 0;
        ring.itemIndexesBySlice.insert(0, {});
        return ring;
    }

    const SliceMerge merge = mergeItems(values, ring.total);
    double angle = ORVPieChartFirstSliceAngle;
    auto addSlice = [&](const QList<qint64>& items, bool merged) {
        double value = 0;
        for (const qint64 item : items)
            value += ORVPieChartMagnitude(values[item]);
        ORVPieChartSlice slice;
        slice.startAngle = angle;
        slice.spanAngle = value / ring.total * 360;
        slice.items = items;
        slice.merged = merged;
        angle += slice.spanAngle;
        ring.slices.append(slice);
    };
    // Own slices come first and the merged one last, so a slice's position in ring.slices is also
    // its key in itemIndexesBySlice. Painting, hit testing and clicks depend on that match.
    for (qsizetype own = 0; own < merge.ownItems.size(); ++own) {
        ring.itemIndexesBySlice.insert(own, {merge.ownItems[own]});
        addSlice({merge.ownItems[own]}, false);
    }
    // Inserted even when nothing was merged, so the map then has one more entry than there are
    // slices, with an empty list.
    ring.itemIndexesBySlice.insert(merge.ownItems.size(), merge.mergedItems);
    if (!merge.mergedItems.isEmpty())
        addSlice(merge.mergedItems, true);

    const QPointF centre = rect.center();
    const QRectF hole = rect.adjusted(outerPieRingWidth, outerPieRingWidth, -outerPieRingWidth, -outerPieRingWidth);
    for (ORVPieChartSlice& slice : ring.slices) {
        QPainterPath path;
        if (ring.slices.size() == 1) {
            // One slice is a full disc (or a full ring): no seam.
            path.addEllipse(rect);
            if (!innerRing)
                path.addEllipse(hole);
        } else {
            path.moveTo(centre);
            path.arcTo(rect, slice.startAngle, slice.spanAngle);
            path.closeSubpath();
            // The smaller wedge lies inside the larger one, and the odd-even fill set below
            // cancels the area they share. What remains is the ring's segment, and since
            // contains() follows the same rule, the hole does not count as a hit.
            if (!innerRing) {
                path.moveTo(centre);
                path.arcTo(hole, slice.startAngle, slice.spanAngle);
                path.closeSubpath();
            }
        }
        path.setFillRule(Qt::OddEvenFill);
        slice.path = path;
    }
    return ring;
}

std::optional<ORVPieChartTitleLabel> ORVPieChartView::titleLabel(const QString& title, const ORVPieChartGeometry& geometry,
                                                                 bool innerPie) const
{
    if (title.isEmpty())
        return std::nullopt;
    const QRectF& rect = innerPie ? geometry.pieRect : geometry.outerRect;
    const QPointF centre = rect.center();
    const double radius = rect.width() / 2;
    const double diagonal = std::numbers::sqrt2 / 2;
    // The inner title's leader leaves the rim down and to the right, the outer one up and to the right.
    const QPointF direction(diagonal, innerPie ? diagonal : -diagonal);
    // The inner leader clears the ring and its gap; without a ring it is shorter, as is its drop.
    double length = 30;
    double turn = -20;
    if (innerPie) {
        length = outerPieRingWidth + outerPieRingGap + (geometry.showsOuterRing ? 30 : 15);
        turn = geometry.showsOuterRing ? 20 : 10;
    }
    ORVPieChartTitleLabel label;
    const QPointF start = centre + direction * radius;
    const QPointF bend = centre + direction * (radius + length);
    const QPointF end = bend + QPointF(0, turn);
    label.leader = QPolygonF({start, bend, end});

    const QFontMetricsF metrics(ORVPieChartFont(ORVPieChartTitleFontSize));
    // Measured with the widget's width and ample height, so a long title wraps rather than being
    // cut. paintTitle must use the same font and wrap flag, or the text would no longer match this
    // rectangle.
    const QSizeF size = metrics.boundingRect(QRectF(0, 0, width(), 10000), Qt::TextWordWrap, title).size();
    // The inner title hangs below the line's end (overlapping it by 4); the outer one stands on it.
    const double top = innerPie ? end.y() - 4 : end.y() - size.height();
    label.textRect = QRectF(QPointF(end.x() - size.width() / 2, top), size);
    // The text is centred on the leader's end, which may lie near the right edge; it is then
    // shifted left, while the leader stays where it is.
    if (label.textRect.right() > width())
        label.textRect.moveRight(width());
    return label;
}

// Computes a full layout without painting or touching m_geometry. Without a data source both
// counts stay 0, so the view shows its empty state.
ORVPieChartGeometry ORVPieChartView::computeGeometry()
{
    ORVPieChartGeometry geometry;
    const auto source = m_dataSource.lock();
    geometry.showsOuterRing = source && source->showOuterRing(this);
    geometry.baseRect = baseRect(geometry.showsOuterRing);
    geometry.outerRect = geometry.baseRect;
    const double ringInset = geometry.showsOuterRing ? outerPieRingWidth + outerPieRingGap : 0;
    geometry.pieRect = geometry.baseRect.adjusted(ringInset, ringInset, -ringInset, -ringInset);
    if (source) {
        if (geometry.showsOuterRing)
            geometry.outer = computeRing(*source, geometry.outerRect, false);
        else
            geometry.outer.itemCount = std::max<qint64>(0, source->numberOfItems(this, false));
        geometry.inner = computeRing(*source, geometry.pieRect, true);
    }
    // Set again because computeRing may not have run for either ring, and the rectangles should be
    // valid regardless.
    geometry.inner.rect = geometry.pieRect;
    geometry.outer.rect = geometry.outerRect;
    // Goes by item counts, not slices: items whose values are all 0 leave an empty circle without
    // the "No data" text.
    geometry.showsNoData = geometry.inner.itemCount == 0 && geometry.outer.itemCount == 0;
    if (geometry.showsOuterRing)
        geometry.outerTitle = titleLabel(m_outerTitle, geometry, false);
    geometry.innerTitle = titleLabel(m_innerTitle, geometry, true);
    return geometry;
}

QList<QPainterPath> ORVPieChartView::slicePaths() const
{
    QList<QPainterPath> paths;
    for (const ORVPieChartSlice& slice : m_geometry.inner.slices)
        paths.append(slice.path);
    return paths;
}

QList<QPainterPath> ORVPieChartView::outerSlicePaths() const
{
    QList<QPainterPath> paths;
    for (const ORVPieChartSlice& slice : m_geometry.outer.slices)
        paths.append(slice.path);
    return paths;
}

QMap<qint64, QList<qint64>> ORVPieChartView::slicesItemIndexes(bool innerRing) const
{
    return innerRing ? m_geometry.inner.itemIndexesBySlice : m_geometry.outer.itemIndexesBySlice;
}

// Returns -1 when nothing is hit, and then leaves innerRing untouched. The index counts within one
// ring only, so a caller that must tell slice 0 of the pie from slice 0 of the outer ring needs
// innerRing too.
qint64 ORVPieChartView::sliceIndexForPoint(const QPointF& point, bool* innerRing) const
{
    for (const bool inner : {true, false}) {
        const QList<ORVPieChartSlice>& slices = inner ? m_geometry.inner.slices : m_geometry.outer.slices;
        for (qsizetype slice = 0; slice < slices.size(); ++slice)
            if (slices[slice].spanAngle > 0 && slices[slice].path.contains(point)) {
                if (innerRing)
                    *innerRing = inner;
                return slice;
            }
    }
    return -1;
}

double ORVPieChartView::requiredHeightForSlicesCount(qint64 count) const
{
    const QFontMetricsF metrics(labelFont());
    const double lineHeight =
        metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::TextWordWrap, QCoreApplication::translate("text", "Test/nTest")).height();
    // With a line height of 20, three slices need 3 * 25 + 4 = 79.
    return double(count) * (lineHeight + 2 + 3) + 4;
}

// Only ever grows the height, and looks at the inner ring's items alone. A needed height of 79
// becomes 119 with the extra 40, and a widget already that tall is left as it is.
void ORVPieChartView::sizeToFit()
{
    const auto source = m_dataSource.lock();
    if (!source)
        return;
    const qint64 count = std::max<qint64>(0, source->numberOfItems(this, true));
    QList<double> values;
    double total = 0;
    for (qint64 item = 0; item < count; ++item) {
        values.append(source->valueForItem(this, item, true));
        total += ORVPieChartMagnitude(values.last());
    }
    const SliceMerge merge = mergeItems(values, total);
    const qint64 slices = merge.ownItems.size() + (merge.mergedItems.isEmpty() ? 0 : 1);
    const double wanted = requiredHeightForSlicesCount(slices) + 40;
    if (wanted > height())
        resize(width(), int(std::ceil(wanted)));
}

void ORVPieChartView::paintRing(QPainter& painter, ORVPieChartViewDataSource& source, const ORVPieChartRing& ring, bool innerRing)
{
    const QPointF centre = ring.rect.center();
    const double radius = ring.rect.width() / 2;
    for (qsizetype index = 0; index < ring.slices.size(); ++index) {
        const ORVPieChartSlice& slice = ring.slices[index];
        if (!(slice.spanAngle > 0))
            continue; // nothing to see, nor a colour to ask for
        const QColor color = source.colorForItemIndexes(this, slice.items, innerRing);
        painter.save();
        // The clip lasts until restore(); without the save and restore pair, the rims and titles
        // drawn afterwards would be cut to the last slice.
        painter.setClipPath(slice.path);
        QRadialGradient shading(centre, radius);
        shading.setColorAt(0, color);
        shading.setColorAt(1, ORVPieChartRimColor(color));
        painter.fillPath(slice.path, shading);
        // The selected index does not say which ring it belongs to, so both rings may have a slice
        // at that index. Testing the pointer against the path darkens just the one under it, and
        // also lifts the shade when a drag leaves the pressed slice.
        if (index == m_selectedSlice && m_pointer && slice.path.contains(*m_pointer))
            painter.fillPath(slice.path, QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.65f));
        // Clipped to the slice: only the outline's inner half shows, so neighbours do not overlap.
        QPen outline(orvchart::namedColor(QStringLiteral("piechart-stroke-color"), Qt::white), ORVPieChartOutlineWidth);
        outline.setCapStyle(Qt::RoundCap);
        outline.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(slice.path, outline);
        painter.restore();
    }
}

void ORVPieChartView::paintTitle(QPainter& painter, const ORVPieChartTitleLabel& label, const QString& title)
{
    painter.setPen(QPen(orvchart::secondaryLabelColor(), ORVPieChartLeaderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(label.leader);
    painter.setFont(ORVPieChartFont(ORVPieChartTitleFontSize));
    painter.setPen(orvchart::secondaryLabelColor());
    painter.drawText(label.textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
}

void ORVPieChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stored before drawing so that later mouse events are tested against exactly what is on
    // screen.
    m_geometry = computeGeometry();
    const ORVPieChartGeometry& geometry = m_geometry;
    const auto source = m_dataSource.lock();
    const QPen rim(ORVPieChartSystemGray(), 0.5);

    if (source && geometry.showsOuterRing) {
        paintRing(painter, *source, geometry.outer, false);
        painter.setPen(rim);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(geometry.outerRect);
        painter.drawEllipse(geometry.outerRect.adjusted(outerPieRingWidth, outerPieRingWidth, -outerPieRingWidth, -outerPieRingWidth));
        if (geometry.outerTitle)
            paintTitle(painter, *geometry.outerTitle, m_outerTitle);
    }
    if (source)
        paintRing(painter, *source, geometry.inner, true);
    if (geometry.innerTitle)
        paintTitle(painter, *geometry.innerTitle, m_innerTitle);
    painter.setPen(rim);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(geometry.pieRect);

    if (geometry.showsNoData) {
        painter.setFont(labelFont());
        painter.setPen(orvchart::secondaryLabelColor());
        const QString text = QCoreApplication::translate("text", "No data");
        painter.drawText(geometry.pieRect, Qt::AlignCenter | Qt::TextWordWrap, text);
    }
}

QString ORVPieChartView::toolTipForPoint(const QPointF& point) const
{
    const auto source = m_dataSource.lock();
    bool inner = true;
    const qint64 slice = sliceIndexForPoint(point, &inner);
    if (!source || slice < 0)
        return {};
    // The data source's interface takes a non-const view, hence the cast in this const method. No
    // text from the source becomes an empty string.
    return source->toolTipForSlice(const_cast<ORVPieChartView*>(this), slice, inner).value_or(QString());
}

bool ORVPieChartView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        orvchart::showPlainToolTip(this, event, toolTipForPoint(static_cast<QHelpEvent*>(event)->pos()));
        return true;
    }
    return QWidget::event(event);
}

void ORVPieChartView::mousePressEvent(QMouseEvent* event)
{
    if (!m_respondsToMouseEvents) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    m_pointer = event->position();
    bool inner = true;
    const qint64 hit = sliceIndexForPoint(event->position(), &inner);
    if (hit >= 0) {
        m_selectedSlice = hit;
        // Kept beside the index so that release can tell the same index in the other ring apart.
        m_pressedInnerRing = inner;
        update();
    } else {
        m_selectedSlice = -1;
    }
}

void ORVPieChartView::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position();
    if (event->buttons() != Qt::NoButton) {
        // A drag keeps the pressed slice; it shows pressed only while the pointer is over it.
        if (m_selectedSlice != -1)
            update();
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qint64 hovered = sliceIndexForPoint(event->position());
    // Repaints even when the index is unchanged, since the pointer may have passed from slice 0 of
    // one ring to slice 0 of the other. Only moving from nowhere to nowhere skips the repaint.
    if (hovered != m_selectedSlice || hovered >= 0) {
        m_selectedSlice = hovered;
        update();
    }
}

void ORVPieChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_respondsToMouseEvents) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pointer = event->position();
    bool inner = true;
    const qint64 released = sliceIndexForPoint(event->position(), &inner);
    const qint64 pressed = m_selectedSlice;
    // Cleared before the click is reported, so the slice is no longer selected while the data
    // source reacts.
    m_selectedSlice = -1;
    // A click counts only when press and release meet in the same slice of the same ring: pressing
    // slice 2 of the pie and releasing over slice 2 of the outer ring reports nothing.
    if (released >= 0 && released == pressed && inner == m_pressedInnerRing)
        if (const auto source = m_dataSource.lock(); source && source->handlesSliceClicks())
            source->didClickSlice(this, released, slicesItemIndexes(inner).value(released), inner);
    update();
}

void ORVPieChartView::leaveEvent(QEvent* event)
{
    // With neither pointer nor selection left, no slice stays dark after the mouse has gone; a
    // repaint is needed only if one was selected.
    m_pointer.reset();
    if (m_selectedSlice != -1) {
        m_selectedSlice = -1;
        update();
    }
    QWidget::leaveEvent(event);
}
