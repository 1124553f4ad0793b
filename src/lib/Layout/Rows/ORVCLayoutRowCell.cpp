#include "Layout/Rows/ORVCLayoutRowCell.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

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
