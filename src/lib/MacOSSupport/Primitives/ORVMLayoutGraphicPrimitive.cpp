/*
 * Draws an image in a layout's content rectangle and, when highlighting is on, swaps in a copy
 * tinted for the highlight and hover state. Drawing gets that copy from imageForHighlightStyle,
 * which looks it up in a table shared by the whole process and makes it on a miss. Changing the
 * picture under a name drops that name's copies, and an event filter on the application empties
 * the table when the palette changes.
 */
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"

#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPalette>

namespace {
// Empties the tinted copies whenever the application's palette changes: the colours they were
// made with may no longer be the ones asked for.
class ORVMLayoutGraphicPaletteWatcher : public QObject {
public:
    ORVMLayoutGraphicPaletteWatcher(QHash<QString, QImage>* tinted, QObject* parent) : QObject(parent), m_tinted(tinted) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            m_tinted->clear();
        // Returning false lets the event travel on, so the application still handles its own
        // palette change.
        return false;
    }

private:
    QHash<QString, QImage>* m_tinted;
};

// Tinted copies by colour and image name, made once each until the palette changes.
QHash<QString, QImage>& ORVMLayoutGraphicTinted()
{
    static QHash<QString, QImage> tinted;
    static bool watching = false;
    // Without an application object there is nothing to watch yet, so the flag stays false and a
    // later call tries again. Once set, it keeps further calls from installing a second watcher.
    if (!watching && qApp) {
        watching = true;
        qApp->installEventFilter(new ORVMLayoutGraphicPaletteWatcher(&tinted, qApp));
    }
    return tinted;
}
} // namespace

void ORVMLayoutGraphicPrimitive::clearTintedImageCache()
{
    ORVMLayoutGraphicTinted().clear();
}

qsizetype ORVMLayoutGraphicPrimitive::tintedImageCacheCount()
{
    return ORVMLayoutGraphicTinted().size();
}

void ORVMLayoutGraphicPrimitive::setImage(const QImage& image, const QString& name)
{
    if (image == m_image && name == m_imageName)
        return;
    if (!name.isEmpty() && name == m_imageName) {
        // Another picture under the same name: copies tinted from the old one would be drawn.
        const QString suffix = QLatin1Char('.') + name;
        // Keys look like "#ffff0000.star", so the suffix ".star" finds that name in whatever
        // colour. It also matches an image named "big.star", which costs no more than tinting that
        // one again.
        ORVMLayoutGraphicTinted().removeIf([&](const auto& entry) { return entry.key().endsWith(suffix); });
    }
    m_image = image;
    m_imageName = name;
    setNeedsResizing(true);
}

QImage ORVMLayoutGraphicPrimitive::imageForHighlightStyle(qint32 highlight, bool mouseOver) const
{
    if (!m_highlights)
        return m_image;
    std::optional<QColor> tint;
    const QPalette palette = QApplication::palette();
    switch (highlight) {
    case 0:
        tint = style() ? (mouseOver ? style()->hoverTextColor() : style()->textColor()) : std::nullopt;
        if (!tint)
            tint = palette.color(mouseOver ? QPalette::PlaceholderText : QPalette::WindowText);
        break;
    // Hovering with no hover colour from the style leaves the tint empty, and the image is then
    // returned as it is, unlike case 0, which falls back to the palette.
    case 2:
        tint =
            mouseOver ? (style() ? style()->hoverTextColor() : std::nullopt) : std::optional<QColor>(palette.color(QPalette::WindowText));
        break;
    case 1:
        if (mouseOver)
            return m_image;
        tint = palette.color(QPalette::HighlightedText);
        break;
    default:
        return m_image;
    }
    if (!tint || m_imageName.isEmpty())
        return m_image; // unnamed images are not tinted (no key to share them under)
    // The alpha is part of the key, so a translucent and an opaque version of one colour get
    // separate copies. The picture is not part of it: graphics with the same name share a copy, so
    // a name must stand for one picture.
    const QString key = tint->name(QColor::HexArgb) + QLatin1Char('.') + m_imageName;
    auto found = ORVMLayoutGraphicTinted().constFind(key);
    if (found == ORVMLayoutGraphicTinted().constEnd())
        found = ORVMLayoutGraphicTinted().insert(key, ORVFCGImageRefCreateTemplateImageWithColor(m_image, *tint));
    return found.value();
}

QSizeF ORVMLayoutGraphicPrimitive::canonicalSize() const
{
    // The image's own pixel size counts only when neither dimension was set: {0, 0} with a 32 x 16
    // image gives 32 x 16, while {20, 0} is returned unchanged.
    if (m_imageSize.width() <= 0 && m_imageSize.height() <= 0 && !m_image.isNull())
        return QSizeF(m_image.size());
    return m_imageSize;
}

void ORVMLayoutGraphicPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF canonical = canonicalSize();
    // Width and height are cut independently here; the proportions are restored in
    // imageRectInContentRect.
    const double width = std::min(canonical.width(), constraint.width());
    const double height = std::min(canonical.height(), constraint.height());
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = height - topBaselineDescent;
    metrics.bottomBaseline = height - bottomBaselineDescent;
    metrics.weightedHorizontalCenter = width * 0.5 + weightedHorizontalCenterOffest;
    metrics.weightedVerticalCenter = height * 0.5 + weightedVerticalCenterOffest;
}

QRectF ORVMLayoutGraphicPrimitive::imageRectInContentRect(const QRectF& content) const
{
    if (m_imageSize.width() > 0 && m_imageSize.height() > 0 && !m_image.isNull()) {
        // The smaller ratio wins, so the whole image fits, and the rest is split evenly on both
        // sides: a 100 x 50 image in a 40 x 40 content takes scale 0.4, is drawn 40 x 20 and
        // starts 10 below the top.
        const double scale = std::min(content.width() / m_image.width(), content.height() / m_image.height());
        const QSizeF drawn(m_image.width() * scale, m_image.height() * scale);
        return QRectF(content.topLeft() + QPointF((content.width() - drawn.width()) * 0.5, (content.height() - drawn.height()) * 0.5),
                      drawn);
    }
    // Without a full fixed size the image is stretched to fill the content rectangle.
    return content;
}

void ORVMLayoutGraphicPrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || m_image.isNull() || !shouldDrawContentWithOptions(options))
        return;
    const QImage shown = imageForHighlightStyle(highlightStyle(), options.value(ORVCLayoutDrawingOptionHoverStateKey).toBool());
    painter->drawImage(imageRectInContentRect(contentRect().toQRectF()), shown);
}

void ORVMLayoutGraphicPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy being of this class, as makeEmptyCopy creates it; a subclass has
    // to return its own type there.
    auto& graphic = static_cast<ORVMLayoutGraphicPrimitive&>(copy);
    graphic.m_image = m_image;
    graphic.m_imageName = m_imageName;
    graphic.m_imageSize = m_imageSize;
    graphic.m_highlights = m_highlights;
    graphic.topBaselineDescent = topBaselineDescent;
    graphic.bottomBaselineDescent = bottomBaselineDescent;
    graphic.weightedHorizontalCenterOffest = weightedHorizontalCenterOffest;
    graphic.weightedVerticalCenterOffest = weightedVerticalCenterOffest;
}
