#include "Layout/Rows/ORVCLayoutRowPrimitive.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ORVCLayoutRowPrimitive::ORVCLayoutRowPrimitive() = default;

ORVCLayoutRowPrimitive::~ORVCLayoutRowPrimitive()
{
    if (m_columnGroup)
        m_columnGroup->removeParticipant(this);
}

void ORVCLayoutRowPrimitive::setColumnGroup(const ORVCLayoutColumnGroupPtr& group)
{
    if (group == m_columnGroup)
        return;
    if (m_columnGroup)
        m_columnGroup->removeParticipant(this);
    m_columnGroup = group;
    if (group)
        group->addParticipant(this);
}

// ---- Cells and separators ----

qsizetype ORVCLayoutRowPrimitive::childPositionForCellAt(qsizetype cellIndex) const
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < cellIndex; ++i)
        if (m_rowCells[i]->primitive())
            ++position;
    return position;
}

void ORVCLayoutRowPrimitive::insertRowCell(const ORVCLayoutRowCellPtr& cell)
{
    if (!cell)
        return;
    const quint64 start = cell->columnRange().location;
    qsizetype index = 0;
    while (index < m_rowCells.size() && m_rowCells[index]->columnRange().location < start)
        ++index;
    if (index < m_rowCells.size() && m_rowCells[index]->columnRange().location == start) {
        const ORVCLayoutRowCellPtr old = m_rowCells.takeAt(index);
        if (old->primitive())
            removePrimitive(old->primitive());
    }
    m_rowCells.insert(index, cell);
    if (cell->primitive())
        insertObjectInPrimitivesAtIndex(cell->primitive(), childPositionForCellAt(index));
}

void ORVCLayoutRowPrimitive::removeRowCell(const ORVCLayoutRowCellPtr& cell)
{
    if (!cell || !m_rowCells.contains(cell))
        return;
    if (cell->primitive())
        removePrimitive(cell->primitive());
    m_rowCells.removeOne(cell);
}

ORVCLayoutRowCellPtr ORVCLayoutRowPrimitive::rowCellForColumnIndex(quint64 index) const
{
    for (const ORVCLayoutRowCellPtr& cell : m_rowCells)
        if (cell->columnRange().contains(index))
            return cell;
    return nullptr;
}

ORVCLayoutRowCellPtr ORVCLayoutRowPrimitive::rowCellForPrimitive(const ORVCLayoutPrimitive* primitive) const
{
    if (!primitive)
        return nullptr;
    for (const ORVCLayoutRowCellPtr& cell : m_rowCells)
        if (cell->primitive().get() == primitive)
            return cell;
    return nullptr;
}

void ORVCLayoutRowPrimitive::insertRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator)
{
    if (!separator)
        return;
    qsizetype index = 0;
    while (index < m_rowCellSeparators.size() && m_rowCellSeparators[index]->columnIndex() <= separator->columnIndex())
        ++index;
    m_rowCellSeparators.insert(index, separator);
}

void ORVCLayoutRowPrimitive::removeRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator)
{
    m_rowCellSeparators.removeOne(separator);
}

ORVCLayoutRowCellSeparatorPtr ORVCLayoutRowPrimitive::rowCellSeparatorForColumnIndex(quint64 index) const
{
    for (const ORVCLayoutRowCellSeparatorPtr& separator : m_rowCellSeparators)
        if (separator->columnIndex() == index)
            return separator;
    return nullptr;
}

ORVCLayoutRowCellSeparatorPtr ORVCLayoutRowPrimitive::visibleRowCellSeparatorForColumnIndex(quint64 index, double rowWidth) const
{
    const ORVCLayoutRowCellSeparatorPtr* separator = visibleSeparatorAt(index, rowWidth);
    return separator ? *separator : nullptr;
}

const ORVCLayoutRowCellSeparatorPtr* ORVCLayoutRowPrimitive::visibleSeparatorAt(quint64 index, double rowWidth) const
{
    if (!m_columnGroup || index == 0 || m_rowCellSeparators.isEmpty())
        return nullptr;
    // Asked for several times per cell in every layout pass: the separators are looked at in place.
    const ORVCLayoutRowCellSeparatorPtr* found = nullptr;
    const ORVCLayoutRowCellSeparator* before = nullptr;
    const ORVCLayoutRowCellSeparator* after = nullptr;
    for (const ORVCLayoutRowCellSeparatorPtr& separator : m_rowCellSeparators) {
        if (separator->columnIndex() == index && !found)
            found = &separator;
        else if (separator->columnIndex() < index)
            before = separator.get();
        else if (separator->columnIndex() > index && !after)
            after = separator.get();
    }
    if (!found)
        return nullptr;
    const quint64 columns = quint64(m_columnGroup->columnCount());
    const auto anyVisible = [&](quint64 from, quint64 to) { // inclusive
        for (quint64 i = from; i <= to && i < columns; ++i)
            if (m_columnGroup->isVisibleColumnAtIndex(i, rowWidth))
                return true;
        return false;
    };
    const quint64 leftStart = before ? before->columnIndex() : 0;
    const quint64 rightEnd = after ? after->columnIndex() - 1 : (columns == 0 ? 0 : columns - 1);
    if (columns == 0 || !anyVisible(leftStart, index - 1) || !anyVisible(index, rightEnd))
        return nullptr;
    return found;
}

double ORVCLayoutRowPrimitive::seperatorWidthForColumnAtIndex(quint64 index, double rowWidth) const
{
    const ORVCLayoutRowCellSeparatorPtr* separator = visibleSeparatorAt(index, rowWidth);
    return separator ? (*separator)->width() : 0;
}

double ORVCLayoutRowPrimitive::columnWidthForCellRange(ORVCLayoutColumnRange range, double rowWidth, bool inset) const
{
    if (!m_columnGroup)
        return 0;
    const quint64 columns = quint64(m_columnGroup->columnCount());
    double width = m_columnGroup->widthForColumnRange(range, rowWidth);
    const quint64 start = range.location;
    const quint64 end = range.end();
    if (start > 0) {
        width -= seperatorWidthForColumnAtIndex(start, rowWidth) / 2;
        if (!inset)
            width += m_columnGroup->paddingForColumnAtIndex(start) / 2;
    } else {
        width -= seperatorWidthForColumnAtIndex(0, rowWidth);
    }
    if (end < columns) {
        width -= seperatorWidthForColumnAtIndex(end, rowWidth) / 2;
        if (!inset)
            width += m_columnGroup->paddingForColumnAtIndex(end) / 2;
    } else {
        width -= seperatorWidthForColumnAtIndex(end, rowWidth);
    }
    return width;
}

double ORVCLayoutRowPrimitive::startOfColumnAtIndex(quint64 index, double rowWidth, bool inset) const
{
    if (!m_columnGroup)
        return 0;
    double start = m_columnGroup->startOfColumnAtIndex(index, rowWidth);
    if (index > 0) {
        start += seperatorWidthForColumnAtIndex(index, rowWidth) / 2;
        if (!inset)
            start -= m_columnGroup->paddingForColumnAtIndex(index) / 2;
    } else {
        start += seperatorWidthForColumnAtIndex(0, rowWidth);
    }
    return start;
}

qint32 ORVCLayoutRowPrimitive::horizontalAligmentForCell(const ORVCLayoutRowCell& cell)
{
    if (cell.horizontalAligment() != 0)
        return cell.horizontalAligment();
    if (horizontalAligment() != 0)
        return horizontalAligment();
    auto* holder = livingContainer();
    return holder ? holder->horizontalAlignmentForPrimitive(this) : 0;
}

qint32 ORVCLayoutRowPrimitive::verticalAligmentForCell(const ORVCLayoutRowCell& cell)
{
    if (cell.verticalAligment() != 0)
        return cell.verticalAligment();
    if (verticalAligment() != 0)
        return verticalAligment();
    auto* holder = livingContainer();
    return holder ? holder->verticalAlignmentForPrimitive(this) : 0;
}

// ---- Container protocol ----

qint32 ORVCLayoutRowPrimitive::horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (const ORVCLayoutRowCellPtr cell = rowCellForPrimitive(primitive))
        return horizontalAligmentForCell(*cell);
    return ORVCLayoutContainerPrimitive::horizontalAlignmentForPrimitive(primitive);
}

qint32 ORVCLayoutRowPrimitive::verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (const ORVCLayoutRowCellPtr cell = rowCellForPrimitive(primitive))
        return verticalAligmentForCell(*cell);
    return ORVCLayoutContainerPrimitive::verticalAlignmentForPrimitive(primitive);
}

void ORVCLayoutRowPrimitive::primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive)
{
    if (m_columnGroup)
        if (const ORVCLayoutRowCellPtr cell = rowCellForPrimitive(primitive))
            m_columnGroup->participantDidChangeForColumnRange(this, cell->columnRange());
    ORVCLayoutContainerPrimitive::primitiveNeedsViewPositioning(primitive);
}

void ORVCLayoutRowPrimitive::primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive)
{
    if (m_columnGroup)
        if (const ORVCLayoutRowCellPtr cell = rowCellForPrimitive(primitive))
            m_columnGroup->participantDidChangeForColumnRange(this, cell->columnRange());
    ORVCLayoutContainerPrimitive::primitiveNeedsViewResizing(primitive);
}

// ---- Participant ----

void ORVCLayoutRowPrimitive::columnGroupDidInvalidateColumnWidths(ORVCLayoutColumnGroup*)
{
    setNeedsResizing(true);
}

ORVCLayoutColumnRange ORVCLayoutRowPrimitive::columnGroupColumSpanForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index)
{
    const ORVCLayoutRowCellPtr cell = rowCellForColumnIndex(index);
    return cell ? cell->columnRange() : ORVCLayoutColumnRange{index, 0};
}

double ORVCLayoutRowPrimitive::columnGroupUsedWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index, double boundingWidth)
{
    const ORVCLayoutRowCellPtr cell = rowCellForColumnIndex(index);
    if (cell ? cell->columnRange().location != index : index != 0)
        ORVFLog(QStringLiteral("Condition Failed: %1 %2"), QStringLiteral("cell.columnRange.location == index"),
                QStringLiteral("We should only get called on columns that begin a colum span"));
    if (!cell || !cell->primitive())
        return 0;
    cell->primitive()->setConstrainingFrameSize(QSizeF(boundingWidth, 1024));
    return cell->primitive()->frameSizeMetrics().width();
}

double ORVCLayoutRowPrimitive::columnGroupWholeWidthForColumnAtIndex(ORVCLayoutColumnGroup*, quint64 index)
{
    const ORVCLayoutRowCellPtr cell = rowCellForColumnIndex(index);
    if (!cell || !cell->primitive() || cell->columnRange().location != index || cell->columnRange().length != 1)
        return 0;
    return cell->primitive()->valueForKey(QStringLiteral("wholeContentWidth")).toDouble();
}

// ---- Layout ----

void ORVCLayoutRowPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double rowWidth = constraint.width();
    // Values bound since the group last asked (a row made for a table's row) may need more room.
    if (m_columnGroup)
        m_columnGroup->participantWillMeasure(this);
    double maxHeight = 0;
    double maxTop = 0;
    double minBottom = 0;
    ORVCLayoutColumnRange covered{0, 0};
    for (const ORVCLayoutRowCellPtr& cell : m_rowCells) {
        const double cellWidth = columnWidthForCellRange(cell->columnRange(), rowWidth, true);
        covered.length = std::max(covered.end(), cell->columnRange().end()) - covered.location;
        const ORVCLayoutPrimitivePtr primitive = cell->primitive();
        if (!primitive)
            continue;
        const qint32 code = verticalAligmentForCell(*cell);
        primitive->setConstrainingFrameSize(QSizeF(cellWidth, constraint.height()));
        const ORVCLayoutSizeMetrics m = primitive->frameSizeMetrics();
        if (code >= 0 && code <= 4) {
            maxHeight = std::max(maxHeight, m.height());
            if (code == 4)
                maxTop = std::max(maxTop, m.topBaseline);
        } else if (code == 5) {
            minBottom = std::min(minBottom, m.bottomBaseline - m.height());
            maxHeight = std::max(maxHeight, m.height());
        } else if (code == 6) {
            maxHeight = std::max(maxHeight, std::abs(m.height() / 2 - m.weightedVerticalCenter) + m.height());
        }
    }
    const double width = columnWidthForCellRange(covered, rowWidth, true) + seperatorWidthForColumnAtIndex(covered.location, rowWidth)
        + seperatorWidthForColumnAtIndex(covered.end(), rowWidth);
    for (const ORVCLayoutRowCellPtr& cell : m_rowCells) {
        const ORVCLayoutPrimitivePtr primitive = cell->primitive();
        if (!primitive)
            continue;
        const qint32 code = verticalAligmentForCell(*cell);
        const ORVCLayoutSizeMetrics m = primitive->frameSizeMetrics();
        if (code == 5)
            maxHeight = std::max(maxHeight, minBottom + maxHeight - m.bottomBaseline + m.height());
        else if (code >= 0 && code <= 6)
            maxHeight = std::max(maxHeight, maxTop - m.topBaseline + m.height());
    }
    const double height = std::max(m_topPadding + m_bottomPadding + maxHeight, m_minHeight);
    metrics.size = QSizeF(m_columnGroup ? width : 0, height);
    metrics.topBaseline = maxTop;
    metrics.bottomBaseline = minBottom + height;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = height / 2;
}

QPointF ORVCLayoutRowPrimitive::alignedPointInCell(const ORVCLayoutRowCell& cell, ORVCLayoutPrimitive& primitive, double x0, double y0,
                                                   double cellWidth, double innerHeight)
{
    const ORVCLayoutSizeMetrics m = primitive.frameSizeMetrics();
    const ORVCLayoutSizeMetrics r = contentSizeMetrics();
    double x = x0;
    switch (horizontalAligmentForCell(cell)) {
    case ORVCLayoutHorizontalAlignmentCenter:
        x += (cellWidth - m.width()) / 2;
        break;
    case ORVCLayoutHorizontalAlignmentRight:
        x += cellWidth - m.width();
        break;
    case ORVCLayoutHorizontalAlignmentWeighted:
        x += cellWidth / 2 - m.weightedHorizontalCenter;
        break;
    default:
        break;
    }
    double y = y0;
    switch (verticalAligmentForCell(cell)) {
    case ORVCLayoutVerticalAlignmentCenter:
        y += (innerHeight - m.height()) / 2;
        break;
    case ORVCLayoutVerticalAlignmentBottom:
        y += innerHeight - m.height();
        break;
    case ORVCLayoutVerticalAlignmentTopBaseline:
        y += r.topBaseline - m.topBaseline;
        break;
    case ORVCLayoutVerticalAlignmentBottomBaseline:
        y += r.bottomBaseline - m.bottomBaseline;
        break;
    case ORVCLayoutVerticalAlignmentWeighted:
        y += r.weightedVerticalCenter - m.weightedVerticalCenter;
        break;
    default:
        break;
    }
    return QPointF(x, y);
}

void ORVCLayoutRowPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    const ORVCLayoutSizeMetrics content = contentSizeMetrics();
    const double rowWidth = content.width();
    const double innerHeight = content.height() - m_topPadding - m_bottomPadding;
    const double y0 = point.y() + m_topPadding;
    for (const ORVCLayoutRowCellPtr& cell : QList(m_rowCells)) {
        const ORVCLayoutPrimitivePtr primitive = cell->primitive();
        if (!primitive)
            continue;
        const double cellWidth = columnWidthForCellRange(cell->columnRange(), rowWidth, true);
        const double x0 = point.x() + startOfColumnAtIndex(cell->columnRange().location, rowWidth, true);
        primitive->layoutAtFramePoint(alignedPointInCell(*cell, *primitive, x0, y0, cellWidth, innerHeight));
    }
}

ORVCLayoutContainerPtr ORVCLayoutRowPrimitive::subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const ORVCLayoutSizeMetrics content = contentSizeMetrics();
    const double rowWidth = content.width();
    const double innerHeight = content.height() - m_topPadding - m_bottomPadding;
    ORVCLayoutContainerPtr current = page;
    ORVCLayoutContainerPtr furthest = page;
    QPointF result = point;
    double x = point.x();
    double y0 = point.y() + m_topPadding;
    const auto holder = container();
    for (const ORVCLayoutRowCellPtr& cell : QList(m_rowCells)) {
        const double cellWidth = columnWidthForCellRange(cell->columnRange(), rowWidth, true);
        if (const ORVCLayoutPrimitivePtr primitive = cell->primitive()) {
            const QPointF aligned = alignedPointInCell(*cell, *primitive, x, y0, cellWidth, innerHeight);
            QPointF at = aligned;
            ORVCLayoutContainerPtr ended = current;
            const ORVCLayoutContainerPtr began = primitive->layoutAtFramePointInContainer(at, ended);
            if (began != current) {
                x = began ? began->convertPointFromContainer(QPointF(x, y0), current.get()).x() : x;
                y0 = began ? (holder ? holder->layoutFrameForLayoutContainer(began).minY() : began->layoutFrame().minY()) : 0;
                current = began;
            }
            if (ended && (!furthest || ended->index() > furthest->index())) {
                furthest = ended;
                result = aligned + at - QPointF(x, y0);
            }
        }
        x += cellWidth + (m_columnGroup ? m_columnGroup->paddingForColumnAtIndex(cell->columnRange().end()) : 0);
    }
    page = furthest;
    point = result;
    return current;
}

void ORVCLayoutRowPrimitive::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    if (painter && shouldDrawContentWithOptions(options)) {
        const ORVCLayoutRect bounds = contentBounds();
        const double rowWidth = bounds.width;
        const auto strokeAt = [&](const ORVCLayoutRowCellSeparator& separator, double x) {
            QPen pen(separator.effectiveColor());
            pen.setWidthF(separator.width());
            painter->setPen(pen);
            painter->drawLine(QPointF(x, bounds.minY()), QPointF(x, bounds.maxY()));
        };
        for (const ORVCLayoutRowCellPtr& cell : m_rowCells) {
            const ORVCLayoutRect cellRect(bounds.x + startOfColumnAtIndex(cell->columnRange().location, rowWidth, false), bounds.y,
                                          columnWidthForCellRange(cell->columnRange(), rowWidth, false), bounds.height);
            painter->save();
            if (cell->drawsBackground() && cell->style()) {
                const auto fill = highlightStyle() != 0 ? cell->style()->alternateFillColor() : cell->style()->fillColor();
                if (fill)
                    painter->fillRect(cellRect.toQRectF(), *fill);
            }
            if (const auto separator = visibleRowCellSeparatorForColumnIndex(cell->columnRange().location, rowWidth))
                strokeAt(*separator, cellRect.x - separator->width() / 2);
            painter->restore();
        }
        if (!m_rowCells.isEmpty()) {
            const quint64 end = m_rowCells.constLast()->columnRange().end();
            if (const auto separator = visibleRowCellSeparatorForColumnIndex(end, rowWidth)) {
                painter->save();
                strokeAt(*separator, bounds.x + startOfColumnAtIndex(end, rowWidth, false) - seperatorWidthForColumnAtIndex(end, rowWidth));
                painter->restore();
            }
        }
    }
    ORVCLayoutContainerPrimitive::drawRect(dirtyRect, painter, options);
}

void ORVCLayoutRowPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutRowPrimitive&>(copy);
    const QList<ORVCLayoutPrimitivePtr> children = target.primitives();
    qsizetype next = 0;
    for (const ORVCLayoutRowCellPtr& cell : m_rowCells) {
        ORVCLayoutRowCellPtr cellCopy = cell->copy();
        if (cell->primitive() && next < children.size())
            cellCopy->setPrimitive(children[next++]);
        target.m_rowCells.append(cellCopy);
    }
    target.setColumnGroup(m_columnGroup);
    target.m_rowCellSeparators = m_rowCellSeparators;
    target.m_topPadding = m_topPadding;
    target.m_bottomPadding = m_bottomPadding;
    target.m_minHeight = m_minHeight;
}
