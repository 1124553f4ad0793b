/*
 * Feeds ORVBudgetComparisonLineGraphView from a small in-memory data source and compares the
 * layout it computes with figures worked out by hand. The tests edit the source's public fields or
 * the view's size and mode, then call computeGeometry. The geometry has to follow the source at
 * once, since several tests change a field and compute again without telling the view. Mode 0 is
 * the full layout with series labels and a summary; mode 1 is the compact one, which shows marker
 * labels instead. Some tests also paint the view, to write pictures or to collect the texts really
 * drawn.
 */
#include "Reports/Charts/ORVBudgetComparisonLineGraphView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Reports/ChartTestPictures.h"
#include "app/Support/AppTestLayoutFaults.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// Answers the view's questions straight from its fields, so a test sets up a case by assigning to
// them. The indexed getters do no bounds checks: an index is good only below seriesCount or
// numberOfXAxisLabels.
class BudgetGraphTestsSource : public ORVBudgetComparisonLineGraphViewDataSource {
public:
    QList<QList<QPointF>> series;
    // In the x units of the points, not in pixels; an empty optional means that the graph has no
    // marker.
    std::optional<qint64> marker;
    QList<QPair<QString, double>> xLabels;
    // Holds indexes into xLabels, not x values.
    QSet<qint64> emphasized;

    QString title(ORVBudgetComparisonLineGraphView*) override { return QStringLiteral("Spending in March"); }
    qint64 seriesCount(ORVBudgetComparisonLineGraphView*) override { return series.size(); }
    QList<QPointF> pointsInSeries(ORVBudgetComparisonLineGraphView*, qint64 index) override { return series[index]; }
    std::optional<qint64> markerLocation(ORVBudgetComparisonLineGraphView*) override { return marker; }
    qint64 numberOfXAxisLabels(ORVBudgetComparisonLineGraphView*) override { return xLabels.size(); }
    QString xAxisLabel(ORVBudgetComparisonLineGraphView*, qint64 index, double* xValue) override
    {
        *xValue = xLabels[index].second;
        return xLabels[index].first;
    }
    QString label1ForSeries(ORVBudgetComparisonLineGraphView*, qint64 index) override
    {
        // Series 0 is the expected line and series 1 the actual one. The name of series 1 carries
        // bold markup, so its character count is not its drawn width; the leader test measures the
        // plain name of series 0.
        return index == 0 ? QStringLiteral("Expected")
            : index == 1  ? QStringLiteral("<b>Food</b>")
                          : QStringLiteral("Series %1").arg(index);
    }
    QString label2ForSeries(ORVBudgetComparisonLineGraphView*, qint64 index) override
    {
        // Gives $100.00 for series 0 and $200.00 for series 1, whatever points they hold, so these
        // texts can't be used to check the scaling.
        return QStringLiteral("$%1.00").arg(100 * (index + 1));
    }
    QString summaryLabel1(ORVBudgetComparisonLineGraphView*) override { return QStringLiteral("Remaining"); }
    QString summaryLabel2(ORVBudgetComparisonLineGraphView*) override { return QStringLiteral("$20.00"); }
    QSet<qint64> emphasizedXAxisLabelIndexes(ORVBudgetComparisonLineGraphView*) override { return emphasized; }
};

using BudgetGraphGeometry = ORVBudgetComparisonLineGraphGeometry;

class BudgetComparisonGraphTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before every test, so one process registers the elements many times over.
        ORVReportCharts::registerChartElements();
        view.resize(640, 260);
        // The expected line covers the whole x range 0 to 2, while the actual line stops half way
        // at 1. The highest value, 100, sets the vertical scale, so each unit is 2 points high in
        // a graph 200 points tall.
        source->series = {{{0, 0}, {1, 50}, {2, 100}}, {{0, 0}, {1, 80}}};
        source->xLabels = {{QStringLiteral("Mar 1"), 0}, {QStringLiteral("Mar 15"), 1}, {QStringLiteral("Mar 31"), 2}};
        view.setDataSource(source);
    }
    // Shared with the view, and kept here so that tests can change the data after setDataSource.
    // Being declared before the view, it is also destroyed after it.
    std::shared_ptr<BudgetGraphTestsSource> source = std::make_shared<BudgetGraphTestsSource>();
    ORVBudgetComparisonLineGraphView view;
};

} // namespace

TEST_F(BudgetComparisonGraphTests, PointsAreScaledIntoTheGraphRectangle)
{
    const BudgetGraphGeometry geometry = view.computeGeometry();
    // 640 × 260 in the full mode: 10 in, 30 down, 240 right margin and 30 below.
    EXPECT_EQ(geometry.graph, QRectF(10, 30, 390, 200));
    // The range is the largest value over all series, 100 from the expected line, and not a
    // separate range for each line.
    EXPECT_EQ(geometry.verticalRange, 100);
    ASSERT_EQ(geometry.series.size(), 2);
    // The expected line reaches the top right corner; the actual line ends 80 % up in the middle.
    EXPECT_EQ(geometry.series[0].line, QPolygonF({QPointF(10, 230), QPointF(205, 130), QPointF(400, 30)}));
    ASSERT_GE(geometry.series[1].line.size(), 1) << "the actual line's points";
    // Value 80 of 100 lies 160 of the 200 points above the bottom edge at 230, which gives 70. Its
    // x of 1 out of 2 is half of 390 past the left edge at 10, which gives 205.
    EXPECT_EQ(geometry.series[1].line.last(), QPointF(205, 70));
    // The area closes the line down to y = 0.
    EXPECT_EQ(geometry.series[1].area,
              QPolygonF({QPointF(10, 230), QPointF(205, 70), QPointF(205, 230), QPointF(10, 230), QPointF(10, 230)}));
}

TEST_F(BudgetComparisonGraphTests, LabelsAfterTheMarkerAreDisabled)
{
    // The marker stands exactly on the second label's x, which pins the boundary: a label at the
    // marker is still enabled and only later ones are disabled.
    source->marker = 1;
    source->emphasized = {1};
    const BudgetGraphGeometry geometry = view.computeGeometry();
    ASSERT_TRUE(geometry.markerX);
    EXPECT_DOUBLE_EQ(*geometry.markerX, 205);
    ASSERT_EQ(geometry.xLabels.size(), 3);
    EXPECT_TRUE(geometry.xLabels[0].enabled);
    EXPECT_TRUE(geometry.xLabels[1].enabled);
    EXPECT_FALSE(geometry.xLabels[2].enabled);
    // Centred under their x, hanging from the graph's bottom.
    EXPECT_DOUBLE_EQ(geometry.xLabels[1].rect.center().x(), 205);
    EXPECT_DOUBLE_EQ(geometry.xLabels[1].rect.top(), 230);
    // The emphasized label's highlight is two points wider than its text.
    const double width = QFontMetricsF(view.xAxisLabelFont()).horizontalAdvance(QStringLiteral("Mar 15"));
    EXPECT_TRUE(geometry.xLabels[1].emphasized);
    EXPECT_DOUBLE_EQ(geometry.xLabels[1].highlight.width(), width + 2);
    EXPECT_FALSE(geometry.xLabels[0].emphasized);

    // Without a marker every label is enabled.
    source->marker.reset();
    for (const BudgetGraphGeometry::XLabel& label : view.computeGeometry().xLabels)
        EXPECT_TRUE(label.enabled);
}

TEST_F(BudgetComparisonGraphTests, TheSeriesEndingHigherTakesTheUpperRow)
{
    // Block of two rows: (200 − 60) / 2 + 20 = 90 for the first row, 110 for the second.
    BudgetGraphGeometry geometry = view.computeGeometry();
    // The expected line ends at 100 and the actual one at 80. The last value decides, not the
    // series index.
    EXPECT_EQ(geometry.topEndingSeries, 0);
    ASSERT_EQ(geometry.series.size(), 2);
    EXPECT_EQ(geometry.series[0].label1Rect, QRectF(440, 90, 100, 20));
    EXPECT_EQ(geometry.series[0].label2Rect, QRectF(540, 90, 100, 20));
    EXPECT_EQ(geometry.series[1].label1Rect.top(), 110);
    // The leader runs from the line's end to the row, ending 8 points before the name, with the dot there.
    const double name = QFontMetricsF(view.labelFont()).horizontalAdvance(QStringLiteral("Expected"));
    const QPolygonF& leader = geometry.series[0].leader;
    ASSERT_EQ(leader.size(), 4);
    // The leader starts 2 points right of the line's end at x 400, runs level to 410 and then
    // slants down to the row. Its last x depends on the width of the name, which is right-aligned
    // against 540.
    EXPECT_EQ(leader[0], QPointF(402, 30));
    EXPECT_EQ(leader[1], QPointF(410, 30));
    EXPECT_EQ(leader[2], QPointF(420, 98));
    EXPECT_DOUBLE_EQ(leader[3].x(), 540 - name - 8);
    EXPECT_EQ(geometry.series[0].dot, QRectF(540 - name - 8, 94, 6, 6));
    // The summary under a separator at the middle of the view.
    ASSERT_TRUE(geometry.separator);
    EXPECT_EQ(*geometry.separator, QLineF(540, 130, 727.5, 130));
    EXPECT_EQ(geometry.summaryLabel1Rect, QRectF(400, 140, 140, 20));
    EXPECT_EQ(geometry.summaryLabel2Rect, QRectF(540, 140, 100, 20));

    // Lengthening the actual line to 120 makes it end above the expected 100, so the two rows must
    // change places while the series keep their indexes.
    source->series[1] = {{0, 0}, {1, 80}, {2, 120}};
    geometry = view.computeGeometry();
    EXPECT_EQ(geometry.topEndingSeries, 1);
    ASSERT_EQ(geometry.series.size(), 2);
    EXPECT_EQ(geometry.series[1].label1Rect.top(), 90);
    EXPECT_EQ(geometry.series[0].label1Rect.top(), 110);
}

TEST_F(BudgetComparisonGraphTests, ThreeSeriesAllFindARowOnTheView)
{
    // The ends are 100, 60 and 140, so the rows from the top belong to series 2, 0 and 1. No two
    // neighbours are in order, which a layout that merely kept or reversed the indexes would fail.
    source->series = {{{0, 0}, {2, 100}}, {{0, 0}, {2, 60}}, {{0, 0}, {2, 140}}};
    const BudgetGraphGeometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.topEndingSeries, 2);
    ASSERT_EQ(geometry.series.size(), 3);
    EXPECT_EQ(geometry.series[2].row, 0);
    EXPECT_EQ(geometry.series[0].row, 1);
    EXPECT_EQ(geometry.series[1].row, 2);
    for (const BudgetGraphGeometry::Series& series : geometry.series) {
        EXPECT_TRUE(QRectF(view.rect()).contains(series.label1Rect)) << series.index;
        EXPECT_TRUE(QRectF(view.rect()).contains(series.label2Rect)) << series.index;
    }
}

TEST_F(BudgetComparisonGraphTests, EveryPointAtOneXOrNoPointsDrawOnTheLeftEdge)
{
    // With all points at x 3 the horizontal range is zero. Scaling must not divide by it, and
    // every x falls back to the graph's left edge at 10.
    source->series = {{{3, 10}}, {{3, 20}}};
    source->marker = 3;
    BudgetGraphGeometry geometry = view.computeGeometry();
    for (const BudgetGraphGeometry::Series& series : geometry.series)
        EXPECT_EQ(series.line.first().x(), 10);
    EXPECT_EQ(*geometry.markerX, 10);
    // Painting has to cope with the same zero range, not just the geometry.
    EXPECT_FALSE(charttest::renderChart(view, 1).isNull());

    source->series = {{}, {}};
    geometry = view.computeGeometry();
    // Series without points are left out of the geometry altogether, so its list can be shorter
    // than seriesCount. Code that walks it should use each entry's own index.
    EXPECT_TRUE(geometry.series.isEmpty());
    // The range falls back to 1 when there is no value above zero, which keeps the vertical
    // scaling defined.
    EXPECT_EQ(geometry.verticalRange, 1);
    EXPECT_EQ(*geometry.markerX, 10);
    // Every label at the left edge too, where they would stand over each other: the first is
    // drawn, moved in just enough to stay on the view.
    const double width = QFontMetricsF(view.xAxisLabelFont()).horizontalAdvance(QStringLiteral("Mar 1"));
    ASSERT_EQ(geometry.xLabels.size(), 1);
    EXPECT_EQ(geometry.xLabels[0].text, QStringLiteral("Mar 1"));
    EXPECT_DOUBLE_EQ(geometry.xLabels[0].rect.center().x(), std::max(10.0, width / 2));
}

TEST_F(BudgetComparisonGraphTests, AllZeroValuesDrawNoLeadersSummaryOrMarkerLabels)
{
    source->series = {{{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}};
    source->marker = 1;
    BudgetGraphGeometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.verticalRange, 1);
    // The size checks stop the test before an index could run past an empty list.
    ASSERT_GE(geometry.series.size(), 1) << "the expected line first";
    ASSERT_GE(geometry.series[0].line.size(), 1) << "its points";
    EXPECT_EQ(geometry.series[0].line.last().y(), 230) << "on the bottom edge";
    for (const BudgetGraphGeometry::Series& series : geometry.series)
        EXPECT_TRUE(series.leader.isEmpty());
    EXPECT_FALSE(geometry.separator);
    EXPECT_FALSE(geometry.series[0].label1Rect.isEmpty()) << "the series labels stay";
    // The same zero data in the compact mode, where the labels at the marker must stay away too.
    view.setDisplayMode(1);
    geometry = view.computeGeometry();
    EXPECT_FALSE(geometry.actualLabelRect);
    EXPECT_FALSE(geometry.expectedLabelRect);
}

TEST_F(BudgetComparisonGraphTests, TheCompactModeRaisesExpectedWhenTheMarkerIsAtTheEnd)
{
    view.setDisplayMode(1);
    view.resize(320, 160);
    // The last x of the expected line is 2 as well, so both marker labels would claim the same
    // spot at the right edge, x 314.
    source->marker = 2;
    BudgetGraphGeometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.graph, QRectF(10, 30, 304, 100));
    EXPECT_TRUE(geometry.titleRect.isEmpty());
    ASSERT_GE(geometry.series.size(), 1) << "the expected line first";
    EXPECT_TRUE(geometry.series[0].label1Rect.isEmpty()) << "no series labels in the compact mode";
    ASSERT_TRUE(geometry.actualLabelRect && geometry.expectedLabelRect);
    const QFontMetricsF metrics(ORVBudgetComparisonLineGraphView::markerLabelFont());
    const double actualWidth = metrics.horizontalAdvance(QStringLiteral("ACTUAL"));
    // "ACTUAL" reads upwards against the marker's left, its first letter 1 above the bottom.
    EXPECT_EQ(geometry.actualLabelRect->right(), 314);
    EXPECT_DOUBLE_EQ(geometry.actualLabelRect->bottom(), 129);
    EXPECT_DOUBLE_EQ(geometry.actualLabelRect->height(), actualWidth);
    // The expected label moves up by the whole length of the other text plus a gap of 8, and so
    // clears it.
    EXPECT_TRUE(geometry.expectedRaised);
    EXPECT_DOUBLE_EQ(geometry.expectedLabelRect->bottom(), 129 - actualWidth - 8);
    EXPECT_FALSE(geometry.expectedLabelRect->intersects(*geometry.actualLabelRect));
    const auto raised = charttest::writeChartPictures(view, QStringLiteral("budget-comparison-graph-compact-marker-at-end"));
    EXPECT_EQ(raised.size(), 4);

    // At x 1 the marker stands at 10 + 304 / 2 = 162, far from the line's end, and both labels can
    // rest on the same bottom line at 129.
    source->marker = 1;
    geometry = view.computeGeometry();
    EXPECT_FALSE(geometry.expectedRaised);
    EXPECT_DOUBLE_EQ(geometry.expectedLabelRect->bottom(), 129);
    EXPECT_EQ(geometry.actualLabelRect->right(), 162);
}

TEST_F(BudgetComparisonGraphTests, PicturesInBothModes)
{
    QList<QPointF> expected;
    QList<QPointF> actual;
    for (int day = 0; day <= 30; ++day) {
        expected.append(QPointF(day, day * 20.0));
        // The actual line stops at day 18, where the marker is set below, while the expected line
        // runs to day 30 and fixes the x scale at 13 points a day.
        if (day <= 18)
            actual.append(QPointF(day, day * 24.0 + (day % 5) * 6));
    }
    source->series = {expected, actual};
    source->xLabels = {{QStringLiteral("Mar 1"), 0},
                       {QStringLiteral("Mar 8"), 7},
                       {QStringLiteral("Mar 15"), 14},
                       {QStringLiteral("Mar 22"), 21},
                       {QStringLiteral("Mar 29"), 28}};
    source->marker = 18;
    source->emphasized = {2};
    const auto full = charttest::writeChartPictures(view, QStringLiteral("budget-comparison-graph"));
    EXPECT_EQ(full.size(), 4);
    // The title and every label lie on the view.
    const BudgetGraphGeometry geometry = view.computeGeometry();
    EXPECT_TRUE(QRectF(view.rect()).contains(geometry.titleRect));
    // The first label's text is moved in to start at the view's edge, the others centred under their x.
    const QFontMetricsF metrics(view.xAxisLabelFont());
    for (const BudgetGraphGeometry::XLabel& label : geometry.xLabels) {
        const double textWidth = metrics.horizontalAdvance(label.text);
        EXPECT_GE(label.rect.center().x() - textWidth / 2, 0) << label.text.toStdString();
        EXPECT_LE(label.rect.center().x() + textWidth / 2, view.width()) << label.text.toStdString();
    }
    ASSERT_GE(geometry.xLabels.size(), 2) << "the first two labels read";
    EXPECT_DOUBLE_EQ(geometry.xLabels[0].rect.center().x(), metrics.horizontalAdvance(QStringLiteral("Mar 1")) / 2);
    // Day 7 of 30 on a graph 390 points wide gives 10 + 91 = 101, with no shift, because the text
    // has room on both sides.
    EXPECT_DOUBLE_EQ(geometry.xLabels[1].rect.center().x(), 10 + 7 * 390.0 / 30);

    view.setDisplayMode(1);
    view.resize(320, 160);
    const auto compact = charttest::writeChartPictures(view, QStringLiteral("budget-comparison-graph-compact"));
    EXPECT_EQ(compact.size(), 4);
}

// A month's days named by their weekday letters, as the budget page draws them: where the days
// stand closer than their letters are wide, every stride-th letter is drawn and no two touch; with
// room, every day has its letter.
TEST_F(BudgetComparisonGraphTests, DayLettersThinOutSoThatNoLettersTouch)
{
    const QStringList week{"T", "F", "S", "S", "M", "T", "W"};
    QList<QPointF> expected;
    source->xLabels.clear();
    for (int day = 0; day < 31; ++day) {
        expected.append(QPointF(day, day * 10.0));
        source->xLabels.append({week.at(day % 7), double(day)});
    }
    // The actual line gets days 0 to 11, ending on the marker's day.
    source->series = {expected, expected.mid(0, 12)};
    source->marker = 11;
    // everyDay tells whether all 31 letters are expected at that size, or a thinned row.
    struct Case {
        int mode;
        QSize size;
        bool everyDay;
    };
    // The page's graph at 1440 and 790 wide, beside the sidebar of a 790-wide window, at its least
    // width, and the overview's compact graph at its usual and least sizes.
    for (const Case& test : {Case{0, QSize(1440, 260), true}, Case{0, QSize(790, 260), true}, Case{0, QSize(536, 260), false},
                             Case{0, QSize(420, 160), false}, Case{1, QSize(320, 160), false}, Case{1, QSize(160, 100), false}}) {
        SCOPED_TRACE(QStringLiteral("mode %1 at %2 x %3").arg(test.mode).arg(test.size.width()).arg(test.size.height()).toStdString());
        view.setDisplayMode(test.mode);
        view.resize(test.size);
        QList<QRectF> letters;
        // Looks at what is painted rather than at the geometry. A weekday letter counts only if it
        // lies at or below the graph's bottom edge, with one point of tolerance.
        for (const apptest::DrawnText& drawn : apptest::drawnTexts(&view))
            if (week.contains(drawn.text.trimmed()) && drawn.rect.top() >= view.graphRect().bottom() - 1)
                letters.append(drawn.rect);
        // The comparison of neighbours below needs the letters from left to right, whatever order
        // they were painted in.
        std::sort(letters.begin(), letters.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        ASSERT_GE(letters.size(), 2);
        EXPECT_EQ(letters.size() == 31, test.everyDay) << letters.size() << " letters drawn";
        for (qsizetype index = 1; index < letters.size(); ++index)
            EXPECT_LT(letters.at(index - 1).right(), letters.at(index).left()) << "letters " << index << " and " << index + 1 << " touch";
        for (const QRectF& letter : std::as_const(letters))
            EXPECT_TRUE(QRectF(view.rect()).contains(letter));
        // Labels that are thinned out are missing from the geometry, not just skipped when
        // painting, so both counts must agree.
        EXPECT_EQ(view.computeGeometry().xLabels.size(), letters.size());
    }
    view.setDisplayMode(0);
    view.resize(536, 260);
    charttest::writeChartPictures(view, QStringLiteral("budget-comparison-graph-days-536"));
    view.setDisplayMode(1);
    view.resize(160, 100);
    charttest::writeChartPictures(view, QStringLiteral("budget-comparison-graph-days-compact-160"));
}
