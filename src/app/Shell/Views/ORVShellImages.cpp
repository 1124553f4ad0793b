/*
 * Draws the padlock and the locked-document images in code and puts them into the ORVMAssets table
 * under fixed names. Each picture is drawn on a small unit grid scaled to the wanted side, so one
 * set of coordinates serves the four sizes an icon holds. lockImage and syncDocumentLockedImage
 * call registerImages before they look a name up, so callers need no set-up step.
 */
#include "Shell/Views/ORVShellImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QString ORVShellImagesLocked = QStringLiteral("NSLockLockedTemplate");
const QString ORVShellImagesUnlocked = QStringLiteral("NSLockUnlockedTemplate");

// A template padlock in black on transparent, `side` pixels square.
QPixmap ORVShellImagesPadlock(int side, bool locked)
{
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 16-unit grid: at side 32 a unit is 2 pixels and the body starts
    // at (6, 14), 20 wide and 16 high.
    const double unit = side / 16.0;
    const QRectF body(3 * unit, 7 * unit, 10 * unit, 8 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(body, unit, unit);
    QPen shackle(Qt::black, 1.6 * unit);
    shackle.setCapStyle(Qt::FlatCap);
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // Closed, the legs stand at 5 and 11, both over the body, which spans 3 to 13. Open, they
    // stand at 9 and 15, so the right leg hangs beside the body and ends at 6, above the body's
    // top at 7.
    const double left = locked ? 5 * unit : 9 * unit;
    arc.moveTo(left, 7 * unit);
    arc.lineTo(left, 5 * unit);
    // Starts at the left end of the circle (180 degrees) and sweeps clockwise over the top, since
    // a negative sweep is clockwise in Qt.
    arc.arcTo(QRectF(left, 1.5 * unit, 6 * unit, 6 * unit), 180, -180);
    arc.lineTo(left + 6 * unit, locked ? 7 * unit : 6 * unit);
    painter.drawPath(arc);
    return image;
}

// A page with a folded corner and a cloud on it, a padlock over its lower right corner.
QPixmap ORVShellImagesSyncDocumentLocked(int side)
{
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This image uses a 32-unit grid, so at side 16 a unit is half a pixel.
    const double unit = side / 32.0;
    QPainterPath page;
    page.moveTo(5 * unit, 2 * unit);
    page.lineTo(19 * unit, 2 * unit);
    page.lineTo(25 * unit, 8 * unit);
    page.lineTo(25 * unit, 29 * unit);
    page.lineTo(5 * unit, 29 * unit);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x8a, 0x8f, 0x96), 0.9 * unit));
    painter.setBrush(QColor(0xfb, 0xfb, 0xfc));
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(19 * unit, 2 * unit);
    fold.lineTo(19 * unit, 8 * unit);
    fold.lineTo(25 * unit, 8 * unit);
    painter.setBrush(QColor(0xe3, 0xe6, 0xea));
    painter.drawPath(fold);
    // The cloud.
    QPainterPath cloud;
    // The cloud's parts overlap; under the default odd-even rule the overlaps would be left out as
    // holes.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(8 * unit, 12 * unit, 7 * unit, 6 * unit));
    cloud.addEllipse(QRectF(11.5 * unit, 9.5 * unit, 8 * unit, 8 * unit));
    cloud.addEllipse(QRectF(16 * unit, 12.5 * unit, 6 * unit, 5.5 * unit));
    cloud.addRoundedRect(QRectF(9.5 * unit, 14 * unit, 11 * unit, 4 * unit), 2 * unit, 2 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3b, 0x8e, 0xde));
    painter.drawPath(cloud.simplified());
    // The padlock.
    const QRectF body(17 * unit, 21 * unit, 12 * unit, 9.5 * unit);
    painter.setBrush(QColor(0x3a, 0x3f, 0x46));
    painter.setPen(QPen(Qt::white, 0.8 * unit));
    QPen shackle(QColor(0x3a, 0x3f, 0x46), 2 * unit);
    shackle.setCapStyle(Qt::FlatCap);
    // The shackle needs a thick pen and no brush; restoring brings back the white outline and dark
    // fill set above for the body.
    painter.save();
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(19.5 * unit, 21.5 * unit);
    arc.lineTo(19.5 * unit, 19 * unit);
    arc.arcTo(QRectF(19.5 * unit, 15 * unit, 7 * unit, 7 * unit), 180, -180);
    arc.lineTo(26.5 * unit, 21.5 * unit);
    painter.drawPath(arc);
    painter.restore();
    // Drawn after the shackle so that the body covers the ends of its legs, which reach half a
    // unit below the body's top edge.
    painter.drawRoundedRect(body, 1.5 * unit, 1.5 * unit);
    // The keyhole: a white disc with a narrow slot running down from its centre.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(23 * unit, 25 * unit), 1.3 * unit, 1.3 * unit);
    painter.drawRect(QRectF(22.5 * unit, 25 * unit, 1 * unit, 3 * unit));
    return image;
}

QIcon ORVShellImagesIcon(bool locked)
{
    QIcon icon;
    for (const int side : {16, 32, 64, 128})
        icon.addPixmap(ORVShellImagesPadlock(side, locked));
    return icon;
}

} // namespace

namespace ORVShellImages {

void registerImages()
{
    // The images are drawn and registered on the first call only; later calls return at once,
    // which keeps the lookups below cheap.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVMAssets::registerImage(ORVShellImagesLocked, ORVShellImagesIcon(true));
    ORVMAssets::registerImage(ORVShellImagesUnlocked, ORVShellImagesIcon(false));
    QIcon syncDocument;
    for (const int side : {16, 32, 64, 128})
        syncDocument.addPixmap(ORVShellImagesSyncDocumentLocked(side));
    ORVMAssets::registerImage(syncDocumentLockedImageName, syncDocument);
}

QIcon lockImage(bool locked)
{
    registerImages();
    return ORVMAssets::imageNamed(locked ? ORVShellImagesLocked : ORVShellImagesUnlocked);
}

QIcon syncDocumentLockedImage()
{
    registerImages();
    return ORVMAssets::imageNamed(syncDocumentLockedImageName);
}

} // namespace ORVShellImages
