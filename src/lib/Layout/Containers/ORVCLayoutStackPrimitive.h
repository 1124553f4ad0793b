#pragma once
// The vertical list: children one under another, each placed across the stack's width by its
// horizontal alignment, with a header above, a footer below and a separator between each two.
// Over several pages the header repeats at the top and the footer at the bottom of every page the
// stack touches.

#include "Layout/Containers/ORVCLayoutVerticalContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_EXPORT ORVCLayoutStackPrimitive : public ORVCLayoutVerticalContainerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutStackPrimitive"); }

    bool greedyWidth() const { return m_greedyWidth; }
    void setGreedyWidth(bool flag) { m_greedyWidth = flag; }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    bool contentCanCrossContainers() const override { return true; }
    double minimumHeightNeededForContainerLayout() override;
    // The page's frame less the room of the repeated header and footer.
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) override;
    double heightNeededForSeperators(QSizeF size);
    QPointF layoutPointForPrimitive(ORVCLayoutPrimitive* primitive, QPointF origin, double center, double right);
    void updateHeaderPositions() override;
    void updateFooterPositions() override;
    quint64 layoutExtraHeaders(QPointF startPoint, const ORVCLayoutContainerPtr& from, const ORVCLayoutContainerPtr& to,
                               quint64 startIndex);
    quint64 layoutExtraFooters(QPointF startPoint, const ORVCLayoutContainerPtr& from, const ORVCLayoutContainerPtr& to,
                               quint64 startIndex);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutStackPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    // Places the primitive at its layout point for `origin` and answers that point.
    QPointF placePrimitive(ORVCLayoutPrimitive& primitive, QPointF origin);

private:
    bool m_greedyWidth = false;
};
using ORVCLayoutStackPrimitivePtr = std::shared_ptr<ORVCLayoutStackPrimitive>;
