#include "Layout/Rows/ORVCLayoutDynamicRowPrimitive.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes `cut` from the children's widths, earlier children giving up the larger shares.
void takeCut(const QList<ORVCLayoutPrimitivePtr>& children, double cut)
{
    qsizetype left = children.size();
    for (const ORVCLayoutPrimitivePtr& child : children) {
        const double share = std::ceil(cut / double(left));
        cut -= share;
        --left;
        const ORVCLayoutSizeMetrics m = child->frameSizeMetrics();
        child->setConstrainingFrameSize(QSizeF(m.width() - share, m.height()));
    }
}

} // namespace

void ORVCLayoutDynamicRowPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double W = constraint.width();
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    QList<ORVCLayoutPrimitivePtr> leftGroup;
    QList<ORVCLayoutPrimitivePtr> rightGroup;
    double L = 0, R = 0, h = 0, t = 0, b = 0;
    for (const ORVCLayoutPrimitivePtr& child : children) {
        child->setConstrainingFrameSize(constraint);
        const ORVCLayoutSizeMetrics m = child->frameSizeMetrics();
        const qint32 horizontal = child->horizontalAligment();
        if (horizontal == 0 || horizontal == 1) {
            leftGroup.append(child);
            L += m.width();
        } else if (horizontal == 3) {
            rightGroup.append(child);
            R += m.width();
        } else if (horizontal == 2 || horizontal == 4) {
            _ORVFDebugLog(QStringLiteral("Unsupported center alignment in dynamic row"));
        }
        const qint32 vertical = child->verticalAlignmentForPrimitive(child.get());
        if (vertical >= 0 && vertical <= 4) {
            h = std::max(h, m.height());
            if (vertical == 4)
                t = std::max(t, m.topBaseline);
        } else if (vertical == 5) {
            b = std::min(b, m.bottomBaseline - m.height());
            h = std::max(h, m.height());
        } else if (vertical == 6) {
            h = std::max(h, std::abs(m.height() / 2 - m.weightedVerticalCenter) + m.height());
        }
    }
    while (L + R > W) {
        const double excess = L + R - W;
        if (R > L) {
            takeCut(rightGroup, std::min(R - L, excess));
            R = L;
        } else if (L > R) {
            takeCut(leftGroup, std::min(L - R, excess));
            L = R;
        } else {
            takeCut(children, excess);
            break;
        }
    }
    const double bottomBaseline = b + h;
    const auto offsetFor = [&](ORVCLayoutPrimitive& child, const ORVCLayoutSizeMetrics& m) {
        switch (child.verticalAlignmentForPrimitive(&child)) {
        case 2:
            return (h - m.height()) / 2;
        case 3:
            return h - m.height();
        case 4:
            return t - m.topBaseline;
        case 5:
            return bottomBaseline - m.bottomBaseline;
        case 6:
            return h / 2 - m.weightedVerticalCenter;
        default:
            return 0.0;
        }
    };
    QList<QPointF> positions;
    double x = 0;
    for (const ORVCLayoutPrimitivePtr& child : leftGroup) {
        const ORVCLayoutSizeMetrics m = child->frameSizeMetrics();
        positions.append(QPointF(x, offsetFor(*child, m)));
        x += m.width();
    }
    const qsizetype rightStart = positions.size();
    x = W;
    for (auto it = rightGroup.crbegin(); it != rightGroup.crend(); ++it) {
        const ORVCLayoutSizeMetrics m = (*it)->frameSizeMetrics();
        x -= m.width();
        positions.insert(rightStart, QPointF(x, offsetFor(**it, m)));
    }
    m_primitivePositions = positions;
    metrics.size = QSizeF(W, h);
    metrics.topBaseline = t;
    metrics.bottomBaseline = bottomBaseline;
    metrics.weightedHorizontalCenter = W / 2;
    metrics.weightedVerticalCenter = h / 2;
}

void ORVCLayoutDynamicRowPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    const QList<ORVCLayoutPrimitivePtr> children = primitives();
    for (qsizetype i = 0; i < std::min(children.size(), m_primitivePositions.size()); ++i)
        children[i]->layoutAtFramePoint(point + m_primitivePositions[i]);
}

void ORVCLayoutDynamicRowPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    static_cast<ORVCLayoutDynamicRowPrimitive&>(copy).m_primitivePositions = m_primitivePositions;
}
