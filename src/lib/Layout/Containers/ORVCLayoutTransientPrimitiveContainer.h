/*
 * Declares a container that sits between such primitives and their owner. View requests and
 * questions about alignment, represented object or visibility are handed to the owner, while calls
 * about pages, positioning and resizing end here with an empty result or no action.
 */
#pragma once
// Holds primitives that belong to a container primitive without being its children (the header,
// footer and separator copies of a vertical container): they are drawn, positioned and walked
// with the owner, which measures and places them itself.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

// An instance has to be owned by a shared pointer before primitives are added, because the link
// given to each primitive is made from that pointer.
class ORV_LAYOUT_EXPORT ORVCLayoutTransientPrimitiveContainer : public ORVCLayoutPrimitiveContainer,
                                                                public std::enable_shared_from_this<ORVCLayoutTransientPrimitiveContainer> {
public:
    ORVCLayoutTransientPrimitiveContainer();
    // Detaches every primitive it holds and takes their views out.
    ~ORVCLayoutTransientPrimitiveContainer() override;

    void addPrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void removePrimitive(const ORVCLayoutPrimitivePtr& primitive);
    void removeAllPrimitives();
    const QList<ORVCLayoutPrimitivePtr>& primitives() const { return m_primitives; }
    // Replaces the list as it is: nothing is attached, detached or given a level, unlike
    // addPrimitive and removePrimitive.
    void setPrimitives(const QList<ORVCLayoutPrimitivePtr>& primitives) { m_primitives = primitives; }
    qint32 level() const { return m_level; }
    void setLevel(qint32 level) { m_level = level; }
    // The raw pointer does not keep the owner alive; it is null when the owner is unset or gone.
    ORVCLayoutPrimitive* containerPrimitve() const { return m_owner.lock().get(); }
    void setContainerPrimitve(const ORVCLayoutPrimitivePtr& owner);

    void enumeratePrimitives(quint64 options, const ORVCLayoutIndexPath& indexPath, bool* stop, const ORVCLayoutEnumerationBlock& block);
    void containerWillChangeRepresentedObject();
    void containerDidChangeRepresentedObject();
    void containerWillChangePrimitiveOwner();
    void containerDidChangePrimitiveOwner();

    ORVCLayoutPrimitivePtr rootPrimitive() override;
    // Does nothing; primitives leave through removePrimitive or removeAllPrimitives.
    void removePrimitiveFromLayout(ORVCLayoutPrimitive*) override {}
    void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) override;
    // Not forwarded, and neither are resizing requests.
    void primitiveNeedsViewPositioning(ORVCLayoutPrimitive*) override {}
    void primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive*) override {}
    qint32 horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    qint32 verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    void platformViewDidBeginEditing(ORVCLayoutNativeView* view) override;
    void platformViewDidEndEditing(ORVCLayoutNativeView* view) override;
    QVariant representedObjectForPrimitive(ORVCLayoutPrimitive* primitive) override;
    orv::ObjectRef ownerForPrimitive(ORVCLayoutPrimitive* primitive) override;
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) override;
    bool subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive) override;
    // There is no page sequence at this level, so the answer is no next page and, below, an empty
    // frame.
    ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr&) override { return nullptr; }
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr&) override { return ORVCLayoutRect(); }
    void scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect) override;

private:
    ORVCLayoutPrimitiveContainerPtr asContainer();
    // Needs no container state, so the destructor can use it too.
    static void takeOut(ORVCLayoutPrimitive& primitive);

    // Given to primitives as they are added.
    qint32 m_level = 0;
    // Weak because the owner holds this container by shared pointer; a strong pointer back would
    // keep both alive for good.
    std::weak_ptr<ORVCLayoutPrimitive> m_owner;
    // The order counts: the owner finds its copies by their place in this list.
    QList<ORVCLayoutPrimitivePtr> m_primitives;
};
using ORVCLayoutTransientPrimitiveContainerPtr = std::shared_ptr<ORVCLayoutTransientPrimitiveContainer>;
