#pragma once
// The primitive that holds an ordered list of children: it keeps them attached (container link and
// level), passes represented-object and owner changes down, walks its subtree, finds primitives by
// identifier, hit-tests, draws its children and takes their native views in and out of the host.
// A plain container lays every child at its own content origin; subclasses arrange them by
// overriding the subPrimtives… operations.

#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

class ORV_LAYOUT_EXPORT ORVCLayoutContainerPrimitive : public ORVCLayoutPrimitive {
public:
    ORVCLayoutContainerPrimitive();
    // Detaches every child and clears the owner of every transient container.
    ~ORVCLayoutContainerPrimitive() override;
    QString className() const override { return QStringLiteral("ORVCLayoutContainerPrimitive"); }
    using ORVCLayoutPrimitive::enumeratePrimitives;

    // ---- Children ("primitives" is observable) ----
    // One immutable copy until the next change. Const, so that a loop over the returned list
    // reads the shared copy instead of detaching a copy of its own.
    const QList<ORVCLayoutPrimitivePtr> primitives();
    virtual const QList<ORVCLayoutPrimitivePtr> includedPrimitives() { return primitives(); }
    void setPrimitives(const QList<ORVCLayoutPrimitivePtr>& primitives);
    void addPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void removePrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void insertObjectInPrimitivesAtIndex(const ORVCLayoutPrimitivePtr& primitive, qsizetype index);
    void insertPrimitivesAtIndexes(const QList<ORVCLayoutPrimitivePtr>& primitives, const QList<qsizetype>& indexes);
    void removeObjectFromPrimitivesAtIndex(qsizetype index);
    void removePrimitivesAtIndexes(const QList<qsizetype>& indexes);
    void replacePrimitivesAtIndexes(const QList<qsizetype>& indexes, const QList<ORVCLayoutPrimitivePtr>& primitives);
    void replacePrimitive(const ORVCLayoutPrimitivePtr& old, const ORVCLayoutPrimitivePtr& replacement);
    // Replaces the list without attaching or detaching anything (mapping containers attach the
    // children themselves).
    void setPrimitivesPrivate(const QList<ORVCLayoutPrimitivePtr>& primitives);
    virtual void primitivesAdded(const QList<ORVCLayoutPrimitivePtr>& primitives);
    virtual void primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& primitives);
    void clearPrimitivesCache();
    virtual bool childGetsRepresentedObject() const { return true; }
    qsizetype primitiveCount() const { return m_primitives.size(); }

    // ---- Transient containers ----
    void addTransientContainer(const ORVCLayoutTransientPrimitiveContainerPtr& container);
    void removeTransientContainer(const ORVCLayoutTransientPrimitiveContainerPtr& container);
    const QList<ORVCLayoutTransientPrimitiveContainerPtr>& transientContainers() const { return m_transientContainers; }

    // ---- Tree services ----
    void enumeratePrimitives(quint64 options, const ORVCLayoutIndexPath& indexPath, bool* stop,
                             const ORVCLayoutEnumerationBlock& block) override;
    ORVCLayoutPrimitive* primitiveWithIdentifier(const QString& identifier) override;
    ORVCLayoutPrimitive* primitiveForFramePoint(QPointF point) override;
    bool hasContentInFrame(const ORVCLayoutRect& rect);
    bool usingContainerLayout() const { return m_usingContainerLayout; }
    void setUsingContainerLayout(bool flag) { m_usingContainerLayout = flag; }

    // ---- Layout ----
    void layoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    virtual void subPrimtivesLayoutAtFramePoint(QPointF point);
    // Arranges the children from `point` on `page`, possibly over later pages: the point and page
    // where the content ended come back through the arguments; the answer is the page where it
    // began (none for the plain container).
    virtual ORVCLayoutContainerPtr subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page);
    // Whether where the children go follows from the container's place, its own size and the
    // children's sizes alone (nothing else it reads between passes): such a container laid out
    // again at the same place with nothing resized leaves its children where they are.
    virtual bool placesChildrenFromSizesAlone() const { return false; }

    // ---- Native views ----
    bool addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                         ORVCLayoutInsetMetrics chromeInsets) override;
    bool prunePlatformViewFromSuperview(ORVCLayoutRootHost* superview) override;
    bool removePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated) override;
    virtual bool subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated);
    virtual bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                             const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets);
    virtual bool subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview);
    virtual bool subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated);

    // ---- Drawing ----
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    // The container's own drawing (a background); nothing here.
    virtual void drawOwnContent(const ORVCLayoutRect&, QPainter*, const QVariantMap&) {}
    virtual void subPrimtivesDrawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options);
    void transientContainerPrimitivesDrawRect(const ORVCLayoutTransientPrimitiveContainer& transient, const ORVCLayoutRect& dirtyRect,
                                              QPainter* painter, const QVariantMap& options);
    // Whether the transient's primitives float over the container's rows (a header kept at the top
    // while the rows scroll under it): they are drawn on the window's backdrop, not over the rows.
    virtual bool transientContainerFloatsOverContent(const ORVCLayoutTransientPrimitiveContainer&) const { return false; }

    // ---- Propagated settings ----
    void setHighlightStyle(qint32 style) override;
    void setLevel(qint32 level) override;
    bool containerWillChangeRepresentedObject() override;
    bool containerDidChangeRepresentedObject() override;
    void containerWillChangePrimitiveOwner() override;
    void containerDidChangePrimitiveOwner() override;
    bool subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutContainerPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    const QList<ORVCLayoutPrimitivePtr>& mutablePrimitives() const { return m_primitives; }
    static void drawChildIntersecting(ORVCLayoutPrimitive& child, const ORVCLayoutRect& dirtyRect, QPainter* painter,
                                      const QVariantMap& options);

private:
    // The order of a plain walk: forward or reversed by the option's reverse bit.
    static QList<qsizetype> walkOrder(qsizetype count, quint64 options);

    QList<ORVCLayoutPrimitivePtr> m_primitives;
    QList<ORVCLayoutPrimitivePtr> m_primitivesCache;
    bool m_primitivesCacheValid = false;
    QList<ORVCLayoutTransientPrimitiveContainerPtr> m_transientContainers;
    bool m_usingContainerLayout = false;
    QPointF m_childrenOrigin; // where the children were last placed from
};
using ORVCLayoutContainerPrimitivePtr = std::shared_ptr<ORVCLayoutContainerPrimitive>;
