#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"

#include "Layout/Primitives/ORVCLayoutContainer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <utility>

namespace {
const QString primitivesKey = QStringLiteral("primitives");
} // namespace

ORVCLayoutContainerPrimitive::ORVCLayoutContainerPrimitive() = default;

ORVCLayoutContainerPrimitive::~ORVCLayoutContainerPrimitive()
{
    for (const ORVCLayoutPrimitivePtr& child : m_primitives)
        child->setContainer(nullptr);
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : m_transientContainers)
        transient->setContainerPrimitve(nullptr);
}

// ---- Children ----

const QList<ORVCLayoutPrimitivePtr> ORVCLayoutContainerPrimitive::primitives()
{
    if (!m_primitivesCacheValid) {
        m_primitivesCache = m_primitives;
        m_primitivesCache.detach();
        m_primitivesCacheValid = true;
    }
    return m_primitivesCache;
}

void ORVCLayoutContainerPrimitive::clearPrimitivesCache()
{
    willChangeValueForKey(primitivesKey);
    m_primitivesCache.clear();
    m_primitivesCacheValid = false;
    setChildrenPlacedForCurrentSize(false);
    didChangeValueForKey(primitivesKey);
}

void ORVCLayoutContainerPrimitive::primitivesAdded(const QList<ORVCLayoutPrimitivePtr>& added)
{
    setNeedsResizing(true);
    const ORVCLayoutPrimitiveContainerPtr self = asContainer();
    for (const ORVCLayoutPrimitivePtr& child : added) {
        child->setContainer(self);
        if (child->level() != level())
            child->setLevel(level());
    }
}

void ORVCLayoutContainerPrimitive::primitivesRemoved(const QList<ORVCLayoutPrimitivePtr>& removed)
{
    setNeedsResizing(true);
    for (const ORVCLayoutPrimitivePtr& child : removed)
        child->setContainer(nullptr);
}

void ORVCLayoutContainerPrimitive::setPrimitives(const QList<ORVCLayoutPrimitivePtr>& newPrimitives)
{
    const QList<ORVCLayoutPrimitivePtr> old = m_primitives;
    primitivesRemoved(old);
    m_primitives = newPrimitives;
    m_primitives.removeAll(nullptr);
    clearPrimitivesCache();
    primitivesAdded(m_primitives);
}

void ORVCLayoutContainerPrimitive::setPrimitivesPrivate(const QList<ORVCLayoutPrimitivePtr>& newPrimitives)
{
    willChangeValueForKey(primitivesKey);
    m_primitives = newPrimitives;
    m_primitivesCache.clear();
    m_primitivesCacheValid = false;
    setChildrenPlacedForCurrentSize(false);
    didChangeValueForKey(primitivesKey);
}

void ORVCLayoutContainerPrimitive::addPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    insertObjectInPrimitivesAtIndex(primitive, m_primitives.size());
}

void ORVCLayoutContainerPrimitive::removePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const qsizetype index = m_primitives.indexOf(primitive);
    if (index >= 0)
        removeObjectFromPrimitivesAtIndex(index);
}

void ORVCLayoutContainerPrimitive::insertObjectInPrimitivesAtIndex(const ORVCLayoutPrimitivePtr& primitive, qsizetype index)
{
    insertPrimitivesAtIndexes({primitive}, {index});
}

void ORVCLayoutContainerPrimitive::insertPrimitivesAtIndexes(const QList<ORVCLayoutPrimitivePtr>& inserted, const QList<qsizetype>& indexes)
{
    // Indexes are positions in the resulting list, taken in ascending order; out-of-range ones
    // (and missing primitives) are dropped.
    QList<std::pair<qsizetype, ORVCLayoutPrimitivePtr>> pairs;
    for (qsizetype i = 0; i < std::min(inserted.size(), indexes.size()); ++i)
        if (inserted[i])
            pairs.append({indexes[i], inserted[i]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ORVCLayoutPrimitivePtr> added;
    for (const auto& [index, primitive] : pairs) {
        if (index < 0 || index > m_primitives.size())
            continue;
        m_primitives.insert(index, primitive);
        added.append(primitive);
    }
    if (added.isEmpty())
        return;
    clearPrimitivesCache();
    primitivesAdded(added);
}

void ORVCLayoutContainerPrimitive::removeObjectFromPrimitivesAtIndex(qsizetype index)
{
    removePrimitivesAtIndexes({index});
}

void ORVCLayoutContainerPrimitive::removePrimitivesAtIndexes(const QList<qsizetype>& indexes)
{
    QList<qsizetype> sorted;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_primitives.size() && !sorted.contains(index))
            sorted.append(index);
    if (sorted.isEmpty())
        return;
    std::sort(sorted.begin(), sorted.end());
    QList<ORVCLayoutPrimitivePtr> removed;
    for (qsizetype index : sorted)
        removed.append(m_primitives[index]);
    primitivesRemoved(removed);
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        m_primitives.removeAt(*it);
    clearPrimitivesCache();
}

void ORVCLayoutContainerPrimitive::replacePrimitivesAtIndexes(const QList<qsizetype>& indexes,
                                                              const QList<ORVCLayoutPrimitivePtr>& replacements)
{
    QList<ORVCLayoutPrimitivePtr> removed;
    QList<ORVCLayoutPrimitivePtr> added;
    QList<std::pair<qsizetype, ORVCLayoutPrimitivePtr>> pairs;
    for (qsizetype i = 0; i < std::min(indexes.size(), replacements.size()); ++i)
        if (indexes[i] >= 0 && indexes[i] < m_primitives.size() && replacements[i]) {
            pairs.append({indexes[i], replacements[i]});
            removed.append(m_primitives[indexes[i]]);
            added.append(replacements[i]);
        }
    if (pairs.isEmpty())
        return;
    primitivesRemoved(removed);
    for (const auto& [index, primitive] : pairs)
        m_primitives[index] = primitive;
    clearPrimitivesCache();
    primitivesAdded(added);
}

void ORVCLayoutContainerPrimitive::replacePrimitive(const ORVCLayoutPrimitivePtr& old, const ORVCLayoutPrimitivePtr& replacement)
{
    const qsizetype index = m_primitives.indexOf(old);
    if (index >= 0)
        replacePrimitivesAtIndexes({index}, {replacement});
}

// ---- Transient containers ----

void ORVCLayoutContainerPrimitive::addTransientContainer(const ORVCLayoutTransientPrimitiveContainerPtr& transient)
{
    if (!transient || m_transientContainers.contains(transient))
        return;
    transient->setLevel(level());
    transient->setContainerPrimitve(sharedPrimitive());
    m_transientContainers.append(transient);
}

void ORVCLayoutContainerPrimitive::removeTransientContainer(const ORVCLayoutTransientPrimitiveContainerPtr& transient)
{
    if (!transient || !m_transientContainers.contains(transient))
        return;
    transient->setContainerPrimitve(nullptr);
    m_transientContainers.removeOne(transient);
}

// ---- Tree services ----

QList<qsizetype> ORVCLayoutContainerPrimitive::walkOrder(qsizetype count, quint64 options)
{
    QList<qsizetype> order;
    order.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        order.append((options & ORVCLayoutEnumerationReverse) ? count - 1 - i : i);
    return order;
}

void ORVCLayoutContainerPrimitive::enumeratePrimitives(quint64 options, const ORVCLayoutIndexPath& indexPath, bool* stop,
                                                       const ORVCLayoutEnumerationBlock& block)
{
    ORVCLayoutPrimitive::enumeratePrimitives(options, indexPath, stop, block);
    if (*stop)
        return;
    const QList<ORVCLayoutPrimitivePtr> children =
        (options & ORVCLayoutEnumerationIncludedPrimitivesOnly) ? includedPrimitives() : primitives();
    for (qsizetype i : walkOrder(children.size(), options)) {
        children[i]->enumeratePrimitives(options, ORVCLayoutIndexPath(indexPath) << quint64(i), stop, block);
        if (*stop)
            return;
    }
    const QList<ORVCLayoutTransientPrimitiveContainerPtr> transients = m_transientContainers;
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : transients) {
        transient->enumeratePrimitives(options, indexPath, stop, block);
        if (*stop)
            return;
    }
}

ORVCLayoutPrimitive* ORVCLayoutContainerPrimitive::primitiveWithIdentifier(const QString& identifier)
{
    if (ORVCLayoutPrimitive* self = ORVCLayoutPrimitive::primitiveWithIdentifier(identifier))
        return self;
    ORVCLayoutPrimitive* found = nullptr;
    enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
        if (primitive == this)
            return;
        // Only the primitive's own identifier: its subtree is visited by the walk itself.
        if (primitive->ORVCLayoutPrimitive::primitiveWithIdentifier(identifier)) {
            found = primitive;
            *stop = true;
        }
    });
    return found;
}

ORVCLayoutPrimitive* ORVCLayoutContainerPrimitive::primitiveForFramePoint(QPointF point)
{
    if (!contentBounds().containsPoint(point))
        return nullptr;
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        if (ORVCLayoutPrimitive* hit = child->primitiveForFramePoint(point))
            return hit;
    return this;
}

bool ORVCLayoutContainerPrimitive::hasContentInFrame(const ORVCLayoutRect& rect)
{
    return m_usingContainerLayout || frame().intersects(rect);
}

// ---- Layout ----

void ORVCLayoutContainerPrimitive::layoutAtFramePoint(QPointF point)
{
    const bool wasOverPages = std::exchange(m_usingContainerLayout, false);
    ORVCLayoutPrimitive::layoutAtFramePoint(point);
    const QPointF origin = contentBounds().origin();
    if (placesChildrenFromSizesAlone()) {
        // Laid out again where it stood, with nothing inside resized since, every child would
        // land where it is: the pass after a scroll meets most rows of a table that way.
        if (!wasOverPages && childrenPlacedForCurrentSize() && origin == m_childrenOrigin)
            return;
        // Noted before the children move, so that a resizing they cause is not lost.
        m_childrenOrigin = origin;
        setChildrenPlacedForCurrentSize(true);
    }
    subPrimtivesLayoutAtFramePoint(origin);
}

ORVCLayoutContainerPtr ORVCLayoutContainerPrimitive::layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    m_usingContainerLayout = true;
    setChildrenPlacedForCurrentSize(false);
    if (!contentCanCrossContainers())
        return ORVCLayoutPrimitive::layoutAtFramePointInContainer(point, page);
    const ORVCLayoutSizeMetrics metrics = frameSizeMetrics();
    const ORVCLayoutInsetMetrics insets = insetMetrics();
    const ORVCLayoutRect needed(point.x() + insets.leftOffset, point.y() + insets.topOffset, metrics.width(), metrics.height());
    const ORVCLayoutRect pageFrame = page ? page->layoutFrame() : ORVCLayoutRect();
    if (pageFrame.maxY() >= needed.maxY())
        return ORVCLayoutPrimitive::layoutAtFramePointInContainer(point, page);
    ORVCLayoutPrimitive::layoutAtFramePoint(point);
    point = QPointF(point.x() + insets.leftOffset, point.y() + insets.topOffset);
    return subPrimtivesLayoutAtFramePointInContainer(point, page);
}

void ORVCLayoutContainerPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        child->layoutAtFramePoint(point);
}

ORVCLayoutContainerPtr ORVCLayoutContainerPrimitive::subPrimtivesLayoutAtFramePointInContainer(QPointF&, ORVCLayoutContainerPtr&)
{
    return nullptr;
}

// ---- Native views ----

bool ORVCLayoutContainerPrimitive::addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect,
                                                              bool animated)
{
    const bool visible = ORVCLayoutPrimitive::addPlatformViewToSuperview(superview, visibleRect, animated);
    (void)subPrimtivesAddPlatformViewToSuperview(superview, visibleRect, animated); // the container answers for itself
    return visible;
}

bool ORVCLayoutContainerPrimitive::positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                   const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets)
{
    const bool wanted = needsViewPositioning() || (possiblyVisible && hasContentInFrame(visibleRect));
    if (wanted || isVisible()) {
        (void)ORVCLayoutPrimitive::positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
        (void)subPrimtivesPositionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    }
    return isVisible();
}

bool ORVCLayoutContainerPrimitive::prunePlatformViewFromSuperview(ORVCLayoutRootHost* superview)
{
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : QList(m_transientContainers))
        for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
            (void)primitive->prunePlatformViewFromSuperview(superview); // always answers true
    (void)subPrimtivesPrunePlatformViewFromSuperview(superview);
    return ORVCLayoutPrimitive::prunePlatformViewFromSuperview(superview);
}

bool ORVCLayoutContainerPrimitive::removePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated)
{
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : QList(m_transientContainers))
        for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
            (void)primitive->removePlatformViewFromSuperview(superview, animated); // always answers true
    (void)subPrimtivesRemovePlatformViewFromSuperview(superview, animated);
    return ORVCLayoutPrimitive::removePlatformViewFromSuperview(superview, animated);
}

bool ORVCLayoutContainerPrimitive::subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect,
                                                                          bool animated)
{
    const QList<ORVCLayoutTransientPrimitiveContainerPtr> transients = m_transientContainers;
    for (const auto& transient : transients)
        if (transient->level() == 1)
            for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
                (void)primitive->addPlatformViewToSuperview(superview, visibleRect, animated); // transients do not count
    bool any = false;
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        any = child->addPlatformViewToSuperview(superview, visibleRect, animated) || any;
    for (const auto& transient : transients)
        if (transient->level() != 1)
            for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
                (void)primitive->addPlatformViewToSuperview(superview, visibleRect, animated); // transients do not count
    return any;
}

bool ORVCLayoutContainerPrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                               const ORVCLayoutRect& visibleRect,
                                                                               ORVCLayoutInsetMetrics chromeInsets)
{
    const QList<ORVCLayoutTransientPrimitiveContainerPtr> transients = m_transientContainers;
    const auto positionTransients = [&](bool front) {
        for (const auto& transient : transients)
            if ((transient->level() == 1) == front)
                for (const ORVCLayoutPrimitivePtr& primitive : transient->primitives())
                    (void)primitive->positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    };
    positionTransients(true);
    bool any = false;
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        any = child->positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets) || any;
    positionTransients(false);
    return any;
}

bool ORVCLayoutContainerPrimitive::subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview)
{
    bool any = false;
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        any = child->prunePlatformViewFromSuperview(superview) || any;
    return any;
}

bool ORVCLayoutContainerPrimitive::subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated)
{
    bool any = false;
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        any = child->removePlatformViewFromSuperview(superview, animated) || any;
    return any;
}

// ---- Drawing ----

void ORVCLayoutContainerPrimitive::drawChildIntersecting(ORVCLayoutPrimitive& child, const ORVCLayoutRect& dirtyRect, QPainter* painter,
                                                         const QVariantMap& options)
{
    const ORVCLayoutRect part = dirtyRect.intersected(child.contentRect());
    if (!part.isNull())
        child.drawRect(part, painter, options);
}

void ORVCLayoutContainerPrimitive::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    drawOwnContent(dirtyRect, painter, options);
    subPrimtivesDrawRect(dirtyRect, painter, options);
    for (const auto& transient : QList(m_transientContainers))
        transientContainerPrimitivesDrawRect(*transient, dirtyRect, painter, options);
}

void ORVCLayoutContainerPrimitive::subPrimtivesDrawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        drawChildIntersecting(*child, dirtyRect, painter, options);
}

void ORVCLayoutContainerPrimitive::transientContainerPrimitivesDrawRect(const ORVCLayoutTransientPrimitiveContainer& transient,
                                                                        const ORVCLayoutRect& dirtyRect, QPainter* painter,
                                                                        const QVariantMap& options)
{
    const bool floats = transientContainerFloatsOverContent(transient);
    for (const ORVCLayoutPrimitivePtr& primitive : transient.primitives()) {
        if (floats && painter) {
            const ORVCLayoutRect covered = dirtyRect.intersected(primitive->frame());
            if (!covered.isNull())
                painter->fillRect(covered.toQRectF(), QGuiApplication::palette().color(QPalette::Base));
        }
        drawChildIntersecting(*primitive, dirtyRect, painter, options);
    }
}

// ---- Propagated settings ----

void ORVCLayoutContainerPrimitive::setHighlightStyle(qint32 style)
{
    ORVCLayoutPrimitive::setHighlightStyle(style);
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        child->setHighlightStyle(style);
}

void ORVCLayoutContainerPrimitive::setLevel(qint32 newLevel)
{
    if (newLevel == level())
        return;
    ORVCLayoutPrimitive::setLevel(newLevel);
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        child->setLevel(newLevel);
}

bool ORVCLayoutContainerPrimitive::containerWillChangeRepresentedObject()
{
    if (!ORVCLayoutPrimitive::containerWillChangeRepresentedObject())
        return false;
    if (childGetsRepresentedObject())
        for (const ORVCLayoutPrimitivePtr& child : primitives())
            child->containerWillChangeRepresentedObject();
    for (const auto& transient : QList(m_transientContainers))
        transient->containerWillChangeRepresentedObject();
    return true;
}

bool ORVCLayoutContainerPrimitive::containerDidChangeRepresentedObject()
{
    if (!ORVCLayoutPrimitive::containerDidChangeRepresentedObject())
        return false;
    if (childGetsRepresentedObject())
        for (const ORVCLayoutPrimitivePtr& child : primitives())
            child->containerDidChangeRepresentedObject();
    for (const auto& transient : QList(m_transientContainers))
        transient->containerDidChangeRepresentedObject();
    return true;
}

void ORVCLayoutContainerPrimitive::containerWillChangePrimitiveOwner()
{
    ORVCLayoutPrimitive::containerWillChangePrimitiveOwner();
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        child->containerWillChangePrimitiveOwner();
    for (const auto& transient : QList(m_transientContainers))
        transient->containerWillChangePrimitiveOwner();
}

void ORVCLayoutContainerPrimitive::containerDidChangePrimitiveOwner()
{
    for (const auto& transient : QList(m_transientContainers))
        transient->containerDidChangePrimitiveOwner();
    for (const ORVCLayoutPrimitivePtr& child : primitives())
        child->containerDidChangePrimitiveOwner();
    ORVCLayoutPrimitive::containerDidChangePrimitiveOwner();
}

bool ORVCLayoutContainerPrimitive::subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive* primitive)
{
    const auto holder = container();
    if (!holder || !holder->subPrimitiveIsIncludedInLayout(this))
        return false;
    return std::any_of(m_primitives.cbegin(), m_primitives.cend(),
                       [primitive](const ORVCLayoutPrimitivePtr& child) { return child.get() == primitive; });
}

// ---- Copying ----

void ORVCLayoutContainerPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutContainerPrimitive&>(copy);
    QList<ORVCLayoutPrimitivePtr> children;
    for (const ORVCLayoutPrimitivePtr& child : m_primitives)
        children.append(child->copy());
    target.setPrimitives(children);
    target.m_usingContainerLayout = m_usingContainerLayout;
}
