#include "Layout/Containers/ORVCLayoutSpanPrimitive.h"

#include <algorithm>
#include <cmath>

namespace {

// What a child adds to its line's height, top baseline and bottom offset.
struct SpanLine {
    double width = 0;
    double height = 0;
    double top = 0;
    double bottomOffset = 0;

    void takeIn(qint32 code, const ORVCLayoutSizeMetrics& m)
    {
        if (code >= 0 && code <= 4) {
            height = std::max(height, m.height());
            if (code == 4)
                top = std::max(top, m.topBaseline);
        } else if (code == 5) {
            bottomOffset = std::min(bottomOffset, m.bottomBaseline - m.height());
            height = std::max(height, m.height());
        } else if (code == 6) {
            height = std::max(height, std::abs(m.height() / 2 - m.weightedVerticalCenter) + m.height());
        }
    }
    void settle(qint32 code, const ORVCLayoutSizeMetrics& m)
    {
        if (code == 5)
            height = std::max(height, bottomOffset + height - m.bottomBaseline + m.height());
        else if (code >= 0 && code <= 6)
            height = std::max(height, top - m.topBaseline + m.height());
    }
    double offsetFor(qint32 code, const ORVCLayoutSizeMetrics& m) const
    {
        switch (code) {
        case 2:
            return (height - m.height()) / 2;
        case 3:
            return height - m.height();
        case 4:
            return top - m.topBaseline;
        case 5:
            return bottomOffset + height - m.bottomBaseline;
        case 6:
            return height / 2 - m.weightedVerticalCenter;
        default:
            return 0;
        }
    }
};

} // namespace

void ORVCLayoutSpanPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double W = constraint.width();
    QList<ORVCLayoutPrimitivePtr> remaining = primitives();
    QList<QPointF> positions;
    quint64 lineNumber = 1;
    double y = 0;
    double spanWidth = 0;
    double topBaseline = 0;
    double bottomBaseline = 0;
    while (!remaining.isEmpty()) {
        const bool lastAllowed = m_maxLineCount != 0 && lineNumber == m_maxLineCount;
        SpanLine line;
        qsizetype count = 0;
        for (const ORVCLayoutPrimitivePtr& child : remaining) {
            child->setConstrainingFrameSize(QSizeF(lastAllowed ? W - line.width : W, constraint.height()));
            const ORVCLayoutSizeMetrics m = child->frameSizeMetrics();
            line.takeIn(child->verticalAlignmentForPrimitive(child.get()), m);
            if (!lastAllowed && count > 0 && W < line.width + m.width())
                break;
            line.width += m.width();
            ++count;
        }
        const QList<ORVCLayoutPrimitivePtr> members = remaining.mid(0, count);
        remaining = remaining.mid(count);
        for (const ORVCLayoutPrimitivePtr& child : members)
            line.settle(child->verticalAlignmentForPrimitive(child.get()), child->frameSizeMetrics());
        double x = 0;
        for (const ORVCLayoutPrimitivePtr& child : members) {
            const ORVCLayoutSizeMetrics m = child->frameSizeMetrics();
            positions.append(QPointF(x, y + line.offsetFor(child->verticalAlignmentForPrimitive(child.get()), m)));
            x += m.width();
        }
        if (lineNumber == 1)
            topBaseline = line.top;
        bottomBaseline = y + line.bottomOffset + line.height;
        y += line.height;
        spanWidth = std::max(spanWidth, line.width);
        ++lineNumber;
    }
    m_primitivePositions = positions;
    metrics.size = QSizeF(spanWidth, y);
    metrics.topBaseline = topBaseline;
    metrics.bottomBaseline = bottomBaseline;
    metrics.weightedHorizontalCenter = spanWidth / 2;
    metrics.weightedVerticalCenter = y / 2;
}

void ORVCLayoutSpanPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    for (qsizetype i = 0; i < std::min(children.size(), m_primitivePositions.size()); ++i)
        children[i]->layoutAtFramePoint(point + m_primitivePositions[i]);
}

QVariant ORVCLayoutSpanPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("maxLineCount"))
        return m_maxLineCount;
    return ORVCLayoutContainerPrimitive::valueForKey(key);
}

bool ORVCLayoutSpanPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("maxLineCount")) {
        setMaxLineCount(value.toULongLong());
        return true;
    }
    return ORVCLayoutContainerPrimitive::setValueForKey(value, key, error);
}

void ORVCLayoutSpanPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutSpanPrimitive&>(copy);
    target.m_maxLineCount = m_maxLineCount;
    target.m_primitivePositions = m_primitivePositions;
}
