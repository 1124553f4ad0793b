#pragma once
// The inline flow: children side by side, wrapping onto a new line when the next would overrun the
// width, aligned vertically within each line. A line limit squeezes every remaining child into the
// last allowed line. The span map is a span whose children are copies of a template, one per
// arranged object.

#include "Layout/Containers/ORVCLayoutArrangedObjects.h"
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutSpanPrimitive : public ORVCLayoutContainerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutSpanPrimitive"); }

    quint64 maxLineCount() const { return m_maxLineCount; }
    void setMaxLineCount(quint64 count) { m_maxLineCount = count; }
    // Each child's position relative to the content origin, from the last measurement.
    const QList<QPointF>& primitivePositions() const { return m_primitivePositions; }
    void setPrimitivePositions(const QList<QPointF>& positions) { m_primitivePositions = positions; }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutSpanPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    quint64 m_maxLineCount = 0;
    QList<QPointF> m_primitivePositions;
};
