/*
 * Boxes points in QVariant and unboxes points and rectangles by exact type, without using
 * QVariant's conversions.
 */
#include "Foundation/Collections/NSValue_ORVFUtilityFunctions.h"

QVariant orvfValueWithCGPoint(const QPointF& point)
{
    return QVariant::fromValue(point);
}

QPointF orvfCGPointValue(const QVariant& value)
{
    // An integer QPoint therefore gives the origin, although toPointF could convert it.
    return value.metaType() == QMetaType::fromType<QPointF>() ? value.toPointF() : QPointF();
}

QRectF orvfCGRectValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QRectF>() ? value.toRectF() : QRectF();
}
