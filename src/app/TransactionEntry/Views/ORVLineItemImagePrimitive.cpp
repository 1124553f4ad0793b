/*
 * Holds one picture, measures it by a configured size rather than by its own pixels, and paints it
 * centred in the content rectangle. The picture arrives through setImage or the key-value methods,
 * while the size comes from the builder, which reads it after the object is made.
 */
#include "TransactionEntry/Views/ORVLineItemImagePrimitive.h"

#include <QPainter>

void ORVLineItemImagePrimitive::setImage(const QImage& image)
{
    m_image = image;
    // The measured size does not depend on the picture, so this request is what brings a new
    // picture through layout.
    setNeedsResizing(true);
}

void ORVLineItemImagePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF)
{
    metrics.size = m_imageSize;
    // Both baselines sit on the bottom edge: at 20 × 20 they are 20 and the weighted centres are
    // 10.
    metrics.topBaseline = m_imageSize.height();
    metrics.bottomBaseline = m_imageSize.height();
    metrics.weightedHorizontalCenter = m_imageSize.width() / 2;
    metrics.weightedVerticalCenter = m_imageSize.height() / 2;
}

void ORVLineItemImagePrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || m_image.isNull() || !shouldDrawContentWithOptions(options))
        return;
    const ORVCLayoutRect content = contentRect();
    if (content.width <= 0 || content.height <= 0)
        return;
    // A 40 × 20 picture in a 20 × 20 content rectangle becomes 20 × 10, and the target then starts
    // 5 points down.
    QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(content.width, content.height), Qt::KeepAspectRatio);
    const QRectF target(content.x + (content.width - size.width()) / 2, content.y + (content.height - size.height()) / 2, size.width(),
                        size.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
    painter->restore();
}

QVariant ORVLineItemImagePrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value") || key == QLatin1String("image"))
        return m_image.isNull() ? QVariant() : QVariant(m_image);
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVLineItemImagePrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("value") || key == QLatin1String("image")) {
        // A value that is no image clears the picture and still counts as success.
        setImage(value.canConvert<QImage>() ? value.value<QImage>() : QImage());
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVLineItemImagePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy coming from makeEmptyCopy, which makes this same class.
    auto& image = static_cast<ORVLineItemImagePrimitive&>(copy);
    image.m_image = m_image;
    image.m_imageSize = m_imageSize;
}

QVariant ORVLineItemImagePrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVLineItemImagePrimitive>());
}

void ORVLineItemImagePrimitiveBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto image = std::dynamic_pointer_cast<ORVLineItemImagePrimitive>(builtPrimitive());
    if (!image)
        return;
    if (const auto size = readSize(QStringLiteral("size"), attributes))
        image->setImageSize(*size);
}
