#include "Layout/Tables/ORVCLayoutTableRowTracker.h"

#include <gtest/gtest.h>

namespace {

ORVCLayoutTableSectionTrackerPtr sectionOf(qint64 rows, double header = 20, double row = 17, double separator = 1, double footer = 10)
{
    auto section = std::make_shared<ORVCLayoutTableSectionTracker>();
    section->setRowCount(rows);
    section->setHeaderHeight(header);
    section->setDefaultRowHeight(row);
    section->setSeperatorHeight(separator);
    section->setFooterHeight(footer);
    return section;
}

ORVCLayoutRowIndexPath path(quint64 section, quint64 row)
{
    return {section, row};
}

} // namespace

TEST(LayoutSectionTracker, UniformRowsAndCustomHeights)
{
    auto section = sectionOf(3);
    EXPECT_EQ(section->topEdgeForRow(0), 20);
    EXPECT_EQ(section->topEdgeForRow(1), 38);
    EXPECT_EQ(section->topEdgeForRow(3), 74);
    EXPECT_EQ(section->totalHeight(), 84);
    struct RowCase {
        double y;
        quint64 row;
    };
    for (const RowCase& c :
         {RowCase{20, ORVCLayoutNotFound}, RowCase{20.5, 0}, RowCase{38, 1}, RowCase{80, 2}, RowCase{-5, ORVCLayoutNotFound}})
        EXPECT_EQ(section->rowWithVerticalPoistion(c.y), c.row) << c.y;

    section->setHeight(40, 1);
    EXPECT_EQ(section->topEdgeForRow(2), 79);
    EXPECT_EQ(section->heightForRow(1), 40);
    EXPECT_EQ(section->heightForRow(2), 17);
    EXPECT_EQ(section->rowWithVerticalPoistion(70), 1u);
    EXPECT_EQ(section->rowWithVerticalPoistion(79.5), 2u);
}

TEST(LayoutSectionTracker, CustomHeightsStaySortedWithOneEntryPerRow)
{
    auto section = sectionOf(10);
    section->setHeight(50, 5);
    section->setHeight(20, 2);
    section->setHeight(90, 9);
    section->setHeight(25, 2);
    QList<qint64> rows;
    for (const auto& entry : section->customRowHeights())
        rows.append(entry.rowIndex);
    EXPECT_EQ(rows, (QList<qint64>{2, 5, 9}));
    EXPECT_EQ(section->heightForRow(2), 25);
}

TEST(LayoutSectionTracker, EmptySectionsAndZeroPitch)
{
    auto hidden = sectionOf(0);
    EXPECT_EQ(hidden->totalHeight(), 0);
    auto shown = sectionOf(0);
    shown->setShowEmptySection(true);
    EXPECT_EQ(shown->totalHeight(), 30);
    EXPECT_EQ(shown->rowWithVerticalPoistion(25), ORVCLayoutNotFound) << "a shown section without rows has no row";
    auto flat = sectionOf(4, 0, 0, 0, 0);
    flat->setHeight(10, 2);
    EXPECT_NE(flat->rowWithVerticalPoistion(5), ORVCLayoutNotFound) << "a zero pitch does not divide by zero";
}

TEST(LayoutRowTracker, SectionsRowsAndPositions)
{
    ORVCLayoutTableRowTracker tracker;
    auto empty = sectionOf(0);
    tracker.setSections({sectionOf(2), empty, sectionOf(3)});
    EXPECT_EQ(tracker.rowCount(), 5);
    EXPECT_EQ(tracker.debugDescription(), QStringLiteral("{203}"));
    EXPECT_EQ(tracker.rowBeforeRowAtIndexPath(path(2, 3)), path(2, 2));
    EXPECT_EQ(tracker.rowBeforeRowAtIndexPath(path(1, 0)), path(0, 1));
    EXPECT_EQ(tracker.rowBeforeRowAtIndexPath(path(0, 0)), std::nullopt);
    EXPECT_TRUE(tracker.isValidRowAtIndexPath(path(2, 2)));
    EXPECT_FALSE(tracker.isValidRowAtIndexPath(path(1, 0)));
    // Section 0: 20 + 2 × 18 + 10 = 66; section 1 hidden; section 2 starts at 66.
    EXPECT_EQ(tracker.topOfRowForIndexPath(path(2, 1)), 66 + 38);
    EXPECT_EQ(tracker.topOfRowForIndexPath(path(7, 0)), tracker.totalHeight());
    EXPECT_EQ(tracker.totalHeight(), 66 + 84);
    EXPECT_EQ(tracker.visibleSectionsBetweenVerticalPoistions(0, 10), (std::set<quint64>{0}));
    EXPECT_EQ(tracker.visibleSectionsBetweenVerticalPoistions(60, 100), (std::set<quint64>{0, 2}));
    EXPECT_EQ(tracker.topEdgeForHeaderOfSection(2), 66);
    EXPECT_EQ(tracker.topEdgeForFooterOfSection(0), 56);
    EXPECT_EQ(tracker.sectionHeaderWithVerticalPoistion(70), 2u);
    EXPECT_EQ(tracker.sectionFooterWithVerticalPoistion(60), 0u);
    EXPECT_EQ(tracker.sectionFooterWithVerticalPoistion(66), 0u);
    EXPECT_EQ(tracker.minimumHeightNeededForContainerLayout(), 17);
}

TEST(LayoutRowTracker, FooterLookupSkipsSectionsThatAreNotShown)
{
    ORVCLayoutTableRowTracker tracker;
    tracker.setSections({sectionOf(0), sectionOf(1)});
    EXPECT_EQ(tracker.sectionFooterWithVerticalPoistion(0), ORVCLayoutNotFound) << "the hidden section has no footer at 0";
    EXPECT_EQ(tracker.sectionFooterWithVerticalPoistion(45), 1u);
}

TEST(LayoutRowTracker, PinnedRowLookups)
{
    ORVCLayoutTableRowTracker tracker;
    tracker.setSections({sectionOf(2, 20, 17, 1, 0), sectionOf(3, 20, 17, 1, 0)});
    const double inSecondHeader = 56 + 5;
    EXPECT_EQ(tracker.rowWithVerticalPoistion(inSecondHeader, true, true), path(0, 1));
    EXPECT_EQ(tracker.rowWithVerticalPoistion(inSecondHeader, true, false), path(1, 0));
    EXPECT_EQ(tracker.rowWithVerticalPoistion(inSecondHeader, false, false), std::nullopt);
    EXPECT_EQ(tracker.rowWithVerticalPoistion(5000, false, false), std::nullopt);
    EXPECT_EQ(tracker.rowWithVerticalPoistion(5000, true, false), path(1, 2));
    EXPECT_EQ(tracker.rowWithVerticalPoistion(30, false, false), path(0, 0));

    ORVCLayoutTableRowTracker withEmpty;
    auto shownEmpty = sectionOf(0, 20, 17, 1, 0);
    shownEmpty->setShowEmptySection(true);
    withEmpty.setSections({shownEmpty, sectionOf(2, 20, 17, 1, 0)});
    EXPECT_EQ(withEmpty.rowWithVerticalPoistion(10, true, false), std::nullopt) << "no row before and none in it";
    EXPECT_EQ(withEmpty.rowWithVerticalPoistion(10, true, true), path(1, 0)) << "a band starting there starts at the next row";
}
