#include "SourceList/Views/ORVSourceListImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QThread>

namespace {

const QString ORVSourceListImagesFolder = QStringLiteral(":/Tallora/SourceList/Icons");

// The drawing at `side` pixels, black on clear.
QPixmap ORVSourceListImagesRender(QSvgRenderer& renderer, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return QPixmap::fromImage(image);
}

// The icon's picture at `size` points, `color` wherever it is opaque.
QPixmap ORVSourceListImagesTint(const QIcon& icon, QSize size, const QColor& color, qreal ratio)
{
    const QSize pixels = size * ratio;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The largest picture scaled down: the icon's own choice would pick the smaller drawing and
    // scale it up.
    const QList<QSize> sizes = icon.availableSizes();
    QSize source = pixels;
    for (const QSize& available : sizes)
        if (available.width() >= pixels.width() && (source == pixels || available.width() < source.width()))
            source = available;
    painter.drawPixmap(QRect(QPoint(0, 0), pixels), icon.pixmap(source));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixels), color);
    painter.end();
    QPixmap tinted = QPixmap::fromImage(image);
    tinted.setDevicePixelRatio(ratio);
    return tinted;
}

} // namespace

namespace ORVSourceListImages {

QStringList imageNames()
{
    QStringList names;
    const QFileInfoList files = QDir(ORVSourceListImagesFolder).entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        names << file.completeBaseName();
    return names;
}

void registerImages()
{
    for (const QString& name : imageNames()) {
        QSvgRenderer renderer(QStringLiteral("%1/%2.svg").arg(ORVSourceListImagesFolder, name));
        if (!renderer.isValid()) {
            qCWarning(orvApplicationLog, "The source-list image %s could not be read", qPrintable(name));
            continue;
        }
        // The drawing's own size, and twice it for dense screens; other sizes scale from these.
        const int side = qMax(1, renderer.defaultSize().width());
        QIcon icon;
        icon.addPixmap(ORVSourceListImagesRender(renderer, side));
        icon.addPixmap(ORVSourceListImagesRender(renderer, side * 2));
        icon.setIsMask(true);
        ORVMAssets::registerImage(name, icon);
    }
}

QPixmap tintedPixmap(const QIcon& icon, QSize size, const QColor& color, qreal ratio)
{
    // Every paint of the sidebar asks again for each row's picture: drawn once for each icon, size,
    // colour and density, then kept in the application's pixmap cache (on the main thread only,
    // where the views paint; anywhere else it is drawn each time).
    const QString key = QStringLiteral("ORVSourceListImages:%1:%2x%3:%4:%5")
                            .arg(icon.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba(), 0, 16)
                            .arg(ratio);
    const bool cached = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QPixmap tinted;
    if (cached && QPixmapCache::find(key, &tinted))
        return tinted;
    tinted = ORVSourceListImagesTint(icon, size, color, ratio);
    if (cached)
        QPixmapCache::insert(key, tinted);
    return tinted;
}

} // namespace ORVSourceListImages
