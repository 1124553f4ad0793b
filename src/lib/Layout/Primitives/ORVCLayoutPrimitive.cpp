#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include "Layout/Binders/ORVCLayoutBinder.h"
#include "Layout/Host/ORVCLayoutRootHost.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

#include <QPainter>

#include <algorithm>
#include <utility>

ORVCLayoutPrimitive::ORVCLayoutPrimitive() = default;

ORVCLayoutPrimitive::~ORVCLayoutPrimitive()
{
    // The binders' observations of this primitive end with them.
    m_layoutBindings.clear();
    unloadViewIfNeeded();
}

ORVCLayoutPrimitivePtr ORVCLayoutPrimitive::sharedPrimitive()
{
    return std::static_pointer_cast<ORVCLayoutPrimitive>(weak_from_this().lock());
}

ORVCLayoutPrimitiveContainerPtr ORVCLayoutPrimitive::asContainer()
{
    const ORVCLayoutPrimitivePtr self = sharedPrimitive();
    if (!self)
        return nullptr;
    return ORVCLayoutPrimitiveContainerPtr(self, static_cast<ORVCLayoutPrimitiveContainer*>(this));
}

// ---- Identity and tree ----

ORVCLayoutPrimitive* ORVCLayoutPrimitive::primitiveWithIdentifier(const QString& identifier)
{
    return !identifier.isNull() && identifier == m_identifier ? this : nullptr;
}

void ORVCLayoutPrimitive::setContainer(const ORVCLayoutPrimitiveContainerPtr& container)
{
    const ORVCLayoutPrimitiveContainerPtr current = m_container.lock();
    if (current == container && (container || m_container.expired()))
        return;
    const bool inherits = !hasOwnRepresentedObject();
    if (inherits)
        containerWillChangeRepresentedObject();
    containerWillChangePrimitiveOwner();
    if (current)
        current->removePrimitiveFromLayout(this);
    if (container)
        container->primitiveNeedsViewAdded(this);
    m_container = container;
    m_containerAddress = container.get();
    setNeedsViewPositioning(true);
    containerDidChangePrimitiveOwner();
    if (inherits)
        containerDidChangeRepresentedObject();
}

QVariant ORVCLayoutPrimitive::representedObject()
{
    if (m_representedObject.isValid())
        return m_representedObject;
    auto* current = livingContainer();
    return current ? current->representedObjectForPrimitive(this) : QVariant();
}

bool ORVCLayoutPrimitive::isSameObject(const QVariant& a, const QVariant& b)
{
    const orv::ObjectRef objectA = orv::objectFromVariant(a);
    const orv::ObjectRef objectB = orv::objectFromVariant(b);
    if (objectA || objectB)
        return objectA == objectB;
    return a.isValid() == b.isValid() && (!a.isValid() || (a.typeId() == b.typeId() && a == b));
}

ORVCLayoutRepresentedObjectEquivalence::~ORVCLayoutRepresentedObjectEquivalence() = default;

bool ORVCLayoutPrimitive::isEquivalentForLayout(const QVariant& a, const QVariant& b)
{
    if (isSameObject(a, b))
        return true;
    const orv::ObjectRef shown = orv::objectFromVariant(a);
    if (const auto equivalence = std::dynamic_pointer_cast<ORVCLayoutRepresentedObjectEquivalence>(shown))
        return equivalence->isEquivalentForLayoutToRepresentedObject(b);
    if (shown || orv::objectFromVariant(b))
        return false;
    return a.isValid() && b.isValid() && a == b;
}

void ORVCLayoutPrimitive::setRepresentedObject(const QVariant& object)
{
    if (isSameObject(object, m_representedObject))
        return;
    containerWillChangeRepresentedObject();
    // The old object is let go only after the change is announced: a row shown for another
    // object re-points its observations from the old object to the new one, which needs the
    // old one still there (going first, it would take every path through it down with it).
    const QVariant previous = std::exchange(m_representedObject, object);
    containerDidChangeRepresentedObject();
}

bool ORVCLayoutPrimitive::containerWillChangeRepresentedObject()
{
    willChangeValueForKey(QStringLiteral("representedObject"));
    return true;
}

bool ORVCLayoutPrimitive::containerDidChangeRepresentedObject()
{
    didChangeValueForKey(QStringLiteral("representedObject"));
    return true;
}

orv::ObjectRef ORVCLayoutPrimitive::primitiveOwner()
{
    const auto current = container();
    return current ? current->ownerForPrimitive(this) : nullptr;
}

void ORVCLayoutPrimitive::containerWillChangePrimitiveOwner()
{
    willChangeValueForKey(QStringLiteral("primitiveOwner"));
    if (dynamic_cast<ORVCLayoutConfigurablePrimitive*>(this))
        if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(primitiveOwner().get()))
            owner->deconfigurePrimitive(this, 0);
}

void ORVCLayoutPrimitive::containerDidChangePrimitiveOwner()
{
    didChangeValueForKey(QStringLiteral("primitiveOwner"));
    if (dynamic_cast<ORVCLayoutConfigurablePrimitive*>(this))
        if (auto* owner = dynamic_cast<ORVCLayoutPrimitiveConfiguring*>(primitiveOwner().get()))
            owner->configurePrimitive(this, 0);
}

void ORVCLayoutPrimitive::enumeratePrimitives(quint64 options, const ORVCLayoutEnumerationBlock& block)
{
    bool stop = false;
    enumeratePrimitives(options, ORVCLayoutIndexPath(), &stop, block);
}

void ORVCLayoutPrimitive::enumeratePrimitives(quint64, const ORVCLayoutIndexPath& indexPath, bool* stop,
                                              const ORVCLayoutEnumerationBlock& block)
{
    block(this, indexPath, stop);
}

QString ORVCLayoutPrimitive::description()
{
    return QStringLiteral("<%1: 0x%2, %3>").arg(className()).arg(quintptr(this), 0, 16).arg(layoutPropertyDescription());
}

QString ORVCLayoutPrimitive::layoutPropertyDescription()
{
    QString frameText = QStringLiteral("unknown");
    if (!m_needsContentSizeMetricsCalculated) {
        const ORVCLayoutRect content = contentRect();
        frameText = QStringLiteral("{{%1,%2},{%3,%4}}").arg(content.x).arg(content.y).arg(content.width).arg(content.height);
    }
    return QStringLiteral("id %1, frame (%2)").arg(m_identifier, frameText);
}

// ---- Properties and style ----

void ORVCLayoutPrimitive::setStyle(const ORVCLayoutXMLStylePtr& style)
{
    willChangeValueForKey(QStringLiteral("style"));
    m_style = style ? style->copy() : nullptr;
    didChangeValueForKey(QStringLiteral("style"));
}

QVariant ORVCLayoutPrimitive::valueForKey(const QString& key) const
{
    auto* self = const_cast<ORVCLayoutPrimitive*>(this);
    if (key == QLatin1String("identifier"))
        return m_identifier;
    // The width its content needs to show whole where it must never be shortened (an amount, a
    // figure); 0 where it may be elided or wrapped, as a name may. Labels answer for theirs.
    if (key == QLatin1String("wholeContentWidth"))
        return 0.0;
    if (key == QLatin1String("representedObject"))
        return self->representedObject();
    if (key == QLatin1String("primitiveOwner"))
        return orv::variantFromObject(self->primitiveOwner());
    if (key == QLatin1String("style"))
        return orv::variantFromObject(m_style);
    if (key == QLatin1String("highlightStyle"))
        return m_highlightStyle;
    if (key == QLatin1String("horizontalAligment"))
        return m_horizontalAligment;
    if (key == QLatin1String("verticalAligment"))
        return m_verticalAligment;
    if (key == QLatin1String("level"))
        return m_level;
    return valueForUndefinedKey(key);
}

bool ORVCLayoutPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("insetMetrics") && !value.isValid()) {
        setNilValueForKey(key);
        return true;
    }
    if (key == QLatin1String("identifier"))
        setIdentifier(value.toString());
    else if (key == QLatin1String("representedObject"))
        setRepresentedObject(value);
    else if (key == QLatin1String("style"))
        setStyle(std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(value)));
    else if (key == QLatin1String("highlightStyle"))
        setHighlightStyle(value.toInt());
    else if (key == QLatin1String("horizontalAligment"))
        setHorizontalAligment(value.toInt());
    else if (key == QLatin1String("verticalAligment"))
        setVerticalAligment(value.toInt());
    else if (key == QLatin1String("level"))
        setLevel(value.toInt());
    else
        return setValueForUndefinedKey(value, key, error);
    return true;
}

QVariant ORVCLayoutPrimitive::valueForUndefinedKey(const QString& key) const
{
    return m_style ? m_style->valueForKey(key) : QVariant();
}

bool ORVCLayoutPrimitive::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!m_style || !m_style->isMutable()) {
        const ORVCLayoutXMLStylePtr old = m_style;
        willChangeValueForKey(QStringLiteral("style"));
        m_style = old ? ORVCLayoutXMLStylePtr(old->mutableCopy()) : ORVCLayoutXMLStylePtr(ORVCLayoutXMLMutableStyle::layoutStyle());
        didChangeValueForKey(QStringLiteral("style"));
    }
    return m_style->setValueForKey(value, key, error);
}

void ORVCLayoutPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("insetMetrics") && !m_insetMetrics.isZero()) {
        m_insetMetrics = ORVCLayoutInsetMetrics();
        setNeedsResizing(true);
    }
}

// ---- Bindings ----

void ORVCLayoutPrimitive::bindLayoutProperty(const QString& name, const QString& keyPath,
                                             const std::shared_ptr<ORVCLayoutValueTransformer>& transformer)
{
    auto binder = std::make_shared<ORVCLayoutBinder>(name, keyPath, transformer);
    // An earlier binder of the name is replaced; dropping it ends its observation.
    m_layoutBindings.insert(name, binder);
    binder->bindLayout(this, this);
}

bool ORVCLayoutPrimitive::updateBoundLayoutProperty(const QString& name, const QVariant& value, orv::Error* error)
{
    const auto binder = m_layoutBindings.value(name);
    if (binder)
        return binder->updateValueFromUI(value, error);
    return setValueForKey(value, name, error);
}

void ORVCLayoutPrimitive::bindAll()
{
    for (const auto& binder : std::as_const(m_layoutBindings))
        binder->bindLayout(this, this);
}

void ORVCLayoutPrimitive::unbindAll()
{
    for (const auto& binder : std::as_const(m_layoutBindings))
        binder->unbindLayout(this, this);
}

// ---- Measuring and geometry ----

void ORVCLayoutPrimitive::setConstrainingFrameSize(QSizeF size)
{
    if (size.width() != m_constrainingFrameSize.width() || size.height() > m_constrainingFrameSize.height())
        setNeedsContentSizeMetricsCalculated(true);
    m_constrainingFrameSize = size;
}

QSizeF ORVCLayoutPrimitive::constrainingContentSize() const
{
    const double width = m_constrainingFrameSize.width() - m_insetMetrics.leftOffset - m_insetMetrics.rightOffset;
    const double height = m_constrainingFrameSize.height() - m_insetMetrics.topOffset - m_insetMetrics.bottomOffset;
    return QSizeF(std::max(0.0, width), std::max(0.0, height));
}

void ORVCLayoutPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize)
{
    const QSizeF canonical = canonicalSize();
    const double width = std::min(canonical.width(), constrainingContentSize.width());
    const double height = std::min(canonical.height(), constrainingContentSize.height());
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = height;
    metrics.bottomBaseline = height;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}

ORVCLayoutSizeMetrics ORVCLayoutPrimitive::contentSizeMetrics()
{
    if (m_needsContentSizeMetricsCalculated) {
        ORVCLayoutSizeMetrics metrics;
        calculateContentSizeMetrics(metrics, constrainingContentSize());
        m_contentSizeMetrics = metrics;
        m_needsContentSizeMetricsCalculated = false;
    }
    return m_contentSizeMetrics;
}

ORVCLayoutSizeMetrics ORVCLayoutPrimitive::frameSizeMetrics()
{
    ORVCLayoutSizeMetrics metrics = contentSizeMetrics();
    const ORVCLayoutInsetMetrics& insets = m_insetMetrics;
    metrics.size = QSizeF(metrics.size.width() + insets.leftOffset + insets.rightOffset,
                          metrics.size.height() + insets.topOffset + insets.bottomOffset);
    metrics.topBaseline += insets.topOffset;
    metrics.bottomBaseline += insets.topOffset;
    metrics.weightedHorizontalCenter += insets.leftOffset;
    metrics.weightedVerticalCenter += insets.topOffset;
    return metrics;
}

void ORVCLayoutPrimitive::setNeedsResizing(bool flag)
{
    if (flag == m_needsContentSizeMetricsCalculated)
        return;
    setNeedsContentSizeMetricsCalculated(flag);
    if (flag)
        if (const auto current = container())
            current->primitiveNeedsViewResizing(this);
}

void ORVCLayoutPrimitive::setNeedsPositioning(bool flag)
{
    if (flag == m_needsViewPositioning)
        return;
    m_needsViewPositioning = flag;
    if (flag)
        if (const auto current = container())
            current->primitiveNeedsViewPositioning(this);
}

void ORVCLayoutPrimitive::setFrame(const ORVCLayoutRect& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    if (!m_viewInfo)
        setNeedsViewPositioning(true);
    else
        setNeedsViewPositioning(!(nativeViewFrame() == m_viewInfo->lastLaidOutFrame()));
}

void ORVCLayoutPrimitive::setFrameLocation(QPointF point)
{
    setFrame(ORVCLayoutRect(point, frameSizeMetrics().size));
}

ORVCLayoutRect ORVCLayoutPrimitive::contentRect()
{
    return ORVCLayoutRect(QPointF(m_frame.x + m_insetMetrics.leftOffset, m_frame.y + m_insetMetrics.topOffset), contentSizeMetrics().size);
}

ORVCLayoutRect ORVCLayoutPrimitive::contentRectFromFrame(const ORVCLayoutRect& frame) const
{
    const ORVCLayoutInsetMetrics& i = m_insetMetrics;
    return ORVCLayoutRect(frame.x + i.leftOffset, frame.y + i.topOffset, frame.width - i.leftOffset - i.rightOffset,
                          frame.height - i.topOffset - i.bottomOffset);
}

ORVCLayoutRect ORVCLayoutPrimitive::frameFromContentRect(const ORVCLayoutRect& content) const
{
    const ORVCLayoutInsetMetrics& i = m_insetMetrics;
    return ORVCLayoutRect(content.x - i.leftOffset, content.y - i.topOffset, content.width + i.leftOffset + i.rightOffset,
                          content.height + i.topOffset + i.bottomOffset);
}

// ---- Layout ----

void ORVCLayoutPrimitive::layoutAtFramePoint(QPointF point)
{
    setFrameLocation(point);
}

ORVCLayoutContainerPtr ORVCLayoutPrimitive::layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const ORVCLayoutSizeMetrics metrics = frameSizeMetrics();
    const auto holder = container();
    const ORVCLayoutRect pageFrame = holder ? holder->layoutFrameForLayoutContainer(page) : ORVCLayoutRect();
    double x = point.x();
    double y = point.y();
    if (holder && point.y() + metrics.height() > pageFrame.maxY()) {
        const ORVCLayoutContainerPtr next = holder->layoutContainerAfter(page);
        const ORVCLayoutRect nextFrame = holder->layoutFrameForLayoutContainer(next);
        if (next && nextFrame.height >= metrics.height()) {
            x = next->convertPointFromContainer(point, page.get()).x();
            y = nextFrame.minY();
            page = next;
        }
    }
    layoutAtFramePoint(QPointF(x, y));
    if (page)
        page->setNextLayoutPoint(QPointF(x, y + metrics.height()));
    point = QPointF(x, y);
    return page;
}

// ---- Native views ----

ORVCLayoutNativeView* ORVCLayoutPrimitive::loadViewIfNeeded()
{
    if (!m_viewInfo)
        return nullptr;
    if (!m_viewInfo->nativeView()) {
        ORVCLayoutNativeViewPtr view = useNSViewFromCache();
        if (view)
            view->setPrimitive(this);
        m_viewInfo->setNativeView(std::move(view));
    }
    return m_viewInfo->nativeView().get();
}

void ORVCLayoutPrimitive::unloadViewIfNeeded()
{
    if (!m_viewInfo || !m_viewInfo->nativeView())
        return;
    const ORVCLayoutNativeViewPtr view = m_viewInfo->nativeView();
    view->removeFromSuperview();
    returnNSViewToCache(view);
    view->setPrimitive(nullptr);
    m_viewInfo->setNativeView(nullptr);
}

bool ORVCLayoutPrimitive::addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated)
{
    if (!m_viewInfo || !m_viewInfo->needsInitialPlacement())
        return m_isVisible;
    const ORVCLayoutRect viewFrame = nativeViewFrame();
    m_isVisible = viewFrame.intersects(visibleRect);
    if (m_isVisible) {
        if (ORVCLayoutNativeView* view = loadViewIfNeeded()) {
            view->setAlpha(animated ? 0 : 1);
            view->setFrame(viewFrame);
            if (superview)
                superview->insertView(m_viewInfo->nativeView(), m_level);
            view->setNeedsDisplay();
        }
    }
    m_viewInfo->setLastLaidOutFrame(viewFrame);
    m_viewInfo->setNeedsInitialPlacement(false);
    m_needsViewPositioning = false;
    return m_isVisible;
}

bool ORVCLayoutPrimitive::positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                          const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics)
{
    const ORVCLayoutRect viewFrame = nativeViewFrame();
    m_isVisible = possiblyVisible && viewFrame.intersects(visibleRect);
    if (m_viewInfo && !m_viewInfo->needsInitialPlacement()) {
        ORVCLayoutNativeViewInfo& info = *m_viewInfo;
        if (info.nativeView())
            info.nativeView()->setAlpha(1);
        const auto insertLoaded = [&](const ORVCLayoutRect& firstFrame) {
            if (ORVCLayoutNativeView* view = loadViewIfNeeded()) {
                view->setFrame(firstFrame);
                if (superview)
                    superview->insertView(info.nativeView(), m_level);
            }
        };
        const auto offerForPruning = [&] {
            if (const auto holder = container())
                holder->primitiveNeedsViewPruning(this);
            info.setViewWillBePruned(true);
        };
        if (m_needsViewPositioning) {
            if (m_isVisible) {
                if (!info.nativeView())
                    insertLoaded(info.lastLaidOutFrame());
                if (info.nativeView()) {
                    info.nativeView()->setFrame(viewFrame);
                    info.nativeView()->setNeedsDisplay();
                }
                if (info.viewWillBePruned()) {
                    if (const auto holder = container())
                        holder->cancelPrimitiveNeedsViewPruning(this);
                    info.setViewWillBePruned(false);
                }
            } else if (info.nativeView()) {
                info.nativeView()->setFrame(viewFrame);
                offerForPruning();
            }
            info.setLastLaidOutFrame(viewFrame);
        } else if (m_isVisible && !info.nativeView()) {
            insertLoaded(viewFrame);
            if (info.nativeView())
                info.nativeView()->setNeedsDisplay();
        } else if (!m_isVisible && info.nativeView()) {
            info.nativeView()->setFrame(viewFrame);
            offerForPruning();
            info.setLastLaidOutFrame(viewFrame);
        }
    }
    m_needsViewPositioning = false;
    return m_isVisible;
}

bool ORVCLayoutPrimitive::prunePlatformViewFromSuperview(ORVCLayoutRootHost*)
{
    if (m_viewInfo && !m_viewInfo->locked() && allowsViewPruning()) {
        unloadViewIfNeeded();
        m_viewInfo->setViewWillBePruned(false);
    }
    return true;
}

bool ORVCLayoutPrimitive::removePlatformViewFromSuperview(ORVCLayoutRootHost*, bool animated)
{
    if (m_viewInfo && m_viewInfo->nativeView()) {
        if (animated) {
            m_viewInfo->nativeView()->setAlpha(0);
        } else {
            unloadViewIfNeeded();
            m_viewInfo->setNeedsInitialPlacement(true);
        }
    }
    return true;
}

// ---- Drawing and hit testing ----

void ORVCLayoutPrimitive::drawRect(const ORVCLayoutRect&, QPainter*, const QVariantMap&) {}

bool ORVCLayoutPrimitive::shouldDrawContentWithOptions(const QVariantMap& options) const
{
    const bool hover = options.value(ORVCLayoutDrawingOptionHoverStateKey).toBool();
    const bool showsOnHover = m_style && m_style->showsOnHover();
    const bool hidesOnHover = m_style && m_style->hidesOnHover();
    return hover ? !hidesOnHover : !showsOnHover;
}

void ORVCLayoutPrimitive::drawLayoutGuidesInRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap&)
{
    if (!painter)
        return;
    painter->save();
    const ORVCLayoutRect content = contentBounds();
    const ORVCLayoutSizeMetrics metrics = contentSizeMetrics();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QColor::fromRgbF(0, 1, 0, 0.5));
    painter->drawRect(content.insetBy(0.5, 0.5).toQRectF());
    painter->setPen(QColor::fromRgbF(1, 0, 0, 0.5));
    const double top = content.minY() + metrics.topBaseline + 0.5;
    painter->drawLine(QPointF(content.minX(), top), QPointF(content.maxX(), top));
    painter->setPen(QColor::fromRgbF(0, 0, 1, 0.5));
    const double bottom = content.minY() + metrics.bottomBaseline + 0.5;
    painter->drawLine(QPointF(content.minX(), bottom), QPointF(content.maxX(), bottom));
    painter->restore();
}

ORVCLayoutPrimitive* ORVCLayoutPrimitive::primitiveForFramePoint(QPointF point)
{
    return contentRect().containsPoint(point) ? this : nullptr;
}

std::optional<QColor> ORVCLayoutPrimitive::stackIndexColorForPrimitive(ORVCLayoutPrimitive*)
{
    auto* holder = dynamic_cast<ORVCLayoutPrimitive*>(container().get());
    return holder ? holder->stackIndexColorForPrimitive(this) : std::nullopt;
}

// ---- Copying ----

ORVCLayoutPrimitivePtr ORVCLayoutPrimitive::copy() const
{
    ORVCLayoutPrimitivePtr result = makeEmptyCopy();
    copyPropertiesTo(*result);
    return result;
}

void ORVCLayoutPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    copy.setIdentifier(m_identifier);
    copy.setRepresentedObject(QVariant());
    copy.setContainer(nullptr);
    copy.setViewInfo(m_viewInfo ? m_viewInfo->copy() : nullptr);
    copy.setStyle(m_style);
    copy.setInsetMetrics(m_insetMetrics);
    copy.setHighlightStyle(0);
    copy.setFrame(m_frame);
    copy.setConstrainingFrameSize(m_constrainingFrameSize);
    copy.setNeedsViewPositioning(true);
    copy.setIsVisible(m_isVisible);
    copy.setVerticalAligment(m_verticalAligment);
    copy.setHorizontalAligment(m_horizontalAligment);
    copy.setLevel(m_level);
    copy.setNeedsContentSizeMetricsCalculated(true);
    for (const auto& binder : std::as_const(m_layoutBindings))
        copy.bindLayoutProperty(binder->name(), binder->keyPath(), binder->transformer());
}

// ---- The container protocol ----

ORVCLayoutPrimitivePtr ORVCLayoutPrimitive::rootPrimitive()
{
    const auto holder = container();
    return holder ? holder->rootPrimitive() : sharedPrimitive();
}

void ORVCLayoutPrimitive::removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive)
{
    if (const auto holder = container())
        holder->removePrimitiveFromLayout(primitive);
    else if (primitive)
        (void)primitive->removePlatformViewFromSuperview(nullptr, false); // always answers true
}

void ORVCLayoutPrimitive::primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive)
{
    if (const auto holder = container())
        holder->primitiveNeedsViewAdded(primitive);
}

void ORVCLayoutPrimitive::primitiveNeedsViewPositioning(ORVCLayoutPrimitive*)
{
    setNeedsPositioning(true);
}

void ORVCLayoutPrimitive::primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (const auto holder = container())
        holder->primitiveNeedsViewPruning(primitive);
}

void ORVCLayoutPrimitive::cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    if (const auto holder = container())
        holder->cancelPrimitiveNeedsViewPruning(primitive);
}

void ORVCLayoutPrimitive::primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive)
{
    if (const auto holder = container())
        holder->primitiveNeedsViewRemoved(primitive);
}

void ORVCLayoutPrimitive::primitiveNeedsViewResizing(ORVCLayoutPrimitive*)
{
    setNeedsResizing(true);
}

qint32 ORVCLayoutPrimitive::horizontalAlignmentForPrimitive(ORVCLayoutPrimitive*)
{
    if (m_horizontalAligment != 0)
        return m_horizontalAligment;
    auto* holder = livingContainer();
    return holder ? holder->horizontalAlignmentForPrimitive(this) : 0;
}

qint32 ORVCLayoutPrimitive::verticalAlignmentForPrimitive(ORVCLayoutPrimitive*)
{
    if (m_verticalAligment != 0)
        return m_verticalAligment;
    auto* holder = livingContainer();
    return holder ? holder->verticalAlignmentForPrimitive(this) : 0;
}

void ORVCLayoutPrimitive::platformViewDidBeginEditing(ORVCLayoutNativeView* view)
{
    if (const auto holder = container())
        holder->platformViewDidBeginEditing(view);
    if (m_viewInfo)
        m_viewInfo->lock();
}

void ORVCLayoutPrimitive::platformViewDidEndEditing(ORVCLayoutNativeView* view)
{
    bool pruneAgain = false;
    if (m_viewInfo) {
        m_viewInfo->unlock();
        pruneAgain = m_viewInfo->viewWillBePruned();
    }
    if (const auto holder = container())
        holder->platformViewDidEndEditing(view);
    if (pruneAgain)
        primitiveNeedsViewPruning(this);
}

QVariant ORVCLayoutPrimitive::representedObjectForPrimitive(ORVCLayoutPrimitive*)
{
    if (m_representedObject.isValid())
        return m_representedObject;
    auto* holder = livingContainer();
    return holder ? holder->representedObjectForPrimitive(this) : QVariant();
}

orv::ObjectRef ORVCLayoutPrimitive::ownerForPrimitive(ORVCLayoutPrimitive*)
{
    const auto holder = container();
    return holder ? holder->ownerForPrimitive(this) : nullptr;
}

ORVCLayoutRect ORVCLayoutPrimitive::convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target)
{
    if (target == this)
        return rect;
    const auto holder = container();
    return holder ? holder->convertRectToContainerPrimitive(rect, target) : ORVCLayoutRect();
}

bool ORVCLayoutPrimitive::subPrimitiveIsIncludedInLayout(ORVCLayoutPrimitive*)
{
    return false;
}

ORVCLayoutContainerPtr ORVCLayoutPrimitive::layoutContainerAfter(const ORVCLayoutContainerPtr& page)
{
    const auto holder = container();
    return holder ? holder->layoutContainerAfter(page) : nullptr;
}

ORVCLayoutRect ORVCLayoutPrimitive::layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page)
{
    const auto holder = container();
    return holder ? holder->layoutFrameForLayoutContainer(page) : ORVCLayoutRect();
}

void ORVCLayoutPrimitive::scrollPrimitiveRectToVisible(const ORVCLayoutRect& rect)
{
    // Out of the primitive's own space into its container's: the content corner against the
    // content bounds. Zero while frames share the host's space; a primitive whose space starts at
    // its content (a view of its own inside its insets) moves by that corner, insets included.
    const ORVCLayoutRect content = contentRect();
    const ORVCLayoutRect own = contentBounds();
    const ORVCLayoutRect moved = rect.offsetBy(content.x - own.x, content.y - own.y);
    if (const auto holder = container())
        holder->scrollPrimitiveRectToVisible(moved);
}
