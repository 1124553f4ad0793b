/*
 * Computes the rectangles of a row's parts from plain numbers, and supplies the mask and the font
 * that go with them. `layout` places the icon from the left and the badge from the right, then
 * shares the room between them among title, subtitle and value; `shouldDodge` decides which line
 * the value takes. As a last step the icon is dropped if the value has run into it.
 */
#include "SourceList/Views/ORVDocumentSourceListCellLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// `paintSection` in the cell delegate repeats the leading and trailing insets as literals, so a
// change here has to be made there too.
constexpr qreal ORVDocumentSourceListCellLayoutLeading = 4;
constexpr qreal ORVDocumentSourceListCellLayoutTrailing = 6;
constexpr qreal ORVDocumentSourceListCellLayoutIconGap = 6;
constexpr qreal ORVDocumentSourceListCellLayoutBadgeHeight = 16;

} // namespace

namespace ORVDocumentSourceListCellLayout {

qreal rowHeight(unsigned style, bool section)
{
    if (section)
        return sectionRowHeight;
    return style == 1 ? fullRowHeight : condensedRowHeight;
}

// With a room of 172 and a value of 50, 172 - 50 - 6 = 116 is left beside the value. A subtitle of
// 100 fits there and one of 200 fits nowhere, so both give false; one of 150 fits only the whole
// line and gives true.
bool shouldDodge(qreal subtitleWidth, qreal valueWidth, qreal room)
{
    if (subtitleWidth <= 0 || valueWidth <= 0)
        return false;
    const bool fitsBeside = subtitleWidth <= room - valueWidth - valueGap;
    const bool fitsAcross = subtitleWidth <= room;
    return !fitsBeside && fitsAcross;
}

QSizeF badgeSize(BadgeKind kind, qreal countTextWidth)
{
    switch (kind) {
    case BadgeKind::None:
        return {};
    case BadgeKind::Progress:
    case BadgeKind::Error:
        return {ORVDocumentSourceListCellLayoutBadgeHeight, ORVDocumentSourceListCellLayoutBadgeHeight};
    case BadgeKind::Count:
        // At least 20 wide, so that a single digit still sits in a capsule: a text of 7 gives 20,
        // one of 18 gives 28.
        return {qMax(ORVDocumentSourceListCellLayoutBadgeHeight + 4, countTextWidth + 10), ORVDocumentSourceListCellLayoutBadgeHeight};
    }
    return {};
}

namespace {

// Example: a full row 220 wide with a 32-point icon starts its text at 4 + 32 + 6 = 42 and ends
// its content at 214, which leaves a room of 172. A 16-point badge moves that end to 198 - 6 =
// 192, and the room shrinks to 150.
Geometry ORVDocumentSourceListCellLayoutParts(const Input& input)
{
    Geometry geometry;
    const QRectF& bounds = input.bounds;
    const qreal centreY = bounds.center().y();
    qreal textLeft = bounds.left() + ORVDocumentSourceListCellLayoutLeading;
    if (input.iconSide > 0) {
        geometry.icon = QRectF(textLeft, centreY - input.iconSide / 2, input.iconSide, input.iconSide);
        textLeft = geometry.icon.right() + ORVDocumentSourceListCellLayoutIconGap;
    }
    qreal contentRight = bounds.right() - ORVDocumentSourceListCellLayoutTrailing;
    if (!input.badge.isEmpty()) {
        geometry.badge =
            QRectF(contentRight - input.badge.width(), centreY - input.badge.height() / 2, input.badge.width(), input.badge.height());
        contentRight = geometry.badge.left() - valueGap;
    }
    const qreal room = qMax<qreal>(0, contentRight - textLeft);
    const bool hasValue = input.valueWidth > 0;
    const bool twoLines = !input.condensed && input.subtitleWidth > 0;
    // An amount is never shortened: it takes the room it needs from the title (which is elided,
    // its whole name in the row's tool tip) and, in a very narrow row, from the icon's side.
    const auto valueOnLine = [&](qreal top, qreal height) {
        const qreal width = qMin(input.valueWidth, qMax<qreal>(0, contentRight - bounds.left()));
        return QRectF(contentRight - width, top, width, height);
    };
    const auto titleBeside = [&](qreal top, const QRectF& value) {
        // An empty value rectangle means that nothing shares the line, so the title runs to the
        // content's end. The width stops at 0 when the value reaches past the text's start.
        const qreal right = value.isEmpty() ? contentRight : value.left() - valueGap;
        return QRectF(textLeft, top, qMax<qreal>(0, right - textLeft), input.lineHeight);
    };

    if (!twoLines) {
        const qreal top = centreY - input.lineHeight / 2;
        if (hasValue)
            geometry.value = valueOnLine(top, input.lineHeight);
        geometry.title = titleBeside(top, geometry.value);
        return geometry;
    }

    // The two lines meet at the row's centre: the title ends where the subtitle begins.
    const qreal titleTop = centreY - input.lineHeight;
    const qreal subtitleTop = centreY;
    geometry.subtitle = QRectF(textLeft, subtitleTop, room, input.subtitleLineHeight);
    geometry.dodged = shouldDodge(input.subtitleWidth, input.valueWidth, room);
    if (geometry.dodged) {
        geometry.value = valueOnLine(titleTop, input.lineHeight);
        geometry.title = titleBeside(titleTop, geometry.value);
    } else {
        if (hasValue) {
            geometry.value = valueOnLine(subtitleTop, input.subtitleLineHeight);
            geometry.subtitleUnderValue = true;
        }
        geometry.title = titleBeside(titleTop, QRectF());
    }
    return geometry;
}

} // namespace

// The icon is removed after everything is placed, so the title and subtitle keep their left edge
// and do not move into the free space.
Geometry layout(const Input& input)
{
    Geometry geometry = ORVDocumentSourceListCellLayoutParts(input);
    // A value that needs the icon's side as well is shown instead of the icon.
    if (!geometry.icon.isEmpty() && !geometry.value.isEmpty() && geometry.value.left() < geometry.icon.right())
        geometry.icon = QRectF();
    return geometry;
}

QImage subtitleMask(const QSize& size, const QRectF& valueRect, qreal ratio)
{
    QImage mask(size * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::white);
    if (valueRect.isEmpty())
        return mask;
    QPainter painter(&mask);
    const QRectF hidden(valueRect.left() - fadeWidth, 0, valueRect.width() + fadeWidth, size.height());
    // Source replaces pixels. With the default blending, painting a transparent colour would leave
    // the white as it was.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(hidden, Qt::transparent);
    QLinearGradient fade(QPointF(valueRect.left() - fadeWidth, 0), QPointF(valueRect.left(), 0));
    fade.setColorAt(0, QColor(255, 255, 255, 255));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    // Must follow the clearing, since it refills the first 8 points of the cleared strip. For a
    // value at 122 the strip starts at 114, and the text fades from there to 122.
    painter.fillRect(QRectF(hidden.left(), 0, fadeWidth, size.height()), fade);
    return mask;
}

// One digit with a different advance is enough to switch fonts. The size is carried over in the
// unit `base` uses, pixels or points.
QFont valueFont(const QFont& base)
{
    const QFontMetricsF metrics(base);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    bool tabular = true;
    for (char digit = '1'; digit <= '9'; ++digit)
        tabular = tabular && qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
    if (tabular)
        return base;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (base.pixelSize() > 0)
        fixed.setPixelSize(base.pixelSize());
    else
        fixed.setPointSizeF(base.pointSizeF());
    return fixed;
}

} // namespace ORVDocumentSourceListCellLayout
