#pragma once
// The "graphic" element: a named image drawn in the content rectangle, fitted to a fixed size
// keeping its proportions, optionally tinted as a template with the text colour of the highlight
// and hover state.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QImage>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutGraphicPrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutGraphicPrimitive"); }

    const QImage& image() const { return m_image; }
    const QString& imageName() const { return m_imageName; }
    // A named image (the name keys the tinted copies).
    void setImage(const QImage& image, const QString& name = {});
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }
    bool highlights() const { return m_highlights; }
    void setHighlights(bool highlights) { m_highlights = highlights; }
    double topBaselineDescent = 0;
    double bottomBaselineDescent = 0;
    double weightedHorizontalCenterOffest = 0;
    double weightedVerticalCenterOffest = 0;

    QImage imageForHighlightStyle(qint32 style, bool mouseOver) const;
    // The tinted copies shared by every graphic; they are dropped when the palette changes.
    static void clearTintedImageCache();
    static qsizetype tintedImageCacheCount();
    // Where the image is drawn inside the content rectangle.
    QRectF imageRectInContentRect(const QRectF& content) const;

    QSizeF canonicalSize() const override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutGraphicPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QImage m_image;
    QString m_imageName;
    QSizeF m_imageSize{0, 0};
    bool m_highlights = false;
};
