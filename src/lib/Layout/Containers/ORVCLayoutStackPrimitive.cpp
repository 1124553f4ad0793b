#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include "Layout/Geometry/ORVCLayoutAlignment.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"

#include <algorithm>

namespace {

double frameHeightOf(const ORVCLayoutPrimitivePtr& primitive)
{
    return primitive ? primitive->frameSizeMetrics().height() : 0;
}

} // namespace

void ORVCLayoutStackPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    double total = 0;
    double widest = 0;
    const auto measureTemplate = [&](const ORVCLayoutPrimitivePtr& model, const ORVCLayoutTransientPrimitiveContainerPtr& copies) {
        if (!model)
            return;
        if (copies)
            for (const ORVCLayoutPrimitivePtr& copy : copies->primitives())
                copy->setConstrainingFrameSize(constraint);
        model->setConstrainingFrameSize(constraint);
        const ORVCLayoutSizeMetrics m = model->frameSizeMetrics();
        total += m.height();
        widest = std::max(widest, m.width());
    };
    measureTemplate(headerPrimitive(), headerContainer());
    double topBaseline = 0;
    double bottomBaseline = 0;
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setConstrainingFrameSize(constraint);
        const ORVCLayoutSizeMetrics m = children[i]->frameSizeMetrics();
        if (i == 0)
            topBaseline = m.topBaseline + total;
        if (i == children.size() - 1)
            bottomBaseline = m.bottomBaseline + total;
        total += m.height();
        widest = std::max(widest, m.width());
    }
    measureTemplate(footerPrimitive(), footerContainer());
    const double width = m_greedyWidth ? constraint.width() : widest;
    total += heightNeededForSeperators(QSizeF(width, constraint.height()));
    if (separatorContainer())
        for (const ORVCLayoutPrimitivePtr& copy : separatorContainer()->primitives())
            copy->setConstrainingFrameSize(QSizeF(width, constraint.height()));
    metrics.size = QSizeF(width, total);
    metrics.topBaseline = topBaseline;
    metrics.bottomBaseline = bottomBaseline;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = total / 2;
}

double ORVCLayoutStackPrimitive::heightNeededForSeperators(QSizeF size)
{
    const ORVCLayoutPrimitivePtr separator = separatorPrimitive();
    const qsizetype count = primitiveCount();
    if (count < 2 || !separator)
        return 0;
    separator->setConstrainingFrameSize(size);
    return double(count - 1) * separator->frameSizeMetrics().height();
}

QPointF ORVCLayoutStackPrimitive::layoutPointForPrimitive(ORVCLayoutPrimitive* primitive, QPointF origin, double center, double right)
{
    qint32 code = primitive->horizontalAlignmentForPrimitive(primitive);
    if (code == 0)
        code = horizontalAligment();
    const ORVCLayoutSizeMetrics m = primitive->frameSizeMetrics();
    double offset = 0;
    switch (code) {
    case ORVCLayoutHorizontalAlignmentCenter:
        offset = center - m.width() / 2;
        break;
    case ORVCLayoutHorizontalAlignmentRight:
        offset = right - m.width();
        break;
    case ORVCLayoutHorizontalAlignmentWeighted:
        offset = center - m.weightedHorizontalCenter;
        break;
    default:
        break;
    }
    return QPointF(origin.x() + offset, origin.y());
}

QPointF ORVCLayoutStackPrimitive::placePrimitive(ORVCLayoutPrimitive& primitive, QPointF origin)
{
    const ORVCLayoutRect content = contentBounds();
    const QPointF point = layoutPointForPrimitive(&primitive, origin, content.midX() - content.minX(), content.maxX() - content.minX());
    primitive.layoutAtFramePoint(point);
    return point;
}

void ORVCLayoutStackPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    double y = point.y();
    if (const auto header = headerPrimitiveForIndex(0, true))
        y = placePrimitive(*header, QPointF(point.x(), y)).y() + frameHeightOf(header);
    quint64 separatorIndex = 0;
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    for (qsizetype i = 0; i < children.size(); ++i) {
        placePrimitive(*children[i], QPointF(point.x(), y));
        y += frameHeightOf(children[i]);
        if (i == children.size() - 1)
            break;
        if (const auto separator = separatorPrimitiveForIndex(separatorIndex, true)) {
            placePrimitive(*separator, QPointF(point.x(), y));
            y += frameHeightOf(separator);
            ++separatorIndex;
        }
    }
    if (const auto footer = footerPrimitiveForIndex(0, true))
        placePrimitive(*footer, QPointF(point.x(), y));
    removeSeparatorsAfterIndex(separatorIndex);
    removeHeadersAfterIndex(1);
    removeFootersAfterIndex(1);
}

ORVCLayoutContainerPtr ORVCLayoutStackPrimitive::subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const QPointF start = point;
    const ORVCLayoutContainerPtr firstPage = page;
    const auto holder = container();
    const auto frameOf = [&](const ORVCLayoutContainerPtr& c) {
        return holder ? holder->layoutFrameForLayoutContainer(c) : ORVCLayoutRect();
    };
    const auto convertedX = [&](const ORVCLayoutContainerPtr& into) {
        return into ? into->convertPointFromContainer(start, firstPage.get()).x() : start.x();
    };
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    if (children.isEmpty()) {
        removeSeparatorsAfterIndex(0);
        removeHeadersAfterIndex(0);
        removeFootersAfterIndex(0);
        point = QPointF(start.x(), start.y() - frameSizeMetrics().height());
        return nullptr;
    }

    ORVCLayoutContainerPtr current = page;
    double xs = start.x();
    double x = start.x();
    double y = start.y();
    quint64 headerIndex = 0, separatorIndex = 0, footerIndex = 0;
    bool firstChild = true;
    bool placed = false;
    ORVCLayoutContainerPtr firstAnswered;

    const auto placeHeader = [&](bool intoNewContainer) {
        const auto header = headerPrimitiveForIndex(headerIndex, true);
        if (!header)
            return;
        if (intoNewContainer && holder) {
            const ORVCLayoutContainerPtr next = holder->layoutContainerAfter(current);
            xs = x = convertedX(next);
            y = frameOf(next).minY();
            current = next;
        }
        y = placePrimitive(*header, QPointF(x, y)).y() + frameHeightOf(header);
        x = xs;
        if (current)
            current->setNextLayoutPoint(QPointF(xs, y));
        ++headerIndex;
    };

    for (const ORVCLayoutPrimitivePtr& child : children) {
        const double lead = firstChild ? frameHeightOf(headerPrimitiveForIndex(headerIndex, true))
                                       : frameHeightOf(separatorPrimitiveForIndex(separatorIndex, true));
        const auto footer = footerPrimitiveForIndex(footerIndex, true);
        const double neededBottom = y + child->minimumHeightNeededForContainerLayout() + lead + frameHeightOf(footer);
        const ORVCLayoutRect pageFrame = frameOf(current);
        if (neededBottom > pageFrame.maxY()) {
            if (placed && footer) {
                const double footerY = floatFooter() ? pageFrame.maxY() - frameHeightOf(footer) : y;
                const QPointF at = placePrimitive(*footer, QPointF(x, footerY));
                if (current)
                    current->setNextLayoutPoint(QPointF(at.x(), at.y() + frameHeightOf(footer)));
                ++footerIndex;
            }
            placeHeader(true);
        } else if (firstChild) {
            placeHeader(false);
        } else if (const auto separator = separatorPrimitiveForIndex(separatorIndex, true)) {
            y = placePrimitive(*separator, QPointF(x, y)).y() + frameHeightOf(separator);
            x = xs;
            if (current)
                current->setNextLayoutPoint(QPointF(xs, y));
            ++separatorIndex;
        }

        QPointF childPoint(x, y);
        ORVCLayoutContainerPtr ended = current;
        const ORVCLayoutContainerPtr began = child->layoutAtFramePointInContainer(childPoint, ended);
        if (!firstAnswered)
            firstAnswered = began;
        if (began != ended) {
            const QPointF from = began ? began->convertPointFromContainer(start, firstPage.get()) : start;
            headerIndex = layoutExtraHeaders(from, began, ended, headerIndex);
            footerIndex = layoutExtraFooters(from, began, ended, footerIndex);
        }
        xs = x = convertedX(ended);
        y = childPoint.y() + frameHeightOf(child);
        current = ended;
        firstChild = false;
        placed = true;
    }
    if (const auto footer = footerPrimitiveForIndex(footerIndex, true))
        y = placePrimitive(*footer, QPointF(x, y)).y() + frameHeightOf(footer);
    ++footerIndex;
    removeSeparatorsAfterIndex(separatorIndex);
    removeHeadersAfterIndex(headerIndex);
    removeFootersAfterIndex(footerIndex);
    point = QPointF(x, y - frameSizeMetrics().height());
    page = current;
    return firstAnswered;
}

quint64 ORVCLayoutStackPrimitive::layoutExtraHeaders(QPointF startPoint, const ORVCLayoutContainerPtr& from,
                                                     const ORVCLayoutContainerPtr& to, quint64 index)
{
    const auto holder = container();
    if (from == to || !headerPrimitive() || !holder)
        return index;
    ORVCLayoutContainerPtr current = from;
    while (current && current != to) {
        const ORVCLayoutContainerPtr next = holder->layoutContainerAfter(current);
        if (!next)
            break;
        if (const auto header = headerPrimitiveForIndex(index, true)) {
            const double x = next->convertPointFromContainer(startPoint, from.get()).x();
            placePrimitive(*header, QPointF(x, holder->layoutFrameForLayoutContainer(next).minY()));
        }
        ++index;
        current = next;
    }
    return index;
}

quint64 ORVCLayoutStackPrimitive::layoutExtraFooters(QPointF startPoint, const ORVCLayoutContainerPtr& from,
                                                     const ORVCLayoutContainerPtr& to, quint64 index)
{
    const auto holder = container();
    if (from == to || !footerPrimitive() || !holder)
        return index;
    ORVCLayoutContainerPtr current = from;
    while (current && current != to) {
        if (const auto footer = footerPrimitiveForIndex(index, true)) {
            const double x = current->convertPointFromContainer(startPoint, from.get()).x();
            const double y =
                floatFooter() ? holder->layoutFrameForLayoutContainer(current).maxY() - frameHeightOf(footer) : current->layoutMaxY();
            placePrimitive(*footer, QPointF(x, y));
        }
        ++index;
        current = holder->layoutContainerAfter(current);
    }
    return index;
}

double ORVCLayoutStackPrimitive::minimumHeightNeededForContainerLayout()
{
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    if (children.isEmpty() || !contentCanCrossContainers())
        return ORVCLayoutVerticalContainerPrimitive::minimumHeightNeededForContainerLayout();
    return children.first()->minimumHeightNeededForContainerLayout() + frameHeightOf(headerPrimitive()) + frameHeightOf(footerPrimitive());
}

ORVCLayoutRect ORVCLayoutStackPrimitive::layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page)
{
    ORVCLayoutRect frame = ORVCLayoutVerticalContainerPrimitive::layoutFrameForLayoutContainer(page);
    const double headerHeight = frameHeightOf(headerPrimitive());
    frame.y += headerHeight;
    frame.height -= headerHeight + frameHeightOf(footerPrimitive());
    return frame;
}

void ORVCLayoutStackPrimitive::updateHeaderPositions()
{
    if (const auto header = headerPrimitiveForIndex(0, false))
        placePrimitive(*header, contentBounds().origin());
}

void ORVCLayoutStackPrimitive::updateFooterPositions()
{
    if (const auto footer = footerPrimitiveForIndex(0, false)) {
        const ORVCLayoutRect content = contentBounds();
        placePrimitive(*footer, QPointF(content.minX(), content.maxY() - frameHeightOf(footer)));
    }
}

QVariant ORVCLayoutStackPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("greedyWidth"))
        return m_greedyWidth;
    return ORVCLayoutVerticalContainerPrimitive::valueForKey(key);
}

bool ORVCLayoutStackPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("greedyWidth")) {
        setGreedyWidth(value.toBool());
        return true;
    }
    return ORVCLayoutVerticalContainerPrimitive::setValueForKey(value, key, error);
}

void ORVCLayoutStackPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutVerticalContainerPrimitive::copyPropertiesTo(copy);
    static_cast<ORVCLayoutStackPrimitive&>(copy).m_greedyWidth = m_greedyWidth;
}
