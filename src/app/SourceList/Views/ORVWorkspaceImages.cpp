/*
 * Draws the focus frame in code, registers it as a named icon and reads it back as an image, so
 * registerImages() has to run before focusIndicatorImage() can find the frame.
 */
#include "SourceList/Views/ORVWorkspaceImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int ORVWorkspaceImagesFrameSide = 24;
} // namespace

namespace ORVWorkspaceImages {

void registerImages()
{
    QImage frame(ORVWorkspaceImagesFrameSide, ORVWorkspaceImagesFrameSide, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    // The 3-wide pen reaches 1.5 to each side of its path: starting at 1.5 with a side of 24 - 3 =
    // 21, the stroke's outer edge runs from 0 to 24 and is not clipped.
    painter.drawRoundedRect(QRectF(1.5, 1.5, ORVWorkspaceImagesFrameSide - 3, ORVWorkspaceImagesFrameSide - 3), 4, 4);
    painter.end();
    ORVMAssets::registerImage(focusIndicatorImageName, QIcon(QPixmap::fromImage(frame)));
}

QImage focusIndicatorImage()
{
    const QIcon icon = ORVMAssets::imageNamed(focusIndicatorImageName);
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(ORVWorkspaceImagesFrameSide, ORVWorkspaceImagesFrameSide)).toImage();
}

double focusIndicatorCap()
{
    // The corner curve ends 1.5 + 4 = 5.5 from the edge, so a cap of 8 keeps it out of the
    // stretched middle.
    return 8;
}

} // namespace ORVWorkspaceImages
