#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <algorithm>
#include <cmath>

ORVCLayoutRect ORVCLayoutRect::nullRect()
{
    ORVCLayoutRect rect;
    rect.null = true;
    return rect;
}

ORVCLayoutRect ORVCLayoutRect::standardized() const
{
    if (null)
        return *this;
    return ORVCLayoutRect(minX(), minY(), std::abs(width), std::abs(height));
}

bool ORVCLayoutRect::containsPoint(QPointF point) const
{
    if (isEmpty())
        return false;
    return point.x() >= minX() && point.x() < maxX() && point.y() >= minY() && point.y() < maxY();
}

bool ORVCLayoutRect::intersects(const ORVCLayoutRect& other) const
{
    return !intersected(other).isNull();
}

ORVCLayoutRect ORVCLayoutRect::intersected(const ORVCLayoutRect& other) const
{
    if (null || other.null)
        return nullRect();
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double top = std::max(minY(), other.minY());
    const double bottom = std::min(maxY(), other.maxY());
    if (right < left || bottom < top)
        return nullRect();
    return ORVCLayoutRect(left, top, right - left, bottom - top);
}

ORVCLayoutRect ORVCLayoutRect::insetBy(double dx, double dy) const
{
    if (null)
        return *this;
    const ORVCLayoutRect s = standardized();
    const double newWidth = s.width - 2 * dx;
    const double newHeight = s.height - 2 * dy;
    if (newWidth < 0 || newHeight < 0)
        return nullRect();
    return ORVCLayoutRect(s.x + dx, s.y + dy, newWidth, newHeight);
}

ORVCLayoutRect ORVCLayoutRect::offsetBy(double dx, double dy) const
{
    if (null)
        return *this;
    return ORVCLayoutRect(x + dx, y + dy, width, height);
}

QString ORVCLayoutRect::description() const
{
    if (null)
        return QStringLiteral("null");
    return QStringLiteral("{{%1,%2},{%3,%4}}").arg(x).arg(y).arg(width).arg(height);
}

bool operator==(const ORVCLayoutRect& a, const ORVCLayoutRect& b)
{
    if (a.null || b.null)
        return a.null == b.null;
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
