#pragma once
// Small image pieces of the application's views:
// - `ORVMStretchableImageView` draws a named image over its whole bounds, stretching only the part
//   inside its cap insets (editor backgrounds, focus indicators). The named image is loaded at the
//   first paint after the name or an inset changed.
// - `ORVMFramedBackgroundView` fills a rounded rectangle and strokes a rounded frame wholly inside
//   its bounds. The frame's corner radius is the fill's less half the frame width, never below 0.
// - `ORVMLayoutImageThumbnails` gives a cached preview of a file at a size: the picture itself for
//   image files, else the file's icon. Callable from any thread.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QUrl>
#include <QWidget>

#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMStretchableImageView : public QWidget {
public:
    explicit ORVMStretchableImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    double leftCap() const { return m_caps.left(); }
    double rightCap() const { return m_caps.right(); }
    double topCap() const { return m_caps.top(); }
    double bottomCap() const { return m_caps.bottom(); }
    // A change drops the image, so that the named image is loaded again with the new insets.
    void setLeftCap(double cap);
    void setRightCap(double cap);
    void setTopCap(double cap);
    void setBottomCap(double cap);
    const QString& imageName() const { return m_imageName; }
    void setImageName(const QString& name);
    // How many times a named image was loaded (a changed inset or name loads it again).
    int namedImageLoads() const { return m_loads; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadNamedImageIfNeeded();

    QImage m_image;
    QMarginsF m_caps;
    QString m_imageName;
    int m_loads = 0;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMFramedBackgroundView : public QWidget {
public:
    explicit ORVMFramedBackgroundView(QWidget* parent = nullptr);

    const QColor& fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    // No frame colour: no frame.
    const std::optional<QColor>& frameColor() const { return m_frameColor; }
    void setFrameColor(const std::optional<QColor>& color);
    double frameWidth() const { return m_frameWidth; }
    void setFrameWidth(double width);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    // Rebuilt at every layout: the fill over the bounds, the frame inset by half its width (left as
    // it was while the width is 0).
    void layoutPaths();
    const QPainterPath& fillPath() const { return m_fillPath; }
    const QPainterPath& framePath() const { return m_framePath; }
    // The frame path's rectangle and corner radius as last built.
    const QRectF& frameRect() const { return m_frameRect; }
    double frameCornerRadius() const { return m_frameCornerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void drawFill(QPainter& painter);
    virtual void drawFrame(QPainter& painter);

private:
    QColor m_fillColor = Qt::white;
    std::optional<QColor> m_frameColor;
    double m_frameWidth = 1.0;
    double m_cornerRadius = 0;
    QPainterPath m_fillPath;
    QPainterPath m_framePath;
    QRectF m_frameRect;
    double m_frameCornerRadius = 0;
};

namespace ORVMLayoutImageThumbnails {
// The cached thumbnail of a local file at `size` (null for an empty URL). The same file and size
// give the same image (sharing its data) for the life of the process.
ORV_MACOS_SUPPORT_EXPORT QImage thumbnailForFile(const QUrl& file, QSize size);
// The picture of an image file scaled to fit `size`; null when the file is no readable image.
QImage previewOfImageFile(const QString& path, QSize size);
// The file's icon at `size`: the platform's icon on the main thread, a plain page elsewhere or
// when the platform has none.
QImage iconForFile(const QString& path, QSize size);
} // namespace ORVMLayoutImageThumbnails
