/*
 * Draws a cloud icon, plain or with a warning triangle, from vector paths at four sizes and puts
 * both variants in the named-image table under the header's two names. image() runs
 * registerImages() before each lookup, so callers need no set-up step, and a static flag makes
 * later runs return at once. The drawing uses QPixmap, so the GUI application object must exist
 * before the first call.
 */
#include "OnlineBanking/Views/ORVAccountConnectionImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap connectionImagesCloud(int side, bool warning)
{
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes are placed on a 32-unit grid: at side 48 a unit is 1.5 pixels, so the left ellipse
    // starts at (3, 18).
    const double unit = side / 32.0;
    QPainterPath cloud;
    // The four shapes overlap; the default odd-even rule would leave holes where two of them cover
    // the same area.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(2 * unit, 12 * unit, 11 * unit, 10 * unit));
    cloud.addEllipse(QRectF(8 * unit, 6 * unit, 14 * unit, 14 * unit));
    cloud.addEllipse(QRectF(18 * unit, 11 * unit, 11 * unit, 11 * unit));
    cloud.addRoundedRect(QRectF(5 * unit, 15 * unit, 21 * unit, 7 * unit), 3 * unit, 3 * unit);
    painter.setPen(QPen(QColor(0x23, 0x6f, 0xb8), 0.8 * unit));
    painter.setBrush(QColor(0x3b, 0x8e, 0xde));
    // Merging the shapes into one outline keeps the pen from stroking the edges inside the cloud.
    painter.drawPath(cloud.simplified());
    if (!warning)
        return image;
    // A warning triangle with an exclamation mark.
    QPainterPath triangle;
    triangle.moveTo(23 * unit, 15 * unit);
    triangle.lineTo(31 * unit, 30 * unit);
    triangle.lineTo(15 * unit, 30 * unit);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(0x8a, 0x62, 0x00), 0.8 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xf5, 0xc2, 0x11));
    painter.drawPath(triangle);
    painter.setPen(QPen(QColor(0x2b, 0x20, 0x00), 1.8 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(23 * unit, 20 * unit), QPointF(23 * unit, 25 * unit));
    // With a round-capped pen a single point comes out as a dot 1.8 units across.
    painter.drawPoint(QPointF(23 * unit, 28 * unit));
    return image;
}

QIcon connectionImagesIcon(bool warning)
{
    QIcon icon;
    for (const int side : {32, 48, 64, 96})
        icon.addPixmap(connectionImagesCloud(side, warning));
    return icon;
}

} // namespace

namespace ORVAccountConnectionImages {

void registerImages()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVMAssets::registerImage(cloudImageName, connectionImagesIcon(false));
    ORVMAssets::registerImage(cloudWarningImageName, connectionImagesIcon(true));
}

QIcon image(const QString& name)
{
    registerImages();
    return ORVMAssets::imageNamed(name);
}

} // namespace ORVAccountConnectionImages
