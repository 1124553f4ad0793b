/*
 * Draws the toolbar and status images in code, registers them by name in the ORVMAssets table and
 * recolours template images on request. The small drawing functions work on a 16-unit grid, and
 * ORVToolbarImagesIcon runs each of them once per size to fill an icon. registerImages does this
 * once, and image and badgeColor call it before every lookup. tinted stands apart from the table:
 * it takes any icon and keeps its results in a hash used from the main thread only.
 */
#include "Shell/Views/ORVToolbarImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThread>

#include <functional>

namespace {

using ORVToolbarImagesDrawing = std::function<void(QPainter&, double unit)>;

// A square image drawn on a 16-unit grid at each of the usual sizes.
QIcon ORVToolbarImagesIcon(const ORVToolbarImagesDrawing& draw)
{
    QIcon icon;
    // The unit passed to the drawing is the side divided by 16, so 26 pixels give 1.625 and 52
    // give 3.25.
    for (const int side : {16, 26, 32, 52, 64}) {
        QPixmap image(side, side);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, side / 16.0);
        // The painter has to finish before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(image);
    }
    return icon;
}

QPen ORVToolbarImagesPen(const QColor& color, double width)
{
    QPen pen(color, width);
    // Round caps reach half the pen's width past each end point, which the coordinates below have
    // to leave room for.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void ORVToolbarImagesDrawAdd(QPainter& painter, double unit)
{
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.8 * unit));
    // With the caps, the strokes from 3 to 13 cover 2.1 to 13.9 units, still inside the 16-unit
    // square.
    painter.drawLine(QPointF(8 * unit, 3 * unit), QPointF(8 * unit, 13 * unit));
    painter.drawLine(QPointF(3 * unit, 8 * unit), QPointF(13 * unit, 8 * unit));
}

void ORVToolbarImagesDrawRefresh(QPainter& painter, double unit)
{
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.5 * unit));
    const QRectF circle(3 * unit, 3 * unit, 10 * unit, 10 * unit);
    // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. This one runs
    // from 60 to 340 degrees and leaves a gap of 80 on the right.
    painter.drawArc(circle, 60 * 16, 280 * 16);
    QPainterPath head;
    // The arrow head lies over the arc's 60-degree end, at about (10.5, 3.7) on the grid.
    head.moveTo(12.6 * unit, 1.8 * unit);
    head.lineTo(12.6 * unit, 6.0 * unit);
    head.lineTo(8.6 * unit, 5.0 * unit);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(head);
}

void ORVToolbarImagesDrawPayment(QPainter& painter, double unit)
{
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.2 * unit));
    // The painter still has no brush here, so the card is only outlined; with the black brush set
    // earlier it would be filled and the two bars lost in it.
    painter.drawRoundedRect(QRectF(1.5 * unit, 4 * unit, 13 * unit, 8.5 * unit), unit, unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(1.5 * unit, 6 * unit, 13 * unit, 1.6 * unit));
    painter.drawRect(QRectF(3.5 * unit, 9.6 * unit, 4 * unit, 1.2 * unit));
}

void ORVToolbarImagesDrawPost(QPainter& painter, double unit)
{
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.2 * unit));
    painter.drawRoundedRect(QRectF(2 * unit, 3 * unit, 12 * unit, 11 * unit), unit, unit);
    // The two short strokes cross the frame's top edge at 3, from 1.5 to 4.5, like the rings of a
    // calendar.
    painter.drawLine(QPointF(5 * unit, 1.5 * unit), QPointF(5 * unit, 4.5 * unit));
    painter.drawLine(QPointF(11 * unit, 1.5 * unit), QPointF(11 * unit, 4.5 * unit));
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.6 * unit));
    painter.drawPolyline(QPolygonF({QPointF(5 * unit, 9 * unit), QPointF(7.3 * unit, 11.3 * unit), QPointF(11 * unit, 7 * unit)}));
}

void ORVToolbarImagesDrawCalculator(QPainter& painter, double unit)
{
    painter.setPen(ORVToolbarImagesPen(Qt::black, 1.2 * unit));
    painter.drawRoundedRect(QRectF(3 * unit, 1.5 * unit, 10 * unit, 13 * unit), unit, unit);
    painter.drawRect(QRectF(5 * unit, 3.5 * unit, 6 * unit, 2.5 * unit));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The keys' centres fall at 5.5, 8 and 10.5 across and at 8, 10.2 and 12.4 down; with a radius
    // of 0.7 the last row ends at 13.1, above the frame's bottom at 14.5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawEllipse(QPointF((5.5 + 2.5 * column) * unit, (8 + 2.2 * row) * unit), 0.7 * unit, 0.7 * unit);
}

void ORVToolbarImagesDrawBadgeSign(QPainter& painter, double unit, const QColor& fill, bool exclamation)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (exclamation) {
        QPainterPath triangle;
        triangle.moveTo(8 * unit, 1.5 * unit);
        triangle.lineTo(15 * unit, 14 * unit);
        triangle.lineTo(1 * unit, 14 * unit);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        // The white mark is painted over the filled triangle, so it has to follow it.
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(7.2 * unit, 5.2 * unit, 1.6 * unit, 5 * unit), 0.6 * unit, 0.6 * unit);
        painter.drawEllipse(QPointF(8 * unit, 12 * unit), 0.9 * unit, 0.9 * unit);
    } else {
        // The information image carries a count drawn over it, so it is a plain disc.
        painter.drawEllipse(QRectF(1 * unit, 1 * unit, 14 * unit, 14 * unit));
    }
}

// The status area's backdrop: a soft rounded panel, drawn at the sizes it is shown in so that its
// corners are never stretched.
QIcon ORVToolbarImagesStatusBackdrop()
{
    QIcon icon;
    for (const QSize size : {QSize(120, 40), QSize(360, 44), QSize(720, 88)}) {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lines and corners are designed for a height of 44: the 88-point size doubles them,
        // giving a corner radius of 12.
        const double scale = size.height() / 44.0;
        painter.setPen(QPen(QColor(0, 0, 0, 40), scale));
        painter.setBrush(QColor(245, 246, 248));
        // The inset is half the pen's width, which keeps the whole outline within the pixmap.
        painter.drawRoundedRect(QRectF(0.5 * scale, 0.5 * scale, size.width() - scale, size.height() - scale), 6 * scale, 6 * scale);
        painter.end();
        icon.addPixmap(image);
    }
    return icon;
}

} // namespace

namespace ORVToolbarImages {

void registerImages()
{
    static bool registered = false;
    if (registered)
        return;
    // Set once and never cleared, so the drawing work is done a single time however often images
    // are asked for.
    registered = true;
    ORVMAssets::registerImage(addIcon, ORVToolbarImagesIcon(ORVToolbarImagesDrawAdd));
    ORVMAssets::registerImage(refreshIcon, ORVToolbarImagesIcon(ORVToolbarImagesDrawRefresh));
    ORVMAssets::registerImage(payment, ORVToolbarImagesIcon(ORVToolbarImagesDrawPayment));
    ORVMAssets::registerImage(postTransaction, ORVToolbarImagesIcon(ORVToolbarImagesDrawPost));
    ORVMAssets::registerImage(calculator, ORVToolbarImagesIcon(ORVToolbarImagesDrawCalculator));
    ORVMAssets::registerImage(status, ORVToolbarImagesStatusBackdrop());
    // The icon builder passes only a painter and a unit, so the lambda supplies the sign's colour
    // and shape.
    ORVMAssets::registerImage(statusWarning, ORVToolbarImagesIcon([](QPainter& painter, double unit) {
                                  ORVToolbarImagesDrawBadgeSign(painter, unit, QColor(0xE0, 0x8E, 0x0B), true);
                              }));
    ORVMAssets::registerImage(statusInformation, ORVToolbarImagesIcon([](QPainter& painter, double unit) {
                                  ORVToolbarImagesDrawBadgeSign(painter, unit, QColor(0xC9, 0xD6, 0xEA), false);
                              }));
    ORVMAssets::registerColor(badgeColorName, QColor(0xD9, 0x30, 0x25));
}

QIcon image(const QString& name)
{
    // Registering here lets callers ask for a name without any earlier set-up call.
    registerImages();
    return ORVMAssets::imageNamed(name);
}

QIcon tinted(const QIcon& templateImage, const QColor& color)
{
    // Every window's tool bar asks for its items' pictures: each image is tinted once a colour and
    // kept (on the main thread, where the bars are made; anywhere else it is tinted each time).
    static QHash<std::pair<qint64, QRgb>, QIcon> kept;
    // The hash has no lock, so only the application's main thread may read or fill it. Without an
    // application object nothing is kept either.
    const bool keep = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // The cache key stands for the icon's contents, so a changed icon is tinted anew. The colour
    // is keyed with its alpha, so two tints that differ only in transparency stay apart.
    const std::pair<qint64, QRgb> key{templateImage.cacheKey(), color.rgba()};
    if (keep) {
        if (const auto found = kept.constFind(key); found != kept.constEnd())
            return found.value();
    }
    QIcon result;
    // The result holds just the sizes the template lists; an icon that lists none gives an empty
    // one.
    for (const QSize& size : templateImage.availableSizes()) {
        QPixmap pixmap = templateImage.pixmap(size);
        QPainter painter(&pixmap);
        // SourceIn puts the new colour only where the picture is already opaque, in proportion to
        // its alpha. The shape and its smooth edges stay, while the template's own colours are
        // lost.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
        painter.end();
        result.addPixmap(pixmap);
    }
    if (keep)
        kept.insert(key, result);
    return result;
}

QColor badgeColor()
{
    registerImages();
    // The fallback repeats the value registered above, so a new badge colour has to be entered in
    // both places.
    return ORVMAssets::colorNamed(badgeColorName).value_or(QColor(0xD9, 0x30, 0x25));
}

} // namespace ORVToolbarImages
