#pragma once
// Shows one of its children, chosen by an index and a behaviour code; optionally keeps the size of
// its largest child so that switching does not move what follows. Its included children are the
// current child alone.

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_EXPORT ORVCLayoutSwitchPrimitive : public ORVCLayoutContainerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutSwitchPrimitive"); }

    // The index as a number; setting takes a number's integer value, 0 for nil and the number of
    // children for anything else.
    QVariant value() const { return QVariant(quint64(m_currentPrimitiveIndex)); }
    void setValue(const QVariant& value);
    quint64 currentPrimitiveIndex() const { return m_currentPrimitiveIndex; }
    void setCurrentPrimitiveIndex(quint64 index);
    // 0: the child at the index, if any; 1: the index capped at the last child; 2: index modulo
    // the number of children; anything else: none.
    qint32 switchBehavior() const { return m_switchBehavior; }
    void setSwitchBehavior(qint32 behavior) { m_switchBehavior = behavior; }
    bool useLargestSize() const { return m_useLargestSize; }
    void setUseLargestSize(bool flag) { m_useLargestSize = flag; }
    ORVCLayoutPrimitivePtr currentPrimitive();

    const QList<ORVCLayoutPrimitivePtr> includedPrimitives() override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void calculateLargestContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize);
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    bool contentCanCrossContainers() const override { return true; }
    double minimumHeightNeededForContainerLayout() override;
    ORVCLayoutPrimitive* primitiveForFramePoint(QPointF point) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    bool addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                         ORVCLayoutInsetMetrics chromeInsets) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutSwitchPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    quint64 m_currentPrimitiveIndex = 0;
    qint32 m_switchBehavior = 0;
    bool m_useLargestSize = false;
};
