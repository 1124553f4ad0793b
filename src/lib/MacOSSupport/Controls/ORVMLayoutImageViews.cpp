/*
 * Draws two kinds of widget background and makes file thumbnails. The stretchable view treats its
 * image as a cache: changing a name or cap empties it, and the next paint loads it again. The
 * framed view keeps ready-made paths, which must be rebuilt whenever size, frame width or radius
 * changes, since painting only reads them. Thumbnails try the file's picture first and its icon
 * second, and are kept in one process-wide cache behind a mutex.
 */
#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <qdrawutil.h>

#include <algorithm>
#include <map>
#include <mutex>

// ---- stretchable image ----

ORVMStretchableImageView::ORVMStretchableImageView(QWidget* parent) : QWidget(parent) {}

void ORVMStretchableImageView::setImage(const QImage& image)
{
    if (image == m_image && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    update();
}

// Like the other cap setters and setImageName, this clears the image so that
// loadNamedImageIfNeeded runs at the next paint. An image given directly through setImage is
// dropped as well.
void ORVMStretchableImageView::setLeftCap(double cap)
{
    if (cap == m_caps.left())
        return;
    m_caps.setLeft(cap);
    setImage(QImage());
}

void ORVMStretchableImageView::setRightCap(double cap)
{
    if (cap == m_caps.right())
        return;
    m_caps.setRight(cap);
    setImage(QImage());
}

void ORVMStretchableImageView::setTopCap(double cap)
{
    if (cap == m_caps.top())
        return;
    m_caps.setTop(cap);
    setImage(QImage());
}

void ORVMStretchableImageView::setBottomCap(double cap)
{
    if (cap == m_caps.bottom())
        return;
    m_caps.setBottom(cap);
    setImage(QImage());
}

void ORVMStretchableImageView::setImageName(const QString& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    setImage(QImage());
}

void ORVMStretchableImageView::loadNamedImageIfNeeded()
{
    // An image that is already present wins over the name, whether it was loaded earlier or set
    // directly.
    if (!m_image.isNull() || m_imageName.isEmpty())
        return;
    const QIcon icon = ORVMAssets::imageNamed(m_imageName);
    const QList<QSize> sizes = icon.availableSizes();
    // An icon that lists no sizes leaves the image null and the load uncounted, so the next paint
    // tries again.
    if (sizes.isEmpty())
        return;
    // The member is assigned directly because this runs inside paintEvent, where setImage would
    // call update() and schedule another paint.
    m_image = icon.pixmap(sizes.constLast()).toImage();
    ++m_loads;
}

void ORVMStretchableImageView::paintEvent(QPaintEvent*)
{
    loadNamedImageIfNeeded();
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source); // the image replaces what is below
    const QPixmap pixmap = QPixmap::fromImage(m_image);
    const QMargins caps(int(m_caps.left()), int(m_caps.top()), int(m_caps.right()), int(m_caps.bottom()));
    // Corners keep their size, edges stretch along one axis and the centre along both. An image 20
    // wide with side caps of 6, drawn 100 wide, stretches its middle 8 columns over 88. Fractions
    // of a cap were cut off above: 4.7 counts as 4.
    qDrawBorderPixmap(&painter, rect(), caps, pixmap);
}

// ---- framed background ----

ORVMFramedBackgroundView::ORVMFramedBackgroundView(QWidget* parent) : QWidget(parent) {}

void ORVMFramedBackgroundView::setFillColor(const QColor& color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    update();
}

void ORVMFramedBackgroundView::setFrameColor(const std::optional<QColor>& color)
{
    if (color == m_frameColor)
        return;
    m_frameColor = color;
    update();
}

void ORVMFramedBackgroundView::setFrameWidth(double width)
{
    if (width == m_frameWidth)
        return;
    m_frameWidth = width;
    // The inset and the frame's radius both derive from the width, so the paths are rebuilt before
    // the repaint. The colour setters need only the repaint.
    layoutPaths();
    update();
}

void ORVMFramedBackgroundView::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    layoutPaths();
    update();
}

void ORVMFramedBackgroundView::layoutPaths()
{
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const double radius = std::max(0.0, m_cornerRadius);
    m_fillPath = QPainterPath();
    m_fillPath.addRoundedRect(bounds, radius, radius);
    // The old frame path stays in place here; drawFrame checks the width itself and so does not
    // stroke it.
    if (m_frameWidth == 0)
        return;
    // The stroke lies wholly inside the bounds; a frame wider than twice the radius has square
    // corners rather than a negative radius.
    const double inset = m_frameWidth / 2;
    // Bounds of 100 by 50 with a width of 4 and a radius of 10 give an inset of 2, a rectangle of
    // 96 by 46 at (2, 2) and a radius of 8. The stroke then covers the outermost 4 units. With a
    // radius of 1 the difference is -1, which becomes 0.
    m_frameRect = bounds.adjusted(inset, inset, -inset, -inset);
    m_frameCornerRadius = std::max(0.0, m_cornerRadius - inset);
    m_framePath = QPainterPath();
    m_framePath.addRoundedRect(m_frameRect, m_frameCornerRadius, m_frameCornerRadius);
}

void ORVMFramedBackgroundView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPaths();
}

void ORVMFramedBackgroundView::drawFill(QPainter& painter)
{
    painter.fillPath(m_fillPath, m_fillColor);
}

void ORVMFramedBackgroundView::drawFrame(QPainter& painter)
{
    if (!m_frameColor || m_frameWidth == 0)
        return;
    painter.strokePath(m_framePath, QPen(*m_frameColor, m_frameWidth));
}

void ORVMFramedBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill covers the full bounds, so the frame has to be painted after it to stay visible.
    drawFill(painter);
    drawFrame(painter);
}

// ---- thumbnails ----

namespace {
// The lock guards the map and the hashes inside it; hold it for every access to bySize. The outer
// key is width and height, the inner one the file's URL.
struct ORVMLayoutImageViewsCache {
    std::mutex lock;
    std::map<std::pair<int, int>, QHash<QUrl, QImage>> bySize;
};

ORVMLayoutImageViewsCache& ORVMLayoutImageViewsThumbnailCache()
{
    // A local static is built on first use, and the language guarantees that this happens once
    // even when several threads arrive together.
    static ORVMLayoutImageViewsCache cache;
    return cache;
}

// A plain page with a folded corner, drawn without the platform's icon theme.
QImage ORVMLayoutImageViewsPlainPage(QSize size)
{
    // A QImage can be painted on any thread, unlike a QPixmap, and this page is also drawn on
    // background threads. Its pixels start uninitialised, hence the transparent fill.
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // At 100 by 100 the fold is 25: the page spans 15 to 85 across and 5 to 95 down, with its top
    // right corner cut from (60, 5) to (85, 30).
    const double fold = std::min(w, h) * 0.25;
    QPainterPath outline;
    outline.moveTo(w * 0.15, h * 0.05);
    outline.lineTo(w * 0.85 - fold, h * 0.05);
    outline.lineTo(w * 0.85, h * 0.05 + fold);
    outline.lineTo(w * 0.85, h * 0.95);
    outline.lineTo(w * 0.15, h * 0.95);
    outline.closeSubpath();
    painter.fillPath(outline, QColor(250, 250, 250));
    painter.strokePath(outline, QPen(QColor(140, 140, 140), 1));
    return page;
}
} // namespace

namespace ORVMLayoutImageThumbnails {

QImage previewOfImageFile(const QString& path, QSize size)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return QImage();
    // The scaled size must be set before read(), so that the reader returns the small picture
    // directly. For a 200 by 200 target, 4000 by 3000 becomes 200 by 150; 4000 by 1 would round to
    // a height of 0, which is raised to 1. If the size is unknown or the target empty, the picture
    // is read unscaled.
    const QSize full = reader.size();
    if (full.isValid() && !size.isEmpty())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QImage iconForFile(const QString& path, QSize size)
{
    // Icons and pixmaps belong to the GUI thread, so any other thread, or a process without an
    // application object, gets the plain page.
    const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (mainThread) {
        const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
        // The pixmap may come back in another size than asked. Scaling keeps its proportions, so a
        // 32 by 32 icon fitted to 64 by 48 ends up 48 by 48.
        const QImage image = icon.isNull() ? QImage() : icon.pixmap(size).toImage();
        if (!image.isNull())
            return image.size() == size ? image : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return ORVMLayoutImageViewsPlainPage(size);
}

// The lock is taken twice, once to look up and once to store, with the slow work between. Two
// threads may therefore both make the same thumbnail, and the second to store gets the first one's
// image.
QImage thumbnailForFile(const QUrl& file, QSize size)
{
    if (file.isEmpty())
        return QImage();
    ORVMLayoutImageViewsCache& cache = ORVMLayoutImageViewsThumbnailCache();
    const std::pair<int, int> key(size.width(), size.height());
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        const QHash<QUrl, QImage>& images = cache.bySize[key];
        if (const auto found = images.constFind(file); found != images.constEnd())
            return *found;
    }
    // Made outside the lock: reading a large picture must not hold up other callers.
    QImage thumbnail = previewOfImageFile(file.toLocalFile(), size);
    if (thumbnail.isNull())
        thumbnail = iconForFile(file.toLocalFile(), size);
    const std::lock_guard<std::mutex> guard(cache.lock);
    QHash<QUrl, QImage>& images = cache.bySize[key];
    // A caller that made it meanwhile wins, so every caller gets the same image.
    return *images.insert(file, images.value(file, thumbnail));
}

} // namespace ORVMLayoutImageThumbnails
