/*
 * Lays out rows of cells against a shared column group and checks frames, measured sizes,
 * alignment, separators and painted pixels. A cell names a column range and may hold a primitive;
 * the row takes positions and widths from its group and places the primitives within them. Most
 * tests use three columns of 100 with gaps of 10, which fill a row 320 wide exactly. A row is
 * constrained to a size before it is placed or measured, either directly or through a host that
 * lays out its root.
 */
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Rows/ORVCLayoutIndependentColumnsRowPrimitive.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using LayoutTest::Box;

namespace {

// With the defaults the columns start at 0, 110 and 220 and end at 3 * 100 + 2 * 10 = 320; the
// expected positions in the tests below rest on these numbers. Each column is its own object, so a
// test can resize one without touching the others.
ORVCLayoutColumnGroupPtr threeColumns(double width = 100, double padding = 10, qint32 type = ORVCLayoutColumn::Fixed)
{
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setColumns({std::make_shared<ORVCLayoutColumn>(type, width), std::make_shared<ORVCLayoutColumn>(type, width),
                       std::make_shared<ORVCLayoutColumn>(type, width)});
    group->setColumnPadding(padding);
    return group;
}

// Without a primitive the cell still occupies its column in the row but adds no child.
ORVCLayoutRowCellPtr cellAt(quint64 column, const ORVCLayoutPrimitivePtr& primitive = nullptr, quint64 span = 1)
{
    auto cell = std::make_shared<ORVCLayoutRowCell>();
    cell->setColumnRange({column, span});
    cell->setPrimitive(primitive);
    return cell;
}

ORVCLayoutRowCellSeparatorPtr separatorAt(quint64 column, double width)
{
    auto separator = std::make_shared<ORVCLayoutRowCellSeparator>();
    separator->setColumnIndex(column);
    separator->setWidth(width);
    return separator;
}

// A box that counts the times it is placed.
class PlacedBox : public Box {
public:
    static std::shared_ptr<PlacedBox> make(QSizeF size)
    {
        auto box = std::make_shared<PlacedBox>();
        box->setCanonicalSize(size);
        return box;
    }
    // Counts first and then forwards, so the box still gets its frame from Box. The count shows
    // whether a row really visited the cell or left it alone.
    void layoutAtFramePoint(QPointF point) override
    {
        ++placements;
        Box::layoutAtFramePoint(point);
    }
    int placements = 0;
};

// Three cells: a box, a right-aligned taller box, and a stack of two boxes.
struct SampleRow {
    // Members are initialized in the order they are declared, so the group, the row and the boxes
    // exist when the constructor body connects them.
    ORVCLayoutColumnGroupPtr group = threeColumns();
    ORVCLayoutRowPrimitivePtr row = std::make_shared<ORVCLayoutRowPrimitive>();
    std::shared_ptr<PlacedBox> left = PlacedBox::make(QSizeF(40, 10));
    std::shared_ptr<PlacedBox> right = PlacedBox::make(QSizeF(40, 20));
    std::shared_ptr<PlacedBox> upper = PlacedBox::make(QSizeF(20, 10));
    std::shared_ptr<PlacedBox> lower = PlacedBox::make(QSizeF(20, 10));
    std::shared_ptr<ORVCLayoutStackPrimitive> stack = std::make_shared<ORVCLayoutStackPrimitive>();
    SampleRow()
    {
        row->setColumnGroup(group);
        row->insertRowCell(cellAt(0, left));
        auto rightCell = cellAt(1, right);
        rightCell->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
        row->insertRowCell(rightCell);
        stack->setPrimitives({upper, lower});
        row->insertRowCell(cellAt(2, stack));
    }
    // The constraint is the same on each call, so two calls differ only in the point and in what a
    // test changed in between.
    void layOut(QPointF at = QPointF(0, 0))
    {
        row->setConstrainingFrameSize(QSizeF(320, 100));
        row->layoutAtFramePoint(at);
    }
    // The tests index into this order: 1 is the left box and 5 the lower box of the stack.
    QList<ORVCLayoutRect> frames() const
    {
        return {row->frame(), left->frame(), right->frame(), stack->frame(), upper->frame(), lower->frame()};
    }
    // The stack itself is missing because it is a plain primitive without a counter; its two boxes
    // show whether it was placed.
    QList<int> placements() const { return {left->placements, right->placements, upper->placements, lower->placements}; }
};

} // namespace

TEST(LayoutRow, LaidOutAgainWhereItStandsWithNothingResizedItLeavesItsCells)
{
    SampleRow sample;
    sample.layOut();
    const QList<ORVCLayoutRect> frames = sample.frames();
    EXPECT_EQ(sample.placements(), (QList<int>{1, 1, 1, 1}));
    // Same size, same point and no change, so the counters have to stay at 1.
    sample.layOut();
    EXPECT_EQ(sample.placements(), (QList<int>{1, 1, 1, 1})) << "nothing placed again";
    EXPECT_EQ(sample.frames(), frames);
    // A new point alone is enough to place the cells again, down to the boxes nested in the stack.
    sample.layOut(QPointF(5, 40));
    EXPECT_EQ(sample.placements(), (QList<int>{2, 2, 2, 2})) << "moved, every cell follows";
    // The first layout was at (0, 0), so its origins serve as offsets within the row.
    EXPECT_EQ(sample.left->frame().origin(), frames[1].origin() + QPointF(5, 40));
    EXPECT_EQ(sample.lower->frame().origin(), frames[5].origin() + QPointF(5, 40));
}

// Each change is applied to a row that was already laid out and to one that was not, and both must
// end with the same frames. That catches a change the row fails to notice when it decides whether
// its cells can stay where they are.
TEST(LayoutRow, AChangeInsideOrAroundARowPlacesItsCellsAsAFreshRowWould)
{
    struct ChangeCase {
        const char* name;
        std::function<void(SampleRow&)> change;
    };
    // For example, the right box ends at 210, the edge of column 1, so at 40 wide it starts at 170
    // and at 60 wide at 150.
    const ChangeCase cases[] = {
        {"a cell's primitive resized", [](SampleRow& s) { s.right->setCanonicalSize(QSizeF(60, 10)); }},
        {"a primitive inside a cell's stack resized", [](SampleRow& s) { s.upper->setCanonicalSize(QSizeF(20, 25)); }},
        {"a column's width", [](SampleRow& s) { s.group->columns()[0]->setWidth(80); }},
        {"the columns' padding", [](SampleRow& s) { s.group->setColumnPadding(20); }},
        {"the row's top padding", [](SampleRow& s) { s.row->setTopPadding(5); }},
        {"the row's least height",
         [](SampleRow& s) {
             s.row->setMinHeight(40);
             s.row->setVerticalAligment(ORVCLayoutVerticalAlignmentCenter);
         }},
        {"the row's horizontal alignment", [](SampleRow& s) { s.row->setHorizontalAligment(ORVCLayoutHorizontalAlignmentCenter); }},
        {"the row's vertical alignment", [](SampleRow& s) { s.row->setVerticalAligment(ORVCLayoutVerticalAlignmentBottom); }},
        {"a cell replaced",
         [](SampleRow& s) {
             // The member is replaced along with the cell, so frames() reads the new box.
             // Inserting at a column that is already taken replaces the cell there.
             s.left = PlacedBox::make(QSizeF(30, 30));
             s.row->insertRowCell(cellAt(0, s.left));
         }},
    };
    for (const ChangeCase& c : cases) {
        SampleRow changed;
        changed.layOut();
        // Kept to prove that the change has a visible effect; otherwise equal frames would also
        // come from a change that does nothing.
        const QList<ORVCLayoutRect> before = changed.frames();
        c.change(changed);
        changed.layOut();
        SampleRow fresh;
        c.change(fresh);
        fresh.layOut();
        EXPECT_EQ(changed.frames(), fresh.frames()) << c.name;
        EXPECT_NE(changed.frames(), before) << c.name << ": the change moves or resizes something";
    }
}

// A cell has two areas. The inset one is the column itself and holds the content; the drawn one
// also takes half of each neighbouring gap, so that backgrounds meet without a seam.
TEST(LayoutRow, CellAreasInsetAndDrawn)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    struct AreaCase {
        quint64 column;
        double insetStart, insetWidth, drawnStart, drawnWidth;
    };
    // With gaps of 10, column 1 is drawn from 110 - 5 = 105 for 100 + 5 + 5 = 110. The outer
    // columns have a gap on one side only and get 105, and 105 + 110 + 105 fills the 320.
    const AreaCase cases[] = {{0, 0, 100, 0, 105}, {1, 110, 100, 105, 110}, {2, 220, 100, 215, 105}};
    for (const AreaCase& c : cases) {
        EXPECT_EQ(row->startOfColumnAtIndex(c.column, 320, true), c.insetStart) << c.column;
        EXPECT_EQ(row->columnWidthForCellRange({c.column, 1}, 320, true), c.insetWidth) << c.column;
        EXPECT_EQ(row->startOfColumnAtIndex(c.column, 320, false), c.drawnStart) << c.column;
        EXPECT_EQ(row->columnWidthForCellRange({c.column, 1}, 320, false), c.drawnWidth) << c.column;
    }
    // A range includes the gaps between its columns: 3 * 100 + 2 * 10.
    EXPECT_EQ(row->columnWidthForCellRange({0, 3}, 320, true), 320);
}

TEST(LayoutRow, SeparatorsTakeHalfFromEachSideAndHideWithTheirColumns)
{
    auto group = threeColumns(100, 10, ORVCLayoutColumn::Fixed);
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(group);
    // A width of 2 takes 1 from each side: column 0 shrinks to 99, and column 1 starts at 111
    // instead of 110 and is 99 wide. The separator at column 0 is not visible and takes nothing,
    // or column 0 would be narrower still.
    row->insertRowCellSeparator(separatorAt(1, 2));
    row->insertRowCellSeparator(separatorAt(0, 4));
    EXPECT_TRUE(row->visibleRowCellSeparatorForColumnIndex(1, 320));
    EXPECT_FALSE(row->visibleRowCellSeparatorForColumnIndex(0, 320)) << "never at column 0";
    EXPECT_EQ(row->columnWidthForCellRange({0, 1}, 320, true), 99);
    EXPECT_EQ(row->columnWidthForCellRange({1, 1}, 320, true), 99);
    EXPECT_EQ(row->startOfColumnAtIndex(1, 320, true), 111);
    // A separator needs a visible column before it. Once column 0 has no width, the separator at
    // column 1 is hidden and its width counts as 0.
    group->columns()[0]->setWidth(0);
    EXPECT_FALSE(row->visibleRowCellSeparatorForColumnIndex(1, 320)) << "column 0 is invisible";
    EXPECT_EQ(row->seperatorWidthForColumnAtIndex(1, 320), 0);
    // Without a column group the queries still answer: nothing is visible and widths are 0.
    auto orphan = std::make_shared<ORVCLayoutRowPrimitive>();
    orphan->insertRowCellSeparator(separatorAt(1, 2));
    EXPECT_FALSE(orphan->visibleRowCellSeparatorForColumnIndex(1, 320)) << "no group, no visible separator";
    EXPECT_EQ(orphan->columnWidthForCellRange({0, 1}, 320, true), 0);
}

TEST(LayoutRow, MeasuresFromColumnZeroWithPaddingsAndMinimum)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    auto content = Box::make(QStringLiteral("content"), QSizeF(50, 12));
    row->insertRowCell(cellAt(1, content));
    row->setTopPadding(4);
    row->setBottomPadding(4);
    row->setConstrainingFrameSize(QSizeF(320, 100));
    // The width comes from the columns, not from the content of 50: column 1 starts at 110 and is
    // 100 wide. The height is 12 plus the paddings of 4 and 4.
    EXPECT_EQ(row->contentSizeMetrics().width(), 210) << "measured from column 0 to the last cell";
    EXPECT_EQ(row->contentSizeMetrics().height(), 20);
    // The minimum applies to the whole height with the paddings included, so 20 becomes 30 and not
    // 38.
    row->setMinHeight(30);
    row->setNeedsResizing(true);
    EXPECT_EQ(row->contentSizeMetrics().height(), 30);

    auto orphan = std::make_shared<ORVCLayoutRowPrimitive>();
    auto tall = Box::make(QStringLiteral("tall"), QSizeF(50, 12));
    orphan->insertRowCell(cellAt(0, tall));
    orphan->setConstrainingFrameSize(QSizeF(320, 100));
    EXPECT_EQ(orphan->contentSizeMetrics().size, QSizeF(0, 12)) << "without a group: 0 wide, the height still measured";
    EXPECT_EQ(tall->frameSizeMetrics().width(), 0) << "its content constrained to width 0";
}

TEST(LayoutRow, CellsAlignTheirPrimitives)
{
    auto host = LayoutTest::RecordingHost::make();
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    auto left = Box::make(QStringLiteral("left"), QSizeF(40, 10));
    auto right = Box::make(QStringLiteral("right"), QSizeF(40, 20));
    auto centred = Box::make(QStringLiteral("centred"), QSizeF(40, 10));
    // If the box's own setting counted, it would start at 60, the end of its column less its width
    // of 40. The cell keeps its default and puts it at 0.
    left->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight); // the cell's alignment wins
    row->insertRowCell(cellAt(0, left));
    auto rightCell = cellAt(1, right);
    rightCell->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
    row->insertRowCell(rightCell);
    auto centreCell = cellAt(2, centred);
    centreCell->setHorizontalAligment(ORVCLayoutHorizontalAlignmentCenter);
    centreCell->setVerticalAligment(ORVCLayoutVerticalAlignmentCenter);
    row->insertRowCell(centreCell);
    // Applies to cells that set no vertical alignment of their own; the centred cell keeps its
    // own.
    row->setVerticalAligment(ORVCLayoutVerticalAlignmentBottom);
    host->setRootPrimitive(row);
    host->layoutRootInSize(QSizeF(320, 100));
    EXPECT_EQ(left->frame().origin(), QPointF(0, 10)) << "left in its cell, at the bottom of a 20-high line";
    EXPECT_EQ(right->frame().origin(), QPointF(170, 0));
    EXPECT_EQ(centred->frame().origin(), QPointF(250, 5));
    EXPECT_EQ(row->primitives().size(), 3);
}

TEST(LayoutRow, BottomBaselineCellsSetTheRowsBottomBaseline)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    auto a = Box::make(QStringLiteral("a"), QSizeF(10, 20));
    a->setInsetMetrics({0, 6, 0, 0}); // bottom baseline 20 of a 26-high frame: 6 below the baseline
    auto cellA = cellAt(0, a);
    cellA->setVerticalAligment(ORVCLayoutVerticalAlignmentBottomBaseline);
    row->insertRowCell(cellA);
    // This taller cell keeps the default alignment, so it adds height without deciding the
    // baseline.
    row->insertRowCell(cellAt(1, Box::make(QStringLiteral("b"), QSizeF(10, 30))));
    row->setConstrainingFrameSize(QSizeF(320, 100));
    const ORVCLayoutSizeMetrics metrics = row->contentSizeMetrics();
    // Stated relative to the height: the 6 below the first box's baseline are also what lies below
    // the row's. In a row 30 high the baseline would be at 24.
    EXPECT_EQ(metrics.bottomBaseline, metrics.height() - 6);
}

TEST(LayoutRow, ReplacingCellsAndKeepingChildrenInCellOrder)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    auto first = Box::make(QStringLiteral("first"), QSizeF(1, 1));
    auto third = Box::make(QStringLiteral("third"), QSizeF(1, 1));
    auto replacement = Box::make(QStringLiteral("replacement"), QSizeF(1, 1));
    // Inserted from the last column to the first, to show that children follow the column order
    // and not the order of insertion.
    row->insertRowCell(cellAt(2, third));
    row->insertRowCell(cellAt(1));
    row->insertRowCell(cellAt(0, first));
    EXPECT_EQ(row->primitives(), (QList<ORVCLayoutPrimitivePtr>{first, third}));
    row->insertRowCell(cellAt(2, replacement));
    EXPECT_EQ(row->primitives(), (QList<ORVCLayoutPrimitivePtr>{first, replacement}));
    // The replaced primitive is detached from the row and has no container any more, although the
    // test still holds it.
    EXPECT_FALSE(third->container());
    // The cell without a primitive is found by its column even though primitives() leaves it out.
    EXPECT_EQ(row->rowCellForColumnIndex(1)->primitive(), nullptr);
    EXPECT_EQ(row->rowCellForPrimitive(replacement.get())->columnRange().location, 2u);
    row->removeRowCell(row->rowCellForColumnIndex(0));
    EXPECT_EQ(row->primitives(), (QList<ORVCLayoutPrimitivePtr>{replacement}));
}

TEST(LayoutRow, FitColumnsFollowTheWidestRowAndIndependentCopiesTheirOwn)
{
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setColumns(
        {std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Fit, 0), std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Percent, 1)});
    // The cells go in before the group is set, so the row already has content to report when it
    // joins.
    const auto makeRow = [&](double contentWidth, bool independent) {
        ORVCLayoutRowPrimitivePtr row =
            independent ? std::make_shared<ORVCLayoutIndependentColumnsRowPrimitive>() : std::make_shared<ORVCLayoutRowPrimitive>();
        row->insertRowCell(cellAt(0, Box::make(QStringLiteral("c"), QSizeF(contentWidth, 10))));
        row->insertRowCell(cellAt(1, Box::make(QStringLiteral("d"), QSizeF(10, 10))));
        row->setColumnGroup(group);
        return row;
    };
    auto narrow = makeRow(40, false);
    auto wide = makeRow(70, false);
    EXPECT_EQ(group->widthForColumnIndex(0, 300), 70);
    EXPECT_EQ(group->allParticipants().size(), 2);
    // Dropping the last reference destroys the row, and that alone takes it out of the group. The
    // fit column then falls back from 70 to the 40 of the row that is left.
    wide.reset();
    EXPECT_EQ(group->allParticipants().size(), 1) << "a released row leaves its group";
    EXPECT_EQ(group->widthForColumnIndex(0, 300), 40);

    // The copy of an independent row measures only its own content, so its fit column is 90 and
    // not influenced by the shared group's rows.
    auto independent = makeRow(90, true);
    const auto copy = std::static_pointer_cast<ORVCLayoutRowPrimitive>(independent->copy());
    EXPECT_NE(copy->columnGroup(), group);
    EXPECT_EQ(copy->columnGroup()->widthForColumnIndex(0, 300), 90) << "its own content only";
    // A plain row's copy points to the very same group object, so a change of width reaches both.
    const auto plainCopy = std::static_pointer_cast<ORVCLayoutRowPrimitive>(narrow->copy());
    EXPECT_EQ(plainCopy->columnGroup(), group) << "copies of a plain row share widths";
    EXPECT_EQ(plainCopy->rowCells()[0]->primitive(), plainCopy->primitives()[0]) << "cells and children stay paired";
}

TEST(LayoutRow, DrawsBackgroundsAndSeparators)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setFillColor(QColor(250, 220, 120));
    style->setAlternateFillColor(QColor(40, 90, 200));
    for (quint64 column = 0; column < 3; ++column) {
        auto cell = cellAt(column, Box::text(QStringLiteral("c%1").arg(column), QStringLiteral("1,234.56")));
        cell->setDrawsBackground(column != 1);
        // Each cell gets a copy of the style, not the mutable object itself.
        cell->applyLayoutStyle(style->copy());
        cell->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
        row->insertRowCell(cell);
    }
    auto separator = separatorAt(2, 2);
    separator->setColor(QColor(Qt::black));
    row->insertRowCellSeparator(separator);
    // The paddings leave a band free of text at the top. The pixels below are sampled at y = 1,
    // inside that band, so glyphs cannot disturb the colours.
    row->setTopPadding(3);
    row->setBottomPadding(3);
    auto host = LayoutTest::RecordingHost::make();
    host->setRootPrimitive(row);
    host->layoutRootInSize(QSizeF(320, 100));
    QImage image = ORVCLayoutTextMetrics::makeLayoutImage(QSize(320, int(row->frame().height)));
    {
        // The inner scope destroys the painter, which ends painting before the image is saved and
        // read.
        QPainter painter(&image);
        row->drawRect(row->frame(), &painter, {});
    }
    EXPECT_TRUE(image.save(LayoutTest::outputPath(QStringLiteral("layout-row.png"))));
    EXPECT_EQ(image.pixelColor(2, 1), QColor(250, 220, 120));
    EXPECT_EQ(image.pixelColor(150, 1), QColor(Qt::white)) << "the middle cell draws no background";
    // The gap before column 2 runs from 210 to 220. A separator of width 2 centred on 215 covers
    // 214 to 216, so pixel 215 lies within it.
    EXPECT_EQ(image.pixelColor(215, 1), QColor(Qt::black)) << "the separator on the gap before column 2";
    row->setHighlightStyle(1);
    // A new image, so that the first painting cannot show through.
    QImage highlighted = ORVCLayoutTextMetrics::makeLayoutImage(QSize(320, int(row->frame().height)));
    {
        QPainter painter(&highlighted);
        row->drawRect(row->frame(), &painter, {});
    }
    EXPECT_EQ(highlighted.pixelColor(2, 1), QColor(40, 90, 200)) << "highlighted rows use the alternate fill";
}

TEST(LayoutRow, ACellSpanningColumnsCoversThemAndTheirGaps)
{
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(threeColumns());
    auto wide = Box::make(QStringLiteral("wide"), QSizeF(500, 10));
    // The box wants 500 but is held to the span: 100 + 10 + 100 = 210.
    row->insertRowCell(cellAt(0, wide, 2));
    row->insertRowCell(cellAt(2, Box::make(QStringLiteral("last"), QSizeF(10, 10))));
    row->setConstrainingFrameSize(QSizeF(320, 100));
    row->layoutAtFramePoint(QPointF(0, 0));
    EXPECT_EQ(wide->frame().width, 210) << "two columns and the gap between them";
    // Asking for a column in the middle of a span finds the cell that starts before it, and the
    // span reported for column 1 is the full range from 0 with length 2.
    EXPECT_EQ(row->rowCellForColumnIndex(1)->primitive(), wide);
    EXPECT_EQ(row->columnGroupColumSpanForColumnAtIndex(row->columnGroup().get(), 1), (ORVCLayoutColumnRange{0, 2}));
    EXPECT_EQ(row->primitives()[1]->frame().x, 220);
}
