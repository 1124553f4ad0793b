#pragma once
// The host at the root of a layout tree, without widgets: it holds the root primitive, answers
// the container operations for it, batches the requests to add, remove and prune native views
// until its next positioning pass, keeps its native views ordered by level and makes the pages
// of paged layout. The widget side derives from it and turns the hooks into widget work; tests
// derive from it to record what happens.

#include "Layout/Host/ORVCLayoutNativeView.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"

#include <QList>
#include <QSizeF>

class ORV_LAYOUT_EXPORT ORVCLayoutRootHost : public ORVCLayoutPrimitiveContainer, public std::enable_shared_from_this<ORVCLayoutRootHost> {
public:
    ORVCLayoutRootHost();
    ~ORVCLayoutRootHost() override;

    ORVCLayoutPrimitivePtr rootPrimitive() override { return m_rootPrimitive; }
    // Attaches the primitive as the root (detaching the former root).
    void setRootPrimitive(const ORVCLayoutPrimitivePtr& root);

    orv::ObjectRef primitiveOwner() const { return m_primitiveOwner; }
    void setPrimitiveOwner(const orv::ObjectRef& owner) { m_primitiveOwner = owner; }
    QVariant representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }

    // Measures the root for the width (and height) and places it at the origin.
    void layoutRootInSize(QSizeF size);
    // The positioning pass: removes, adds, positions and prunes views in that order.
    void positionPrimitiveViews(const ORVCLayoutRect& visibleRect);

    // The views in the host, back to front.
    const QList<ORVCLayoutNativeViewPtr>& subviews() const { return m_subviews; }
    // Inserts by level: -1 (or an empty host) at the very back; 1 just above the frontmost view
    // whose primitive's level is not 1; 0 just below the backmost view whose primitive's level is
    // not -1 (at the back when there is none).
    void insertView(const ORVCLayoutNativeViewPtr& view, qint32 level);
    void removeView(ORVCLayoutNativeView* view);

    ORVCLayoutPrimitive* firstResponderPrimitive() const { return m_firstResponderPrimitive; }
    int layoutPassRequests() const { return m_layoutPassRequests; }

    // Pages: each has the imageable size; the layout frame is shrunk by the root's insets.
    QSizeF imageablePageSize() const { return m_imageablePageSize; }
    void setImageablePageSize(QSizeF size) { m_imageablePageSize = size; }
    const QList<ORVCLayoutContainerPtr>& pages() const { return m_pages; }
    ORVCLayoutContainerPtr addLayoutContainer();

    // ---- The container protocol for the root primitive ----
    void removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;
    qint32 horizontalAlignmentForPrimitive(ORVCLayoutPrimitive*) override { return 1; }
    qint32 verticalAlignmentForPrimitive(ORVCLayoutPrimitive*) override { return 4; }
    void platformViewDidBeginEditing(ORVCLayoutNativeView* view) override;
    void platformViewDidEndEditing(ORVCLayoutNativeView*) override {}
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive*) override { return m_representedObject; }
    orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive*) override { return m_primitiveOwner; }
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive*) override { return rect; }
    bool subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr& page) override;
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) override;
    void scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect) override;

protected:
    // Hooks for the widget side: a layout pass is wanted; the host should scroll to a rectangle.
    virtual void layoutPassRequested() {}
    virtual void scrollRectToVisible(const ORVCLayoutRect&) {}
    virtual void viewInserted(ORVCLayoutNativeView*, qsizetype /*index*/) {}
    virtual void viewRemoved(ORVCLayoutNativeView*) {}

private:
    void scheduleLayoutPass();
    static void insertOnce(QList<ORVCLayoutPrimitivePtr>& list, ORVCLayoutPrimitive* primitive);
    static void removeFrom(QList<ORVCLayoutPrimitivePtr>& list, ORVCLayoutPrimitive* primitive);

    ORVCLayoutPrimitivePtr m_rootPrimitive;
    orv::ObjectRef m_primitiveOwner;
    QVariant m_representedObject;
    // Insertion-ordered sets, so that each pass works in a stable order.
    QList<ORVCLayoutPrimitivePtr> m_toAdd;
    QList<ORVCLayoutPrimitivePtr> m_toRemove;
    QList<ORVCLayoutPrimitivePtr> m_toPrune;
    QList<ORVCLayoutNativeViewPtr> m_subviews;
    ORVCLayoutPrimitive* m_firstResponderPrimitive = nullptr;
    int m_layoutPassRequests = 0;
    QSizeF m_imageablePageSize{612, 792};
    QList<ORVCLayoutContainerPtr> m_pages;
};
using ORVCLayoutRootHostPtr = std::shared_ptr<ORVCLayoutRootHost>;
