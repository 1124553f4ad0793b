/*
 * Keeps a list of primitives on behalf of an owning container primitive and stands as their
 * container. Adding a primitive gives it this container's level and a pointer back here; removing
 * it undoes the link and takes its view out. Questions and view requests from the held primitives
 * go to the owner, which is held weakly, so each forwarding method first locks the pointer and
 * falls back to an empty answer when the owner is gone. Notices travel the other way, from here to
 * each held primitive.
 */
#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"

ORVCLayoutTransientPrimitiveContainer::ORVCLayoutTransientPrimitiveContainer() = default;

ORVCLayoutTransientPrimitiveContainer::~ORVCLayoutTransientPrimitiveContainer()
{
    // Others may still share these primitives, so each is detached before the container they point
    // to disappears.
    for (const ORVCLayoutPrimitivePtr& primitive : m_primitives)
        takeOut(*primitive);
}

// Shares ownership with the existing shared pointer instead of starting a second count. Answers
// null when no shared pointer owns this object, as during construction.
ORVCLayoutPrimitiveContainerPtr ORVCLayoutTransientPrimitiveContainer::asContainer()
{
    const auto self = weak_from_this().lock();
    return self ? ORVCLayoutPrimitiveContainerPtr(self, static_cast<ORVCLayoutPrimitiveContainer*>(this)) : nullptr;
}

// Undoes what ties a primitive to this place: container, represented object and platform view. The
// list itself is left to the caller.
void ORVCLayoutTransientPrimitiveContainer::takeOut(ORVCLayoutPrimitive& primitive)
{
    primitive.setContainer(nullptr);
    primitive.setRepresentedObject(QVariant());
    (void)primitive.removePlatformViewFromSuperview(nullptr, false); // always answers true
}

void ORVCLayoutTransientPrimitiveContainer::addPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (!primitive)
        return;
    // The level is stamped at this moment. setLevel changes the stored number alone, so it has to
    // be called before adding for a primitive to get it.
    primitive->setLevel(m_level);
    primitive->setContainer(asContainer());
    m_primitives.append(primitive);
}

void ORVCLayoutTransientPrimitiveContainer::removePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (!primitive)
        return;
    // Expects a primitive that is held here, since it is detached before the list is searched. A
    // primitive added twice loses one entry per call.
    takeOut(*primitive);
    m_primitives.removeOne(primitive);
}

void ORVCLayoutTransientPrimitiveContainer::removeAllPrimitives()
{
    // Walks a copy of the list, so a change to m_primitives during the calls cannot disturb the
    // loop. The copy also keeps the primitives alive until the end.
    const QList<ORVCLayoutPrimitivePtr> held = m_primitives;
    for (const ORVCLayoutPrimitivePtr& primitive : held)
        takeOut(*primitive);
    m_primitives.clear();
}

void ORVCLayoutTransientPrimitiveContainer::setContainerPrimitve(const ORVCLayoutPrimitivePtr& owner)
{
    // Setting the same owner again, or null when there is none, sends no notices.
    if (m_owner.lock() == owner && (owner || m_owner.expired()))
        return;
    // The notices nest around the assignment: the "will" calls run while the old owner still
    // answers for the primitives, the "did" calls once the new one does.
    containerWillChangeRepresentedObject();
    containerWillChangePrimitiveOwner();
    m_owner = owner;
    containerDidChangePrimitiveOwner();
    containerDidChangeRepresentedObject();
}

void ORVCLayoutTransientPrimitiveContainer::enumeratePrimitives(quint64 options, const ORVCLayoutIndexPath& indexPath, bool* stop,
                                                                const ORVCLayoutEnumerationBlock& block)
{
    // A snapshot again, because the block may add or remove primitives. The stop flag is read
    // before each step, so it must not be null.
    const QList<ORVCLayoutPrimitivePtr> held = m_primitives;
    const bool reverse = options & ORVCLayoutEnumerationReverse;
    for (qsizetype n = 0; n < held.size() && !*stop; ++n) {
        const qsizetype i = reverse ? held.size() - 1 - n : n;
        // The path gets the place in the list, not the step count: three primitives in reverse are
        // visited as 2, 1, 0 under those same indexes. The caller's path is copied and stays
        // unchanged.
        held[i]->enumeratePrimitives(options, ORVCLayoutIndexPath(indexPath) << quint64(i), stop, block);
    }
}

void ORVCLayoutTransientPrimitiveContainer::containerWillChangeRepresentedObject()
{
    for (const ORVCLayoutPrimitivePtr& primitive : m_primitives)
        primitive->containerWillChangeRepresentedObject();
}

void ORVCLayoutTransientPrimitiveContainer::containerDidChangeRepresentedObject()
{
    for (const ORVCLayoutPrimitivePtr& primitive : m_primitives)
        primitive->containerDidChangeRepresentedObject();
}

void ORVCLayoutTransientPrimitiveContainer::containerWillChangePrimitiveOwner()
{
    for (const ORVCLayoutPrimitivePtr& primitive : m_primitives)
        primitive->containerWillChangePrimitiveOwner();
}

void ORVCLayoutTransientPrimitiveContainer::containerDidChangePrimitiveOwner()
{
    for (const ORVCLayoutPrimitivePtr& primitive : m_primitives)
        primitive->containerDidChangePrimitiveOwner();
}

// The root is looked up through the owner, so without one there is no root.
ORVCLayoutPrimitivePtr ORVCLayoutTransientPrimitiveContainer::rootPrimitive()
{
    const auto owner = m_owner.lock();
    return owner ? owner->rootPrimitive() : nullptr;
}

// The primitive itself is passed on, not this container, so the owner knows whose view is meant.
// Without an owner the request is dropped.
void ORVCLayoutTransientPrimitiveContainer::primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive)
{
    if (const auto owner = m_owner.lock())
        owner->primitiveNeedsViewAdded(primitive);
}

void ORVCLayoutTransientPrimitiveContainer::primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (const auto owner = m_owner.lock())
        owner->primitiveNeedsViewPruning(primitive);
}

void ORVCLayoutTransientPrimitiveContainer::cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (const auto owner = m_owner.lock())
        owner->cancelPrimitiveNeedsViewPruning(primitive);
}

void ORVCLayoutTransientPrimitiveContainer::primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive)
{
    if (const auto owner = m_owner.lock())
        owner->primitiveNeedsViewRemoved(primitive);
}

// Alignment is the owner's decision; 0 is the answer without one.
qint32 ORVCLayoutTransientPrimitiveContainer::horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive)
{
    const auto owner = m_owner.lock();
    return owner ? owner->horizontalAlignmentForPrimitive(primitive) : 0;
}

qint32 ORVCLayoutTransientPrimitiveContainer::verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive)
{
    const auto owner = m_owner.lock();
    return owner ? owner->verticalAlignmentForPrimitive(primitive) : 0;
}

void ORVCLayoutTransientPrimitiveContainer::platformViewDidBeginEditing(ORVCLayoutNativeView* view)
{
    if (const auto owner = m_owner.lock())
        owner->platformViewDidBeginEditing(view);
}

void ORVCLayoutTransientPrimitiveContainer::platformViewDidEndEditing(ORVCLayoutNativeView* view)
{
    if (const auto owner = m_owner.lock())
        owner->platformViewDidEndEditing(view);
}

// The owner sees the original primitive and can tell its templates from their copies, as the
// vertical container does.
QVariant ORVCLayoutTransientPrimitiveContainer::representedObjectForPrimitive(ORVCLayoutPrimitive* primitive)
{
    const auto owner = m_owner.lock();
    return owner ? owner->representedObjectForPrimitive(primitive) : QVariant();
}

orv::ObjectRef ORVCLayoutTransientPrimitiveContainer::ownerForPrimitive(ORVCLayoutPrimitive* primitive)
{
    const auto owner = m_owner.lock();
    return owner ? owner->ownerForPrimitive(primitive) : nullptr;
}

// The rectangle goes on unshifted, since this container has no frame of its own.
ORVCLayoutRect ORVCLayoutTransientPrimitiveContainer::convertRectToContainerPrimitive(const ORVCLayoutRect& rect,
                                                                                      ORVCLayoutPrimitive* target)
{
    const auto owner = m_owner.lock();
    return owner ? owner->convertRectToContainerPrimitive(rect, target) : ORVCLayoutRect();
}

// Two conditions must hold: the owner is itself included by its own container, and the primitive
// is in the list here. A template that is merely attached to this container but not added
// therefore answers false.
bool ORVCLayoutTransientPrimitiveContainer::subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive)
{
    const auto owner = m_owner.lock();
    if (!owner)
        return false;
    const auto ownerContainer = owner->container();
    if (!ownerContainer || !ownerContainer->subPrimitiveIsIncludedInLayout(owner.get()))
        return false;
    for (const ORVCLayoutPrimitivePtr& held : m_primitives)
        if (held.get() == primitive)
            return true;
    return false;
}

// Goes through the owner so that a vertical container can widen the rectangle for its floating
// header and footer.
void ORVCLayoutTransientPrimitiveContainer::scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect)
{
    if (const auto owner = m_owner.lock())
        owner->scrollPrimitiveRectToVisible(rect);
}
