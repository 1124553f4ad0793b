#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

#include "Layout/Primitives/ORVCLayoutContainer.h"

std::shared_ptr<ORVCLayoutSpacerPrimitive> ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF size)
{
    auto spacer = std::make_shared<ORVCLayoutSpacerPrimitive>();
    spacer->setSize(size);
    return spacer;
}

void ORVCLayoutSpacerPrimitive::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    setNeedsResizing(true);
}

void ORVCLayoutSpacerPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("size")) {
        m_size = QSizeF(0, 0);
        return;
    }
    ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVCLayoutSpacerPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("size"))
        return m_size;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVCLayoutSpacerPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != QLatin1String("size"))
        return ORVCLayoutPrimitive::setValueForKey(value, key, error);
    if (!value.isValid())
        setNilValueForKey(key);
    else
        setSize(value.toSizeF());
    return true;
}

void ORVCLayoutSpacerPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    static_cast<ORVCLayoutSpacerPrimitive&>(copy).m_size = m_size;
}
