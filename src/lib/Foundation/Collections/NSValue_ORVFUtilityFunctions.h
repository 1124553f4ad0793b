#pragma once
// Points and rectangles (doubles) boxed in values.

#include <QPointF>
#include <QRectF>
#include <QVariant>

QVariant orvfValueWithCGPoint(const QPointF& point);
// The point of a boxed point; the origin for any other value.
QPointF orvfCGPointValue(const QVariant& value);
// The rectangle of a boxed rectangle; the empty rectangle at the origin for any other value.
QRectF orvfCGRectValue(const QVariant& value);
