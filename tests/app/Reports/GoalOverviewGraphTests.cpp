#include "Reports/Charts/ORVGoalOverviewGraphView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Reports/ChartTestPictures.h"

#include <QFontMetricsF>
#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

namespace {

// values[goal][column]
class GoalOverviewTestsSource : public ORVGoalOverviewGraphViewDataSource {
public:
    QList<QList<double>> values;
    int countQuestions = 0;

    qint64 numberOfGoals(ORVGoalOverviewGraphView*) override { return ++countQuestions, values.size(); }
    qint64 numberOfColumns(ORVGoalOverviewGraphView*) override { return values.isEmpty() ? 0 : values.first().size(); }
    double valueForGoal(ORVGoalOverviewGraphView*, qint64 goal, qint64 column) override { return values[goal][column]; }
};

class GoalOverviewGraphTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        view.resize(420, 220);
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    // The y of a value on the axis the view chose: the area's bottom less its share of the height.
    double expectedY(const ORVGoalOverviewGraphGeometry& geometry, double value) const
    {
        return geometry.area.bottom() - value / view.yAxis()->axisMax() * geometry.area.height();
    }

    std::shared_ptr<GoalOverviewTestsSource> source = std::make_shared<GoalOverviewTestsSource>();
    ORVGoalOverviewGraphView view;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(GoalOverviewGraphTests, GoalsStackInTheirColumn)
{
    source->values = {{100}, {50}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    // 420 × 220: 30 to the left of the area, 14 above and below.
    EXPECT_EQ(geometry.area, QRectF(30, 14, 390, 192));
    ASSERT_TRUE(view.yAxis());
    EXPECT_EQ(view.yAxis()->axisMin(), 0);
    EXPECT_GE(view.yAxis()->axisMax(), 150);
    EXPECT_EQ(view.numberOfColumns(), 1);
    ASSERT_EQ(geometry.goalLines.size(), 2);
    // One column: every point on the area's left edge; goal 1 runs along 100 + 50.
    EXPECT_EQ(geometry.goalLines[0], QPolygonF({QPointF(30, expectedY(geometry, 100))}));
    EXPECT_EQ(geometry.goalLines[1], QPolygonF({QPointF(30, expectedY(geometry, 150))}));
    // The areas reach down to the baseline.
    ASSERT_GE(geometry.goalAreas.size(), 2) << "the second goal's area read";
    EXPECT_EQ(geometry.goalAreas[1].boundingRect().bottom(), geometry.area.bottom());
}

TEST_F(GoalOverviewGraphTests, ColumnsDivideTheAreaAndTheLastStandsOneColumnShort)
{
    source->values = {{100, 200, 300, 400}, {100, 100, 100, 100}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.goalLines[1].size(), 4);
    for (int column = 0; column < 4; ++column) {
        EXPECT_DOUBLE_EQ(geometry.goalLines[1][column].x(), 30 + column * 390.0 / 4);
        EXPECT_DOUBLE_EQ(geometry.goalLines[1][column].y(), expectedY(geometry, 200 + column * 100));
    }
    EXPECT_GE(view.yAxis()->axisMax(), 500);
}

TEST_F(GoalOverviewGraphTests, NegativeAndMissingValuesDrawAsNothingAndTheAxisFollowsTheDrawnSums)
{
    // Column 0 sums to 20 as given, but 100 is drawn: the axis must reach 100.
    source->values = {{100, 50}, {-80, 20}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    EXPECT_GE(view.yAxis()->axisMax(), 100);
    ASSERT_GE(geometry.goalLines.size(), 3) << "the three goals' lines";
    ASSERT_GE(geometry.goalLines[1].size(), 1) << "the second goal's points";
    ASSERT_GE(geometry.goalLines[2].size(), 2) << "the third goal's points";
    EXPECT_DOUBLE_EQ(geometry.goalLines[1][0].y(), expectedY(geometry, 100));
    EXPECT_DOUBLE_EQ(geometry.goalLines[2][0].y(), expectedY(geometry, 100));
    EXPECT_DOUBLE_EQ(geometry.goalLines[2][1].y(), expectedY(geometry, 70));
    for (const QPolygonF& line : geometry.goalLines)
        for (const QPointF& point : line)
            EXPECT_GE(point.y(), geometry.area.top()) << "no stack rises above the axis";
}

TEST_F(GoalOverviewGraphTests, TheAxisIsKeptUntilAReloadOrAnotherDataSource)
{
    source->values = {{100}, {50}};
    view.setDataSource(source);
    view.computeGeometry();
    const double top = view.yAxis()->axisMax();
    source->values = {{10000}, {5000}};
    view.setDataSource(source); // the same object: no reload
    view.computeGeometry();
    EXPECT_EQ(view.yAxis()->axisMax(), top);
    view.reloadData();
    EXPECT_FALSE(view.yAxis());
    view.computeGeometry();
    EXPECT_GE(view.yAxis()->axisMax(), 15000);

    auto other = std::make_shared<GoalOverviewTestsSource>();
    other->values = {{1}};
    view.setDataSource(other);
    EXPECT_FALSE(view.yAxis()) << "a different data source reloads";
}

TEST_F(GoalOverviewGraphTests, WithoutDataTheAxisRunsFromZeroToTenOrIsOneLineLabelledZero)
{
    // No data source: one grid line at the bottom, labelled 0.
    ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    EXPECT_FALSE(view.yAxis());
    ASSERT_EQ(geometry.ticks.size(), 1);
    EXPECT_EQ(geometry.ticks[0].label, QStringLiteral("0"));
    // Half a point above the bottom, snapped to the nearest device pixel.
    EXPECT_DOUBLE_EQ(geometry.ticks[0].y, 206);
    EXPECT_DOUBLE_EQ(view.computeGeometry(2).ticks[0].y, 205.5);

    // No goals: the axis 0 to 10 and no areas.
    view.setDataSource(source);
    geometry = view.computeGeometry();
    ASSERT_TRUE(view.yAxis());
    EXPECT_EQ(view.yAxis()->axisMin(), 0);
    EXPECT_EQ(view.yAxis()->axisMax(), 10);
    EXPECT_TRUE(geometry.goalAreas.isEmpty());
    EXPECT_EQ(geometry.ticks.first().label, QStringLiteral("0"));
    EXPECT_EQ(geometry.ticks.last().label, QStringLiteral("10"));
    EXPECT_TRUE(geometry.ticks.first().origin);
}

TEST_F(GoalOverviewGraphTests, LargeAmountsReadInMillionsAndTheirLabelsFitLeftOfTheArea)
{
    source->values = {{1500000000}, {500000000}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    QStringList labels;
    for (const auto& tick : geometry.ticks)
        labels << tick.label;
    EXPECT_TRUE(labels.contains(QStringLiteral("2,000M"))) << labels.join(QLatin1Char(' ')).toStdString();
    // The area makes room for the widest label, 5 points clear of it.
    const double widest = QFontMetricsF(ORVGoalOverviewGraphView::yAxisLabelFont()).horizontalAdvance(QStringLiteral("2,000M"));
    EXPECT_GE(geometry.area.left() - widest - 5, 0);
    EXPECT_GT(geometry.area.left(), 30);
}

TEST_F(GoalOverviewGraphTests, Pictures)
{
    source->values = {{400, 600, 900, 1200, 1500, 1700, 2000, 2300, 2500, 2800, 3100, 3500},
                      {200, 300, 300, 500, 600, 800, 800, 900, 1100, 1300, 1300, 1500},
                      {1000, 1000, 1200, 1200, 1400, 1500, 1700, 1800, 1800, 2000, 2100, 2300}};
    view.setDataSource(source);
    const auto pictures = charttest::writeChartPictures(view, QStringLiteral("goal-overview-graph"));
    ASSERT_EQ(pictures.size(), 4);
    // The lowest band is covered three times, so it is darker than the top band.
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    const QImage& light = pictures.value(QStringLiteral("light@1x"));
    ASSERT_GE(geometry.goalLines.size(), 3) << "the three goals' lines";
    ASSERT_GE(geometry.goalLines[0].size(), 7) << "the seventh point read";
    ASSERT_GE(geometry.goalLines[2].size(), 7) << "the seventh point read";
    const double x = geometry.goalLines[0][6].x() + 3;
    const QColor lowest = light.pixelColor(QPoint(int(x), int(geometry.area.bottom() - 6)));
    const QColor top = light.pixelColor(QPoint(int(x), int(geometry.goalLines[2][6].y() + 6)));
    EXPECT_LT(lowest.lightness(), top.lightness());
}
