#pragma once
// One page of paged (printed) layout: its printable area and the area primitives are placed in,
// both in the host's space, and the lowest bottom edge placed on it so far.

#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <memory>

class ORVCLayoutContainer {
public:
    quint64 index() const { return m_index; }
    void setIndex(quint64 index) { m_index = index; }
    double layoutMaxY() const { return m_layoutMaxY; }
    void setLayoutMaxY(double y) { m_layoutMaxY = y; }
    ORVCLayoutRect imageableFrame() const { return m_imageableFrame; }
    void setImageableFrame(const ORVCLayoutRect& frame) { m_imageableFrame = frame; }
    ORVCLayoutRect layoutFrame() const { return m_layoutFrame; }
    void setLayoutFrame(const ORVCLayoutRect& frame) { m_layoutFrame = frame; }

    // A point of another page in this page's space: x moves by the difference of the two layout
    // frames' left edges and y likewise (callers take y from the target's layout frame).
    QPointF convertPointFromContainer(QPointF point, const ORVCLayoutContainer* source) const;
    // Raises layoutMaxY to the point's y.
    void setNextLayoutPoint(QPointF point);

private:
    quint64 m_index = 0;
    double m_layoutMaxY = 0;
    ORVCLayoutRect m_imageableFrame;
    ORVCLayoutRect m_layoutFrame;
};
