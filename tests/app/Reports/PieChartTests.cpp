/*
 * Drives a pie chart view through a fake data source and checks the slice geometry, the merging of
 * small or surplus items, titles, clicks, hovering, tooltips and sizing. A test fills the source's
 * value lists, and computeGeometry() turns them into rings of slices with angles in degrees and
 * painter paths. Mouse and tooltip tests first paint the view, because hit testing works on the
 * paths kept by the last paint, and then send events straight to the widget. The source records
 * the colours asked for and the clicks reported, so tests can check what the view passed back.
 * Most expected numbers rest on a 320 × 320 view centred on (160, 160).
 */
#include "Reports/Charts/ORVPieChartView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Reports/ChartTestPictures.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Stands in for the real data: tests write the public fields at any time, and the next
// computeGeometry() or paint reads the new values without another setDataSource(). The two
// recording lists only grow, so a count covers everything since the source was made.
class PieChartTestsSource : public ORVPieChartViewDataSource {
public:
    // An item is known by its index within its own list, so item 1 of the inner pie and item 1 of
    // the outer ring are different items. The innerRing flag of each callback picks the list.
    QList<double> inner;
    QList<double> outer;
    bool ring = false;
    bool clicks = true;
    bool tooltips = true;
    QList<QList<qint64>> colorRequests[2]; // [0] inner, [1] outer
    struct Click {
        qint64 slice;
        QList<qint64> items;
        bool innerRing;
    };
    QList<Click> clicked;

    bool showOuterRing(ORVPieChartView*) override { return ring; }
    qint64 numberOfItems(ORVPieChartView*, bool innerRing) override { return (innerRing ? inner : outer).size(); }
    // The index is not checked here, so it must stay below what numberOfItems() returned for the
    // same ring.
    double valueForItem(ORVPieChartView*, qint64 item, bool innerRing) override { return (innerRing ? inner : outer)[item]; }
    // The list holds item indexes, not slice indexes, and needs at least one entry because first()
    // is read from it. More than one item means a merged slice, which is painted grey.
    QColor colorForItemIndexes(ORVPieChartView*, const QList<qint64>& items, bool innerRing) override
    {
        colorRequests[innerRing ? 0 : 1].append(items);
        // The outer ring starts three colours further on, so equal indexes differ between the
        // rings: inner item 0 takes entry 0, outer item 0 takes entry 3, and outer item 6 wraps
        // round to (6 + 3) % 8 = 1.
        static const QColor colours[] = {QColor(74, 134, 197),  QColor(224, 138, 60),  QColor(95, 168, 75),  QColor(217, 83, 79),
                                         QColor(142, 107, 191), QColor(127, 140, 141), QColor(230, 190, 60), QColor(60, 170, 170)};
        return items.size() > 1 ? QColor(150, 150, 150) : colours[(items.first() + (innerRing ? 0 : 3)) % 8];
    }
    bool handlesSliceClicks() const override { return clicks; }
    void didClickSlice(ORVPieChartView*, qint64 slice, const QList<qint64>& items, bool innerRing) override
    {
        clicked.append({slice, items, innerRing});
    }
    std::optional<QString> toolTipForSlice(ORVPieChartView*, qint64 slice, bool innerRing) override
    {
        // No value means that the slice has no tooltip, which toolTipForPoint() reports as an
        // empty string.
        if (!tooltips)
            return std::nullopt;
        // Inner slice 0 answers with markup on purpose, so a test can tell whether the tags are
        // shown as typed or taken as formatting. The other slices get plain texts such as "outer
        // 0".
        return innerRing && slice == 0 ? QStringLiteral("<b>Food</b>")
                                       : QStringLiteral("%1 %2").arg(innerRing ? "inner" : "outer").arg(slice);
    }
};

// The buttons argument is the state after the event, as Qt defines it: Qt::LeftButton for a press
// or a drag, Qt::NoButton for a release or a plain hover.
void PieChartTestsMouse(QWidget& view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, view.mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // sendEvent() delivers at once, without the event loop, so a caller can check the result on
    // its next line.
    QApplication::sendEvent(&view, &event);
}

// The move between press and release carries the held button, so different points make a drag from
// one slice to another, while equal points make an ordinary click.
void PieChartTestsClick(QWidget& view, QPointF press, QPointF release)
{
    PieChartTestsMouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
    PieChartTestsMouse(view, QEvent::MouseMove, release, Qt::LeftButton);
    PieChartTestsMouse(view, QEvent::MouseButtonRelease, release, Qt::NoButton);
}

// The point at an angle (degrees, counter-clockwise on screen) and a distance from the centre.
QPointF PieChartTestsPolar(QPointF centre, double degrees, double distance)
{
    const double radians = degrees * std::numbers::pi / 180;
    // Widget y grows downward, so the sine is negated to make angles run counter-clockwise: 90
    // degrees at distance 100 from (160, 160) gives (160, 60).
    return centre + QPointF(std::cos(radians), -std::sin(radians)) * distance;
}

// Aims at the middle of a slice's span, away from its edges: a slice from 30 spanning 90 is hit at
// 75 degrees. The distance must suit the ring; with both rings in a 320 × 320 view, 50 lies in the
// pie and 129 halfway across the outer ring.
QPointF PieChartTestsSliceMiddle(const ORVPieChartRing& ring, qint64 slice, double distance)
{
    const ORVPieChartSlice& s = ring.slices[slice];
    return PieChartTestsPolar(ring.rect.center(), s.startAngle + s.spanAngle / 2, distance);
}

// GoogleTest builds a new fixture for each test, so values, recordings, slice limits and hover
// state never carry over from one test to the next.
class PieChartTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        // Fixes the centre at (160, 160), which many expected points are computed from. A test
        // that resizes the view has to take its points from the new geometry.
        view.resize(320, 320);
        view.setDataSource(source);
    }
    // A paint keeps the slice paths that hit testing uses.
    void paint() { charttest::renderChart(view, 1); }

    // Declared before the view so that it is destroyed after it, since members are destroyed in
    // reverse order.
    std::shared_ptr<PieChartTestsSource> source = std::make_shared<PieChartTestsSource>();
    ORVPieChartView view;
};

} // namespace

TEST_F(PieChartTests, SlicesStartAtThirtyDegreesAndSpanTheirShareOfTheTurn)
{
    // The total is 4, so the shares are 1/4, 1/4 and 2/4 of 360 degrees, and each slice starts
    // where the one before it ends: 30, 30 + 90 = 120, 120 + 90 = 210.
    source->inner = {1, 1, 2};
    const ORVPieChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.inner.slices.size(), 3);
    const double starts[] = {30, 120, 210};
    const double spans[] = {90, 90, 180};
    for (int slice = 0; slice < 3; ++slice) {
        EXPECT_DOUBLE_EQ(geometry.inner.slices[slice].startAngle, starts[slice]);
        EXPECT_DOUBLE_EQ(geometry.inner.slices[slice].spanAngle, spans[slice]);
        EXPECT_FALSE(geometry.inner.slices[slice].merged);
    }
    // Angles run on past 360 instead of wrapping, so a complete pie ends at 30 + 360 = 390.
    EXPECT_DOUBLE_EQ(geometry.inner.slices[2].startAngle + geometry.inner.slices[2].spanAngle, 390);
    // Every own slice under its index, and the (empty) merged entry after them.
    EXPECT_EQ(geometry.inner.itemIndexesBySlice, (QMap<qint64, QList<qint64>>{{0, {0}}, {1, {1}}, {2, {2}}, {3, {}}}));
    // 320 × 320: the square inset by 20; without a ring the pie fills it.
    EXPECT_EQ(geometry.baseRect, QRectF(20, 20, 280, 280));
    EXPECT_EQ(geometry.pieRect, geometry.baseRect);
    // The slice of 180 degrees from 210 holds the point straight below the centre (270 degrees).
    const QPointF centre(160, 160);
    EXPECT_TRUE(geometry.inner.slices[2].path.contains(PieChartTestsPolar(centre, 270, 100)));
    EXPECT_TRUE(geometry.inner.slices[0].path.contains(PieChartTestsPolar(centre, 75, 100)));
    // 130 degrees belongs to slice 1, which begins at 120.
    EXPECT_FALSE(geometry.inner.slices[0].path.contains(PieChartTestsPolar(centre, 130, 100)));
}

// The limit counts the merged slice too. Once there are more items than the limit, one place is
// given up for the merged slice: 9 items with a limit of 8 leave 7 own slices and one standing for
// items 7 and 8.
TEST_F(PieChartTests, TheSliceLimitMergesTheTailIntoOneSlice)
{
    struct Case {
        int items;
        qint64 maxSlices;
        int ownSlices;
        QList<qint64> merged;
    } cases[] = {
        {9, 8, 7, {7, 8}},
        {8, 8, 8, {}},
        {3, 0, 0, {0, 1, 2}}, // below 1 counts as 1: everything in one slice
        {3, 2, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, at most " << c.maxSlices);
        source->inner.clear();
        // Values from 10 to 18 keep every item wide: the smallest of nine still takes 10 / 126 of
        // the turn, about 29 degrees.
        for (int item = 0; item < c.items; ++item)
            source->inner.append(10 + item);
        view.setMaxNumberOfSlices(c.maxSlices);
        const ORVPieChartGeometry geometry = view.computeGeometry();
        const qsizetype slices = c.ownSlices + (c.merged.isEmpty() ? 0 : 1);
        ASSERT_EQ(geometry.inner.slices.size(), slices);
        // The merged items are stored under the key that follows the own slices, which equals the
        // number of own slices: key 7 for nine items, key 0 when everything is merged.
        EXPECT_EQ(geometry.inner.itemIndexesBySlice.value(c.ownSlices), c.merged);
        if (!c.merged.isEmpty()) {
            EXPECT_TRUE(geometry.inner.slices.last().merged);
            EXPECT_EQ(geometry.inner.slices.last().items, c.merged);
        }
    }

    // Nine items: the merged slice's colour is asked with both of its items.
    view.setMaxNumberOfSlices(8);
    source->inner = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    paint();
    // One request per slice from a single paint. The computeGeometry() calls before it asked for
    // no colours, or the count would be higher.
    ASSERT_EQ(source->colorRequests[0].size(), 8);
    EXPECT_EQ(source->colorRequests[0].last(), (QList<qint64>{7, 8}));
    // Items 7 and 8 take 3 / 45 of the turn.
    ASSERT_GE(view.computeGeometry().inner.slices.size(), 1) << "the merged slice last";
    EXPECT_DOUBLE_EQ(view.computeGeometry().inner.slices.last().spanAngle, 3.0 / 45 * 360);
}

TEST_F(PieChartTests, NarrowItemsMergeBelowTheMinimumAngle)
{
    // Items of 1 in 22 take 0.2856 radians: below 0.3 they merge, and the merged slice follows
    // the own slices.
    source->inner = {10, 1, 10, 1};
    // The limit is in radians while the slices' angles are in degrees: 0.3 is about 17.2 degrees,
    // just above the 16.4 degrees that 1 of 22 takes.
    view.setMinRadiansPerSlice(0.3);
    const ORVPieChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.inner.slices.size(), 3);
    // Slice and item indexes part here: item 1 has gone to the merged slice, so own slice 1 stands
    // for item 2.
    EXPECT_EQ(geometry.inner.itemIndexesBySlice, (QMap<qint64, QList<qint64>>{{0, {0}}, {1, {2}}, {2, {1, 3}}}));
    // Own slices close up over the merged items, so item 2 starts directly after item 0, leaving
    // no room for item 1.
    EXPECT_DOUBLE_EQ(geometry.inner.slices[1].startAngle, 30 + 10.0 / 22 * 360);
    EXPECT_DOUBLE_EQ(geometry.inner.slices[2].spanAngle, 2.0 / 22 * 360);
    // 0.2 radians is about 11.5 degrees, below the 16.4 of the small items, so all four items get
    // their own slice again.
    view.setMinRadiansPerSlice(0.2);
    EXPECT_EQ(view.computeGeometry().inner.slices.size(), 4);
}

TEST_F(PieChartTests, OneSliceIsAFullDiscAndOnTheOuterRingAFullRing)
{
    source->inner = {42};
    source->outer = {7};
    source->ring = true;
    const ORVPieChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.inner.slices.size(), 1);
    EXPECT_DOUBLE_EQ(geometry.inner.slices[0].spanAngle, 360);
    // With the ring, the pie is 60 narrower than the ring's outer edge.
    EXPECT_EQ(geometry.outerRect, QRectF(20, 20, 280, 280));
    // The outer edge has a radius of 140 and the pie one of 110; the 30 between them holds the
    // 22-wide ring and a gap of 8.
    EXPECT_EQ(geometry.pieRect, QRectF(50, 50, 220, 220));
    const QPointF centre(160, 160);
    // No seam: the disc holds points in every direction, right up to the rim.
    for (const double angle : {0.0, 29.0, 30.0, 31.0, 135.0, 270.0, 359.0})
        EXPECT_TRUE(geometry.inner.slices[0].path.contains(PieChartTestsPolar(centre, angle, 109))) << angle;
    // The ring is 22 wide: from radius 118 to 140.
    ASSERT_GE(geometry.outer.slices.size(), 1) << "the outer ring's first slice";
    const QPainterPath& ring = geometry.outer.slices.at(0).path;
    for (const double angle : {0.0, 30.0, 200.0}) {
        // The four distances probe both rims closely: 139 and 119 lie just inside the ring, 141
        // and 116 just outside it.
        EXPECT_TRUE(ring.contains(PieChartTestsPolar(centre, angle, 139))) << angle;
        EXPECT_TRUE(ring.contains(PieChartTestsPolar(centre, angle, 119))) << angle;
        EXPECT_FALSE(ring.contains(PieChartTestsPolar(centre, angle, 116))) << angle;
        EXPECT_FALSE(ring.contains(PieChartTestsPolar(centre, angle, 141))) << angle;
    }
}

TEST_F(PieChartTests, OuterRingSegmentsAreTwentyTwoWideWithAnEightPointGap)
{
    source->inner = {1, 1};
    source->outer = {1, 3};
    source->ring = true;
    const ORVPieChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.outer.slices.size(), 2);
    const QPointF centre(160, 160);
    // Outer slice 0 spans 30 → 120 degrees, slice 1 the rest.
    EXPECT_TRUE(geometry.outer.slices[0].path.contains(PieChartTestsPolar(centre, 75, 130)));
    // 112 is in the gap between the pie's rim at 110 and the ring's inner edge at 118.
    EXPECT_FALSE(geometry.outer.slices[0].path.contains(PieChartTestsPolar(centre, 75, 112)));
    EXPECT_TRUE(geometry.outer.slices[1].path.contains(PieChartTestsPolar(centre, 200, 130)));
    // Between the ring's inner edge (118) and the pie (110) lies the gap: no slice of either.
    for (const ORVPieChartSlice& slice : geometry.outer.slices + geometry.inner.slices)
        EXPECT_FALSE(slice.path.contains(PieChartTestsPolar(centre, 75, 114)));
}

TEST_F(PieChartTests, TitlesHangOnLeaderLines)
{
    source->inner = {1, 2};
    view.setInnerPieGraphTitle(QStringLiteral("Spending"));
    ORVPieChartGeometry geometry = view.computeGeometry();
    // Without a ring, an inner title insets the square by 30; the leader runs 45 out and drops 10.
    EXPECT_EQ(geometry.baseRect, QRectF(30, 30, 260, 260));
    ASSERT_TRUE(geometry.innerTitle);
    const QPolygonF& leader = geometry.innerTitle->leader;
    ASSERT_EQ(leader.size(), 3);
    const double diagonal = std::numbers::sqrt2 / 2;
    // The leader starts on the rim at 45 degrees down to the right. The radius is 260 / 2 = 130,
    // so the point is about (251.9, 251.9).
    EXPECT_NEAR(leader[0].x(), 160 + 130 * diagonal, 1e-9);
    EXPECT_NEAR(leader[0].y(), 160 + 130 * diagonal, 1e-9);
    EXPECT_NEAR(QLineF(leader[0], leader[1]).length(), 45, 1e-9);
    EXPECT_NEAR(leader[1].x() - leader[0].x(), 45 * diagonal, 1e-9);
    // The equality of QPointF is approximate, so rounding in the diagonal end points does not
    // matter here.
    EXPECT_EQ(leader[2] - leader[1], QPointF(0, 10));
    // The title is centred on the line's end and hangs below it, overlapping it by 4.
    EXPECT_NEAR(geometry.innerTitle->textRect.center().x(), leader[2].x(), 1e-9);
    EXPECT_NEAR(geometry.innerTitle->textRect.top(), leader[2].y() - 4, 1e-9);

    // With the ring: inset 20, a 60-point leader with a 20-point drop, and the outer title stands
    // on a line from the outer rim up and to the right.
    source->ring = true;
    source->outer = {3};
    view.setOuterPieGraphTitle(QStringLiteral("Income"));
    geometry = view.computeGeometry();
    EXPECT_EQ(geometry.baseRect, QRectF(20, 20, 280, 280));
    ASSERT_TRUE(geometry.innerTitle && geometry.outerTitle);
    ASSERT_GE(geometry.innerTitle->leader.size(), 3) << "the inner title's leader";
    EXPECT_NEAR(QLineF(geometry.innerTitle->leader[0], geometry.innerTitle->leader[1]).length(), 60, 1e-9);
    EXPECT_EQ(geometry.innerTitle->leader[2] - geometry.innerTitle->leader[1], QPointF(0, 20));
    const QPolygonF& outer = geometry.outerTitle->leader;
    ASSERT_GE(geometry.outerTitle->leader.size(), 3) << "the outer title's leader";
    // The radius is now that of the ring's outer edge, 280 / 2 = 140. y is subtracted because this
    // leader points upward, starting at about (259, 61).
    EXPECT_NEAR(outer[0].x(), 160 + 140 * diagonal, 1e-9);
    EXPECT_NEAR(outer[0].y(), 160 - 140 * diagonal, 1e-9);
    EXPECT_NEAR(QLineF(outer[0], outer[1]).length(), 30, 1e-9);
    EXPECT_EQ(outer[2] - outer[1], QPointF(0, -20));
    EXPECT_NEAR(geometry.outerTitle->textRect.bottom(), outer[2].y(), 1e-9);
    // A title reaching past the right edge is moved in to end there.
    view.setOuterPieGraphTitle(QStringLiteral("Income from every account of the household"));
    EXPECT_DOUBLE_EQ(view.computeGeometry().outerTitle->textRect.right(), 320);
}

TEST_F(PieChartTests, NoItemsSayNoDataAndZeroTotalsDrawNothing)
{
    ORVPieChartGeometry geometry = view.computeGeometry();
    EXPECT_TRUE(geometry.showsNoData);
    EXPECT_TRUE(geometry.inner.slices.isEmpty());
    const auto pictures = charttest::writeChartPictures(view, QStringLiteral("pie-chart-no-data"));
    EXPECT_EQ(pictures.size(), 4);

    // "No data" depends on the number of items, not on their sum. With two zeros there are items
    // but nothing to share out, so no slice is made and only the empty merged entry remains, under
    // key 0.
    source->inner = {0, 0};
    geometry = view.computeGeometry();
    EXPECT_FALSE(geometry.showsNoData) << "items without value are no missing data";
    EXPECT_TRUE(geometry.inner.slices.isEmpty());
    EXPECT_EQ(geometry.inner.itemIndexesBySlice, (QMap<qint64, QList<qint64>>{{0, {}}}));
    paint();
    EXPECT_TRUE(source->colorRequests[0].isEmpty());
    // The outer ring's items count even when no ring is shown.
    source->inner.clear();
    source->outer = {5};
    EXPECT_FALSE(view.computeGeometry().showsNoData);
}

TEST_F(PieChartTests, NegativeAndMixedValuesSpanTheirSize)
{
    // Shares are taken from absolute values: 100 and 300 of 400 give 90 and 270 degrees.
    source->inner = {-100, -300};
    ORVPieChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.inner.slices.size(), 2);
    EXPECT_DOUBLE_EQ(geometry.inner.slices[0].spanAngle, 90);
    EXPECT_DOUBLE_EQ(geometry.inner.slices[1].spanAngle, 270);
    // The sizes add up to 400, although the signed sum is 200, so the spans are 90, 90 and 180 and
    // the pie still closes at 390.
    source->inner = {100, -100, 200};
    geometry = view.computeGeometry();
    for (const ORVPieChartSlice& slice : geometry.inner.slices)
        EXPECT_GT(slice.spanAngle, 0);
    EXPECT_DOUBLE_EQ(geometry.inner.slices[2].startAngle + geometry.inner.slices[2].spanAngle, 390);
}

TEST_F(PieChartTests, AClickReportsTheItemsOfTheSliceAndRingItWasMadeOn)
{
    source->inner = {1, 1, 2};
    // No slice limit is set here, so the view's default applies and merges the last two of the
    // nine outer items into slice 7.
    source->outer = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    source->ring = true;
    paint();
    const ORVPieChartGeometry geometry = view.computeGeometry();
    // The merged outer slice (7) stands for items 7 and 8, though the inner pie has no slice 7.
    const QPointF merged = PieChartTestsSliceMiddle(geometry.outer, 7, 129);
    // Starts as true so that the false expected below proves that the call wrote the flag.
    bool inner = true;
    ASSERT_EQ(view.sliceIndexForPoint(merged, &inner), 7);
    EXPECT_FALSE(inner);
    PieChartTestsClick(view, merged, merged);
    ASSERT_EQ(source->clicked.size(), 1);
    EXPECT_EQ(source->clicked[0].slice, 7);
    EXPECT_EQ(source->clicked[0].items, (QList<qint64>{7, 8}));
    EXPECT_FALSE(source->clicked[0].innerRing);
    // The pointer has moved over an outer slice and clicked it, yet nothing counts as selected.
    EXPECT_EQ(view.selectedSlice(), -1);

    // An outer slice reports the outer ring's item, not the inner pie's slice of the same index.
    const QPointF outerOne = PieChartTestsSliceMiddle(geometry.outer, 1, 129);
    PieChartTestsClick(view, outerOne, outerOne);
    ASSERT_EQ(source->clicked.size(), 2);
    EXPECT_EQ(source->clicked[1].items, (QList<qint64>{1}));
    // Item 1 exists in both rings, so the flag is what tells the two apart.
    EXPECT_FALSE(source->clicked[1].innerRing);

    // Press and release on different slices, or on slice 1 of each ring: no click.
    PieChartTestsClick(view, PieChartTestsSliceMiddle(geometry.inner, 0, 50), PieChartTestsSliceMiddle(geometry.inner, 1, 50));
    // Both ends have slice index 1, so comparing indexes alone would report a click; the ring has
    // to match as well.
    PieChartTestsClick(view, PieChartTestsSliceMiddle(geometry.inner, 1, 50), outerOne);
    EXPECT_EQ(source->clicked.size(), 2);
    // The inner pie's own click.
    const QPointF innerTwo = PieChartTestsSliceMiddle(geometry.inner, 2, 50);
    PieChartTestsClick(view, innerTwo, innerTwo);
    ASSERT_EQ(source->clicked.size(), 3);
    EXPECT_EQ(source->clicked[2].slice, 2);
    EXPECT_EQ(source->clicked[2].items, (QList<qint64>{2}));
    EXPECT_TRUE(source->clicked[2].innerRing);

    // A data source that takes no clicks: the view tracks no presses.
    auto quiet = std::make_shared<PieChartTestsSource>();
    quiet->inner = {1, 1};
    // Set before setDataSource(), so the view sees the refusal whether it asks at that moment or
    // later.
    quiet->clicks = false;
    view.setDataSource(quiet);
    EXPECT_FALSE(view.respondsToMouseEvents());
    paint();
    const QPointF point = PieChartTestsSliceMiddle(view.computeGeometry().inner, 0, 50);
    PieChartTestsMouse(view, QEvent::MouseButtonPress, point, Qt::LeftButton);
    PieChartTestsMouse(view, QEvent::MouseButtonRelease, point, Qt::NoButton);
    EXPECT_TRUE(quiet->clicked.isEmpty());
}

TEST_F(PieChartTests, HoveringDarkensTheSliceUnderThePointer)
{
    source->inner = {1, 1};
    paint();
    const ORVPieChartGeometry geometry = view.computeGeometry();
    const QPointF first = PieChartTestsSliceMiddle(geometry.inner, 0, 60);
    const QPointF second = PieChartTestsSliceMiddle(geometry.inner, 1, 60);
    // Rendered at scale 1, so widget points and image pixels coincide and a slice's colour can be
    // read at its hit point.
    const QColor before = charttest::renderChart(view, 1).pixelColor(first.toPoint());
    PieChartTestsMouse(view, QEvent::MouseMove, first, Qt::NoButton);
    EXPECT_EQ(view.selectedSlice(), 0);
    const QImage hovered = charttest::renderChart(view, 1);
    EXPECT_LT(hovered.pixelColor(first.toPoint()).lightness(), before.lightness());
    // Only the slice under the pointer: the other keeps its colour.
    const QColor other = hovered.pixelColor(second.toPoint());
    PieChartTestsMouse(view, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton);
    EXPECT_EQ(view.selectedSlice(), -1);
    EXPECT_EQ(charttest::renderChart(view, 1).pixelColor(second.toPoint()), other);
}

TEST_F(PieChartTests, TheTooltipNamesTheSliceUnderThePointerAsTyped)
{
    source->inner = {1, 1};
    source->outer = {2};
    source->ring = true;
    view.show();
    paint();
    const ORVPieChartGeometry geometry = view.computeGeometry();
    const QPointF food = PieChartTestsSliceMiddle(geometry.inner, 0, 50);
    QHelpEvent help(QEvent::ToolTip, food.toPoint(), view.mapToGlobal(food.toPoint()));
    QApplication::sendEvent(&view, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // QToolTip renders text that looks like HTML as rich text, so the tags must arrive escaped;
    // otherwise the user would see a bold word instead of what was typed.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Food&lt;/b&gt;"))) << QToolTip::text().toStdString();
    // The tooltip is shared by the whole application and would otherwise stay visible into later
    // tests.
    QToolTip::hideText();
    EXPECT_EQ(view.toolTipForPoint(PieChartTestsSliceMiddle(geometry.outer, 0, 129)), QStringLiteral("outer 0"));
    EXPECT_EQ(view.toolTipForPoint(PieChartTestsSliceMiddle(geometry.inner, 1, 50)), QStringLiteral("inner 1"));
    // Outside every slice, or without the data source's texts: no tooltip.
    EXPECT_EQ(view.toolTipForPoint(QPointF(3, 3)), QString());
    source->tooltips = false;
    // The same point gave a text before, so the empty result comes from the source's answer and
    // not from a missed slice.
    EXPECT_EQ(view.toolTipForPoint(food), QString());
}

TEST_F(PieChartTests, SizeToFitGrowsAShortViewAndKeepsATallOne)
{
    source->inner = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    view.resize(300, 120);
    // Ten items: seven own slices and the merged one.
    const double line =
        QFontMetricsF(view.labelFont()).boundingRect(QRectF(0, 0, 10000, 10000), Qt::TextWordWrap, QStringLiteral("Test/nTest")).height();
    // Each slice needs a line height plus 5, and 4 are added once: a line height of 30 would give
    // 8 × 35 + 4 = 284.
    EXPECT_DOUBLE_EQ(view.requiredHeightForSlicesCount(8), 8 * (line + 5) + 4);
    view.sizeToFit();
    // sizeToFit() adds another 40 and rounds up, since widget heights are whole numbers; rounding
    // down could cut off part of the last line.
    EXPECT_EQ(view.height(), int(std::ceil(8 * (line + 5) + 4 + 40)));
    EXPECT_EQ(view.width(), 300);
    view.resize(300, 900);
    view.sizeToFit();
    EXPECT_EQ(view.height(), 900);
}

TEST_F(PieChartTests, PicturesOfBothRingsTitlesAMergedAndAHoveredSlice)
{
    // Ten values again exceed the default limit, so items 7 to 9 (60, 40 and 20) share the merged
    // slice.
    source->inner = {420, 310, 260, 190, 150, 120, 90, 60, 40, 20};
    source->outer = {2400, 800, 300};
    source->ring = true;
    view.resize(460, 380);
    view.setInnerPieGraphTitle(QStringLiteral("Expenses"));
    view.setOuterPieGraphTitle(QStringLiteral("Income"));
    // Has to follow the resize and the titles, as both move the slices; the hover below would
    // otherwise be tested against old paths.
    paint();
    // The pointer stays on slice 1 while the pictures are written, so they show it darkened.
    PieChartTestsMouse(view, QEvent::MouseMove, PieChartTestsSliceMiddle(view.computeGeometry().inner, 1, 60), Qt::NoButton);
    ASSERT_EQ(view.selectedSlice(), 1);
    const auto pictures = charttest::writeChartPictures(view, QStringLiteral("pie-chart"));
    ASSERT_EQ(pictures.size(), 4);
    // Both titles lie inside the view.
    const ORVPieChartGeometry geometry = view.computeGeometry();
    for (const auto& title : {geometry.innerTitle, geometry.outerTitle}) {
        ASSERT_TRUE(title);
        EXPECT_TRUE(QRectF(view.rect()).contains(title->textRect)) << title->textRect.x() << "," << title->textRect.y();
    }
    // The dark picture draws on the dark window.
    EXPECT_LT(pictures.value(QStringLiteral("dark@1x")).pixelColor(2, 2).lightness(), 60);
}
