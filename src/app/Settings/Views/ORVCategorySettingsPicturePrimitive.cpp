/*
 * Lays out and draws one picture of a row, with blank room of a settable width before it. The
 * layout is told a fixed size made of the indentation and the picture's box, while drawing fits
 * the actual picture into that box and the room really left. Picture and indentation arrive as
 * keyed values; the box comes from the element's attributes through the builder.
 */
#include "Settings/Views/ORVCategorySettingsPicturePrimitive.h"

#include <QPainter>

QRectF ORVCategorySettingsPicturePrimitive::imageRect()
{
    const ORVCLayoutRect content = contentRect();
    // The indentation is taken off the left: content 100 wide with an indentation of 20 leaves 80,
    // starting at 20. An indentation wider than the content leaves 0, and the result is an empty
    // rectangle.
    const QRectF room(content.x + m_indentation, content.y, std::max(0.0, content.width - m_indentation), content.height);
    if (m_image.isNull() || room.width() <= 0 || room.height() <= 0)
        return {};
    // The box shrinks to the room when that is smaller. A 48 × 24 picture in a 24 × 24 box becomes
    // 24 × 12 and, in content 24 high, sits 6 below the top; a 12 × 12 picture is enlarged to fill
    // the box.
    const QSizeF size = QSizeF(m_image.size()).scaled(m_imageSize.boundedTo(room.size()), Qt::KeepAspectRatio);
    return QRectF(room.x(), room.y() + (room.height() - size.height()) / 2, size.width(), size.height());
}

void ORVCategorySettingsPicturePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF)
{
    // The size does not depend on the picture, so a row without one keeps the same width and
    // height.
    metrics.size = QSizeF(m_indentation + m_imageSize.width(), m_imageSize.height());
    metrics.topBaseline = m_imageSize.height();
    metrics.bottomBaseline = m_imageSize.height();
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = m_imageSize.height() / 2;
}

void ORVCategorySettingsPicturePrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || m_image.isNull() || !shouldDrawContentWithOptions(options))
        return;
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
    painter->restore();
}

QVariant ORVCategorySettingsPicturePrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("image"))
        return m_image.isNull() ? QVariant() : QVariant(m_image);
    if (key == QLatin1String("indentationSize"))
        return QSizeF(m_indentation, 0);
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVCategorySettingsPicturePrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("image")) {
        // A value that is not an image clears the picture and still counts as set.
        m_image = value.canConvert<QImage>() ? value.value<QImage>() : QImage();
        setNeedsResizing(true);
        return true;
    }
    if (key == QLatin1String("indentationSize")) {
        // Only the width matters. A value that holds no size reads as a width of -1, which becomes
        // 0 here.
        m_indentation = std::max(0.0, value.toSizeF().width());
        setNeedsResizing(true);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVCategorySettingsPicturePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast is unchecked: it relies on the copy coming from makeEmptyCopy(), which makes this
    // same type.
    auto& picture = static_cast<ORVCategorySettingsPicturePrimitive&>(copy);
    picture.m_image = m_image;
    picture.m_indentation = m_indentation;
    picture.m_imageSize = m_imageSize;
}

QVariant ORVCategorySettingsPicturePrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVCategorySettingsPicturePrimitive>());
}

void ORVCategorySettingsPicturePrimitiveBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto picture = std::dynamic_pointer_cast<ORVCategorySettingsPicturePrimitive>(builtPrimitive());
    if (!picture)
        return;
    // Without a readable size the primitive keeps its default box.
    if (const auto size = readSize(QStringLiteral("size"), attributes))
        picture->setImageSize(*size);
}
