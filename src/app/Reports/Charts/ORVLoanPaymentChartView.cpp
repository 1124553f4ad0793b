/*
 * Paints a loan's payments as stacked bars, with a legend at the left lined up with the first bar,
 * totals above the plot and time marks below it. computeGeometry collects the series from the data
 * source and lays them out with y growing upwards; toWidget turns that into widget coordinates at
 * drawing time. paintEvent holds the source for the whole paint, and paintChart builds one
 * geometry and hands it, inside an ORVLoanChartPainter, to each painting step. The series index
 * orders the stack, the colours and the anchors alike, so these must change together.
 */
#include "Reports/Charts/ORVLoanPaymentChartView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVLoanChartLegendWidth = 220;
constexpr double ORVLoanChartMinimumBox = 36;
// Indexed by series in stacking order, lowest first.
const char* const ORVLoanChartSeriesColors[] = {"loan-extra-principal-color", "loan-principal-color", "loan-interest-color",
                                                "loan-fees-color"};

QString ORVLoanChartText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

QFont ORVLoanChartFont(double size, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(int(std::lround(size)));
    font.setBold(bold);
    return font;
}

QColor ORVLoanChartLabelColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

// The painter of one picture of the chart, with the geometry's points mapped to the widget.
struct ORVLoanChartPainter {
    // References only: painter and geometry must outlive this object, which paintChart ensures by
    // keeping it on its stack for one paint.
    QPainter& painter;
    const ORVLoanPaymentChartGeometry& geometry;
    double captionSize = 11;
    double headerSize = 14;
    QColor controlText = QApplication::palette().color(QPalette::ButtonText);
    QColor secondary = orvchart::secondaryLabelColor();

    QRectF widget(const QRectF& rect) const { return geometry.toWidget(rect); }
    QPointF point(double x, double y) const { return geometry.toWidget(QPointF(x, y)); }
    // Takes the rectangle in geometry coordinates. The font and pen stay set on the painter
    // afterwards, so later drawing must set its own.
    void drawText(const QRectF& rect, const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment) const
    {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(widget(rect), int(alignment | Qt::AlignTop | Qt::TextWordWrap), text);
    }

    // Bars: one fill per series. The segments go to the painter as a list of rectangles: filling
    // them as one path of thousands of subpaths costs seconds, as the path is flattened and its
    // winding resolved as a whole.
    void paintBars() const
    {
        using Geometry = ORVLoanPaymentChartGeometry;
        const QRectF& plot = geometry.plot;
        painter.save();
        // With smoothing on, neighbouring bars could show faint seams at shared edges; the
        // rectangles are already pixel-aligned.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        QList<QRectF> rects;
        for (int kind = 0; kind < Geometry::seriesCount; ++kind) {
            rects.clear();
            rects.reserve(geometry.segments[kind].size());
            for (const QRectF& segment : geometry.segments[kind])
                if (!segment.isEmpty())
                    rects.append(widget(segment));
            painter.setBrush(orvchart::namedColor(QString::fromLatin1(ORVLoanChartSeriesColors[kind])));
            painter.drawRects(rects);
        }
        painter.restore();
        // Each payment appends a segment to each series, even a zero one, so an empty first list
        // means no payments, and then no axes are drawn. The base line is 2 points thick, centred
        // on the plot's lower edge, and covers the bars there.
        if (!geometry.segments[0].isEmpty()) {
            painter.fillRect(widget(QRectF(plot.x(), plot.y(), geometry.hairline, plot.height())), ORVLoanChartLabelColor());
            painter.fillRect(widget(QRectF(plot.x(), plot.y() - 1, plot.width(), 2)), ORVLoanChartLabelColor());
        }
    }
};

ORVLoanPaymentChartView::ORVLoanPaymentChartView(QWidget* parent) : QWidget(parent) {}

ORVLoanPaymentChartView::~ORVLoanPaymentChartView() = default;

void ORVLoanPaymentChartView::setStyle(int style)
{
    m_style = style;
    update();
}

void ORVLoanPaymentChartView::setDataSource(const std::shared_ptr<ORVLoanPaymentChartViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    update();
}

ORVLoanPaymentChartGeometry ORVLoanPaymentChartView::computeGeometry(qreal devicePixelRatio)
{
    // The local shared_ptr keeps the source alive while the raw pointer is in use; a null source
    // gives a geometry without bars.
    const auto source = m_dataSource.lock();
    return computeGeometry(source.get(), devicePixelRatio);
}

ORVLoanPaymentChartGeometry ORVLoanPaymentChartView::computeGeometry(ORVLoanPaymentChartViewDataSource* source, qreal ratio)
{
    using Geometry = ORVLoanPaymentChartGeometry;
    Geometry geometry;
    geometry.bounds = QRectF(0, 0, width(), height());
    const QRectF& bounds = geometry.bounds;
    // In a view of 800 × 500 the plot is 540 × 380 at (220, 40): 220 points at the left for the
    // legend, 40 at the right, 40 below for time marks and 80 above for the totals.
    geometry.plot = orvchart::pixelAlignedRect(
        QRectF(bounds.x() + ORVLoanChartLegendWidth, bounds.y() + 40, bounds.width() - 260, bounds.height() - 120), ratio);
    const QRectF& plot = geometry.plot;
    geometry.legend = orvchart::pixelAlignedRect(QRectF(bounds.x(), bounds.y(), plot.x(), plot.height()), ratio);
    // One device pixel (the hairline is never thinner than a pixel on any screen).
    geometry.hairline = 1 / ratio;

    const qint64 count = source ? std::max<qint64>(0, source->numberOfPayments(this)) : 0;
    QList<double> series[Geometry::seriesCount];
    if (source) {
        series[Geometry::principal] = source->principalData(this, count);
        series[Geometry::extraPrincipal] = source->extraPrincipalData(this, count);
        series[Geometry::interest] = source->interestData(this, count);
        series[Geometry::fees] = source->feesData(this, count);
        (void)source->balanceData(this, count); // asked with the others; not drawn
    }
    // Short lists are padded with zeros and long ones cut, so the loops below can index each
    // series up to count.
    for (QList<double>& values : series)
        values.resize(count, 0.0);

    // Both ends start at 0, so the range includes the base line. Sums between 0 and 1000 in a plot
    // 380 high give 0.38 points per unit; if all sums are 0 the scale is 0, which avoids a
    // division by zero.
    double maximum = 0;
    double minimum = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double sum = series[Geometry::principal][i] + series[Geometry::interest][i] + series[Geometry::fees][i]
            + series[Geometry::extraPrincipal][i];
        maximum = std::max(maximum, sum);
        minimum = std::min(minimum, sum);
    }
    geometry.scale = maximum != minimum ? plot.height() / (maximum - minimum) : 0;
    geometry.barWidth = count > 0 ? plot.width() / double(count) : 0;

    // tops[i] is where the next part of bar i begins. It carries the unaligned edge on, so
    // rounding to pixels does not add up from series to series.
    QList<double> tops(count, plot.y());
    // A total's stem stands at the first bar whose right edge lies at least this far from the
    // plot's left. With 360 payments in 540 points a bar is 1.5 wide, and 100 is reached by bar 66
    // (67 × 1.5 = 100.5). A plot narrower than 500 leaves the fees anchor null, and that total is
    // then not drawn.
    const double anchorReach[Geometry::seriesCount] = {0, 100, 300, 500};
    QRectF* anchors[Geometry::seriesCount] = {nullptr, &geometry.principalAnchor, &geometry.interestAnchor, &geometry.feesAnchor};
    for (int kind = 0; kind < Geometry::seriesCount; ++kind) {
        for (qint64 i = 0; i < count; ++i) {
            const QRectF segment(plot.x() + double(i) * geometry.barWidth, tops[i], geometry.barWidth, series[kind][i] * geometry.scale);
            const QRectF aligned = orvchart::pixelAlignedRect(segment, ratio);
            geometry.segments[kind].append(aligned);
            if (i == 0)
                geometry.firstBarTops[kind] = aligned.y() + aligned.height();
            if (anchors[kind] && anchors[kind]->isNull() && segment.x() + segment.width() >= plot.x() + anchorReach[kind])
                *anchors[kind] = segment;
            tops[i] = segment.y() + segment.height();
        }
    }

    // The legend boxes line up with the first bar's parts, each at least 36 points high.
    const double* top = geometry.firstBarTops;
    const double legendWidth = geometry.legend.width();
    // y grows upwards, so the difference of two tops is a part's height in the first bar.
    double feesHeight = top[Geometry::fees] - top[Geometry::interest];
    double interestHeight = top[Geometry::interest] - top[Geometry::principal];
    QRectF fees(bounds.x(), top[Geometry::interest], legendWidth, feesHeight);
    QRectF interest(bounds.x(), top[Geometry::principal], legendWidth, interestHeight);
    // A low fees part keeps its top edge and grows down into the interest box, which loses the
    // same height: fees of 10 become 36, and interest of 100 becomes 74.
    if (feesHeight < ORVLoanChartMinimumBox && feesHeight != 0) {
        const double growth = ORVLoanChartMinimumBox - feesHeight;
        fees = QRectF(bounds.x(), top[Geometry::interest] - growth, legendWidth, ORVLoanChartMinimumBox);
        interestHeight -= growth;
        interest.setHeight(interestHeight);
    }
    // interestHeight may be negative by now, and the formula still makes the boxes meet. Fees of
    // 10 and interest of 16 leave −10: the fees box starts 10 below top[principal], and the
    // interest box runs from 46 to 10 below it.
    if (interestHeight < ORVLoanChartMinimumBox && interestHeight != 0)
        interest =
            QRectF(bounds.x(), top[Geometry::principal] - (ORVLoanChartMinimumBox - interestHeight), legendWidth, ORVLoanChartMinimumBox);
    double extraHeight = top[Geometry::extraPrincipal] - plot.y();
    if (extraHeight < ORVLoanChartMinimumBox && extraHeight != 0)
        extraHeight = ORVLoanChartMinimumBox;
    const double extraTop = plot.y() + extraHeight;
    geometry.extraBox = QRectF(bounds.x(), plot.y(), legendWidth, extraHeight);
    geometry.feesBox = orvchart::pixelAlignedRect(fees, ratio);
    geometry.interestBox = orvchart::pixelAlignedRect(interest, ratio);
    // The principal gets what lies between the extra and interest boxes, which may be little or
    // even negative. paintLegend tests this height as it was before alignment.
    geometry.principalBoxHeightBeforeAlignment = geometry.interestBox.y() - extraTop;
    geometry.principalBox =
        orvchart::pixelAlignedRect(QRectF(bounds.x(), extraTop, legendWidth, geometry.principalBoxHeightBeforeAlignment), ratio);
    return geometry;
}

ORVLoanPaymentChartGeometry::RemainingTotalPlacement ORVLoanPaymentChartGeometry::remainingTotalPlacement(double stemX, double textWidth,
                                                                                                          double viewWidth, double minLeft)
{
    // Tried in order: right of the stem, left of it, then right again at a smaller scale. In a
    // view 800 wide with the stem at 700 and text of 120, the right side would end at 828, so the
    // text goes to 572 if minLeft allows it. With minLeft 600 it gets 92 points at 708 and scale
    // 0.77.
    const double right = stemX + 8;
    if (right + textWidth <= viewWidth)
        return {right, textWidth, 1};
    if (stemX - 8 - textWidth >= std::max(0.0, minLeft))
        return {stemX - 8 - textWidth, textWidth, 1};
    const double room = std::max(1.0, viewWidth - right);
    return {right, room, textWidth > 0 ? std::min(1.0, room / textWidth) : 1.0};
}

ORVLoanPaymentChartGeometry::LegendEntryRects ORVLoanPaymentChartGeometry::legendEntryRects(const QRectF& box, double textHeight,
                                                                                            double captionWidth, double shift)
{
    LegendEntryRects rects;
    const double y = box.y() + box.height() / 2 - textHeight / 4;
    // For a box 220 wide at x 0 the value spans 110 to 190 and the caption 0 to 80. A shift of 10
    // moves the value's left edge to 120 and the caption's right edge to 90, while the value's
    // right edge stays at 190.
    rects.value = QRectF((box.x() + box.width()) / 2 + shift, y, box.width() / 2 - 30 - shift, textHeight);
    const double captionRight = box.x() + box.width() / 2 - 30 + shift;
    rects.caption = QRectF(box.x(), y, captionRight - box.x(), textHeight);
    // A longer caption may run on into the gap, up to 4 points before the value: 106 points in the
    // unshifted case. If even that is too little, the caller shrinks the font.
    if (captionWidth > rects.caption.width()) {
        const double room = rects.value.x() - 4 - box.x();
        rects.caption.setWidth(std::min(captionWidth, room));
    }
    return rects;
}

void ORVLoanPaymentChartView::paintEvent(QPaintEvent*)
{
    const auto source = m_dataSource.lock();
    // Without a source the chart stays blank.
    if (!source)
        return;
    QPainter painter(this);
    paintChart(painter, *source, orvchart::devicePixelRatioOf(painter.device()));
}

void ORVLoanPaymentChartView::paintChart(QPainter& painter, ORVLoanPaymentChartViewDataSource& source, qreal ratio)
{
    const ORVLoanPaymentChartGeometry geometry = computeGeometry(&source, ratio);
    // Style 1 takes the larger sizes; all other styles share the smaller ones. Bars go first, so
    // that the stems of the totals, which reach down into them, stay visible.
    const ORVLoanChartPainter drawing{painter, geometry, m_style == 1 ? 13.0 : 11.0, m_style == 1 ? 20.0 : 14.0};
    drawing.paintBars();
    paintLegend(drawing, source);
    paintRemainingTotals(drawing, source);
    paintTimeMarks(drawing, source, ratio);
}

void ORVLoanPaymentChartView::paintLegend(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source)
{
    using Geometry = ORVLoanPaymentChartGeometry;
    const Geometry& geometry = drawing.geometry;
    const QRectF& plot = geometry.plot;
    const QRectF& legend = geometry.legend;
    const double plotTop = plot.y() + plot.height();
    const double legendRight = legend.x() + legend.width();
    const std::optional<QString> currentExtra = source.currentAdditionalPrincipal(this);
    const std::optional<QString> currentPrincipal = source.currentPrincipal(this);
    const std::optional<QString> currentFees = source.currentFees(this);
    const std::optional<QString> currentInterest = source.currentInterest(this);

    // Legend lines.
    // With no payments there is no first bar: its parts and its total have nothing to stand by.
    const bool hasBars = geometry.barWidth > 0;
    const double* top = geometry.firstBarTops;
    // At 20 points or less the principal's box is taken as 20 high to give its text room, and the
    // interest's leader line is lifted by the same 20.
    const bool smallPrincipalBox = geometry.principalBoxHeightBeforeAlignment <= 20;
    const double interestLift = smallPrincipalBox ? 20 : 0;
    QPainterPath lines;
    lines.moveTo(drawing.point(legendRight - 4, plotTop + 0.5));
    lines.lineTo(drawing.point(legend.x(), plotTop + 0.5));
    // Joins a level in the first bar to the edge of its legend box, which may have moved: with
    // legendRight at 220 it runs flat from 216 to 206, slants to 196, then runs flat to the
    // legend's left.
    auto leader = [&](double from, double to) {
        lines.moveTo(drawing.point(legendRight - 4, from + 0.5));
        lines.lineTo(drawing.point(legendRight - 14, from + 0.5));
        lines.lineTo(drawing.point(legendRight - 24, to + 0.5));
        lines.lineTo(drawing.point(legend.x(), to + 0.5));
    };
    if (currentFees && hasBars)
        leader(top[Geometry::interest], geometry.feesBox.y());
    if (currentInterest && hasBars)
        leader(top[Geometry::principal], geometry.interestBox.y() + interestLift);
    if (currentExtra && hasBars)
        leader(top[Geometry::extraPrincipal], plot.y() + geometry.extraBox.height());
    lines.moveTo(drawing.point(legendRight - 4, plot.y() + 0.5));
    lines.lineTo(drawing.point(legend.x(), plot.y() + 0.5));
    drawing.painter.strokePath(lines, QPen(drawing.secondary, geometry.hairline));

    // Legend texts: the value right of the middle, the caption left of it.
    const QFont valueFont = ORVLoanChartFont(13);
    const QFontMetricsF valueMetrics(valueFont);
    auto legendEntry = [&](const QRectF& box, const std::optional<QString>& value, const char* caption, double shift) {
        if (!value || !hasBars)
            return;
        const QString captionText = ORVLoanChartText(caption);
        const double captionWidth = std::ceil(valueMetrics.horizontalAdvance(captionText));
        const Geometry::LegendEntryRects rects = Geometry::legendEntryRects(box, valueMetrics.height(), captionWidth, shift);
        drawing.drawText(rects.value, *value, valueFont, drawing.controlText, Qt::AlignRight);
        QFont captionFont = valueFont;
        // The caption's font shrinks in proportion: 140 points of text in 106 of room turn 13
        // pixels into floor(9.84) = 9. The max keeps it at 1 or more, as Qt rejects a pixel size
        // of 0.
        if (captionWidth > rects.caption.width())
            captionFont.setPixelSize(std::max(1, int(std::floor(valueFont.pixelSize() * rects.caption.width() / captionWidth))));
        drawing.drawText(rects.caption, captionText, captionFont, drawing.secondary, Qt::AlignRight);
    };
    legendEntry(geometry.feesBox, currentFees, "FEES", 0);
    legendEntry(geometry.interestBox, currentInterest, "INTEREST", 0);
    QRectF principalBox = geometry.principalBox;
    if (smallPrincipalBox)
        principalBox.setHeight(20);
    legendEntry(principalBox, currentPrincipal, "PRINCIPAL", 0);
    legendEntry(geometry.extraBox, currentExtra, "+ADDITIONAL", 10);

    const double lineHeight = valueMetrics.height();
    const QFont boldCaption = ORVLoanChartFont(drawing.captionSize, true);
    // The total is not even asked for without bars, while the header below is drawn regardless of
    // them.
    if (const std::optional<QString> total = hasBars ? source.currentPaymentTotal(this) : std::nullopt) {
        drawing.drawText(QRectF(plot.x() - 132, plot.y() - lineHeight, 100, lineHeight), *total, valueFont, drawing.controlText,
                         Qt::AlignRight);
        drawing.drawText(QRectF(0, plot.y() - lineHeight, 90, lineHeight), ORVLoanChartText("TOTAL"), boldCaption, drawing.secondary,
                         Qt::AlignRight);
    }
    if (const std::optional<QString> header = source.legendHeader(this)) {
        const double h = QFontMetricsF(boldCaption).height();
        drawing.drawText(QRectF(0, plotTop + 6, plot.x(), h), *header, boldCaption, drawing.secondary, Qt::AlignHCenter);
    }
}

void ORVLoanPaymentChartView::paintRemainingTotals(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source)
{
    using Geometry = ORVLoanPaymentChartGeometry;
    const Geometry& geometry = drawing.geometry;
    const QRectF& plot = geometry.plot;
    const double plotTop = plot.y() + plot.height();
    QPainter& painter = drawing.painter;

    // "REMAINING" over a line from the principal's stem to the plot's end.
    const QFont remainingFont = ORVLoanChartFont(drawing.headerSize);
    const QString remaining = ORVLoanChartText("REMAINING");
    const QFontMetricsF remainingMetrics(remainingFont);
    const double remainingHeight = remainingMetrics.height();
    const double remainingY = plotTop + remainingHeight + 26;
    const QRectF& principalAnchor = geometry.principalAnchor;
    // With no payments the line and its title start where the plot does.
    const double remainingX = principalAnchor.isNull() ? plot.x() : principalAnchor.x();
    QPainterPath remainingPath;
    remainingPath.moveTo(drawing.point(remainingX, remainingY - 4.5));
    remainingPath.lineTo(drawing.point(plot.x() + plot.width(), remainingY - 4.5));
    painter.strokePath(remainingPath, QPen(drawing.secondary, geometry.hairline));
    drawing.drawText(QRectF(remainingX, remainingY, remainingMetrics.horizontalAdvance(remaining) + 2, remainingHeight), remaining,
                     remainingFont, drawing.controlText, Qt::AlignLeft);

    const QFont totalFont = ORVLoanChartFont(16);
    const QFontMetricsF totalMetrics(totalFont);
    double freeLeft = 0; // where the next total's text may start when it turns left of its stem
    auto remainingTotal = [&](const std::optional<QString>& value, const QRectF& anchor, const char* caption) {
        // A total stands on the stem of the bar it names; without that bar it has no place.
        if (!value || anchor.isNull())
            return;
        const double h = totalMetrics.height();
        // The dot sits one and a half lines above the plot, beside the texts, and the stem ends in
        // the middle of the anchor's segment.
        const double dot = plotTop + 1.5 * h;
        QPainterPath stem;
        stem.moveTo(drawing.point(anchor.x(), dot));
        stem.lineTo(drawing.point(anchor.x(), anchor.y() + anchor.height() / 2));
        painter.strokePath(stem, QPen(ORVLoanChartLabelColor(), geometry.hairline));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ORVLoanChartLabelColor());
        painter.drawEllipse(drawing.widget(QRectF(anchor.x() - 3, dot - 3, 6, 6)));
        painter.restore();
        // The value sits on the line 6 points above the plot, its caption above it; both right of
        // the stem, or left of it when the view ends first.
        const QString captionText = ORVLoanChartText(caption);
        const QFont captionFont = ORVLoanChartFont(drawing.captionSize);
        // Value and caption share one width, the wider of the two plus 2 spare points, so that
        // rounding does not make a text wrap.
        const double textWidth =
            std::max(totalMetrics.horizontalAdvance(*value), QFontMetricsF(captionFont).horizontalAdvance(captionText)) + 2;
        const Geometry::RemainingTotalPlacement place =
            Geometry::remainingTotalPlacement(anchor.x(), textWidth, geometry.bounds.width(), freeLeft);
        const Qt::Alignment side = place.left < anchor.x() ? Qt::AlignRight : Qt::AlignLeft;
        const auto scaled = [&place](const QFont& font) {
            QFont smaller = font;
            if (place.scale < 1)
                smaller.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * place.scale))));
            return smaller;
        };
        drawing.drawText(QRectF(place.left, plotTop + 6, place.width, h), *value, scaled(totalFont), drawing.controlText, side);
        drawing.drawText(QRectF(place.left, plotTop + 6 + h, place.width, h), captionText, scaled(captionFont), drawing.secondary, side);
        // Reserves the space up to 8 points past this text, so that a later total turning left
        // cannot cover it.
        freeLeft = std::max(freeLeft, place.left + place.width + 8);
    };
    // Called from left to right, in the order of the anchors' reach, because freeLeft only grows.
    remainingTotal(source.totalRemainingPrincipal(this), geometry.principalAnchor, "TOTAL PRINCIPAL");
    remainingTotal(source.totalRemainingInterest(this), geometry.interestAnchor, "TOTAL INTEREST");
    const std::optional<QString> remainingFees = source.totalRemainingFees(this);
    if (!geometry.feesAnchor.isNull())
        remainingTotal(remainingFees, geometry.feesAnchor, "TOTAL FEES");
}

void ORVLoanPaymentChartView::paintTimeMarks(const ORVLoanChartPainter& drawing, ORVLoanPaymentChartViewDataSource& source, qreal ratio)
{
    // Time marks under the bars.
    const QRectF& plot = drawing.geometry.plot;
    const qint64 marks = std::max<qint64>(0, source.numberOfXAxisMarks(this));
    QPainterPath ticks;
    const QFont markFont = ORVLoanChartFont(11);
    const double markHeight = QFontMetricsF(markFont).height();
    for (qint64 mark = 0; mark < marks; ++mark) {
        // A location is a fraction of the plot's width: 0.5 in a plot 540 wide at 220 gives x 490,
        // then 490.5 after the half-point shift. Each label gets an equal share of the width, so
        // 12 marks leave 45 points each; the division is reached only when marks is above 0.
        const double location = source.locationForXAxisMark(this, mark);
        const QString label = source.labelForXAxisMark(this, mark);
        const QPointF aligned = orvchart::pixelAlignedPoint(QPointF(location * plot.width() + plot.x(), plot.y()), ratio);
        const double x = aligned.x() + 0.5;
        ticks.moveTo(drawing.point(x, aligned.y()));
        ticks.lineTo(drawing.point(x, plot.y() - 13));
        drawing.drawText(QRectF(x + 4, aligned.y() - 2 - markHeight, plot.width() / double(marks), markHeight), label, markFont,
                         drawing.secondary, Qt::AlignLeft);
    }
    drawing.painter.strokePath(ticks, QPen(ORVLoanChartLabelColor(), drawing.geometry.hairline));
}
