#include "Layout/Host/ORVCLayoutRootHost.h"

#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

ORVCLayoutRootHost::ORVCLayoutRootHost() = default;

ORVCLayoutRootHost::~ORVCLayoutRootHost()
{
    for (const ORVCLayoutNativeViewPtr& view : m_subviews)
        view->m_superview = nullptr;
}

void ORVCLayoutRootHost::setRootPrimitive(const ORVCLayoutPrimitivePtr& root)
{
    if (root == m_rootPrimitive)
        return;
    if (m_rootPrimitive)
        m_rootPrimitive->setContainer(nullptr);
    m_rootPrimitive = root;
    if (root)
        root->setContainer(ORVCLayoutPrimitiveContainerPtr(shared_from_this(), static_cast<ORVCLayoutPrimitiveContainer*>(this)));
}

void ORVCLayoutRootHost::layoutRootInSize(QSizeF size)
{
    if (!m_rootPrimitive)
        return;
    m_rootPrimitive->setConstrainingFrameSize(size);
    m_rootPrimitive->layoutAtFramePoint(QPointF(0, 0));
}

void ORVCLayoutRootHost::positionPrimitiveViews(const ORVCLayoutRect& visibleRect)
{
    const QList<ORVCLayoutPrimitivePtr> toRemove = std::exchange(m_toRemove, {});
    for (const ORVCLayoutPrimitivePtr& primitive : toRemove)
        (void)primitive->removePlatformViewFromSuperview(this, false); // always answers true
    if (!m_rootPrimitive)
        return;
    if (!m_toAdd.isEmpty()) {
        m_toAdd.clear();
        (void)m_rootPrimitive->addPlatformViewToSuperview(this, visibleRect, false); // visibility is kept by the primitive
    }
    (void)m_rootPrimitive->positionPlatformViewInSuperview(this, true, visibleRect, ORVCLayoutInsetMetrics());
    const QList<ORVCLayoutPrimitivePtr> toPrune = std::exchange(m_toPrune, {});
    for (const ORVCLayoutPrimitivePtr& primitive : toPrune)
        (void)primitive->prunePlatformViewFromSuperview(this); // always answers true
}

void ORVCLayoutRootHost::insertView(const ORVCLayoutNativeViewPtr& view, qint32 level)
{
    if (!view)
        return;
    if (view->m_superview)
        view->m_superview->removeView(view.get());
    const auto levelOf = [](const ORVCLayoutNativeViewPtr& v) { return v->primitive() ? v->primitive()->level() : 0; };
    qsizetype index = 0;
    if (level == -1 || m_subviews.isEmpty()) {
        index = 0;
    } else if (level == 1) {
        index = m_subviews.size();
        for (qsizetype i = m_subviews.size() - 1; i >= 0; --i)
            if (levelOf(m_subviews[i]) != 1) {
                index = i + 1;
                break;
            }
        // Every view is in front already: the new one goes in front of them all.
    } else {
        index = 0;
        for (qsizetype i = 0; i < m_subviews.size(); ++i)
            if (levelOf(m_subviews[i]) != -1) {
                index = i;
                break;
            }
    }
    m_subviews.insert(index, view);
    view->m_superview = this;
    viewInserted(view.get(), index);
}

void ORVCLayoutRootHost::removeView(ORVCLayoutNativeView* view)
{
    for (qsizetype i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == view) {
            const ORVCLayoutNativeViewPtr keep = m_subviews.takeAt(i);
            keep->m_superview = nullptr;
            viewRemoved(view);
            return;
        }
}

ORVCLayoutContainerPtr ORVCLayoutRootHost::addLayoutContainer()
{
    auto page = std::make_shared<ORVCLayoutContainer>();
    const quint64 index = quint64(m_pages.size());
    page->setIndex(index);
    const ORVCLayoutRect imageable(double(index % 4) * 150, double(index) * (m_imageablePageSize.height() + 10),
                                   m_imageablePageSize.width(), m_imageablePageSize.height());
    page->setImageableFrame(imageable);
    const ORVCLayoutInsetMetrics insets = m_rootPrimitive ? m_rootPrimitive->insetMetrics() : ORVCLayoutInsetMetrics();
    page->setLayoutFrame(ORVCLayoutRect(imageable.x + insets.leftOffset, imageable.y + insets.topOffset,
                                        imageable.width - insets.leftOffset - insets.rightOffset,
                                        imageable.height - insets.topOffset - insets.bottomOffset));
    m_pages.append(page);
    return page;
}

void ORVCLayoutRootHost::scheduleLayoutPass()
{
    ++m_layoutPassRequests;
    layoutPassRequested();
}

void ORVCLayoutRootHost::insertOnce(QList<ORVCLayoutPrimitivePtr>& list, ORVCLayoutPrimitive* primitive)
{
    for (const ORVCLayoutPrimitivePtr& held : list)
        if (held.get() == primitive)
            return;
    if (ORVCLayoutPrimitivePtr shared = primitive->sharedPrimitive())
        list.append(std::move(shared));
}

void ORVCLayoutRootHost::removeFrom(QList<ORVCLayoutPrimitivePtr>& list, ORVCLayoutPrimitive* primitive)
{
    list.removeIf([primitive](const ORVCLayoutPrimitivePtr& held) { return held.get() == primitive; });
}

void ORVCLayoutRootHost::removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive)
{
    if (!m_rootPrimitive || !primitive)
        return;
    removeFrom(m_toAdd, primitive);
    insertOnce(m_toRemove, primitive);
    scheduleLayoutPass();
}

void ORVCLayoutRootHost::primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive)
{
    if (!m_rootPrimitive || !primitive)
        return;
    removeFrom(m_toRemove, primitive);
    insertOnce(m_toAdd, primitive);
    scheduleLayoutPass();
}

void ORVCLayoutRootHost::primitiveNeedsViewPositioning(ORVCLayoutPrimitive*)
{
    if (m_rootPrimitive)
        scheduleLayoutPass();
}

void ORVCLayoutRootHost::primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (m_rootPrimitive && primitive)
        insertOnce(m_toPrune, primitive);
}

void ORVCLayoutRootHost::cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (m_rootPrimitive && primitive)
        removeFrom(m_toPrune, primitive);
}

void ORVCLayoutRootHost::primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive)
{
    if (!m_rootPrimitive || !primitive)
        return;
    removeFrom(m_toAdd, primitive);
    insertOnce(m_toRemove, primitive);
}

void ORVCLayoutRootHost::primitiveNeedsViewResizing(ORVCLayoutPrimitive*)
{
    if (m_rootPrimitive)
        scheduleLayoutPass();
}

void ORVCLayoutRootHost::platformViewDidBeginEditing(ORVCLayoutNativeView* view)
{
    m_firstResponderPrimitive = view ? view->primitive() : nullptr;
}

bool ORVCLayoutRootHost::subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive)
{
    return primitive && primitive == m_rootPrimitive.get();
}

ORVCLayoutContainerPtr ORVCLayoutRootHost::layoutContainerAfter(const ORVCLayoutContainerPtr& page)
{
    if (!page)
        return nullptr;
    const qsizetype index = m_pages.indexOf(page);
    if (index >= 0 && index + 1 < m_pages.size())
        return m_pages[index + 1];
    return addLayoutContainer();
}

ORVCLayoutRect ORVCLayoutRootHost::layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page)
{
    return page ? page->layoutFrame() : ORVCLayoutRect();
}

void ORVCLayoutRootHost::scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect)
{
    if (!rect.isNull())
        scrollRectToVisible(rect);
}
