#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"

ORVCLayoutPrimitiveContainer::~ORVCLayoutPrimitiveContainer() = default;
ORVCLayoutPrimitiveConfiguring::~ORVCLayoutPrimitiveConfiguring() = default;
ORVCLayoutConfigurablePrimitive::~ORVCLayoutConfigurablePrimitive() = default;

QPointF ORVCLayoutContainer::convertPointFromContainer(QPointF point, const ORVCLayoutContainer* source) const
{
    const double sourceX = source ? source->m_layoutFrame.x : 0;
    const double sourceY = source ? source->m_layoutFrame.y : 0;
    return QPointF(point.x() - sourceX + m_layoutFrame.x, point.y() - sourceY + m_layoutFrame.y);
}

void ORVCLayoutContainer::setNextLayoutPoint(QPointF point)
{
    if (point.y() > m_layoutMaxY)
        m_layoutMaxY = point.y();
}
