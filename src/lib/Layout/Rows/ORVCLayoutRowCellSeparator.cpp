#include "Layout/Rows/ORVCLayoutRowCellSeparator.h"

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
