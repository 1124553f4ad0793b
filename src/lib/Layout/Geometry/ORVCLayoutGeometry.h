#pragma once
// The value types every primitive shares: rectangles with the platform's null state, size and
// inset metrics, alignment codes and the not-found row index. Layout geometry is absolute in the
// host's space; y grows downward, so a rectangle's top is its smallest y.

#include "Layout/ORVLayoutExport.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

// A rectangle that keeps the platform's null state apart from the empty one: the intersection
// of two rectangles that do not meet is null, which is not a zero-sized rectangle at the origin.
struct ORV_LAYOUT_TESTS_EXPORT ORVCLayoutRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool null = false;

    ORVCLayoutRect() = default;
    ORVCLayoutRect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
    ORVCLayoutRect(QPointF origin, QSizeF size) : x(origin.x()), y(origin.y()), width(size.width()), height(size.height()) {}

    static ORVCLayoutRect nullRect();
    static ORVCLayoutRect zero() { return {}; }

    bool isNull() const { return null; }
    // Null, or without area.
    bool isEmpty() const { return null || width == 0 || height == 0; }
    double minX() const { return width < 0 ? x + width : x; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxX() const { return width < 0 ? x : x + width; }
    double maxY() const { return height < 0 ? y : y + height; }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    QPointF origin() const { return {x, y}; }
    QSizeF size() const { return {width, height}; }
    // The same rectangle with a non-negative width and height.
    ORVCLayoutRect standardized() const;

    // The platform's rules: a point lies inside when min <= p < max on both axes (so a rectangle
    // without area contains nothing); two rectangles intersect unless one is null or they are
    // apart on an axis (touching edges intersect in a rectangle without area).
    bool containsPoint(QPointF point) const;
    bool intersects(const ORVCLayoutRect& other) const;
    // The common part, or the null rectangle when the two do not intersect.
    ORVCLayoutRect intersected(const ORVCLayoutRect& other) const;
    // Grown (negative: shrunk) by dx on the left and right and dy on the top and bottom.
    ORVCLayoutRect insetBy(double dx, double dy) const;
    ORVCLayoutRect offsetBy(double dx, double dy) const;

    QRectF toQRectF() const { return QRectF(x, y, width, height); }
    QString description() const;

    friend ORV_LAYOUT_TESTS_EXPORT bool operator==(const ORVCLayoutRect& a, const ORVCLayoutRect& b);
};

// The measurement every primitive gives: baselines from the top edge of the measured box to the
// first and last text baseline, weighted centres as offsets from the left and top edges.
struct ORVCLayoutSizeMetrics {
    QSizeF size{0, 0};
    double topBaseline = 0;
    double bottomBaseline = 0;
    double weightedHorizontalCenter = 0;
    double weightedVerticalCenter = 0;

    double width() const { return size.width(); }
    double height() const { return size.height(); }
    friend bool operator==(const ORVCLayoutSizeMetrics&, const ORVCLayoutSizeMetrics&) = default;
};

// Margins between a primitive's frame and its content.
struct ORVCLayoutInsetMetrics {
    double topOffset = 0;
    double bottomOffset = 0;
    double leftOffset = 0;
    double rightOffset = 0;

    bool isZero() const { return topOffset == 0 && bottomOffset == 0 && leftOffset == 0 && rightOffset == 0; }
    friend bool operator==(const ORVCLayoutInsetMetrics&, const ORVCLayoutInsetMetrics&) = default;
};

// Alignment codes; 0 leaves the choice to the container.
enum ORVCLayoutHorizontalAlignment : qint32 {
    ORVCLayoutHorizontalAlignmentNotSet = 0,
    ORVCLayoutHorizontalAlignmentLeft = 1,
    ORVCLayoutHorizontalAlignmentCenter = 2,
    ORVCLayoutHorizontalAlignmentRight = 3,
    ORVCLayoutHorizontalAlignmentWeighted = 4,
};
enum ORVCLayoutVerticalAlignment : qint32 {
    ORVCLayoutVerticalAlignmentNotSet = 0,
    ORVCLayoutVerticalAlignmentTop = 1,
    ORVCLayoutVerticalAlignmentCenter = 2,
    ORVCLayoutVerticalAlignmentBottom = 3,
    ORVCLayoutVerticalAlignmentTopBaseline = 4,
    ORVCLayoutVerticalAlignmentBottomBaseline = 5,
    ORVCLayoutVerticalAlignmentWeighted = 6,
};

// The platform's not-found index: the largest signed 64-bit value.
inline constexpr quint64 ORVCLayoutNotFound = 0x7fffffffffffffffULL;

// Guards a division by a count, a weight or a width: 0 when the divisor is 0.
inline double orvcLayoutSafeDivide(double numerator, double divisor)
{
    return divisor == 0 ? 0 : numerator / divisor;
}
