#pragma once
// Children side by side in cells that line up with the columns of a column group. The row reports
// the width of its single-column cells' content so that fit columns size to the widest row, and
// re-measures when the group's widths change. A row can be split across pages.

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Rows/ORVCLayoutRowCell.h"

class ORV_LAYOUT_EXPORT ORVCLayoutRowPrimitive : public ORVCLayoutContainerPrimitive, public ORVCLayoutColumnGroupParticipant {
public:
    ORVCLayoutRowPrimitive();
    // Leaves its column group (which does not keep its participants).
    ~ORVCLayoutRowPrimitive() override;
    QString className() const override { return QStringLiteral("ORVCLayoutRowPrimitive"); }

    ORVCLayoutColumnGroupPtr columnGroup() const { return m_columnGroup; }
    void setColumnGroup(const ORVCLayoutColumnGroupPtr& group);
    double topPadding() const { return m_topPadding; }
    void setTopPadding(double padding)
    {
        if (padding == m_topPadding)
            return;
        m_topPadding = padding;
        setNeedsResizing(true);
    }
    double bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(double padding)
    {
        if (padding == m_bottomPadding)
            return;
        m_bottomPadding = padding;
        setNeedsResizing(true);
    }
    double minHeight() const { return m_minHeight; }
    void setMinHeight(double height)
    {
        if (height == m_minHeight)
            return;
        m_minHeight = height;
        setNeedsResizing(true);
    }

    // ---- Cells and separators ----
    const QList<ORVCLayoutRowCellPtr>& rowCells() const { return m_rowCells; }
    // Keeps cells ordered by start column; a cell at a used start column replaces the old cell.
    void insertRowCell(const ORVCLayoutRowCellPtr& cell);
    void removeRowCell(const ORVCLayoutRowCellPtr& cell);
    ORVCLayoutRowCellPtr rowCellForColumnIndex(quint64 index) const;
    ORVCLayoutRowCellPtr rowCellForPrimitive(const ORVCLayoutPrimitive* primitive) const;
    const QList<ORVCLayoutRowCellSeparatorPtr>& rowCellSeparators() const { return m_rowCellSeparators; }
    void insertRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator);
    void removeRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator);
    ORVCLayoutRowCellSeparatorPtr rowCellSeparatorForColumnIndex(quint64 index) const;
    // The separator at the column when it stands between visible content on both sides.
    ORVCLayoutRowCellSeparatorPtr visibleRowCellSeparatorForColumnIndex(quint64 index, double rowWidth) const;
    double seperatorWidthForColumnAtIndex(quint64 index, double rowWidth) const;
    // A cell's area: inset, the columns' own width; otherwise halfway into the gaps either side.
    double columnWidthForCellRange(ORVCLayoutColumnRange range, double rowWidth, bool insetForColumnPadding) const;
    double startOfColumnAtIndex(quint64 index, double rowWidth, bool insetForColumnPadding) const;
    qint32 horizontalAligmentForCell(const ORVCLayoutRowCell& cell);
    qint32 verticalAligmentForCell(const ORVCLayoutRowCell& cell);

    // ---- Container protocol for the cells' primitives ----
    qint32 horizontalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    qint32 verticalAlignmentForPrimitive(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPositioning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive) override;

    // ---- Column group participant ----
    void columnGroupDidInvalidateColumnWidths(ORVCLayoutColumnGroup* group) override;
    bool reportsUsedWidths() const override { return true; }
    ORVCLayoutColumnRange columnGroupColumSpanForColumnAtIndex(ORVCLayoutColumnGroup* group, quint64 index) override;
    double columnGroupUsedWidthForColumnAtIndex(ORVCLayoutColumnGroup* group, quint64 index, double boundingWidth) override;
    double columnGroupWholeWidthForColumnAtIndex(ORVCLayoutColumnGroup* group, quint64 index) override;

    // ---- Layout and drawing ----
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void subPrimtivesLayoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr subPrimtivesLayoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    bool contentCanCrossContainers() const override { return true; }
    // Cells go where their columns, the paddings and their primitives' sizes put them; a column
    // group's new widths resize every row of the group.
    bool placesChildrenFromSizesAlone() const override { return true; }
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutRowPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    // Where a cell's primitive goes in the cell's box at (x0, y0), by the cell's alignment.
    QPointF alignedPointInCell(const ORVCLayoutRowCell& cell, ORVCLayoutPrimitive& primitive, double x0, double y0, double cellWidth,
                               double innerHeight);

private:
    qsizetype childPositionForCellAt(qsizetype cellIndex) const;
    // The separator visibleRowCellSeparatorForColumnIndex answers, in place in the row's list (null for none).
    const ORVCLayoutRowCellSeparatorPtr* visibleSeparatorAt(quint64 index, double rowWidth) const;

    ORVCLayoutColumnGroupPtr m_columnGroup;
    double m_topPadding = 0;
    double m_bottomPadding = 0;
    double m_minHeight = 0;
    QList<ORVCLayoutRowCellPtr> m_rowCells;
    QList<ORVCLayoutRowCellSeparatorPtr> m_rowCellSeparators;
};
using ORVCLayoutRowPrimitivePtr = std::shared_ptr<ORVCLayoutRowPrimitive>;
