#pragma once
// The vertical geometry of every row of a table, kept as arithmetic: per section a row count, four
// measured heights and the few rows whose height differs from the template's. Positions are
// computed on demand, so a section of tens of thousands of rows costs a count and a handful of
// heights. Section-local positions start at the section header's top; table positions at the top
// of section 0.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Tables/ORVCLayoutRowIndexPath.h"
#include "Layout/Tables/ORVCLayoutTableSectionTracker.h"

#include <QList>
#include <QString>

#include <compare>
#include <memory>
#include <optional>
#include <set>

class ORV_LAYOUT_EXPORT ORVCLayoutTableRowTracker {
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
