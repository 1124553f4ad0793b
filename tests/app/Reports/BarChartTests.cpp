/*
 * Checks the bar chart view through the geometry it computes, the bars and tooltips it holds after
 * painting, the mouse events it answers and the pixels it draws. A table-driven data source and a
 * click-recording delegate feed it, and the fixture fixes the locale and a size of 420 × 300, so
 * that positions can be worked out by hand. Tests of pure layout call computeGeometry() alone,
 * while those that hit test, click or read tooltips paint first. Unless spreading is on, groups
 * are laid from the right edge with a gap of 8 points after each.
 */
#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Support/AppTestRender.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

namespace {

// A data source over a table: values[group][bar][section].
class BarChartTestsSource : public ORVBarChartViewDataSource {
public:
    QList<QList<QList<double>>> values;
    // May be left unset; tooltipForBarGroup() then answers that there is no tooltip, whatever the
    // section.
    std::function<std::optional<QString>(qint64, qint64, qint64)> tooltip;
    std::optional<QSet<qint64>> breaks;
    std::optional<QSet<qint64>> shadedLabels;
    bool netLine = false;
    QList<std::optional<double>> background; // one per group (one bar per group)
    QList<int> stripedGroups;

    qint64 numberOfBarGroups(ORVBarChartView*) override { return values.size(); }
    // The count comes from the first group, so a table needs the same number of bars in every
    // group. An empty table answers 1 instead of reading a first group that is not there.
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return values.isEmpty() ? 1 : values.first().size(); }
    // Reads the group's first bar, so each group needs at least one bar, and its bars need the
    // same number of sections: valueForBarGroup() indexes the table without a range check.
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64 group) override { return values[group].first().size(); }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64 section) override { return values[group][bar][section]; }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64 bar, qint64 section) override
    {
        static const QColor colours[] = {QColor(95, 168, 75), QColor(217, 83, 79), QColor(74, 134, 197)};
        // Colours repeat after three sections. In groups of two or more bars the first bar gets
        // 35% opacity, which sets it apart from the others; a bar alone in its group stays opaque.
        QColor colour = colours[section % 3];
        if (bar == 0 && values.first().size() > 1)
            colour.setAlphaF(0.35);
        return colour;
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override
    {
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Names wrap round after a year: group 13 gives 13 % 12 = 1, Feb.
        return QString::fromLatin1(months[group % 12]);
    }
    int barKindForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override { return stripedGroups.contains(group) ? 1 : 0; }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64 section) override
    {
        return tooltip ? tooltip(group, bar, section) : std::nullopt;
    }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView*) override { return breaks; }
    std::optional<QSet<qint64>> indicesForXLabelsBackgrounds(ORVBarChartView*) override { return shadedLabels; }
    QString labelForBackgroundSectionIndex(ORVBarChartView*, qint64 index) override { return QStringLiteral("Year %1").arg(2020 + index); }
    bool displayNetValueLine(ORVBarChartView*) override { return netLine; }
    bool providesBackgroundGraph(ORVBarChartView*) override { return !background.isEmpty(); }
    std::optional<double> backgroundGraphValueForBarGroup(ORVBarChartView*, qint64 group, qint64) override
    {
        // QList::value() gives an empty optional for an index past the end, so a list shorter than
        // the table reads as missing values and not as an access out of range.
        return background.value(group);
    }
    std::optional<QColor> backgroundGraphColor(ORVBarChartView*) override { return QColor(74, 134, 197); }
};

class BarChartTestsDelegate : public ORVBarChartViewDelegate {
public:
    // Returned by handlesBarClicks(), and through it decides whether the view answers mouse events
    // at all.
    bool clicks = true;
    QList<ORVBarChartViewBarSelection> clicked;
    bool handlesBarClicks() const override { return clicks; }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64 section) override { clicked.append({group, bar, section}); }
};

// One group of one bar per entry.
QList<QList<QList<double>>> BarChartTestsSingleBars(const QList<QList<double>>& sections)
{
    // {50, -50} becomes {{50, -50}}: a group whose only bar has two sections, the nesting that the
    // source's table expects.
    QList<QList<QList<double>>> groups;
    for (const QList<double>& bar : sections)
        groups.append({bar});
    return groups;
}

// The three groups worked through by hand: 100 | 50, −50 | 0, −100.
std::shared_ptr<BarChartTestsSource> BarChartTestsWorkedSource()
{
    auto source = std::make_shared<BarChartTestsSource>();
    source->values = BarChartTestsSingleBars({{100, 0}, {50, -50}, {0, -100}});
    return source;
}

struct BarChartTestsElement {
    QPainterPath::ElementType type;
    double x, y;
    // The defaulted comparison compares the doubles exactly, with no tolerance. The paths compared
    // this way therefore come from layouts whose coordinates fall on whole points.
    friend bool operator==(const BarChartTestsElement&, const BarChartTestsElement&) = default;
};

QList<BarChartTestsElement> BarChartTestsElements(const QPainterPath& path)
{
    QList<BarChartTestsElement> elements;
    for (int i = 0; i < path.elementCount(); ++i)
        elements.append({path.elementAt(i).type, path.elementAt(i).x, path.elementAt(i).y});
    return elements;
}

constexpr auto BarChartMove = QPainterPath::MoveToElement;
constexpr auto BarChartLine = QPainterPath::LineToElement;

// The picture is thrown away, so it needs no fill. The call is made for what painting leaves in
// the view, such as barRectValues() and the tooltips.
void BarChartTestsPaint(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    view.render(&image);
}

// sendEvent() delivers at once, so a test can check the view's state on the next line. The buttons
// are those still down after the event, which is why releases pass Qt::NoButton.
void BarChartTestsMouse(QWidget& view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, view.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

class BarChartTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        // The default locale belongs to the whole process. It is saved here and put back in
        // TearDown(), so that tests run later keep theirs, while amounts in these tests are
        // written the US English way.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        view.resize(420, 300);
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }
    ORVBarChartView view;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(BarChartTests, GroupsBarsAndSectionsFollowTheWorkedNumbers)
{
    const auto source = BarChartTestsWorkedSource();
    source->netLine = true;
    view.setDataSource(source);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    // 420 × 300: 10 points each side, 30 above and below, 30 more for the y axis.
    EXPECT_EQ(geometry.area, QRectF(40, 30, 370, 240));
    EXPECT_EQ(geometry.groupWidth, 100); // (370 − 24) / 3 = 115.3, lowered to 100
    EXPECT_EQ(geometry.visibleGroupCount, 3);
    // Laid from the right: 410 − 8 − 100 = 302, then 108 less for each group further left. The
    // spare width stays at the left of the area.
    EXPECT_EQ(geometry.groupLeftEdges, (QList<double>{86, 194, 302}));
    EXPECT_EQ(geometry.axis.axisMin(), -100);
    EXPECT_EQ(geometry.axis.axisMax(), 100);
    // 240 points for a range of 200 make 1.2 points per unit, so zero lies at 30 + 120 = 150 and a
    // value of 50 at 150 − 60 = 90.
    EXPECT_EQ(geometry.yForValue(0), 150);

    ASSERT_EQ(geometry.barRects.size(), 3);
    // A zero section keeps its place in the list as an empty rectangle, so that section indexes
    // still match those of the data source.
    const QList<QList<QList<QRectF>>> expected = {
        {{QRectF(86, 30, 100, 120), QRectF()}},
        {{QRectF(194, 90, 100, 60), QRectF(194, 150, 100, 60)}},
        {{QRectF(), QRectF(302, 150, 100, 120)}},
    };
    for (int group = 0; group < 3; ++group) {
        ASSERT_TRUE(geometry.barRects[group]) << group;
        EXPECT_EQ(*geometry.barRects[group], expected[group]) << group;
    }
    // One bar per group: one stepped line at each group's net value, drawn right to left, its
    // steps upright in the middle of the gaps (never slanted up to a bar).
    EXPECT_EQ(BarChartTestsElements(geometry.netPath),
              (QList<BarChartTestsElement>{{BarChartMove, 402, 270},
                                           {BarChartLine, 302, 270},
                                           {BarChartLine, 298, 270},
                                           {BarChartLine, 298, 150},
                                           {BarChartLine, 294, 150},
                                           {BarChartLine, 194, 150},
                                           {BarChartLine, 190, 150},
                                           {BarChartLine, 190, 30},
                                           {BarChartLine, 186, 30},
                                           {BarChartLine, 86, 30}}));
}

TEST_F(BarChartTests, SeveralBarsPerGroupGiveOneNetSegmentPerBar)
{
    auto source = std::make_shared<BarChartTestsSource>();
    source->values = {{{10}, {20}}};
    source->netLine = true;
    view.setDataSource(source);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    // One group of 100 points at 302; bars of 50. Axis 0–20 (step 5), area 240 high from y 30.
    EXPECT_EQ(geometry.axis.axisMax(), 20);
    ASSERT_GE(geometry.barRects.size(), 1) << "the one group";
    ASSERT_TRUE(geometry.barRects[0]);
    // At 12 points per unit, 10 makes a bar 120 high from y 150 and 20 one of the full 240.
    EXPECT_EQ(*geometry.barRects[0], (QList<QList<QRectF>>{{QRectF(302, 150, 50, 120)}, {QRectF(352, 30, 50, 240)}}));
    // Each bar starts with a move of its own, so the two segments are not joined by a step as they
    // are between groups of one bar.
    EXPECT_EQ(BarChartTestsElements(geometry.netPath),
              (QList<BarChartTestsElement>{
                  {BarChartMove, 352, 150}, {BarChartLine, 302, 150}, {BarChartMove, 402, 30}, {BarChartLine, 352, 30}}));
}

TEST_F(BarChartTests, GroupWidthsAreClampedAndTheOldestGroupsDropped)
{
    // The width is (370 − 8 × groups) / groups, at most 100 and at least 10, or at least 24 with
    // the limit on. Where the groups do not fit at that minimum, the number shown is rounded up,
    // so the leftmost one may be cut by the area's edge.
    const struct {
        int groups;
        bool limit;
        double width;
        qint64 visible;
        double rightmostLeft;
    } cases[] = {
        {2, false, 100, 2, 302}, // (370 − 16) / 2 = 177, lowered to 100
        {5, false, 66, 5, 336}, // (370 − 40) / 5
        {50, false, 10, 21, 392}, // below 10 → 10; ceil(370 / 18) = 21 fit
        {20, true, 24, 12, 378}, // 24 points: ceil(370 / 32) = 12 < 20
        {10, true, 29, 10, 373}, // they fit at 24: the width as without the limit
    };
    for (const auto& test : cases) {
        auto source = std::make_shared<BarChartTestsSource>();
        for (int group = 0; group < test.groups; ++group)
            source->values.append(QList<QList<double>>{{double(group + 1)}});
        view.setLimitDynamicBarWidthResizing(test.limit);
        view.setDataSource(source);
        const ORVBarChartGeometry geometry = view.computeGeometry();
        EXPECT_EQ(geometry.groupWidth, test.width) << test.groups;
        EXPECT_EQ(geometry.visibleGroupCount, test.visible) << test.groups;
        ASSERT_GE(geometry.groupLeftEdges.size(), 1) << test.groups;
        EXPECT_EQ(geometry.groupLeftEdges.last(), test.rightmostLeft) << test.groups;
        ASSERT_EQ(geometry.barRects.size(), test.groups);
        // The lowest indexes are the ones left out: with 50 groups and 21 visible, 0 to 28 have no
        // rectangles and 29 to 49 do. The list still holds one entry per group.
        for (int group = 0; group < test.groups; ++group)
            EXPECT_EQ(bool(geometry.barRects[group]), group >= test.groups - test.visible) << test.groups << " group " << group;
    }
}

TEST_F(BarChartTests, SpreadGroupsShareTheWidthEquallyAndGroupsThatFillItStayAsTheyWere)
{
    const auto source = BarChartTestsWorkedSource();
    source->breaks = QSet<qint64>{1, 2};
    view.setDataSource(source);
    view.setSpreadsBarGroups(true);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    // Three groups of 100 in the 370 wide area: a third each, the group in its middle.
    const double share = 370.0 / 3;
    EXPECT_EQ(geometry.groupWidth, 100);
    ASSERT_EQ(geometry.groupLeftEdges.size(), 3);
    for (int group = 0; group < 3; ++group) {
        // Group 0 has its middle at 40 + 0.5 × 123.33 = 101.67. The tolerance of 1 leaves room for
        // edges moved to whole points, while the separators below are held to within 0.01 of
        // 163.33 and 286.67.
        const double middle = geometry.area.left() + (group + 0.5) * share;
        EXPECT_NEAR(geometry.groupLeftEdges[group] + geometry.groupWidth / 2, middle, 1) << group;
        ASSERT_TRUE(geometry.barRects[group]) << group;
        for (const QRectF& section : geometry.barRects[group]->first()) {
            if (!section.isEmpty()) {
                EXPECT_NEAR(section.center().x(), middle, 1) << group;
            }
        }
    }
    EXPECT_GE(geometry.groupLeftEdges.first(), geometry.area.left());
    // The separators stand between the shares, the labels under their groups.
    ASSERT_EQ(geometry.separatorPositions.size(), 2);
    EXPECT_NEAR(geometry.separatorPositions[0], geometry.area.left() + share, 0.01);
    EXPECT_NEAR(geometry.separatorPositions[1], geometry.area.left() + 2 * share, 0.01);
    const QList<QRectF> labels = view.xAxisLabelRects(geometry);
    ASSERT_EQ(labels.size(), 3);
    for (int group = 0; group < 3; ++group)
        EXPECT_NEAR(labels[group].center().x(), geometry.groupLeftEdges[group] + 50, 0.01) << group;
    // A click finds the group where it is drawn.
    BarChartTestsPaint(view);
    EXPECT_EQ(view.barGroupIndexForPoint(QPointF(geometry.area.left() + share / 2, 100)), (ORVBarChartViewBarSelection{0, 0, 0}));

    // Groups that fill the width, or more than fit, are drawn as without spreading.
    for (const int count : {5, 50}) {
        auto many = std::make_shared<BarChartTestsSource>();
        for (int group = 0; group < count; ++group)
            many->values.append(QList<QList<double>>{{double(group + 1)}});
        view.setDataSource(many);
        // Spreading is still on from the checks above or from the previous count, so it is
        // switched off first to get the plain layout to compare with. Five groups of 66 with their
        // gaps take exactly 370.
        view.setSpreadsBarGroups(false);
        const QList<double> alongside = view.computeGeometry().groupLeftEdges;
        view.setSpreadsBarGroups(true);
        EXPECT_EQ(view.computeGeometry().groupLeftEdges, alongside) << count;
    }
}

TEST_F(BarChartTests, TheLabelOfAGroupOnlyPartlyInViewIsLeftOut)
{
    // 20 groups at the limited width: 12 drawn, the leftmost starting left of the area.
    auto source = std::make_shared<BarChartTestsSource>();
    for (int group = 0; group < 20; ++group)
        source->values.append(QList<QList<double>>{{double(group + 1)}});
    view.setLimitDynamicBarWidthResizing(true);
    view.setDataSource(source);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.visibleGroupCount, 12);
    ASSERT_GE(geometry.groupLeftEdges.size(), 1) << "the groups' left edges";
    // The leftmost edge is 378 − 11 × 32 = 26, left of the area's 40. Asserting it keeps the test
    // from passing without its case if the layout changes.
    ASSERT_LT(geometry.groupLeftEdges.first(), geometry.area.left()) << "the case needs a group cut by the area's edge";
    // The labels are indexed by drawn group, like groupLeftEdges: entry 0 belongs to group 8 of
    // the 20, not to group 0.
    const QList<QRectF> labels = view.xAxisLabelRects(geometry);
    ASSERT_EQ(labels.size(), 12);
    EXPECT_TRUE(labels.first().isEmpty()) << "its label would run into the y axis";
    for (qsizetype drawn = 1; drawn < labels.size(); ++drawn) {
        EXPECT_FALSE(labels[drawn].isEmpty()) << drawn;
        EXPECT_GE(labels[drawn].left(), geometry.area.left()) << drawn;
        EXPECT_NEAR(labels[drawn].center().x(), geometry.groupLeftEdges[drawn] + geometry.groupWidth / 2, 0.01)
            << "centred under its group";
    }

    // When every drawn group is whole, every label is drawn.
    source->values.resize(10);
    // The view still holds this source, and computeGeometry() reads the shortened table without
    // another setDataSource(). Ten groups of 29 start at 373 − 9 × 37 = 40, exactly the area's
    // left edge, which counts as whole.
    const ORVBarChartGeometry whole = view.computeGeometry();
    const QList<QRectF> all = view.xAxisLabelRects(whole);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const QRectF& rect) { return !rect.isEmpty(); }), 10);
}

TEST_F(BarChartTests, NoGroupsOrOnlyZerosGiveTheAxisZeroToTenAndNegativesHangFromTheTop)
{
    for (const auto& values : {QList<QList<QList<double>>>{}, BarChartTestsSingleBars({{0}, {0}})}) {
        auto source = std::make_shared<BarChartTestsSource>();
        source->values = values;
        view.setDataSource(source);
        const ORVBarChartGeometry geometry = view.computeGeometry();
        EXPECT_EQ(geometry.axis.axisMin(), 0);
        EXPECT_EQ(geometry.axis.axisMax(), 10);
        QStringList labels;
        // stepCount() counts the intervals, not the ticks, so the loop includes it: five steps of
        // 2 give six labels.
        for (unsigned tick = 0; tick <= geometry.axis.stepCount(); ++tick)
            labels.append(orvchart::axisAmountLabel(geometry.axis.valueForStepIndex(tick), orvchart::AmountLabelRange::upToTrillions));
        EXPECT_EQ(labels, (QStringList{"0", "2", "4", "6", "8", "10"}));
    }
    auto negative = std::make_shared<BarChartTestsSource>();
    negative->values = BarChartTestsSingleBars({{-40}, {-100}});
    view.setDataSource(negative);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.axis.axisMax(), 0);
    EXPECT_EQ(geometry.yForValue(0), 30); // the zero line at the top of the area
    ASSERT_GE(geometry.barRects.size(), 2) << "the second group read";
    ASSERT_TRUE(geometry.barRects[1] && geometry.barRects[0]);
    ASSERT_FALSE(geometry.barRects[1]->isEmpty() || geometry.barRects[1]->first().isEmpty()) << "the second group's bar";
    ASSERT_FALSE(geometry.barRects[0]->isEmpty() || geometry.barRects[0]->first().isEmpty()) << "the first group's bar";
    // −100 takes the full height of 240, from the zero line at 30 down to 270. The bar for −40
    // starts at the same line, which is why only its top is checked.
    EXPECT_EQ(geometry.barRects[1]->first().first(), QRectF(302, 30, 100, 240));
    EXPECT_EQ(geometry.barRects[0]->first().first().top(), 30);
}

TEST_F(BarChartTests, TheBackgroundGraphLeavesAHoleAtAMissingValueAndSeparatorsSkipTheFirstDrawnBreak)
{
    const auto source = BarChartTestsWorkedSource();
    source->background = {100.0, std::nullopt, 50.0};
    source->breaks = QSet<qint64>{0, 1, 3, 7};
    view.setDataSource(source);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    // Runs go from right to left and begin half a gap beyond the group, at 402 + 4 = 406. Group 1
    // has no value, so the line stops at 298 and a new move starts at 190, the middles of the gaps
    // on its two sides.
    EXPECT_EQ(
        BarChartTestsElements(geometry.backgroundLinePath),
        (QList<BarChartTestsElement>{
            {BarChartMove, 406, 90}, {BarChartLine, 302, 90}, {BarChartLine, 298, 90}, {BarChartMove, 190, 30}, {BarChartLine, 86, 30}}));
    const QList<BarChartTestsElement> fill = BarChartTestsElements(geometry.backgroundFillPath);
    // Two closed runs: 406 → 298 at 90, and 190 → 86 at 30, each down to the zero line (150).
    ASSERT_GE(fill.size(), 11);
    EXPECT_EQ(fill[0], (BarChartTestsElement{BarChartMove, 406, 150}));
    EXPECT_EQ(fill[3], (BarChartTestsElement{BarChartLine, 298, 90}));
    EXPECT_EQ(fill[4], (BarChartTestsElement{BarChartLine, 298, 150}));
    EXPECT_TRUE(geometry.backgroundFillPath.contains(QPointF(350, 120)));
    EXPECT_FALSE(geometry.backgroundFillPath.contains(QPointF(250, 120))); // the hole
    EXPECT_TRUE(geometry.backgroundFillPath.contains(QPointF(120, 100)));

    // Break 0 has no group to its left and is skipped, and 7 lies past the end of the table. Break
    // 3 equals the number of groups and stands after the last one, at 402 + 4 = 406.
    EXPECT_EQ(geometry.separatorIndexes, (QList<qint64>{1, 3}));
    EXPECT_EQ(geometry.separatorPositions, (QList<double>{190, 406}));
}

// With two bars a group the background is one shape from the rightmost bar down to the zero
// line at the leftmost, filled under every bar: no slanted edge cuts a corner out of it.
TEST_F(BarChartTests, TheBackgroundUnderGroupsOfTwoBarsIsFilledDownToTheZeroLine)
{
    auto source = std::make_shared<BarChartTestsSource>();
    for (int group = 0; group < 4; ++group) {
        source->values.append(QList<QList<double>>{{80.0}, {100.0}});
        source->background.append(90.0);
    }
    view.setDataSource(source);
    const ORVBarChartGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.barRects.size(), 4);
    const double zeroY = geometry.yForValue(0);
    const double topY = geometry.yForValue(90);
    for (qint64 group = 0; group < 4; ++group) {
        ASSERT_TRUE(geometry.barRects[group].has_value());
        ASSERT_EQ(geometry.barRects[group]->size(), 2);
        for (const QList<QRectF>& bar : *geometry.barRects[group]) {
            ASSERT_FALSE(bar.isEmpty());
            const double x = bar.first().center().x();
            SCOPED_TRACE(x);
            // The probes stay 2 points inside the bottom and the top of the fill, so the result
            // does not hang on how contains() treats a point on the edge.
            EXPECT_TRUE(geometry.backgroundFillPath.contains(QPointF(x, zeroY - 2))) << "filled down to the zero line";
            EXPECT_TRUE(geometry.backgroundFillPath.contains(QPointF(x, topY + 2))) << "filled up to the value";
        }
    }
}

TEST_F(BarChartTests, HitTestingFindsTheSectionUnderThePointAndNeverAZeroSection)
{
    const auto source = BarChartTestsWorkedSource();
    view.setDataSource(source);
    BarChartTestsPaint(view);
    // The points lie on both sides of the zero line at 150. (350, 100) is over group 2, whose
    // first section is zero, so nothing is hit there although the group is drawn; (20, 40) is left
    // of the area.
    const struct {
        QPointF point;
        ORVBarChartViewBarSelection expected;
    } cases[] = {
        {{250, 100}, {1, 0, 0}}, {{250, 200}, {1, 0, 1}}, {{350, 100}, ORVBarChartViewBarSelection::none()},
        {{350, 200}, {2, 0, 1}}, {{100, 40}, {0, 0, 0}},  {{20, 40}, ORVBarChartViewBarSelection::none()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(view.barGroupIndexForPoint(test.point), test.expected) << test.point.x() << "," << test.point.y();

    // Six groups of 53 points make bars of 26.5 drawn 27 wide: the second bar overlaps the first by
    // half a point, and the later hit wins.
    auto overlapping = std::make_shared<BarChartTestsSource>();
    for (int group = 0; group < 6; ++group)
        overlapping->values.append(QList<QList<double>>{{10}, {10}});
    view.setDataSource(overlapping);
    BarChartTestsPaint(view);
    ASSERT_GE(view.barRectValues().size(), 6) << "the sixth group read";
    ASSERT_TRUE(view.barRectValues()[5]);
    ASSERT_GE(view.barRectValues()[5]->size(), 2) << "its two bars";
    EXPECT_EQ(view.barRectValues()[5]->at(0).first(), QRectF(349, 30, 27, 240));
    EXPECT_EQ(view.barRectValues()[5]->at(1).first(), QRectF(375, 30, 27, 240));
    // x 375.5 lies in both rectangles, 349 to 376 and 375 to 402, and the answer is bar 1.
    EXPECT_EQ(view.barGroupIndexForPoint(QPointF(375.5, 100)), (ORVBarChartViewBarSelection{5, 1, 0}));
}

TEST_F(BarChartTests, DroppedGroupsKeepTheirPlaceAndDrawnGroupsReportTheirOwnIndexes)
{
    auto source = std::make_shared<BarChartTestsSource>();
    for (int group = 0; group < 30; ++group)
        source->values.append(QList<QList<double>>{{double(group + 1)}});
    view.setDataSource(source);
    BarChartTestsPaint(view);
    ASSERT_EQ(view.barRectValues().size(), 30);
    EXPECT_FALSE(view.barRectValues()[8]);
    ASSERT_TRUE(view.barRectValues()[9]); // 21 of 30 fit
    // The last group spans 392 to 402, and y 260 is low enough to meet its bar. The answer is 29,
    // its index in the data source, and not 20, its place among the drawn groups.
    EXPECT_EQ(view.barGroupIndexForPoint(QPointF(395, 260)).barGroup, 29);
}

TEST_F(BarChartTests, APressAndReleaseInTheSameGroupClicksThePressedBar)
{
    auto source = std::make_shared<BarChartTestsSource>();
    source->values = {{{10}, {20}}, {{30}, {40}}};
    auto delegate = std::make_shared<BarChartTestsDelegate>();
    view.setDataSource(source);
    view.setDelegate(delegate);
    EXPECT_TRUE(view.respondsToMouseEvents());
    BarChartTestsPaint(view);
    // Groups of 100 at 194 and 302; bars of 50.
    BarChartTestsMouse(view, QEvent::MouseButtonPress, {210, 260}, Qt::LeftButton);
    EXPECT_EQ(view.selectedBar(), (ORVBarChartViewBarSelection{0, 0, 0}));
    // Passing over the other group with the button down does not cancel the press; what counts is
    // the group under the release. The click then names bar 0, which was pressed, and not bar 1,
    // where the button came up.
    BarChartTestsMouse(view, QEvent::MouseMove, {330, 260}, Qt::LeftButton);
    BarChartTestsMouse(view, QEvent::MouseButtonRelease, {260, 260}, Qt::NoButton); // the other bar, same group
    EXPECT_EQ(delegate->clicked, (QList<ORVBarChartViewBarSelection>{{0, 0, 0}}));
    EXPECT_TRUE(view.selectedBar().isNone());

    BarChartTestsMouse(view, QEvent::MouseButtonPress, {210, 260}, Qt::LeftButton);
    BarChartTestsMouse(view, QEvent::MouseButtonRelease, {330, 260}, Qt::NoButton); // another group
    // Still the one click from before: a press in group 0 released over group 1 adds none.
    EXPECT_EQ(delegate->clicked.size(), 1);

    auto deaf = std::make_shared<BarChartTestsDelegate>();
    deaf->clicks = false;
    view.setDelegate(deaf);
    EXPECT_FALSE(view.respondsToMouseEvents());
    BarChartTestsMouse(view, QEvent::MouseButtonPress, {210, 260}, Qt::LeftButton);
    // With a delegate that declines clicks the press itself selects nothing, so no bar looks
    // pressed without a click to follow.
    EXPECT_TRUE(view.selectedBar().isNone());
    BarChartTestsMouse(view, QEvent::MouseButtonRelease, {210, 260}, Qt::NoButton);
    EXPECT_TRUE(deaf->clicked.isEmpty());
}

TEST_F(BarChartTests, TooltipsReachFromTheZeroLineToTheSectionsFarEdgeAndShowNamesAsTyped)
{
    const auto source = BarChartTestsWorkedSource();
    // One section gets text with markup in it, which has to come back from toolTips() letter for
    // letter. The others name their group and section, so a failed check shows which area answered
    // instead.
    source->tooltip = [](qint64 group, qint64, qint64 section) -> std::optional<QString> {
        return group == 1 && section == 1 ? QStringLiteral("<b>Food</b>") : QStringLiteral("g%1 s%2").arg(group).arg(section);
    };
    view.setDataSource(source);
    BarChartTestsPaint(view);
    // There are six sections, and two of them are zero: the second of group 0 and the first of
    // group 2.
    EXPECT_EQ(view.toolTips().count(), 4); // the zero sections get none
    EXPECT_EQ(view.toolTips().textAt({200, 200}), QStringLiteral("<b>Food</b>"));
    EXPECT_EQ(view.toolTips().textAt({200, 100}), QStringLiteral("g1 s0"));
    EXPECT_EQ(view.toolTips().textAt({100, 140}), QStringLiteral("g0 s0"));
    EXPECT_EQ(view.toolTips().textAt({350, 100}), QString());
    EXPECT_EQ(view.toolTips().textAt({350, 260}), QStringLiteral("g2 s1"));
}

TEST_F(BarChartTests, PicturesAtRatioOneAndTwo)
{
    auto source = std::make_shared<BarChartTestsSource>();
    for (int group = 0; group < 14; ++group)
        source->values.append(
            QList<QList<double>>{{800.0 + group * 90, -300.0 - group * 40}, {1100.0 + group * 120, -450.0 - (group % 4) * 150}});
    source->netLine = true;
    source->breaks = QSet<qint64>{6, 12};
    source->shadedLabels = QSet<qint64>{9, 10};
    source->stripedGroups = {11, 12, 13};
    // Group 4 has no background value, so the pictures also show the gap in the graph.
    for (int group = 0; group < 14; ++group)
        source->background.append(group == 4 ? std::nullopt : std::optional<double>(1500.0 + group * 60));
    auto delegate = std::make_shared<BarChartTestsDelegate>();
    view.resize(640, 320);
    view.setDataSource(source);
    view.setDelegate(delegate);
    BarChartTestsPaint(view);
    // A bar held down with the pointer over it shows pressed.
    ASSERT_GE(view.barRectValues().size(), 14) << "the fourteenth group read";
    ASSERT_TRUE(view.barRectValues()[13] && view.barRectValues()[12]);
    ASSERT_GE(view.barRectValues()[13]->size(), 2) << "its two bars";
    ASSERT_GE(view.barRectValues()[12]->size(), 2) << "its two bars";
    const QRectF pressed = view.barRectValues()[13]->at(1).first();
    BarChartTestsMouse(view, QEvent::MouseButtonPress, pressed.center(), Qt::LeftButton);
    ASSERT_FALSE(view.selectedBar().isNone());
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int ratio : {1, 2}) {
        // The image has ratio times as many pixels each way, and the device pixel ratio lets the
        // view paint in its own coordinates. A new QImage holds undefined pixels, so it is filled
        // before rendering.
        QImage image(view.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        view.render(&image);
        EXPECT_TRUE(image.save(QStringLiteral("%1/bar-chart@%2x.png").arg(folder).arg(ratio)));
        // The pressed bar is darker than the same colour unpressed in its neighbour.
        const QPointF inside = pressed.center() * ratio;
        // Both samples are section 0 of bar 1 in striped groups, so colour, opacity and kind agree
        // and the pressed state is what differs. pixelColor() counts device pixels, hence the
        // multiplication by the ratio.
        EXPECT_LT(image.pixelColor(inside.toPoint()).lightness(),
                  image.pixelColor((view.barRectValues()[12]->at(1).first().center() * ratio).toPoint()).lightness());
    }
    // Lets go of the bar before the last picture, so that renderWidget() gets the chart with no
    // bar held down.
    BarChartTestsMouse(view, QEvent::MouseButtonRelease, pressed.center(), Qt::NoButton);
    const apptest::RenderedFiles files = apptest::renderWidget(&view, QStringLiteral("Reports/bar-chart-view"));
    EXPECT_FALSE(files.picture.isEmpty());
}

// A chart given an empty message says it in the middle of its plotting area while none of its drawn
// bars has a value, and only then; without a message an empty chart stays as it was.
TEST_F(BarChartTests, AnEmptyMessageShowsWhileNoDrawnBarHasAValue)
{
    const QString message = QStringLiteral("Nothing in the period");
    const struct {
        const char* name;
        QList<QList<double>> sections; // one bar per group
        bool withMessage;
        bool shows;
    } cases[] = {
        {"zeros", {{0, 0}, {0, 0}, {0, 0}}, true, true},
        {"no groups", {}, true, true},
        {"one income", {{0, 0}, {120, 0}, {0, 0}}, true, false},
        {"one spending", {{0, 0}, {0, -40}, {0, 0}}, true, false},
        {"zeros without a message", {{0, 0}, {0, 0}}, false, false},
    };
    for (const auto& c : cases) {
        auto source = std::make_shared<BarChartTestsSource>();
        source->values = BarChartTestsSingleBars(c.sections);
        // A new chart for each case, so that no message or source is carried over from the case
        // before.
        ORVBarChartView chart;
        chart.resize(420, 160);
        chart.setDrawYAxis(false);
        chart.setEmptyMessage(c.withMessage ? message : QString());
        chart.setDataSource(source);
        const ORVBarChartGeometry geometry = chart.computeGeometry();
        EXPECT_EQ(geometry.showsEmptyMessage, c.shows) << c.name;
        // The message's band (the middle of the plotting area): with the message drawn it holds
        // ink; an empty chart without a message leaves it blank (bars with values cross it).
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
        const QRectF area = geometry.area;
        // A strip 12 points high around the middle. The bottom() and right() of a QRect are the
        // last row and column inside it, which is why the loops run with <=.
        const QRect band = QRectF(area.left(), area.center().y() - 6, area.width(), 12).toRect();
        // Counts pixels with a lightness below 200, where white is 255, so very pale marks are not
        // taken for ink.
        int inked = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                inked += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        if (c.shows) {
            EXPECT_GT(inked, 20) << c.name << ": the message is drawn";
        } else if (!c.withMessage) {
            EXPECT_EQ(inked, 0) << c.name << ": nothing is drawn in the band";
        }
        // Wrapping the name in std::string compares the text; comparing the pointer with the
        // literal would compare addresses.
        if (std::string(c.name) == "zeros") {
            EXPECT_FALSE(apptest::renderWidget(&chart, QStringLiteral("Reports/bar-chart-empty-message")).picture.isEmpty());
        }
    }
}
