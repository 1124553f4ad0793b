#include "Layout/Rows/ORVCLayoutRowCell.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

QVariant ORVCLayoutStyledElement::valueForUndefinedKey(const QString& key) const
{
    return m_style ? m_style->valueForKey(key) : QVariant();
}

bool ORVCLayoutStyledElement::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!m_style || !m_style->isMutable()) {
        willChangeValueForKey(QStringLiteral("style"));
        m_style = m_style ? ORVCLayoutXMLStylePtr(m_style->mutableCopy()) : ORVCLayoutXMLStylePtr(ORVCLayoutXMLMutableStyle::layoutStyle());
        didChangeValueForKey(QStringLiteral("style"));
    }
    return m_style->setValueForKey(value, key, error);
}

ORVCLayoutRowCellPtr ORVCLayoutRowCell::copy() const
{
    auto cell = std::make_shared<ORVCLayoutRowCell>();
    cell->m_columnRange = m_columnRange;
    cell->m_horizontalAligment = m_horizontalAligment;
    cell->m_verticalAligment = m_verticalAligment;
    cell->setStyle(style());
    cell->m_drawsBackground = m_drawsBackground;
    return cell;
}

QVariant ORVCLayoutRowCell::valueForKey(const QString& key) const
{
    if (key == QLatin1String("horizontalAligment"))
        return m_horizontalAligment;
    if (key == QLatin1String("verticalAligment"))
        return m_verticalAligment;
    if (key == QLatin1String("drawsBackground"))
        return m_drawsBackground;
    return valueForUndefinedKey(key);
}

bool ORVCLayoutRowCell::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("horizontalAligment"))
        m_horizontalAligment = value.toInt();
    else if (key == QLatin1String("verticalAligment"))
        m_verticalAligment = value.toInt();
    else if (key == QLatin1String("drawsBackground"))
        m_drawsBackground = value.toBool();
    else
        return setValueForUndefinedKey(value, key, error);
    return true;
}

QColor ORVCLayoutRowCellSeparator::effectiveColor() const
{
    if (m_color)
        return *m_color;
    if (style() && style()->strokeColor())
        return *style()->strokeColor();
    return QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
}

void ORVCLayoutRowCellSeparator::applyLayoutStyle(const ORVCLayoutXMLStylePtr& newStyle)
{
    if (newStyle && newStyle->strokeWidth().isValid())
        m_width = newStyle->strokeWidth().toDouble();
    setStyle(newStyle);
}

ORVCLayoutRowCellSeparatorPtr ORVCLayoutRowCellSeparator::copy() const
{
    auto separator = std::make_shared<ORVCLayoutRowCellSeparator>();
    separator->m_columnIndex = m_columnIndex;
    separator->setStyle(style());
    separator->m_width = m_width;
    separator->m_color = m_color;
    return separator;
}

QVariant ORVCLayoutRowCellSeparator::valueForKey(const QString& key) const
{
    if (key == QLatin1String("width"))
        return m_width;
    if (key == QLatin1String("color"))
        return m_color ? QVariant(*m_color) : QVariant();
    return valueForUndefinedKey(key);
}

bool ORVCLayoutRowCellSeparator::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("width"))
        m_width = value.toDouble();
    else if (key == QLatin1String("color"))
        m_color = value.isValid() ? std::optional<QColor>(value.value<QColor>()) : std::nullopt;
    else
        return setValueForUndefinedKey(value, key, error);
    return true;
}
