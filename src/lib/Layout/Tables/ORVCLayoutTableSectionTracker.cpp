#include "Layout/Tables/ORVCLayoutTableSectionTracker.h"

#include <algorithm>
#include <cmath>

double ORVCLayoutTableSectionTracker::customHeightAboveEntry(qsizetype entry) const
{
    if (!m_customHeightSumsValid) {
        m_customHeightSums.resize(m_customRowHeights.size() + 1);
        m_customHeightSums[0] = 0;
        for (qsizetype i = 0; i < m_customRowHeights.size(); ++i)
            m_customHeightSums[i + 1] = m_customHeightSums[i] + m_customRowHeights[i].height;
        m_customHeightSumsValid = true;
    }
    return m_customHeightSums[entry];
}

double ORVCLayoutTableSectionTracker::topEdgeForRow(qint64 row) const
{
    if (!showSection())
        return 0;
    const qint64 limit = std::min(row, m_rowCount);
    if (limit <= 0)
        return m_headerHeight;
    // The entries above the row: those whose row index is below it.
    const auto firstNotAbove = std::lower_bound(m_customRowHeights.cbegin(), m_customRowHeights.cend(), limit,
                                                [](const ORVCLayoutTableRowHeight& entry, qint64 r) { return entry.rowIndex < r; });
    const qsizetype customCount = firstNotAbove - m_customRowHeights.cbegin();
    return m_headerHeight + double(limit) * m_seperatorHeight + double(limit - customCount) * m_defaultRowHeight
        + customHeightAboveEntry(customCount);
}

double ORVCLayoutTableSectionTracker::heightForRow(qint64 row) const
{
    const auto found = std::lower_bound(m_customRowHeights.cbegin(), m_customRowHeights.cend(), row,
                                        [](const ORVCLayoutTableRowHeight& entry, qint64 r) { return entry.rowIndex < r; });
    if (found != m_customRowHeights.cend() && found->rowIndex == row)
        return found->height;
    return m_defaultRowHeight;
}

void ORVCLayoutTableSectionTracker::setHeight(double height, qint64 row)
{
    const auto found = std::lower_bound(m_customRowHeights.begin(), m_customRowHeights.end(), row,
                                        [](const ORVCLayoutTableRowHeight& entry, qint64 r) { return entry.rowIndex < r; });
    if (found != m_customRowHeights.end() && found->rowIndex == row)
        found->height = height;
    else
        m_customRowHeights.insert(found, ORVCLayoutTableRowHeight{row, height});
    m_customHeightSumsValid = false;
}

quint64 ORVCLayoutTableSectionTracker::rowWithVerticalPoistion(double y) const
{
    if (y <= m_headerHeight || !showSection() || m_rowCount <= 0)
        return ORVCLayoutNotFound; // a shown section without rows has no row to answer
    // Row tops only grow with the row, so the row is the last one whose top is at or above y. A
    // binary search finds it in as many steps for custom heights as for uniform rows (a walk from
    // the uniform estimate would step over every row that the custom heights above it shift).
    qint64 low = 0;
    qint64 high = m_rowCount - 1;
    while (low < high) {
        const qint64 middle = low + (high - low + 1) / 2;
        if (topEdgeForRow(middle) <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return quint64(low);
}

double ORVCLayoutTableSectionTracker::totalHeight() const
{
    if (!showSection())
        return 0;
    return topEdgeForRow(m_rowCount) + m_footerHeight;
}
