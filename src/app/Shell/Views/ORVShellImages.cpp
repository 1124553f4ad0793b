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
    const double left = locked ? 5 * unit : 9 * unit;
    arc.moveTo(left, 7 * unit);
    arc.lineTo(left, 5 * unit);
    arc.arcTo(QRectF(left, 1.5 * unit, 6 * unit, 6 * unit), 180, -180);
    arc.lineTo(left + 6 * unit, locked ? 7 * unit : 6 * unit);
    painter.drawPath(arc);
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
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVMAssets::registerImage(ORVShellImagesLocked, ORVShellImagesIcon(true));
    ORVMAssets::registerImage(ORVShellImagesUnlocked, ORVShellImagesIcon(false));
}

QIcon lockImage(bool locked)
{
    registerImages();
    return ORVMAssets::imageNamed(locked ? ORVShellImagesLocked : ORVShellImagesUnlocked);
}

} // namespace ORVShellImages
