/*
 * Turns a label's numeric value into a coloured tag with a short text. The text, colour and
 * picture name are all derived from that one number, after the same normalising step, so they
 * cannot disagree. The base label measures and draws the text; this class adds the space around it
 * and paints the picture beneath. The pictures are looked up by name and kept from their first
 * use, so registerStatusImages has to run before the first badge is drawn.
 */
#include "TransactionEntry/Views/ORVLineItemStatusPrimitive.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

quint64 ORVLineItemStatusPrimitiveNormalKind(quint64 kind)
{
    // Kind 7 becomes 1, while 0 stays 0 and means no badge.
    return kind > 4 ? 1 : kind;
}

QIcon ORVLineItemStatusPrimitiveTag(const QColor& fill, const QColor& edge)
{
    QPixmap pixmap(24, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel outline on whole pixels: it covers 0 to 1 on the
    // left and 23 to 24 on the right, so nothing is cut off at the pixmap's edge.
    path.addRoundedRect(QRectF(0.5, 0.5, 23, 15), 4, 4);
    painter.fillPath(path, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

ORVLineItemStatusPrimitive::ORVLineItemStatusPrimitive()
{
    ORVCLayoutInsetMetrics insets;
    insets.topOffset = -2;
    insets.bottomOffset = -2;
    setInsetMetrics(insets);
    QFont font = ORVCLayoutFontCache::makeFont(ORVCLayoutFontCache::sharedFontCache().systemFontNameOrDefault(), 11);
    font.setBold(true);
    setFont(font);
}

quint64 ORVLineItemStatusPrimitive::kindValue() const
{
    // A missing value or one that is not a number converts to 0, which shows no badge.
    return value().toULongLong();
}

void ORVLineItemStatusPrimitive::setKindValue(quint64 kind)
{
    setValue(QVariant::fromValue<quint64>(kind));
}

QString ORVLineItemStatusPrimitive::textForKind(quint64 kind)
{
    switch (ORVLineItemStatusPrimitiveNormalKind(kind)) {
    case 1:
        return QStringLiteral("NEW");
    case 2:
        return QStringLiteral("MATCH");
    case 3:
        return QStringLiteral("X-MATCH");
    case 4:
        return QStringLiteral("ADJ");
    default:
        return QString();
    }
}

QColor ORVLineItemStatusPrimitive::colorForKind(quint64 kind)
{
    switch (ORVLineItemStatusPrimitiveNormalKind(kind)) {
    case 1:
        return QColor(148, 191, 96);
    case 2:
        return QColor(96, 168, 191);
    case 3:
        return QColor(96, 127, 191);
    case 4:
        return QColor(128, 128, 128);
    default:
        // Kind 0 gets white too, though no tag is drawn for it.
        return QColor(Qt::white);
    }
}

QString ORVLineItemStatusPrimitive::imageNameForKind(quint64 kind, bool selected)
{
    const quint64 normal = ORVLineItemStatusPrimitiveNormalKind(kind);
    if (normal == 0)
        return QString();
    // All kinds share one selected picture; only the text colour tells them apart in a selected
    // row.
    if (selected)
        return QStringLiteral("line-item-status-selected");
    switch (normal) {
    case 1:
        return QStringLiteral("line-item-status-new");
    case 2:
        return QStringLiteral("line-item-status-match");
    case 3:
        return QStringLiteral("line-item-status-xmatch");
    default:
        return QStringLiteral("line-item-status-adjustment");
    }
}

// Each generated function has its own static icon, filled at the first call and kept until the
// process ends. A picture registered under the same name after that call is not picked up.
#define ORV_LINE_ITEM_STATUS_IMAGE(function, kind, selected)                                                                               \
    QIcon ORVLineItemStatusPrimitive::function()                                                                                           \
    {                                                                                                                                      \
        static const QIcon image = ORVMAssets::imageNamed(imageNameForKind(kind, selected));                                               \
        return image;                                                                                                                      \
    }
// The kind numbers here must match the cases of imageNameForKind and imageForKind. The four
// selected variants look up the same name but each keeps its own icon.
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusNew, 1, false)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusNewSelected, 1, true)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusMatch, 2, false)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusMatchSelected, 2, true)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusCrossMatch, 3, false)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusCrossMatchSelected, 3, true)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusAdjustment, 4, false)
ORV_LINE_ITEM_STATUS_IMAGE(imageForStatusAdjustmentSelected, 4, true)
#undef ORV_LINE_ITEM_STATUS_IMAGE

QIcon ORVLineItemStatusPrimitive::imageForKind(quint64 kind, bool selected)
{
    switch (ORVLineItemStatusPrimitiveNormalKind(kind)) {
    case 1:
        return selected ? imageForStatusNewSelected() : imageForStatusNew();
    case 2:
        return selected ? imageForStatusMatchSelected() : imageForStatusMatch();
    case 3:
        return selected ? imageForStatusCrossMatchSelected() : imageForStatusCrossMatch();
    case 4:
        return selected ? imageForStatusAdjustmentSelected() : imageForStatusAdjustment();
    default:
        return QIcon();
    }
}

void ORVLineItemStatusPrimitive::registerStatusImages()
{
    // The edge is the fill with its brightness divided by 1.2; for kind 1 the strongest channel
    // goes from 191 to about 159.
    for (const quint64 kind : {1, 2, 3, 4})
        ORVMAssets::registerImage(imageNameForKind(kind, false),
                                  ORVLineItemStatusPrimitiveTag(colorForKind(kind), colorForKind(kind).darker(120)));
    // Kind 1 stands for all kinds here, since the selected name is the same for each of them.
    ORVMAssets::registerImage(imageNameForKind(1, true), ORVLineItemStatusPrimitiveTag(QColor(250, 250, 250), QColor(200, 200, 200)));
}

std::optional<QString> ORVLineItemStatusPrimitive::textForValue(const QVariant& value) const
{
    // This is how the base label gets its text: value 2 is measured and drawn as "MATCH", and
    // value 0 as an empty string.
    return textForKind(value.toULongLong());
}

void ORVLineItemStatusPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize)
{
    // The base fills in the metrics of the bare text first; everything below adjusts those
    // numbers.
    ORVMLayoutLabelPrimitive::calculateContentSizeMetrics(metrics, constrainingContentSize);
    // Without a badge the primitive keeps the badge's height (no width), so that every row is as
    // tall as a row with a badge: the rows take the template's height, measured without one.
    if (kindValue() == 0) {
        metrics.size = QSizeF(0, std::ceil(metrics.size.height()) + 4);
        metrics.topBaseline += 2;
        metrics.bottomBaseline += 2;
        metrics.weightedHorizontalCenter = 0;
        metrics.weightedVerticalCenter = metrics.size.height() / 2;
        return;
    }
    // A text of 30.2 × 13.5 gives 43 × 18: rounded up to 31 × 14, then 12 wider and 4 higher. The
    // height grows by 2 above and 2 below, which is why both baselines move down by 2.
    metrics.size = QSizeF(std::ceil(metrics.size.width()) + 12, std::ceil(metrics.size.height()) + 4);
    metrics.topBaseline += 2;
    metrics.bottomBaseline += 2;
    metrics.weightedHorizontalCenter += 3;
    metrics.weightedVerticalCenter += 2;
}

ORVCLayoutRect ORVLineItemStatusPrimitive::textFrameForContentRect(const ORVCLayoutRect& content)
{
    // These offsets go with the sizes above and with the picture's width in drawRect. In a
    // 43-point content the picture is 37 wide and the text starts at 3.5, so a 31-point text ends
    // 2.5 points before the picture does. Change the three places together.
    return ORVCLayoutRect(content.x + 3.5, content.y + 2, content.width - 3, content.height);
}

QColor ORVLineItemStatusPrimitive::textColorForHighlightStyle(qint32 style) const
{
    // A selected row shows the kind's colour on the light picture.
    return style == 1 ? colorForKind(value().toULongLong()) : QColor(Qt::white);
}

void ORVLineItemStatusPrimitive::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    if (!painter || !shouldDrawContentWithOptions(options))
        return;
    const quint64 kind = kindValue();
    if (kind != 0) {
        const ORVCLayoutRect content = contentRect();
        // The last 6 points of the content stay empty, as a gap between the tag and whatever
        // follows it.
        const QRectF target(content.x, content.y, content.width - 6, content.height);
        const QIcon image = imageForKind(kind, highlightStyle() == 1);
        if (!image.isNull() && target.width() > 0 && target.height() > 0) {
            // The painter may arrive with another composition mode or opacity; the saved state
            // gives it back unchanged before the label draws.
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter->setOpacity(1);
            // The icon is asked for twice the tag's 24 × 16 size. QIcon may return a smaller
            // pixmap, which is scaled to the target anyway; the empty source rectangle means the
            // whole pixmap.
            painter->drawPixmap(target, image.pixmap(QSize(48, 32)), QRectF());
            painter->restore();
        }
    }
    // The text goes on last, over the picture. With kind 0 only this step runs.
    ORVMLayoutLabelPrimitive::drawRect(dirtyRect, painter, options);
}

QVariant ORVLineItemStatusPrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVLineItemStatusPrimitive>());
}
