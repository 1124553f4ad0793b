#pragma once
// The vertical geometry a table's row tracker gives, gathered for comparing two tables: every
// row's top and height, each section's header and footer tops and the whole height.
#include "Layout/Tables/ORVCLayoutTableRowTracker.h"

#include <QList>

#include <ostream>

namespace LayoutTest {

struct TableGeometry {
    QList<double> rowTops;
    QList<double> rowHeights;
    QList<double> headerTops;
    QList<double> footerTops;
    double totalHeight = 0;
    bool operator==(const TableGeometry&) const = default;
};

inline TableGeometry geometryOf(const ORVCLayoutTableRowTracker& tracker)
{
    TableGeometry geometry;
    for (qint64 section = 0; section < tracker.sectionCount(); ++section) {
        geometry.headerTops.append(tracker.topEdgeForHeaderOfSection(section));
        geometry.footerTops.append(tracker.topEdgeForFooterOfSection(section));
        for (qint64 row = 0; row < tracker.rowCountForSection(section); ++row) {
            const ORVCLayoutRowIndexPath path{quint64(section), quint64(row)};
            geometry.rowTops.append(tracker.topOfRowForIndexPath(path));
            geometry.rowHeights.append(tracker.heightOfRowForIndexPath(path));
        }
    }
    geometry.totalHeight = tracker.totalHeight();
    return geometry;
}

// The rows' heights in a failure (the tops follow from them).
inline void PrintTo(const TableGeometry& geometry, std::ostream* out)
{
    *out << "heights";
    for (const double height : geometry.rowHeights)
        *out << ' ' << height;
    *out << ", total " << geometry.totalHeight;
}

} // namespace LayoutTest
