/*
 * Runs a table layout primitive against a recording host and checks which rows get primitives,
 * where they sit, and which rows the data source and delegate are asked about. A fixture joins the
 * table to a scripted source and delegate whose public fields a test edits. The edits are followed
 * by a reload or a resize request and then a new layout pass, usually through showBand, which lays
 * out the root and then positions views for one visible strip. The checks compare the table's
 * frames, index paths and primitives with arithmetic on the fixture's fixed sizes. They also read
 * the counters and lists that the source and delegate filled while answering.
 */
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "lib/Layout/Support/LayoutTableGeometry.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using LayoutTest::Box;
using LayoutTest::geometryOf;

namespace {

// Model and log in one: the answers come from rows, while the request lists grow for the life of
// the object. A test that wants only the latest requests must clear a list or remember its size
// first.
class TableSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    // One entry per section, holding that section's row count: {3, 2} means two sections of three
    // and two rows, and the default is one section of 100.
    QList<qint64> rows{100};
    // When false, the section count is answered with nullopt rather than a number, which stands
    // for a data source that does not count its sections.
    bool countsSections = true;
    int objectRequests = 0;
    QList<ORVCLayoutRowIndexPath> askedRows;
    QList<QList<ORVCLayoutRowIndexPath>> announcedBands; // the rows told before they are asked for
    // Grows in step with announcedBands, so entry i tells how many rows had been asked for when
    // band i was told. Comparing it with a size taken before the layout proves the order of the
    // two calls.
    QList<qsizetype> askedBeforeAnnouncement; // askedRows.size() at each announcement
    void tablePrimitiveWillLayOutRowsAtIndexPaths(ORVCLayoutTablePrimitive*, const QList<ORVCLayoutRowIndexPath>& rows) override
    {
        announcedBands.append(rows);
        askedBeforeAnnouncement.append(askedRows.size());
    }
    // QList::value gives 0 for a section outside the list, so a stray section number reads as an
    // empty section instead of failing.
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override { return rows.value(section); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        ++objectRequests;
        askedRows.append(path);
        // The object names its own position, such as "0:3" for row 3 of section 0, so a test can
        // tell from a primitive which row it is showing.
        return QStringLiteral("%1:%2").arg(path.section).arg(path.row);
    }
    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        return countsSections ? std::optional<qint64>(rows.size()) : std::nullopt;
    }
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive*, quint64 section) override
    {
        return QStringLiteral("header %1").arg(section);
    }
};

// Answers from its fields at the moment of each call. With the fields untouched it gives no
// heights, lists no rows, supplies no primitives and reports one kind for every row.
class TableDelegate : public ORVCLayoutTablePrimitiveDelegate {
public:
    std::map<ORVCLayoutRowIndexPath, double> heights;
    bool givesHeights = false;
    // The rows listed as the only ones of their own height; none: the delegate declines to list.
    std::optional<QList<ORVCLayoutRowIndexPath>> ownHeightRows;
    int heightRequests = 0;
    std::optional<QList<ORVCLayoutRowIndexPath>> tablePrimitiveIndexPathsOfRowsWithOwnHeights(ORVCLayoutTablePrimitive*) override
    {
        return ownHeightRows;
    }
    // This and custom work as a pair: the primitive is handed out for this one index path, and
    // resetting the path withdraws it while custom still holds the object.
    std::optional<ORVCLayoutRowIndexPath> customRow;
    ORVCLayoutPrimitivePtr custom;
    std::function<qint64(quint64)> kindOfRow; // by row of section 0; none: every row one kind
    qint64 tablePrimitiveReuseKindForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return kindOfRow ? kindOfRow(path.row) : 0;
    }
    // Tells the table whether to ask for heights at all, so heights can be filled in and still
    // have no effect until givesHeights is set.
    bool implementsHeightForRow() const override { return givesHeights; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path, double) override
    {
        // Counts calls and not distinct rows, so a row asked twice shows up as two requests.
        ++heightRequests;
        const auto found = heights.find(path);
        // A row without an entry answers the default height constant, which the tests expect to
        // come out as the template's height of 20.
        return found != heights.end() ? found->second : ORVCLayoutTablePrimitiveDefaultRowHeight;
    }
    ORVCLayoutPrimitivePtr tablePrimitivePrimitiveForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // A null answer leaves the row to the template, so one layout can mix the delegate's
        // primitive with copies of the template.
        return customRow && *customRow == path ? custom : nullptr;
    }
};

// Sets up sizes that the expected numbers rely on: a row takes 20 units plus 1 for its separator,
// so rows repeat every 21 units. With headers, a section adds 30 above its rows and 10 below, so
// three plain rows make 30 + 63 + 10 = 103.
struct TableFixture {
    std::shared_ptr<LayoutTest::RecordingHost> host = LayoutTest::RecordingHost::make();
    ORVCLayoutTablePrimitivePtr table = std::make_shared<ORVCLayoutTablePrimitive>();
    std::shared_ptr<TableSource> source = std::make_shared<TableSource>();
    std::shared_ptr<TableDelegate> delegate = std::make_shared<TableDelegate>();

    explicit TableFixture(QList<qint64> rows = {100}, bool headers = false)
    {
        // The counts go in before the source is attached to the table, so the table never sees the
        // source's default of 100 rows when a test wants others.
        source->rows = rows;
        table->setTemplatePrimitive(Box::make(QStringLiteral("row"), QSizeF(200, 20)));
        table->setSeparatorPrimitive(Box::make(QStringLiteral("separator"), QSizeF(200, 1)));
        if (headers) {
            table->setHeaderPrimitive(Box::make(QStringLiteral("header"), QSizeF(200, 30)));
            table->setFooterPrimitive(Box::make(QStringLiteral("footer"), QSizeF(200, 10)));
        }
        table->setDelegate(delegate);
        table->setDataSource(source);
        host->setRootPrimitive(table);
    }
    // The order matters: layout settles the row positions, and positioning then picks the rows
    // that meet the strip from top to top + height. A test that calls just one of the two steps
    // does so to look at that step alone.
    void showBand(double top, double height = 100)
    {
        // The width equals that of the template, so a row fills the table. The height is far above
        // that of the tables here, the tallest being 1000 rows of about 21 units.
        host->layoutRootInSize(QSizeF(200, 100000));
        host->positionPrimitiveViews(ORVCLayoutRect(0, top, 200, height));
    }
};

ORVCLayoutRowIndexPath ip(quint64 section, quint64 row)
{
    return {section, row};
}

} // namespace

TEST(LayoutTable, OnlyTheVisibleBandHasPrimitives)
{
    TableFixture f;
    f.showBand(0);
    EXPECT_EQ(f.table->frame().height, 100 * 21);
    EXPECT_EQ(f.table->laidoutIndexPaths().size(), 5) << "rows 0 to 4 meet the first 100 units";
    EXPECT_EQ(f.table->primitives().size(), 5);
    EXPECT_EQ(f.table->primitives()[3]->representedObject().toString(), QStringLiteral("0:3"));
    EXPECT_EQ(f.table->primitives()[3]->frame().y, 63);
    // Row 50 starts at 50 * 21 = 1050 and the strip ends at 1150. Row 54 starts at 1134 and still
    // meets it, while row 55 would start at 1155.
    f.showBand(1050);
    EXPECT_EQ(f.table->laidoutIndexPaths().first(), ip(0, 50));
    EXPECT_EQ(f.table->laidoutIndexPaths().last(), ip(0, 54));
    EXPECT_EQ(f.table->primitives().size(), 5);
    EXPECT_EQ(f.table->separatorContainer()->primitives().size(), 5);
    EXPECT_EQ(f.table->primitiveForRowIndex(52)->frame().y, 52 * 21);
    EXPECT_EQ(f.table->primitiveForRowIndex(3), nullptr) << "rows out of view have no primitive";
}

TEST(LayoutTable, SectionsDelegateHeightsAndConversions)
{
    TableFixture f({3, 2}, true);
    f.delegate->givesHeights = true;
    f.delegate->heights[ip(0, 1)] = 40;
    // Heights were switched on after the fixture had attached the source, so the table is reloaded
    // before the first layout.
    f.table->reloadData();
    f.showBand(0, 1000);
    // Section 0: header 30, rows 20 + 40 + 20 with separators of 1 after each, footer 10 = 123.
    EXPECT_EQ(f.table->frameForRowIndex(2).y, 30 + 21 + 41);
    EXPECT_EQ(f.table->frameForRowIndex(1).height, 40);
    // numberOfRows() is one past the last index, here 5, and an index out of range gives a null
    // frame.
    EXPECT_TRUE(f.table->frameForRowIndex(f.table->numberOfRows()).isNull());
    EXPECT_EQ(f.table->indexPathForRowIndex(3), ip(1, 0));
    // Row indexes run on across sections without counting headers or footers: the three rows of
    // section 0 come first, so row 1 of section 1 is 3 + 1 = 4.
    EXPECT_EQ(f.table->rowIndexForIndexPath(ip(1, 1)), 4u);
    EXPECT_EQ(f.table->indexPathForPoint(QPointF(5, 10)), std::nullopt) << "in a section header";
    // The rows of section 0 end at 30 + 21 + 41 + 21 = 113 and its footer fills 113 to 123, so 118
    // falls on no row.
    EXPECT_EQ(f.table->indexPathForPoint(QPointF(5, 118)), std::nullopt) << "in a section footer";
    // Row 0 covers 30 to 50 and its separator 50 to 51, so 50.5 is past the row's own frame but
    // not yet in row 1.
    EXPECT_EQ(f.table->indexPathForPoint(QPointF(5, 50.5)), ip(0, 0)) << "the separator space belongs to the row above";
    // With both flags false the two ends are left out, so of the rows from 0:1 to 1:0 just 0:2
    // remains. The range crosses the section boundary without listing the footer or header.
    EXPECT_EQ(f.table->indexPathsForIndexPathRange(ip(0, 1), ip(1, 0), false, false), (QList<ORVCLayoutRowIndexPath>{ip(0, 2)}));
    ASSERT_EQ(f.table->headerContainer()->primitives().size(), 2);
    EXPECT_EQ(f.table->headerContainer()->primitives()[1]->frame().y, 123);
    EXPECT_EQ(f.table->headerContainer()->primitives()[1]->representedObject().toString(), QStringLiteral("header 1"));
    // The two sections hold 3 + 2 = 5 rows. The conversions above read heights that are already
    // stored, so they add no requests.
    EXPECT_EQ(f.delegate->heightRequests, 5) << "once per row per rebuild";
}

// A delegate that lists the rows of their own height is asked those rows alone (each once), and
// the table stands as it does when every row is asked.
TEST(LayoutTable, ListedRowsOfTheirOwnHeightAreTheOnlyOnesAskedAndTheTableIsTheSame)
{
    // In the second case just 2:6, 0:4 and 2:0 count, which makes 3. Section 1 is empty, section 0
    // ends at row 4, there is no section 9, and the second 0:4 is a repeat.
    const struct {
        const char* name;
        QList<qint64> rows;
        std::map<ORVCLayoutRowIndexPath, double> heights;
        QList<ORVCLayoutRowIndexPath> listed;
        int asked; // the listed rows that are rows of the table, once each
    } cases[] = {
        {"one section, listed out of order", {50}, {{ip(0, 40), 35}, {ip(0, 3), 60}}, {ip(0, 40), ip(0, 3)}, 2},
        {"sections, an empty one, repeats and rows outside the table",
         {5, 0, 7},
         {{ip(0, 4), 45}, {ip(2, 0), 8}, {ip(2, 6), 90}},
         {ip(2, 6), ip(0, 4), ip(1, 0), ip(2, 0), ip(0, 4), ip(0, 5), ip(9, 0)},
         3},
        {"listed rows answering the template's height", {20}, {{ip(0, 7), 20}}, {ip(0, 7), ip(0, 8)}, 2},
        {"nothing listed", {30, 4}, {}, {}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Two tables with the same rows and heights differ in one thing: the first delegate lists
        // its rows and the second declines. Any difference in geometry therefore comes from the
        // shortcut.
        TableFixture listing(test.rows, true);
        TableFixture walking(test.rows, true);
        for (TableFixture* f : {&listing, &walking}) {
            f->delegate->givesHeights = true;
            f->delegate->heights = test.heights;
            f->table->reloadData();
        }
        // The optional is set even when the list is empty, and that is not the same as declining:
        // with nothing listed no row is asked, although the table has 34 rows.
        listing.delegate->ownHeightRows = test.listed;
        listing.showBand(0, 1000);
        walking.showBand(0, 1000);
        EXPECT_EQ(listing.delegate->heightRequests, test.asked);
        qint64 rowCount = 0;
        for (const qint64 count : test.rows)
            rowCount += count;
        EXPECT_EQ(walking.delegate->heightRequests, rowCount) << "declining: every row is asked";
        EXPECT_EQ(geometryOf(*listing.table->rowTracker()), geometryOf(*walking.table->rowTracker()));
        EXPECT_EQ(listing.table->frame().height, walking.table->frame().height);
        for (quint64 row = 0; row < quint64(rowCount); ++row)
            EXPECT_EQ(listing.table->frameForRowIndex(row), walking.table->frameForRowIndex(row)) << row;
    }
}

// The list is the whole answer: a row left out takes the template's height whatever the delegate
// would answer for it, at every rebuild, and a listed row asked again later keeps its new height.
TEST(LayoutTable, ARowLeftOutOfTheListTakesTheTemplateHeight)
{
    TableFixture f({10});
    f.delegate->givesHeights = true;
    f.delegate->heights = {{ip(0, 2), 50}, {ip(0, 6), 70}};
    f.delegate->ownHeightRows = QList<ORVCLayoutRowIndexPath>{ip(0, 6)};
    f.table->reloadData();
    f.showBand(0, 1000);
    EXPECT_EQ(f.table->frameForRowIndex(2).height, 20) << "not listed";
    EXPECT_EQ(f.table->frameForRowIndex(6).height, 70);
    // Rows 0 to 5 take 21 units each, row 2 among them because its 50 was not listed, and row 6
    // takes 70 + 1.
    EXPECT_EQ(f.table->frameForRowIndex(7).y, 6 * 21 + 71);
    EXPECT_EQ(f.delegate->heightRequests, 1);

    f.delegate->ownHeightRows = QList<ORVCLayoutRowIndexPath>{ip(0, 2)};
    f.table->reloadData();
    f.showBand(0, 1000);
    EXPECT_EQ(f.table->frameForRowIndex(2).height, 50);
    EXPECT_EQ(f.table->frameForRowIndex(6).height, 20) << "the rebuilt tracker keeps nothing of the last list";
    EXPECT_EQ(f.table->frame().height, 9 * 21 + 51);

    // A changed row is asked again whether it was listed or not.
    f.delegate->heights[ip(0, 2)] = ORVCLayoutTablePrimitiveDefaultRowHeight;
    f.delegate->heights[ip(0, 4)] = 33;
    // The delegate's list still names row 2 alone, yet row 4 gets its 33 as well, because naming a
    // row here asks for it directly. The total becomes nine rows of 21 plus one of 34.
    f.table->reloadRowsAtIndexPaths({ip(0, 2), ip(0, 4)});
    f.showBand(0, 1000);
    EXPECT_EQ(f.table->frameForRowIndex(2).height, 20) << "back to the template's height";
    EXPECT_EQ(f.table->frameForRowIndex(4).height, 33);
    EXPECT_EQ(f.table->frame().height, 9 * 21 + 34);
}

TEST(LayoutTable, OneSectionWithoutASectionCount)
{
    TableFixture f({7, 9});
    // Without a section count the table falls back to a single section, so it has the 7 rows of
    // section 0 and the 9 are left out.
    f.source->countsSections = false;
    f.table->reloadData();
    EXPECT_EQ(f.table->numberOfRows(), 7u);
}

TEST(LayoutTable, ReloadDropsRowsTheDataSourceNoLongerCounts)
{
    TableFixture f({100});
    // The strip from 1848 to 1928 meets rows 88 to 91, so it straddles the new end of the table
    // once the count drops to 90.
    f.showBand(88 * 21, 80);
    const QList<ORVCLayoutPrimitivePtr> before = f.table->primitives();
    ASSERT_FALSE(before.isEmpty());
    f.source->rows = {90};
    f.table->reloadData();
    // Cleared after the reload, so the check below looks just at the rows requested by the layout
    // that follows.
    f.source->askedRows.clear();
    // Layout alone, with no new positioning, leaves the table with the strip it already had, part
    // of which now lies past its last row.
    f.host->layoutRootInSize(QSizeF(200, 100000));
    for (const ORVCLayoutRowIndexPath& path : f.table->laidoutIndexPaths())
        EXPECT_LT(path.row, 90u);
    for (const ORVCLayoutRowIndexPath& path : f.source->askedRows)
        EXPECT_LT(path.row, 90u) << "rows past the end are not asked for";
    // The last old primitive showed row 91, which is gone. The list taken earlier keeps it alive
    // so that its cleared object can be examined.
    EXPECT_FALSE(before.last()->representedObject().isValid());
}

TEST(LayoutTable, DelegatePrimitivesComeAndGo)
{
    TableFixture f({10});
    auto editing = Box::make(QStringLiteral("editing"), QSizeF(200, 20));
    f.delegate->customRow = ip(0, 2);
    f.delegate->custom = editing;
    f.showBand(0);
    EXPECT_EQ(f.table->primitives()[2], editing);
    EXPECT_TRUE(f.table->customPrimitiveIndexPaths().count(ip(0, 2)));
    f.delegate->customRow.reset();
    // No data changed, so a resize request stands in for a reload; the layout it causes must ask
    // the delegate again and find that the row has gone back to the template.
    f.table->setNeedsResizing(true);
    f.host->layoutRootInSize(QSizeF(200, 100000));
    EXPECT_NE(f.table->primitives()[2], editing);
    EXPECT_EQ(f.table->primitives()[2]->identifier(), QStringLiteral("row"));
    EXPECT_FALSE(f.table->customPrimitiveIndexPaths().count(ip(0, 2)));
}

TEST(LayoutTable, AChangedRowIsTheOnlyOneAskedAgain)
{
    TableFixture f({1000});
    f.delegate->givesHeights = true;
    f.table->reloadData();
    f.showBand(0);
    const int heightsBefore = f.delegate->heightRequests;
    EXPECT_EQ(heightsBefore, 1000);
    // Rows without a delegate primitive are copies of the template Box, which is what allows the
    // cast. The measurement counters of the changed row and of a neighbour are noted before the
    // reload.
    auto* third = static_cast<Box*>(f.table->primitives()[2].get());
    const int measuredBefore = third->measurements;
    const int otherMeasured = static_cast<Box*>(f.table->primitives()[1].get())->measurements;
    f.delegate->heights[ip(0, 2)] = 50;
    f.table->reloadRowsAtIndexPaths({ip(0, 2)});
    f.showBand(0);
    EXPECT_EQ(f.delegate->heightRequests, heightsBefore + 1) << "the tracker is kept; one row is asked";
    // Rows 0 and 1 take 21 each and the changed row 50 + 1, so row 3 starts at 93. The table grows
    // by the same 30 units.
    EXPECT_EQ(f.table->frameForRowIndex(3).y, 21 + 21 + 51);
    EXPECT_EQ(third->measurements, measuredBefore + 1);
    EXPECT_EQ(static_cast<Box*>(f.table->primitives()[1].get())->measurements, otherMeasured) << "unchanged rows are not re-measured";
    EXPECT_EQ(f.table->frame().height, 1000 * 21 + 30);
}

TEST(LayoutTable, TemplateAlignmentAndSelectionHighlight)
{
    TableFixture f({10});
    auto centred = Box::make(QStringLiteral("row"), QSizeF(100, 20));
    centred->setHorizontalAligment(ORVCLayoutHorizontalAlignmentCenter);
    f.table->setTemplatePrimitive(centred);
    f.table->setRowHilightStyle(3);
    f.table->setSelectedRowIndexes({1});
    f.showBand(0);
    // A box 100 wide centred in a table 200 wide starts at (200 - 100) / 2 = 50.
    EXPECT_EQ(f.table->primitives()[0]->frame().x, 50);
    EXPECT_EQ(f.table->primitives()[1]->highlightStyle(), 3);
    EXPECT_EQ(f.table->primitives()[0]->highlightStyle(), 0);
    EXPECT_EQ(f.table->rowIndexForPrimitve(f.table->primitives()[1].get()), 1u);
    // The copy keeps its template but none of the rows that are laid out in the original at this
    // moment.
    const auto copy = std::static_pointer_cast<ORVCLayoutTablePrimitive>(f.table->copy());
    EXPECT_TRUE(copy->primitives().isEmpty()) << "a copy has no rows of its own until it gets a data source";
    EXPECT_TRUE(copy->templatePrimitive());
}

TEST(LayoutTable, InsertedDeletedAndMovedSectionsAndRows)
{
    TableFixture f({3, 2}, true);
    f.showBand(0, 1000);
    const double secondHeader = f.table->headerContainer()->primitives()[1]->frame().y;
    EXPECT_EQ(secondHeader, 30 + 3 * 21 + 10);
    // A section is inserted between the two.
    f.source->rows = {3, 4, 2};
    f.table->reloadData();
    f.showBand(0, 1000);
    EXPECT_EQ(f.table->numberOfRows(), 9u);
    EXPECT_EQ(f.table->headerContainer()->primitives().size(), 3);
    EXPECT_EQ(f.table->laidoutIndexPaths().last(), ip(2, 1));
    // Row index 3 used to be past section 0 into the old second section; it now belongs to the
    // inserted one, so its primitive must show "1:0" and not an object kept from before.
    EXPECT_EQ(f.table->primitiveForRowIndex(3)->representedObject().toString(), QStringLiteral("1:0"));
    // Rows of the first section are deleted and the last section moves up.
    f.source->rows = {1, 2};
    f.table->reloadData();
    f.showBand(0, 1000);
    EXPECT_EQ(f.table->laidoutIndexPaths(), (QList<ORVCLayoutRowIndexPath>{ip(0, 0), ip(1, 0), ip(1, 1)}));
    // Section 0 is now 30 + 21 + 10 = 61 high, and the header of section 1 adds 30, so its first
    // row starts at 91.
    EXPECT_EQ(f.table->frameForRowIndex(1).y, 30 + 21 + 10 + 30);
    EXPECT_EQ(f.table->headerContainer()->primitives().size(), 2) << "header copies follow the visible sections";
    EXPECT_EQ(f.table->visibleSectionsBetweenVerticalPoistions(0, 1000), (std::set<quint64>{0, 1}));
}

TEST(LayoutTable, RowsInARectangleReachTheLastRowOfATableWhollyInView)
{
    TableFixture f({3, 2}, true);
    f.showBand(0, 1000);
    const double total = f.table->frame().height;
    using Rows = ORVCLayoutIndexSet;
    EXPECT_EQ(f.table->rowIndexesForRect(ORVCLayoutRect(0, 0, 200, total)), (Rows{0, 1, 2, 3, 4}))
        << "the bottom edge lies just past the last row";
    EXPECT_EQ(f.table->rowIndexesForRect(ORVCLayoutRect(0, 0, 200, total + 50)), (Rows{0, 1, 2, 3, 4}));
    const ORVCLayoutRect second = f.table->frameForRowIndex(1);
    const ORVCLayoutRect fourth = f.table->frameForRowIndex(3);
    // Row 1 starts at 51 and row 3 at 133, so the rectangle runs from 53 to 135. It cuts into both
    // rows, and a row that is touched in part counts as inside.
    EXPECT_EQ(f.table->rowIndexesForRect(ORVCLayoutRect(0, second.y + 2, 200, fourth.y + 2 - second.y - 2)), (Rows{1, 2, 3}))
        << "across a footer and a header";
    EXPECT_EQ(f.table->rowIndexesForRect(ORVCLayoutRect(0, total + 10, 200, 20)), Rows()) << "below the table";
    EXPECT_EQ(f.table->rowIndexesForRect(ORVCLayoutRect::nullRect()), Rows());
}

TEST(LayoutTable, ReusedTemplateRowsShowTheRowsComingIntoTheBand)
{
    TableFixture f({100});
    auto row = Box::make(QStringLiteral("row"), QSizeF(200, 20), true);
    // The binding copies the represented object into the text, so a reused row whose object
    // changed without its bindings being refreshed would be caught by its stale text.
    row->bindLayoutProperty(QStringLiteral("text"), QStringLiteral("representedObject"));
    f.table->setTemplatePrimitive(row);
    f.table->setReusesRowPrimitives(true);
    f.delegate->custom = Box::make(QStringLiteral("editing"), QSizeF(200, 20));
    // Row 52 lies outside the first bands, so the delegate's primitive comes into play when the
    // strip reaches rows 50 to 54.
    f.delegate->customRow = ip(0, 52);
    f.showBand(0);
    const QList<ORVCLayoutPrimitivePtr> first = f.table->primitives();
    ASSERT_EQ(first.size(), 5);
    // Counts insertions and removals together, so a view that is taken out and put back adds two
    // and cannot pass as having stayed.
    const auto viewsPlaced = [](const QStringList& log) {
        return std::count_if(log.cbegin(), log.cend(), [](const QString& entry) {
            return entry.startsWith(QStringLiteral("insert-view")) || entry.startsWith(QStringLiteral("remove-view"));
        });
    };
    EXPECT_EQ(viewsPlaced(f.host->take()), 5) << "each row's view goes in once";

    // A band two rows further down: rows 0 and 1 leave, 5 and 6 come in, shown by the rows that left.
    f.showBand(2 * 21);
    ASSERT_EQ(f.table->laidoutIndexPaths(), (QList<ORVCLayoutRowIndexPath>{ip(0, 2), ip(0, 3), ip(0, 4), ip(0, 5), ip(0, 6)}));
    const QList<ORVCLayoutPrimitivePtr> moved = f.table->primitives();
    EXPECT_EQ(moved[0], first[2]) << "staying rows keep their primitives";
    EXPECT_EQ(moved[2], first[4]);
    EXPECT_EQ(moved[3], first[0]) << "a row that left shows one that came in";
    EXPECT_EQ(moved[4], first[1]);
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const QString expected = QStringLiteral("0:%1").arg(i + 2);
        EXPECT_EQ(moved[i]->representedObject().toString(), expected);
        EXPECT_EQ(std::static_pointer_cast<Box>(moved[i])->text(), expected) << "its bindings show the new row";
        EXPECT_EQ(moved[i]->frame().y, double(i + 2) * 21);
        EXPECT_EQ(moved[i]->container(), f.table->asContainer());
    }
    EXPECT_EQ(viewsPlaced(f.host->take()), 0) << "the reused rows keep their views";

    // The delegate's own row is never handed a template row, nor given away.
    f.showBand(50 * 21);
    // The strip needs four template rows around row 52, while five have just left it, so one of
    // the five is not needed here.
    const QList<ORVCLayoutPrimitivePtr> band = f.table->primitives();
    ASSERT_EQ(band.size(), 5);
    EXPECT_EQ(band[2], f.delegate->custom);
    for (qsizetype i : {0, 1, 3, 4})
        EXPECT_TRUE(first.contains(band[i])) << "all four template rows are reused";
    // Rows 60 to 64 all come from the template, so the delegate's primitive has to leave and the
    // fifth template row is needed again.
    f.showBand(60 * 21);
    EXPECT_FALSE(f.table->primitives().contains(f.delegate->custom));
    EXPECT_FALSE(f.delegate->custom->container()) << "the delegate's row left the table";
    EXPECT_EQ(f.table->primitives().size(), 5);
    EXPECT_FALSE(f.table->customPrimitiveIndexPaths().count(ip(0, 60)));

    // A shorter band drops the rows it no longer needs.
    f.showBand(70 * 21, 40);
    // The strip runs from 1470 to 1510; row 71 starts at 1491 and reaches past its end, so two
    // rows are enough.
    EXPECT_EQ(f.table->primitives().size(), 2);
    EXPECT_EQ(f.table->primitives()[0]->representedObject().toString(), QStringLiteral("0:70"));
}

// Rows a shorter band leaves over are kept aside, showing nothing, and a longer band takes them
// before it copies the template again; a reload of another data source or template drops them.
TEST(LayoutTable, RowsLeftOverByAShorterBandShowTheNextLongerOne)
{
    TableFixture f({100});
    auto row = Box::make(QStringLiteral("row"), QSizeF(200, 20), true);
    row->bindLayoutProperty(QStringLiteral("text"), QStringLiteral("representedObject"));
    f.table->setTemplatePrimitive(row);
    f.table->setReusesRowPrimitives(true);
    f.showBand(0);
    const QList<ORVCLayoutPrimitivePtr> first = f.table->primitives();
    ASSERT_EQ(first.size(), 5);

    // Each step: the band's top row and height, how many rows it shows, how many are kept aside.
    const struct {
        quint64 top;
        double height;
        qsizetype rows;
        qsizetype spares;
    } steps[] = {{30, 40, 2, 3}, {60, 100, 5, 0}, {80, 20, 1, 4}, {10, 100, 5, 0}, {40, 100, 5, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.top);
        // The first band made five copies, so rows shown and rows kept aside add up to five at
        // each step. A height of 40 meets two rows and leaves three, and a height of 20 meets one
        // and leaves four.
        f.showBand(double(step.top) * 21, step.height);
        const QList<ORVCLayoutPrimitivePtr> rows = f.table->primitives();
        ASSERT_EQ(rows.size(), step.rows);
        EXPECT_EQ(f.table->spareRowCount(), step.spares);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(first.contains(rows[i])) << "no row is copied from the template again";
            EXPECT_EQ(std::static_pointer_cast<Box>(rows[i])->text(), QStringLiteral("0:%1").arg(step.top + quint64(i)));
            EXPECT_EQ(rows[i]->container(), f.table->asContainer());
        }
        for (const ORVCLayoutPrimitivePtr& aside : first) {
            if (rows.contains(aside))
                continue;
            EXPECT_FALSE(aside->container()) << "a row kept aside is out of the table";
            EXPECT_FALSE(aside->representedObject().isValid()) << "and shows nothing";
        }
    }

    f.showBand(90 * 21, 20);
    EXPECT_EQ(f.table->spareRowCount(), 4);
    // Setting the template empties the store at once, with no layout between the call and the
    // check; turning reuse off below does the same.
    f.table->setTemplatePrimitive(Box::make(QStringLiteral("other"), QSizeF(200, 20), true));
    EXPECT_EQ(f.table->spareRowCount(), 0) << "copies of the old template are not kept";
    f.showBand(0);
    f.showBand(90 * 21, 20);
    EXPECT_EQ(f.table->spareRowCount(), 4);
    f.table->setReusesRowPrimitives(false);
    EXPECT_EQ(f.table->spareRowCount(), 0);
}

TEST(LayoutTable, AReusedRowShowsAnEnteringRowOfItsOwnKindWhereThereIsOne)
{
    TableFixture f({100});
    auto row = Box::make(QStringLiteral("row"), QSizeF(200, 20), true);
    row->bindLayoutProperty(QStringLiteral("text"), QStringLiteral("representedObject"));
    f.table->setTemplatePrimitive(row);
    f.table->setReusesRowPrimitives(true);
    // Every third row is of kind 1, and with kinds of just 0 and 1 the sum over a band is the
    // number of its rows of kind 1.
    f.delegate->kindOfRow = [](quint64 n) { return qint64(n % 3 == 0 ? 1 : 0); };
    f.showBand(0); // rows 0–4: kinds 1 0 0 1 0
    QHash<const ORVCLayoutPrimitive*, qint64> kindShown;
    // Notes which kind each primitive shows now, keyed by its address. It has to run after a
    // step's checks, because those compare the new band with the kinds from the band before.
    const auto remember = [&] {
        kindShown.clear();
        for (qsizetype i = 0; i < f.table->primitives().size(); ++i)
            kindShown.insert(f.table->primitives()[i].get(), f.delegate->kindOfRow(f.table->laidoutIndexPaths()[i].row));
    };
    remember();
    // The bands do not overlap, so all five rows change at each jump. The bands from 20, 41 and 62
    // hold two rows of kind 1 like the first one, so all five can keep their kind. The band from 7
    // holds just row 9, so four can.
    for (const quint64 first : {20u, 41u, 62u, 7u}) {
        SCOPED_TRACE(first);
        const QList<ORVCLayoutPrimitivePtr> before = f.table->primitives();
        f.showBand(double(first) * 21);
        ASSERT_EQ(f.table->laidoutIndexPaths().first(), ip(0, first));
        const QList<ORVCLayoutPrimitivePtr> rows = f.table->primitives();
        ASSERT_EQ(rows.size(), 5);
        qsizetype sameKind = 0;
        qint64 ones = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const quint64 n = f.table->laidoutIndexPaths()[i].row;
            EXPECT_TRUE(before.contains(rows[i])) << "every row is a reused one";
            EXPECT_EQ(std::static_pointer_cast<Box>(rows[i])->text(), QStringLiteral("0:%1").arg(n)) << "and shows its own row";
            sameKind += kindShown.value(rows[i].get()) == f.delegate->kindOfRow(n);
            ones += f.delegate->kindOfRow(n);
        }
        qint64 onesBefore = 0;
        for (const qint64 kind : std::as_const(kindShown))
            onesBefore += kind;
        // As many rows as the kinds allow show a row of the kind they showed.
        EXPECT_EQ(sameKind, 5 - std::abs(ones - onesBefore));
        remember();
    }
}

TEST(LayoutTable, TheDataSourceIsToldTheBandBeforeItsRowsAreAskedFor)
{
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "reusing rows" : "copying rows");
        TableFixture f({100});
        f.table->setReusesRowPrimitives(reuse);
        const auto band = [](quint64 first, quint64 last) {
            QList<ORVCLayoutRowIndexPath> rows;
            for (quint64 row = first; row <= last; ++row)
                rows.append(ip(0, row));
            return rows;
        };
        // The size passed in was taken before the band was shown. If the source noted the same
        // size when it was told, no row had been requested in between; entries from that size
        // onwards are the requests made for this band.
        const auto checkLastAnnouncement = [&](const QList<ORVCLayoutRowIndexPath>& expected, qsizetype askedBefore) {
            ASSERT_FALSE(f.source->announcedBands.isEmpty());
            EXPECT_EQ(f.source->announcedBands.last(), expected);
            EXPECT_EQ(f.source->askedBeforeAnnouncement.last(), askedBefore) << "told before any row of it was asked for";
            EXPECT_EQ(f.table->laidoutIndexPaths(), expected);
            for (qsizetype i = askedBefore; i < f.source->askedRows.size(); ++i)
                EXPECT_TRUE(expected.contains(f.source->askedRows[i])) << "only rows of the band are asked for";
        };
        f.showBand(0);
        checkLastAnnouncement(band(0, 4), 0);

        // Two rows further: the whole band is told, the staying rows with the entering ones.
        qsizetype asked = f.source->askedRows.size();
        f.showBand(2 * 21);
        checkLastAnnouncement(band(2, 6), asked);
        // Being told is not being asked: rows 2 to 6 are all announced, but the staying ones
        // already have their objects, so requests go out for 5 and 6 alone.
        EXPECT_EQ(f.source->askedRows.mid(asked), (QList<ORVCLayoutRowIndexPath>{ip(0, 5), ip(0, 6)}));

        // A far jump, then the same band again: nothing new is told.
        asked = f.source->askedRows.size();
        f.showBand(80 * 21);
        checkLastAnnouncement(band(80, 84), asked);
        const qsizetype announcements = f.source->announcedBands.size();
        // Positions the same strip without a layout pass before it, so an announcement here could
        // come from nothing but the positioning step.
        f.host->positionPrimitiveViews(ORVCLayoutRect(0, 80 * 21, 200, 100));
        EXPECT_EQ(f.source->announcedBands.size(), announcements) << "an unchanged band asks for nothing";

        // A reload asks for the rows in view again, after telling them; rows past the end are not told.
        f.source->rows = {82};
        f.table->reloadData();
        // Taken after the reload, so the announcement is measured against the layout that follows
        // it. With 82 rows left, the strip that held 80 to 84 now holds 80 and 81.
        asked = f.source->askedRows.size();
        f.showBand(80 * 21);
        checkLastAnnouncement(band(80, 81), asked);
    }
}

TEST(LayoutTable, WithoutReuseRowsLeavingTheBandAreDroppedAndNewOnesCopied)
{
    TableFixture f({100});
    f.table->setTemplatePrimitive(Box::make(QStringLiteral("row"), QSizeF(200, 20), true));
    f.showBand(0);
    const QList<ORVCLayoutPrimitivePtr> first = f.table->primitives();
    // Empties the log of the first band's insertions, so the counts below belong to the move
    // alone.
    f.host->take();
    f.showBand(2 * 21);
    const QStringList log = f.host->take();
    EXPECT_EQ(log.filter(QStringLiteral("remove-view")).size(), 2) << "the views of the rows that left go";
    EXPECT_EQ(log.filter(QStringLiteral("insert-view")).size(), 2) << "the new rows' views come in";
    const QList<ORVCLayoutPrimitivePtr> moved = f.table->primitives();
    ASSERT_EQ(moved.size(), 5);
    EXPECT_FALSE(first.contains(moved[3]));
    EXPECT_FALSE(first.contains(moved[4]));
    // The list taken before the move still owns this primitive, so it can be examined after the
    // table has let go of it.
    EXPECT_FALSE(first[0]->container()) << "the row that left is out of the table";
    EXPECT_FALSE(first[0]->representedObject().isValid());
}
