#pragma once
// Points and rectangles (doubles) boxed in values.

#include "Foundation/ORVFoundationExport.h"

#include <QPointF>
#include <QRectF>
#include <QVariant>

ORV_FOUNDATION_TESTS_EXPORT QVariant orvfValueWithCGPoint(const QPointF& point);
// The point of a boxed point; the origin for any other value.
ORV_FOUNDATION_TESTS_EXPORT QPointF orvfCGPointValue(const QVariant& value);
// The rectangle of a boxed rectangle; the empty rectangle at the origin for any other value.
ORV_FOUNDATION_TESTS_EXPORT QRectF orvfCGRectValue(const QVariant& value);
