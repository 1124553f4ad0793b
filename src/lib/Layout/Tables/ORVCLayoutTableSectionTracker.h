#pragma once
// The vertical geometry of one table section: its row count, the four measured heights and the few
// rows whose height differs from the template's. Positions start at the top of the section header.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"

#include <QList>

#include <memory>

struct ORVCLayoutTableRowHeight {
    qint64 rowIndex = 0;
    double height = 0;
};

class ORV_LAYOUT_EXPORT ORVCLayoutTableSectionTracker {
public:
    bool showEmptySection() const { return m_showEmptySection; }
    void setShowEmptySection(bool flag) { m_showEmptySection = flag; }
    qint64 rowCount() const { return m_rowCount; }
    void setRowCount(qint64 count) { m_rowCount = count; }
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double height) { m_defaultRowHeight = height; }
    double seperatorHeight() const { return m_seperatorHeight; }
    void setSeperatorHeight(double height) { m_seperatorHeight = height; }
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double height) { m_headerHeight = height; }
    double footerHeight() const { return m_footerHeight; }
    void setFooterHeight(double height) { m_footerHeight = height; }
    const QList<ORVCLayoutTableRowHeight>& customRowHeights() const { return m_customRowHeights; }

    bool showSection() const { return m_showEmptySection || m_rowCount > 0; }
    // From the section top to row r's top; r = rowCount gives the footer's top.
    double topEdgeForRow(qint64 row) const;
    double heightForRow(qint64 row) const;
    void setHeight(double height, qint64 row);
    // The row at a section-local y (the last row whose top is at or above y; the footer area maps
    // to the last row); no index in the header, above the section, or in a shown section without rows.
    quint64 rowWithVerticalPoistion(double y) const;
    double totalHeight() const;

private:
    bool m_showEmptySection = false;
    qint64 m_rowCount = 0;
    double m_defaultRowHeight = 0;
    double m_seperatorHeight = 0;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    // The custom heights above an entry, summed once per change, so that positions cost a binary
    // search instead of a walk over every row of unusual height.
    double customHeightAboveEntry(qsizetype entry) const;

    QList<ORVCLayoutTableRowHeight> m_customRowHeights; // sorted by row, one entry per row
    mutable QList<double> m_customHeightSums; // m_customHeightSums[k]: sum of the first k entries
    mutable bool m_customHeightSumsValid = false;
};
using ORVCLayoutTableSectionTrackerPtr = std::shared_ptr<ORVCLayoutTableSectionTracker>;
