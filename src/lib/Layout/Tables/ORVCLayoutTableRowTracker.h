#pragma once
// The vertical geometry of every row of a table, kept as arithmetic: per section a row count, four
// measured heights and the few rows whose height differs from the template's. Positions are
// computed on demand, so a section of tens of thousands of rows costs a count and a handful of
// heights. Section-local positions start at the section header's top; table positions at the top
// of section 0.

#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <QList>
#include <QString>

#include <compare>
#include <memory>
#include <optional>
#include <set>

// A row of a table: (section, row), ordered section first.
struct ORVCLayoutRowIndexPath {
    quint64 section = 0;
    quint64 row = 0;
    static ORVCLayoutRowIndexPath orvcIndexPathForLayoutSection(quint64 section, quint64 row) { return {section, row}; }
    quint64 orvcLayoutSection() const { return section; }
    quint64 orvcLayoutRow() const { return row; }
    friend auto operator<=>(const ORVCLayoutRowIndexPath&, const ORVCLayoutRowIndexPath&) = default;
};
using ORVCLayoutOptionalIndexPath = std::optional<ORVCLayoutRowIndexPath>;

struct ORVCLayoutTableRowHeight {
    qint64 rowIndex = 0;
    double height = 0;
};

class ORVCLayoutTableSectionTracker {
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
    mutable QList<double> m_customHeightSums;           // m_customHeightSums[k]: sum of the first k entries
    mutable bool m_customHeightSumsValid = false;
};
using ORVCLayoutTableSectionTrackerPtr = std::shared_ptr<ORVCLayoutTableSectionTracker>;

class ORVCLayoutTableRowTracker {
public:
    const QList<ORVCLayoutTableSectionTrackerPtr>& sections() const { return m_sections; }
    void setSections(const QList<ORVCLayoutTableSectionTrackerPtr>& sections) { m_sections = sections; }
    qint64 sectionCount() const { return m_sections.size(); }
    qint64 rowCount() const;
    qint64 rowCountForSection(qint64 section) const;

    bool isValidRowAtIndexPath(const ORVCLayoutRowIndexPath& path) const;
    ORVCLayoutOptionalIndexPath rowBeforeRowAtIndexPath(const ORVCLayoutRowIndexPath& path) const;
    double minimumHeightNeededForContainerLayout() const;
    double topOfRowForIndexPath(const ORVCLayoutRowIndexPath& path) const;
    double heightOfRowForIndexPath(const ORVCLayoutRowIndexPath& path) const;
    std::set<quint64> visibleSectionsBetweenVerticalPoistions(double top, double bottom) const;
    quint64 sectionHeaderWithVerticalPoistion(double y) const;
    quint64 sectionFooterWithVerticalPoistion(double y) const;
    ORVCLayoutOptionalIndexPath rowWithVerticalPoistion(double y, bool pinToRow, bool above) const;
    double topEdgeForHeaderOfSection(qint64 section) const;
    double topEdgeForFooterOfSection(qint64 section) const;
    double totalHeight() const;
    QString debugDescription() const;

private:
    QList<ORVCLayoutTableSectionTrackerPtr> m_sections;
};
using ORVCLayoutTableRowTrackerPtr = std::shared_ptr<ORVCLayoutTableRowTracker>;
