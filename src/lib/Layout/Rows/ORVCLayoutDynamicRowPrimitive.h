#pragma once
// A one-line row without columns: it takes the whole width, packs left-aligned children from the
// left and right-aligned ones from the right, and narrows them when they do not fit (the wider
// side toward the narrower first, then every child).

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutDynamicRowPrimitive : public ORVCLayoutContainerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutDynamicRowPrimitive"); }

    // Left group's positions in child order, then the right group's.
    const QList<QPointF>& primitivePositions() const { return m_primitivePositions; }
    void setPrimitivePositions(const QList<QPointF>& positions) { m_primitivePositions = positions; }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    // Child i at position i; children past the positions (centre-aligned ones) are not placed.
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutDynamicRowPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QList<QPointF> m_primitivePositions;
};
