// The forecast balance chart: the column grid, the step line and its two dots, the change bars
// (a rise and a fall of the same size differ in height by 5), one point, all balances negative or
// equal, the hover box flipping near the right edge and staying inside the view above the x axis,
// selection by click, drag and arrow keys, and pictures with a selected day and its hover box.
#include "Reports/Charts/ORVForecastBalanceChartView.h"
#include "app/Reports/ChartTestPictures.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Data source the tests steer by hand: they assign values and call computeGeometry, which then
// lays the chart out from the new list, with no reload call in between. There is one series, and
// the position in the list serves as the day, so values.at(2) is the balance of column 2.
class ForecastChartSource : public ORVForecastBalanceChartViewDataSource {
public:
    QList<double> values;
    QString details = QStringLiteral("Mon, Mar 16\nUnchanged since Mar 12\nBalance: $1,200.00");

    qint64 seriesCountForForecastBalanceChartView(ORVForecastBalanceChartView*) override { return 1; }
    qint64 dataPointCountForSeries(ORVForecastBalanceChartView*, qint64) override { return values.size(); }
    // The loop stops at the requested count or at the end of the list, whichever comes first, so
    // asking for too many points gives a shorter list instead of an out-of-range read. With values
    // {100, 200} and a count of 5 the result is (0, 100) and (1, 200).
    QList<QPointF> dataForSeries(ORVForecastBalanceChartView*, qint64, qint64 count) override
    {
        QList<QPointF> points;
        for (qint64 i = 0; i < count && i < values.size(); ++i)
            points.append(QPointF(double(i), values.at(i)));
        return points;
    }
    QString labelDetailsForSeries(ORVForecastBalanceChartView*, qint64, qint64) override { return details; }
    qint64 numberOfXAxisLabels(ORVForecastBalanceChartView*) override { return 2; }
    // The label's place goes back through the out parameter: location 0 gives 0.0 and any other
    // gives 1.0, which puts the two labels at opposite ends.
    QString xAxisLabelForLocation(ORVForecastBalanceChartView*, qint64 location, double* fraction) override
    {
        *fraction = location == 0 ? 0.0 : 1.0;
        return location == 0 ? QStringLiteral("Mar 11") : QStringLiteral("Mar 14");
    }
};

class ForecastBalanceChartTests : public ::testing::Test {
protected:
    // Declared before the view, so it is destroyed after it. The tests keep this pointer to change
    // balances and hover text after the view has been given the source.
    std::shared_ptr<ForecastChartSource> source = std::make_shared<ForecastChartSource>();
    ORVForecastBalanceChartView view;

    void SetUp() override
    {
        // The expected numbers in the tests follow from this size: the graph leaves 50 on the
        // left, 10 on the right and 40 both above and below. Another size means working them out
        // again.
        view.resize(600, 300); // graph 540 × 220 from (50, 40)
        view.setDataSource(source);
    }
};

} // namespace

TEST_F(ForecastBalanceChartTests, ColumnsStepLineDotsAndBarsAtBothPixelRatios)
{
    // Changes of +100, -100 and 0: one rise bar, one fall bar of the same size, and a last day
    // without a bar. Four columns share the width of 540, hence 135 each.
    source->values = {100, 200, 100, 100};
    for (const qreal ratio : {1.0, 2.0}) {
        view.setSelectedIndex(0);
        const auto g = view.computeGeometry(ratio);
        EXPECT_DOUBLE_EQ(g.columnWidth, 135) << ratio;
        EXPECT_EQ(g.graph, QRectF(50, 40, 540, 220));
        ASSERT_EQ(g.hitRects.size(), 4);
        // Column 1 is centred at 50 + 135 = 185, so its area starts half a column earlier, at
        // 117.5. In this y-up frame it begins at the x axis (40) and is 260 high, which reaches
        // 300, the view's full height.
        EXPECT_EQ(g.hitRects.at(1), QRectF(50 + 135 - 67.5, 40, 135, 260)) << "centred on the column, up to the view's top";
        // Start, then per later point a horizontal run and a vertical step.
        ASSERT_EQ(g.line.size(), 7);
        EXPECT_EQ(g.line.at(1).y(), g.line.at(0).y()) << "the run stays at the previous balance";
        EXPECT_EQ(g.line.at(1).x(), g.line.at(2).x()) << "the step is vertical";
        ASSERT_EQ(g.dots.size(), 2);
        EXPECT_EQ(g.dots.first().left(), g.line.first().x());
        EXPECT_EQ(g.dots.last().left(), g.line.last().x());
        EXPECT_EQ(g.dots.first().size(), QSizeF(5, 5));
        ASSERT_EQ(g.riseBars.size(), 1);
        ASSERT_EQ(g.fallBars.size(), 1);
        // Height in graph units of a change of 100, taken from the axis itself, so the check holds
        // whatever range the axis picks for these values.
        const double h = std::abs(g.axis.scaledValue(200) - g.axis.scaledValue(100)) * 220;
        // The tolerance is one device pixel, 1 at ratio 1 and 0.5 at ratio 2, which leaves room
        // for edges aligned to pixels.
        EXPECT_NEAR(g.riseBars.first().height(), h + 7, 1.0 / ratio) << "rise bar h + 7";
        EXPECT_NEAR(g.fallBars.first().height(), h + 2, 1.0 / ratio) << "fall bar h + 2";
        EXPECT_TRUE(g.selectionRing && !g.ringBelongsToBar) << "day 0 has no bar: the small ring";
    }
    view.setSelectedIndex(1);
    const auto onBar = view.computeGeometry();
    ASSERT_TRUE(onBar.selectionRing);
    EXPECT_TRUE(onBar.ringBelongsToBar);
    // Must stop the test on failure, because first() below may not be called on an empty list.
    ASSERT_GE(onBar.riseBars.size(), 1) << "the bars drawn";
    // On a day with a bar the ring is the bar grown by 3 on each side, while the hover box is
    // anchored to the bar itself, without that margin.
    EXPECT_EQ(*onBar.selectionRing, onBar.riseBars.first().adjusted(-3, -3, 3, 3));
    EXPECT_EQ(*onBar.hoverAnchor, onBar.riseBars.first());
}

TEST_F(ForecastBalanceChartTests, OnePointNegativeAndEqualBalances)
{
    source->values = {250};
    auto g = view.computeGeometry();
    EXPECT_DOUBLE_EQ(g.columnWidth, 540) << "one column takes the whole graph";
    EXPECT_EQ(g.line.size(), 1);
    EXPECT_EQ(g.dots.size(), 1) << "the first point is the last one";
    EXPECT_TRUE(g.riseBars.isEmpty() && g.fallBars.isEmpty());

    // With all balances below zero the axis must still reach up to 0, so the origin line ends up
    // at the last step index rather than the first.
    source->values = {-300, -100, -200};
    g = view.computeGeometry();
    EXPECT_LE(g.axis.axisMin(), -300);
    EXPECT_GE(g.axis.axisMax(), 0);
    EXPECT_TRUE(g.axis.isOriginStepIndex(unsigned(g.axis.stepCount()))) << "the origin line is the top tick";

    source->values = {-50, -50, -50};
    // Equal balances leave no bar to ring, even on a later day than day 0, so the selection falls
    // back to the 8 × 8 ring.
    view.setSelectedIndex(2);
    g = view.computeGeometry();
    EXPECT_TRUE(g.riseBars.isEmpty() && g.fallBars.isEmpty());
    ASSERT_TRUE(g.selectionRing);
    EXPECT_EQ(g.selectionRing->size(), QSizeF(8, 8));
    EXPECT_FALSE(g.ringBelongsToBar);
}

TEST_F(ForecastBalanceChartTests, TheHoverBoxFlipsLeftNearTheRightEdge)
{
    source->values = {100, 100, 100, 100};
    view.setSelectedIndex(0);
    auto g = view.computeGeometry();
    ASSERT_TRUE(g.hoverBox && g.hoverAnchor);
    EXPECT_GT(g.hoverBox->left(), g.hoverAnchor->right()) << "on the right of the selection";
    // The sign of this difference gives the leader's direction: 30 to the right here, 30 to the
    // left once the box has flipped.
    EXPECT_DOUBLE_EQ(g.leaderTo.x() - g.leaderFrom.x(), 30);
    view.setSelectedIndex(3);
    g = view.computeGeometry();
    ASSERT_TRUE(g.hoverBox && g.hoverAnchor);
    EXPECT_LT(g.hoverBox->right(), g.hoverAnchor->left()) << "flipped to the left";
    EXPECT_DOUBLE_EQ(g.leaderFrom.x() - g.leaderTo.x(), 30);
    view.setSelectedIndex(ORVForecastBalanceChartView::NotFound);
    g = view.computeGeometry();
    EXPECT_FALSE(g.hoverBox || g.selectionRing);

    // The box stays between the x axis and the view's top edge, its leader still on its side.
    struct Case {
        const char* what;
        QList<double> values;
        qint64 selected;
        QString details;
    };
    const QString tall =
        QStringLiteral("Mon, Mar 16\n2 deposits  $40.00\n3 withdrawals  -$90.00\nBalance: $1,200.00\nUnchanged since Mar 12\n.");
    // Each case pushes the box towards one limit: a day at the bottom of the range, and a day at
    // the top with six lines of text instead of three. The list copies source->details here,
    // before the loop starts to overwrite it.
    const QList<Case> cases = {
        {"the lowest day, on the x axis", {-300, 100, 100, 100}, 0, source->details},
        {"the highest day, at the top of the graph", {0, 1000, 1000, 1000}, 3, tall},
    };
    for (const auto& test : cases) {
        source->values = test.values;
        source->details = test.details;
        view.setSelectedIndex(test.selected);
        g = view.computeGeometry();
        ASSERT_TRUE(g.hoverBox) << test.what;
        EXPECT_GE(g.hoverBox->top(), g.graph.top()) << test.what; // chart frame: y up, top() is the lower edge
        EXPECT_LE(g.hoverBox->bottom(), g.bounds.height()) << test.what;
        EXPECT_GE(g.leaderFrom.y(), g.hoverBox->top()) << test.what;
        EXPECT_LE(g.leaderFrom.y(), g.hoverBox->bottom()) << test.what;
    }
}

TEST_F(ForecastBalanceChartTests, ClicksDragsAndArrowKeysSelectDays)
{
    // Columns are 135 wide around centres at 50, 185, 320 and 455, so the last one ends at 522.5.
    // The click at 50 + 405 + 80 = 535 is therefore past it, though still inside the graph, which
    // ends at 590.
    source->values = {100, 200, 150, 150};
    view.computeGeometry();
    struct Step {
        const char* what;
        std::function<void()> act;
        qint64 expected;
    };
    const auto click = [&](QPoint at) { QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at); };
    // The steps share one view and each starts from the selection the previous one left, so they
    // cannot be reordered or removed singly. For example, "right from none" needs the click below
    // the axis to have cleared the selection first.
    const QList<Step> steps = {
        {"a click in the top margin selects its column", [&] { click(QPoint(50 + 135 * 2, 10)); }, 2},
        {"a click below the x axis clears", [&] { click(QPoint(50 + 135 * 2, 290)); }, ORVForecastBalanceChartView::NotFound},
        {"right from none selects the last day", [&] { view.moveRight(); }, 3},
        {"right at the last day stays", [&] { view.moveRight(); }, 3},
        {"a drag follows the pointer",
         [&] {
             QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 150));
             // A move event carries NoButton as its button and the held ones in the buttons
             // argument; LeftButton there makes this a drag and not a hover. Positions are in
             // widget coordinates, y down.
             QMouseEvent move(QEvent::MouseMove, QPointF(50 + 135, 150), view.mapToGlobal(QPointF(50 + 135, 150)), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &move);
             QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 135, 150));
         },
         1},
        {"the left arrow key", [&] { QTest::keyClick(&view, Qt::Key_Left); }, 0},
        {"left at day 0 stays", [&] { QTest::keyClick(&view, Qt::Key_Left); }, 0},
        {"the right arrow key", [&] { QTest::keyClick(&view, Qt::Key_Right); }, 1},
        {"a click right of the last column clears", [&] { click(QPoint(50 + 135 * 3 + 80, 150)); }, ORVForecastBalanceChartView::NotFound},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(view.selectedIndex(), step.expected) << step.what;
    }
}

TEST_F(ForecastBalanceChartTests, TheResizeCursorShowsOverTheSelectedColumnOnly)
{
    // Three columns of 180: column 1 covers x from 140 to 320, so 230 is its centre and 60 belongs
    // to column 0.
    source->values = {100, 200, 150};
    view.setSelectedIndex(1);
    view.computeGeometry();
    QMouseEvent over(QEvent::MouseMove, QPointF(50 + 180, 150), view.mapToGlobal(QPointF(50 + 180, 150)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &over);
    EXPECT_TRUE(view.showsResizeCursor());
    // Without an override cursor the pointer is null; the arrow shape stands in for it, so the
    // check fails instead of crashing.
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::SizeHorCursor);
    QMouseEvent away(QEvent::MouseMove, QPointF(60, 150), view.mapToGlobal(QPointF(60, 150)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &away);
    EXPECT_FALSE(view.showsResizeCursor());
    // The override cursor belongs to the whole application, so leaving the column must remove it
    // and not just clear the view's own flag.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ForecastBalanceChartTests, PicturesWithASelectedDayAndItsHoverBox)
{
    source->values = {-200, -200, 800, 800, 770, 770, 730, 730, 1200, 1150};
    view.resize(640, 320);
    // Day 4 follows a fall from 800 to 770, a small bar in the middle of the chart.
    view.setSelectedIndex(4);
    const auto pictures = charttest::writeChartPictures(view, QStringLiteral("forecast-balance-chart"));
    EXPECT_EQ(pictures.size(), 4);
    // Day 8 is the rise from 730 to 1200, the highest balance and next to the last column, where
    // the box has little room on its right.
    view.setSelectedIndex(8);
    EXPECT_EQ(charttest::writeChartPictures(view, QStringLiteral("forecast-balance-chart-right-edge")).size(), 4);
}
