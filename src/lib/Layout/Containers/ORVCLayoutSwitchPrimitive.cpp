/*
 * Lets a container act as whichever child currentPrimitive() picks from the index and the
 * behaviour code. Measuring, layout, hit testing, drawing and view placement each ask for that
 * child afresh, so they follow the index without a cached pointer. Changes of index go through
 * setCurrentPrimitiveIndex, which swaps the views, asks for a new size and notifies observers.
 * With the largest-size flag set, measuring and plain layout cover all children instead, while
 * drawing and hit testing still use the current one.
 */
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"

#include "Layout/Geometry/ORVCLayoutAlignment.h"

#include <algorithm>

// Answers null when there is nothing to show, so callers must test the result. With 3 children and
// index 4, behaviour 0 gives none, 1 gives child 2 and 2 gives child 1 (4 % 3).
ORVCLayoutPrimitivePtr ORVCLayoutSwitchPrimitive::currentPrimitive()
{
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    const quint64 count = quint64(children.size());
    // Must come before the switch: with no children, count - 1 would wrap around and the modulo
    // would divide by zero.
    if (count == 0)
        return nullptr;
    switch (m_switchBehavior) {
    case 0:
        return m_currentPrimitiveIndex < count ? children[qsizetype(m_currentPrimitiveIndex)] : nullptr;
    case 1:
        return children[qsizetype(std::min(m_currentPrimitiveIndex, count - 1))];
    case 2:
        return children[qsizetype(m_currentPrimitiveIndex % count)];
    default:
        return nullptr;
    }
}

void ORVCLayoutSwitchPrimitive::setValue(const QVariant& value)
{
    // The child count is one past the last index, so what it shows depends on the behaviour: none
    // for 0, the last child for 1, the first for 2. Strings, byte arrays and objects keep it even
    // if they could convert to a number. A negative number becomes 0.
    quint64 index = quint64(primitiveCount());
    if (!value.isValid() || value.isNull())
        index = 0;
    else if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray && value.canConvert<qlonglong>()
             && !orv::objectFromVariant(value))
        index = quint64(std::max<qlonglong>(0, value.toLongLong()));
    setCurrentPrimitiveIndex(index);
}

void ORVCLayoutSwitchPrimitive::setCurrentPrimitiveIndex(quint64 index)
{
    if (index == m_currentPrimitiveIndex)
        return;
    // The old child has to be found and its view given up before the index changes, because
    // currentPrimitive() reads the index. The new child is looked up after the assignment for the
    // same reason.
    willChangeValueForKey(QStringLiteral("currentPrimitiveIndex"));
    if (const auto current = currentPrimitive())
        primitiveNeedsViewRemoved(current.get());
    m_currentPrimitiveIndex = index;
    if (const auto current = currentPrimitive())
        primitiveNeedsViewAdded(current.get());
    setNeedsResizing(true);
    didChangeValueForKey(QStringLiteral("currentPrimitiveIndex"));
}

const QList<ORVCLayoutPrimitivePtr> ORVCLayoutSwitchPrimitive::includedPrimitives()
{
    const auto current = currentPrimitive();
    return current ? QList<ORVCLayoutPrimitivePtr>{current} : QList<ORVCLayoutPrimitivePtr>();
}

void ORVCLayoutSwitchPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    if (m_useLargestSize) {
        calculateLargestContentSizeMetrics(metrics, constraint);
        return;
    }
    metrics = ORVCLayoutSizeMetrics();
    if (const auto current = currentPrimitive()) {
        // The constraint goes in before the metrics are asked for, so that the child is measured
        // against the room given here. Without a current child the metrics stay at their defaults.
        current->setConstrainingFrameSize(constraint);
        metrics = current->frameSizeMetrics();
    }
}

// Width, height and both baselines are each the maximum over all children, so they can come from
// different ones: children of 100x20 and 60x50 give 100x50, with centres at 50 and 25.
void ORVCLayoutSwitchPrimitive::calculateLargestContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    metrics = ORVCLayoutSizeMetrics();
    double width = 0;
    double height = 0;
    for (const ORVCLayoutPrimitivePtr& child : primitives()) {
        child->setConstrainingFrameSize(constraint);
        const ORVCLayoutSizeMetrics childMetrics = child->frameSizeMetrics();
        width = std::max(width, childMetrics.width());
        height = std::max(height, childMetrics.height());
        metrics.topBaseline = std::max(metrics.topBaseline, childMetrics.topBaseline);
        metrics.bottomBaseline = std::max(metrics.bottomBaseline, childMetrics.bottomBaseline);
    }
    metrics.size = QSizeF(width, height);
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}

void ORVCLayoutSwitchPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    if (!m_useLargestSize) {
        if (const auto current = currentPrimitive())
            current->layoutAtFramePoint(point);
        return;
    }
    // All children are placed, not just the current one, so a child switched to later already has
    // its position in the common box. Each is aligned inside the box by its own alignments, since
    // it may be smaller than the largest.
    const ORVCLayoutSizeMetrics box = contentSizeMetrics();
    for (const ORVCLayoutPrimitivePtr& child : primitives()) {
        const ORVCLayoutSizeMetrics childMetrics = child->frameSizeMetrics();
        const double x = point.x() + ORVCLayoutAlignedX(child->horizontalAlignmentForPrimitive(child.get()), box.width(), childMetrics);
        const double y = point.y() + ORVCLayoutAlignedY(child->verticalAlignmentForPrimitive(child.get()), box, childMetrics);
        child->layoutAtFramePoint(QPointF(x, y));
    }
}

// Point and page are passed on by reference, so the child can move both for whatever follows.
// Without a current child both stay as they were.
ORVCLayoutContainerPtr ORVCLayoutSwitchPrimitive::subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const auto current = currentPrimitive();
    if (!current)
        return page;
    return current->layoutAtFramePointInContainer(point, page);
}

double ORVCLayoutSwitchPrimitive::minimumHeightNeededForContainerLayout()
{
    const auto current = currentPrimitive();
    return current ? current->minimumHeightNeededForContainerLayout() : 0;
}

// A point inside the content that the child does not claim, such as the space beside a small child
// in a largest-size box, answers the switch itself. Null means the point is outside altogether.
ORVCLayoutPrimitive* ORVCLayoutSwitchPrimitive::primitiveForFramePoint(QPointF point)
{
    if (!contentRect().containsPoint(point))
        return nullptr;
    const auto current = currentPrimitive();
    ORVCLayoutPrimitive* hit = current ? current->primitiveForFramePoint(point) : nullptr;
    return hit ? hit : this;
}

void ORVCLayoutSwitchPrimitive::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    const auto current = currentPrimitive();
    if (!current)
        return;
    // Cheap vertical test first: content from 0 to 40 against a dirty area from 50 to 90 is
    // dropped because 40 < 50. The intersection then also settles the horizontal side and limits
    // the child to its own part.
    const ORVCLayoutRect content = current->contentRect();
    if (content.minY() > dirtyRect.maxY() || content.maxY() < dirtyRect.minY())
        return;
    const ORVCLayoutRect part = dirtyRect.intersected(content);
    if (!part.isNull())
        current->drawRect(part, painter, options);
}

bool ORVCLayoutSwitchPrimitive::addPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated)
{
    if (const auto current = currentPrimitive())
        (void)current->addPlatformViewToSuperview(superview, visibleRect, animated); // the switch answers its own visibility
    setNeedsViewPositioning(false);
    return isVisible();
}

bool ORVCLayoutSwitchPrimitive::positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                                const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets)
{
    // The child is handed possiblyVisible as received, not the visibility just worked out for the
    // switch, so it judges its own.
    setIsVisible(possiblyVisible && hasContentInFrame(visibleRect));
    if (const auto current = currentPrimitive())
        (void)current->positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets); // as above
    setNeedsViewPositioning(false);
    return isVisible();
}

QVariant ORVCLayoutSwitchPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value") || key == QLatin1String("currentPrimitiveIndex"))
        return value();
    if (key == QLatin1String("switchBehavior"))
        return m_switchBehavior;
    if (key == QLatin1String("useLargestSize"))
        return m_useLargestSize;
    return ORVCLayoutContainerPrimitive::valueForKey(key);
}

// The two index keys convert differently: the string "2" gives index 2 under
// "currentPrimitiveIndex" but the child count under "value", because setValue turns strings away.
bool ORVCLayoutSwitchPrimitive::setValueForKey(const QVariant& newValue, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("value"))
        setValue(newValue);
    else if (key == QLatin1String("currentPrimitiveIndex"))
        setCurrentPrimitiveIndex(quint64(std::max<qlonglong>(0, newValue.toLongLong())));
    else if (key == QLatin1String("switchBehavior"))
        setSwitchBehavior(newValue.toInt());
    else if (key == QLatin1String("useLargestSize"))
        setUseLargestSize(newValue.toBool());
    else
        return ORVCLayoutContainerPrimitive::setValueForKey(newValue, key, error);
    return true;
}

// setCurrentPrimitiveIndex sends its own will/did pair and stays silent when the index does not
// change.
bool ORVCLayoutSwitchPrimitive::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // The index notifies by hand; "value" follows it as a dependent key.
    if (key == QLatin1String("value") || key == QLatin1String("currentPrimitiveIndex"))
        return false;
    return ORVCLayoutContainerPrimitive::automaticallyNotifiesObserversForKey(key);
}

QStringList ORVCLayoutSwitchPrimitive::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return {QStringLiteral("currentPrimitiveIndex")};
    return ORVCLayoutContainerPrimitive::keyPathsForValuesAffectingValueForKey(key);
}

void ORVCLayoutSwitchPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy being a switch, which makeEmptyCopy provides.
    auto& target = static_cast<ORVCLayoutSwitchPrimitive&>(copy);
    target.m_switchBehavior = m_switchBehavior;
    target.m_useLargestSize = m_useLargestSize;
    // Goes last because the setter resolves the current child through the behaviour code, which
    // must already be the copied one.
    target.setCurrentPrimitiveIndex(m_currentPrimitiveIndex);
}
